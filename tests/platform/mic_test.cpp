// Host microphone and microphone-to-speech stream: devices, mounting, paced delivery, the
// stream's buffering and WAV input.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sndfile.h>
#include <soxr.h>
#include <unistd.h>
#include <sys/stat.h>

#include <csignal>
#include <thread>

#include "platform/include/host.h"
#include "platform/include/m2s.h"
#include "platform/include/mic.h"
#include "platform/include/os.h"
#include "tests/support/memory_cap.h"

// The resampler fails its next g_soxrFailures calls (taking and giving nothing), as a
// resampler out of memory does; g_soxrFailed counts the failed calls.
int g_soxrFailures = 0, g_soxrFailed = 0;
extern "C" soxr_error_t __real_soxr_process(soxr_t, soxr_in_t, size_t, size_t*, soxr_out_t, size_t, size_t*);
extern "C" soxr_error_t __wrap_soxr_process(soxr_t r, soxr_in_t in, size_t inLen, size_t* inDone, soxr_out_t out,
                                            size_t outLen, size_t* outDone) {
  if (g_soxrFailures == 0) return __real_soxr_process(r, in, inLen, inDone, out, outLen, outDone);
  --g_soxrFailures;
  ++g_soxrFailed;
  if (inDone) *inDone = 0;
  if (outDone) *outDone = 0;
  return "out of memory";
}

namespace {

class MicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hostReset();
    OSInit();
    MICInit();
    M2SInit();
  }
  void TearDown() override { hostReset(); }
  // Lets `ms` milliseconds of virtual time pass, then reaches a pump point.
  void wait(s64 ms) {
    hostOsAdvanceTime(OSMillisecondsToTicks(ms));
    hostPump();
  }
  void mountAndStart() {
    hostMicSetDevice(1, HOST_MIC_PRESENT);
    ASSERT_EQ(MICMount(1, ring.data(), static_cast<s32>(ring.size() * 2), nullptr), MIC_RESULT_READY);
    M2SSetActiveChannel(1);
    ASSERT_EQ(M2SOpen(), 0);
    ASSERT_EQ(M2SStart(), 0);
  }
  std::vector<s16> ring = std::vector<s16>(6144);
};

std::vector<s16> ramp(u32 n, s16 from = 1) {
  std::vector<s16> v(n);
  for (u32 i = 0; i < n; ++i) v[i] = static_cast<s16>(from + i);
  return v;
}

TEST_F(MicTest, ProbeReportsTheDeviceInTheSlot) {
  struct Case {
    s32 chan;
    HostMicDevice dev;
    s32 want;
  } cases[] = {{1, HOST_MIC_NONE, MIC_RESULT_NOCARD},
               {1, HOST_MIC_PRESENT, MIC_RESULT_READY},
               {0, HOST_MIC_OTHER, MIC_RESULT_WRONGDEVICE},
               {2, HOST_MIC_PRESENT, MIC_RESULT_INVALID}};
  for (const Case& c : cases) {
    hostMicSetDevice(c.chan, c.dev);
    EXPECT_EQ(MICProbeEx(c.chan), c.want) << c.chan << " " << c.dev;
  }
  s16 buf[16];
  EXPECT_EQ(MICMount(0, buf, sizeof buf, nullptr), MIC_RESULT_WRONGDEVICE);
}

TEST_F(MicTest, MountedMicrophoneHasIdGainAndButton) {
  mountAndStart();
  s32 id = -1;
  EXPECT_EQ(MICGetDeviceID(1, &id), MIC_RESULT_READY);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(MICMount(1, ring.data(), 64, nullptr), MIC_RESULT_ALREADY_MOUNTED);
  EXPECT_EQ(MICSetGain(1, 2), MIC_RESULT_READY);
  EXPECT_EQ(hostMicGain(1), 2);
  u32 buttons = 99;
  EXPECT_EQ(MICGetButton(1, &buttons), MIC_RESULT_READY);
  EXPECT_EQ(buttons, 0u);
  hostMicSetButton(1, TRUE);
  EXPECT_EQ(MICGetButton(1, &buttons), MIC_RESULT_READY);
  EXPECT_EQ(buttons, MIC_BUTTON_0);
  EXPECT_TRUE(MICIsActive(1));
}

