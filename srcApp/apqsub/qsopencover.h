// Cover-open watcher: a small task that a scene playing disc streams starts so that a disc
// error (an opened cover among them) also stops the audio stream. It hooks a notification
// into the disc-error watch, keeps the cover-open probe on and unhooks when it is ended.
#pragma once

#include "common/types.h"

typedef void (*QsOpenCoverFunc)();

struct QsOpenCoverDef {
  s32 taskNum;  // task slot chosen by the scene
  u16 taskPrio;
  s32 procFg;                // bit 0: run procFunc each frame
  QsOpenCoverFunc procFunc;  // the scene's optional per-frame step
};
extern QsOpenCoverDef qsOpenCoverDef;

void qsOpenCoverEntry(s32 taskNum, u16 taskPrio);
void qsOpenCoverInit();      // the task's first step
void qsOpenCoverCtrl();      // the task's per-frame step
void qsOpenCoverCallBack();  // the disc error began: the stream is stopped
void qsOpenCoverExit();
