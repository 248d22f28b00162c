// Frame step, sound mode and the memory-card access flag that defers a reset.
#include "platform/include/os.h"
#include "srcSys/main/main.h"
#include "srcSys/works0/works0.h"

void mainCpuFrameRateSet(u32 rate) { mainCpuFrameRate = static_cast<f32>(rate); }
f32 mainCpuFrameRateGet() { return mainCpuFrameRate; }

void mainSoundModeSet(u32 mode) { OSSetSoundMode(mode == 0 ? OS_SOUND_MODE_MONO : OS_SOUND_MODE_STEREO); }
u32 mainSoundModeGet() { return OSGetSoundMode() != 0 ? 1u : 0u; }

void mainMemCardStart() { mainMemCardAccessFlag = 1; }
void mainMemCardEnd() { mainMemCardAccessFlag = 0; }
void mainResetSet() { mainResetFlag = 2; }