TEST_F(MicTest, SamplesArriveInStepWithVirtualTime) {
  mountAndStart();
  const std::vector<s16> in = ramp(2000);
  hostMicFeed(in.data(), static_cast<u32>(in.size()));
  EXPECT_EQ(M2SGetSamplesLeft(), 0);
  wait(100);  // 1100 samples of time
  EXPECT_EQ(M2SGetSamplesLeft(), 1100);
  EXPECT_EQ(hostMicPendingSamples(), 900u);
  wait(1000);  // more time than samples: a dry queue delivers nothing more
  EXPECT_EQ(M2SGetSamplesLeft(), 2000);
  hostMicSetSilenceWhenDry(TRUE);
  wait(10);
  EXPECT_EQ(M2SGetSamplesLeft(), 2110);
}

TEST_F(MicTest, StreamHandsOutAtMost128AndConsumesOnlyOnAdvance) {
  mountAndStart();
  const std::vector<s16> in = ramp(250, 100);
  hostMicFeed(in.data(), static_cast<u32>(in.size()));
  wait(50);
  s16* p = nullptr;
  EXPECT_EQ(M2SGetSamples(&p, 200), 128);
  EXPECT_EQ(p[0], 100);
  EXPECT_EQ(p[127], 227);
  EXPECT_EQ(M2SGetSamples(&p, 110), 110);
  EXPECT_EQ(p[0], 100);  // nothing consumed yet
  EXPECT_EQ(M2SAdvanceBuffer(110), 0);
  EXPECT_EQ(M2SGetSamplesLeft(), 140);
  EXPECT_EQ(M2SGetSamples(&p, 110), 110);
  EXPECT_EQ(p[0], 210);
  // The work buffer set by the caller receives the samples.
  std::vector<s16> work(128);
  M2SSetBuffer(work.data());
  EXPECT_EQ(M2SGetSamples(&p, 110), 110);
  EXPECT_EQ(p, work.data());
  EXPECT_EQ(work[0], 210);
}

TEST_F(MicTest, StreamFailsWhenClosedStoppedOrUnplugged) {
  s16* p = nullptr;
  EXPECT_EQ(M2SGetSamples(&p, 110), -1);  // not open
  mountAndStart();
  EXPECT_EQ(M2SGetSamples(&p, 110), 0);
  M2SStop();
  EXPECT_EQ(M2SGetSamples(&p, 110), -1);
  EXPECT_EQ(M2SGetSamplesLeft(), -1);
  M2SStart();
  hostMicSetDevice(1, HOST_MIC_NONE);
  EXPECT_EQ(M2SGetSamples(&p, 110), -1);
  EXPECT_FALSE(MICIsActive(1));
}

TEST_F(MicTest, PullingAMountedMicrophoneCallsItsDetachCallbackAtAPumpPoint) {
  static s32 detachedChan;
  detachedChan = -1;
  hostMicSetDevice(1, HOST_MIC_PRESENT);
  ASSERT_EQ(MICMount(1, ring.data(), 256, [](s32 chan, s32) { detachedChan = chan; }), 0);
  hostMicSetDevice(1, HOST_MIC_NONE);
  EXPECT_EQ(detachedChan, -1);
  hostPump();
  EXPECT_EQ(detachedChan, 1);
}

TEST_F(MicTest, RingReaderWrapsAtTheRingEnd) {
  ring.resize(100);
  mountAndStart();
  const std::vector<s16> in = ramp(150);
  hostMicFeed(in.data(), static_cast<u32>(in.size()));
  wait(20);  // 220 samples of time: all 150 written, the ring wrapped once
  EXPECT_EQ(MICGetCurrentTop(1), 50);
  s16 out[100];
  EXPECT_EQ(MICGetSamples(1, out, 60, 100), 90);
  EXPECT_EQ(out[0], 61);  // index 60 still holds the first pass; 0 to 49 were overwritten
  EXPECT_EQ(out[89], 150);
  EXPECT_EQ(MICUpdateIndex(1, 60, 90), 50);
}

