// Rasterising: triangles by edge functions over their bounding box inside the scissor
// (pixel centres, top-left fill rule), lines and points. Each attribute is set up once per
// triangle as a plane over the screen (divided by w for perspective-correct colours and
// texture coordinates) and stepped from pixel to pixel; the combiner is compiled once per
// primitive; then the pixel stage runs for each pixel covered.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "raster.h"
#include "span.h"

namespace gxr {

namespace {

// Attribute slots: depth, 1/w, the two channels' colours, eight coordinates (s, t, q), eye depth.
constexpr u32 kSlotZ = 0, kSlotW = 1, kSlotCol = 2, kSlotTex = 10, kSlotEye = 34, kSlots = 35;

struct Setup {
  const Primitive* prim;  // its whole state is read only while setting up, on the queuing thread
  Sampler samplers[16];
  u32 coordOf[16];    // texture coordinate of each stage, or 8 for none
  bool early;         // depth compare before texturing
  bool perspective;   // 1/w differs between the vertices
  bool projected[8];  // the coordinate's q is not 1 everywhere (or perspective)
  bool usesChan[2], usesCoord[8], fog;
  bool flatChan[2];  // the channel has one colour at all three vertices: no plane
  u8 flatRas[2][4];
  bool alignedStage0;  // stage 0's texture is drawn texel for pixel
  s32 x0, y0, x1, y1;  // scissor and frame buffer bounds, inclusive-exclusive
  u32 slot[kSlots];    // dense index of each slot in use
  u32 count;           // slots in use
};

u8 channel(f32 v) { return static_cast<u8>(v <= 0.0f ? 0.0f : v >= 255.0f ? 255.0f : v + 0.5f); }

// Set-up shared by triangles, lines and points, from the primitive's share.
void setupCommon(const Primitive& p, Setup& st, const RVertex* v[3]) {
  const TevCode& tev = p.tev;
  st.prim = &p;
  for (u32 n = 0; n < 2; ++n) st.usesChan[n] = p.usesChan[n];
  for (u32 c = 0; c < 8; ++c) st.usesCoord[c] = p.usesCoord[c];
  for (u32 n = 0; n < tev.stages; ++n) {
    st.coordOf[n] = p.coordOf[n];
    st.samplers[n] = Sampler{};
  }
  st.early = p.early;
  st.fog = p.fog;
  st.perspective = v[0]->invW != v[1]->invW || v[1]->invW != v[2]->invW;
  for (u32 c = 0; c < 8; ++c) {
    st.projected[c] = st.perspective || v[0]->tex[c][2] != 1.0f || v[1]->tex[c][2] != 1.0f || v[2]->tex[c][2] != 1.0f;
  }
  st.x0 = p.x0, st.y0 = p.y0, st.x1 = p.x1, st.y1 = p.y1;
  st.count = 0;
  auto use = [&](u32 slot) { st.slot[slot] = st.count++; };
  use(kSlotZ);
  if (st.perspective) use(kSlotW);
  for (u32 n = 0; n < 2; ++n) {
    st.flatChan[n] = st.usesChan[n];
    for (u32 i = 0; i < 4; ++i) {
      st.flatChan[n] = st.flatChan[n] && v[0]->col[n][i] == v[1]->col[n][i] && v[1]->col[n][i] == v[2]->col[n][i];
    }
    if (st.flatChan[n]) {
      for (u32 i = 0; i < 4; ++i) st.flatRas[n][i] = channel(v[0]->col[n][i]);
    } else if (st.usesChan[n]) {
      for (u32 i = 0; i < 4; ++i) use(kSlotCol + 4 * n + i);
    }
  }
  for (u32 c = 0; c < 8; ++c) {
    if (!st.usesCoord[c]) continue;
    use(kSlotTex + 3 * c), use(kSlotTex + 3 * c + 1);
    if (st.projected[c]) use(kSlotTex + 3 * c + 2);
  }
  if (st.fog) use(kSlotEye);
}

// The values a vertex gives the slots in use (divided by w where perspective needs it).
void vertexValues(const Setup& st, const RVertex& v, f32 out[kSlots]) {
  const f32 k = st.perspective ? v.invW : 1.0f;
  out[st.slot[kSlotZ]] = v.sz;
  if (st.perspective) out[st.slot[kSlotW]] = v.invW;
  for (u32 n = 0; n < 2; ++n) {
    if (st.usesChan[n] && !st.flatChan[n]) {
      for (u32 i = 0; i < 4; ++i) out[st.slot[kSlotCol + 4 * n + i]] = v.col[n][i] * k;
    }
  }
  for (u32 c = 0; c < 8; ++c) {
    if (!st.usesCoord[c]) continue;
    out[st.slot[kSlotTex + 3 * c]] = v.tex[c][0] * k;
    out[st.slot[kSlotTex + 3 * c + 1]] = v.tex[c][1] * k;
    if (st.projected[c]) out[st.slot[kSlotTex + 3 * c + 2]] = v.tex[c][2] * k;
  }
  if (st.fog) out[st.slot[kSlotEye]] = v.eyeZ * k;
}

f32 lodOf(const RVertex& a, const RVertex& b, const RVertex& c, u32 coord, const GXTexObj& t) {
  auto uv = [&](const RVertex& v, f32 out[2]) {
    const f32 q = v.tex[coord][2] != 0.0f ? v.tex[coord][2] : 1e-6f;
    out[0] = v.tex[coord][0] / q * t.width, out[1] = v.tex[coord][1] / q * t.height;
  };
  f32 ua[2], ub[2], uc[2];
  uv(a, ua), uv(b, ub), uv(c, uc);
  const f32 texArea = std::fabs((ub[0] - ua[0]) * (uc[1] - ua[1]) - (uc[0] - ua[0]) * (ub[1] - ua[1]));
  const f32 pixArea = std::fabs((b.sx - a.sx) * (c.sy - a.sy) - (c.sx - a.sx) * (b.sy - a.sy));
  if (pixArea <= 0.0f || texArea <= 0.0f) return 0.0f;
  return 0.5f * std::log2(texArea / pixArea);
}

// Level of detail of coordinate c over a triangle: log2 of the longer texel step for a pixel
// step across or down, from the coordinate's planes (at the triangle's centre where the
// coordinate is projected). Below 0 magnifies.
f32 lodFromPlanes(const Setup& st, u32 c, const Primitive::Texture& t, const f32* base, const f32* dx, const f32* dy,
                  f32 cx, f32 cy) {
  const u32 ks = st.slot[kSlotTex + 3 * c], kt = st.slot[kSlotTex + 3 * c + 1];
  f32 dudx = dx[ks], dudy = dy[ks], dvdx = dx[kt], dvdy = dy[kt];
  if (st.projected[c]) {
    const u32 kq = st.slot[kSlotTex + 3 * c + 2];
    const f32 S = base[ks] + dx[ks] * cx + dy[ks] * cy, T = base[kt] + dx[kt] * cx + dy[kt] * cy;
    const f32 Q = base[kq] + dx[kq] * cx + dy[kq] * cy;
    if (Q == 0.0f) return 0.0f;
    const f32 q2 = Q * Q;
    dudx = (dx[ks] * Q - S * dx[kq]) / q2, dudy = (dy[ks] * Q - S * dy[kq]) / q2;
    dvdx = (dx[kt] * Q - T * dx[kq]) / q2, dvdy = (dy[kt] * Q - T * dy[kq]) / q2;
  }
  const f32 w = t.width, h = t.height;
  const f32 across = std::hypot(dudx * w, dvdx * h), down = std::hypot(dudy * w, dvdy * h);
  const f32 rho = std::max(across, down);
  return rho > 0.0f && std::isfinite(rho) ? std::log2(rho) : -1.0f;
}

void setupSamplers(const HostGxState& s, Setup& st, const RVertex& a, const RVertex& b, const RVertex& c) {
  for (u32 n = 0; n < st.prim->tev.stages; ++n) {
    const GXTevStage& t = s.tev[n];
    if (t.map < 8 && st.coordOf[n] < 8) {
      const GXTexObj& tex = s.texMap[t.map];
      st.samplers[n] = samplerFor(s, t.map, tex.image ? lodOf(a, b, c, st.coordOf[n], tex) : 0.0f);
    }
  }
}

// One covered pixel with the slot values `val` at its centre.
__attribute__((always_inline)) inline void shade(const Setup& st, s32 x, s32 y, const f32* val) {
  const PixelState& s = st.prim->px;
  const TevCode& tev = st.prim->tev;
  const f32 zf = val[st.slot[kSlotZ]];
  const u32 z = static_cast<u32>((zf <= 0.0f ? 0.0f : zf >= 1.0f ? 1.0f : zf) * 16777215.0f + 0.5f);
  u32& stored = efb().depth[static_cast<u32>(y) * kEfbWidth + static_cast<u32>(x)];
  if (st.early && s.zCompare) {
    if (!depthPasses(s, z, stored)) return;
    if (s.zUpdate) stored = z;
  }
  const f32 rw = st.perspective ? 1.0f / val[st.slot[kSlotW]] : 1.0f;
  u8 ras[2][4] = {};
  for (u32 n = 0; n < 2; ++n) {
    if (!st.usesChan[n]) continue;
    if (st.flatChan[n]) {
      for (int i = 0; i < 4; ++i) ras[n][i] = st.flatRas[n][i];
      continue;
    }
    const f32* c = val + st.slot[kSlotCol + 4 * n];
    for (int i = 0; i < 4; ++i) ras[n][i] = channel(c[i] * rw);
  }
  u8 tex[16][4];
  for (u32 n = 0; n < tev.stages; ++n) {
    const Sampler& sm = st.samplers[n];
    if (!sm.rgba) {
      tex[n][0] = tex[n][1] = tex[n][2] = tex[n][3] = 255;
      continue;
    }
    const u32 c = st.coordOf[n];
    const f32 ts = val[st.slot[kSlotTex + 3 * c]], tt = val[st.slot[kSlotTex + 3 * c + 1]];
    if (!st.projected[c]) {
      sample(sm, ts, tt, tex[n]);
      continue;
    }
    f32 tq = val[st.slot[kSlotTex + 3 * c + 2]] * rw;
    if (tq == 0.0f) tq = 1e-6f;
    sample(sm, ts * rw / tq, tt * rw / tq, tex[n]);
  }
  u8 out[4];
  combine(tev, ras, tex, out);
  if (!alphaPasses(s, out[3])) return;
  if (!st.early && s.zCompare) {
    if (!depthPasses(s, z, stored)) return;
    if (s.zUpdate) stored = z;
  }
  if (st.fog) applyFog(s, val[st.slot[kSlotEye]] * rw, static_cast<f32>(x) + 0.5f, out);
  writePixel(s, static_cast<u32>(x), static_cast<u32>(y), out);
}

// A filtered texture drawn texel for pixel (one texel a pixel step, texel centres on pixel
// centres, as sprites and glyphs at their own size are) gives the nearest texel exactly:
// the neighbours' weights stay below 1/1000 over the whole triangle, too little to move a
// rounded channel. Such stages sample the nearest texel, and on the fast path stage 0 steps
// through its texel row one texel a pixel.
void alignedToNearest(Setup& st, const f32* base, const f32* dx, const f32* dy, f32 fromX, f32 fromY, f32 w, f32 h) {
  st.alignedStage0 = false;
  for (u32 n = 0; n < st.prim->tev.stages; ++n) {
    Sampler& sm = st.samplers[n];
    const u32 c = st.coordOf[n];
    if (!sm.rgba || sm.rgba2 || c >= 8 || st.projected[c]) continue;
    bool aligned = true;
    for (u32 axis = 0; axis < 2 && aligned; ++axis) {
      const u32 k = st.slot[kSlotTex + 3 * c + axis];
      const f32 size = static_cast<f32>(axis == 0 ? sm.width : sm.height);
      const f32 along = (axis == 0 ? dx[k] : dy[k]) * size, across = (axis == 0 ? dy[k] : dx[k]) * size;
      const f32 at = (base[k] + dx[k] * fromX + dy[k] * fromY) * size - 0.5f;
      const f32 off = at - std::round(at);
      aligned =
          std::fabs(off) + std::fabs(along - 1.0f) * (axis == 0 ? w : h) + std::fabs(across) * (axis == 0 ? h : w) <=
          1e-3f;
    }
    if (aligned) sm.linear = false;
    if (n == 0) st.alignedStage0 = aligned;
  }
}

// The common pixel work held in locals, which the frame buffer writes cannot alias: one
// combiner stage with a shortcut, no fog, an alpha compare that always passes (so the depth
// test may come first), a frame buffer without alpha written whole, replaced or blended by
// source alpha. Gives the same pixels as shade().
struct FastPixel {
  TevShortcut op;
  bool perspective, zTest, zWrite, blend, alphaUpdate, flat, textured;
  bool aligned;       // texel for pixel: the texel column steps by one a pixel
  bool drawsNothing;  // the alpha compare fails at every pixel
  u32 zFunc, zSlot, wSlot, colSlot, sSlot, tSlot;
  u8 flatRas[4];
  Sampler sm;
};

bool alwaysPasses(const PixelState& s) {
  const bool both = s.alphaComp0 == GX_ALWAYS && s.alphaComp1 == GX_ALWAYS;
  return both && (s.alphaOp == GX_AOP_AND || s.alphaOp == GX_AOP_OR || s.alphaOp == GX_AOP_XNOR);
}

bool fastPixelFor(const Setup& st, FastPixel& f) {
  const PixelState& s = st.prim->px;
  const TevCode& tev = st.prim->tev;
  if (tev.shortcut == TEV_GENERAL || st.fog) return false;
  if (s.pixelFmt != GX_PF_RGB8_Z24 || !s.colorUpdate || s.dstAlphaEnable) return false;
  const bool blend = s.blendType == GX_BM_BLEND && s.blendSrc == GX_BL_SRCALPHA && s.blendDst == GX_BL_INVSRCALPHA;
  if (!blend && s.blendType != GX_BM_NONE) return false;
  f.op = tev.shortcut;
  const u32 ch = tev.stage[0].ras;
  f.textured = st.samplers[0].rgba != nullptr;
  if (f.textured && (st.projected[st.coordOf[0]] || st.samplers[0].rgba2)) return false;
  if (f.op != TEV_REPLACE && ch > 1) return false;
  f.perspective = st.perspective;
  f.zTest = s.zCompare != 0, f.zWrite = s.zCompare && s.zUpdate, f.zFunc = s.zFunc;
  f.blend = blend, f.alphaUpdate = s.alphaUpdate != 0;
  f.zSlot = st.slot[kSlotZ];
  f.wSlot = st.perspective ? st.slot[kSlotW] : 0;
  f.flat = ch > 1 || st.flatChan[ch];
  f.colSlot = f.flat ? 0 : st.slot[kSlotCol + 4 * ch];
  for (int i = 0; i < 4; ++i) f.flatRas[i] = ch > 1 ? 0 : st.flatRas[ch][i];
  f.drawsNothing = false;
  if (!alwaysPasses(s)) {
    // One colour passed through: every pixel has its alpha, so the compare is decided once
    // for the triangle. Failed, nothing is written (unless the depth test comes first).
    if (f.op != TEV_PASSCLR || !f.flat) return false;
    if (!alphaPasses(s, f.flatRas[3])) {
      if (st.early && s.zCompare) return false;
      f.drawsNothing = true;
    }
  }
  f.sm = st.samplers[0];
  f.aligned = f.textured && st.alignedStage0;
  f.sSlot = f.textured ? st.slot[kSlotTex + 3 * st.coordOf[0]] : 0;
  f.tSlot = f.textured ? st.slot[kSlotTex + 3 * st.coordOf[0] + 1] : 0;
  return true;
}

// Texture of the fast path: none, nearest, filtered, or texel for pixel (`column` the texel
// row and column of the pixel, found once for the run).
enum FastTex { FT_NONE, FT_NEAR, FT_LINEAR, FT_ALIGNED };

template <bool kDepth, bool kFlat, FastTex kTex, bool kBlend>
__attribute__((always_inline)) inline void fastShade(const FastPixel& f, s32 x, s32 y, const f32* val, s32 column,
                                                     s32 texRow) {
  const size_t at = static_cast<size_t>(y) * kEfbWidth + static_cast<size_t>(x);
  if (kDepth) {
    const f32 zf = val[f.zSlot];
    const u32 z = static_cast<u32>((zf <= 0.0f ? 0.0f : zf >= 1.0f ? 1.0f : zf) * 16777215.0f + 0.5f);
    u32& stored = efb().depth[at];
    if (f.zTest && !compareWith(f.zFunc, z, stored)) return;
    if (f.zWrite) stored = z;
  }
  u8 ras[4], tex[4] = {255, 255, 255, 255}, out[4];
  if (kFlat) {
    ras[0] = f.flatRas[0], ras[1] = f.flatRas[1], ras[2] = f.flatRas[2], ras[3] = f.flatRas[3];
  } else {
    const f32 rw = f.perspective ? 1.0f / val[f.wSlot] : 1.0f;
    for (int i = 0; i < 4; ++i) ras[i] = channel(val[f.colSlot + static_cast<u32>(i)] * rw);
  }
  const TexelGrid grid{f.sm.rgba, f.sm.width, f.sm.height, f.sm.wrapS, f.sm.wrapT};
  if (kTex == FT_NEAR || kTex == FT_LINEAR) sampleGrid(grid, kTex == FT_LINEAR, val[f.sSlot], val[f.tSlot], tex);
  if (kTex == FT_ALIGNED) std::memcpy(tex, texel(grid, column, texRow), 4);
  switch (f.op) {
    case TEV_MODULATE:
      for (int i = 0; i < 4; ++i) out[i] = static_cast<u8>(mix(0, tex[i], ras[i]));
      break;
    case TEV_PASSCLR: out[0] = ras[0], out[1] = ras[1], out[2] = ras[2], out[3] = ras[3]; break;
    default: out[0] = tex[0], out[1] = tex[1], out[2] = tex[2], out[3] = tex[3]; break;
  }
  u8* dst = efb().color[at];
  u32 d, o;
  std::memcpy(&d, dst, 4);
  std::memcpy(&o, out, 4);
  const u32 keepAlpha = f.alphaUpdate ? 0xFFu << 24 : d & (0xFFu << 24);
  if (kBlend) {
    // Two channels a multiply in 16-bit lanes: (s a + d (255 - a) + 127) / 255 each, the
    // division as (x + 1 + (x >> 8)) >> 8, exact for these sums.
    const u32 a = out[3], na = 255u - a, m = 0x00FF00FFu;
    auto lanes = [&](u32 sv, u32 dv) {
      const u32 sum = (sv & m) * a + (dv & m) * na + 0x007F007Fu;
      return ((sum + 0x00010001u + ((sum >> 8) & m)) >> 8) & m;
    };
    const u32 rb = lanes(o, d), ga = lanes(o >> 8, d >> 8);
    d = rb | (ga << 8);
  } else {
    d = o;
  }
  d = (d & 0x00FFFFFFu) | keepAlpha;
  std::memcpy(dst, &d, 4);
}

// A row's run of pixels by the fast path, made for one combination of the per-triangle
// choices so that none of them is decided again per pixel.
using FastRun = void (*)(const FastPixel& f, s32 y, s32 xs, s32 xe, f32* cur, const f32* step, u32 count);

#if GXR_SPAN4
// A texel-for-pixel run in one flat colour without depth: four pixels at a time where the
// four texels lie inside the texel row, one at a time elsewhere (wrapped or clamped texels,
// the run's last pixels). These pixels read no attribute values.
template <TevShortcut kOp, bool kBlend>
void alignedFlatSpans(const FastPixel& f, s32 y, s32 xs, s32 xe, const f32* cur, s32 column, s32 texRow) {
  const Span4 k = span4For(f.flatRas, f.alphaUpdate);
  const TexelGrid grid{f.sm.rgba, f.sm.width, f.sm.height, f.sm.wrapS, f.sm.wrapT};
  const u8* texels = texel(grid, 0, texRow);
  const size_t row = static_cast<size_t>(y) * kEfbWidth;
  for (s32 x = xs; x < xe; ++x, ++column) {
    if (x + 4 <= xe && column >= 0 && column + 4 <= grid.width) {
      span4<kOp, kBlend>(k, texels + 4 * column, efb().color[row + static_cast<size_t>(x)]);
      x += 3, column += 3;
      continue;
    }
    fastShade<false, true, FT_ALIGNED, kBlend>(f, x, y, cur, column, texRow);
  }
}

// Any other run in one flat colour without depth: four pixels at a time, their texels
// (filtered, nearest or none: white) fetched one by one as the one-pixel path fetches them.
// Only the texture coordinates are read (none untextured), so only they are stepped: each
// slot steps alone, to the values stepping all of them gives.
template <FastTex kTex, TevShortcut kOp, bool kBlend>
void flatSpans(const FastPixel& f, s32 y, s32 xs, s32 xe, f32* cur, const f32* step, u32) {
  const Span4 k = span4For(f.flatRas, f.alphaUpdate);
  const TexelGrid grid{f.sm.rgba, f.sm.width, f.sm.height, f.sm.wrapS, f.sm.wrapT};
  const size_t row = static_cast<size_t>(y) * kEfbWidth;
  constexpr bool kSampled = kTex != FT_NONE && kOp != TEV_PASSCLR;
  f32 s = cur[f.sSlot], t = cur[f.tSlot];
  const f32 ds = step[f.sSlot], dt = step[f.tSlot];
  alignas(16) u8 texels[16];
  std::memset(texels, 255, sizeof texels);
  // Filtered along a texel row (t the same at every pixel): the two rows found once.
  const bool oneRow = kTex == FT_LINEAR && dt == 0.0f;
  const TexelRows rows = oneRow ? rowsAt(grid, t) : TexelRows{};
  s32 x = xs;
  for (; x + 4 <= xe; x += 4) {
    for (int i = 0; i < 4; ++i) {
      if (kSampled && oneRow) {
        sampleRows(grid, rows, s, texels + 4 * i);
      } else if (kSampled) {
        sampleGrid(grid, kTex == FT_LINEAR, s, t, texels + 4 * i);
      }
      if (kTex != FT_NONE) s += ds, t += dt;
    }
    span4<kOp, kBlend>(k, texels, efb().color[row + static_cast<size_t>(x)]);
  }
  if (kTex != FT_NONE) cur[f.sSlot] = s, cur[f.tSlot] = t;
  for (; x < xe; ++x) {
    fastShade<false, true, kTex, kBlend>(f, x, y, cur, 0, 0);
    if (kTex != FT_NONE) cur[f.sSlot] += ds, cur[f.tSlot] += dt;
  }
}
#endif

template <bool kDepth, bool kFlat, FastTex kTex, bool kBlend>
void fastRun(const FastPixel& set, s32 y, s32 xs, s32 xe, f32* cur, const f32* step, u32 count) {
  const FastPixel f = set;
  s32 column = 0, texRow = 0;
  if (kTex == FT_ALIGNED) {
    column = floorToInt(cur[f.sSlot] * static_cast<f32>(f.sm.width));
    texRow = floorToInt(cur[f.tSlot] * static_cast<f32>(f.sm.height));
  }
#if GXR_SPAN4
  if constexpr (kTex == FT_ALIGNED && kFlat && !kDepth) {
    switch (f.op) {
      case TEV_MODULATE: return alignedFlatSpans<TEV_MODULATE, kBlend>(f, y, xs, xe, cur, column, texRow);
      case TEV_PASSCLR: return alignedFlatSpans<TEV_PASSCLR, kBlend>(f, y, xs, xe, cur, column, texRow);
      default: return alignedFlatSpans<TEV_REPLACE, kBlend>(f, y, xs, xe, cur, column, texRow);
    }
  } else if constexpr (kFlat && !kDepth) {
    switch (f.op) {
      case TEV_MODULATE: return flatSpans<kTex, TEV_MODULATE, kBlend>(f, y, xs, xe, cur, step, count);
      case TEV_PASSCLR: return flatSpans<kTex, TEV_PASSCLR, kBlend>(f, y, xs, xe, cur, step, count);
      default: return flatSpans<kTex, TEV_REPLACE, kBlend>(f, y, xs, xe, cur, step, count);
    }
  }
#endif
  for (s32 x = xs; x < xe; ++x, ++column) {
    fastShade<kDepth, kFlat, kTex, kBlend>(f, x, y, cur, column, texRow);
    for (u32 k = 0; k < count; ++k) cur[k] += step[k];
  }
}

template <bool kDepth, bool kFlat, FastTex kTex>
FastRun fastRunBlend(bool blend) {
  return blend ? fastRun<kDepth, kFlat, kTex, true> : fastRun<kDepth, kFlat, kTex, false>;
}
template <bool kDepth, bool kFlat>
FastRun fastRunTex(FastTex tex, bool blend) {
  switch (tex) {
    case FT_NEAR: return fastRunBlend<kDepth, kFlat, FT_NEAR>(blend);
    case FT_LINEAR: return fastRunBlend<kDepth, kFlat, FT_LINEAR>(blend);
    case FT_ALIGNED: return fastRunBlend<kDepth, kFlat, FT_ALIGNED>(blend);
    default: return fastRunBlend<kDepth, kFlat, FT_NONE>(blend);
  }
}
FastRun fastRunFor(const FastPixel& f) {
  const bool depth = f.zTest || f.zWrite, blend = f.blend;
  const FastTex tex = !f.textured ? FT_NONE : f.aligned ? FT_ALIGNED : f.sm.linear ? FT_LINEAR : FT_NEAR;
  if (depth) return f.flat ? fastRunTex<true, true>(tex, blend) : fastRunTex<true, false>(tex, blend);
  return f.flat ? fastRunTex<false, true>(tex, blend) : fastRunTex<false, false>(tex, blend);
}

// Top-left rule: a pixel centre exactly on an edge belongs to the triangle when the edge
// is a top edge or a left edge.
bool ownsEdge(f32 dx, f32 dy) { return dy > 0.0f || (dy == 0.0f && dx < 0.0f); }

// A triangle set up for drawing: the per-triangle choices, its attribute planes and edge
// functions over its bounding box. Each row is drawn from these alone, so rows may be drawn
// in any order and on any thread.
struct Triangle {
  Setup st;
  FastPixel f;
  FastRun run;  // nullptr: the general path
  s32 bx0, by0, bx1, by1;
  f32 ex[3], ey[3], ax[3], ay[3];
  bool own[3];
  f64 invEx[3];
  f32 ox, oy;
  f32 base[kSlots], dx[kSlots], dy[kSlots];
};

// A triangle's signed area (twice) and its bounding box of pixels inside the scissor;
// false when it has no area or the box is empty.
bool boundsOf(const Primitive& p, const RVertex& a, const RVertex& b, const RVertex& c, f32& area, s32 box[4]) {
  area = (b.sx - a.sx) * (c.sy - a.sy) - (c.sx - a.sx) * (b.sy - a.sy);
  if (area == 0.0f || !std::isfinite(area)) return false;
  const f32 minX = std::min({a.sx, b.sx, c.sx}), maxX = std::max({a.sx, b.sx, c.sx});
  const f32 minY = std::min({a.sy, b.sy, c.sy}), maxY = std::max({a.sy, b.sy, c.sy});
  box[0] = std::max<s32>(p.x0, static_cast<s32>(std::floor(std::max(minX, -1.0f))));
  box[1] = std::max<s32>(p.y0, static_cast<s32>(std::floor(std::max(minY, -1.0f))));
  box[2] = std::min<s32>(p.x1, static_cast<s32>(std::ceil(std::min(maxX, 4096.0f))) + 1);
  box[3] = std::min<s32>(p.y1, static_cast<s32>(std::ceil(std::min(maxY, 4096.0f))) + 1);
  return box[0] < box[2] && box[1] < box[3];
}

// Each stage's texture fixed (see FixedTexture) when the primitive's first triangle is
// drawn; reads the whole state, so only on the thread that draws.
void fixTextures(Primitive& p) {
  if (p.fixed >= 0) return;
  p.fixed = 1;
  for (u32 n = 0; n < p.tev.stages && p.fixed; ++n) {
    if (p.mapOf[n] < 8 && p.coordOf[n] < 8 && !fixTexture(*p.s, p.mapOf[n], p.fixedTex[n])) p.fixed = 0;
  }
}

// Sets up a triangle; false when it covers no pixel centre's box or draws nothing. Reads the
// whole state only where the primitive's textures are not fixed.
bool setupTriangle(const Primitive& p, const RVertex& a, const RVertex& b, const RVertex& c, Triangle& tri) {
  f32 area;
  s32 box[4];
  if (!boundsOf(p, a, b, c, area, box)) return false;
  // Make the winding positive so that all edge functions are positive inside.
  const RVertex* v[3] = {&a, &b, &c};
  if (area < 0.0f) {
    std::swap(v[1], v[2]);
    area = -area;
  }
  Setup& st = tri.st;
  setupCommon(p, st, v);
  tri.bx0 = box[0], tri.by0 = box[1], tri.bx1 = box[2], tri.by1 = box[3];
  // Edge i runs from vertex i+1 to i+2; its function is the weight of vertex i times area.
  // It is measured from the edge's lower endpoint (by y, then x), whichever way the edge
  // runs, so two triangles sharing an edge get the same value with opposite signs: a pixel
  // centre on the edge then belongs to exactly one of them.
  for (int i = 0; i < 3; ++i) {
    const RVertex& e0 = *v[(i + 1) % 3];
    const RVertex& e1 = *v[(i + 2) % 3];
    tri.ex[i] = -(e1.sy - e0.sy);
    tri.ey[i] = e1.sx - e0.sx;
    const bool fromFirst = e0.sy < e1.sy || (e0.sy == e1.sy && e0.sx <= e1.sx);
    tri.ax[i] = fromFirst ? e0.sx : e1.sx;
    tri.ay[i] = fromFirst ? e0.sy : e1.sy;
    tri.own[i] = ownsEdge(e1.sx - e0.sx, e1.sy - e0.sy);
    tri.invEx[i] = tri.ex[i] != 0.0f ? 1.0 / static_cast<f64>(tri.ex[i]) : 0.0;
  }
  // Planes: the value at vertex 0 and the steps across and down.
  f32 vals[3][kSlots];
  for (int i = 0; i < 3; ++i) vertexValues(st, *v[i], vals[i]);
  const f32 inv = 1.0f / area;
  for (u32 k = 0; k < st.count; ++k) {
    tri.base[k] = vals[0][k];
    tri.dx[k] = (vals[0][k] * tri.ex[0] + vals[1][k] * tri.ex[1] + vals[2][k] * tri.ex[2]) * inv;
    tri.dy[k] = (vals[0][k] * tri.ey[0] + vals[1][k] * tri.ey[1] + vals[2][k] * tri.ey[2]) * inv;
  }
  const f32 ox = v[0]->sx, oy = v[0]->sy;
  tri.ox = ox, tri.oy = oy;
  const f32 cx = (v[1]->sx + v[2]->sx - 2.0f * ox) / 3.0f, cy = (v[1]->sy + v[2]->sy - 2.0f * oy) / 3.0f;
  for (u32 n = 0; n < p.tev.stages; ++n) {
    if (p.mapOf[n] >= 8 || st.coordOf[n] >= 8) continue;
    const Primitive::Texture& tex = p.texture[n];
    const f32 lod = tex.image ? lodFromPlanes(st, st.coordOf[n], tex, tri.base, tri.dx, tri.dy, cx, cy) : 0.0f;
    st.samplers[n] = p.fixed == 1 ? fixedSampler(p.fixedTex[n], lod) : samplerFor(*p.s, p.mapOf[n], lod);
  }
  alignedToNearest(st, tri.base, tri.dx, tri.dy, static_cast<f32>(tri.bx0) + 0.5f - ox,
                   static_cast<f32>(tri.by0) + 0.5f - oy, static_cast<f32>(tri.bx1 - tri.bx0),
                   static_cast<f32>(tri.by1 - tri.by0));
  tri.f = FastPixel{};
  const bool fast = fastPixelFor(st, tri.f);
  if (fast && tri.f.drawsNothing) return false;
  tri.run = fast ? fastRunFor(tri.f) : nullptr;
  return true;
}

// The triangle's rows in the worker's bands.
void drawRows(const Triangle& tri, const Band& band) {
  const Setup& st = tri.st;
  const FastPixel f = tri.f;
  const FastRun run = tri.run;
  const u32 count = st.count;
  const s32 bx0 = tri.bx0, bx1 = tri.bx1;
  const f32 *ex = tri.ex, *ey = tri.ey, *ax = tri.ax, *ay = tri.ay;
  const bool* own = tri.own;
  f32 step[kSlots];
  for (u32 k = 0; k < count; ++k) step[k] = tri.dx[k];
  f32 cur[kSlots];
  for (s32 y = band.nextRow(tri.by0); y < tri.by1; y = band.nextRow(y + 1)) {
    const f32 py = static_cast<f32>(y) + 0.5f;
    const f32 eyPy[3] = {ey[0] * (py - ay[0]), ey[1] * (py - ay[1]), ey[2] * (py - ay[2])};
    auto inside = [&](s32 x) {
      const f32 px = static_cast<f32>(x) + 0.5f;
      for (int i = 0; i < 3; ++i) {
        const f32 w = ex[i] * (px - ax[i]) + eyPy[i];
        if (!(w > 0.0f || (w == 0.0f && own[i]))) return false;
      }
      return true;
    };
    // Each edge function grows or falls along the row, rounded values too, so the covered
    // pixels are one run: estimated from where the edges cross the row, then settled by the
    // exact test at its ends (a whole-row test where the estimate finds nothing).
    f64 lo = bx0, hi = bx1;
    for (int i = 0; i < 3; ++i) {
      const f64 cross = static_cast<f64>(ax[i]) - static_cast<f64>(eyPy[i]) * tri.invEx[i] - 0.5;
      if (ex[i] > 0.0f)
        lo = std::max(lo, cross + 1.0);  // within a pixel of the first inside
      else if (ex[i] < 0.0f)
        hi = std::min(hi, cross + 1.0);
    }
    s32 xs = static_cast<s32>(std::clamp<f64>(lo, bx0, bx1)), xe = static_cast<s32>(std::clamp<f64>(hi, bx0, bx1));
    if (xe < xs) xe = xs;
    while (xs > bx0 && inside(xs - 1)) --xs;
    while (xs < xe && !inside(xs)) ++xs;
    while (xe < bx1 && inside(xe)) ++xe;
    while (xe > xs && !inside(xe - 1)) --xe;
    if (xs == xe) {
      for (xs = bx0; xs < bx1 && !inside(xs); ++xs) {
      }
      for (xe = xs; xe < bx1 && inside(xe); ++xe) {
      }
    }
    if (xs >= xe) continue;
    const f32 px0 = static_cast<f32>(xs) + 0.5f;
    for (u32 k = 0; k < count; ++k) cur[k] = tri.base[k] + tri.dx[k] * (px0 - tri.ox) + tri.dy[k] * (py - tri.oy);
    if (run) {
      run(f, y, xs, xe, cur, step, count);
      continue;
    }
    for (s32 x = xs; x < xe; ++x) {
      shade(st, x, y, cur);
      for (u32 k = 0; k < count; ++k) cur[k] += step[k];
    }
  }
}

void drawQueuedRows(const void* tri, const Band& band) { drawRows(*static_cast<const Triangle*>(tri), band); }

// A vertex as queued for the workers: only what setting a triangle of its primitive up reads
// (screen position, depth, 1/w and eye depth, then the colours of the channels the combiner
// reads and the coordinates its stages sample), a third of the whole vertex or less for most
// primitives, so that queuing a triangle writes few cache lines. Unpacked, the rest is zero
// (q one), which the set-up does not read.
u32 packedFloats(const Primitive& p) {
  u32 n = 5;
  for (bool u : p.usesChan) n += u ? 4 : 0;
  for (bool u : p.usesCoord) n += u ? 3 : 0;
  return n;
}

void pack(const Primitive& p, const RVertex& v, f32* out) {
  *out++ = v.sx, *out++ = v.sy, *out++ = v.sz, *out++ = v.invW, *out++ = v.eyeZ;
  for (u32 n = 0; n < 2; ++n) {
    if (p.usesChan[n]) std::memcpy(out, v.col[n], sizeof v.col[n]), out += 4;
  }
  for (u32 c = 0; c < 8; ++c) {
    if (p.usesCoord[c]) std::memcpy(out, v.tex[c], sizeof v.tex[c]), out += 3;
  }
}

void unpack(const Primitive& p, const f32* in, RVertex& v) {
  v = RVertex{};
  v.sx = *in++, v.sy = *in++, v.sz = *in++, v.invW = *in++, v.eyeZ = *in++;
  for (u32 n = 0; n < 2; ++n) {
    if (p.usesChan[n]) std::memcpy(v.col[n], in, sizeof v.col[n]), in += 4;
  }
  for (u32 c = 0; c < 8; ++c) {
    if (p.usesCoord[c]) {
      std::memcpy(v.tex[c], in, sizeof v.tex[c]), in += 3;
    } else {
      v.tex[c][2] = 1.0f;
    }
  }
}

// A triangle of a primitive whose textures are fixed, set up by every worker whose bands it
// meets (the same set-up on each) and drawn there; its three packed vertices follow it.
struct TriangleJob {
  const Primitive* p;
  const f32* vertices() const { return reinterpret_cast<const f32*>(this + 1); }
};

void setUpAndDrawRows(const void* data, const Band& band) {
  const TriangleJob& j = *static_cast<const TriangleJob*>(data);
  const Primitive& p = *j.p;
  RVertex v[3];
  for (u32 i = 0; i < 3; ++i) unpack(p, j.vertices() + i * p.packedFloats, v[i]);
  Triangle tri;
  if (setupTriangle(p, v[0], v[1], v[2], tri)) drawRows(tri, band);
}

}  // namespace

void setupPrimitive(const HostGxState& s, Primitive& p) {
  p.s = &s, p.px = pixelStateOf(s);
  compileTev(s, p.tev);
  for (u32 n = 0; n < p.tev.stages; ++n) {
    const GXTevStage& t = s.tev[n];
    p.coordOf[n] = static_cast<u8>(t.coord < s.numTexGens && t.coord < 8 ? t.coord : 8);
    p.mapOf[n] = static_cast<u8>(t.map < 8 ? t.map : 8);
    const GXTexObj* tex = t.map < 8 ? &s.texMap[t.map] : nullptr;
    p.texture[n] = Primitive::Texture{tex && tex->image, tex ? static_cast<f32>(tex->width) : 0.0f,
                                      tex ? static_cast<f32>(tex->height) : 0.0f};
  }
  for (bool& u : p.usesChan) u = false;
  for (bool& u : p.usesCoord) u = false;
  for (u32 n = 0; n < p.tev.stages; ++n) {
    if (p.tev.stage[n].ras < 2) p.usesChan[p.tev.stage[n].ras] = true;
    if (p.mapOf[n] < 8 && p.coordOf[n] < 8) p.usesCoord[p.coordOf[n]] = true;
  }
  p.packedFloats = packedFloats(p);
  p.early = s.zCompBeforeTex != 0;
  p.fog = s.fogType != GX_FOG_NONE && s.fogEnd != s.fogStart;
  const s32 sl = static_cast<s32>(s.scissor[0]), stp = static_cast<s32>(s.scissor[1]);
  p.x0 = std::max(0, sl);
  p.y0 = std::max(0, stp);
  p.x1 = std::min<s32>(kEfbWidth, sl + static_cast<s32>(s.scissor[2]));
  p.y1 = std::min<s32>(kEfbHeight, stp + static_cast<s32>(s.scissor[3]));
  p.fixed = -1;
}

// Alone the triangle is drawn at once. With workers it is queued: set up on the workers when
// the primitive's textures are fixed, else set up here in job memory.
void drawTriangle(Primitive& p, const RVertex& a, const RVertex& b, const RVertex& c) {
  f32 area;
  s32 box[4];
  if (!boundsOf(p, a, b, c, area, box)) return;
  fixTextures(p);
  if (drawWorkers() == 1) {
    Triangle tri;
    if (setupTriangle(p, a, b, c, tri)) drawRows(tri, Band{0, 1});
    return;
  }
  if (p.fixed == 1) {
    const size_t floats = p.packedFloats;
    TriangleJob* j = new (jobMemory(sizeof(TriangleJob) + 3 * floats * sizeof(f32))) TriangleJob{&p};
    f32* packed = reinterpret_cast<f32*>(j + 1);
    pack(p, a, packed), pack(p, b, packed + floats), pack(p, c, packed + 2 * floats);
    return queueJob(setUpAndDrawRows, j, box[1], box[3]);
  }
  Triangle* tri = new (jobMemory(sizeof(Triangle))) Triangle;
  if (setupTriangle(p, a, b, c, *tri)) queueJob(drawQueuedRows, tri, tri->by0, tri->by1);
}

// Lines and points are drawn on this thread, after the queued jobs.
void drawLine(const Primitive& p, const RVertex& a, const RVertex& b) {
  joinDrawing();
  const RVertex* v[3] = {&a, &b, &b};
  Setup st;
  setupCommon(p, st, v);
  setupSamplers(*p.s, st, a, b, b);
  f32 va[kSlots], vb[kSlots], cur[kSlots];
  vertexValues(st, a, va);
  vertexValues(st, b, vb);
  const f32 dx = b.sx - a.sx, dy = b.sy - a.sy;
  const s32 steps = static_cast<s32>(std::ceil(std::min(std::max(std::fabs(dx), std::fabs(dy)), 4096.0f)));
  for (s32 i = 0; i <= steps; ++i) {
    const f32 t = steps ? static_cast<f32>(i) / static_cast<f32>(steps) : 0.0f;
    const s32 x = static_cast<s32>(std::floor(a.sx + dx * t)), y = static_cast<s32>(std::floor(a.sy + dy * t));
    if (x < st.x0 || x >= st.x1 || y < st.y0 || y >= st.y1) continue;
    for (u32 k = 0; k < st.count; ++k) cur[k] = va[k] * (1.0f - t) + vb[k] * t;
    shade(st, x, y, cur);
  }
}

void drawPoint(const Primitive& p, const RVertex& a) {
  joinDrawing();
  const RVertex* v[3] = {&a, &a, &a};
  Setup st;
  setupCommon(p, st, v);
  setupSamplers(*p.s, st, a, a, a);
  const s32 x = static_cast<s32>(std::floor(a.sx)), y = static_cast<s32>(std::floor(a.sy));
  if (x < st.x0 || x >= st.x1 || y < st.y0 || y >= st.y1) return;
  f32 val[kSlots];
  vertexValues(st, a, val);
  shade(st, x, y, val);
}

}  // namespace gxr
