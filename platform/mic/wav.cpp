// Sound files for the host microphone: what libsndfile reads (WAV of any sample format, a
// stream's unfinished size included; FLAC, Ogg and the rest), any rate from 4000 to
// 768000 Hz and any channel count, mixed down to mono and resampled to 11000 Hz signed
// 16-bit by libsoxr. The resampling band-limits the sound as the microphone's converter
// does: flat to 4.5 kHz, stopped from 5.5 kHz (half of 11000 Hz), so that what a recording
// at a higher rate holds above that (a breath, a click, a sibilant) does not fold into the
// speech band. The file's full scale is the recording's, not the microphone's clipping
// point, so it reaches the engine at the one level of level.cpp.
#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "platform/host/internal.h"
#include "platform/include/host.h"
#include "platform/include/mic.h"

namespace {

constexpr u32 kRate = MIC_SAMPLE_RATE;
constexpr u32 kMinRate = 4000, kMaxRate = 768000;
// Pass band and stop band of the resampling, as fractions of the lower rate's half: sampled
// down to 11000 Hz, flat to 4500 Hz and at least 120 dB down from 5500 Hz.
constexpr double kPassBandEnd = 4500.0 / 5500.0, kStopBandBegin = 1.0;
constexpr size_t kChunkFrames = 4096;

bool fail(char* err, int errLen, const char* path, const char* what) {
  hostMessage(err, errLen, "%s: %s", path, what);
  return false;
}

// One sample as heard: a damaged float (not a number, infinite) is silence, and a float
// beyond full scale (a damaged exponent: 1e30) is full scale. Left as they are, the filter
// would spread either over its neighbours and the rounding make them full-scale clicks.
float heard(float s) { return std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f; }

// The file's sound, mixed to mono, chunk by chunk: at most `limit` frames, so that a stream
// that never ends (a pipe) or a size no recording has is refused, not read without end.
class MonoReader {
 public:
  MonoReader(SNDFILE* f, int channels) : f_(f), channels_(channels), frame_(kChunkFrames * channels) {}
  // The next frames into mono (at most its size); 0 at the end.
  size_t read(std::vector<float>* mono) {
    const sf_count_t n = sf_readf_float(f_, frame_.data(), static_cast<sf_count_t>(mono->size()));
    for (sf_count_t i = 0; i < n; ++i) {
      float sum = 0;
      for (int c = 0; c < channels_; ++c) sum += heard(frame_[static_cast<size_t>(i * channels_ + c)]);
      (*mono)[static_cast<size_t>(i)] = sum / static_cast<float>(channels_);
    }
    return n > 0 ? static_cast<size_t>(n) : 0;
  }

 private:
  SNDFILE* f_;
  int channels_;
  std::vector<float> frame_;
};

struct SfClose {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
struct SoxrDelete {
  void operator()(soxr* s) const { soxr_delete(s); }
};

bool readSound(const char* path, std::vector<s16>* out, char* err, int errLen) {
  if (!hostCheckReadable(path, "sound file", err, errLen)) return false;
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SfClose> f(sf_open(path, SFM_READ, &info));
  if (!f) {
    const std::string why = std::string("not a sound file that can be read (") + sf_strerror(nullptr) + ")";
    return fail(err, errLen, path, why.c_str());
  }
  if (info.channels <= 0) return fail(err, errLen, path, "no channels");
  // Rates that recordings have; the resampling's work and output grow with the distance
  // from 11000 Hz, and a rate of a few Hz would make hours of sound of a short file.
  const u32 rate = static_cast<u32>(info.samplerate);
  if (info.samplerate < static_cast<int>(kMinRate) || rate > kMaxRate)
    return fail(err, errLen, path, "a sample rate outside 4000 to 768000 Hz");
  char tooLong[64];
  std::snprintf(tooLong, sizeof tooLong, "longer than %u minutes of sound", HOST_SOUND_MAX_SECONDS / 60);
  const u64 limit = static_cast<u64>(rate) * HOST_SOUND_MAX_SECONDS;
  // A file's length is known before reading it; a pipe's (its header's) is not, and is
  // counted as it is read.
  if (info.seekable && info.frames > 0 && static_cast<u64>(info.frames) > limit)
    return fail(err, errLen, path, tooLong);
  MonoReader reader(f.get(), info.channels);
  std::vector<float> mono(kChunkFrames);
  out->clear();
  u64 frames = 0;
  if (rate == kRate) {
    for (size_t n; (n = reader.read(&mono)) > 0;) {
      if ((frames += n) > limit) return fail(err, errLen, path, tooLong);
      for (size_t i = 0; i < n; ++i) out->push_back(hostSoundToMic(mono[i]));
    }
    return true;
  }
  soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  quality.passband_end = kPassBandEnd;
  quality.stopband_begin = kStopBandBegin;
  soxr_error_t soxrErr = nullptr;
  std::unique_ptr<soxr, SoxrDelete> resampler(soxr_create(rate, kRate, 1, &soxrErr, nullptr, &quality, nullptr));
  if (!resampler) return fail(err, errLen, path, soxrErr);
  // The file's first and last samples are held for `hold` samples beyond its ends, so that a
  // start or an end away from zero does not become a step. `hold` is a whole number of
  // periods of the two rates (at least 50 ms) and the output it makes is dropped again.
  const u32 period = rate / std::gcd(rate, kRate);
  const u32 hold = (rate / 20 + period - 1) / period * period;
  const u64 holdOut = static_cast<u64>(hold) * kRate / rate;
  std::vector<float> resampled(static_cast<size_t>(kChunkFrames * static_cast<u64>(kRate) / kMinRate + 64));
  float last = 0;
  u64 made = 0;
  // Resamples n samples (none: the end of the sound), keeping what lies past the held start.
  auto push = [&](const float* in, size_t n) {
    for (;;) {
      size_t used = 0, done = 0;
      soxr_process(resampler.get(), in, n, &used, resampled.data(), resampled.size(), &done);
      for (size_t i = 0; i < done; ++i, ++made)
        if (made >= holdOut) out->push_back(hostSoundToMic(resampled[i]));
      if (in) {
        in += used;
        n -= used;
        if (n == 0) return;
      } else if (done == 0) {
        return;  // all of it is out
      }
    }
  };
  for (size_t n; (n = reader.read(&mono)) > 0;) {
    if ((frames += n) > limit) return fail(err, errLen, path, tooLong);
    if (frames == n) {
      const std::vector<float> first(hold, mono[0]);
      push(first.data(), first.size());
    }
    push(mono.data(), n);
    last = mono[n - 1];
  }
  if (frames == 0) return true;
  const std::vector<float> held(hold, last);
  push(held.data(), held.size());
  push(nullptr, 0);
  out->resize(static_cast<size_t>(frames * kRate / rate));
  return true;
}

}  // namespace

BOOL hostWavRead(const char* path, std::vector<s16>* samples, char* err, int errLen) {
  return readSound(path, samples, err, errLen) ? TRUE : FALSE;
}

BOOL hostMicLoadWav(const char* path, BOOL checkOnly, char* err, int errLen) {
  std::vector<s16> samples;
  if (!readSound(path, &samples, err, errLen)) return FALSE;
  if (!checkOnly) hostMicFeed(samples.data(), static_cast<u32>(samples.size()));
  return TRUE;
}