// A WAV of the given sample format (1 PCM, 3 float) and size, the samples' bytes as given;
// unfinished, its sizes are 0xFFFFFFFF, as a recorder writes them while it records.
std::string wavBytes(u16 format, u16 bits, u32 rate, u16 channels, const std::string& samples,
                     bool unfinished = false) {
  std::string f;
  auto u32le = [&](u32 v) {
    for (int i = 0; i < 4; ++i) f += static_cast<char>(v >> (8 * i));
  };
  auto u16le = [&](u16 v) { f += {static_cast<char>(v), static_cast<char>(v >> 8)}; };
  const u16 frameBytes = static_cast<u16>(channels * bits / 8);
  const u32 dataLen = static_cast<u32>(samples.size());
  f += "RIFF";
  u32le(unfinished ? 0xFFFFFFFF : 36 + dataLen);
  f += "WAVEfmt ";
  u32le(16);
  u16le(format);
  u16le(channels);
  u32le(rate);
  u32le(rate * frameBytes);
  u16le(frameBytes);
  u16le(bits);
  f += "data";
  u32le(unfinished ? 0xFFFFFFFF : dataLen);
  return f + samples;
}

void writeWavBytes(const std::string& path, u16 format, u16 bits, u32 rate, u16 channels, const std::string& samples,
                   bool unfinished = false) {
  std::ofstream(path, std::ios::binary) << wavBytes(format, bits, rate, channels, samples, unfinished);
}

void writeWav(const std::string& path, u32 rate, u16 channels, const std::vector<s16>& interleaved) {
  std::string bytes;
  for (s16 s : interleaved) bytes += {static_cast<char>(s), static_cast<char>(static_cast<u16>(s) >> 8)};
  writeWavBytes(path, 1, 16, rate, channels, bytes);
}

// The level in dB, relative to a tone of `amplitude`, of what is heard away from its ends.
double levelDb(const std::vector<s16>& heard, double amplitude) {
  double power = 0;
  const size_t from = heard.size() / 4, to = heard.size() * 3 / 4;
  for (size_t i = from; i < to; ++i) power += static_cast<double>(heard[i]) * heard[i];
  return 10 * std::log10(power / static_cast<double>(to - from) / (amplitude * amplitude / 2) + 1e-30);
}

// The level at which a tone of `hz` in a WAV at `rate` reaches the microphone at 11000 Hz,
// in dB relative to the tone, measured away from the file's ends.
double heardLevelDb(u32 rate, double hz) {
  const std::string path = std::string(TEST_BINARY_DIR) + "/mic_test_tone.wav";
  const double amplitude = 16000;
  std::vector<s16> tone(rate / 4);  // 0.25 s
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<s16>(std::lround(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate)));
  writeWav(path, rate, 1, tone);
  std::vector<s16> heard;
  char err[256] = "";
  EXPECT_TRUE(hostWavRead(path.c_str(), &heard, err, sizeof err)) << err;
  std::remove(path.c_str());
  return levelDb(heard, amplitude);
}

TEST_F(MicTest, WavAtAnotherRateIsBandLimitedAsTheMicrophoneHearsIt) {
  // What lies above half of 11000 Hz in a recording would fold back into the speech band
  // (a 7 kHz whistle of a 16 kHz file at 4 kHz): the microphone's converter filters it out.
  // The speech band passes, at the level every WAV is heard at.
  const struct {
    u32 rate;
    double hz;
    bool passes;
  } cases[] = {
      {16000, 1000, true},  {16000, 4000, true},   {16000, 7000, false}, {22050, 6000, false},
      {44100, 300, true},   {44100, 3000, true},   {44100, 9000, false}, {48000, 4400, true},
      {48000, 5800, false}, {48000, 15000, false}, {8000, 1000, true},   {8000, 3000, true},
  };
  for (const auto& c : cases) {
    const double db = heardLevelDb(c.rate, c.hz);
    if (c.passes)
      EXPECT_NEAR(db, HOST_SOUND_LEVEL_DB, 0.1) << c.hz << " Hz at " << c.rate << " Hz";
    else
      EXPECT_LT(db, HOST_SOUND_LEVEL_DB - 50.0) << c.hz << " Hz at " << c.rate << " Hz";
  }
}

