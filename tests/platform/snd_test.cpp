// Host sound system: streams decoding ADPCM from auxiliary memory and asking for refills,
// the song and effect end model, fades, and auxiliary memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/internal.h"
#include "platform/include/ai.h"
#include "platform/include/ar.h"
#include "platform/include/arq.h"
#include "platform/include/ax.h"
#include "platform/include/host.h"
#include "platform/include/os.h"
#include "platform/include/snd.h"
#include "common/byteorder.h"
#include "common/sndbank.h"
#include "platform/include/vi.h"
#include "tests/support/memory_cap.h"

namespace {

class SndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hostReset();
    OSInit();
    AIInit(nullptr);
    ARInit(stack, 2);
    ARQInit();
    ASSERT_EQ(sndInit(64, 48, 16, 1, 0, 0x100000), SND_ERR_OK);
    static int project, samples, sdir, pool;
    ASSERT_TRUE(sndPushGroup(&project, 0, &samples, &sdir, &pool));
    ASSERT_TRUE(sndPushGroup(&project, 1, &samples, &sdir, &pool));
  }
  void TearDown() override { hostReset(); }
  static void retrace(int n) {
    for (int i = 0; i < n; ++i) VIWaitForRetrace();
  }
  u32 stack[2] = {};
};

struct Refill {
  u32 len1, len2;
};
std::vector<Refill> refills;
u32 supplyAt = 0;  // the callback supplies what was played once this much is pending
u32 onUpdate(void*, u32 len1, void*, u32 len2, uintptr_t) {
  refills.push_back({len1, len2});
  return len1 + len2 >= supplyAt ? len1 + len2 : 0;
}

// An active DSP-ADPCM stream of `ring` samples from `buf` at `rate`, its ring handed over at
// once; refills go to onUpdate.
SND_STREAMID activeAdpcmStream(u8* buf, u32 ring, u32 rate, SND_ADPCMSTREAM_INFO* info) {
  const SND_STREAMID id =
      sndStreamAllocEx(255, buf, ring, rate, 127, 0, 0, 0, 0, 0,
                       SND_STREAM_ADPCM | SND_STREAM_INACTIVE | SND_STREAM_MANUALARAMUPD, onUpdate, 7, info);
  if (id == SND_ID_ERROR) return id;
  sndStreamARAMUpdate(id, 0, ring, 0, 0);
  return sndStreamActivate(id) ? id : SND_ID_ERROR;
}

}  // namespace

