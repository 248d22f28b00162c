// The per-pixel steps that run for every pixel, inline: texel fetch and filtering, the
// combiner's one-stage shortcuts, the pixel tests and the common frame buffer writes.
// Included by raster.h inside namespace gxr.
#pragma once

inline s32 floorToInt(f32 v) {
  // Coordinates far outside the texture wrap or clamp the same way at this size.
  v = v < -1e7f ? -1e7f : v > 1e7f ? 1e7f : v;
  const s32 i = static_cast<s32>(v);
  return v < static_cast<f32>(i) ? i - 1 : i;
}

// One level's texels as sampled: its size and wrap modes.
struct TexelGrid {
  const u8* rgba;
  s32 width, height;
  u32 wrapS, wrapT;
};

__attribute__((always_inline)) inline const u8* texel(const TexelGrid& g, s32 x, s32 y) {
  if (static_cast<u32>(x) >= static_cast<u32>(g.width)) x = wrapTexel(x, g.width, g.wrapS);
  if (static_cast<u32>(y) >= static_cast<u32>(g.height)) y = wrapTexel(y, g.height, g.wrapT);
  return g.rgba + (static_cast<size_t>(y) * static_cast<u32>(g.width) + static_cast<u32>(x)) * 4;
}

// The two texel rows a filtered sample at v mixes, and the second one's weight.
struct TexelRows {
  const u8 *upper, *lower;
  f32 ay;
};

__attribute__((always_inline)) inline TexelRows rowsAt(const TexelGrid& g, f32 v) {
  const f32 fy = v * static_cast<f32>(g.height) - 0.5f;
  const s32 y0 = floorToInt(fy);
  auto row = [&](s32 y) {
    if (static_cast<u32>(y) >= static_cast<u32>(g.height)) y = wrapTexel(y, g.height, g.wrapT);
    return g.rgba + static_cast<size_t>(y) * static_cast<u32>(g.width) * 4;
  };
  return {row(y0), row(y0 + 1), fy - static_cast<f32>(y0)};
}

// A filtered sample at u between the rows.
__attribute__((always_inline)) inline void sampleRows(const TexelGrid& g, const TexelRows& r, f32 u, u8 out[4]) {
  const f32 fx = u * static_cast<f32>(g.width) - 0.5f;
  const s32 x0 = floorToInt(fx);
  const f32 ax = fx - static_cast<f32>(x0), ay = r.ay;
  size_t left, right;
  if (static_cast<u32>(x0) < static_cast<u32>(g.width - 1)) {
    left = static_cast<size_t>(x0) * 4, right = left + 4;
  } else {
    auto column = [&](s32 x) {
      if (static_cast<u32>(x) >= static_cast<u32>(g.width)) x = wrapTexel(x, g.width, g.wrapS);
      return static_cast<size_t>(x) * 4;
    };
    left = column(x0), right = column(x0 + 1);
  }
  const u8 *c0 = r.upper + left, *c1 = r.upper + right, *c2 = r.lower + left, *c3 = r.lower + right;
#if defined(__SSE2__)
  // The four channels in the lanes of one register, each with the steps of the loop below
  // (the same single-precision operations in the same order, so the same bytes).
  const __m128i zero = _mm_setzero_si128();
  auto lanes = [&](const u8* c) {
    u32 bytes;
    __builtin_memcpy(&bytes, c, 4);
    return _mm_cvtepi32_ps(
        _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bytes)), zero), zero));
  };
  const __m128 f0 = lanes(c0), f1 = lanes(c1), f2 = lanes(c2), f3 = lanes(c3);
  const __m128 vx = _mm_set1_ps(ax), vy = _mm_set1_ps(ay);
  const __m128 top = _mm_add_ps(f0, _mm_mul_ps(_mm_sub_ps(f1, f0), vx));
  const __m128 bottom = _mm_add_ps(f2, _mm_mul_ps(_mm_sub_ps(f3, f2), vx));
  const __m128 mixed = _mm_add_ps(_mm_add_ps(top, _mm_mul_ps(_mm_sub_ps(bottom, top), vy)), _mm_set1_ps(0.5f));
  const __m128i i32 = _mm_cvttps_epi32(mixed);  // 0.5 .. 255.5: truncated as the cast does
  const __m128i i16 = _mm_packs_epi32(i32, i32);
  const u32 packed = static_cast<u32>(_mm_cvtsi128_si32(_mm_packus_epi16(i16, i16)));
  __builtin_memcpy(out, &packed, 4);
