// 2D cell graphics: cell-image banks, the cell draw, tile screens and cell animations.
// Pattern, time and map data come from data-group items and are read in place, every
// offset and count checked against the item first.
#include "srcSys/syssub/dtscg.h"

#include <algorithm>
#include <cmath>

#include "common/byteorder.h"
#include "platform/include/gx.h"
#include "srcSys/g2d/g2d.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/spcg.h"
#include "srcSys/works0/works0.h"

// Turns cell numbers into textured sprites, either laid out by a tile map or grouped into animated
// patterns. The bank calls store pointers to texels and palettes in dtscb; both draw paths end in
// dtsObjectSet, which looks them up, so a bank shows nothing until its image and palette are both
// set. Screen and animation records come from two pools made by dtscgSysInit and are reached
// through an object's display slots. For a timed animation, init loads key 0, dtsAnmcgChg counts
// the key down and picks the next, dtsAnmcgPramSet copies that key into the record, and
// dtsAnmcgSet draws from the record without changing it.
DtsCb dtscb;
DtsScrCb* dtsScrcbBufp = nullptr;
s32 dtsScrcbBufSize = 0;
s32 dtsScrcbBufCnt = 0;
DtsAnmCb* dtsAnmcbBufp = nullptr;
s32 dtsAnmcbBufSize = 0;
s32 dtsAnmcbBufCnt = 0;

namespace {

constexpr u32 kUnbounded = 0x7FFFFFFF;  // caller's own memory: no size known
constexpr f64 kPi = 3.14159265358979323846;

// A bounded view of an item.
struct Data {
  const u8* p;
  u32 size;
  // The sum is made in 64 bits, so a huge offset taken from the data cannot wrap round and pass.
  // An empty view fails for every range.
  bool has(u64 off, u64 n) const { return p && off + n <= size; }
  u32 u32At(u32 off) const { return be32(p + off); }
  f32 f32At(u32 off) const { return bef32(p + off); }
};

Data patData(const DtsAnmCb* a) { return {reinterpret_cast<const u8*>(a->patp), a->patSize}; }
Data timData(const DtsAnmCb* a) { return {reinterpret_cast<const u8*>(a->timp), a->timSize}; }

// A time mode: key count, flags, loop key and where its keys start.
struct Mode {
  u32 keys, flags, loop, first;
};

// Bytes in one key: pattern and duration (8), then an offset pair, a scale pair and an angle as
// flag bits 0, 1 and 2 ask. Flags 5 give 8 + 8 + 4 = 20.
u32 keySize(u32 flags) { return 8 + ((flags & 1) ? 8 : 0) + ((flags & 2) ? 8 : 0) + ((flags & 4) ? 4 : 0); }

// Mode m of time data, FALSE when its record or keys leave the data or it has no keys. A
// loop key past the last key loops to key 0.
bool modeOf(Data t, s32 m, Mode* out) {
  // The mode offsets start at byte 8, four bytes each, so mode 2 has its offset at byte 16.
  // Offsets count from the start of the item.
  if (m < 0 || !t.has(8 + 4 * static_cast<u64>(m), 4)) return false;
  const u32 at = t.u32At(8 + 4 * static_cast<u32>(m));
  if (!t.has(at, 12)) return false;
  Mode md{t.u32At(at), t.u32At(at + 4), t.u32At(at + 8), at + 12};
  // With this range checked once, readers need only keep the key number below md.keys.
  if (md.keys == 0 || !t.has(md.first, static_cast<u64>(md.keys) * keySize(md.flags))) return false;
  if (md.loop >= md.keys) md.loop = 0;
  *out = md;
  return true;
}

DtsAnmCb* anmSlot(ObjCb* cbp, s32 index) {
  return static_cast<DtsAnmCb*>(objcbSlotRecord(cbp, index, OBJCB_TYPE_DTSANM));
}
DtsScrCb* scrSlot(ObjCb* cbp, s32 index) {
  return static_cast<DtsScrCb*>(objcbSlotRecord(cbp, index, OBJCB_TYPE_DTSSCR));
}

DtsBank* bankOf(s32 bank) { return bank >= 0 && bank < DTS_BANK_NUM ? &dtscb.bank[bank] : nullptr; }

// Mode 0 clears, 1 sets and anything else toggles. The toggle flips only the lowest bit, so v has
// to be 0 or 1.
u8 switched(u8 v, s32 mode) { return static_cast<u8>(mode == 0 ? 0 : mode == 1 ? 1 : v ^ 1); }

// Corrects by a single turn, which is enough for the sum of two angles already in [0, 360): 350 +
// 30 gives 20.
f32 wrapAngle(f32 a) {
  if (a >= 360.0f) return a - 360.0f;
  if (a < 0.0f) return a + 360.0f;
  return a;
}

// A loaded item and its size, or an empty view.
Data itemOf(intptr_t grpNum, s32 datNum) {
  const u8* p = ecdDataOfsPointGet(grpNum, datNum);
  const s32 size = ecdDataSizeGet(grpNum, datNum);
  if (!p || size <= 0) return {nullptr, 0};
  return {p, static_cast<u32>(size)};
}

}  // namespace

