// gim file records: channel layouts, bitmap sizes, face groups and key curves.
#include "srcSys/gimsys/gimfile.h"

GimChannel gimReadChannel(const u8* rec) {
  // Zeroed first, so fields that a layout lacks, such as axis in a morph channel, read as 0.
  GimChannel c{};
  c.type = bes32(rec);
  c.total = bef32(rec + 4);
  switch (c.type) {
    case GIM_MOT_MORPH:
      c.bone = bes32(rec + 16);
      c.boneIndex = bes32(rec + 20);
      c.weightNum = bes32(rec + 24);
      c.cType = bes32(rec + 28);
      c.cCount = bes32(rec + 36);
      c.keyOfs = be32(rec + 40);
      break;
    case GIM_MOT_ALPHA:
      c.bone = bes32(rec + 16);
      c.cType = bes32(rec + 20);
      c.cCount = bes32(rec + 28);
      c.keyOfs = be32(rec + 32);
      break;
    // Translation, rotation and scale share this layout, and an unknown type is read with it too.
    default:
      c.axis = bes32(rec + 16);
      c.bone = bes32(rec + 20);
      c.cType = bes32(rec + 24);
      c.cCount = bes32(rec + 32);
      c.keyOfs = be32(rec + 36);
      break;
  }
  return c;
}

namespace {
struct TileFormat {
  u32 w, h, bytes;
};
// Texel tile of the record's format. An unknown type gives all zeros, which gimBitmapBytes must
// catch before it divides by the tile size.
TileFormat tileOf(const u8* rec) {
  const s32 type = bes32(rec + 4), pixel = bes32(rec + 8);
  switch (type) {
    case GIM_BMP_I: return pixel == 4 ? TileFormat{8, 8, 32} : TileFormat{8, 4, 32};
    case GIM_BMP_IA: return pixel == 8 ? TileFormat{8, 4, 32} : TileFormat{4, 4, 32};
    case GIM_BMP_RGB565: return {4, 4, 32};
    case GIM_BMP_RGBA8: return {4, 4, 64};
    case GIM_BMP_CI: return pixel <= 16 ? TileFormat{8, 8, 32} : TileFormat{8, 4, 32};
    default: return {0, 0, 0};
  }
}
}  // namespace

u32 gimBitmapBytes(const u8* rec) {
  const s32 w = bes32(rec + 12), h = bes32(rec + 16);
  const TileFormat f = tileOf(rec);
  if (w < 1 || h < 1 || w > 1024 || h > 1024 || f.bytes == 0) return 0;
  // Both sides round up to whole tiles: 10 x 5 in RGB565 takes 3 x 2 tiles of 32 bytes, 192 in
  // all.
  return ((static_cast<u32>(w) + f.w - 1) / f.w) * ((static_cast<u32>(h) + f.h - 1) / f.h) * f.bytes;
}

u32 gimBitmapPaletteEntries(const u8* rec) {
  if (bes32(rec + 4) != GIM_BMP_CI) return 0;
  return bes32(rec + 8) <= 16 ? 16 : 256;
}

const u8* gimReadFaceGroup(const u8* base, u32 size, const u8* p, GimFaceGroup* g) {
  const u8* end = base + size;
  // p <= end is tested first, because a negative distance would turn into a huge unsigned one.
  auto fits = [&](u32 n) { return p <= end && static_cast<u32>(end - p) >= n; };
  if (!fits(4)) return nullptr;
  g->texNumber = be16(p);
  g->pltNumber = be16(p + 2);
  p += 4;
  // An untextured group has no wrap words in the file, so what follows starts 4 bytes earlier.
  g->wrapS = g->wrapT = 0;
  if (g->texNumber != GIM_NONE16) {
    if (!fits(4)) return nullptr;
    g->wrapS = be16(p);
    g->wrapT = be16(p + 2);
    p += 4;
  }
  if (!fits(22)) return nullptr;
  for (int i = 0; i < 4; ++i) g->mCol[i] = static_cast<u8>(be16(p + 2 * i));
  for (int i = 0; i < 4; ++i) g->aCol[i] = static_cast<u8>(be16(p + 8 + 2 * i));
  g->vtxCount = be16(p + 16);
  g->faceCount = be16(p + 18);
  g->faceSize = be16(p + 20);
  p += 22;
  // The extra 4 bytes are the display list's size, read right after the vertices.
  if (!fits(8u * g->vtxCount + 4)) return nullptr;
  g->vertices = p;
  p += 8u * g->vtxCount;
  // Two big-endian halves joined, with the lowest bit dropped: 0x0001 and 0x0021 give 0x10020.
  g->dlSize = ((static_cast<u32>(be16(p)) << 16) | be16(p + 2)) & ~1u;
  p += 4;
  // The list starts at a multiple of 32 from the file's start, not in memory: offset 70 needs 26
  // bytes to reach 96, offset 64 needs none.
  const u32 pad = static_cast<u32>((32 - (static_cast<uintptr_t>(p - base) & 31)) & 31);
  if (!fits(pad)) return nullptr;
  p += pad;
  if (!fits(g->dlSize)) return nullptr;
  g->dl = p;
  return p + g->dlSize;
}

