// Audio interface: the output DMA that the sound system or a movie player feeds, block by
// block, with a callback at the end of each block (interrupt time; on the host at pump
// points, following virtual time at 32000 stereo 16-bit samples a second).
#pragma once

#include "common/types.h"

typedef void (*AIDCallback)();

void AIInit(u8* stack);
void AIReset();
BOOL AICheckInit();
// Returns the previous callback.
AIDCallback AIRegisterDMACallback(AIDCallback callback);
// The block that the next start plays (32-byte aligned address, length a multiple of 32).
void AIInitDMA(void* start, u32 length);
void AIStartDMA();
void AIStopDMA();
void* AIGetDMAStartAddr();
u32 AIGetDMALength();
