// gim file layout: chunk directory, record sizes and field readers. The files are read in
// place, big-endian; every reader here takes a record address that the loader has checked.
#pragma once

#include "common/byteorder.h"
#include "common/types.h"
#include "platform/include/mtx.h"

// Chunk types.
enum : s16 {
  GIM_CHUNK_END = 0,
  GIM_CHUNK_MODEL = 1,
  GIM_CHUNK_SKELTON = 2,
  GIM_CHUNK_MOTION = 3,
  GIM_CHUNK_TEXANM = 4,
  GIM_CHUNK_VTXPOS = 5,
  GIM_CHUNK_VTXNML = 6,
  GIM_CHUNK_VTXTEX = 7,
  GIM_CHUNK_VTXCOL = 8,
  GIM_CHUNK_SCALE = 9,
  GIM_CHUNK_ORDERTSR = 12,
  GIM_CHUNK_ORDERXYZ = 13,
  GIM_CHUNK_BITMAP = 14,
  GIM_CHUNK_PALETTE = 15,
  GIM_CHUNK_SKINWEIGHT = 16,
  GIM_CHUNK_MORPH = 17,
  GIM_CHUNK_CAMERA = 18,
};

// Record sizes in bytes.
constexpr u32 GIM_DIR_OFS = 8;
constexpr u32 GIM_HEAD_SIZE = 8;
constexpr u32 GIM_MODEL_SIZE = 48;
constexpr u32 GIM_SKELTON_SIZE = 80;
constexpr u32 GIM_VTXPOS_SIZE = 12;
constexpr u32 GIM_VTXNML_SIZE = 12;
constexpr u32 GIM_VTXTEX_SIZE = 4;
constexpr u32 GIM_VTXCOL_SIZE = 4;
constexpr u32 GIM_BITMAP_SIZE = 20;
constexpr u32 GIM_PALETTE_SIZE = 4;
constexpr u32 GIM_SKINWEIGHT_SIZE = 32;
constexpr u32 GIM_MORPH_SIZE = 4;
constexpr u32 GIM_MORPHVTX_SIZE = 24;
constexpr u32 GIM_MOTION_SIZE = 44;
constexpr u32 GIM_LINEARKEY_SIZE = 8;
constexpr u32 GIM_HERMITEKEY_SIZE = 16;
constexpr u32 GIM_TEXANM_SIZE = 36;
constexpr u32 GIM_TEXANMKEY_SIZE = 12;

// Skeleton record fields.
constexpr u32 GIM_SK_MODEL = 0, GIM_SK_T = 4, GIM_SK_R = 16, GIM_SK_S = 28, GIM_SK_SKINTYPE = 40, GIM_SK_RESTPOS = 48,
              GIM_SK_RESTDIR = 60, GIM_SK_BROS = 72, GIM_SK_CHILD = 76;

// Model record fields.
constexpr u32 GIM_MD_SUBP = 0, GIM_MD_BILLBOARD = 4, GIM_MD_OPAXLU = 8, GIM_MD_ALPHAPRM = 12, GIM_MD_ALPHAMODE = 16,
              GIM_MD_LIGHT = 20, GIM_MD_HILITE = 24, GIM_MD_HILITEPRM1 = 28, GIM_MD_HILITEPRM2 = 32,
              GIM_MD_REFLECTION = 36, GIM_MD_BACKFACECULL = 40, GIM_MD_ZBUFUPDATE = 44;

