// Cameras and lights, and the render information of each frame buffer.
#pragma once

#include "common/types.h"

// One camera; the global gpViewBuf holds eight.
struct GimCameraPrm;
struct GpView {
  f32 atx, aty, atz;     // target point
  f32 eyex, eyey, eyez;  // eye point, computed from the target, rotx, roty and dist
  f32 rotx, roty;        // elevation and heading of the orbit, degrees
  f32 rotz;              // roll as a camera animation delivers it
  f32 upx, upy, upz;
  f32 dist;              // distance from target to eye
  f32 fov;
  GimCameraPrm* gcp;     // attached camera animation, NULL when none
};
constexpr int GP_VIEW_NUM = 8;
extern GpView gpViewBuf[GP_VIEW_NUM];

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
void gpLightPosSet(s32 lightIdx, f32 x, f32 y, f32 z);
void gpView2DInit();
void gpView2DExit();
// In the 2D view: one quad over the whole 640 by 480 virtual screen, every corner coloured
// (r, g, b, a), no texture, blended by source alpha, alpha test passing alpha above 0.
void gpView2DScreenFill(u8 r, u8 g, u8 b, u8 a);
