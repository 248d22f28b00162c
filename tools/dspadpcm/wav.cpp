#include "tools/dspadpcm/wav.h"

#include <sndfile.h>

#include <memory>

namespace dspadpcm {
namespace {

// A host line is a few seconds; ten minutes bounds a file of any length (a pipe, /dev/zero).
constexpr sf_count_t kMaxSeconds = 600;

struct SfClose {
  void operator()(SNDFILE* f) const { sf_close(f); }
};

}  // namespace

bool readWav(const std::string& path, Sound* out, std::string* error) {
  auto fail = [&](const std::string& what) {
    *error = path + ": " + what;
    return false;
  };
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SfClose> f(sf_open(path.c_str(), SFM_READ, &info));
  if (!f) return fail(std::string("cannot be read as a sound file (") + sf_strerror(nullptr) + ")");
  if (info.channels != 1) return fail("not mono");
  if (info.samplerate <= 0 || info.samplerate > 0xFFFF) return fail("sample rate outside 1 to 65535 Hz");
  // Read to the end in pieces (a streamed WAV's data chunk gives no length), up to the bound.
  const sf_count_t limit = kMaxSeconds * info.samplerate;
  out->rate = static_cast<u32>(info.samplerate);
  out->pcm.clear();
  s16 piece[4096];
  for (sf_count_t n; (n = sf_readf_short(f.get(), piece, sizeof piece / sizeof piece[0])) > 0;) {
    if (static_cast<sf_count_t>(out->pcm.size()) + n > limit) return fail("longer than ten minutes of sound");
    out->pcm.insert(out->pcm.end(), piece, piece + n);
  }
  return true;
}

}  // namespace dspadpcm
