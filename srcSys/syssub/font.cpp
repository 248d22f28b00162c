// Font and text: Shift-JIS characters to glyphs of the system font, the direct text
// renderer of the disc-error screens and debug displays, and text display slots that
// draw each glyph as a G2D sprite.
#include "srcSys/syssub/font.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "common/byteorder.h"
#include "platform/include/gx.h"
#include "platform/include/mtx.h"
#include "srcSys/g2d/g2d.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/spcg.h"

// Turns Shift-JIS text into textured quads by two routes that share one font, dbgFontBuf, and one
// lookup, OSGetFontTexture_. The direct route formats text into a stack buffer and sends its own
// GX quads, after dbgFontViewInit has set up the view. The slot route keeps a text pointer, size,
// colour and flags in a pooled FntCb and draws each glyph as a G2D sprite placed by its display
// object. A font has to be set before either route draws; without one, both return early.
// fntcgSysInit makes the pool, so it comes before fntcgInit.
FntCb* fntcbBufp = nullptr;
s32 fntcbBufSize = 0;
s32 fntcbBufCnt = 0;
DbgFont dbgFontBuf;

namespace {

// The fixed layout the lookup relies on.
constexpr u32 kHeaderBytes = 48;
constexpr u32 kWidthTable = 48;
constexpr u32 kSheetImage = 0xF00;
constexpr u32 kSheetBytes = 0x20000;
// 21 rows of 21 cells; 21 cells of 24 texels reach 504 texels across and down the sheet.
constexpr s32 kCellsPerSheet = 441;
constexpr s32 kCellsPerRow = 21;
constexpr s32 kCell = 24;
constexpr u32 kGlyphNum = kFontGlyphNum;
constexpr s32 kGlyphUnknown = 96;  // the glyph of 0x81A1
constexpr u32 kTextBuf = 256;

// Header fields.
const u8* fontBytes() { return reinterpret_cast<const u8*>(dbgFontBuf.fontData); }
// Reads through fontData without a null test, so code that uses it or the two cell getters must
// first know that a font is set.
s32 field16(u32 off) { return be16(fontBytes() + off); }
s32 cellWidth() { return field16(16); }
s32 cellHeight() { return field16(18); }

// Turns the table's -1 into a drawable glyph: 0x81A1 - 33089 = 96, which lies on sheet 0 and so
// exists in every font glyphsHeld accepts.
s32 glyphOf(u32 code) {
  const s32 g = fontGlyphOfCode(code);
  return g < 0 ? kGlyphUnknown : g;
}

void useFont(const u8* font, u32 glyphNum) {
  dbgFontBuf.fontData = reinterpret_cast<const OSFontHeader*>(font);
  dbgFontBuf.glyphNum = glyphNum;
}

// A font item must hold its header, sheet 0 (with glyph 96) and the widths of the glyphs
// on the sheets it has, name a cell size the renderer can divide by, and describe sheets
// (format, width, height) that fit the sheet stride: the draw reads a whole sheet.
u32 glyphsHeld(const u8* font, s32 size) {
  if (!font || size < static_cast<s32>(kSheetImage + kSheetBytes)) return 0;
  if (be16(font + 16) == 0 || be16(font + 18) == 0) return 0;
  const u32 format = be16(font + 24);
  if (format == GX_TF_C4 || format == GX_TF_C8) return 0;  // no palette comes with a font
  const u32 sheetBytes = texTiledBytes(format, be16(font + 30), be16(font + 32));
  if (sheetBytes == 0 || sheetBytes > kSheetBytes) return 0;
  // Only whole sheets count: an item of 0x40F00 bytes has two, giving 882 glyphs. Nine sheets have
  // 3969 cells, which the next cap cuts to 3761.
  const u32 sheets = (static_cast<u32>(size) - kSheetImage) / kSheetBytes;
  u32 n = sheets * kCellsPerSheet;
  if (n > kGlyphNum) n = kGlyphNum;
  // One width byte per glyph fits between offset 48 and the first sheet, 3792 in all. This cap
  // takes effect only if the glyph count grows beyond that.
  if (n > kSheetImage - kWidthTable) n = kSheetImage - kWidthTable;
  return n;
}

// Rounds towards the larger pixel: 16 gives 1 and 17 gives 2.
s32 roundUpPixels(s32 sixteenths) { return (sixteenths + 15) >> 4; }

// Formats into the renderer's buffer; a longer text is cut at its end.
void formatText(char* buf, const char* fmt, va_list ap) { std::vsnprintf(buf, kTextBuf, fmt, ap); }

// Takes size and format from the font header, so one setup serves every sheet; only the image
// pointer differs. There are no mipmaps.
void sheetTexture(GXTexObj* tex, const void* image) {
  GXInitTexObj(tex, image, static_cast<u16>(field16(30)), static_cast<u16>(field16(32)),
               static_cast<GXTexFmt>(field16(24)), GX_CLAMP, GX_CLAMP, 0);
  GXInitTexObjLOD(tex, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
}

FntCb* textSlot(ObjCb* cbp, s32 index) { return static_cast<FntCb*>(objcbSlotRecord(cbp, index, OBJCB_TYPE_FNT)); }

}  // namespace

// A lead byte followed by the end of the text is taken alone, so the next character is
// the terminator and nothing past the text is read.
const char* OSGetFontTexture_(const char* string, const void** image, s32* x, s32* y, s32* width) {
  // Unsigned bytes keep codes from 0x80 up positive where plain char is signed; the range tests
  // below depend on it.
  const u8* p = reinterpret_cast<const u8*>(string);
  u32 code = p[0];
  s32 g = kGlyphUnknown;
  if (code >= 0x80 && code <= 0x9F && p[1] != 0) {
    code = code << 8 | p[1];
    p += 2;
    g = glyphOf(code);
  } else {
    // A lone lead byte skips the lookup and keeps the unknown glyph.
    if (code < 0x80 || code > 0x9F) g = glyphOf(code);
    p += 1;
  }
  // The pointer still moves on without a font, so loops over a text reach its end.
  if (!dbgFontBuf.fontData) {
    *image = nullptr;
    *x = *y = *width = 0;
    return reinterpret_cast<const char*>(p);
  }
  // A valid code can still name a glyph on a sheet this font lacks; it falls back to glyph 96.
  if (g < 0 || static_cast<u32>(g) >= dbgFontBuf.glyphNum) g = kGlyphUnknown;
  // 'A' (0x41) is glyph 65 + 492 = 557: sheet 1, cell 116, column 11, row 5, so x = 264 and y =
  // 120.
  const s32 cell = g % kCellsPerSheet;
  *image = fontBytes() + kSheetImage + static_cast<u32>(g / kCellsPerSheet) * kSheetBytes;
  *x = cell % kCellsPerRow * kCell;
  *y = cell / kCellsPerRow * kCell;
  *width = fontBytes()[kWidthTable + static_cast<u32>(g)];
  return reinterpret_cast<const char*>(p);
}

void fntapFontDataSet(s32 grpNum, s32 datNum) { dbgFontInit(1, grpNum, datNum); }

// Mode 0 changes nothing, not even the current font. Any other mode replaces the font and resets
// size, spacing and blend type.
void dbgFontInit(s32 initMode, intptr_t grpNum, s32 datNum) {
  if (initMode == 0) return;
  const u8* font = ecdDataOfsPointGet(grpNum, datNum);
  const u32 n = glyphsHeld(font, ecdDataSizeGet(grpNum, datNum));
  // A rejected item clears the font instead of keeping the previous one, so drawing stops until
  // another is set.
  useFont(n ? font : nullptr, n);
  dbgFontScreenSizeSet(640.0f, 480.0f, -100.0f);
  // Kept in 1/16 pixel: a 24-wide cell gives 384. The spacing of -16 below pulls glyphs one pixel
  // closer.
  dbgFontBuf.fontSize = static_cast<s16>(n ? cellWidth() * 16 : kCell * 16);
  dbgFontBuf.fontSpace = -16;
  dbgFontBuf.dispType = 0;
}

// The header is not checked here, and its cell width is used as a divisor, so the caller must pass
// a complete font. Size and spacing stay as they were; if no size was ever set it is 0 and the
// quads have no width, which dbgFontSizeSet(0) cures.
void dbgFontDataAdrsSet(const OSFontHeader* ptr) { useFont(reinterpret_cast<const u8*>(ptr), ptr ? kGlyphNum : 0); }
const OSFontHeader* dbgFontDataAdrsGet() { return dbgFontBuf.fontData; }

void dbgFontScreenSizeSet(f32 width, f32 height, f32 depth) {
  // A zero width selects the default screen and ignores the other two arguments.
  if (width == 0.0f) {
    width = 640.0f;
    height = 480.0f;
    depth = -100.0f;
  }
  dbgFontBuf.scrWidth = width;
  dbgFontBuf.scrHeight = height;
  dbgFontBuf.scrDepth = depth;
}

// Takes whole pixels; 12 is stored as 192, and 0 selects the font's own cell width.
void dbgFontSizeSet(s32 size) {
  const s32 cw = dbgFontBuf.fontData ? cellWidth() : kCell;
  dbgFontBuf.fontSize = static_cast<s16>(size == 0 ? cw * 16 : size * 16);
}

void dbgFontDispTypeSet(s32 type) { dbgFontBuf.dispType = type; }

// dbgFontMojiSet sets neither projection nor texture stage, so this has to run before it, with
// dbgFontViewExit afterwards. The old projection is saved first, before the new one overwrites it.
void dbgFontViewInit() {
  GXGetProjectionv(gpView2DProjMtxSave);
  G2DPosOri cam{};
  cam.rOriX = 0.0f;
  cam.rOriY = -1.0f;
  G2DSetCamera(&cam);
  // With depth comparison off, text covers whatever is already drawn.
  GXSetZMode(0, GX_ALWAYS, 1);
  Mtx44 proj;
  // Puts the origin at the screen's centre with y upwards, 320 to each side and 224 up and down;
  // dbgFontMojiSet computes its vertices for this.
  C_MTXOrtho(proj, 224.0f, -224.0f, -320.0f, 320.0f, 0.0f, 1000.0f);
  GXSetProjection(proj, GX_ORTHOGRAPHIC);
  GXSetScissor(0, 0, 640, 448);
  Mtx id;
  PSMTXIdentity(id);
  GXLoadPosMtxImm(id, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  // No colour channel and a replacing stage: the glyph's texels alone give the colour.
  GXSetNumChans(0);
  GXSetNumTevStages(1);
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
}

void dbgFontViewExit() { gpView2DExit(); }

// The buffer holds 255 bytes and a terminator. A cut in the middle of a two-byte character leaves
// a lone lead byte, which shows as glyph 96.
s32 dbgFontPrintf(s32 px, s32 py, s32 pz, const char* fmt, ...) {
  char buf[kTextBuf];
  va_list ap;
  va_start(ap, fmt);
  formatText(buf, fmt, ap);
  va_end(ap);
  return dbgFontMojiSet(px, py, pz, buf);
}

// Positions in 1/16 pixel, y counting upwards from the screen's centre.
s32 dbgFontMojiSet(s32 px, s32 py, s32 /*pz*/, const char* bufp) {
  if (!dbgFontBuf.fontData) return 0;
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  // Four fraction bits make the S16 positions 1/16 pixel; texture coordinates have none and are
  // whole texels.
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XY, GX_S16, 4);
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_S16, 0);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  switch (dbgFontBuf.dispType) {
    case 1: GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_INVCOPY); break;
    case 2: GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR); break;
    default: GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR); break;
  }
  const s32 cw = cellWidth(), ch = cellHeight();
  const s32 size = dbgFontBuf.fontSize;
  const s32 x0 = px * 16;
  s32 y = py * 16, pen = 0;
  // Other drawing may have replaced texture map 0 since the last call, so the first glyph always
  // loads its sheet.
  dbgFontBuf.lastImage = nullptr;
  GXTexObj tex;
  for (const char* p = bufp; *p;) {
    if (*p == '\n') {
      pen = 0;
      y += field16(14) * size / cw;
      ++p;
      continue;
    }
    const void* image;
    s32 tx, ty, w;
    p = OSGetFontTexture_(p, &image, &tx, &ty, &w);
    // Sheet and matrix are loaded only when the sheet changes, so runs of glyphs from one sheet
    // share them.
    if (image != dbgFontBuf.lastImage) {
      sheetTexture(&tex, image);
      GXLoadTexObj(&tex, GX_TEXMAP0);
      Mtx m;
      // Scales texels to the 0 to 1 range: x 264 on a 512-wide sheet becomes 0.515625.
      PSMTXScale(m, 1.0f / static_cast<f32>(field16(30)), 1.0f / static_cast<f32>(field16(32)), 1.0f);
      GXLoadTexMtxImm(m, GX_TEXMTX0, GX_MTX2x4);
      GXSetNumTexGens(1);
      GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0, 0, GX_PTIDENTITY);
      dbgFontBuf.lastImage = image;
    }
    // 5120 is 320 pixels in sixteenths: px 100 gives 1600 - 5120 = -3520, or 220 pixels left of
    // centre.
    const s32 left = x0 + pen - 5120, right = left + size;
    // The caller's py counts down from the top; 3840 is 240 pixels in sixteenths, and the
    // subtraction turns the axis upwards.
    const s32 yc = static_cast<s32>(GP_2D_Y_SCALE * static_cast<f32>(3840 - y));
    const s32 top = yc + field16(10) * size / cw, bottom = yc - field16(8) * size / cw;
    const s16 q[4][4] = {
        {static_cast<s16>(left), static_cast<s16>(top), static_cast<s16>(tx), static_cast<s16>(ty)},
        {static_cast<s16>(right), static_cast<s16>(top), static_cast<s16>(tx + cw), static_cast<s16>(ty)},
        {static_cast<s16>(right), static_cast<s16>(bottom), static_cast<s16>(tx + cw), static_cast<s16>(ty + ch)},
        {static_cast<s16>(left), static_cast<s16>(bottom), static_cast<s16>(tx), static_cast<s16>(ty + ch)},
    };
    GXBegin(GX_QUADS, 0, 4);
    for (const auto& v : q) {
      GXPosition2s16(v[0], v[1]);
      GXTexCoord2s16(v[2], v[3]);
    }
    GXEnd();
    // The quad covers the full cell but the pen moves by the glyph's width: 384 * 12 / 24 - 16 =
    // 176, or 11 pixels. Multiplying first keeps the fraction.
    pen += size * w / cw + dbgFontBuf.fontSpace;
  }
  // A newline resets the pen, so this is the width of the last line only.
  return roundUpPixels(pen);
}