TEST_F(MicTest, SoundFilesOfEveryFormatAreHeardAtTheOneLevel) {
  // A 1 kHz tone at half of full scale, 48000 Hz, written by libsndfile in each format.
  const struct {
    int format;
    const char* name;
    double within;  // dB
  } cases[] = {
      {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, "wav", 0.1},    {SF_FORMAT_WAV | SF_FORMAT_PCM_24, "wav", 0.1},
      {SF_FORMAT_WAV | SF_FORMAT_PCM_32, "wav", 0.1},    {SF_FORMAT_WAV | SF_FORMAT_DOUBLE, "wav", 0.1},
      {SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, "wav", 0.2}, {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "flac", 0.1},
      {SF_FORMAT_OGG | SF_FORMAT_VORBIS, "ogg", 0.3},    {SF_FORMAT_OGG | SF_FORMAT_OPUS, "opus", 0.3},
  };
  for (const auto& c : cases) {
    const std::string path = std::string(TEST_BINARY_DIR) + "/mic_test_format." + c.name;
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = c.format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << c.format << ": " << sf_strerror(nullptr);
    std::vector<float> tone(12000);
    for (size_t i = 0; i < tone.size(); ++i)
      tone[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 1000 * static_cast<double>(i) / 48000));
    sf_writef_float(f, tone.data(), static_cast<sf_count_t>(tone.size()));
    sf_close(f);
    std::vector<s16> heard;
    char err[256] = "";
    ASSERT_TRUE(hostWavRead(path.c_str(), &heard, err, sizeof err)) << err;
    EXPECT_GE(heard.size(), 2748u) << c.format;  // 0.25 s, and what a block's padding adds
    EXPECT_NEAR(levelDb(heard, 0.5 * 32768), HOST_SOUND_LEVEL_DB, c.within) << c.format;
    std::remove(path.c_str());
  }
}

TEST_F(MicTest, AnUnfinishedRecordingIsReadToTheFileEnd) {
  // A recorder writes sizes of 0xFFFFFFFF while it records: the sound is what the file holds.
  const std::string path = std::string(TEST_BINARY_DIR) + "/mic_test_unfinished.wav";
  std::string bytes;
  for (s16 s : ramp(1100, 1000)) bytes += {static_cast<char>(s), static_cast<char>(static_cast<u16>(s) >> 8)};
  writeWavBytes(path, 1, 16, 11000, 1, bytes, true);
  std::vector<s16> heard;
  char err[256] = "";
  ASSERT_TRUE(hostWavRead(path.c_str(), &heard, err, sizeof err)) << err;
  ASSERT_EQ(heard.size(), 1100u);
  EXPECT_EQ(heard[1099], std::lround(2099 * hostSoundGain() / 32768));
  std::remove(path.c_str());
}

TEST_F(MicTest, SoundLongerThanTheBoundIsRefused) {
  // A file of more than the bound is refused before it is read; so is a stream of it from a
  // pipe as soon as that much has come (its size says 0xFFFFFFFF).
  const std::string path = std::string(TEST_BINARY_DIR) + "/mic_test_long.wav";
  const std::string minute(11000 * 60, '\x80');  // 8-bit silence
  std::string tooLong;
  for (u32 m = 0; m <= HOST_SOUND_MAX_SECONDS / 60; ++m) tooLong += minute;
  writeWavBytes(path, 1, 8, 11000, 1, tooLong);
  std::vector<s16> heard;
  char err[256] = "";
  EXPECT_FALSE(hostWavRead(path.c_str(), &heard, err, sizeof err));
  EXPECT_NE(std::string(err).find("minutes of sound"), std::string::npos) << err;
  std::remove(path.c_str());

  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  void (*oldPipe)(int) = std::signal(SIGPIPE, SIG_IGN);
  std::thread recorder([&] {  // the header, then a minute after another, until refused
    std::ofstream f(path, std::ios::binary);
    f << wavBytes(1, 8, 11000, 1, "", true);
    for (u32 m = 0; f && m <= HOST_SOUND_MAX_SECONDS / 60 + 1; ++m) f << minute << std::flush;
  });
  heard.clear();
  EXPECT_FALSE(hostWavRead(path.c_str(), &heard, err, sizeof err));
  EXPECT_NE(std::string(err).find("minutes of sound"), std::string::npos) << err;
  recorder.join();
  std::signal(SIGPIPE, oldPipe);
  std::remove(path.c_str());
}

