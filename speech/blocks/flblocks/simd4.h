// Four-lane vectors (GCC vector extensions) for loops over independent outputs: each lane
// takes the same single-precision operations in the same order as the scalar code would.
#pragma once

#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "common/types.h"

typedef float F32x4 __attribute__((vector_size(16)));
typedef s32 S32x4 __attribute__((vector_size(16)));

template <typename V>
inline V load4(const void* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename V>
inline void store4(void* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

inline F32x4 splat4(float x) { return F32x4{x, x, x, x}; }

inline F32x4 reverse4(F32x4 v) { return F32x4{v[3], v[2], v[1], v[0]}; }

// Four runs of four floats a, b, c, d turned into lanes: row k holds {a[k], b[k], c[k], d[k]}.
inline void transpose4(const float* a, const float* b, const float* c, const float* d, F32x4& r0, F32x4& r1, F32x4& r2,
                       F32x4& r3) {
#if defined(__SSE__)
  const __m128 la = _mm_loadu_ps(a), lb = _mm_loadu_ps(b), lc = _mm_loadu_ps(c), ld = _mm_loadu_ps(d);
  const __m128 t0 = _mm_unpacklo_ps(la, lb), t1 = _mm_unpacklo_ps(lc, ld);
  const __m128 t2 = _mm_unpackhi_ps(la, lb), t3 = _mm_unpackhi_ps(lc, ld);
  r0 = _mm_movelh_ps(t0, t1);
  r1 = _mm_movehl_ps(t1, t0);
  r2 = _mm_movelh_ps(t2, t3);
  r3 = _mm_movehl_ps(t3, t2);
#else
  r0 = F32x4{a[0], b[0], c[0], d[0]};
  r1 = F32x4{a[1], b[1], c[1], d[1]};
  r2 = F32x4{a[2], b[2], c[2], d[2]};
  r3 = F32x4{a[3], b[3], c[3], d[3]};
#endif
}
