// The software rasterizer's pieces: the embedded frame buffer, vertices after transform,
// lighting and coordinate generation, texture sampling, the combiner and the pixel tests.
#pragma once

#include "platform/gx/gx_internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gxr {

constexpr u32 kEfbWidth = 640;
constexpr u32 kEfbHeight = 528;

// Colour as 8-bit channels, depth as 24 bits.
struct Efb {
  u8 color[kEfbWidth * kEfbHeight][4];
  u32 depth[kEfbWidth * kEfbHeight];
};
extern Efb efbBuffer;
inline Efb& efb() { return efbBuffer; }

// A vertex ready for rasterising: clip-space position, then screen position, the colour
// channels (0..255) and the texture coordinates (s, t, q).
struct RVertex {
  f32 clip[4];
  f32 sx, sy, sz, invW;  // screen x, y, depth 0..1, 1 / w
  f32 eyeZ;              // view-space depth (positive ahead) for fog
  f32 col[2][4];
  f32 tex[8][3];
};

void transformVertex(const HostGxState& s, const HostGxVertex& in, RVertex& out);
void toScreen(const HostGxState& s, RVertex& v);
// Clips a triangle against the near and far planes; writes up to 9 vertices, returns the count.
u32 clipTriangle(const RVertex tri[3], RVertex out[9]);
RVertex lerp(const RVertex& a, const RVertex& b, f32 t);

// Sampling of one stage's texture: decoded RGBA8 texels, their size, wrap and filter.
struct Sampler {
  const u8* rgba;  // width * height * 4, nullptr: no texture (the stage reads white)
  s32 width, height;
  u32 wrapS, wrapT;
  bool linear;
  // Between two mipmap levels: the next level's texels and its share (0: none).
  const u8* rgba2;
  s32 width2, height2;
  f32 share2;
};
// The sampler of slot map for a triangle whose level of detail is lod: log2 of texels per
// pixel (<= 0 magnifies).
Sampler samplerFor(const HostGxState& s, u32 map, f32 lod);
// Texel colour at (u, v) in texture units (0..1 across), filtered: sample() in inline.h.
s32 wrapTexel(s32 i, s32 n, u32 mode);  // a texel index outside 0..n-1 by the wrap mode
// RGBA8 texels of a texture whose bytes (level 0, `bytes` long) are in memory now: decoded
// once and reused while those bytes (and its palette) stay the same. nullptr: bad palette.
const u8* decodedTexels(const HostGxState& s, const GXTexObj& t, size_t bytes);
void nextPrimitiveTexels();  // a new primitive: memory may have changed since the last
void forgetDecodedTextures();

// The combiner set up once for a state: each stage's inputs resolved to the registers they
// read, konst values chosen, swaps applied as tables.
struct TevInput {
  u8 row;   // register row: 0..3 PREV, REG0..2, 4 texture, 5 rasterised, 6 konst, 7 zero, 8 one, 9 half
  u8 comp;  // 4: the component being computed, else this component for all
};
struct TevStageCode {
  TevInput color[4], alpha[4];
  GXTevStageOp colorOp, alphaOp;
  GXTevClampMode clampMode;
  s32 konst[4];  // colour konst r, g, b and alpha konst
  u8 rasSwap[4], texSwap[4];
  u8 ras;  // 0 or 1 channel, 2 zero
};
enum TevShortcut : u8 { TEV_GENERAL, TEV_MODULATE, TEV_PASSCLR, TEV_REPLACE };
struct TevCode {
  u32 stages;
  TevShortcut shortcut;
  TevStageCode stage[16];
  s32 regs[4][4];  // registers as loaded
};
void compileTev(const HostGxState& s, TevCode& code);
// The combiner over all stages: ras[2] the channel colours, tex[stage] the texels;
// combine() in inline.h takes the shortcuts.
void combineStages(const TevCode& code, const u8 ras[2][4], const u8 tex[16][4], u8 out[4]);

// Pixel stage: alpha compare, fog, depth, blending and write masks.
bool alphaPasses(const HostGxState& s, u8 alpha);
void applyFog(const HostGxState& s, f32 eyeZ, f32 screenX, u8 c[4]);
void writePixelGeneral(const HostGxState& s, u8 dst[4], const u8 src[4]);

void drawTriangle(const HostGxState& s, const RVertex& a, const RVertex& b, const RVertex& c, bool cullChecked);
void drawLine(const HostGxState& s, const RVertex& a, const RVertex& b);
void drawPoint(const HostGxState& s, const RVertex& a);

#include "inline.h"

}  // namespace gxr
