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
  u8 alpha;   // 255 opaque
  u8 filter;  // 0 bilinear, 1 nearest
  // Bytes of the pattern and time data, checked before every read (unbounded for memory
  // handed in by the caller).
  u32 patSize, timSize;
};
constexpr u16 DTSANMCB_FLAG_HOLD = 0x1;
constexpr u16 DTSANMCB_FLAG_KEYCHG = 0x2;
constexpr u16 DTSANMCB_FLAG_END = 0x4;
constexpr u16 DTSANMCB_FLAG_FLIPX = 0x8;
constexpr u16 DTSANMCB_FLAG_FLIPY = 0x10;
constexpr u16 DTSANMCB_FLAG_STOP = 0x20;
constexpr u16 DTSANMCB_FLAG_HIDE = 0x40;
constexpr u16 DTSANMCB_FLAG_FIXED = 0x100;

// One cell-image bank: a colour-index image cut into 8 x 8-texel cells, and its palettes.
struct DtsBank {
  s8* imgp;  // texels in the tiled layout; NULL: no image
  s8* colp;  // consecutive 16-entry RGB5A3 palettes of 32 bytes; NULL: none
  s32 imgSizeX, imgSizeY;
  s32 colSize;   // palette entries handed to the hardware
  s32 colMode;   // 0 4-bit indices, 1 8-bit indices
  u32 colBytes;  // bytes of palette data from colp
};
constexpr s32 DTS_BANK_NUM = 64;
struct DtsCb {
  DtsBank bank[DTS_BANK_NUM];
};
extern DtsCb dtscb;

// Cell number: bits 0-25 index (column = index mod 64, row = index / 64), 26 flip
// horizontally, 27 flip vertically, 28-31 palette.
constexpr u32 DTS_CHR_FLIPX = 1u << 26;
constexpr u32 DTS_CHR_FLIPY = 1u << 27;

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
// An item that is not at hand or does not hold what its header says empties that half of
// the bank, which then draws nothing.
void dtscgImgBankSetAdd(s32 bank, intptr_t grpNum, s32 datNum);
void dtscgColBankSetAdd(s32 bank, intptr_t grpNum, s32 datNum);
// One width x height rectangle of a bank image from cell chrNum, centred at 2D world
// (px, py). A rectangle or palette outside the bank's data is not drawn.
void dtsObjectSet(s32 bank, u32 chrNum, f32 px, f32 py, f32 angle, f32 sx, f32 sy, s32 width, s32 height, u8 alpha,
                  s32 alphaMode, s32 filterMode);

// Tile screens.
ObjCb* dtsScrcgInitAdd(ObjCb* cbp, s32 index, s32 bank, intptr_t grpNum, s32 datNum);
void dtsScrcgSet(ObjCb* cbp, s32 index);
void dtsScrcgBasePosSet(ObjCb* cbp, s32 index, s32 mode);

// Cell animations. A time mode that is not inside its data, or has no keys, sets nothing up.
ObjCb* dtsAnmcgInit(ObjCb* cbp, s32 index, s32 bank, s8* pp, s8* tp, s32 modeNum);
ObjCb* dtsAnmcgInitPatAdd(ObjCb* cbp, s32 index, s32 bank, intptr_t grpNum, s32 datNum, s32 patNum);
ObjCb* dtsAnmcgInitTimeAdd(ObjCb* cbp, s32 index, s32 bank, intptr_t grpNum, s32 datNum, s32 timeNum);
ObjCb* dtsAnmcgInitPatTimeAdd(ObjCb* cbp, s32 index, s32 bank, intptr_t grpNum, s32 patNum, s32 timNum, s32 timeNum);
void dtsAnmcgChg(ObjCb* cbp, s32 index);
void dtsAnmcgSet(ObjCb* cbp, s32 index);
void dtsAnmcgPramSet(DtsAnmCb* anmcbp);
s32 dtsAnmcgModeChk(ObjCb* cbp, s32 index);
void dtsAnmcgFlipXSet(ObjCb* cbp, s32 index, s32 mode);
void dtsAnmcgFlipYSet(ObjCb* cbp, s32 index, s32 mode);
void dtsAnmcgAnimateSet(ObjCb* cbp, s32 index, s32 mode);
void dtsAnmcgDispSet(ObjCb* cbp, s32 index, s32 mode);
void dtsAnmcgFilterModeSet(ObjCb* cbp, s32 index, s32 mode);
s32 dtsAnmcgDispGet(ObjCb* cbp, s32 index);
void dtsAnmcgXluSet(ObjCb* cbp, s32 index, u8 alpha);
u8 dtsAnmcgXluGet(ObjCb* cbp, s32 index);
s32 dtsAnmcgTimeEndChk(ObjCb* cbp, s32 index);
void dtsAnmcgPatternSet(ObjCb* cbp, s32 index, s32 pat);
s32 dtsAnmcgDatacntGet(ObjCb* cbp, s32 index);
void dtsAnmcgDatacntSet(ObjCb* cbp, s32 index, s16 datacnt);
s32 dtsAnmcgDatacntKosuGet(ObjCb* cbp, s32 index);
void dtsAnmcgSpeedSet(ObjCb* cbp, s32 index, f32 incFrame);
f32 dtsAnmcgSpeedGet(ObjCb* cbp, s32 index);
void dtsAnmcgPauseSet(ObjCb* cbp, s32 index, s32 cnt);
