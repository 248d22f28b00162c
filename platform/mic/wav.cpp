// WAV input for the host microphone: PCM of 8, 16, 24 or 32 bits or 32-bit float, any rate
// and channel count, mixed down to mono and resampled to 11000 Hz signed 16-bit. The
// resampling band-limits the sound as the microphone's converter does: a recording made at
// a higher rate keeps nothing above 5 kHz, which would otherwise fold into the speech band
// (a breath, a click or a sibilant heard louder than it is). The file's full scale is the
// recording's, not the microphone's clipping point, so it reaches the engine kWavLevelDb down.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/include/host.h"
#include "platform/host/internal.h"
#include "platform/include/mic.h"

namespace {

u32 le32(const u8* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24); }
u16 le16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }

bool fail(char* err, int errLen, const char* path, const char* what) {
  std::snprintf(err, errLen, "%s: %s", path, what);
  return false;
}

// One sample of the frame as a float in [-1, 1).
float readSample(const u8* p, u16 format, u16 bits) {
  switch (bits) {
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<s16>(le16(p)) / 32768.0f;
    case 24:
      return static_cast<float>(static_cast<s32>((p[0] << 8) | (p[1] << 16) | (static_cast<u32>(p[2]) << 24))) /
             2147483648.0f;
    default:
      if (format == 3) {
        const u32 w = le32(p);
        float f;
        std::memcpy(&f, &w, 4);
        // A damaged float (not a number, infinite) is heard as silence: the filter would
        // spread it over its neighbours and the rounding make them full-scale clicks.
        return std::isfinite(f) ? f : 0.0f;
      }
      return static_cast<float>(static_cast<s32>(le32(p))) / 2147483648.0f;
  }
}

// The sound at input position at (in input samples), low-passed below kPassBand of the lower
// of the input rate and 11000 Hz by a Blackman-windowed sinc kZeroCrossings zero crossings
// to each side. The weights are normalised to sum to 1 (a steady level passes unchanged),
// and the file's first and last samples are held beyond its ends, so that its start and
// end do not become steps.
constexpr u32 kRate = MIC_SAMPLE_RATE;
constexpr double kPassBand = 0.45;  // of the lower rate: 4950 Hz when sampling down to 11000 Hz
constexpr int kZeroCrossings = 32;
constexpr u32 kMinRate = 4000, kMaxRate = 768000;

// The level at which a WAV reaches the engine, in dB from the file's full scale. An answer
// recorded at a normal level peaks near the file's full scale, but the engine takes a 10 ms
// stretch more than 3 dB over its 0 dB level (after its pre-emphasis) as overload: handed
// over as it stands, about a quarter of espeak-ng's words brought to -1 dBFS were too loud,
// 6 dB down a few still were, 9 dB down none; 12 dB keeps 3 dB more for louder sibilants and
// clicks, where the console's microphone would deliver a normally spoken answer.
constexpr double kWavLevelDb = -12.0;

double bandLimitedAt(const std::vector<float>& x, double at, u32 rate) {
  constexpr double kPi = 3.14159265358979323846;
  const double cutoff = kPassBand * std::min<double>(rate, kRate) / rate;  // cycles per input sample
  const double half = kZeroCrossings / (2.0 * cutoff);                     // kernel half width, samples
  const long first = static_cast<long>(std::ceil(at - half)), last = static_cast<long>(std::floor(at + half));
  const long end = static_cast<long>(x.size()) - 1;
  // The sinc's angle 2 pi cutoff d and the window's angle pi d / half, for the tap's distance
  // d from at: sine and cosine of each, turned on by one sample's angle from tap to tap.
  const double d0 = static_cast<double>(first) - at;
  double sinS = std::sin(2 * kPi * cutoff * d0), cosS = std::cos(2 * kPi * cutoff * d0);
  double sinW = std::sin(kPi * d0 / half), cosW = std::cos(kPi * d0 / half);
  const double stepSinS = std::sin(2 * kPi * cutoff), stepCosS = std::cos(2 * kPi * cutoff);
  const double stepSinW = std::sin(kPi / half), stepCosW = std::cos(kPi / half);
  double sum = 0, weights = 0;
  for (long k = first; k <= last; ++k) {
    const double d = static_cast<double>(k) - at;
    const double sinc = d == 0 ? 1.0 : sinS / (2 * kPi * cutoff * d);
    const double w = sinc * (0.42 + 0.5 * cosW + 0.08 * (2 * cosW * cosW - 1));  // Blackman
    sum += w * x[static_cast<size_t>(k < 0 ? 0 : k > end ? end : k)];
    weights += w;
    const double s = sinS * stepCosS + cosS * stepSinS, w2 = sinW * stepCosW + cosW * stepSinW;
    cosS = cosS * stepCosS - sinS * stepSinS;
    sinS = s;
    cosW = cosW * stepCosW - sinW * stepSinW;
    sinW = w2;
  }
  return sum / weights;
}

