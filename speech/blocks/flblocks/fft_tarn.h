// Real fast transform of the front end: an in-place radix-4 Hartley transform and the
// real Fourier transform built on it, in single precision.
#pragma once

#include "common/types.h"

// Unnormalised discrete Hartley transform of fz[0..n-1] in place,
// H[k] = sum_m x[m] (cos(2 pi m k / n) + sin(2 pi m k / n)); n a power of two, at least 4.
float* fht(float* fz, u32 n);

// Real Fourier transform in place: afterwards real[k] = sum_m x[m] cos(2 pi m k / n) for
// k = 0 .. n/2 and real[n - k] = sum_m x[m] sin(2 pi m k / n) for k = 1 .. n/2 - 1.
float* realfft(u32 n, float* real);
