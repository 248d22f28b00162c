// Video and frame set-up: the television render mode, the two frame buffers and the
// graphics command buffer, the frame begin and end, the 640 x 480 virtual 2D screen, the
// per-screen viewport and scissor, progressive scan and the logo display mode.
#pragma once

#include "common/types.h"
#include "platform/include/gx.h"
#include "srcSys/syssub/gpview.h"

// A 2D point (x, y) of the virtual screen is drawn at (x - 320, (y - 240) * this); vertical
// sizes of 2D drawables scale by it too (480 virtual lines on 448 frame lines).
constexpr f32 GP_2D_Y_SCALE = 0.93333334f;

extern GpInfo gpInfo[2];
extern u32 gpActivePage;  // frame buffer drawn into this frame
extern GXRenderModeObj* gpRenderMode;
extern GXRenderModeObj gpRenderModeObj;
extern void* gpDefaultFifo;
extern GXFifoObj* gpDefaultFifoObj;
extern u8 gpFirstFrame;
extern u8 gpStatEnable;
extern s32 gpVlogoModeFlag;
extern s32 gpVlogoRenderModeFlag;

void gpSysRenderModeInit(GXRenderModeObj* mode);
s32 gpSysViProgChk(s32 padInfo);
void gpSysViProgSystemChange();
void gpSysViProgSet(s32 mode);
void gpSysFrameBufferMemSet();
void gpSysGXInit();
void gpSysVIInit();

void gpSysRenderBefore();
void gpSysRenderAfter();

void gpSysFZbufferClear(u8 r, u8 g, u8 b);
void gpSysViewportSet(f32 xOrig, f32 yOrig, f32 wd, f32 ht);
void gpSysScissorSet(f32 xOrig, f32 yOrig, f32 wd, f32 ht);

void gpVlogoInit();
void gpVlogoRenderModeSet();
void gpVlogoViewInit();
void gpVlogoRenderModeReset();
