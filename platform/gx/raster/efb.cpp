// The embedded frame buffer: power-on contents, the display copy into an external frame
// buffer (two-pixel Y Cb Y Cr groups, as VI scans them out) and the texture copy. The
// display copy with its clear and the external frame buffer's conversion to RGB run on the
// drawing workers' bands and are joined before they return; everything else here joins the
// workers before it reads or writes the frame buffer.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "raster.h"
#include "span.h"

namespace gxr {

Efb efbBuffer;

namespace {

bool drawing = false;  // switched on by frames out and the pixel tests

struct Rect {
  u32 left, top, width, height;
};

Rect clampRect(const u16 src[4]) {
  Rect r{src[0], src[1], src[2], src[3]};
  if (r.left > kEfbWidth) r.left = kEfbWidth;
  if (r.top > kEfbHeight) r.top = kEfbHeight;
  if (r.width > kEfbWidth - r.left) r.width = kEfbWidth - r.left;
  if (r.height > kEfbHeight - r.top) r.height = kEfbHeight - r.top;
  return r;
}

// The rectangle's rows in the band cleared to the clear colour and depth.
void clearRect(const HostGxState& s, const Rect& r, const Band& band) {
  Efb& e = efb();
  const u8 c[4] = {s.clearColor.r, s.clearColor.g, s.clearColor.b, s.clearColor.a};
  u32 pattern;
  std::memcpy(&pattern, c, 4);
  const u32 z = s.clearZ & 0xFFFFFF;
  const u32 left = r.left, top = r.top, width = r.width, height = r.height;
  for (u32 y = static_cast<u32>(band.nextRow(static_cast<s32>(top))); y < top + height;
       y = static_cast<u32>(band.nextRow(static_cast<s32>(y) + 1))) {
    u8* row = e.color[y * kEfbWidth + left];
    u32* depth = &e.depth[y * kEfbWidth + left];
    u32 x = 0;
#if GXR_SPAN4
    const __m128i colours = _mm_set1_epi32(static_cast<int>(pattern)), depths = _mm_set1_epi32(static_cast<int>(z));
    for (; x + 4 <= width; x += 4) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * x), colours);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(depth + x), depths);
    }
#endif
    for (; x < width; ++x) std::memcpy(row + 4 * x, &pattern, 4), depth[x] = z;
  }
}

u8 clamp8(f32 v) { return static_cast<u8>(v < 0.0f ? 0 : v > 255.0f ? 255 : std::lround(v)); }
// A 16-bit fixed-point value rounded into 0..255.
u8 clamp8(s32 v) {
  const s32 r = (v + 32768) >> 16;
  return static_cast<u8>(r < 0 ? 0 : r > 255 ? 255 : r);
}

// Two pixels as Y Cb Y Cr of studio range, in 16-bit fixed point; the pair shares its
// averaged Cb and Cr.
inline void yuvPair(const u8* p0, const u8* p1, u8* o) {
  const s32 r0 = p0[0], g0 = p0[1], b0 = p0[2], r1 = p1[0], g1 = p1[1], b1 = p1[2];
  const s32 y0 = 16843 * r0 + 33030 * g0 + 6423 * b0 + (16 << 16);
  const s32 y1 = 16843 * r1 + 33030 * g1 + 6423 * b1 + (16 << 16);
  // Both sums stay positive for any colour: halving by a shift.
  const s32 u = (-9699 * (r0 + r1) - 19071 * (g0 + g1) + 28770 * (b0 + b1) + (256 << 16) + 1) >> 1;
  const s32 v = (28770 * (r0 + r1) - 24117 * (g0 + g1) - 4653 * (b0 + b1) + (256 << 16) + 1) >> 1;
  o[0] = clamp8(y0), o[1] = clamp8(u), o[2] = clamp8(y1), o[3] = clamp8(v);
}