TEST_F(SndTest, AdpcmStreamDecodesFromAuxiliaryMemoryAndReportsPlayedRegions) {
  // Two frames: predictor 0 with coefficients (1.0, 0) accumulates the nibbles; scale 1.
  alignas(32)
      u8 buf[32] = {0x00, 0x12, 0x34, 0x56, 0x70, 0x00, 0x00, 0xF0, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  SND_ADPCMSTREAM_INFO info{};
  info.coefTab[0][0] = 2048;
  info.coefTab[1][0] = 0;
  buf[8] = 0x10;  // second frame: predictor 1 (all zero), scale 1
  buf[9] = 0x1F;
  refills.clear();
  supplyAt = 20;
  const SND_STREAMID id = activeAdpcmStream(buf, 28, 6000, &info);
  ASSERT_NE(id, SND_ID_ERROR);
  retrace(1);  // 6000 Hz: 100 samples a retrace, the 28-sample ring wraps
  u32 n = 0;
  const s16* pcm = hostSndStreamCapture(id, &n);
  ASSERT_EQ(n, 100u);
  const s16 first[14] = {1, 3, 6, 10, 15, 21, 28, 28, 28, 28, 28, 28, 27, 27};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(pcm[i], first[i]) << i;
  EXPECT_EQ(pcm[14], 1);   // predictor 1, nibble 1
  EXPECT_EQ(pcm[15], -1);  // nibble 0xF
  ASSERT_EQ(refills.size(), 1u);
  EXPECT_EQ(refills[0].len1, 28u);  // never more than the ring
  EXPECT_EQ(refills[0].len2, 0u);
  HostSndStreamState st{};
  ASSERT_TRUE(hostSndStream(id, &st));
  EXPECT_EQ(st.played, 100u);
  EXPECT_EQ(st.supplied, 28u);
  sndStreamDeactivate(id);
  retrace(1);
  EXPECT_EQ(hostSndStreamCapture(id, &n) != nullptr, true);
  EXPECT_EQ(n, 100u);  // inactive: nothing more plays
}

// A stream that plays on keeps only the start of its capture: its memory stays bounded.
TEST_F(SndTest, AStreamPlayingOnHoldsABoundedCapture) {
  alignas(32) u8 buf[32] = {0x00, 0x12, 0x34, 0x56, 0x70, 0x00, 0x00, 0xF0};
  SND_ADPCMSTREAM_INFO info{};
  info.coefTab[0][0] = 2048;
  supplyAt = 0;
  const SND_STREAMID id = activeAdpcmStream(buf, 14, 48000, &info);
  ASSERT_NE(id, SND_ID_ERROR);
  retrace(static_cast<int>(HOST_SND_CAPTURE_MAX / 800 + 60));  // 800 samples a retrace, a second past the bound
  u32 n = 0;
  const s16* pcm = hostSndStreamCapture(id, &n);
  EXPECT_EQ(n, HOST_SND_CAPTURE_MAX);
  EXPECT_EQ(pcm[0], 1);
  HostSndStreamState st{};
  ASSERT_TRUE(hostSndStream(id, &st));
  EXPECT_GT(st.played, HOST_SND_CAPTURE_MAX);  // it played on all the same
}

// The largest coefficients of a damaged header and full-scale nibbles clamp at the
// sample range instead of overflowing the predictor's sum.
TEST_F(SndTest, LargestCoefficientsClampAtTheSampleRange) {
  alignas(32)
      u8 buf[32] = {0x0F, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x1F, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88};
  SND_ADPCMSTREAM_INFO info{};
  info.coefTab[0][0] = info.coefTab[0][1] = 32767;
  info.coefTab[1][0] = info.coefTab[1][1] = -32768;
  supplyAt = 0;
  const SND_STREAMID id = activeAdpcmStream(buf, 28, 6000, &info);
  ASSERT_NE(id, SND_ID_ERROR);
  retrace(1);
  u32 n = 0;
  const s16* pcm = hostSndStreamCapture(id, &n);
  ASSERT_GE(n, 28u);
  EXPECT_EQ(pcm[13], 32767);
  EXPECT_EQ(pcm[14], -32768);
}

TEST_F(SndTest, RegionsSplitAtTheRingEnd) {
  alignas(32) u8 buf[64] = {};
  refills.clear();
  supplyAt = 1000;  // never supplies: the pending region grows and wraps
  const SND_STREAMID id =
      sndStreamAllocEx(255, buf, 20, 600, 127, 64, 0, 0, 0, 0, SND_STREAM_INACTIVE, onUpdate, 0, nullptr);
  ASSERT_TRUE(sndStreamActivate(id));
  retrace(1);  // 10 samples played
  supplyAt = 10;
  retrace(1);  // 20 pending: supplied
  supplyAt = 1000;
  retrace(1);
  ASSERT_EQ(refills.size(), 3u);
  EXPECT_EQ(refills[0].len1, 10u);
  EXPECT_EQ(refills[1].len1, 20u);
  EXPECT_EQ(refills[2].len1, 10u);  // from ring position 0 again (20 of 20 supplied)
}

TEST_F(SndTest, SongsAndEffectsEndAsTheModelSays) {
  hostSndSetSongLength(-1, 10);
  hostSndSetSongLength(3, 0);  // song 3 plays until stopped
  static int arr;
  const SND_SEQID a = sndSeqPlayEx(1, 2, &arr, nullptr, 0);
  const SND_SEQID b = sndSeqPlayEx(1, 3, &arr, nullptr, 0);
  EXPECT_EQ(sndSeqPlayEx(7, 2, &arr, nullptr, 0), SND_ID_ERROR);  // group not pushed
  EXPECT_NE(a, b);
  retrace(5);
  sndSeqPause(a);
  retrace(10);
  EXPECT_EQ(sndSeqGetValid(a), 1u);  // paused time does not count
  sndSeqContinue(a);
  retrace(5);
  EXPECT_EQ(sndSeqGetValid(a), 0u);
  EXPECT_EQ(sndSeqGetValid(b), 1u);
  sndSeqVolume(0, 999, b, SND_SEQVOL_STOP);
  retrace(30);
  HostSndSeqState st{};
  ASSERT_TRUE(hostSndSeq(b, &st));
  EXPECT_TRUE(st.valid);
  EXPECT_NEAR(st.volume, 63, 1);
  retrace(30);
  EXPECT_EQ(sndSeqGetValid(b), 0u);

  hostSndSetFxLength(-1, 3);
  const SND_VOICEID v = sndFXStartEx(5, 127, 63, 0);
  EXPECT_EQ(sndFXCheck(v), v);
  retrace(3);
  EXPECT_EQ(sndFXCheck(v), SND_ID_ERROR);
  hostSndRefuseFx(1);
  EXPECT_EQ(sndFXStartEx(5, 127, 63, 0), SND_ID_ERROR);
  hostSndSetFxLength(-1, 0);
  for (int i = 0; i < 16; ++i) EXPECT_NE(sndFXStartEx(1, 127, 63, 0), SND_ID_ERROR);
  EXPECT_EQ(sndFXStartEx(1, 127, 63, 0), SND_ID_ERROR);  // 16 effect voices
  EXPECT_EQ(hostSndCallCountOf("sndFXStartEx"), 19u);
}

// A program that keeps calling: the call log keeps the latest 4,096 calls (every one still
// counted), and the songs and effects that have ended are forgotten.
TEST_F(SndTest, CallsSongsAndEffectsAreHeldWithinBounds) {
  hostSndSetSongLength(-1, 1);
  hostSndSetFxLength(-1, 1);
  static int arr;
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(sndFXStartEx(1, 127, 63, 0), static_cast<SND_VOICEID>(i));
    ASSERT_EQ(sndSeqPlayEx(1, 2, &arr, nullptr, 0), static_cast<SND_SEQID>(i));
    retrace(1);
  }
  EXPECT_LE(hostSndHeld(), 2u);
  HostSndSeqState st{};
  EXPECT_FALSE(hostSndSeq(0, &st));
  EXPECT_EQ(hostSndCallCount(), 6003u);  // sndInit, two pushes, two starts a retrace
  EXPECT_EQ(hostSndCallCountOf("sndFXStartEx"), 3000u);
  EXPECT_STREQ(hostSndCallGet(0).name, "");
  EXPECT_STREQ(hostSndCallGet(6002).name, "sndSeqPlayEx");
  EXPECT_EQ(hostSndCallGet(6002).args[5], 2999);
  EXPECT_STREQ(hostSndCallGet(6003 - 4096).name, "sndFXStartEx");
  EXPECT_STREQ(hostSndCallGet(6002 - 4096).name, "");
}