void dtscgSysInit(s32 scrNum, s32 anmNum) {
  objcbKindPoolInit(&dtsScrcbBufp, &dtsScrcbBufSize, &dtsScrcbBufCnt, scrNum);
  objcbKindPoolInit(&dtsAnmcbBufp, &dtsAnmcbBufSize, &dtsAnmcbBufCnt, anmNum);
}

void dtscgSysExit() {
  objcbKindPoolExit(&dtsScrcbBufp, &dtsScrcbBufSize, &dtsScrcbBufCnt);
  objcbKindPoolExit(&dtsAnmcbBufp, &dtsAnmcbBufSize, &dtsAnmcbBufCnt);
}

// Kinds 5 and 8 carry their palette in front of the texels: the image starts behind it.
void dtscgImgBankSetAdd(s32 bank, intptr_t grpNum, s32 datNum) {
  DtsBank* b = bankOf(bank);
  if (!b) return;
  // The bank is emptied first, so a load that fails below leaves it undrawable instead of still
  // showing the previous image.
  b->imgp = nullptr;
  b->imgSizeX = b->imgSizeY = 0;
  TexItem t;
  if (!texItemGet(grpNum, datNum, &t)) return;
  // Kinds 8 to 10 are taken as 8-bit texels and other kinds as 4-bit; the choice sets both the
  // size check here and the cell addressing in dtsObjectSet.
  const s32 mode = (t.kind >= 8 && t.kind <= 10) ? 1 : 0;
  u32 skip = 0;
  if (t.kind == 5 || t.kind == 8) {
    if (t.count < 0 || t.count > 0xFFFF) return;
    // Palette entries take two bytes and the texels begin at the next multiple of 32: 16 entries
    // skip 32 bytes, 17 entries skip 64.
    skip = (static_cast<u32>(t.count) * 2 + 31) / 32 * 32;
  }
  const u32 need = texTiledBytes(mode ? GX_TF_C8 : GX_TF_C4, t.width, t.height);
  if (need == 0 || static_cast<u64>(skip) + need > t.size - TEX_ITEM_HEADER) return;
  b->imgp = reinterpret_cast<s8*>(const_cast<u8*>(t.item + TEX_ITEM_HEADER + skip));
  b->imgSizeX = t.width;
  b->imgSizeY = t.height;
  b->colMode = mode;
}

void dtscgColBankSetAdd(s32 bank, intptr_t grpNum, s32 datNum) {
  DtsBank* b = bankOf(bank);
  if (!b) return;
  // As with the image, a failed load leaves the pointer null and dtsObjectSet then skips the bank.
  b->colp = nullptr;
  b->colSize = 0;
  b->colBytes = 0;
  TexItem t;
  if (!texItemGet(grpNum, datNum, &t)) return;
  if (t.count < 1 || t.count > 0xFFFF || static_cast<u32>(t.count) * 2 > t.size - TEX_ITEM_HEADER) return;
  b->colp = reinterpret_cast<s8*>(const_cast<u8*>(t.item + TEX_ITEM_HEADER));
  b->colSize = t.count;
  b->colBytes = static_cast<u32>(t.count) * 2;
}

