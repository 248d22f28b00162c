// Helpers of the quiz screens: fade state, full-width numbers, slow-down speeds and the
// camera reset.
#pragma once

#include "common/types.h"

extern const u8 apg3_str[20];  // the full-width digits 0 to 9, two bytes each

// 0 once the last fade, in or out, has arrived; 1 while it runs or for no fade.
u8 apg3FadeChk();

// Writes the full-width digits of mag over the given places (10^(places-1) down to 10^0),
// leading zeros left out, the units always written; with comma a one-byte "," follows the
// digits of weight 10^9, 10^6 and 10^3. Ends the text with 0; returns the characters
// written (a digit or a comma each count 1).
s32 apg3NumDigitsPut(s8* out, u64 mag, s32 places, u8 comma);
void apg3NumOmojiConv(s64 s, s8* tc, u8 comma);
// Shift of a right-aligned number: (digits - 1) * size below 100000, else 0.
u16 apg3tmNumShift(u32 s, u16 size);

f32 apg3SlowDownSpeedGet(f32 Speed, f32 gensoku, f32 now, f32 goal, f32 str);
f32 apg3SlowDownSpeedGetEx(f32 Speed, f32 gensoku, f32 now, f32 goal, f32 str);

void apg3CmrClr();
