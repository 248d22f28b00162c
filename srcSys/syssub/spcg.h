// Sprite display slots.
#pragma once

#include "common/types.h"
#include "gx.h"
#include "srcSys/g2d/g2d.h"

// One sprite slot (display slot kind 3).
struct SpCb {
  s32 status;  // 0 free, 1 in use
  G2DSprite sprite;
  GXTexObj texObj;
  GXTlutObj tlutObj;  // types 5 and 8
  s8* imgp;
  s8* pltp;
  s32 type;   // 1-4 direct, 5 4-bit index, 8 8-bit index
  s32 pixel;  // bits per texel, or palette entries
  s32 width, height;
  s32 basePos;  // 1: object position is the top left corner; 0: the centre
  u16 flag;     // 0x1 flip horizontally, 0x2 flip vertically, 0x4 hidden
  u8 alpha;     // 255 opaque
  u8 alphaMode;  // 0 normal, 1 additive, 2 subtractive
  u8 filter;     // 0 bilinear, 1 nearest
};
constexpr u16 SPCB_FLAG_HIDE = 0x4;

extern SpCb* spcbBufp;
extern s32 spcbBufSize;
extern s32 spcbBufCnt;

struct ObjCb;
void spcgSysInit(s32 num);
void spcgSysExit();
void spcgSet(ObjCb* cbp, s32 index);