// Draws one width by height rectangle of a bank's image, with its first cell given by chrNum. The
// low 26 bits of chrNum are the cell number, the top four the palette number, and the flip bits
// are tested separately. An empty bank, or a rectangle or palette outside the data, draws nothing.
void dtsObjectSet(s32 bank, u32 chrNum, f32 px, f32 py, f32 angle, f32 sx, f32 sy, s32 width, s32 height, u8 alpha,
                  s32 alphaMode, s32 filterMode) {
  const DtsBank* b = bankOf(bank);
  if (!b || !b->imgp || !b->colp || width < 1 || height < 1) return;
  const u32 index = chrNum & 0x03FFFFFF;
  // Cell numbers always count 64 to a row, whatever the image width, so cell 130 is column 2 of
  // row 2. The real width enters only through perRow, in the texel address.
  const u32 column = index % 64, row = index / 64;
  const u32 perRow = static_cast<u32>(b->imgSizeX) / 8;
  // The rectangle must lie inside the image, the palette inside the palette data.
  if (column * 8 + static_cast<u32>(width) > static_cast<u32>(b->imgSizeX) ||
      static_cast<u64>(row) * 8 + static_cast<u32>(height) > static_cast<u32>(b->imgSizeY))
    return;
  // Each palette number steps 16 two-byte colours, so palette 3 starts at byte 96. At least one
  // whole colour must remain there.
  const u32 palOff = 32 * (chrNum >> 28);
  if (palOff + 2 > b->colBytes) return;
  // Entries shrink by what palOff skips, so the load stays inside the palette data: 256 colours
  // from palette 3 leave 208.
  const s32 entries = std::min<s32>(b->colSize, static_cast<s32>((b->colBytes - palOff) / 2));
  // GX stores 4-bit texels in 8 by 8 tiles and 8-bit texels in 8 by 4 tiles, 32 bytes each. A cell
  // is thus one 4-bit tile, or two 8-bit tiles lying one tile row apart. In a 512-wide image cell
  // 130 starts at (2 + 2 * 64) * 32 = 4160 for 4-bit and at 2 * 32 + 2 * 64 * 64 = 8256 for 8-bit.
  const u32 texOff = b->colMode ? column * 32 + row * perRow * 64 : (column + row * perRow) * 32;

  GXTexObj tex;
  GXTlutObj tlut;
  GXInitTlutObj(&tlut, b->colp + palOff, GX_TL_RGB5A3, static_cast<u16>(entries));
  // The texture starts at the wanted cell but keeps the full image width, because the distance
  // from one tile row to the next depends on it.
  GXInitTexObjCI(&tex, b->imgp + texOff, static_cast<u16>(b->imgSizeX), static_cast<u16>(b->imgSizeY),
                 b->colMode ? GX_TF_C8 : GX_TF_C4, GX_CLAMP, GX_CLAMP, 0, GX_TLUT0);
  const GXTexFilter f = filterMode == 0 ? GX_LINEAR : GX_NEAR;
  GXInitTexObjLOD(&tex, f, f, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
  GXLoadTexObj(&tex, GX_TEXMAP0);
  G2DSprite sprite{0, 0, static_cast<u16>(width), static_cast<u16>(height), &tex, 0, 0, 0, 0};
  G2DInitSprite(&sprite);
  GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY);
  GXLoadTlut(&tlut, GX_TLUT0);

  G2DPosOri po{};
  po.rPosX = px;
  po.rPosY = py;
  po.angle = angle;
  po.scalex = sx;
  po.scaley = sy;
  po.flip = ((chrNum & DTS_CHR_FLIPX) ? 1 : 0) | ((chrNum & DTS_CHR_FLIPY) ? 2 : 0);
  po.alpha = alpha;
  po.colR = po.colG = po.colB = 255;
  po.alphaMode = alphaMode;
  G2DDrawSprite(&sprite, &po);
}

// ---- Tile screens ---------------------------------------------------------------------

// The item's header gives the map's width (word 1) and height (word 2) in cells; the map
// must fit in the item.
ObjCb* dtsScrcgInitAdd(ObjCb* cbp, s32 index, s32 bank, intptr_t grpNum, s32 datNum) {
  const Data d = itemOf(grpNum, datNum);
  if (!d.has(0, TEX_ITEM_HEADER)) return cbp;
  const u32 w = d.u32At(4), h = d.u32At(8);
  if (w < 1 || w > 0xFFFF || h < 1 || h > 0xFFFF || !d.has(TEX_ITEM_HEADER, static_cast<u64>(w) * h * 2)) return cbp;
  void* rec = nullptr;
  if (!objcbSlotEntry(&cbp, index, OBJCB_TYPE_DTSSCR, &rec)) return cbp;
  DtsScrCb* s = static_cast<DtsScrCb*>(rec);
  s->datp = reinterpret_cast<s8*>(const_cast<u8*>(d.p + TEX_ITEM_HEADER));
  s->bank = static_cast<s8>(bank);
  s->scrSizeX = static_cast<s32>(w);
  s->scrSizeY = static_cast<s32>(h);
  s->basePos = 1;
  s->flag = 0;
  s->alpha = 255;
  return cbp;
}