s32 dbgFontStrSizeGet(const char* fmt, ...) {
  char buf[kTextBuf];
  va_list ap;
  va_start(ap, fmt);
  formatText(buf, fmt, ap);
  va_end(ap);
  if (!dbgFontBuf.fontData) return 0;
  s32 sum = 0;
  for (const char* p = buf; *p;) {
    const void* image;
    s32 tx, ty, w;
    p = OSGetFontTexture_(p, &image, &tx, &ty, &w);
    // Must stay the same advance as in dbgFontMojiSet, so that a measured line matches the drawn
    // one.
    sum += dbgFontBuf.fontSpace + dbgFontBuf.fontSize * w / cellWidth();
  }
  return roundUpPixels(sum);
}

// ---- Text slots -----------------------------------------------------------------------

void fntcgSysInit(s32 num) { objcbKindPoolInit(&fntcbBufp, &fntcbBufSize, &fntcbBufCnt, num); }

void fntcgSysExit() { objcbKindPoolExit(&fntcbBufp, &fntcbBufSize, &fntcbBufCnt); }

ObjCb* fntcgInit(ObjCb* cbp, s32 index, s8* bufp) {
  void* rec = nullptr;
  // cbp goes in by address because the call can supply an object when none was given.
  if (!objcbSlotEntry(&cbp, index, OBJCB_TYPE_FNT, &rec)) return cbp;
  FntCb* f = static_cast<FntCb*>(rec);
  f->basePos = 1;
  f->rotType = 1;
  // 24 is the size at which the scale computed in the drawing is 1.
  f->fontSizex = f->fontSizey = 24.0f;
  f->offset = 0.0f;
  f->flag = 0;
  f->alpha = 255;
  f->colR = f->colG = f->colB = 255;
  // The text must outlive the slot. A null pointer is accepted and draws nothing.
  f->strbufp = bufp;
  return cbp;
}

