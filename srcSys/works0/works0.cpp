// Global records of the game system library.
#include "srcSys/works0/works0.h"

f32 mainCpuFrameRate = 1.0f;
u32 mainCpuFrameCnt = 0;
u32 taskframecount = 0;
s32 mainResetFlag = 0;
s32 mainMemCardAccessFlag = 0;
