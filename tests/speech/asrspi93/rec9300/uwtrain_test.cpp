// User-word training: the segmentation table, duration modelling of a transcription and the
// choice of the transcription by agreement of lengths and scores.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "speech/asrspi93/rec9300/uwtrain.h"
#include "speech/heapspi/heapspi.h"
#include "tests/speech/tap_support.h"
#include "tests/support/speech_fixture.h"

namespace {

class UwTrainTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    e = std::make_unique<_ENGINE>();
    std::memset(e.get(), 0, sizeof(_ENGINE));
    e->hHeap = hHeap;
  }
  void TearDown() override {
    for (auto& w : e->UserWordUtt)
      if (w.pPhenoms) heap_Free(hHeap, w.pPhenoms);
    casrFreeSegmentation(e.get());
    e.reset();
    SpeechTest::TearDown();
  }
  void transcription(u32 t, std::vector<u16> phon) {
    u16* p = static_cast<u16*>(heap_Alloc(hHeap, u32(2 * phon.size() + 2)));
    std::copy(phon.begin(), phon.end(), p);
    e->UserWordUtt[t] = {0, u32(phon.size()), p};
  }
  std::vector<u16> segment(u32 t, u32 u) {
    const u16* s = casrGetSegmStart(e.get(), t, u);
    return std::vector<u16>(s, s + e->UserWordUtt[t].NbrPhenoms + 2);
  }
  void setSegment(u32 t, u32 u, std::vector<u16> v) {
    ASSERT_EQ(v.size(), e->UserWordUtt[t].NbrPhenoms + 2);
    std::copy(v.begin(), v.end(), casrGetSegmStart(e.get(), t, u));
  }
  std::unique_ptr<_ENGINE> e;
};

TEST_F(UwTrainTest, SegmentationLayoutAndStore) {
  transcription(0, {5, 6});
  transcription(1, {5, 6, 7});
  transcription(2, {5});
  ASSERT_EQ(casrInitSegmentation(e.get()), 0);
  u16** pp = e->ppUserwordSegmentation;
  for (u32 k = 0; k < 9; ++k) EXPECT_EQ(pp[k + 1] - pp[k], std::ptrdiff_t(k < 3 ? 4 : k < 6 ? 5 : 3)) << k;
  EXPECT_EQ(casrGetSegmStart(e.get(), 1, 2), pp[5]);
  // A backtrace of four nodes and the root: only the segment's four entries are written.
  _SCOREUWBACKTRACE n[5]{};
  const u32 exits[5] = {0, 3, 9, 14, 20};
  for (u32 i = 0; i < 5; ++i) n[i] = {1, i ? &n[i - 1] : nullptr, 0, 0, 0, exits[i]};
  std::fill(pp[3], pp[4], u16(7));
  casrStoreSegmentation(e.get(), 0, 2, &n[4]);
  EXPECT_EQ(segment(0, 2), (std::vector<u16>{20, 14, 9, 3}));
  EXPECT_EQ(pp[3][0], 7);
  casrStoreSegmentation(e.get(), 2, 0, nullptr);
  EXPECT_EQ(segment(2, 0)[0], 0xFFFF);
}

// Phoneme 5 (shortest 5 frames) repeats 3 times, the silence once, phoneme 6 (shortest 1
// frame) once; each old segment splits into equal parts from its exit down.
TEST_F(UwTrainTest, DurationModeling) {
  e->UserWordSilPhenom = 0;
  transcription(0, {5, 0, 6});
  transcription(1, {5});
  transcription(2, {5});
  ASSERT_EQ(casrInitSegmentation(e.get()), 0);
  setSegment(0, 0, {30, 20, 10, 5, 0});
  setSegment(0, 1, {40, 22, 12, 6, 0});
  setSegment(0, 2, {45, 44, 24, 17, 0});
  ASSERT_EQ(DoDurationModeling(e.get(), 0), 0);
  const _USERWORDUTT& w = e->UserWordUtt[0];
  EXPECT_EQ(std::vector<u16>(w.pPhenoms, w.pPhenoms + w.NbrPhenoms), (std::vector<u16>{5, 5, 5, 0, 6}));
  EXPECT_EQ(segment(0, 0), (std::vector<u16>{30, 20, 10, 9, 8, 5, 0}));
  EXPECT_EQ(segment(0, 1), (std::vector<u16>{40, 22, 12, 10, 8, 6, 0}));
  EXPECT_EQ(segment(0, 2), (std::vector<u16>{45, 44, 24, 22, 20, 17, 0}));
}

