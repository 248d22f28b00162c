// Texture sampling: wrap modes, nearest and bilinear filtering over the decoded texels of
// the slot's texture.
#include "raster.h"

namespace gxr {

s32 wrapTexel(s32 i, s32 n, u32 mode) {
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

}  // namespace gxr