TEST_F(SndTest, AuxiliaryMemoryStackAndCopies) {
  // sndInit took the first block; ARInit hands out from above the system area.
  const u32 a = ARAlloc(100);
  ASSERT_NE(a, 0xFFFFFFFFu);
  EXPECT_EQ(a % 32, 0u);
  EXPECT_EQ(ARAlloc(32), 0xFFFFFFFFu);  // the stack holds two entries
  alignas(32) u8 src[64];
  for (int i = 0; i < 64; ++i) src[i] = static_cast<u8>(i);
  ARQRequest req;
  ASSERT_TRUE(ARQPostRequest(&req, 0, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_LOW, reinterpret_cast<uintptr_t>(src), a, 64,
                             nullptr));
  u8 back[64] = {};
  ASSERT_TRUE(hostArRead(a, back, 64));
  EXPECT_EQ(std::memcmp(src, back, 64), 0);
  EXPECT_FALSE(
      ARQPostRequest(&req, 0, ARQ_TYPE_MRAM_TO_ARAM, 0, reinterpret_cast<uintptr_t>(src), AR_SIZE - 8, 64, nullptr));
  u32 len = 0;
  EXPECT_EQ(ARFree(&len), a);
  EXPECT_EQ(len, 128u);
}

namespace {
int dmaDone = 0, axFrames = 0;
}  // namespace

TEST_F(SndTest, DmaBlocksAndMixerFramesFollowVirtualTime) {
  alignas(32) static u8 block[640];
  AIRegisterDMACallback([] { ++dmaDone; });
  AIInitDMA(block, sizeof block);  // 160 stereo samples: 5 ms
  AIStartDMA();
  AXInit();
  AXRegisterCallback([] { ++axFrames; });
  dmaDone = axFrames = 0;
  retrace(6);  // 100 ms
  EXPECT_EQ(dmaDone, 20);
  EXPECT_EQ(axFrames, 20);
  AIStopDMA();
  AXQuit();
  retrace(3);
  EXPECT_EQ(dmaDone, 20);
  EXPECT_EQ(axFrames, 20);
}

namespace {
std::vector<u8> readFile(const std::string& path) {
  std::vector<u8> bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<u8>(c));
    std::fclose(f);
  }
  return bytes;
}
u32 le32At(const std::vector<u8>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<u32>(b[at + 3]) << 24;
}
}  // namespace

// A temporary audio file of the running test's own (tests run at the same time).
std::string tempWav() {
  return testing::TempDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
         std::to_string(getpid()) + ".wav";
}

// Left-channel samples of a WAV file this writer made, and its rate.
std::vector<s16> wavLeft(const std::vector<u8>& wav, u32* rate) {
  std::vector<s16> left;
  *rate = wav.size() >= 44 ? le32At(wav, 24) : 0;
  for (size_t i = 44; i + 4 <= wav.size(); i += 4) left.push_back(static_cast<s16>(wav[i] | wav[i + 1] << 8));
  return left;
}

// A stream of known content (16-bit PCM ramp 1, 2, 3, ...) at half the mix's rate that
// starts out of step with the mix's clock and plays across many frames: every sample
// reaches the file once, in order. Interpolated, the ramp heard rises by exactly one every
// two mix frames whatever the phase; a sample doubled or dropped breaks the step.
TEST_F(SndTest, AudioFileHoldsEveryStreamSampleOnceWhateverThePhase) {
  const std::string path = tempWav();
  ASSERT_TRUE(hostSndWavOpen(path.c_str()));
  constexpr u32 kRate = 16000, kRing = 16000;
  alignas(32) static u8 buf[kRing * 2];
  for (u32 i = 0; i < kRing; ++i) {
    buf[i * 2] = static_cast<u8>((i + 1) >> 8);  // big-endian, as the console's
    buf[i * 2 + 1] = static_cast<u8>(i + 1);
  }
  const SND_STREAMID id =
      sndStreamAllocEx(255, buf, kRing, kRate, 127, 0, 0, 0, 0, 0, SND_STREAM_INACTIVE, nullptr, 0, nullptr);
  sndStreamARAMUpdate(id, 0, kRing, 0, 0);
  for (int line = 0; line < 3; ++line) {  // each start falls at another phase of the mix
    ASSERT_TRUE(sndStreamActivate(id));
    retrace(50);
    sndStreamDeactivate(id);
    retrace(2);
  }
  u32 rate = 0;
  const std::vector<s16> left = wavLeft(readFile(hostSndWavWriting()), &rate);
  ASSERT_EQ(rate, 2 * kRate);
  std::vector<std::vector<s16>> lines;  // each stretch of sound
  for (size_t i = 0; i < left.size(); ++i) {
    if (left[i] == 0) continue;
    if (i == 0 || left[i - 1] == 0) lines.emplace_back();
    lines.back().push_back(left[i]);
  }
  ASSERT_EQ(lines.size(), 3u);
  constexpr u32 kPerLine = 50 * kRate / 60;  // samples played in 50 retraces
  for (const std::vector<s16>& l : lines) {
    ASSERT_EQ(l[0], 1);
    for (size_t j = 0; j + 2 < l.size(); ++j) ASSERT_EQ(l[j + 2] - l[j], 1) << j;
    EXPECT_NEAR(l.back(), kPerLine - 1, 1);  // the stream heard two samples behind
    EXPECT_NEAR(static_cast<double>(l.size()), 2.0 * l.back(), 2);
  }
  hostSndWavClose();
  std::remove(path.c_str());
}

