// Four-lane vectors (GCC vector extensions) for loops over independent outputs: each lane
// takes the same single-precision operations in the same order as the scalar code would.
#pragma once

#include <cstring>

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