// A pipe whose header allows terabytes within the bound (768000 Hz in 1024 channels of 8-byte
// samples) and whose sound never ends is refused once as much has come as a pipe's sound is
// ever held to, not read until memory runs out.
TEST_F(MicTest, AnEndlessPipeIsRefusedBeforeItFillsTheMemory) {
  const std::string path = std::string(TEST_BINARY_DIR) + "/mic_test_endless.wav";
  std::remove(path.c_str());
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  void (*oldPipe)(int) = std::signal(SIGPIPE, SIG_IGN);
  std::vector<s16> heard;
  char err[256] = "";
  {
    const testsupport::MemoryCap cap(size_t{512} << 20);
    std::thread recorder([&] {  // the header, then zeros until refused
      std::ofstream f(path, std::ios::binary);
      f << wavBytes(3, 64, 768000, 1024, "", true);
      const std::string zeros(65536, '\0');
      while (f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()))) {
      }
    });
    EXPECT_FALSE(hostWavRead(path.c_str(), &heard, err, sizeof err));
    recorder.join();
  }
  EXPECT_EQ(std::string(err), path + ": more than 256 MiB piped in (a file is read from its name without this bound)");
  std::signal(SIGPIPE, oldPipe);
  std::remove(path.c_str());
}

TEST_F(MicTest, DamagedFloatSamplesAreHeardAsSilenceOrFullScale) {
  // A float WAV of quiet with one damaged sample, at the microphone's rate and resampled: a
  // sample that is not a number or infinite is heard as quiet; a finite one far beyond full
  // scale (a damaged exponent) as one sample at most at full scale, not as a burst of
  // full-scale clicks.
  const std::string path = std::string(TEST_BINARY_DIR) + "/mic_test_float.wav";
  const double fullScale = std::round(hostSoundGain());  // 8231
  const struct {
    float damaged;
    double loudest;    // at most
    size_t overQuiet;  // samples louder than twice the quiet, at most
  } cases[] = {
      {std::numeric_limits<float>::quiet_NaN(), 600, 0},  // the quiet is 82
      {-std::numeric_limits<float>::infinity(), 600, 0},
      {1e30f, fullScale, 12},
      {-1e30f, fullScale, 12},
  };
  for (const auto& c : cases) {
    for (u32 rate : {11000u, 22050u}) {
      std::vector<float> samples(2205, 0.01f);
      samples[1100] = c.damaged;
      writeWavBytes(path, 3, 32, rate, 1,
                    std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 4));
      std::vector<s16> heard;
      char err[256] = "";
      ASSERT_TRUE(hostWavRead(path.c_str(), &heard, err, sizeof err)) << err;
      ASSERT_FALSE(heard.empty());
      s32 loudest = 0;
      size_t over = 0;
      for (s16 h : heard) {
        loudest = std::max(loudest, std::abs(static_cast<s32>(h)));
        over += std::abs(static_cast<s32>(h)) > 2 * 0.01 * fullScale;
      }
      EXPECT_LE(loudest, c.loudest) << c.damaged << " at " << rate;
      EXPECT_LE(over, c.overQuiet) << c.damaged << " at " << rate;
    }
  }
  std::remove(path.c_str());
}

TEST_F(MicTest, WavIsMixedToMonoAndResampledTo11000) {
  const std::string path = std::string(TEST_BINARY_DIR) + "/mic_test_stereo.wav";
  std::vector<s16> stereo;
  for (int i = 0; i < 2200; ++i) {  // 100 ms at 22000 Hz: left 4000, right 12000
    stereo.push_back(4000);
    stereo.push_back(12000);
  }
  writeWav(path, 22000, 2, stereo);
  char err[256] = "";
  ASSERT_TRUE(hostMicLoadWav(path.c_str(), TRUE, err, sizeof err)) << err;
  EXPECT_EQ(hostMicPendingSamples(), 0u);  // only checked
  ASSERT_TRUE(hostMicLoadWav(path.c_str(), FALSE, err, sizeof err)) << err;
  EXPECT_EQ(hostMicPendingSamples(), 1100u);
  mountAndStart();
  wait(10);
  s16* p = nullptr;
  ASSERT_EQ(M2SGetSamples(&p, 110), 110);
  const s16 heard = static_cast<s16>(std::lround(8000 * std::pow(10.0, HOST_SOUND_LEVEL_DB / 20)));  // 2010
  EXPECT_EQ(p[0], heard);
  EXPECT_EQ(p[109], heard);

  for (u32 rate : {0u, 100u, 1000000u}) {  // no recording is sampled so
    writeWav(path, rate, 1, ramp(64));
    EXPECT_FALSE(hostMicLoadWav(path.c_str(), TRUE, err, sizeof err)) << rate;
    EXPECT_NE(std::string(err).find("sample rate of " + std::to_string(rate) + " Hz"), std::string::npos) << err;
  }
  std::ofstream(path, std::ios::binary) << "RIFF....WAVEjunk";
  EXPECT_FALSE(hostMicLoadWav(path.c_str(), TRUE, err, sizeof err));
  EXPECT_NE(std::string(err).find(path), std::string::npos);
  EXPECT_FALSE(hostMicLoadWav("/nonexistent/x.wav", TRUE, err, sizeof err));
  EXPECT_FALSE(hostMicLoadWav("/dev/zero", TRUE, err, sizeof err));  // no sound file, and without end
  std::remove(path.c_str());
}