// A tone in a stream at a lower rate than the mix's (the host's lines play at 22050 Hz)
// reaches the file without images of it above the stream's Nyquist frequency: the energy
// there, by a small DFT of the file, stays 40 dB under the tone's.
TEST_F(SndTest, AStreamAtALowerRateIsNotImagedAboveItsNyquistFrequency) {
  const std::string path = tempWav();
  ASSERT_TRUE(hostSndWavOpen(path.c_str()));
  constexpr u32 kRate = 22050, kTone = 1000;  // the ring holds whole periods: it loops smoothly
  alignas(32) static u8 buf[kRate * 2];
  for (u32 i = 0; i < kRate; ++i) {
    const s16 v = static_cast<s16>(std::lround(16000 * std::sin(2 * M_PI * kTone * i / kRate)));
    buf[i * 2] = static_cast<u8>(static_cast<u16>(v) >> 8);
    buf[i * 2 + 1] = static_cast<u8>(v);
  }
  const SND_STREAMID id =
      sndStreamAllocEx(255, buf, kRate, kRate, 127, 0, 0, 0, 0, 0, SND_STREAM_INACTIVE, nullptr, 0, nullptr);
  sndStreamARAMUpdate(id, 0, kRate, 0, 0);
  ASSERT_TRUE(sndStreamActivate(id));
  retrace(12);
  u32 rate = 0;
  const std::vector<s16> left = wavLeft(readFile(hostSndWavWriting()), &rate);
  constexpr size_t kN = 3200, kFrom = 1000;  // 10 Hz per bin
  ASSERT_GE(left.size(), kFrom + kN);
  auto power = [&](size_t bin) {  // of the Hann-windowed stretch
    double re = 0, im = 0;
    for (size_t i = 0; i < kN; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / kN);
      const double a = 2 * M_PI * static_cast<double>(bin * i % kN) / kN;
      re += w * left[kFrom + i] * std::cos(a);
      im -= w * left[kFrom + i] * std::sin(a);
    }
    return re * re + im * im;
  };
  const size_t toneBin = kTone * kN / rate, nyquistBin = kRate / 2 * kN / rate;
  double tone = 0, images = 0;
  for (size_t b = toneBin - 2; b <= toneBin + 2; ++b) tone += power(b);
  for (size_t b = nyquistBin; b <= kN / 2; ++b) images += power(b);
  EXPECT_LT(10 * std::log10(images / tone), -40.0);
  hostSndWavClose();
  std::remove(path.c_str());
}

// The file is written beside its path and takes its name when closed; a restarted program
// goes on with it from the end of the last whole frame, so that retrace N still starts at
// mix frame (N - 1) x 32000 / 60.
TEST_F(SndTest, AudioFileRunsFromItsOpeningAndContinuesAfterARestart) {
  const std::string path = tempWav();
  ASSERT_TRUE(hostSndWavOpen(path.c_str()));
  const std::string writing = hostSndWavWriting();
  EXPECT_EQ(writing.rfind(path + ".", 0), 0u) << writing;  // beside it
  retrace(3);                                              // nothing has played yet: quiet at the mix's rate, 32000 Hz
  std::vector<u8> wav = readFile(writing);                 // whole after every write, without a close
  EXPECT_EQ(le32At(wav, 24), 32000u);
  EXPECT_EQ(le32At(wav, 40), 1600u * 4);
  EXPECT_NE(access(path.c_str(), F_OK), 0);  // not there before the file is whole
  alignas(32) u8 buf[64] = {0x10, 0x00};     // PCM sample 0: 4096
  const SND_STREAMID id =
      sndStreamAllocEx(255, buf, 20, 6000, 127, 64, 0, 0, 0, 0, SND_STREAM_INACTIVE, nullptr, 0, nullptr);
  sndStreamARAMUpdate(id, 0, 20, 0, 0);
  ASSERT_TRUE(sndStreamActivate(id));
  retrace(2);
  sndStreamDeactivate(id);
  retrace(3);  // quiet again
  wav = readFile(writing);
  ASSERT_EQ(wav.size(), 44u + 4266 * 4);  // 8 retraces of 533.33 frames
  EXPECT_EQ(le32At(wav, 40), 4266u * 4);
  u32 rate = 0;
  const std::vector<s16> left = wavLeft(wav, &rate);
  EXPECT_EQ(std::count(left.begin(), left.begin() + 1600, 0), 1600);
  // 200 samples in 2 retraces: 10 times round the ring, sample 0 heard across 5.33 mix
  // frames on either side of it each time (a sum of 10 x 5.33 x its value).
  const double sum = std::accumulate(left.begin() + 1600, left.end(), 0.0);
  EXPECT_NEAR(sum, 10 * 4096 * 63 / 127 * 32000.0 / 6000, 1000);
  EXPECT_EQ(std::count(left.begin() + 3200, left.end(), 0), 4266 - 3200);

  // The program restarts a third of a frame later: the file it leaves, and the sound time at
  // its last frame's end.
  const s64 frameEnd = OSGetTime();
  hostOsAdvanceTime(OS_TIMER_CLOCK / 180);
  hostPump();
  ASSERT_GT(readFile(writing).size(), wav.size());
  const HostSndWavHandOver handed = hostSndWavHandOver(frameEnd);
  EXPECT_EQ(handed.writing, writing);
  ASSERT_TRUE(hostSndWavResume(path.c_str(), handed));
  hostSndWavStart();
  retrace(1);
  hostSndWavClose();
  wav = readFile(path);
  EXPECT_EQ(le32At(wav, 40), 4800u * 4);  // 9 retraces
  ASSERT_EQ(wav.size(), 44u + 4800 * 4);
  const std::vector<s16> resumed = wavLeft(wav, &rate);
  EXPECT_EQ(std::accumulate(resumed.begin() + 1600, resumed.begin() + 4266, 0.0), sum);
  EXPECT_EQ(std::count(resumed.begin() + 3200, resumed.end(), 0), 4800 - 3200);
  EXPECT_NE(access(writing.c_str(), F_OK), 0);  // renamed
  std::remove(path.c_str());
}