bool readWav(const char* path, std::vector<s16>* out, char* err, int errLen) {
  std::string bytes;
  if (!hostReadWholeFile(path, "WAV file", &bytes, err, errLen)) return false;
  const std::vector<u8> d(bytes.begin(), bytes.end());
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0) {
    return fail(err, errLen, path, "not a RIFF WAVE file");
  }
  u16 format = 0, channels = 0, bits = 0;
  u32 rate = 0;
  const u8* data = nullptr;
  size_t dataLen = 0;
  for (size_t pos = 12; pos + 8 <= d.size();) {
    const u32 len = le32(&d[pos + 4]);
    const size_t body = pos + 8;
    if (len > d.size() - body) return fail(err, errLen, path, "chunk runs past the end of the file");
    if (std::memcmp(&d[pos], "fmt ", 4) == 0 && len >= 16) {
      format = le16(&d[body]);
      channels = le16(&d[body + 2]);
      rate = le32(&d[body + 4]);
      bits = le16(&d[body + 14]);
      if (format == 0xFFFE && len >= 26) format = le16(&d[body + 24]);  // extensible
    } else if (std::memcmp(&d[pos], "data", 4) == 0) {
      data = &d[body];
      dataLen = len;
    }
    pos = body + len + (len & 1);
  }
  if (!format) return fail(err, errLen, path, "no format chunk");
  if (!data) return fail(err, errLen, path, "no data chunk");
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == 3 && bits == 32;
  if (!pcm && !flt) return fail(err, errLen, path, "only PCM or 32-bit float samples are supported");
  if (channels == 0) return fail(err, errLen, path, "no channels");
  // Rates that recordings have; the resampling's work and output grow with the distance
  // from 11000 Hz, and a rate of a few Hz would make hours of sound of a short file.
  if (rate < kMinRate || rate > kMaxRate) return fail(err, errLen, path, "a sample rate outside 4000 to 768000 Hz");
  const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
  const size_t frames = dataLen / frameBytes;
  std::vector<float> mono(frames);
  for (size_t i = 0; i < frames; ++i) {
    float sum = 0;
    for (u16 c = 0; c < channels; ++c) sum += readSample(data + i * frameBytes + c * (bits / 8), format, bits);
    mono[i] = sum / channels;
  }
  const size_t outLen = frames ? static_cast<size_t>(static_cast<u64>(frames) * kRate / rate) : 0;
  out->resize(outLen);
  const double gain = 32768.0 * std::pow(10.0, kWavLevelDb / 20);
  for (size_t i = 0; i < outLen; ++i) {
    const double v = rate == kRate ? mono[i] : bandLimitedAt(mono, static_cast<double>(i) * rate / kRate, rate);
    const long s = std::lround(v * gain);
    (*out)[i] = static_cast<s16>(s > 32767 ? 32767 : s < -32768 ? -32768 : s);
  }
  return true;
}

}  // namespace

BOOL hostWavRead(const char* path, std::vector<s16>* samples, char* err, int errLen) {
  return readWav(path, samples, err, errLen) ? TRUE : FALSE;
}

BOOL hostMicLoadWav(const char* path, BOOL checkOnly, char* err, int errLen) {
  std::vector<s16> samples;
  if (!readWav(path, &samples, err, errLen)) return FALSE;
  if (!checkOnly) hostMicFeed(samples.data(), static_cast<u32>(samples.size()));
  return TRUE;
}
