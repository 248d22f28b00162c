// Speech balloons: up to four balloons that pop in, show a short shouted line and pop out.
#pragma once

#include "common/types.h"

struct ObjCb;
struct MsgCb;

constexpr s32 QS_SHOUT_MAX = 4;

using QsShoutFunc = void (*)(s32 index);

struct QsShoutRec {
  ObjCb* cbShout;
  s32 procShout;  // bit 0: the balloon runs
  MsgCb* msg;     // its text block or NULL
  QsShoutFunc procFunc;
  s32 time;    // frames of display left
  s32 length;  // characters of the text, ruby not counted
};

struct QsShoutDef {
  QsShoutRec tbl[QS_SHOUT_MAX];
  s32 count;
};

extern QsShoutDef qsShoutDef;

// Creates balloons 0 to count - 1 (at most four), hidden. Indices outside the balloons
// created are ignored by every operation.
void qsShoutInit(s32 count);
void qsShoutExit();
void qsShoutReset(s32 index);
void qsShoutScreen(s32 index, s32 grpNum, s32 scrNum);
void qsShoutPos(s32 index, f32 x, f32 y);
void qsShoutMsg(s32 index, u8* msg);
void qsShoutSet(s32 index, s32 time);
void qsShoutCtrl();

void qsShoutCtrlInInit(s32 index);
void qsShoutCtrlIn(s32 index);
void qsShoutCtrlDisp(s32 index);
void qsShoutCtrlOutInit(s32 index);
void qsShoutCtrlOut(s32 index);