// Every cell is drawn about its own centre; the map itself is not turned.
void dtsScrcgSet(ObjCb* cbp, s32 index) {
  const DtsScrCb* s = scrSlot(cbp, index);
  if (!s || (s->flag & DTSSCRCB_FLAG_HIDE)) return;
  // The half cell (4 units) moves from the map's corner to the centre of its first cell, and 320
  // and 240 move the origin to the middle of the screen.
  f32 bx = cbp->tx + 4.0f * cbp->sx - 320.0f;
  f32 by = cbp->ty + 4.0f * cbp->sy - 240.0f;
  // With basePos 0 the object's position is the middle of the map. For tx 320, scale 1 and 40
  // cells, bx is 4 - 160 = -156, so the first cell covers -160 to -152.
  if (!s->basePos) {
    bx -= 8.0f * static_cast<f32>(s->scrSizeX) * cbp->sx / 2.0f;
    by -= 8.0f * static_cast<f32>(s->scrSizeY) * cbp->sy / 2.0f;
  }
  // Only the map's origin is cut to whole units, toward zero; the cell steps added below keep
  // their fractions. Y is scaled before the cut so that the final coordinate is the whole one.
  const f32 baseX = static_cast<f32>(static_cast<s32>(bx));
  const f32 baseY = static_cast<f32>(static_cast<s32>(GP_2D_Y_SCALE * by));
  const u8* map = reinterpret_cast<const u8*>(s->datp);
  for (s32 r = 0; r < s->scrSizeY; ++r) {
    for (s32 c = 0; c < s->scrSizeX; ++c) {
      const u16 e = be16(map + 2 * (static_cast<u32>(r) * static_cast<u32>(s->scrSizeX) + static_cast<u32>(c)));
      // A map entry holds the cell in bits 0 to 9, the flips in bits 10 and 11 and the palette in
      // bits 12 to 15. 0x3405 is cell 5, flipped in X, with palette 3.
      const u32 chr = (e & 0x3FFu) | ((e & 0x400u) ? DTS_CHR_FLIPX : 0) | ((e & 0x800u) ? DTS_CHR_FLIPY : 0) |
                      (static_cast<u32>(e >> 12) << 28);
      dtsObjectSet(s->bank, chr, baseX + 8.0f * cbp->sx * static_cast<f32>(c),
                   baseY + GP_2D_Y_SCALE * 8.0f * cbp->sy * static_cast<f32>(r), cbp->rz, cbp->sx, cbp->sy, 8, 8,
                   s->alpha, 0, 0);
    }
  }
}

void dtsScrcgBasePosSet(ObjCb* cbp, s32 index, s32 mode) {
  // Reduced to 0 or 1 first, as the toggle in switched requires.
  if (DtsScrCb* s = scrSlot(cbp, index)) s->basePos = switched(static_cast<u8>(s->basePos != 0), mode);
}

// ---- Cell animations ------------------------------------------------------------------

namespace {

// Common end of the init calls. With time data modeNum selects a mode, which is checked before the
// slot is taken; without it modeNum is the number of the one pattern to show.
ObjCb* anmInit(ObjCb* cbp, s32 index, s32 bank, Data pat, Data tim, s32 modeNum) {
  Mode md{};
  if (tim.p && !modeOf(tim, modeNum, &md)) return cbp;
  void* rec = nullptr;
  if (!objcbSlotEntry(&cbp, index, OBJCB_TYPE_DTSANM, &rec)) return cbp;
  DtsAnmCb* a = static_cast<DtsAnmCb*>(rec);
  a->patp = reinterpret_cast<s8*>(const_cast<u8*>(pat.p));
  a->timp = reinterpret_cast<s8*>(const_cast<u8*>(tim.p));
  a->patSize = pat.size;
  a->timSize = tim.size;
  a->modeNum = static_cast<s16>(modeNum);
  a->datacnt = 0;
  a->pattern = 0;
  a->frame = 0.0f;
  a->incFrame = 1.0f;
  a->offsx = a->offsy = 0.0f;
  a->scalex = a->scaley = 1.0f;
  a->angle = 0.0f;
  a->flag = 0;
  a->pauseCnt = 0;
  a->charOffset = 0;
  a->plttOffset = 0;
  a->timeDataSize = 0;
  a->bank = static_cast<s8>(bank);
  a->alpha = 255;
  a->filter = 0;
  if (tim.p) {
    // The key size and the fields above must be in place before dtsAnmcgPramSet, which finds key 0
    // through them and then replaces the default pattern, duration, offset, scale and angle.
    a->timeDataSize = static_cast<s8>(keySize(md.flags));
    dtsAnmcgPramSet(a);
  } else {
    // dtsAnmcgPramSet is not called here because without time data it would put the pattern back
    // to 0.
    a->flag = DTSANMCB_FLAG_FIXED;
    a->pattern = static_cast<s16>(modeNum);
  }
  return cbp;
}

}  // namespace

