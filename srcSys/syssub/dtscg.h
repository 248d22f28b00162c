// 2D cell graphics: tile-screen and cell-animation display slots.
#pragma once

#include <cstdint>

#include "common/types.h"

// One tile-screen slot (display slot kind 5).
struct DtsScrCb {
  s32 status;  // 0 free, 1 in use
  s8* datp;    // the map, scrSizeX x scrSizeY u16 entries
  s8 bank;
  s32 scrSizeX, scrSizeY;
  s32 basePos;
  u16 flag;  // 0x4 hidden
  u8 alpha;  // 255 opaque
};
constexpr u16 DTSSCRCB_FLAG_HIDE = 0x4;

// One cell-animation slot (display slot kind 6).
struct DtsAnmCb {
  s32 status;  // 0 free, 1 in use
  s8* patp;
  s8* timp;  // NULL for a fixed pattern
  s16 modeNum;
  s16 datacnt;
  s16 pattern;
  f32 frame;
  f32 incFrame;
  f32 offsx, offsy;
  f32 scalex, scaley;
  f32 angle;
  u16 flag;  // 0x40 hidden; see the cell-animation operations for the other bits
  s16 pauseCnt;
  s16 charOffset;
  u8 plttOffset;
  s8 timeDataSize;
  s8 bank;
  u8 alpha;  // 255 opaque
  u8 filter;
};
constexpr u16 DTSANMCB_FLAG_HIDE = 0x40;

extern DtsScrCb* dtsScrcbBufp;
extern s32 dtsScrcbBufSize;
extern s32 dtsScrcbBufCnt;
extern DtsAnmCb* dtsAnmcbBufp;
extern s32 dtsAnmcbBufSize;
extern s32 dtsAnmcbBufCnt;

struct ObjCb;
void dtscgSysInit(s32 scrNum, s32 anmNum);
void dtscgSysExit();
// Cell bank binding: the bank's image from a texture item, its palettes from a palette item.
void dtscgImgBankSetAdd(s32 bank, intptr_t grpNum, s32 datNum);
void dtscgColBankSetAdd(s32 bank, intptr_t grpNum, s32 datNum);
void dtsScrcgSet(ObjCb* cbp, s32 index);
void dtsAnmcgSet(ObjCb* cbp, s32 index);
