// Screen boxes, box display slots, coloured lines and user draw callback slots.
#pragma once

#include "common/types.h"

// One coloured line vertex.
struct GpPolyVtx {
  f32 x, y, z;
  u8 r, g, b, a;
};

// One screen box: a quad in 2D world coordinates, corners 0 top left, 1 top right,
// 2 bottom right, 3 bottom left.
struct GpBoxf {
  s32 status;  // 0 free, 1 in use
  f32 x0, y0, x1, y1, x2, y2, x3, y3;
  u8 r0, g0, b0, a0, r1, g1, b1, a1, r2, g2, b2, a2, r3, g3, b3, a3;
};

// One box slot (display slot kind 2), placed by its object's top left corner.
struct BoxfCb {
  s32 status;     // 0 free, 1 in use
  GpBoxf* boxfp;  // screen box borrowed while drawing
  s32 width, height;
  u8 r0, g0, b0, a0, r1, g1, b1, a1, r2, g2, b2, a2, r3, g3, b3, a3;
  u16 flag;  // 0x1 hidden
};
constexpr u16 BOXFCB_FLAG_HIDE = 0x1;

extern GpBoxf* gpBoxfBufp;
extern u32 gpBoxfBufSize;
extern u32 gpBoxfBufCnt;
extern BoxfCb* boxfcbBufp;
extern s32 boxfcbBufSize;
extern s32 boxfcbBufCnt;

struct ObjCb;
extern ObjCb* dyncgCbp;  // the object whose draw callback is running

// Screen boxes.
void gpBoxfSysInit(u32 num);
void gpBoxfSysExit();
GpBoxf* gpBoxfInitBoxFill(f32 x0, f32 y0, f32 x1, f32 y1, u8 r, u8 g, u8 b, u8 a);
void gpBoxfSet(GpBoxf* boxfp);
void gpBoxfClear(GpBoxf* boxfp);

// Box slots.
void boxfcgSysInit(s32 num);
void boxfcgSysExit();
ObjCb* boxfcgInit(ObjCb* cbp, s32 index, s32 width, s32 height, u8 r0, u8 g0, u8 b0, u8 a0, u8 r1, u8 g1, u8 b1, u8 a1,
                  u8 r2, u8 g2, u8 b2, u8 a2, u8 r3, u8 g3, u8 b3, u8 a3);
ObjCb* boxfcgInitBoxFill(ObjCb* cbp, s32 index, s32 width, s32 height, u8 r, u8 g, u8 b, u8 a);
void boxfcgSet(ObjCb* cbp, s32 index);
void boxfcgXluSet(ObjCb* cbp, s32 index, u8 a0, u8 a1, u8 a2, u8 a3);
u8 boxfcgXluGet(ObjCb* cbp, s32 index, u8* a0, u8* a1, u8* a2, u8* a3);
void boxfcgDispSet(ObjCb* cbp, s32 index, s32 mode);

// Lines and callbacks.
void gpPolyLine(GpPolyVtx* vtxp);
ObjCb* dyncgInit(ObjCb* cbp, s32 index, void* pnt);
void dyncgSet(ObjCb* cbp, s32 index);
void dyncgDimensionSet(ObjCb* cbp, s32 index, s32 mode);
