// Cameras and lights, the render information of each frame buffer and the 2D view.
#pragma once

#include <cstdint>

#include "common/types.h"

// One camera; the global gpViewBuf holds eight. An orbit camera: the eye is computed from
// the target, the two angles and the distance.
struct GimCameraPrm;
struct GpView {
  f32 atx, aty, atz;     // target point
  f32 eyex, eyey, eyez;  // eye point, computed from the target, rotx, roty and dist
  f32 rotx, roty;        // elevation and heading of the orbit, degrees
  f32 rotz;              // roll as a camera animation delivers it
  f32 upx, upy, upz;
  f32 dist;           // distance from target to eye
  f32 fov;            // used instead of the screen's only while an animation is attached
  GimCameraPrm* gcp;  // attached camera animation, NULL when none
};
constexpr int GP_VIEW_NUM = 8;
extern GpView gpViewBuf[GP_VIEW_NUM];

struct GpInfo {
  void* frameBuffer;
  f32 projection[8][4][4];  // one per render screen
  f32 view[3][4];           // current viewing matrix
  f32 near;                 // near and far plane of the last projection set
  f32 far;
  u32 projIdx;    // screen of the last projection set
  GpView* viewp;  // camera whose viewing matrix was set last
  u32 scissorOrigX, scissorOrigY, scissorWidth, scissorHeight;
};

extern GpInfo* gpInfop;  // render information of the frame being drawn

// One light; the global gpLightBuf holds eight.
struct GpLight {
  s32 status;   // 0 off, 1 point light, 2 on but not reloaded, 3 specular light
  f32 x, y, z;  // world position; a specular light shines along -(x, y, z)
  u8 r, g, b, a;
};
constexpr int GP_LIGHT_NUM = 8;
extern GpLight gpLightBuf[GP_LIGHT_NUM];
extern const u32 gpLightIDData[GP_LIGHT_NUM];
extern f32 gpView2DProjMtxSave[7];  // projection type and its six terms

// Cameras.
void gpViewSysInit();
void gpViewPrmSet(GpView* viewp);
void gpViewViewingMtxSet(GpView* viewp);
void gpViewProjectionMtxSet(u32 idx, f32 fovy, f32 aspect, f32 znear, f32 zfar);
void gpViewProjectionMtxOrthoSet(u32 idx, f32 t, f32 b, f32 l, f32 r, f32 znear, f32 zfar);
void gpView2DInit();
void gpView2DExit();
// In the 2D view: one quad over the whole 640 by 480 virtual screen, every corner coloured
// (r, g, b, a), no texture, blended by source alpha, alpha test passing alpha above 0.
void gpView2DScreenFill(u8 r, u8 g, u8 b, u8 a);

// Camera animations.
GimCameraPrm* gpViewGimInitAdd(GpView* viewp, intptr_t grpNum, s32 datNum);
void gpViewGimExit(GpView* viewp);
void gpViewGimCont(GpView* viewp);
s32 gpViewGimChk(GpView* viewp);
f32 gpViewGimMotMaxTimeGet(GpView* viewp);
f32 gpViewGimMotTimeGet(GpView* viewp);
void gpViewGimMotTimeSet(GpView* viewp, f32 time);
void gpViewGimAnimateSet(GpView* viewp, s32 mode);

// Lights.
void gpLightInit();
void gpLightStatSet(s32 lightIdx, s32 status);
void gpLightPosSet(s32 lightIdx, f32 x, f32 y, f32 z);
void gpLightPosGet(s32 lightIdx, f32* x, f32* y, f32* z);
void gpLightColSet(s32 lightIdx, u8 r, u8 g, u8 b, u8 a);
void gpLightColGet(s32 lightIdx, u8* r, u8* g, u8* b, u8* a);
void gpLightDispSet(s32 lightIdx);
s32 gpLightEnableIDGet();
