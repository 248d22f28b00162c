// Stream requests of the host's spoken lines: a list of up to 16 requests (play stream n,
// or stop) that qsStreamCtrl works through once per frame. A play request waits until the
// disc is free of the quiz's other loads, starts stream n (item n of data group 2 on both
// channels) and holds the list until the line is audible. While sound is refused, pending
// play requests become stops and a playing stream is stopped.
#pragma once

#include "common/types.h"

constexpr s32 QS_STREAM_LIST_NUM = 16;
constexpr s32 QS_STREAM_STOP = -1;  // a stop request in the list

typedef void (*QsStreamFunc)();

struct QsStreamDef {
  QsStreamFunc procFunc;             // current step, none between requests
  s32 procFg;                        // 1 while the list is being worked through
  s32 procList[QS_STREAM_LIST_NUM];  // above 0 play stream n, -1 stop, 0 end
  s32 listUseMax;                    // requests listed
  s32 runFg;                         // 1 from the start of a stream until the front end reports none
};
extern QsStreamDef qsStreamDef;

void qsStreamInit();
void qsStreamExit();  // fades the music out and stops the stream; the list stays
void qsStreamListClear();
void qsStreamStart(s32 strmNum);
void qsStreamStop();
s32 qsStreamCheck();  // 1 while requests are listed or a stream runs, else 0
void qsStreamCtrl();

// The steps of the list.
void qsStreamCtrlPlayInit();
void qsStreamCtrlPlayWait();
void qsStreamCtrlStopInit();
void qsStreamCtrlStopWait();
