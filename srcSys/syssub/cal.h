// Maths helpers and the random number generator: a 16-bit linear congruential generator
// seeded once at start-up, a bounded formatted print, angle addition in degrees and the
// two rotation angles that turn +Z toward a direction, all in single precision.
#pragma once

#include <cstddef>

#include "common/types.h"

extern s16 randombuf;  // generator state

void calRandomInit(s16 rnd);
// Advances the generator. rnd_max 0: the raw signed 16-bit value; > 0: 0 .. rnd_max - 1;
// < 0: rnd_max + 1 .. -rnd_max.
s32 calRandom(s16 rnd_max);

// Formats into bufp, which holds bufSize bytes. The result is always terminated; one that
// does not fit is cut, and never in the middle of a two-byte character.
void calSprintf(s8* bufp, size_t bufSize, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// angle + offset brought back into [0, 360) by one step of 360.
f32 calAngleAdd(f32 angle, f32 offset);
// Angles in degrees within [0, 360) about X (rx) and Y (ry) that turn +Z toward
// (dx, dy, dz).
void calRotxyGet(f32 dx, f32 dy, f32 dz, f32* rx, f32* ry);