// A restarted program goes on only with the file the program before it made for the path.
// A link planted under its name (to a file of the same shape, its inode handed over), a
// file with another link, a sibling under another name, or another file under the name:
// each is left byte for byte as it was, and a fresh file starts at the restart. A sound
// time far past the file's end (a day) does not make the file longer than it is.
TEST_F(SndTest, ARestartGoesOnOnlyWithTheFileItsRunMade) {
  enum Plant { kSymlink, kHardLink, kSibling, kSwapped, kADay };
  const struct {
    Plant plant;
    const char* why;  // the reason said, nullptr: the file goes on
  } cases[] = {
      {kSymlink, "Too many levels of symbolic links"},
      {kHardLink, "has another link"},
      {kSibling, "is not named as its temporary file"},
      {kSwapped, "is not the file the run before wrote"},
      {kADay, nullptr},
  };
  const std::string dir = testing::TempDir() + "/wav_handover_" + std::to_string(getpid());
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    const std::string path = dir + "/song.wav";
    hostReset();
    ASSERT_TRUE(hostSndWavOpen(path.c_str()));
    retrace(3);  // 1600 frames
    HostSndWavHandOver from = hostSndWavHandOver(OSGetTime());
    const std::vector<u8> sound = readFile(from.writing);
    ASSERT_EQ(sound.size(), 44u + 1600 * 4);
    // A file of the same shape and rate elsewhere, which only the checks of the file tell
    // from the one handed over. The file handed over stays (its inode is not reused).
    const std::string other = dir + (c.plant == kSibling ? "/song.wav.bak" : "/mic.wav");
    std::FILE* f = std::fopen(other.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(sound.data(), 1, sound.size(), f);
    std::fclose(f);
    struct stat st;
    ASSERT_EQ(stat(other.c_str(), &st), 0);
    int planted = 0;
    if (c.plant != kADay && c.plant != kSibling) planted |= rename(from.writing.c_str(), (dir + "/kept").c_str());
    if (c.plant == kSymlink) planted |= symlink(other.c_str(), from.writing.c_str());
    if (c.plant == kHardLink) planted |= link(other.c_str(), from.writing.c_str());
    if (c.plant == kSwapped) planted |= rename(other.c_str(), from.writing.c_str());
    ASSERT_EQ(planted, 0) << c.plant;
    if (c.plant == kSymlink || c.plant == kHardLink) from.device = st.st_dev, from.inode = st.st_ino;
    if (c.plant == kSibling) from = {other, st.st_dev, st.st_ino, from.played};
    if (c.plant == kADay) from.played = 86400LL * OS_TIMER_CLOCK;

    testing::internal::CaptureStderr();
    ASSERT_TRUE(hostSndWavResume(path.c_str(), from));
    hostSndWavStart();
    retrace(1);
    hostSndWavClose();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << c.plant;
    ASSERT_LT(st.st_size, 1 << 20) << c.plant;  // not read when it has grown
    const std::vector<u8> wav = readFile(path);
    ASSERT_GE(wav.size(), 44u) << c.plant;
    EXPECT_EQ(le32At(wav, 40), wav.size() - 44) << c.plant;
    if (c.why) {
      EXPECT_NE(said.find("song.wav: the sound before the restart is left out ("), std::string::npos) << said;
      EXPECT_NE(said.find(c.why), std::string::npos) << said;
      EXPECT_NEAR(static_cast<double>(wav.size() - 44) / 4, 533.3, 1) << c.plant;  // from the restart on
      EXPECT_EQ(readFile(c.plant == kSwapped ? from.writing : other), sound) << c.plant;
      const bool link = lstat(from.writing.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
      EXPECT_EQ(link, c.plant == kSymlink) << c.plant;
    } else {
      EXPECT_EQ(said, "");
      EXPECT_NEAR(static_cast<double>(wav.size() - 44) / 4, 1600 + 533.3, 1);
    }
  }
  std::filesystem::remove_all(dir);
}

// The WAV header's sizes are 32-bit: at the most the format holds (made small here) the file
// stops, whole, and says so once; the run goes on.
TEST_F(SndTest, AudioFileStopsWholeAtTheMostAWavFileHolds) {
  const std::string path = tempWav();
  hostSndWavSetFrameLimit(1000);
  ASSERT_TRUE(hostSndWavOpen(path.c_str()));
  testing::internal::CaptureStderr();
  retrace(3);  // 1600 frames
  retrace(3);
  const std::string said = testing::internal::GetCapturedStderr();
  hostSndWavClose();
  const std::vector<u8> wav = readFile(path);
  EXPECT_EQ(wav.size(), 44u + 1000 * 4);
  EXPECT_EQ(le32At(wav, 4), 36u + 1000 * 4);
  EXPECT_EQ(le32At(wav, 40), 1000u * 4);
  EXPECT_EQ(said, "host: " + path +
                      ": the audio file ends after 0:00:00 (1000 frames), the most a WAV file holds; the rest of the "
                      "run is not in it\n");
  std::remove(path.c_str());
}

// However the run ends short of an outright kill (here the console stopping itself), the
// file is whole under its own name and nothing else is left beside it.
TEST_F(SndTest, AudioFileIsWholeUnderItsNameWhenTheConsoleStops) {
  const std::string path = tempWav();
  EXPECT_EXIT(
      {
        hostSndWavOpen(path.c_str());
        retrace(3);
        OSPanic("stop.c", 1, "stopped");
      },
      ::testing::ExitedWithCode(3), "stop.c:1 stopped");
  const std::vector<u8> wav = readFile(path);
  ASSERT_EQ(wav.size(), 44u + 1600 * 4);
  EXPECT_EQ(le32At(wav, 40), 1600u * 4);
  const std::string name = path.substr(path.rfind('/') + 1);
  for (const auto& e : std::filesystem::directory_iterator(path.substr(0, path.rfind('/')))) {
    EXPECT_NE(e.path().filename().string().rfind(name + ".", 0), 0u) << e.path();
  }
  std::remove(path.c_str());
}

// A run killed at any step of its audio file (each write of its sound or header, its naming,
// flush and rename) leaves no file, the file put in place whole, or under the .part's name a
// WAV file whose header counts the sound up to its last retrace, or up to the one before when
// the kill came between a retrace's sound and its header (that retrace's sound then follows
// what the header counts): never a .part without its header.
TEST_F(SndTest, AnAudioFileKilledAtAnyStepIsAWavFileOfItsSound) {
  const std::string dir = testing::TempDir() + "/wav_kill_" + std::to_string(getpid());
  const std::string path = dir + "/out.wav";
  static int steps = 0, killAt = 0;
  int kills = 0;
  for (killAt = 1; killAt < 100; ++killAt) {
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    const pid_t run = fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
      steps = 0;
      hostSetFileStepHook([](const char*, const char*) {
        if (++steps == killAt) raise(SIGKILL);
      });
      hostSndWavOpen(path.c_str());
      retrace(3);
      hostSndWavClose();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(run, &status, 0), run);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      const std::vector<u8> wav = readFile(e.path().string());
      ASSERT_GE(wav.size(), 44u) << name << " at kill " << killAt;
      const u32 data = le32At(wav, 40);
      EXPECT_EQ(le32At(wav, 4), data + 36) << name << " at kill " << killAt;
      EXPECT_EQ(data % 4, 0u) << name << " at kill " << killAt;
      ASSERT_LE(data, wav.size() - 44) << name << " at kill " << killAt;
      const size_t after = wav.size() - 44 - data;  // 0, or one retrace of 533.33 frames
      EXPECT_TRUE(after == 0 || after == 533 * 4 || after == 534 * 4) << name << " at kill " << killAt << ": " << after;
      if (name == "out.wav") {
        EXPECT_EQ(data, 1600u * 4) << killAt;
        EXPECT_EQ(after, 0u) << killAt;
      } else {
        EXPECT_TRUE(name.starts_with("out.wav.") && name.ends_with(".part")) << name;
      }
    }
    if (!killed) break;
    ++kills;
  }
  EXPECT_GE(kills, 10);  // the header's making and naming, three retraces, the close's steps
  EXPECT_TRUE(std::filesystem::exists(path));
  std::filesystem::remove_all(dir);
}

