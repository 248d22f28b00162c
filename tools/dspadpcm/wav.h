// Reads a WAV file of 16-bit mono PCM (what espeak-ng writes) for the encoder.
#pragma once

#include <string>
#include <vector>

#include "common/types.h"

namespace dspadpcm {

struct Sound {
  std::vector<s16> pcm;
  u32 rate = 0;
};

// False with `error` set when the file cannot be read, is not RIFF WAVE, or is not 16-bit
// mono PCM.
bool readWav(const std::string& path, Sound* out, std::string* error);

}  // namespace dspadpcm