// A new pipe at `path` that a writer gives `bytes` once (cat answer.wav | ...) while it
// lives. A reader that opened the spent pipe again would wait for a writer for ever: once the
// bytes are written, it is given writers that write nothing, so that it fails, not hangs.
class PipeIn {
 public:
  PipeIn(const std::string& path, const std::string& bytes) : path_(path), oldPipe_(std::signal(SIGPIPE, SIG_IGN)) {
    std::remove(path.c_str());
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    thread_ = std::thread([this, bytes] {
      std::ofstream(path_, std::ios::binary) << bytes;
      written_ = true;
      for (; !done_; std::this_thread::sleep_for(std::chrono::milliseconds(5)))
        if (const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) close(fd);
    });
  }
  ~PipeIn() {
    done_ = true;
    // A writer still waiting for a reader (the pipe was never opened) is let go.
    for (; !written_; std::this_thread::sleep_for(std::chrono::milliseconds(5)))
      if (const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK); fd >= 0) close(fd);
    thread_.join();
    std::signal(SIGPIPE, oldPipe_);
    std::remove(path_.c_str());
  }

 private:
  std::string path_;
  void (*oldPipe_)(int);
  std::atomic<bool> written_ = false, done_ = false;
  std::thread thread_;
};

std::string sixteenBits(const std::vector<s16>& samples) {
  std::string bytes;
  for (s16 s : samples) bytes += {static_cast<char>(s), static_cast<char>(static_cast<u16>(s) >> 8)};
  return bytes;
}

// A WAV (as wavBytes makes it) with a chunk of `size` bytes put at byte `at` (12: before the
// format chunk, 36: between it and the sound).
std::string withChunk(const std::string& wav, const char* id, u32 size, size_t at) {
  std::string chunk = id;
  for (int i = 0; i < 4; ++i) chunk += static_cast<char>(size >> (8 * i));
  chunk += std::string(size, '\0');
  std::string out = wav.substr(0, at) + chunk + wav.substr(at);
  const u32 riff = static_cast<u32>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>(riff >> (8 * i));
  return out;
}

// A sound file piped in (cat answer.wav | quizmain --mic /dev/stdin) is heard as the file
// is, once checked and then queued as the game's options do, though a pipe is read once;
// also when more chunks come before its sound than the first look at a pipe takes in.
TEST_F(MicTest, APipedSoundFileIsHeardAsTheFile) {
  const std::string path = std::string(TEST_BINARY_DIR) + "/mic_test_pipe.wav";
  constexpr u32 kLarge = (u32{3} << 20) / 2;  // 1.5 MiB
  for (u32 rate : {11000u, 44100u}) {
    const std::string plain = wavBytes(1, 16, rate, 1, sixteenBits(ramp(rate / 10, -2000)));
    for (const std::string& wav : {plain, withChunk(plain, "JUNK", kLarge, 12), withChunk(plain, "LIST", kLarge, 36)}) {
      std::remove(path.c_str());
      std::ofstream(path, std::ios::binary) << plain;
      std::vector<s16> fromFile, piped;
      char err[256] = "";
      ASSERT_TRUE(hostWavRead(path.c_str(), &fromFile, err, sizeof err)) << err;
      std::ofstream(path, std::ios::binary) << wav;
      std::vector<s16> withChunks;
      EXPECT_TRUE(hostWavRead(path.c_str(), &withChunks, err, sizeof err)) << err;
      EXPECT_EQ(withChunks, fromFile) << rate << " " << wav.size();
      {
        const PipeIn pipe(path, wav);
        EXPECT_TRUE(hostWavRead(path.c_str(), &piped, err, sizeof err)) << err;
      }
      EXPECT_EQ(piped, fromFile) << rate << " " << wav.size();
      const PipeIn pipe(path, wav);
      const u32 pending = hostMicPendingSamples();
      EXPECT_TRUE(hostMicLoadWav(path.c_str(), TRUE, err, sizeof err)) << err;
      EXPECT_TRUE(hostMicLoadWav(path.c_str(), FALSE, err, sizeof err)) << err;
      EXPECT_EQ(hostMicPendingSamples() - pending, fromFile.size()) << rate << " " << wav.size();
    }
  }
}

