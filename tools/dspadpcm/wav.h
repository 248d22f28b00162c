// Reads a mono sound file (what espeak-ng writes: 16-bit PCM WAV) for the encoder, through
// libsndfile.
#pragma once

#include <string>
#include <vector>

#include "common/types.h"

namespace dspadpcm {

struct Sound {
  std::vector<s16> pcm;
  u32 rate = 0;
};

// False with `error` set when the file cannot be read as a sound file, is not mono, has a
// rate outside 1 to 65535 Hz or holds more than ten minutes of sound.
bool readWav(const std::string& path, Sound* out, std::string* error);

}  // namespace dspadpcm