#else
  for (int i = 0; i < 4; ++i) {
    const f32 top = static_cast<f32>(c0[i]) + static_cast<f32>(c1[i] - c0[i]) * ax;
    const f32 bottom = static_cast<f32>(c2[i]) + static_cast<f32>(c3[i] - c2[i]) * ax;
    out[i] = static_cast<u8>(top + (bottom - top) * ay + 0.5f);
  }
#endif
}

__attribute__((always_inline)) inline void sampleGrid(const TexelGrid& g, bool linear, f32 u, f32 v, u8 out[4]) {
  if (!linear) {
    const u8* c = texel(g, floorToInt(u * static_cast<f32>(g.width)), floorToInt(v * static_cast<f32>(g.height)));
    out[0] = c[0], out[1] = c[1], out[2] = c[2], out[3] = c[3];
    return;
  }
  sampleRows(g, rowsAt(g, v), u, out);
}

__attribute__((always_inline)) inline void sample(const Sampler& sm, f32 u, f32 v, u8 out[4]) {
  sampleGrid({sm.rgba, sm.width, sm.height, sm.wrapS, sm.wrapT}, sm.linear, u, v, out);
  if (!sm.rgba2) return;
  u8 next[4];
  sampleGrid({sm.rgba2, sm.width2, sm.height2, sm.wrapS, sm.wrapT}, sm.linear, u, v, next);
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<u8>(static_cast<f32>(out[i]) + static_cast<f32>(next[i] - out[i]) * sm.share2 + 0.5f);
  }
}

// (1 - c) a + c b with c in 0..255 taken as 0..1 (255 counts as a whole 1).
inline s32 mix(s32 a, s32 b, s32 c) {
  a &= 255, b &= 255, c &= 255;
  const s32 c256 = c + (c >> 7);
  return (a * (256 - c256) + b * c256 + 128) >> 8;
}

inline void combine(const TevCode& code, const u8 ras[2][4], const u8 tex[16][4], u8 out[4]) {
  switch (code.shortcut) {
    case TEV_MODULATE: {
      const u8* r = ras[code.stage[0].ras];
      for (int i = 0; i < 4; ++i) out[i] = static_cast<u8>(mix(0, tex[0][i], r[i]));
      return;
    }
    case TEV_PASSCLR: {
      const u8* r = ras[code.stage[0].ras];
      out[0] = r[0], out[1] = r[1], out[2] = r[2], out[3] = r[3];
      return;
    }
    case TEV_REPLACE: out[0] = tex[0][0], out[1] = tex[0][1], out[2] = tex[0][2], out[3] = tex[0][3]; return;
    default: combineStages(code, ras, tex, out); return;
  }
}

inline bool compareWith(u32 func, u32 a, u32 b) {
  switch (func) {
    case GX_NEVER: return false;
    case GX_LESS: return a < b;
    case GX_EQUAL: return a == b;
    case GX_LEQUAL: return a <= b;
    case GX_GREATER: return a > b;
    case GX_NEQUAL: return a != b;
    case GX_GEQUAL: return a >= b;
    default: return true;
  }
}

inline bool depthPasses(const PixelState& s, u32 z, u32 stored) {
  return !s.zCompare || compareWith(s.zFunc, z, stored);
}

// Frame buffer write: without alpha channel, the colour written whole, either replacing or
// blended by source alpha; every other mode goes the general way.
inline void writePixel(const PixelState& s, u32 x, u32 y, const u8 src[4]) {
  u8* dst = efb().color[y * kEfbWidth + x];
  if (s.pixelFmt == GX_PF_RGB8_Z24 && s.colorUpdate && !s.dstAlphaEnable) {
    if (s.blendType == GX_BM_NONE) {
      dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
      if (s.alphaUpdate) dst[3] = 255;
      return;
    }
    if (s.blendType == GX_BM_BLEND && s.blendSrc == GX_BL_SRCALPHA && s.blendDst == GX_BL_INVSRCALPHA) {
      const u32 a = src[3], na = 255u - a;
      for (int i = 0; i < 3; ++i) dst[i] = static_cast<u8>((src[i] * a + dst[i] * na + 127) / 255);
      if (s.alphaUpdate) dst[3] = 255;
      return;
    }
  }
  writePixelGeneral(s, dst, src);
}
