// Decodes a DSP-ADPCM channel item (96-byte header, then frames) the way the sound system's
// stream decoder does, for the tests of the encoder and of the demo disc's host lines.
#pragma once

#include <cmath>
#include <vector>

#include "common/byteorder.h"
#include "common/dspadpcm.h"

// The samples of the frames the header's nibble count covers (empty when the item is
// shorter than its header says).
inline std::vector<s16> dspAdpcmDecodeItem(const std::vector<u8>& item) {
  if (item.size() < kDspAdpcmHeaderBytes) return {};
  const u32 frames = be32(&item[4]) / 16;
  if (item.size() < kDspAdpcmHeaderBytes + static_cast<size_t>(frames) * kDspAdpcmFrameBytes) return {};
  s16 coef[8][2];
  for (int k = 0; k < 8; ++k) {
    coef[k][0] = bes16(&item[28 + 4 * k]);
    coef[k][1] = bes16(&item[30 + 4 * k]);
  }
  std::vector<s16> out;
  DspAdpcmHistory h;
  for (u32 f = 0; f < frames; ++f) {
    for (u32 n = 0; n < kDspAdpcmFrameSamples; ++n) {
      out.push_back(dspAdpcmSample(&item[kDspAdpcmHeaderBytes + f * kDspAdpcmFrameBytes], n, coef, h));
    }
  }
  return out;
}

// Signal-to-error ratio in dB of `got` against `want`, over want's length, `got` read from
// `offset` on (missing samples count as 0).
inline double dspAdpcmSnr(const std::vector<s16>& want, const std::vector<s16>& got, size_t offset = 0) {
  double signal = 0, error = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    const double g = offset + i < got.size() ? got[offset + i] : 0.0;
    signal += static_cast<double>(want[i]) * want[i];
    error += (g - want[i]) * (g - want[i]);
  }
  return error == 0 ? 200.0 : 10.0 * std::log10(signal / error);
}
