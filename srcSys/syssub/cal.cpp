// Maths helpers and the random number generator.
#include "srcSys/syssub/cal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

s16 randombuf = 0;

void calRandomInit(s16 rnd) { randombuf = rnd; }

s32 calRandom(s16 rnd_max) {
  const s16 r = static_cast<s16>(static_cast<u16>(static_cast<s32>(randombuf) * 549 - 1));
  randombuf = r;
  if (rnd_max == 0) return r;
  if (rnd_max > 0) return (static_cast<s32>(rnd_max) * static_cast<u16>(r)) / 65536;
  return (static_cast<s32>(rnd_max) * r) / 32768;  // C++ division rounds toward zero
}

void calSprintf(s8* bufp, size_t bufSize, const char* fmt, ...) {
  if (!bufp || bufSize == 0) return;
  char* out = reinterpret_cast<char*>(bufp);
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(out, bufSize, fmt, ap);
  va_end(ap);
  if (n < 0) {
    out[0] = '\0';
    return;
  }
  if (static_cast<size_t>(n) < bufSize) return;
  // Cut: the text engine reads a byte of 0x80 or more as the first of two, so a cut that
  // would leave such a byte alone at the end drops it too.
  const size_t kept = bufSize - 1;
  size_t i = 0;
  while (i < kept) {
    const size_t step = static_cast<u8>(out[i]) >= 0x80 ? 2 : 1;
    if (i + step > kept) break;
    i += step;
  }
  out[i] = '\0';
}

f32 calAngleAdd(f32 angle, f32 offset) {
  f32 a = angle + offset;
  if (a >= 360.0f) {
    a -= 360.0f;
  } else if (a < 0.0f) {
    a += 360.0f;
  }
  return a;
}

namespace {

constexpr f32 kPi = 3.14159265358979f;
constexpr f32 kHalfPi = kPi * 0.5f;

// Arctangent by Gauss's continued fraction cut at six terms, innermost term first, so the
// result is the same on every build.
f32 calAtanFrac(f32 t) {
  const f32 t2 = t * t;
  f32 r = 11.0f + (36.0f * t2) / 13.0f;
  r = 9.0f + (25.0f * t2) / r;
  r = 7.0f + (16.0f * t2) / r;
  r = 5.0f + (9.0f * t2) / r;
  r = 3.0f + (4.0f * t2) / r;
  r = 1.0f + t2 / r;
  return t / r;
}

// The fraction converges well only for |t| <= 1; beyond, the complement of 1/t is used.
f32 calAtanRatio(f32 t) {
  if (t > 1.0f) return kHalfPi - calAtanFrac(1.0f / t);
  if (t < -1.0f) return -kHalfPi - calAtanFrac(1.0f / t);
  return calAtanFrac(t);
}

// Reciprocal square root: a bit-level first estimate refined by three Newton steps.
f32 calRsqrt(f32 s) {
  u32 bits;
  std::memcpy(&bits, &s, sizeof bits);
  bits = 0x5F3759DFu - (bits >> 1);
  f32 y;
  std::memcpy(&y, &bits, sizeof y);
  for (int i = 0; i < 3; ++i) y = 0.5f * y * (3.0f - s * y * y);
  return y;
}

f32 calRadToDeg(f32 a) { return a * 180.0f / kPi; }

}  // namespace

void calRotxyGet(f32 dx, f32 dy, f32 dz, f32* rx, f32* ry) {
  f32 yaw;
  if (dz == 0.0f) {
    yaw = dx > 0.0f ? kHalfPi : -kHalfPi;
  } else {
    yaw = calAtanRatio(dx / dz);
    if (dz < 0.0f) yaw += kPi;
  }
  f32 y = calRadToDeg(yaw);
  if (y < 0.0f) y += 360.0f;
  if (y >= 360.0f) y -= 360.0f;
  *ry = y;

  // Pitch: the arctangent of dy against -h, turned half a circle, gives minus the
  // elevation above the X-Z plane.
  const f32 s = dx * dx + dz * dz;
  const f32 h = s == 0.0f ? 0.0f : s * calRsqrt(s);
  f32 pitch;
  if (h == 0.0f) {
    pitch = dy > 0.0f ? kHalfPi : -kHalfPi;
  } else {
    pitch = calAtanRatio(dy / -h) + kPi;
  }
  f32 x = calRadToDeg(pitch);
  if (x < 0.0f) x += 360.0f;
  x += 180.0f;
  if (x >= 360.0f) x -= 360.0f;
  *rx = x;
}
