// Render screens and the scene draw over them.
#pragma once

#include "common/types.h"

// One render screen: a rectangle of the frame with a camera, a projection and fog.
struct GpDrawscrScreen {
  s32 active;
  s32 cameraNum;  // index into gpViewBuf
  s32 projType;   // 0 perspective (u.p), else orthographic (u.o)
  union {
    struct {
      f32 fovy, aspect, znear, zfar;  // fovy in degrees
    } p;
    struct {
      f32 t, b, l, r, znear, zfar;
    } o;
  } u;
  f32 vXOrig, vYOrig, vWd, vHt;  // viewport, fractions of the frame
  f32 sXOrig, sYOrig, sWd, sHt;  // scissor, fractions of the frame
  s32 fogMode;                   // 0 no fog
  f32 fogNear, fogFar;
  u8 fogR, fogG, fogB, fogA;
};
constexpr int GP_DRAWSCR_NUM = 8;

struct GpDrawscr {
  s32 run;              // 0: screens are not drawn, only the hook runs
  void (*func)();       // per-frame hook after the screens; NULL none
  u8 clrR, clrG, clrB;  // frame clear colour
  GpDrawscrScreen scr[GP_DRAWSCR_NUM];
};
extern GpDrawscr gpDrawscrBuf;

void gpDrawscrInit();
void gpDrawscrCont();
void gpDrawscrRunModeSet(s32 mode, void* initFunc, void* contFunc);
void gpDrawscrClrColSet(u8 r, u8 g, u8 b);
void gpDrawscrActiveSet(s32 idx, s32 mode);
void gpDrawscrViewportSet(s32 idx, f32 xOrig, f32 yOrig, f32 wd, f32 ht);
void gpDrawscrScissorSet(s32 idx, f32 xOrig, f32 yOrig, f32 wd, f32 ht);
void gpDrawscrProjMtxPerspSet(s32 idx, s32 cameraNum, f32 fovy, f32 aspect, f32 znear, f32 zfar);
void gpDrawscrFogSet(s32 idx, s32 mode, f32 fogNear, f32 fogFar, u8 r, u8 g, u8 b, u8 a);