// Takes raw pointers whose size is unknown, so the range checks hardly limit anything and the
// caller answers for the data's offsets. A null tp gives a fixed pattern; a null pp gives a record
// that draws nothing.
ObjCb* dtsAnmcgInit(ObjCb* cbp, s32 index, s32 bank, s8* pp, s8* tp, s32 modeNum) {
  const Data pat{reinterpret_cast<const u8*>(pp), pp ? kUnbounded : 0};
  const Data tim{reinterpret_cast<const u8*>(tp), tp ? kUnbounded : 0};
  return anmInit(cbp, index, bank, pat, tim, modeNum);
}

ObjCb* dtsAnmcgInitPatAdd(ObjCb* cbp, s32 index, s32 bank, intptr_t grpNum, s32 datNum, s32 patNum) {
  const Data pat = itemOf(grpNum, datNum);
  if (!pat.p) return cbp;
  return anmInit(cbp, index, bank, pat, {nullptr, 0}, patNum);
}

// Expects the time item directly behind its pattern item in the same group.
ObjCb* dtsAnmcgInitTimeAdd(ObjCb* cbp, s32 index, s32 bank, intptr_t grpNum, s32 datNum, s32 timeNum) {
  return dtsAnmcgInitPatTimeAdd(cbp, index, bank, grpNum, datNum, datNum + 1, timeNum);
}

ObjCb* dtsAnmcgInitPatTimeAdd(ObjCb* cbp, s32 index, s32 bank, intptr_t grpNum, s32 patNum, s32 timNum, s32 timeNum) {
  const Data pat = itemOf(grpNum, patNum);
  const Data tim = itemOf(grpNum, timNum);
  if (!pat.p || !tim.p) return cbp;
  return anmInit(cbp, index, bank, pat, tim, timeNum);
}

// A key outside the mode (or a mode outside the data) leaves the record as it is.
void dtsAnmcgPramSet(DtsAnmCb* a) {
  if (!a->timp) {
    a->pattern = 0;
    a->frame = 1.0f;
    a->offsx = a->offsy = 0.0f;
    a->scalex = a->scaley = 1.0f;
    a->angle = 0.0f;
    return;
  }
  const Data t = timData(a);
  Mode md;
  // The key number can be out of range, since dtsAnmcgDatacntSet stores whatever it is given.
  if (!modeOf(t, a->modeNum, &md) || a->datacnt < 0 || static_cast<u32>(a->datacnt) >= md.keys) return;
  const u32 stride = static_cast<u32>(static_cast<u8>(a->timeDataSize));
  u32 at = md.first + static_cast<u32>(a->datacnt) * stride;
  if (stride < keySize(md.flags) || !t.has(at, keySize(md.flags))) return;
  // The optional fields follow pattern and duration in flag order, with no gap for an absent one,
  // so at moves only past those present. Absent fields keep the neutral values set below.
  a->pattern = static_cast<s16>(t.u32At(at));
  a->frame = static_cast<f32>(static_cast<s32>(t.u32At(at + 4)));
  at += 8;
  a->offsx = a->offsy = 0.0f;
  a->scalex = a->scaley = 1.0f;
  a->angle = 0.0f;
  if (md.flags & 1) {
    a->offsx = t.f32At(at);
    a->offsy = t.f32At(at + 4);
    at += 8;
  }
  if (md.flags & 2) {
    a->scalex = t.f32At(at);
    a->scaley = t.f32At(at + 4);
    at += 8;
  }
  if (md.flags & 4) a->angle = t.f32At(at);
}

