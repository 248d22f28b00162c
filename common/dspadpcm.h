// DSP-ADPCM, the console's stream sound format: 8-byte frames of 14 samples. A frame opens
// with a header byte (bits 4-6 the predictor, bits 0-3 the scale's power of two) and holds
// 14 signed 4-bit residuals, high nibble first; a sample is residual x scale plus the
// predictor's coefficient pair (4.11 fixed point) applied to the two samples before it.
// The sound system's stream decoder and the demo disc's encoder share these steps.
#pragma once

#include <algorithm>

#include "common/types.h"

constexpr u32 kDspAdpcmFrameBytes = 8, kDspAdpcmFrameSamples = 14;
constexpr u32 kDspAdpcmHeaderBytes = 96;  // a channel's header before its frames

// The last two samples decoded.
struct DspAdpcmHistory {
  s32 hist1 = 0, hist2 = 0;
};

// The sample that residual `nibble` (-8..7) gives at scale 2^`shift` with coefficient pair
// `pair` after `h`. Summed in 64 bits: the coefficients come from a stream's header, and two
// large ones times full-scale history pass the 32-bit range before the clamp.
inline s16 dspAdpcmPredict(s32 nibble, u32 shift, const s16 (&pair)[2], const DspAdpcmHistory& h) {
  const s64 v = nibble * (s64{1} << shift) * 2048 + s64{pair[0]} * h.hist1 + s64{pair[1]} * h.hist2;
  return static_cast<s16>(std::clamp<s64>((v + 1024) >> 11, -32768, 32767));
}

inline void dspAdpcmPush(DspAdpcmHistory& h, s16 sample) {
  h.hist2 = h.hist1;
  h.hist1 = sample;
}

// Decodes sample `n` (0..13) of `frame` with the channel's eight coefficient pairs.
inline s16 dspAdpcmSample(const u8* frame, u32 n, const s16 (&coef)[8][2], DspAdpcmHistory& h) {
  const u8 byte = frame[1 + n / 2];
  s32 nibble = n % 2 == 0 ? byte >> 4 : byte & 0x0F;
  if (nibble >= 8) nibble -= 16;
  const s16 out = dspAdpcmPredict(nibble, frame[0] & 0x0Fu, coef[(frame[0] >> 4) & 7], h);
  dspAdpcmPush(h, out);
  return out;
}