f32 fntcgStringWidthGet(ObjCb* cbp, s32 index) {
  const FntCb* f = textSlot(cbp, index);
  if (!f || !f->strbufp) return 0.0f;
  const f32 s = f->fontSizex / 24.0f * cbp->sx;
  f32 sum = 0.0f;
  for (const char* p = reinterpret_cast<const char*>(f->strbufp); *p;) {
    const void* image;
    s32 tx, ty, w;
    p = OSGetFontTexture_(p, &image, &tx, &ty, &w);
    // Two glyphs of width 12 with offset 2 at scale 1 measure 28; with the size lock each counts
    // as 24, giving 52.
    sum += static_cast<f32>((f->flag & FNTCB_FLAG_LOCK) ? 24 : w) * s + f->offset * s;
  }
  return sum;
}

void fntcgSet(ObjCb* cbp, s32 index) {
  FntCb* f = textSlot(cbp, index);
  if (!f || (f->flag & FNTCB_FLAG_HIDE) || !f->strbufp || !dbgFontBuf.fontData) return;
  const f32 sx = f->fontSizex / 24.0f * cbp->sx;
  const f32 sy = f->fontSizey / 24.0f * cbp->sy;
  f32 ox, oy, penX = 0.0f;
  const f32 penY = 0.0f;
  if (f->basePos) {
    // Adding half a 24-pixel cell moves from the glyph's top left to the sprite's centre; 320 and
    // 240 move the origin to the screen's centre.
    ox = cbp->tx + 12.0f * sx - 320.0f;
    oy = GP_2D_Y_SCALE * (cbp->ty + 12.0f * sy - 240.0f);
  } else {
    ox = cbp->tx - 320.0f;
    oy = GP_2D_Y_SCALE * (cbp->ty - 240.0f);
    // Starts the pen half the measured width to the left: a width of 100 starts at -50.
    penX = -0.5f * fntcgStringWidthGet(cbp, index);
  }
  // Only the pen's path depends on rotType; every glyph gets the object's angle either way.
  const bool turn = f->rotType != 0 && cbp->rz != 0.0f;
  const f64 t = -static_cast<f64>(cbp->rz) * 3.14159265358979323846 / 180.0;
  const f32 ct = static_cast<f32>(std::cos(t)), st = static_cast<f32>(std::sin(t));
  const bool lock = (f->flag & FNTCB_FLAG_LOCK) != 0;
  GXTexObj tex;
  for (const char* p = reinterpret_cast<const char*>(f->strbufp); *p;) {
    // Turns the pen about (ox, oy), the point where the pen is zero. The vertical scale is applied
    // after the turn, since scaling first would skew the line.
    const f32 qx = turn ? penX * ct - penY * st : penX;
    const f32 qy = turn ? penX * st + penY * ct : penY;
    const void* image;
    s32 tx, ty, w;
    p = OSGetFontTexture_(p, &image, &tx, &ty, &w);
    // Centres a narrow glyph in its locked step: width 12 at scale 1 moves 6 pixels right.
    const f32 shift = (lock && w < 24) ? static_cast<f32>(24 - w) / 2.0f * sx : 0.0f;
    sheetTexture(&tex, image);
    G2DSprite sp{static_cast<u16>(tx),
                 static_cast<u16>(ty),
                 static_cast<u16>(cellWidth()),
                 static_cast<u16>(cellHeight()),
                 &tex,
                 0,
                 0,
                 0,
                 0};
    G2DInitSprite(&sp);
    G2DPosOri po{};
    po.rPosX = ox + qx + shift;
    po.rPosY = oy + GP_2D_Y_SCALE * qy;
    po.angle = cbp->rz;
    po.scalex = sx;
    po.scaley = sy;
    po.flip = ((f->flag & FNTCB_FLAG_FLIPX) ? 1 : 0) + ((f->flag & FNTCB_FLAG_FLIPY) ? 2 : 0);
    po.alpha = f->alpha;
    po.colR = f->colR;
    po.colG = f->colG;
    po.colB = f->colB;
    po.alphaMode = 0;
    // dbgFontMojiSet leaves this coordinate running through its texel-scaling matrix, so it is set
    // to identity before the sprite is drawn.
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY);
    G2DDrawSprite(&sp, &po);
    // Keep equal to the sum in fntcgStringWidthGet, or centred text drifts.
    penX += static_cast<f32>(lock ? 24 : w) * sx + f->offset * sx;
  }
}