// Advances the animation by one step, at most one key per call. The key-change and end flags
// describe only the latest step, so they have to be read before the next call.
void dtsAnmcgChg(ObjCb* cbp, s32 index) {
  DtsAnmCb* a = anmSlot(cbp, index);
  if (!a || (a->flag & DTSANMCB_FLAG_FIXED)) return;
  a->flag &= static_cast<u16>(~(DTSANMCB_FLAG_KEYCHG | DTSANMCB_FLAG_END));
  if (a->flag & DTSANMCB_FLAG_STOP) return;
  // The sign of incFrame gives the direction only; its size is the speed. Time overrun is dropped,
  // as the next key starts with its full duration: a key of 3 stepped by 2 goes 3, 1, -1 and
  // changes on the second step.
  a->frame -= std::fabs(a->incFrame) * mainCpuFrameRate;
  if (a->frame > 0.0f) return;
  Mode md;
  if (!modeOf(timData(a), a->modeNum, &md)) return;
  const bool backwards = a->incFrame < 0.0f;
  const s32 last = static_cast<s32>(md.keys) - 1;
  // The hold begins once the hold key's own time has run out. Held on the final key for the
  // direction of play, the animation reports its end again at each step.
  if ((a->flag & DTSANMCB_FLAG_HOLD) && a->datacnt == a->pauseCnt) {
    a->frame = 0.0f;
    if (backwards ? a->datacnt == 0 : a->datacnt == last) a->flag |= DTSANMCB_FLAG_END;
    return;
  }
  a->flag |= DTSANMCB_FLAG_KEYCHG;
  s32 next = a->datacnt + (backwards ? -1 : 1);
  // Forward play wraps to the loop key, backward play to the last key. Five keys with loop 2 run 0
  // 1 2 3 4 2 3 4 forward, and 4 3 2 1 0 4 backward.
  if (next > last) {
    a->flag |= DTSANMCB_FLAG_END;
    next = static_cast<s32>(md.loop);
  } else if (next < 0) {
    a->flag |= DTSANMCB_FLAG_END;
    next = last;
  }
  a->datacnt = static_cast<s16>(next);
  dtsAnmcgPramSet(a);
}

