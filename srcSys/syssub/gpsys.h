// Video and frame set-up: render modes, frame buffers, frame begin and end.
#pragma once

#include "common/types.h"
#include "srcSys/syssub/gpview.h"

struct GXRenderModeObj;
struct GXFifoObj;

extern GpInfo gpInfo[2];
extern u32 gpActivePage;  // frame buffer drawn into this frame
extern GXRenderModeObj* gpRenderMode;
extern GXFifoObj* gpDefaultFifoObj;
extern u8 gpDefaultFifo[];

void gpSysRenderBefore();
void gpSysRenderAfter();
s32 gpSysViProgChk(s32 bHeld);
void gpSysViProgSet(s32 mode);
void gpSysViProgSystemChange();
void gpSysRenderModeInit(s32 mode);
void gpSysFrameBufferMemSet();
void gpSysGXInit();
void gpSysVIInit();
void gpVlogoInit();
