// Texture sampling: wrap modes, nearest and bilinear filtering over the decoded texels of
// the slot's texture.
#include <algorithm>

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

namespace {

// Levels stored for a texture: one without mipmaps, else down to 1x1 or the maximum level.
u32 levelCount(const GXTexObj& t) {
  if (!t.mipmap) return 1;
  u32 n = 1, w = t.width, h = t.height;
  const f32 top = t.maxLod > 0.0f ? t.maxLod : 0.0f;
  while ((w > 1 || h > 1) && static_cast<f32>(n) <= top && n < 11) {
    w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1;
    ++n;
  }
  return n;
}

// The texels of level n (decoded), or nullptr when the level leaves main memory.
const u8* levelTexels(const HostGxState& s, const GXTexObj& t, u32 n, s32* width, s32* height) {
  GXTexObj level = t;
  size_t offset = 0;
  u32 w = t.width, h = t.height;
  for (u32 i = 0; i < n; ++i) {
    offset += GXGetTexBufferSize(static_cast<u16>(w), static_cast<u16>(h), t.format, 0, 0);
    w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1;
  }
  level.image = static_cast<const u8*>(t.image) + offset;
  level.width = static_cast<u16>(w), level.height = static_cast<u16>(h);
  const size_t bytes = GXGetTexBufferSize(level.width, level.height, t.format, 0, 0);
  if (!gxInsideMemory(t.image, offset + bytes)) {
    gxReportBad(GX_BAD_TEXTURE, "texture of %ux%u in format %u runs past main memory", t.width, t.height, t.format);
    return nullptr;
  }
  *width = static_cast<s32>(w), *height = static_cast<s32>(h);
  return decodedTexels(s, level, bytes);
}

}  // namespace

namespace {

bool linearFilter(u32 filt) { return filt == GX_LINEAR || filt == GX_LIN_MIP_NEAR || filt == GX_LIN_MIP_LIN; }

}  // namespace

bool fixTexture(const HostGxState& s, u32 map, FixedTexture& out) {
  out = FixedTexture{};
  if (map >= 8) return true;
  const GXTexObj& t = s.texMap[map];
  if (!t.image || t.width == 0 || t.height == 0) return true;
  if (t.minFilt >= GX_NEAR_MIP_NEAR && levelCount(t) > 1) return false;
  if (!gxInsideMemory(t.image, GXGetTexBufferSize(t.width, t.height, t.format, 0, 0)) || !paletteInside(s, t)) {
    return false;
  }
  Sampler& sm = out.level0;
  sm.wrapS = t.wrapS, sm.wrapT = t.wrapT;
  sm.linear = linearFilter(t.magFilt);
  out.minLinear = linearFilter(t.minFilt);
  out.lodBias = t.lodBias;
  sm.rgba = levelTexels(s, t, 0, &sm.width, &sm.height);
  return true;
}

Sampler samplerFor(const HostGxState& s, u32 map, f32 lod) {
  Sampler sm{};
  if (map >= 8) return sm;
  const GXTexObj& t = s.texMap[map];
  if (!t.image || t.width == 0 || t.height == 0) return sm;
  sm.wrapS = t.wrapS, sm.wrapT = t.wrapT;
  const f32 lambda = lod + t.lodBias;
  const u32 filt = lambda > 0.0f ? t.minFilt : t.magFilt;
  sm.linear = linearFilter(filt);
  // Minified with a mipmap filter: the level of detail clamped to the object's range and to
  // the levels stored, then the nearest level or the two around it.
  u32 level = 0, next = 0;
  f32 share = 0.0f;
  const u32 levels = levelCount(t);
  if (lambda > 0.0f && filt >= GX_NEAR_MIP_NEAR && levels > 1) {
    f32 l = std::min(std::max(lambda, t.minLod), t.maxLod);
    l = std::min(std::max(l, 0.0f), static_cast<f32>(levels - 1));
    if (filt == GX_NEAR_MIP_NEAR || filt == GX_LIN_MIP_NEAR) {
      level = static_cast<u32>(l + 0.5f);
    } else {
      level = static_cast<u32>(l);
      share = l - static_cast<f32>(level);
      next = level + 1 < levels ? level + 1 : level;
    }
  }
  sm.rgba = levelTexels(s, t, level, &sm.width, &sm.height);
  if (sm.rgba && share > 0.0f && next != level) {
    sm.rgba2 = levelTexels(s, t, next, &sm.width2, &sm.height2);
    sm.share2 = sm.rgba2 ? share : 0.0f;
  }
  return sm;
}

}  // namespace gxr
