// Font and text: the direct text renderer and the debug font.
#pragma once

#include "common/types.h"

// One text slot (display slot kind 7).
struct FntCb {
  s32 status;  // 0 free, 1 in use
  s32 basePos;
  s32 rotType;
  f32 fontSizex, fontSizey;
  f32 offset;
  u16 flag;  // 0x1 flip horizontally, 0x2 flip vertically, 0x4 hidden, 0x8 size lock
  u8 alpha;  // 255 opaque
  u8 colR, colG, colB;
  s8* strbufp;
};
constexpr u16 FNTCB_FLAG_HIDE = 0x4;

extern FntCb* fntcbBufp;
extern s32 fntcbBufSize;
extern s32 fntcbBufCnt;

struct ObjCb;
void fntcgSet(ObjCb* cbp, s32 index);

void dbgFontInit(s32 a, s32 b, s32 c);
void fntapFontDataSet(s32 grpNum, s32 datNum);
void fntcgSysInit(s32 num);
void fntcgSysExit();
void dbgFontViewInit();
void dbgFontViewExit();
void dbgFontDispTypeSet(s32 type);
void dbgFontSizeSet(s32 size);
s32 dbgFontPrintf(s32 px, s32 py, s32 pz, const char* fmt, ...) __attribute__((format(printf, 4, 5)));
s32 dbgFontStrSizeGet(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