void fntcgColorSet(ObjCb* cbp, s32 index, u8 colR, u8 colG, u8 colB) {
  if (FntCb* f = textSlot(cbp, index)) f->colR = colR, f->colG = colG, f->colB = colB;
}

// Also decides the pass in gpcg.cpp: 255 draws with the opaque slots, anything lower with the
// translucent ones.
void fntcgXluSet(ObjCb* cbp, s32 index, u8 alpha) {
  if (FntCb* f = textSlot(cbp, index)) f->alpha = alpha;
}

// The flag is tested both when gpcgSet collects the slot and again in fntcgSet.
void fntcgDispSet(ObjCb* cbp, s32 index, s32 mode) {
  if (FntCb* f = textSlot(cbp, index)) f->flag = objcbFlagMode(f->flag, FNTCB_FLAG_HIDE, mode);
}

void fntcgFontSizeSet(ObjCb* cbp, s32 index, f32 sizex, f32 sizey) {
  if (FntCb* f = textSlot(cbp, index)) f->fontSizex = sizex, f->fontSizey = sizey;
}

void fntcgSizeLockSet(ObjCb* cbp, s32 index, s32 mode) {
  if (FntCb* f = textSlot(cbp, index))
    f->flag = static_cast<u16>(mode ? f->flag | FNTCB_FLAG_LOCK : f->flag & ~FNTCB_FLAG_LOCK);
}