// Code numbers of the attribute fields of model, skeleton, face-group and bitmap records
// (a field that does not hold its code is off).
enum : s32 {
  GIM_OPAXLU_OPA = 13,          // opaque, opaque pass only
  GIM_OPAXLU_XLU = 14,          // translucent, translucent pass only
  GIM_ALPHAMODE_BLEND = 15,     // normal alpha blending
  GIM_ALPHAMODE_ADD = 16,       // additive
  GIM_ALPHAMODE_SUB = 17,       // subtractive
  GIM_BILLBOARD_OFF = 18,       // drawn with the bone's orientation (else faces the camera)
  GIM_BILLBOARD_NOHILITE = 25,  // a billboard that never takes a highlight
  GIM_LIGHT_OFF = 26,           // unlit, vertex colours only (also a bone's light mode)
  GIM_HILITE_ON = 29,           // texture-ramp highlight
  GIM_REFLECTION_ON = 31,       // environment reflection
  GIM_BACKFACECULL_ON = 33,
  GIM_ZBUFUPDATE_ON = 35,  // depth writes also when blended
  GIM_BMP_I = 37,          // intensity, 4- or 8-bit
  GIM_BMP_IA = 38,         // intensity with alpha, 4+4- or 8+8-bit
  GIM_BMP_RGB565 = 39,
  GIM_BMP_RGBA8 = 40,
  GIM_BMP_CI = 41,          // colour-indexed, 4- or 8-bit indices
  GIM_SKINTYPE_MESH = 43,   // the bone's model is a skinned mesh
  GIM_SKINTYPE_JOINT = 44,  // the bone is a joint of the skin skeleton
  GIM_WRAP_MIRROR = 45,
  GIM_WRAP_REPEAT = 46,
  GIM_WRAP_CLAMP = 47,
};

// Motion channel types.
constexpr s32 GIM_MOT_TRANS = 5, GIM_MOT_ROT = 6, GIM_MOT_SCALE = 7, GIM_MOT_MORPH = 8, GIM_MOT_ALPHA = 9;

inline Vec gimReadVec(const u8* p) { return Vec{bef32(p), bef32(p + 4), bef32(p + 8)}; }
inline Vec gimModVecGet(const Vec& v) { return gimReadVec(reinterpret_cast<const u8*>(&v)); }
inline void gimModVecSet(Vec* dst, const Vec& v) {
  u8* p = reinterpret_cast<u8*>(dst);
  putBef32(p, v.x);
  putBef32(p + 4, v.y);
  putBef32(p + 8, v.z);
}

// A motion channel's fields, wherever its layout puts them.
struct GimChannel {
  s32 type;
  f32 total;
  s32 axis;  // bone channels only
  s32 bone;
  s32 boneIndex, weightNum;  // morph channels only
  s32 cType;
  s32 cCount;
  u32 keyOfs;  // relative to the motion file
};
GimChannel gimReadChannel(const u8* rec);

// Bytes of texel data of a bitmap record (tiled layout), 0 for a size out of range.
u32 gimBitmapBytes(const u8* rec);
// Palette entries that a bitmap record's format uses (0 when not colour-indexed).
u32 gimBitmapPaletteEntries(const u8* rec);

// Face-group block walk: calls fn for each group with its fields. Returns false when the
// block does not fit in [file, file + size).
struct GimFaceGroup {
  u16 texNumber, pltNumber, wrapS, wrapT;
  u8 mCol[4], aCol[4];
  u16 vtxCount, faceCount, faceSize;
  const u8* vertices;  // vtxCount entries of four u16
  u32 dlSize;
  const u8* dl;
};
constexpr u16 GIM_NONE16 = 0xFFFF;
// Reads the face group at p (inside a file of size bytes at base); returns the address
// after it, or NULL when it does not fit.
const u8* gimReadFaceGroup(const u8* base, u32 size, const u8* p, GimFaceGroup* out);

// The group's display list holds only draw commands of vertex format 0 (and no-op bytes)
// whose 16-bit indices (position, normal, colour and, for a textured group, texture
// coordinate) lie below counts[0..3].
bool gimDisplayListFits(const GimFaceGroup& g, const s32 counts[4]);

// Whether a damaged file is to be named now: the first time a file of these bytes is refused,
// not again when the same file is loaded for the next instance (each load is at a new
// address). Files are told apart by their size and a digest of their bytes.
bool gimDamageFirstNamed(const void* file, u32 size);

// Curve value of a channel's keys at frame f (linear when cType is 0, else Hermite).
f32 gimCurveValue(const u8* keys, s32 count, s32 cType, f32 f);

// Advances an animation frame by addtime over a length of total frames: past either end it
// wraps (or holds at the end when hold is set) and sets endPassed, inside it clears it.
inline void gimFrameAdvance(f32* frame, u8* flag, u8 hold, u8 endPassed, f32 addtime, f32 total) {
  *frame += addtime;
  if (*frame < 0.0f) {
    *frame += total;
    *flag |= endPassed;
  } else if (*frame < total) {
    *flag &= static_cast<u8>(~endPassed);
  } else {
    *frame = (*flag & hold) ? total : *frame - total;
    *flag |= endPassed;
  }
}
