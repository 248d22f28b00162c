// Sound files for the microphone: libsndfile's reading of them (from the file, and from memory
// as a pipe's bytes are), the checks of rate, size and samples, what a refusal says of the
// file's chunks, and the conversion to 11000 Hz mono 16-bit.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz.h"
#include "platform/include/host.h"

namespace {
void run(const u8* data, size_t size) {
  char err[512];
  hostMicLoadWav(fuzz::asFile(data, size), TRUE, err, sizeof err);
  // As a pipe's bytes: decoded from memory.
  std::vector<s16> heard;
  hostSoundRead(data, size, "stdin", &heard, err, sizeof err);
}

fuzz::Bytes wav(u16 format, u16 channels, u32 rate, u16 bits, u32 frames) {
  const u32 block = channels * bits / 8, bytes = block * frames;
  fuzz::Bytes b(44 + bytes, 0);
  auto le = [&](size_t at, u32 v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<u8>(v >> (8 * i));
  };
  std::memcpy(&b[0], "RIFF", 4), le(4, 36 + bytes, 4), std::memcpy(&b[8], "WAVEfmt ", 8);
  le(16, 16, 4), le(20, format, 2), le(22, channels, 2), le(24, rate, 4), le(28, rate * block, 4);
  le(32, block, 2), le(34, bits, 2), std::memcpy(&b[36], "data", 4), le(40, bytes, 4);
  for (u32 i = 0; i < bytes; ++i) b[44 + i] = static_cast<u8>(i * 37);
  return b;
}

std::vector<fuzz::Bytes> seeds() {
  fuzz::Bytes unfinished = wav(1, 1, 48000, 16, 64);  // sizes as a recorder leaves them
  for (size_t at : {4, 40}) std::memset(&unfinished[at], 0xFF, 4);
  fuzz::Bytes twoData = wav(1, 1, 16000, 16, 32);  // a second data chunk after the first
  twoData.insert(twoData.end(), twoData.begin() + 36, twoData.end());
  return {wav(1, 1, 11000, 16, 64), wav(1, 2, 44100, 16, 100),
          wav(1, 1, 8000, 8, 50),   wav(3, 1, 22050, 32, 40),
          wav(3, 2, 11000, 32, 40), unfinished,
          wav(1, 1, 0, 16, 16),     twoData};
}
}  // namespace

FUZZ_TARGET(wav_file, run, seeds);
