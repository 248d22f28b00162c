// Program start-up, the frame loop, reset handling, the frame step and the sound mode.
#pragma once

#include "common/types.h"

struct DVDFileInfo;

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
