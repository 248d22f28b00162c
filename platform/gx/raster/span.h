// Four pixels at a time (SSE2) for the fast path's texel-for-pixel runs: four texels of a
// row combined with one flat colour, then written over or blended by source alpha into four
// frame buffer pixels, in 16-bit lanes, with the same integer steps as the one-pixel path.
// Without SSE2 the runs go one pixel at a time.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#define GXR_SPAN4 1
#else
#define GXR_SPAN4 0
#endif

#if GXR_SPAN4
namespace gxr {

// Per run: the flat colour as lanes of two pixels, its modulate weights (c + (c >> 7)) and
// the alpha byte's masks (255 written, or the frame buffer's kept).
struct Span4 {
  __m128i flat, weight, keepAlpha, setAlpha;
};

inline Span4 span4For(const u8 flat[4], bool alphaUpdate) {
  auto lanes = [](s32 a, s32 b, s32 c, s32 d) {
    return _mm_set_epi16(static_cast<short>(d), static_cast<short>(c), static_cast<short>(b), static_cast<short>(a),
                         static_cast<short>(d), static_cast<short>(c), static_cast<short>(b), static_cast<short>(a));
  };
  auto w = [&](int i) { return flat[i] + (flat[i] >> 7); };
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  return {lanes(flat[0], flat[1], flat[2], flat[3]), lanes(w(0), w(1), w(2), w(3)),
          alphaUpdate ? _mm_setzero_si128() : alpha, alphaUpdate ? alpha : _mm_setzero_si128()};
}

// (s a + d (255 - a) + 127) / 255 per lane, a each pixel's source alpha, the division as
// (x + 1 + (x >> 8)) >> 8 (exact for these sums, which stay below 65,536).
__attribute__((always_inline)) inline __m128i blendLanes(__m128i s, __m128i d) {
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m128i na = _mm_sub_epi16(_mm_set1_epi16(255), a);
  const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, na)), _mm_set1_epi16(127));
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(sum, _mm_set1_epi16(1)), _mm_srli_epi16(sum, 8)), 8);
}

template <TevShortcut kOp, bool kBlend>
__attribute__((always_inline)) inline void span4(const Span4& k, const u8* texels, u8* dst) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lo, hi;
  if (kOp == TEV_PASSCLR) {
    lo = hi = k.flat;
  } else {
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels));
    lo = _mm_unpacklo_epi8(t, zero), hi = _mm_unpackhi_epi8(t, zero);
    if (kOp == TEV_MODULATE) {
      // (t w + 128) >> 8: the one-pixel path's mix(0, t, c).
      const __m128i half = _mm_set1_epi16(128);
      lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, k.weight), half), 8);
      hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, k.weight), half), 8);
    }
  }
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  __m128i o;
  if (kBlend) {
    o = _mm_packus_epi16(blendLanes(lo, _mm_unpacklo_epi8(d, zero)), blendLanes(hi, _mm_unpackhi_epi8(d, zero)));
  } else {
    o = _mm_packus_epi16(lo, hi);
  }
  const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
  o = _mm_or_si128(_mm_or_si128(_mm_and_si128(o, rgb), _mm_and_si128(d, k.keepAlpha)), k.setAlpha);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), o);
}

}  // namespace gxr
#endif
