// The DSP-ADPCM encoder: what it writes decodes, through the stream decoder's steps, close
// to what it was given (speech, tones, noise, full-scale steps), silence stays silent, and
// the header describes the frames as the stream front end reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/dspadpcm_decode.h"
#include "tools/dspadpcm/encode.h"
#include "tools/dspadpcm/wav.h"

namespace {

// Four syllables a second over a voiced tone: loud and quiet stretches as speech has.
std::vector<s16> tone() {
  std::vector<s16> s(22050);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / 22050.0, env = 0.5 - 0.5 * std::cos(2 * M_PI * 4 * t);
    s[i] = static_cast<s16>(env * (12000 * std::sin(2 * M_PI * 180 * t) + 4000 * std::sin(2 * M_PI * 900 * t)));
  }
  return s;
}
std::vector<s16> noise() {
  std::vector<s16> s(8000);
  u32 x = 12345;
  for (s16& v : s) v = static_cast<s16>(static_cast<s32>((x = x * 1103515245 + 12345) >> 16) % 16001 - 8000);
  return s;
}
// A square wave between the extremes: every step is a full-scale jump.
std::vector<s16> square() {
  std::vector<s16> s(4410);
  for (size_t i = 0; i < s.size(); ++i) s[i] = (i / 110) % 2 ? 32767 : -32768;
  return s;
}
std::vector<s16> speech() {
  const std::string wav = std::string(TEST_BINARY_DIR) + "/DspAdpcmSpeech.wav";
  const std::string cmd = "espeak-ng -v ja -w " + wav + " 'みなさん、こんにちわ'";
  if (std::system(cmd.c_str()) != 0) return {};
  dspadpcm::Sound sound;
  std::string error;
  return dspadpcm::readWav(wav, &sound, &error) ? sound.pcm : std::vector<s16>{};
}

TEST(DspAdpcm, EncodedSoundDecodesCloseToTheInput) {
  const struct {
    const char* name;
    std::vector<s16> pcm;
    double minSnr;  // dB
  } cases[] = {
      {"speech", speech(), 25},
      {"tone", tone(), 40},
      {"noise", noise(), 18},
      {"square", square(), 15},
  };
  for (const auto& c : cases) {
    ASSERT_GT(c.pcm.size(), 1000u) << c.name;
    const std::vector<u8> item = dspadpcm::encode(c.pcm, 22050);
    const u32 frames = (static_cast<u32>(c.pcm.size()) + 13) / 14, padded = (frames + 3) / 4 * 4;
    ASSERT_EQ(item.size(), 96u + padded * 8) << c.name;
    EXPECT_EQ(be32(&item[0]), padded * 14) << c.name;
    EXPECT_EQ(be32(&item[4]), padded * 16) << c.name;  // the stream plays nibbles / 2 bytes
    EXPECT_EQ(be32(&item[8]), 22050u) << c.name;
    EXPECT_EQ(be16(&item[62]), item[96]) << c.name;  // the first frame's predictor and scale
    const std::vector<s16> out = dspAdpcmDecodeItem(item);
    ASSERT_EQ(out.size(), padded * 14u) << c.name;
    EXPECT_GE(dspAdpcmSnr(c.pcm, out), c.minSnr) << c.name;
    for (size_t i = frames * 14; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << c.name << " padding " << i;
  }
}

TEST(DspAdpcm, SilenceStaysSilent) {
  std::vector<s16> pcm(3000, 0);
  pcm[1500] = 20000;  // one click amid the silence, then silence again
  const std::vector<s16> out = dspAdpcmDecodeItem(dspadpcm::encode(pcm, 16000));
  ASSERT_GE(out.size(), pcm.size());
  for (size_t i = 0; i < 1400; ++i) ASSERT_EQ(out[i], 0) << i;
  EXPECT_NEAR(out[1500], 20000, 2000);
  for (size_t i = 1600; i < out.size(); ++i) ASSERT_LT(std::abs(out[i]), 64) << i;
  EXPECT_TRUE(dspAdpcmDecodeItem(dspadpcm::encode({}, 16000)).empty());
}

}  // namespace