// Parts of a pattern are read one by one; a part that runs past the end of the data ends
// the pattern there.
void dtsAnmcgSet(ObjCb* cbp, s32 index) {
  const DtsAnmCb* a = anmSlot(cbp, index);
  if (!a || (a->flag & DTSANMCB_FLAG_HIDE)) return;
  const Data p = patData(a);
  if (a->pattern < 0 || !p.has(8 + 4 * static_cast<u64>(a->pattern), 4)) return;
  u32 at = p.u32At(8 + 4 * static_cast<u32>(a->pattern));
  if (!p.has(at, 4)) return;
  const u32 parts = p.u32At(at);
  at += 4;
  const bool flipX = (a->flag & DTSANMCB_FLAG_FLIPX) != 0, flipY = (a->flag & DTSANMCB_FLAG_FLIPY) != 0;
  for (u32 i = 0; i < parts; ++i) {
    if (!p.has(at, 4)) return;
    const u32 w0 = p.u32At(at);
    // A part is two words plus optional offset, scale and angle, flagged by bits 29, 30 and 31.
    // Checking the whole size at once lets the reads below go without checks, but they must follow
    // the stored order: first word, offset, second word, scale, angle.
    const u64 partSize = 8 + ((w0 >> 29) & 1 ? 8 : 0) + ((w0 >> 30) & 1 ? 8 : 0) + ((w0 >> 31) & 1 ? 4 : 0);
    if (!p.has(at, partSize)) return;
    at += 4;
    f32 ox = 0.0f, oy = 0.0f, psx = 1.0f, psy = 1.0f, pa = 0.0f;
    if (w0 & (1u << 29)) {
      ox = p.f32At(at);
      oy = p.f32At(at + 4);
      at += 8;
    }
    const u32 w1 = p.u32At(at);
    at += 4;
    if (w0 & (1u << 30)) {
      psx = p.f32At(at);
      psy = p.f32At(at + 4);
      at += 8;
    }
    if (w0 & (1u << 31)) {
      pa = p.f32At(at);
      at += 4;
    }
    const s32 width = static_cast<s32>(w0 & 0xFF), height = static_cast<s32>((w0 >> 8) & 0xFF);
    const bool dbl = (w0 & (1u << 19)) != 0;
    const s32 blend = static_cast<s32>((w0 >> 20) & 3);

    f32 sx = cbp->sx * a->scalex, sy = cbp->sy * a->scaley;
    f32 ang = wrapAngle(cbp->rz + a->angle);
    // Mirrors the part's rectangle about the pattern's origin: an offset of 4 with width 8 covers
    // 4 to 12 and becomes -12 to -4. The image itself is mirrored through the flip bits further
    // down.
    if (flipX) ox = -(ox + static_cast<f32>(width));
    if (flipY) oy = -(oy + static_cast<f32>(height));
    f32 cx, cy;
    // Parts are drawn about their centre. With bit 19 set the offset is the corner of a box twice
    // the part's size, so the centre lies a full width and height away instead of half.
    if (dbl) {
      cx = ox + static_cast<f32>(width);
      cy = oy + static_cast<f32>(height);
    } else {
      cx = ox + static_cast<f32>(width / 2);
      cy = oy + static_cast<f32>(height / 2);
    }
    if (dbl || sx != 1.0f || sy != 1.0f || ang != 0.0f) {
      // Turns the centre about the pattern's origin and then scales it along the screen axes. At
      // 90 degrees and scale 1 a centre of (8, 0) moves to (0, -8).
      const f64 t = -static_cast<f64>(ang) * kPi / 180.0;
      const f32 c = static_cast<f32>(std::cos(t)), s = static_cast<f32>(std::sin(t));
      const f32 rx = sx * (cx * c - cy * s), ry = sy * (cx * s + cy * c);
      cx = rx;
      cy = ry;
    }
    // The key's offset is added after turning and scaling, so it stays in screen units; only the
    // flips reverse it.
    cx += flipX ? -a->offsx : a->offsx;
    cy += flipY ? -a->offsy : a->offsy;
    const f32 x = cx + cbp->tx - 320.0f;
    const f32 y = GP_2D_Y_SCALE * (cy + cbp->ty - 240.0f);
    // Skips a part whose centre lies more than 128 units beyond the 320 by 240 half screen. The
    // read position is already past this part, so the loop can go on with the next.
    if (x < -448.0f || x > 448.0f || y < -368.0f || y > 368.0f) continue;
    // The part's own scale and angle come in only now, so they act about its centre without moving
    // it.
    sx *= psx;
    sy *= psy;
    ang = wrapAngle(ang + pa);
    u32 chr = static_cast<u32>(static_cast<s32>(a->charOffset) + static_cast<s32>(w1 & 0x0FFFFFFF));
    // The mask keeps the shifted cell number out of the palette bits, and the palette sum wraps at
    // 16: palette 14 with offset 3 becomes 1.
    chr = (chr & 0x0FFFFFFF) | ((w1 >> 28) + a->plttOffset) << 28;
    if (w0 & (1u << 16)) chr |= DTS_CHR_FLIPX;
    if (w0 & (1u << 17)) chr |= DTS_CHR_FLIPY;
    // Exclusive or, so a part stored flipped shows unflipped when the whole animation is flipped.
    if (flipX) chr ^= DTS_CHR_FLIPX;
    if (flipY) chr ^= DTS_CHR_FLIPY;
    // Blend mode 1 scales alpha to about half: 255 becomes 128 and 128 becomes 64.
    const u8 alpha = blend == 1 ? static_cast<u8>(128 * a->alpha / 255) : a->alpha;
    dtsObjectSet(a->bank, chr, x, y, ang, sx, sy, width, height, alpha, blend, a->filter);
  }
}

s32 dtsAnmcgModeChk(ObjCb* cbp, s32 index) {
  const DtsAnmCb* a = anmSlot(cbp, index);
  return a && (a->flag & DTSANMCB_FLAG_FIXED) ? 1 : 0;
}

namespace {
void flagSet(ObjCb* cbp, s32 index, u16 bit, s32 mode) {
  if (DtsAnmCb* a = anmSlot(cbp, index)) a->flag = objcbFlagMode(a->flag, bit, mode);
}
}  // namespace

