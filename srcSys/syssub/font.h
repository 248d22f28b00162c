// Font and text: the glyph lookup of the system font, the direct text renderer and the
// text display slots.
#pragma once

#include <cstdint>

#include "common/types.h"

// The font item in console memory (big-endian), read field by field: a 48-byte header,
// the advance widths from offset 48 and the glyph sheets from offset 0xF00.
struct OSFontHeader;

// One text slot (display slot kind 7).
struct FntCb {
  s32 status;   // 0 free, 1 in use
  s32 basePos;  // 1: the object's position is the first glyph's top left; 0: centred
  s32 rotType;  // 1: the line turns as a whole; 0: each glyph turns in place
  f32 fontSizex, fontSizey;
  f32 offset;  // extra space after each glyph in font pixels
  u16 flag;    // 0x1 flip horizontally, 0x2 flip vertically, 0x4 hidden, 0x8 size lock
  u8 alpha;    // 255 opaque
  u8 colR, colG, colB;
  s8* strbufp;  // the caller's text, not copied
};
constexpr u16 FNTCB_FLAG_FLIPX = 0x1;
constexpr u16 FNTCB_FLAG_FLIPY = 0x2;
constexpr u16 FNTCB_FLAG_HIDE = 0x4;
constexpr u16 FNTCB_FLAG_LOCK = 0x8;

extern FntCb* fntcbBufp;
extern s32 fntcbBufSize;
extern s32 fntcbBufCnt;

// State of the direct renderer.
struct DbgFont {
  const OSFontHeader* fontData;  // NULL: no font, nothing is drawn
  const void* lastImage;         // sheet whose texture is loaded
  s32 dispType;                  // 0 additive, 1 inverted copy, 2 replace
  f32 scrWidth, scrHeight, scrDepth;
  s16 fontSize;   // glyph width in 1/16 pixel
  s16 fontSpace;  // extra advance in 1/16 pixel
  u32 glyphNum;   // glyphs the font item holds (sheets and widths); others show glyph 96
};
extern DbgFont dbgFontBuf;

// Glyph of a character code (one byte, or lead byte x 256 + trail byte), -1 when the font
// has no glyph for it. The build's font maker walks the same table.
struct FontCodeRange {
  u16 lo, hi;
  s32 sub;  // glyph = code - sub
};
inline constexpr FontCodeRange kFontCodeRanges[] = {
    {0x8140, 0x817E, 33088},        {0x8180, 0x81AC, 33089}, {0x81B8, 0x81BF, 33100},
    {0x81C8, 0x81CE, 33108},        {0x81DA, 0x81E8, 33119}, {0x81F0, 0x81F7, 33126},
    {0x81FC, 0x81FC, 0x81FC - 146}, {0x824F, 0x8258, 33212}, {0x8260, 0x8279, 33219},
    {0x8281, 0x829A, 33226},        {0x829F, 0x82F1, 33230}, {0x8340, 0x837E, 33308},
    {0x8380, 0x8396, 33309},        {0x839F, 0x83B6, 33317}, {0x83BF, 0x83D6, 33325},
    {0x8440, 0x8460, 33430},        {0x8470, 0x847E, 33445}, {0x8480, 0x8491, 33446},
    {0x849F, 0x84BE, 33459},        {0x20, 0x7E, -492},      {0xA1, 0xDF, -458},
    {0x85DE, 0x85FC, 33588},        {0x8740, 0x875D, 33911}, {0x875F, 0x8775, 33912},
    {0x877E, 0x877E, 0x877E - 766}, {0x8780, 0x879C, 33921},
};
constexpr s32 fontGlyphOfCode(u32 code) {
  for (const FontCodeRange& r : kFontCodeRanges) {
    if (code >= r.lo && code <= r.hi) return static_cast<s32>(code) - r.sub;
  }
  if (code >= 0x889F && code <= 0x9872) {  // kanji
    const s32 d = static_cast<s32>(code) - 0x889F;
    const s32 lo = d % 256;
    s32 g = 796 + d - 68 * (d / 256);
    if (lo > 93 && lo <= 223) g -= 67;
    if (lo > 223) g -= 68;
    return g;
  }
  return -1;
}
constexpr s32 kFontGlyphNum = 3761;

// Reads one character (one or two bytes) and gives its glyph's sheet, texel position and
// advance width; returns the next character.
const char* OSGetFontTexture_(const char* string, const void** image, s32* x, s32* y, s32* width);

void fntapFontDataSet(s32 grpNum, s32 datNum);
void dbgFontInit(s32 initMode, intptr_t grpNum, s32 datNum);
// A font in the caller's memory, taken to hold every sheet.
void dbgFontDataAdrsSet(const OSFontHeader* ptr);
const OSFontHeader* dbgFontDataAdrsGet();
void dbgFontScreenSizeSet(f32 width, f32 height, f32 depth);
void dbgFontSizeSet(s32 size);
void dbgFontDispTypeSet(s32 type);
void dbgFontViewInit();
void dbgFontViewExit();
s32 dbgFontPrintf(s32 px, s32 py, s32 pz, const char* fmt, ...) __attribute__((format(printf, 4, 5)));
s32 dbgFontMojiSet(s32 px, s32 py, s32 pz, const char* bufp);
s32 dbgFontStrSizeGet(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

struct ObjCb;
void fntcgSysInit(s32 num);
void fntcgSysExit();
ObjCb* fntcgInit(ObjCb* cbp, s32 index, s8* bufp);
void fntcgSet(ObjCb* cbp, s32 index);
f32 fntcgStringWidthGet(ObjCb* cbp, s32 index);
void fntcgColorSet(ObjCb* cbp, s32 index, u8 colR, u8 colG, u8 colB);
void fntcgXluSet(ObjCb* cbp, s32 index, u8 alpha);
void fntcgDispSet(ObjCb* cbp, s32 index, s32 mode);
void fntcgFontSizeSet(ObjCb* cbp, s32 index, f32 sizex, f32 sizey);
void fntcgSizeLockSet(ObjCb* cbp, s32 index, s32 mode);
