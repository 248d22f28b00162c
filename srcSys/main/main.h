// Program start-up, the frame loop, reset handling, the frame step and the sound mode.
#pragma once

#include "common/types.h"
#include "srcSys/syssub/task.h"

struct DVDFileInfo;

// What the layers above the system library plug into it, installed before mainSysInit:
// task 0's function at start-up (the mode controller), the key repeat that runs with every
// pad read, and the mouth sync that the stream manager feeds. An unset entry does nothing.
struct MainUpperHooks {
  TaskFunc topTask;
  void (*padRepeatInit)();
  void (*padRepeatSet)();
  void (*streamMouthClear)();
  void (*streamMouthCheck)(u32 len1, u32 len2, u32 sample, u32 total);
};
extern MainUpperHooks mainUpperHooks;

typedef void (*SoftResetFunc)();

struct SoftReset {
  SoftResetFunc execFuncp;  // recorded, never called
  SoftResetFunc chkFuncp;   // unused
  s32 status;               // cleared every frame
  s32 timer;                // frame steps the combination has been held
  s32 reStartOnFlag;        // 0 armed, 1 waiting for release, >1 start-up countdown
};
extern SoftReset softResetBuf;

// Start-up as main runs it, then one pass of the frame loop. main() is both in order and
// never returns; tests drive the two halves.
void mainSysInit();
void mainLoopFrame();

void mainCpuFrameRateSet(u32 rate);
f32 mainCpuFrameRateGet();
void mainSoundModeSet(u32 mode);
u32 mainSoundModeGet();
void mainMemCardStart();
void mainMemCardEnd();
void mainResetSet();
void mainloopDvdWait(DVDFileInfo* fileInfo);

void softResetEntry();
void softResetCont();
void softResetStatusClear();
void softResetExecFuncSet(void* func);
void softResetEnable();
void softResetDisable();

// One step of the reset-button state machine (both frame loops).
void mainResetStep();
