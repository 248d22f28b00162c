// Global records of the game system library that live for the whole run.
#pragma once

#include "common/types.h"

extern f32 mainCpuFrameRate;       // frame step: retraces one frame stands for
extern u32 mainCpuFrameCnt;        // retrace count at the start of the current frame
extern u32 taskframecount;         // frames whose full body ran
extern s32 mainResetFlag;          // reset state 0..5
extern s32 mainMemCardAccessFlag;  // 1 while a scene writes the memory card