#if GXR_SPAN4
// Four pixels (two pairs) as the one-pair path gives them: the sums in 32-bit lanes by
// 16-bit multiply-adds (green's weight 33030 split in two to stay in range), clamped by
// saturating packs.
inline void yuvQuad(const u8* p, u8* o) {
  const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), zero = _mm_setzero_si128();
  const __m128i rgbY = _mm_setr_epi16(16843, 16515, 6423, 0, 16843, 16515, 6423, 0);
  const __m128i gY = _mm_setr_epi16(0, 16515, 0, 0, 0, 16515, 0, 0);
  const __m128i cU = _mm_setr_epi16(-9699, -19071, 28770, 0, -9699, -19071, 28770, 0);
  const __m128i cV = _mm_setr_epi16(28770, -24117, -4653, 0, 28770, -24117, -4653, 0);
  auto pair = [&](__m128i two) {  // two pixels in 16-bit lanes: Y0 U Y1 V in 32-bit lanes
    __m128i y = _mm_add_epi32(_mm_madd_epi16(two, rgbY), _mm_madd_epi16(two, gY));
    y = _mm_add_epi32(y, _mm_srli_epi64(y, 32));  // each pixel's sum in its low lane
    y = _mm_srai_epi32(_mm_add_epi32(y, _mm_set1_epi32((16 << 16) + 32768)), 16);
    const __m128i both = _mm_add_epi16(two, _mm_srli_si128(two, 8));  // r0+r1, g0+g1, b0+b1
    __m128i u = _mm_madd_epi16(both, cU), v = _mm_madd_epi16(both, cV);
    u = _mm_add_epi32(u, _mm_srli_epi64(u, 32)), v = _mm_add_epi32(v, _mm_srli_epi64(v, 32));
    const __m128i half = _mm_set1_epi32((256 << 16) + 1), round = _mm_set1_epi32(32768);
    u = _mm_srai_epi32(_mm_add_epi32(_mm_srai_epi32(_mm_add_epi32(u, half), 1), round), 16);
    v = _mm_srai_epi32(_mm_add_epi32(_mm_srai_epi32(_mm_add_epi32(v, half), 1), round), 16);
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(y, 0x08), _mm_unpacklo_epi32(u, v));
  };
  const __m128i words = _mm_packs_epi32(pair(_mm_unpacklo_epi8(px, zero)), pair(_mm_unpackhi_epi8(px, zero)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(words, words));
}
#endif

#if GXR_SPAN4
// Four pixels (two Y Cb Y Cr groups) to RGB with the one-pixel path's single-precision
// steps in the lanes of a register, rounded as lround rounds (half away from zero).
template <u32 pixelBytes>
inline void rgbQuad(const u8* g, u8* o) {
  auto lanes = [](s32 a, s32 b, s32 c, s32 d) { return _mm_cvtepi32_ps(_mm_setr_epi32(a, b, c, d)); };
  const __m128 luma = _mm_mul_ps(_mm_set1_ps(1.164f), _mm_sub_ps(lanes(g[0], g[2], g[4], g[6]), _mm_set1_ps(16.0f)));
  const __m128 u = _mm_sub_ps(lanes(g[1], g[1], g[5], g[5]), _mm_set1_ps(128.0f));
  const __m128 v = _mm_sub_ps(lanes(g[3], g[3], g[7], g[7]), _mm_set1_ps(128.0f));
  const __m128 r = _mm_add_ps(luma, _mm_mul_ps(_mm_set1_ps(1.596f), v));
  const __m128 gr =
      _mm_sub_ps(_mm_sub_ps(luma, _mm_mul_ps(_mm_set1_ps(0.813f), v)), _mm_mul_ps(_mm_set1_ps(0.391f), u));
  const __m128 b = _mm_add_ps(luma, _mm_mul_ps(_mm_set1_ps(2.018f), u));
  auto round = [](__m128 x) {
    x = _mm_min_ps(_mm_max_ps(x, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    const __m128i whole = _mm_cvttps_epi32(x);
    const __m128 up = _mm_cmpge_ps(_mm_sub_ps(x, _mm_cvtepi32_ps(whole)), _mm_set1_ps(0.5f));
    return _mm_sub_epi32(whole, _mm_castps_si128(up));
  };
  if constexpr (pixelBytes == 4) {  // 0xFFRRGGBB a pixel: the channels shifted into place
    const __m128i px = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(round(r), 16), _mm_slli_epi32(round(gr), 8)),
                                    _mm_or_si128(round(b), _mm_set1_epi32(static_cast<int>(0xFF000000u))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), px);
    return;
  }
  alignas(16) s32 c[3][4];
  _mm_store_si128(reinterpret_cast<__m128i*>(c[0]), round(r));
  _mm_store_si128(reinterpret_cast<__m128i*>(c[1]), round(gr));
  _mm_store_si128(reinterpret_cast<__m128i*>(c[2]), round(b));
  for (int i = 0; i < 4; ++i)
    o[3 * i] = static_cast<u8>(c[0][i]), o[3 * i + 1] = static_cast<u8>(c[1][i]),
          o[3 * i + 2] = static_cast<u8>(c[2][i]);
}
#endif

