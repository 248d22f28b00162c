// Texture sampling: wrap modes, nearest and bilinear filtering over the decoded texels of
// the slot's texture.
#include "raster.h"

namespace gxr {

namespace {

s32 floorToInt(f32 v) {
  // Coordinates far outside the texture wrap or clamp the same way at this size.
  v = v < -1e7f ? -1e7f : v > 1e7f ? 1e7f : v;
  const s32 i = static_cast<s32>(v);
  return v < static_cast<f32>(i) ? i - 1 : i;
}

s32 wrap(s32 i, s32 n, u32 mode) {
  switch (mode) {
    case GX_REPEAT: return ((i % n) + n) % n;
    case GX_MIRROR: {
      const s32 period = 2 * n;
      const s32 m = ((i % period) + period) % period;
      return m < n ? m : period - 1 - m;
    }
    default: return i < 0 ? 0 : i >= n ? n - 1 : i;
  }
}

const u8* texel(const Sampler& sm, s32 x, s32 y) {
  const s32 wx = static_cast<u32>(x) < static_cast<u32>(sm.width) ? x : wrap(x, sm.width, sm.wrapS);
  const s32 wy = static_cast<u32>(y) < static_cast<u32>(sm.height) ? y : wrap(y, sm.height, sm.wrapT);
  return sm.rgba + (static_cast<size_t>(wy) * static_cast<u32>(sm.width) + static_cast<u32>(wx)) * 4;
}

}  // namespace

Sampler samplerFor(const HostGxState& s, u32 map, f32 lod) {
  Sampler sm{nullptr, 0, 0, 0, 0, false};
  if (map >= 8) return sm;
  const GXTexObj& t = s.texMap[map];
  if (!t.image || t.width == 0 || t.height == 0) return sm;
  const size_t bytes = GXGetTexBufferSize(t.width, t.height, t.format, 0, 0);
  if (!gxInsideMemory(t.image, bytes)) {
    gxReportBad(GX_BAD_TEXTURE, "texture of %ux%u in format %u runs past main memory", t.width, t.height, t.format);
    return sm;
  }
  sm.rgba = decodedTexels(s, t, bytes);
  if (!sm.rgba) return sm;
  sm.width = t.width, sm.height = t.height;
  sm.wrapS = t.wrapS, sm.wrapT = t.wrapT;
  // Minification filters beyond GX_LINEAR name mipmap modes: their odd values filter.
  const u32 filt = lod > 0.0f ? t.minFilt : t.magFilt;
  sm.linear = filt == GX_LINEAR || (filt >= 2 && (filt & 1));
  return sm;
}

void sample(const Sampler& sm, f32 u, f32 v, u8 out[4]) {
  const f32 x = u * static_cast<f32>(sm.width), y = v * static_cast<f32>(sm.height);
  if (!sm.linear) {
    const u8* c = texel(sm, floorToInt(x), floorToInt(y));
    out[0] = c[0], out[1] = c[1], out[2] = c[2], out[3] = c[3];
    return;
  }
  const f32 fx = x - 0.5f, fy = y - 0.5f;
  const s32 x0 = floorToInt(fx), y0 = floorToInt(fy);
  const f32 ax = fx - static_cast<f32>(x0), ay = fy - static_cast<f32>(y0);
  const u8* c0 = texel(sm, x0, y0);
  const u8* c1 = texel(sm, x0 + 1, y0);
  const u8* c2 = texel(sm, x0, y0 + 1);
  const u8* c3 = texel(sm, x0 + 1, y0 + 1);
  for (int i = 0; i < 4; ++i) {
    const f32 top = static_cast<f32>(c0[i]) + static_cast<f32>(c1[i] - c0[i]) * ax;
    const f32 bottom = static_cast<f32>(c2[i]) + static_cast<f32>(c3[i] - c2[i]) * ax;
    out[i] = static_cast<u8>(top + (bottom - top) * ay + 0.5f);
  }
}

}  // namespace gxr
