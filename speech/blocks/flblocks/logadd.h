// Log-add by table: ln(e^a + e^b) from a table of 0.5 ln(1 + e^(2x)).
#pragma once

#include <array>

#include "common/types.h"

constexpr u32 kLogOnePlusExpEntries = 353;
// Entry k: 0.5 ln(1 + e^(2x)) at x = -9.5 + k/32 (k <= 288) and -0.5 + (k - 288)/128 above,
// rounded to a multiple of 2^-27.
extern const std::array<float, kLogOnePlusExpEntries> fLogOnePlusExp_lut;

// 0.5 ln(1 + e^(2x)) by table (0 below -9.5).
float HLnOnePlusExpHFloat(float x);
float LogAdd(float a, float b);
