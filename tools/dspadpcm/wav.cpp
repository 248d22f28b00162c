#include "tools/dspadpcm/wav.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace dspadpcm {
namespace {

u32 le32(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }
u16 le16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }

}  // namespace

bool readWav(const std::string& path, Sound* out, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  const std::vector<u8> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  auto fail = [&](const char* what) {
    *error = path + ": " + what;
    return false;
  };
  if (!f.good() && !f.eof()) return fail("cannot be read");
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0) {
    return fail("not a RIFF WAVE file");
  }
  bool format = false;
  for (size_t pos = 12; pos + 8 <= d.size();) {
    // A streamed WAV (espeak-ng to a pipe) gives its data chunk the length -1: up to the end.
    const size_t body = pos + 8, len = std::min<size_t>(le32(&d[pos + 4]), d.size() - body);
    if (std::memcmp(&d[pos], "fmt ", 4) == 0) {
      if (len < 16 || le16(&d[body]) != 1 || le16(&d[body + 2]) != 1 || le16(&d[body + 14]) != 16) {
        return fail("not 16-bit mono PCM");
      }
      out->rate = le32(&d[body + 4]);
      format = true;
    } else if (std::memcmp(&d[pos], "data", 4) == 0) {
      if (!format) return fail("data before the format");
      out->pcm.resize(len / 2);
      for (size_t i = 0; i < out->pcm.size(); ++i) out->pcm[i] = static_cast<s16>(le16(&d[body + 2 * i]));
      if (out->rate == 0 || out->rate > 0xFFFF) return fail("sample rate outside 1 to 65535 Hz");
      return true;
    }
    pos = body + len + (len & 1);
  }
  return fail("no data chunk");
}

}  // namespace dspadpcm