// A display copy: each worker converts the lines whose source rows are in its bands (the
// rows it has drawn), then clears its bands of the source rectangle.
struct DisplayCopy {
  const HostGxState* s;
  Rect r;
  u8* out;  // nullptr: nothing written
  u32 stride, lines;
  f32 scale;
  bool clear;
};

void copyDisplayRows(const void* data, const Band& band) {
  const DisplayCopy& c = *static_cast<const DisplayCopy*>(data);
  const Rect& r = c.r;
  for (u32 j = 0; c.out && j < c.lines; ++j) {
    const u32 y = r.top + std::min<u32>(static_cast<u32>(static_cast<f32>(j) / c.scale), r.height ? r.height - 1 : 0);
    if (!band.owns(static_cast<s32>(y))) continue;
    const u8* row = efb().color[y * kEfbWidth + r.left];
    const u32 last = r.width ? r.width - 1 : 0;
    u8* o = c.out + static_cast<size_t>(j) * c.stride * 2;
    // Pairs inside the source row straight, the rest repeating its last pixel.
    const u32 inside = std::min(c.stride, r.width) & ~1u;
    u32 x = 0;
#if GXR_SPAN4
    for (; x + 4 <= inside; x += 4, o += 8) yuvQuad(row + 4 * x, o);
#endif
    for (; x < inside; x += 2, o += 4) yuvPair(row + 4 * x, row + 4 * x + 4, o);
    for (; x < c.stride; x += 2, o += 4) yuvPair(row + 4 * std::min(x, last), row + 4 * std::min(x + 1, last), o);
  }
  if (c.clear) clearRect(*c.s, r, band);
}

// One line of an external frame buffer to RGB.
template <u32 pixelBytes>
void xfbLineToRgb(const u8* in, u32 width, u8* out) {
  u32 x = 0;
#if GXR_SPAN4
  for (; x + 4 <= width; x += 4) rgbQuad<pixelBytes>(in + static_cast<size_t>(x) * 2, out + x * pixelBytes);
#endif
  for (; x < width; x += 2) {
    const u8* g = in + static_cast<size_t>(x) * 2;
    const f32 u = g[1] - 128.0f, v = g[3] - 128.0f;
    for (u32 k = 0; k < 2 && x + k < width; ++k) {
      const f32 Y = 1.164f * (g[2 * k] - 16.0f);
      u8* o = out + (x + k) * pixelBytes;
      const u8 red = clamp8(Y + 1.596f * v), green = clamp8(Y - 0.813f * v - 0.391f * u), blue = clamp8(Y + 2.018f * u);
      if constexpr (pixelBytes == 4) {
        const u32 px = 0xFF000000u | static_cast<u32>(red) << 16 | static_cast<u32>(green) << 8 | blue;
        std::memcpy(o, &px, 4);
      } else {
        o[0] = red, o[1] = green, o[2] = blue;
      }
    }
  }
}

