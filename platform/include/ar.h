// Auxiliary memory: 16 MB beside main memory, addressed by 32-bit offsets. ARInit keeps the
// first 0x4000 bytes for the system and hands out blocks from a stack of allocations.
#pragma once

#include "common/types.h"

constexpr u32 AR_SIZE = 16 * 1024 * 1024;
constexpr u32 AR_SYSTEM_SIZE = 0x4000;

// stackBase holds up to numEntries allocation sizes; returns the first free address.
u32 ARInit(u32* stackBase, u32 numEntries);
void ARReset();
BOOL ARCheckInit();
// 32-byte aligned block at the top of the stack; 0xFFFFFFFF when it does not fit.
u32 ARAlloc(u32 length);
// Frees the top block; its length goes to *length when given; returns its address.
u32 ARFree(u32* length);
u32 ARGetBaseAddress();
u32 ARGetSize();