bool gimDisplayListFits(const GimFaceGroup& g, const s32 counts[4]) {
  const u32 attrs = g.texNumber != GIM_NONE16 ? 4 : 3;
  const u8* p = g.dl;
  const u8* end = g.dl + g.dlSize;
  while (p < end) {
    const u8 cmd = *p;
    if (cmd == 0) {  // no-op
      ++p;
      continue;
    }
    // The low three bits of a draw command select the vertex format, so only multiples of 8 pass.
    // Three bytes hold the command and its vertex count.
    if (cmd < 0x80 || cmd > 0xB8 || (cmd & 7) != 0 || end - p < 3) return false;
    const u32 n = be16(p + 1);
    p += 3;
    if (static_cast<u64>(end - p) < 2ull * attrs * n) return false;
    for (u32 v = 0; v < n; ++v) {
      for (u32 a = 0; a < attrs; ++a, p += 2) {
        // A negative count is taken as 0 and refuses every index; cast to unsigned, it would let
        // them all through.
        if (be16(p) >= static_cast<u32>(counts[a] < 0 ? 0 : counts[a])) return false;
      }
    }
  }
  return true;
}

// Needs at least one key, with frames in ascending order. Outside the keys the nearest end value
// holds.
f32 gimCurveValue(const u8* keys, s32 n, s32 cType, f32 f) {
  const u32 stride = cType == 0 ? GIM_LINEARKEY_SIZE : GIM_HERMITEKEY_SIZE;
  auto frameOf = [&](s32 i) { return bef32(keys + stride * static_cast<u32>(i)); };
  auto valueOf = [&](s32 i) { return bef32(keys + stride * static_cast<u32>(i) + 4); };
  if (f == 0.0f || n == 1) return valueOf(0);
  s32 m = 0;
  while (m < n && !(frameOf(m) > f)) ++m;
  if (m == n) return valueOf(n - 1);
  if (m == 0) return valueOf(0);
  // Here a's frame is at or before f and b's is after it, so the span divided by below is not
  // zero.
  const s32 a = m - 1, b = m;
  if (cType == 0) {
    const f32 ca = frameOf(a), va = valueOf(a);
    // Keys (10, 2) and (20, 6) at frame 15 give 2 + 5 * 4 / 10 = 4.
    return va + (f - ca) * (valueOf(b) - va) / (frameOf(b) - ca);
  }
  const u8* ka = keys + stride * static_cast<u32>(a);
  const f32 u = f - frameOf(a), d = 1.0f / (frameOf(b) - frameOf(a)), s = u * d;
  // Both slopes of the segment, at its start and its end, are stored in key a; those in key b
  // belong to the next segment.
  const f32 ls = bef32(ka + 8), rs = bef32(ka + 12);
  const f32 s2 = s * s, s3 = s2 * s;
  // Slopes are per frame, hence u rather than s in their terms. Halfway, the result is the mean of
  // both values plus (ls - rs) times the span / 8.
  return valueOf(a) * (2 * s3 - 3 * s2 + 1) + valueOf(b) * (3 * s2 - 2 * s3) +
         ls * (u - 2 * u * u * d + u * u * u * d * d) + rs * (u * u * u * d * d - u * u * d);
}

bool gimDamageFirstNamed(const void* file, u32 size) {
  // FNV-1a over the bytes: cheap, and only run for a file that is refused.
  u64 digest = 0xCBF29CE484222325ull;
  const u8* p = static_cast<const u8*>(file);
  for (u32 i = 0; p && i < size; ++i) digest = (digest ^ p[i]) * 0x100000001B3ull;
  struct Named {
    u64 digest;
    u32 size;
  };
  constexpr s32 kNamedMax = 32;
  // Kept for the whole run and never emptied, so a file stays known across loads.
  static Named named[kNamedMax];
  static s32 namedCount = 0;
  for (s32 i = 0; i < namedCount; ++i) {
    if (named[i].digest == digest && named[i].size == size) return false;
  }
  // Past the table's end every damaged file is named each time it is refused.
  if (namedCount < kNamedMax) named[namedCount++] = {digest, size};
  return true;
}
