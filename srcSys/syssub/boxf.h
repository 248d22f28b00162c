// Screen boxes and box display slots.
#pragma once

#include "common/types.h"

// One screen box: a quad in 2D world coordinates, corners 0 top left, 1 top right,
// 2 bottom right, 3 bottom left.
struct GpBoxf {
  s32 status;  // 0 free, 1 in use
  f32 x0, y0, x1, y1, x2, y2, x3, y3;
  u8 r0, g0, b0, a0, r1, g1, b1, a1, r2, g2, b2, a2, r3, g3, b3, a3;
};

// One box slot (display slot kind 2), placed by its object's top left corner.
struct BoxfCb {
  s32 status;  // 0 free, 1 in use
  GpBoxf* boxfp;  // screen box borrowed while drawing
  s32 width, height;
  u8 r0, g0, b0, a0, r1, g1, b1, a1, r2, g2, b2, a2, r3, g3, b3, a3;
  u16 flag;  // 0x1 hidden
};
constexpr u16 BOXFCB_FLAG_HIDE = 0x1;

extern BoxfCb* boxfcbBufp;
extern s32 boxfcbBufSize;
extern s32 boxfcbBufCnt;

struct ObjCb;
extern ObjCb* dyncgCbp;  // the object whose draw callback is running

void gpBoxfSysInit(u32 num);
void gpBoxfSysExit();
void boxfcgSysInit(s32 num);
void boxfcgSysExit();
void boxfcgSet(ObjCb* cbp, s32 index);
