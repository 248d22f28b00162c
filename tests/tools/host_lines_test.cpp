// The host's lines on the demo disc: every stream of tools/demodisc/host_lines.txt is in
// data group 2 as DSP-ADPCM that decodes to espeak-ng's speech of its text (the build's
// own WAV, within the coding's error), with the quiet around the speech cut off, so that
// the host's mouth, which moves while the stream plays, moves with his voice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/disc_file.h"
#include "tests/support/dspadpcm_decode.h"
#include "tools/dspadpcm/wav.h"

namespace {

// Root-mean-square level of each 20 ms window.
std::vector<double> windowLevels(const std::vector<s16>& s, u32 rate) {
  const size_t w = rate / 50;
  std::vector<double> out;
  for (size_t at = 0; at + w <= s.size(); at += w) {
    double sum = 0;
    for (size_t i = at; i < at + w; ++i) sum += static_cast<double>(s[i]) * s[i];
    out.push_back(std::sqrt(sum / static_cast<double>(w)));
  }
  return out;
}

// Where `part` fits `whole` best (least squared error of its first samples), from 0 to `most`.
size_t bestOffset(const std::vector<s16>& whole, const std::vector<s16>& part, size_t most) {
  size_t best = 0;
  double bestErr = -1;
  const size_t n = std::min<size_t>(part.size(), 4000);
  for (size_t off = 0; off <= most && off + n <= whole.size(); ++off) {
    double err = 0;
    for (size_t i = 0; i < n && (bestErr < 0 || err < bestErr); i += 3) err += std::pow(whole[off + i] - part[i], 2);
    if (bestErr < 0 || err < bestErr) bestErr = err, best = off;
  }
  return best;
}

TEST(HostLines, EveryLineOnTheDiscIsTheSpeechOfItsText) {
  const std::vector<u8> archive = readFile(std::string(TEST_BINARY_DIR) + "/disc/add02dat.bin");
  ASSERT_FALSE(archive.empty());
  std::ifstream lines(HOST_LINES);
  ASSERT_TRUE(lines);
  int checked = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    u32 n = 0;
    if (line.empty() || line[0] == '#' || !(words >> n)) continue;
    SCOPED_TRACE("stream " + std::to_string(n));
    ++checked;
    const std::vector<u8> item = archiveItem(archive, n);
    ASSERT_GE(item.size(), 96u);
    const u32 rate = be32(&item[8]);
    ASSERT_GE(rate, 8000u);
    ASSERT_LE(rate, 48000u);
    const std::vector<s16> got = dspAdpcmDecodeItem(item);
    ASSERT_GT(got.size(), rate * 3 / 10);  // at least 0.3 s
    ASSERT_LT(got.size(), rate * 6);
    // The greeting (stream 1) holds the first question back until its stream has ended, which
    // the stream manager notices a half of its buffer (48048 samples) at a time: the demo
    // round's pad scripts expect it to end in the second half.
    if (n == 1) {
      EXPECT_GT(got.size(), 48048u);
      EXPECT_LE(got.size(), 96096u);
    }

    // Speech: both signs, loud, many levels, and syllables: the 20 ms windows between the
    // first loud one and the last rise and fall.
    const auto [lo, hi] = std::minmax_element(got.begin(), got.end());
    EXPECT_LT(*lo, -3000);
    EXPECT_GT(*hi, 3000);
    EXPECT_GT(std::set<s16>(got.begin(), got.end()).size(), 1000u);
    const std::vector<double> level = windowLevels(got, rate);
    const double loudest = *std::max_element(level.begin(), level.end());
    std::vector<size_t> loud;
    for (size_t w = 0; w < level.size(); ++w) {
      if (level[w] >= loudest / 10) loud.push_back(w);
    }
    ASSERT_FALSE(loud.empty());
    EXPECT_LE(loud.front(), 5u);                   // speech within 100 ms of the start
    EXPECT_GE(loud.back() + 1 + 6, level.size());  // and until 120 ms before the end
    const double quietest = *std::min_element(level.begin() + loud.front(), level.begin() + loud.back() + 1);
    EXPECT_LT(quietest, loudest / 3);

    // The coding kept espeak-ng's speech: the line is the build's WAV of its text from a cut
    // near its start on.
    dspadpcm::Sound wav;
    std::string error;
    ASSERT_TRUE(dspadpcm::readWav(
        std::string(TEST_BINARY_DIR) + "/generated/demodisc/host/" + std::to_string(n) + ".wav", &wav, &error))
        << error;
    EXPECT_EQ(wav.rate, rate);
    const std::vector<s16> speech(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(got.size() / 14 * 14));
    const size_t at = bestOffset(wav.pcm, speech, rate / 2);
    std::vector<s16> want(wav.pcm.begin() + static_cast<std::ptrdiff_t>(at), wav.pcm.end());
    want.resize(std::min(want.size(), speech.size()));
    EXPECT_GE(dspAdpcmSnr(want, speech), 25.0) << "from sample " << at;
  }
  EXPECT_GE(checked, 2);
}

}  // namespace