void dtsAnmcgFlipXSet(ObjCb* cbp, s32 index, s32 mode) { flagSet(cbp, index, DTSANMCB_FLAG_FLIPX, mode); }
void dtsAnmcgFlipYSet(ObjCb* cbp, s32 index, s32 mode) { flagSet(cbp, index, DTSANMCB_FLAG_FLIPY, mode); }
// The bit switched is the stop bit: while it is set, dtsAnmcgChg leaves key and time alone, though
// the pattern is still drawn.
void dtsAnmcgAnimateSet(ObjCb* cbp, s32 index, s32 mode) { flagSet(cbp, index, DTSANMCB_FLAG_STOP, mode); }
void dtsAnmcgDispSet(ObjCb* cbp, s32 index, s32 mode) { flagSet(cbp, index, DTSANMCB_FLAG_HIDE, mode); }

void dtsAnmcgFilterModeSet(ObjCb* cbp, s32 index, s32 mode) {
  if (DtsAnmCb* a = anmSlot(cbp, index)) a->filter = switched(a->filter, mode);
}

// Returns 1 while the animation is hidden, and 0 when it is shown or the slot has no animation.
s32 dtsAnmcgDispGet(ObjCb* cbp, s32 index) {
  const DtsAnmCb* a = anmSlot(cbp, index);
  return a && (a->flag & DTSANMCB_FLAG_HIDE) ? 1 : 0;
}

void dtsAnmcgXluSet(ObjCb* cbp, s32 index, u8 alpha) {
  if (DtsAnmCb* a = anmSlot(cbp, index)) a->alpha = alpha;
}

u8 dtsAnmcgXluGet(ObjCb* cbp, s32 index) {
  const DtsAnmCb* a = anmSlot(cbp, index);
  return a ? a->alpha : 0;
}

// Returns the flag bit itself, so test for nonzero rather than for 1. It stays up until the next
// dtsAnmcgChg or dtsAnmcgDatacntSet.
s32 dtsAnmcgTimeEndChk(ObjCb* cbp, s32 index) {
  const DtsAnmCb* a = anmSlot(cbp, index);
  return a ? (a->flag & DTSANMCB_FLAG_END) : 0;
}

// On a timed animation this lasts until the next key is loaded. The number is checked only when
// drawing, where one outside the data shows nothing.
void dtsAnmcgPatternSet(ObjCb* cbp, s32 index, s32 pat) {
  if (DtsAnmCb* a = anmSlot(cbp, index)) a->pattern = static_cast<s16>(pat);
}

s32 dtsAnmcgDatacntGet(ObjCb* cbp, s32 index) {
  const DtsAnmCb* a = anmSlot(cbp, index);
  return a ? a->datacnt : 0;
}

void dtsAnmcgDatacntSet(ObjCb* cbp, s32 index, s16 datacnt) {
  DtsAnmCb* a = anmSlot(cbp, index);
  if (!a) return;
  a->flag &= static_cast<u16>(~(DTSANMCB_FLAG_KEYCHG | DTSANMCB_FLAG_END));
  a->datacnt = datacnt;
  // Loads the key with its full duration, so the jump shows at the next draw without waiting for a
  // step.
  dtsAnmcgPramSet(a);
}

// Gives 0 for a fixed pattern too, since its empty time data has no valid mode.
s32 dtsAnmcgDatacntKosuGet(ObjCb* cbp, s32 index) {
  const DtsAnmCb* a = anmSlot(cbp, index);
  Mode md;
  return a && modeOf(timData(a), a->modeNum, &md) ? static_cast<s32>(md.keys) : 0;
}

void dtsAnmcgSpeedSet(ObjCb* cbp, s32 index, f32 incFrame) {
  if (DtsAnmCb* a = anmSlot(cbp, index)) a->incFrame = incFrame;
}

f32 dtsAnmcgSpeedGet(ObjCb* cbp, s32 index) {
  const DtsAnmCb* a = anmSlot(cbp, index);
  return a ? a->incFrame : 0.0f;
}

void dtsAnmcgPauseSet(ObjCb* cbp, s32 index, s32 cnt) {
  DtsAnmCb* a = anmSlot(cbp, index);
  if (!a) return;
  a->flag |= DTSANMCB_FLAG_HOLD;
  // A count of -1 means the last key of the current mode, key 4 of five.
  a->pauseCnt = static_cast<s16>(cnt == -1 ? dtsAnmcgDatacntKosuGet(cbp, index) - 1 : cnt);
}