namespace {

// Sound data of the host's format in heap blocks, as the program loads them: one group
// with effect 5 (sample 0: 1, 2, 3, ... 40 at 32000 Hz) and effect 6 (sample 1: 100
// samples of 1000 at 16000 Hz), and a 40 ms song of two notes of sample 1 (at 0 ms, and
// at 20 ms for 2 ms).
class SndDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hostReset();
    OSInit();
    u8* lo = static_cast<u8*>(OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 1));
    OSSetCurrentHeap(OSCreateHeap(lo, static_cast<u8*>(OSGetArenaHi())));
    AIInit(nullptr);
    ARInit(stack, 2);
    ARQInit();
    ASSERT_EQ(sndInit(64, 48, 16, 1, 0, 0x100000), SND_ERR_OK);
    std::vector<s16> pcm;
    for (int i = 1; i <= 40; ++i) pcm.push_back(static_cast<s16>(i));
    pcm.insert(pcm.end(), 100, 1000);
    project = place(sndbank::writeProject({{0, {{5, 0, 127, 64}, {6, 1, 127, 64}}}, {1, {}}}));
    dir = place(sndbank::writeDirectory({{0, 40, 32000}, {80, 100, 16000}}));
    samples = place(sndbank::writeSamples(pcm));
    pool = place(sndbank::writePool());
    song = place(sndbank::writeSong({40, 0, {{0, 0, 1, 127, 0}, {20, 2, 1, 127, 0}}}));
  }
  // The audio file is put in place at its close: closed before it is removed, so that no
  // test leaves one behind, whatever way it ends.
  void TearDown() override {
    hostSndWavClose();
    std::remove(path.c_str());
    hostReset();
  }
  static void* place(const std::vector<u8>& bytes) {
    void* p = OSAlloc(static_cast<u32>(bytes.size()));
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
  }
  void push() {
    ASSERT_TRUE(sndPushGroup(project, 0, samples, dir, pool));
    ASSERT_TRUE(sndPushGroup(project, 1, samples, dir, pool));
    OSFree(samples);  // the program frees the samples once pushed
  }
  // The left channel of the audio file, from its opening.
  std::vector<s16> left() {
    u32 rate = 0;
    return wavLeft(readFile(hostSndWavWriting()), &rate);
  }
  static void retrace(int n) {
    for (int i = 0; i < n; ++i) VIWaitForRetrace();
  }
  u32 stack[2] = {};
  void *project = nullptr, *dir = nullptr, *samples = nullptr, *pool = nullptr, *song = nullptr;
  const std::string path = tempWav();
};

}  // namespace

