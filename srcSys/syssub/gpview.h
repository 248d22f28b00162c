// Cameras and lights, and the render information of each frame buffer.
#pragma once

#include "common/types.h"

struct GpView;

struct GpInfo {
  void* frameBuffer;
  f32 projection[8][4][4];  // one per render screen
  f32 view[3][4];           // current viewing matrix
  f32 near_;
  f32 far_;
  u32 projIdx;
  GpView* viewp;            // camera whose viewing matrix was set last
  u32 scissorOrigX, scissorOrigY, scissorWidth, scissorHeight;
};

extern GpInfo* gpInfop;  // render information of the frame being drawn

void gpLightInit();
void gpViewSysInit();
void gpView2DInit();
void gpView2DExit();
// In the 2D view: one quad over the whole 640 by 480 virtual screen, every corner coloured
// (r, g, b, a), no texture, blended by source alpha, alpha test passing alpha above 0.
void gpView2DScreenFill(u8 r, u8 g, u8 b, u8 a);