// out = a + (b - a) * share / 256, rounded, byte by byte.
void blendLine(const u8* a, const u8* b, u32 share, size_t bytes, u8* out) {
  size_t i = 0;
#if GXR_SPAN4
  const __m128i wa = _mm_set1_epi16(static_cast<short>(256 - share)), wb = _mm_set1_epi16(static_cast<short>(share));
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  for (; i + 16 <= bytes; i += 16) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    auto mix = [&](__m128i x, __m128i y) {
      return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wa), _mm_mullo_epi16(y, wb)), half), 8);
    };
    const __m128i lo = mix(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero));
    const __m128i hi = mix(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < bytes; ++i) out[i] = static_cast<u8>((a[i] * (256 - share) + b[i] * share + 128) >> 8);
}

// An external frame buffer to RGB: each worker its bands of lines. Stretched to `lines`
// lines, each is the blend of the two source lines nearest its centre.
struct XfbToRgb {
  const u8* in;
  u32 width, height;
  u8* rgb;
  size_t pitch;
  u32 lines;
};

template <u32 pixelBytes>
void xfbRowsToRgb(const void* data, const Band& band) {
  const XfbToRgb& c = *static_cast<const XfbToRgb*>(data);
  const size_t lineIn = static_cast<size_t>(c.width) * 2, lineOut = static_cast<size_t>(c.width) * pixelBytes;
  auto rows = [&](auto&& each) {
    for (u32 y = static_cast<u32>(band.nextRow(0)); y < c.lines;
         y = static_cast<u32>(band.nextRow(static_cast<s32>(y) + 1))) {
      each(y, c.rgb + y * c.pitch);
    }
  };
  if (c.lines == c.height) {
    rows([&](u32 y, u8* out) { xfbLineToRgb<pixelBytes>(c.in + y * lineIn, c.width, out); });
    return;
  }
  // The two source lines converted last, kept for the next line of the band.
  std::vector<u8> buffers(2 * lineOut);
  u8* slot[2] = {buffers.data(), buffers.data() + lineOut};
  s64 held[2] = {-1, -1};
  auto line = [&](s64 row, s64 keep) -> const u8* {
    for (u32 k = 0; k < 2; ++k) {
      if (held[k] == row) return slot[k];
    }
    const u32 k = held[0] == keep ? 1 : 0;
    xfbLineToRgb<pixelBytes>(c.in + static_cast<size_t>(row) * lineIn, c.width, slot[k]);
    held[k] = row;
    return slot[k];
  };
  rows([&](u32 y, u8* out) {
    // The line's centre among the source lines, in 1/256 of a line.
    const s64 at = std::max<s64>(0, (static_cast<s64>(2 * y + 1) * c.height * 256) / (2 * c.lines) - 128);
    const s64 above = std::min<s64>(at >> 8, c.height - 1), below = std::min<s64>(above + 1, c.height - 1);
    const u8* a = line(above, -1);
    blendLine(a, line(below, above), static_cast<u32>(at & 255), lineOut, out);
  });
}

}  // namespace

}  // namespace gxr

using namespace gxr;

void hostGxSetDrawing(BOOL on) { drawing = on != 0; }
BOOL hostGxDrawing() { return drawing; }

void hostGxRasterReset() {
  joinDrawing();
  Efb& e = efb();
  std::memset(e.color, 0, sizeof e.color);
  for (u32& d : e.depth) d = 0xFFFFFF;
  forgetDecodedTextures();
}