// An effect sounds its sample from the moment it is started, at the effect's volume and the
// call's pan, and ends with it; a song sounds its notes at their times, and pausing holds
// them.
TEST_F(SndDataTest, EffectsAndSongsSoundTheirSamplesAtTheirTimes) {
  ASSERT_NO_FATAL_FAILURE(push());
  ASSERT_TRUE(hostSndWavOpen(path.c_str()));
  // Mix frame m holds, of each sound, the value between the last two samples that have
  // played out by its end, at the part of the next one played.
  retrace(2);
  hostOsAdvanceTime(OS_TIMER_CLOCK / 1000);  // 1 ms into the frame: mix frame 1066.67 + 32
  const SND_VOICEID v = sndFXStartEx(5, 127, 0, 0);
  ASSERT_NE(v, SND_ID_ERROR);
  retrace(1);
  std::vector<s16> l = left();
  ASSERT_EQ(l.size(), 1632u);
  // From mix frame 1098.67 on: the ramp a third of the way to each next sample, then a third
  // of the way from the last (40) to silence.
  EXPECT_EQ(l[1099], 0);
  for (int i = 0; i < 39; ++i) EXPECT_EQ(l[1100 + i], i + 1) << i;  // pan 0: all on the left
  EXPECT_EQ(l[1139], 27);
  EXPECT_EQ(l[1140], 0);
  EXPECT_EQ(sndFXCheck(v), SND_ID_ERROR);  // its 40 samples have played

  const SND_VOICEID w = sndFXStartEx(6, 64, 0, 0);  // at 1632: 100 samples at 16000 Hz
  EXPECT_EQ(sndFXCheck(w), w);
  retrace(1);
  EXPECT_EQ(sndFXCheck(w), SND_ID_ERROR);
  l = left();
  // Half a sample per mix frame: silence, half way to the first, 100 samples of 1000 heard
  // across 199 mix frames, half way to silence.
  const s16 half = 1000 * 64 / 127;
  EXPECT_EQ(l[1633], 0);
  EXPECT_EQ(l[1634], 500 * 64 / 127);
  EXPECT_EQ(std::count(l.begin() + 1635, l.begin() + 1834, half), 199);
  EXPECT_EQ(l[1834], 500 * 64 / 127);
  EXPECT_EQ(std::count(l.begin() + 1835, l.end(), 0), static_cast<long>(l.size()) - 1835);

  // The song from 2165.33 on: its first note (198 mix frames at 1000), held a frame, then its second
  // (at 20 ms, for 2 ms), and its end at 40 ms.
  const SND_SEQID q = sndSeqPlayEx(1, 3, song, nullptr, 0);
  ASSERT_NE(q, SND_ID_ERROR);
  retrace(1);
  sndSeqPause(q);
  retrace(1);
  sndSeqContinue(q);
  retrace(1);
  EXPECT_EQ(sndSeqGetValid(q), 1u);
  retrace(1);
  EXPECT_EQ(sndSeqGetValid(q), 0u);
  l = left();
  ASSERT_EQ(l.size(), 4298u);
  auto heard = [&](u32 from, u32 to) { return std::count(l.begin() + from, l.begin() + to, 1000); };
  EXPECT_EQ(heard(2165, 2699), 198);  // the first note
  EXPECT_EQ(heard(2699, 3232), 0);    // paused
  // 20 ms (640 mix frames) after the start, the paused time not counted: from 3338.67 on.
  EXPECT_EQ(heard(3232, 3339), 0);
  EXPECT_EQ(heard(3339, 3339 + 64), 60);  // cut at 2 ms; heard two samples behind its start
  EXPECT_EQ(heard(3339 + 64, 4298), 0);
  hostSndWavClose();
  std::remove(path.c_str());
}

// A group pushed again after the program freed its samples and loaded others at the same
// address sounds the new samples, not the copy the first push left in auxiliary memory.
TEST_F(SndDataTest, SamplesReloadedAtTheSameAddressAreCopiedAgain) {
  ASSERT_TRUE(sndPushGroup(project, 0, samples, dir, pool));
  ASSERT_TRUE(sndPopGroup());
  OSFree(samples);
  std::vector<s16> pcm(140, 3000);
  void* reloaded = place(sndbank::writeSamples(pcm));
  ASSERT_EQ(reloaded, samples);  // the heap hands the same block out again
  ASSERT_TRUE(sndPushGroup(project, 0, reloaded, dir, pool));
  ASSERT_TRUE(hostSndWavOpen(path.c_str()));
  ASSERT_NE(sndFXStartEx(5, 127, 0, 0), SND_ID_ERROR);
  retrace(1);
  const std::vector<s16> l = left();
  EXPECT_EQ(std::count(l.begin(), l.end(), 3000), 40);  // its 40 samples, at full volume on the left
  hostSndWavClose();
  std::remove(path.c_str());
}

