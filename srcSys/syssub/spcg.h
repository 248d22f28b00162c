// Sprite display slots, and the texture items of the data groups that they, the cell-image
// banks and the model slots read.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "platform/include/gx.h"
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
  s32 basePos;   // 1: object position is the top left corner; 0: the centre
  u16 flag;      // 0x1 flip horizontally, 0x2 flip vertically, 0x4 hidden
  u8 alpha;      // 255 opaque
  u8 alphaMode;  // 0 normal, 1 additive, 2 subtractive
  u8 filter;     // 0 bilinear, 1 nearest
};
constexpr u16 SPCB_FLAG_FLIPX = 0x1;
constexpr u16 SPCB_FLAG_FLIPY = 0x2;
constexpr u16 SPCB_FLAG_HIDE = 0x4;

extern SpCb* spcbBufp;
extern s32 spcbBufSize;
extern s32 spcbBufCnt;

// A texture item: 32-byte header (kind in byte 3, count word at 4, width at 8, height at
// 12), then the data. Read from a loaded item of a data group.
constexpr u32 TEX_ITEM_HEADER = 32;
struct TexItem {
  const u8* item;
  u32 size;   // bytes of the item
  s32 kind;   // signed byte
  s32 count;  // bits per texel, or palette entries
  s32 width, height;
};
// FALSE when the item is not at hand or is shorter than its header.
bool texItemGet(intptr_t grpNum, s32 datNum, TexItem* out);
// Bytes of width x height texels of a format in its tiled layout; 0 for a size outside
// 1..1024 or an unknown format.
u32 texTiledBytes(u32 gxTexFormat, s32 width, s32 height);

struct ObjCb;
void spcgSysInit(s32 num);
void spcgSysExit();
ObjCb* spcgInit(ObjCb* cbp, s32 index, s8* imgp, s8* pltp, s32 type, s32 pixel, s32 width, s32 height);
ObjCb* spcgInitAdd(ObjCb* cbp, s32 index, intptr_t grpNum1, s32 datNum1, intptr_t grpNum2, s32 datNum2);
void spcgSet(ObjCb* cbp, s32 index);
void spcgXluSet(ObjCb* cbp, s32 index, u8 alpha);
void spcgXluModeSet(ObjCb* cbp, s32 index, s32 mode);
void spcgDispSet(ObjCb* cbp, s32 index, s32 mode);
void spcgBasePosSet(ObjCb* cbp, s32 index, s32 mode);
void spcgFilterModeSet(ObjCb* cbp, s32 index, s32 mode);