// A file that gives no sound is refused with what is wrong with it, from a file or a pipe.
TEST_F(MicTest, ARefusedSoundFileSaysWhatIsWrongWithIt) {
  const std::string path = std::string(TEST_BINARY_DIR) + "/mic_test_refused.wav";
  const std::string sound = sixteenBits(ramp(100));
  const std::string twoData = wavBytes(1, 16, 16000, 1, sound) + "data" + std::string("\xC8\0\0\0", 4) + sound;
  // A LIST chunk of 3 bytes without its pad byte before the sound; the longer one reaches past
  // the head of a file looked at.
  const auto unpadded = [](const std::string& wav) {
    return wav.substr(0, 36) + std::string("LIST\3\0\0\0abc", 11) + wav.substr(36);
  };
  const char* const kUnpadded = "a WAV without the pad byte after its 'LIST' chunk of odd size";
  const struct {
    std::string bytes, why;
  } cases[] = {
      {wavBytes(1, 16, 0, 1, sound), "a sample rate of 0 Hz (sound files are read at 4000 to 768000 Hz)"},
      {twoData, "a WAV with two data chunks (its sound belongs in one)"},
      {wavBytes(1, 16, 16000, 0, sound), "a WAV of no channels"},
      {std::string("RIFF\x04\0\0\0WAVE", 12), "a WAV without its format chunk"},
      {std::string(5000, 'x'), "not a sound file: it begins as none of the formats read (WAV, FLAC, Ogg, ...)"},
      {"", "an empty file, not a sound file"},
      {unpadded(wavBytes(1, 16, 16000, 1, sound)), kUnpadded},
      {unpadded(wavBytes(1, 16, 16000, 1, sixteenBits(ramp(50000)))), kUnpadded},
      {wavBytes(1, 16, 16000, 1, sound).replace(16, 4, 4, '\xFF'),
       "a WAV whose 'fmt ' chunk runs past the end of the file"},
  };
  for (const auto& c : cases) {
    for (bool piped : {false, true}) {
      std::remove(path.c_str());
      std::vector<s16> heard;
      char err[256] = "";
      if (piped) {
        const PipeIn pipe(path, c.bytes);
        EXPECT_FALSE(hostWavRead(path.c_str(), &heard, err, sizeof err));
      } else {
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_FALSE(hostWavRead(path.c_str(), &heard, err, sizeof err));
      }
      EXPECT_EQ(std::string(err), path + ": " + c.why) << (piped ? "piped" : "file");
      std::remove(path.c_str());
    }
  }
}

// A resampler that fails is said once, not heard as silence or asked again for ever.
TEST_F(MicTest, AFailingResamplerIsSaidOnce) {
  const std::string path = std::string(TEST_BINARY_DIR) + "/mic_test_resampler.wav";
  writeWav(path, 22050, 1, ramp(2205));
  std::vector<s16> heard;
  char err[256] = "";
  g_soxrFailures = 1000;  // more than a file needs: a reader that goes on gets through
  g_soxrFailed = 0;
  EXPECT_FALSE(hostWavRead(path.c_str(), &heard, err, sizeof err));
  g_soxrFailures = 0;
  EXPECT_EQ(std::string(err), path + ": the resampling to 11000 Hz failed: out of memory");
  EXPECT_EQ(g_soxrFailed, 1);
  std::remove(path.c_str());
}

}  // namespace

namespace {

TEST_F(MicTest, MicOptionNeedsAUsableWav) {
  const char* argv[] = {"quizmain", "--mic", "/nonexistent/answer.wav"};
  HostOptions opts;
  char err[256] = "";
  EXPECT_EQ(hostParseOptions(3, const_cast<char**>(argv), &opts, err, sizeof err), -1);
  EXPECT_NE(std::string(err).find("/nonexistent/answer.wav"), std::string::npos);
}

}  // namespace