// A chord of `notes` notes at `volume` (at 0 ms, pan 0) of one sample of 100 values `level`
// at the mix's rate: the left channel holds `heard` while they sound. A note's volume is
// at most 127, at most 48 notes (the music voices) sound at once, and the sum saturates.
TEST_F(SndDataTest, ChordsAreHeardWithinTheVoicesAndTheSampleRange) {
  const struct {
    const char* name;
    s16 level;
    u32 notes;
    u8 volume;
    u16 master;
    s16 heard;
  } cases[] = {
      {"a note's volume past 127 counts as 127", 1000, 1, 255, 127, 1000},
      {"at most 48 notes at once", 1000, 100, 127, 1, 48 * 1000 / 127},
      {"a loud chord saturates", 30000, 2000, 255, 127, 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hostReset();
    SetUp();
    sndbank::Song chord{40, 0, {}};
    chord.notes.assign(c.notes, {0, 0, 0, c.volume, 0});
    void* chordSong = place(sndbank::writeSong(chord));
    ASSERT_TRUE(sndPushGroup(project, 1, place(sndbank::writeSamples(std::vector<s16>(100, c.level))),
                             place(sndbank::writeDirectory({{0, 100, 32000}})), pool));
    sndVolume(c.master, 0, 255);
    ASSERT_TRUE(hostSndWavOpen(path.c_str()));
    ASSERT_NE(sndSeqPlayEx(1, 0, chordSong, nullptr, 0), SND_ID_ERROR);
    retrace(1);
    const std::vector<s16> l = left();
    EXPECT_EQ(std::count(l.begin(), l.end(), c.heard), 100);  // each value once, at the mix's own rate
    EXPECT_EQ(*std::max_element(l.begin(), l.end()), c.heard);
  }
  std::remove(path.c_str());
}

// A project whose 65,535 groups each point at a table of 65,535 effects (the tables overlap)
// is read only for the group pushed: no list of every group's effects (some 26 GB, which the
// cap turns into a failure at once).
TEST_F(SndDataTest, AProjectIsReadOnlyForTheGroupPushed) {
  constexpr u32 kGroups = 65535, kEnd = 8 + 8 * kGroups;
  std::vector<u8> big(kEnd + 8, 0);
  std::memcpy(big.data(), "HSPJ", 4);
  putBe16(&big[4], static_cast<u16>(kGroups));
  for (u32 i = 0; i < kGroups; ++i) {
    u8* g = &big[8 + 8 * i];
    putBe16(g, static_cast<u16>(i));
    putBe16(g + 2, static_cast<u16>(i == 0 ? 1 : kGroups));
    putBe32(g + 4, i == 0 ? kEnd : 8);
  }
  const std::vector<u8> own = sndbank::writeProject({{0, {{5, 0, 127, 64}}}});
  std::copy(own.end() - 8, own.end(), big.begin() + kEnd);  // group 0's effect: effect 5, sample 0
  void* bigProject = place(big);
  {
    const testsupport::MemoryCap cap(size_t{256} << 20);
    ASSERT_TRUE(sndPushGroup(bigProject, 0, samples, dir, pool));
  }
  ASSERT_TRUE(hostSndWavOpen(path.c_str()));
  ASSERT_NE(sndFXStartEx(5, 127, 0, 0), SND_ID_ERROR);
  retrace(1);
  const std::vector<s16> l = left();
  EXPECT_EQ(*std::max_element(l.begin(), l.end()), 40);  // the ramp of sample 0
  std::remove(path.c_str());
}

// Sound data that do not hold together (a sample past the sample data, a table past its
// block, a song's notes past its block, data outside every heap block) leave the group or
// song without sounds: it is pushed or played, its effects and songs are recorded and end as
// the model says, and nothing is read past them. Damaged data of the host's own format are
// named once; data of another shape are not.
TEST_F(SndDataTest, DataThatDoNotHoldTogetherLeaveTheGroupSilent) {
  void* badDir = place(sndbank::writeDirectory({{0, 141, 32000}}));  // one sample more than there is
  std::vector<u8> longTable = sndbank::writeProject({{1, {{5, 0, 127, 64}}}});
  longTable[11] = 200;  // 200 effects: the table runs past the block
  void* badProject = place(longTable);
  std::vector<u8> longSong = sndbank::writeSong({40, 0, {{0, 0, 1, 127, 0}}});
  longSong[15] = 2;  // two notes: the second runs past the block
  void* badSong = place(longSong);
  static u8 outside[64];
  ASSERT_TRUE(hostSndWavOpen(path.c_str()));
  testing::internal::CaptureStderr();
  ASSERT_TRUE(sndPushGroup(project, 0, samples, badDir, pool));
  ASSERT_TRUE(sndPushGroup(badProject, 1, samples, dir, pool));
  ASSERT_TRUE(sndPushGroup(outside, 2, outside, outside, outside));
  ASSERT_TRUE(sndPushGroup(project, 3, samples, badDir, pool));  // named already
  hostSndSetFxLength(-1, 2);
  const SND_VOICEID v = sndFXStartEx(5, 127, 0, 0);
  ASSERT_NE(v, SND_ID_ERROR);
  EXPECT_NE(sndSeqPlayEx(2, 0, outside, nullptr, 0), SND_ID_ERROR);
  for (int i = 0; i < 2; ++i) EXPECT_NE(sndSeqPlayEx(1, 4, badSong, nullptr, 0), SND_ID_ERROR);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "host: snd: sound data of group 0 refused: a sample runs past the sample data\n"
            "host: snd: sound data of group 1 refused: a group's effect table runs past the project's end\n"
            "host: snd: song 4's arrangement refused: its notes run past its end\n");
  retrace(1);
  EXPECT_EQ(sndFXCheck(v), v);
  retrace(1);
  EXPECT_EQ(sndFXCheck(v), SND_ID_ERROR);
  const std::vector<s16> l = left();
  EXPECT_EQ(std::count(l.begin(), l.end(), 0), static_cast<long>(l.size()));
  hostSndWavClose();
  std::remove(path.c_str());
}