GXColor hostGxEfbColor(u32 x, u32 y) {
  joinDrawing();
  if (x >= kEfbWidth || y >= kEfbHeight) return {0, 0, 0, 0};
  const u8* c = efb().color[y * kEfbWidth + x];
  return {c[0], c[1], c[2], c[3]};
}

u32 hostGxEfbDepth(u32 x, u32 y) {
  joinDrawing();
  return x < kEfbWidth && y < kEfbHeight ? efb().depth[y * kEfbWidth + x] : 0;
}

void hostGxCopyDisplay(void* dest, bool clear, const HostGxState& s) {
  DisplayCopy c{&s, clampRect(s.copySrc), nullptr, 0, 0, 0, clear && drawing};
  c.stride = s.copyDst[0] ? s.copyDst[0] : c.r.width;
  c.scale = s.copyYScale > 0.0f ? s.copyYScale : 1.0f;
  c.lines = std::min<u32>(static_cast<u32>(static_cast<f32>(c.r.height) * c.scale + 0.5f),
                          s.copyDst[1] ? s.copyDst[1] : 0xFFFF);
  const size_t bytes = static_cast<size_t>(c.stride) * c.lines * 2;
  if (drawing && dest && gxInsideMemory(dest, bytes)) {
    c.out = static_cast<u8*>(dest);
  } else if (drawing && dest) {
    gxReportBad(GX_BAD_TEXTURE, "display copy of %zu bytes runs past main memory", bytes);
  }
  if (c.out || c.clear)
    onWorkers(copyDisplayRows, &c, static_cast<s32>(c.r.top), static_cast<s32>(c.r.top + c.r.height));
}

void hostGxXfbToRgb(const void* xfb, u32 width, u32 height, u8* rgb, size_t pitch, u32 pixelBytes, u32 lines) {
  if (width == 0 || height == 0) return;
  pixelBytes = pixelBytes == 4 ? 4 : 3;
  const XfbToRgb c{
      static_cast<const u8*>(xfb), width, height, rgb, pitch ? pitch : static_cast<size_t>(width) * pixelBytes,
      lines ? lines : height};
  onWorkers(pixelBytes == 4 ? xfbRowsToRgb<4> : xfbRowsToRgb<3>, &c, 0, static_cast<s32>(c.lines));
}

void hostGxCopyTexture(void* dest, bool clear, const HostGxState& s) {
  joinDrawing();
  const Rect r = clampRect(s.texCopySrc);
  const bool half = s.texCopyMipmap != 0;
  const u32 w = half ? r.width / 2 : r.width, h = half ? r.height / 2 : r.height;
  const u32 fmt = s.texCopyFmt;
  const size_t bytes = GXGetTexBufferSize(static_cast<u16>(w), static_cast<u16>(h), gxCopyLayout(fmt), 0, 0);
  if (drawing && dest && w && h && gxInsideMemory(dest, bytes)) {
    for (u32 t = 0; t < h; ++t) {
      for (u32 si = 0; si < w; ++si) {
        u32 sum[4] = {0, 0, 0, 0};
        const u32 n = half ? 2 : 1;
        for (u32 dy = 0; dy < n; ++dy) {
          for (u32 dx = 0; dx < n; ++dx) {
            const u8* c = efb().color[(r.top + t * n + dy) * kEfbWidth + r.left + si * n + dx];
            for (int i = 0; i < 4; ++i) sum[i] += c[i];
          }
        }
        const u8 px[4] = {static_cast<u8>(sum[0] / (n * n)), static_cast<u8>(sum[1] / (n * n)),
                          static_cast<u8>(sum[2] / (n * n)), static_cast<u8>(sum[3] / (n * n))};
        gxPutTexel(dest, static_cast<u16>(w), fmt, si, t, px);
      }
    }
  } else if (drawing && dest) {
    gxReportBad(GX_BAD_TEXTURE, "texture copy of %ux%u runs past main memory", w, h);
  }
  if (clear && drawing) clearRect(s, r, Band{0, 1});
}