// A segment that gives a phoneme no frame still keeps the phoneme once.
TEST_F(UwTrainTest, DurationModelingNeverDropsAPhoneme) {
  transcription(0, {5, 6});
  transcription(1, {5});
  transcription(2, {5});
  ASSERT_EQ(casrInitSegmentation(e.get()), 0);
  setSegment(0, 0, {20, 10, 10, 0});
  setSegment(0, 1, {20, 10, 5, 0});
  setSegment(0, 2, {20, 10, 5, 0});
  ASSERT_EQ(DoDurationModeling(e.get(), 0), 0);
  const _USERWORDUTT& w = e->UserWordUtt[0];
  EXPECT_EQ(std::vector<u16>(w.pPhenoms, w.pPhenoms + w.NbrPhenoms), (std::vector<u16>{5, 6, 6, 6, 6, 6}));
}

struct BestCase {
  const char* name;
  float len[3][3];
  u32 incoming;
  u32 chosen;
};

TEST_F(UwTrainTest, FindBestTranscription) {
  const float ones[3][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  const BestCase cases[] = {
      // Lengths in full agreement: the incoming choice stands.
      {"agreeing", {{10, 10, 10}, {10, 10, 10}, {10, 10, 10}}, 2, 2},
      // Every diagonal length far off, all F equal: transcription 0.
      {"all poor", {{100, 10, 10}, {10, 100, 10}, {10, 10, 100}}, 2, 0},
      // Only transcription 1 agrees: a poor incoming choice gives way to it.
      {"one agrees", {{100, 10, 10}, {55, 10, 55}, {10, 10, 100}}, 0, 1},
      {"one agrees kept", {{100, 10, 10}, {55, 10, 55}, {10, 10, 100}}, 1, 1},
  };
  for (const BestCase& c : cases) {
    u32 best = c.incoming;
    EXPECT_EQ(FindBestTranscription(e.get(), ones, c.len, &best), 0);
    EXPECT_EQ(best, c.chosen) << c.name;
  }
}

// The agreement measures go to their taps: mean and lowest F, and the mean score on the other
// repetitions over the largest score on its own.
TEST_F(UwTrainTest, AgreementMeasuresGoToTheirTaps) {
  TapsOn taps({{"????", "REC", "FindBestTranscription", "userWord_meanF"},
               {"????", "REC", "FindBestTranscription", "userWord_minF"},
               {"????", "REC", "FindBestTranscription", "userWord_meanScore"}});
  ASSERT_TRUE(taps.ok());
  const float len[3][3] = {{10, 10, 10}, {10, 10, 10}, {10, 10, 10}};  // F1 = F2 = 1
  const float score[3][3] = {{2, 1, 1}, {1, 2, 1}, {1, 1, 4}};         // F3 = e^(-1.21 / 0.02) and less
  u32 best = 0;
  ASSERT_EQ(FindBestTranscription(e.get(), score, len, &best), 0);
  const std::vector<std::vector<double>> want = {{2.0}, {2.0}, {0.25}};
  for (size_t i = 0; i < want.size(); ++i) {
    const auto lines = taps.lines(i);
    ASSERT_EQ(lines.size(), 1u) << i;
    EXPECT_EQ(TapsOn::values(lines[0]), want[i]) << lines[0];
  }
}

}  // namespace
