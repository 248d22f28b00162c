// DSP-ADPCM encoder: 16-bit mono sound to one stream channel item, the 96-byte header
// (big-endian) followed by the frames.
#pragma once

#include <vector>

#include "common/types.h"

namespace dspadpcm {

// The channel item of `pcm` at `rate` Hz: eight coefficient pairs fitted to the sound
// (pair 0 is kept at zero, so silence decodes as silence), each frame coded with the pair
// and scale that decode closest to it. The frames are padded with silence to a multiple of
// four (32 bytes, the unit a stream plays), so the header's length covers every sample.
std::vector<u8> encode(const std::vector<s16>& pcm, u32 rate);

}  // namespace dspadpcm
