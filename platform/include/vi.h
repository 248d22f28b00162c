// Video output: configuration, frame buffers, black screen, retrace count and wait.
#pragma once

#include "common/types.h"

struct GXRenderModeObj;

// TV formats as VIGetTvFormat reports them.
constexpr u32 VI_NTSC = 0;
constexpr u32 VI_PAL = 1;
constexpr u32 VI_MPAL = 2;
constexpr u32 VI_EURGB60 = 5;

void VIInit();
void VIConfigure(const GXRenderModeObj* rm);
void VIFlush();
void VISetNextFrameBuffer(void* fb);
void* VIGetNextFrameBuffer();
void VISetBlack(BOOL black);
u32 VIGetRetraceCount();
// Waits for the next retrace: advances virtual time by one field and is the pump point
// where queued host callbacks run.
void VIWaitForRetrace();
u32 VIGetTvFormat();
u32 VIGetDTVStatus();  // 1 when a progressive-capable cable is attached
u32 VIGetNextField();  // field shown at the next retrace: 0 lower, 1 upper
