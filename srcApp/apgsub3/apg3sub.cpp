// Fade state, full-width numbers, slow-down speeds and the camera reset.
#include "srcApp/apgsub3/apg3sub.h"

#include <cmath>

#include "srcApp/apgsub/ufade.h"
#include "srcSys/syssub/fade.h"
#include "srcSys/syssub/gpview.h"

// Small helpers for scenes: fade polling, number text built from the two-byte digit table, width
// steps for numbers, easing towards a goal, and a reset of the camera views. They keep no state of
// their own between calls.
const u8 apg3_str[20] = {0x82, 0x4F, 0x82, 0x50, 0x82, 0x51, 0x82, 0x52, 0x82, 0x53,
                         0x82, 0x54, 0x82, 0x55, 0x82, 0x56, 0x82, 0x57, 0x82, 0x58};

u8 apg3FadeChk() {
  // Each fade type has its own finishing value, 2 or -2; 0 means finished, and an unknown type
  // stays at 1.
  if (ufadeBuf.type == 1) return fadeScrChk() == 2 ? 0 : 1;
  if (ufadeBuf.type == 0) return fadeScrChk() == -2 ? 0 : 1;
  return 1;
}

s32 apg3NumDigitsPut(s8* out, u64 mag, s32 places, u8 comma) {
  s32 n = 0;
  s8* p = out;
  u64 weight = 1;
  for (s32 k = 1; k < places; ++k) weight *= 10;
  bool started = false;
  for (s32 k = places - 1; k >= 0; --k, weight /= 10) {
    const u32 d = static_cast<u32>(mag / weight % 10);
    // Skips leading zeros but keeps the last place, so 0 still prints one digit.
    if (d == 0 && !started && k > 0) continue;
    started = true;
    *p++ = static_cast<s8>(apg3_str[d * 2]);
    *p++ = static_cast<s8>(apg3_str[d * 2 + 1]);
    ++n;
    if (comma && (k == 9 || k == 6 || k == 3)) {
      *p++ = ',';
      ++n;
    }
  }
  *p = 0;
  return n;
}

// Ten digits with three commas and the terminator need 24 bytes in tc.
void apg3NumOmojiConv(s64 s, s8* tc, u8 comma) { apg3NumDigitsPut(tc, static_cast<u64>(s), 10, comma); }

u16 apg3tmNumShift(u32 s, u16 size) {
  static constexpr u32 kLimits[5] = {10, 100, 1000, 10000, 100000};
  // For size 16, 7 gives 0 and 250 gives 32; 100000 and above give 0.
  for (u32 i = 0; i < 5; ++i)
    if (s < kLimits[i]) return static_cast<u16>(i * size);
  return 0;
}

f32 apg3SlowDownSpeedGet(f32 Speed, f32 gensoku, f32 now, f32 goal, f32 str) {
  if (goal == str) return Speed;  // no way to go: full speed
  const f32 r = std::fabs(goal - now) / std::fabs(goal - str);
  if (r > gensoku) return Speed;
  // Going from 0 to 100 with gensoku 0.2, position 90 leaves r = 0.1 and half speed. The 1% floor
  // keeps the movement from stalling short of the goal.
  return Speed * std::fmax(r / gensoku, 0.01f);
}

f32 apg3SlowDownSpeedGetEx(f32 Speed, f32 gensoku, f32 now, f32 goal, f32 str) {
  const f32 v = apg3SlowDownSpeedGet(Speed, gensoku, now, goal, str);
  return goal < str ? -v : v;
}

void apg3CmrClr() {
  for (GpView& v : gpViewBuf) {
    v.atx = v.aty = v.atz = 0;
    v.rotx = v.roty = v.rotz = 0;
    v.upx = v.upy = v.upz = 0;
    v.dist = 0;
    v.fov = 0;
    if (v.gcp) gpViewGimExit(&v);
  }
}
