// Texture sampling: wrap modes, nearest and bilinear filtering of the slot's texture,
// texels decoded from their tiled layout as the primitive is drawn.
#include <cmath>

#include "raster.h"

namespace gxr {

namespace {

s32 wrap(s32 i, u32 size, u32 mode) {
  const s32 n = static_cast<s32>(size);
  switch (mode) {
    case GX_REPEAT: return ((i % n) + n) % n;
    case GX_MIRROR: {
      const s32 period = 2 * n;
      s32 m = ((i % period) + period) % period;
      return m < n ? m : period - 1 - m;
    }
    default: return i < 0 ? 0 : i >= n ? n - 1 : i;
  }
}

void texel(const GXTexObj& t, s32 x, s32 y, u8 out[4]) {
  const GXColor c = hostGxTexel(t, static_cast<u32>(wrap(x, t.width, t.wrapS)), static_cast<u32>(wrap(y, t.height, t.wrapT)));
  out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

}  // namespace

Sampler samplerFor(const HostGxState& s, u32 map, f32 lod) {
  Sampler sm{nullptr, false, false};
  if (map >= 8) return sm;
  const GXTexObj& t = s.texMap[map];
  if (!t.image || t.width == 0 || t.height == 0) return sm;
  if (!gxInsideMemory(t.image, GXGetTexBufferSize(t.width, t.height, t.format, 0, 0))) {
    gxReportBad(GX_BAD_TEXTURE, "texture of %ux%u in format %u runs past main memory", t.width, t.height, t.format);
    return sm;
  }
  sm.tex = &t;
  // Minification filters beyond GX_LINEAR name mipmap modes: their odd values filter.
  const u32 filt = lod > 0.0f ? t.minFilt : t.magFilt;
  sm.linear = filt == GX_LINEAR || (filt >= 2 && (filt & 1));
  sm.valid = true;
  return sm;
}

void sample(const HostGxState&, const Sampler& sm, f32 u, f32 v, u8 out[4]) {
  const GXTexObj& t = *sm.tex;
  const f32 x = u * t.width, y = v * t.height;
  if (!sm.linear) {
    texel(t, static_cast<s32>(std::floor(x)), static_cast<s32>(std::floor(y)), out);
    return;
  }
  const f32 fx = x - 0.5f, fy = y - 0.5f;
  const s32 x0 = static_cast<s32>(std::floor(fx)), y0 = static_cast<s32>(std::floor(fy));
  const f32 ax = fx - static_cast<f32>(x0), ay = fy - static_cast<f32>(y0);
  u8 c[4][4];
  texel(t, x0, y0, c[0]);
  texel(t, x0 + 1, y0, c[1]);
  texel(t, x0, y0 + 1, c[2]);
  texel(t, x0 + 1, y0 + 1, c[3]);
  for (int i = 0; i < 4; ++i) {
    const f32 top = c[0][i] + (c[1][i] - c[0][i]) * ax;
    const f32 bottom = c[2][i] + (c[3][i] - c[2][i]) * ax;
    out[i] = static_cast<u8>(std::lround(top + (bottom - top) * ay));
  }
}

}  // namespace gxr
