// User-word transcription search on hand-made distance vectors: the worked steps of the
// phoneme loop, the transcription handed over, ties, the loop's refill from the inventory,
// the time-out, and refusals.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "speech/blocks/dpgenuw.h"
#include "tests/speech/profile_keys.h"
#include "tests/speech/blocks/userword_support.h"
#include "tests/speech/tap_support.h"
#include "tests/support/speech_block_harness.h"
#include "tests/support/speech_fixture.h"

namespace {

constexpr u8 kId = 33;
constexpr u16 kSil = 0;
constexpr s16 U = DPGENUW_MAXSCORE;

struct Transcription {
  float norm = 0;
  u32 frames = 0;
  std::vector<u16> phonemes;
};

class DpGenUwTest : public SpeechTest {
 protected:
  void TearDown() override {
    h.reset();
    SpeechTest::TearDown();
  }
  // Penalties 10 (phoneme) and 50 (word) unless keys say otherwise.
  void build(std::vector<std::pair<u16, u32>> keys = {}) {
    h = std::make_unique<SpeechBlockHarness>(ConstructDpGenUw, 1, 1, "DpGenUw", kId);
    h->keyU32(kId, profile::DPGENUW_INITNBRPHENOMS, lang.nbrPhenoms);
    h->keyU32(kId, profile::DPGENUW_UWPHENOMETRANSPENAL, 10);
    h->keyU32(kId, profile::DPGENUW_UWWORDTRANSPENAL, 50);
    for (auto [k, v] : keys) h->keyU32(kId, k, v);
    ASSERT_EQ(h->init(hHeap), 0);
    h->onRaise = [this](const RaisedControl& c) {
      if (c.control != DPGENUW_RESULTREADY) return;
      auto* r = reinterpret_cast<_USERWORDRES*>(c.param1);
      const u16* p = userwordresPhenoms(r);
      results.push_back({r->NormScore, r->SpeechFrames, std::vector<u16>(p, p + r->NbrPhenoms)});
    };
    _LANGUAGE L = lang.table();
    ASSERT_EQ(h->control(DPGENUW_CHANGELANGUAGE, (TOSPARAM)&L), 1);
  }
  void start(std::vector<u16> inventory = {2, 3, 4}) {
    inv = std::move(inventory);
    init = {u32(inv.size()), inv.data(), kSil};
    ASSERT_EQ(h->control(DPGENUW_INITUSERWORDS, (TOSPARAM)&init), 1);
    ASSERT_EQ(h->control(DPGENUW_START), 1);
  }
  _DPGENUW* g() { return reinterpret_cast<_DPGENUW*>(h->block()); }
  // One frame: the silence, phenoms 2, 3, 4, ... (the rest 500).
  void frame(s16 sil, std::vector<s16> phon) {
    std::vector<s16> d(lang.nbrPhenoms, 500);
    d[kSil] = sil;
    for (size_t i = 0; i < phon.size(); ++i) d[2 + i] = phon[i];
    ASSERT_TRUE(h->feed(0, d));
    h->run();
  }
  std::vector<s16> scores(u32 loop = 3) {
    std::vector<s16> v;
    for (u32 k = 0; k < loop; ++k) v.push_back(g()->pDynProg[k].Score);
    v.push_back(g()->pDynProg[DPGENUW_LEADSIL].Score);
    v.push_back(g()->pDynProg[DPGENUW_TRAILSIL].Score);
    return v;
  }

  UserWordLang lang;
  std::unique_ptr<SpeechBlockHarness> h;
  std::vector<u16> inv;
  _INITUSERWORDDATA init{};
  std::vector<Transcription> results;
};

// Frame by frame (penalties 10 and 50): frame 1 enters the loop from the leading silence
// (55), frame 2 enters the trailing silence from phoneme 2 (51 + 10), frame 3 re-enters
// the loop from phoneme 2 and leaves it again; the transcription is phoneme 2 over frames
// 1 to 3.
TEST_F(DpGenUwTest, WorkedFramesAndTranscription) {
  build();
  start();
  EXPECT_EQ(h->outputsAs<u16>(0).size(), 1u);
  frame(5, {9, 9, 9});
  EXPECT_EQ(scores(), (std::vector<s16>{U, U, U, 5, U}));
  frame(5, {1, 40, 40});
  EXPECT_EQ(scores(), (std::vector<s16>{51, 90, 90, 5, U}));
  frame(30, {2, 50, 50});
  EXPECT_EQ(scores(), (std::vector<s16>{48, 100, 100, 30, 86}));
  frame(1, {60, 60, 60});
  EXPECT_EQ(scores(), (std::vector<s16>{78, 88, 88, 1, 29}));
  EXPECT_EQ(g()->AccumulatedScore, 40u);
  // Every frame asks for all distances of the next one.
  const auto req = h->outputsAs<u16>(0);
  ASSERT_EQ(req.size(), 5u);
  for (const auto& r : req) EXPECT_EQ(r[0], lang.nbrPhenoms);
  ASSERT_EQ(h->control(DPGENUW_STOP), 1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].phonemes, std::vector<u16>{2});
  EXPECT_EQ(results[0].frames, 2u);
  EXPECT_FLOAT_EQ(results[0].norm, (29.0f + 40.0f) / 3.0f);
  // Stopped: frames are not searched any more.
  frame(1, {1, 1, 1});
  EXPECT_EQ(g()->FrameCounter, 3u);
}

// A path that never leaves the leading silence gives an empty transcription.
// With its tap on, every step writes the frame, its scores and the slots.
TEST_F(DpGenUwTest, FormattedStateTapFollowsEachStep) {
  TapsOn taps({{"????", "DpGenUw", "viterbiStep", "FormattedState"}});
  ASSERT_TRUE(taps.ok());
  build();
  start();
  frame(5, {9, 9, 9});
  frame(5, {1, 40, 40});
  frame(30, {2, 50, 50});
  frame(1, {60, 60, 60});
  const auto lines = taps.lines(0);
  ASSERT_EQ(lines.size(), 3u);  // frame 0 starts the search, frames 1 to 3 step it
  EXPECT_NE(lines.back().find("Frame 3 | AccScore 40 | Min "), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find("| UWScore 29 | 2:78 3:88 4:88 "), std::string::npos) << lines.back();
}

TEST_F(DpGenUwTest, NeverLeavingSilenceGivesNoPhonemes) {
  build();
  start();
  frame(5, {9, 9, 9});
  frame(5, {1, 40, 40});
  ASSERT_EQ(h->control(DPGENUW_STOP), 1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].phonemes.empty());
  EXPECT_EQ(results[0].frames, 0u);
  EXPECT_FLOAT_EQ(results[0].norm, float(U + 5) / 1.0f);
}

// Ties: a loop slot equal to the entry takes it, the trailing silence equal to the phoneme
// candidate keeps its path, and the refill replaces the last of the equal worst slots.
TEST_F(DpGenUwTest, TiesAndRefillFromInventory) {
  lang.nbrPhenoms = 30;
  build();
  std::vector<u16> inventory;
  for (u16 p = 2; p < 23; ++p) inventory.push_back(p);  // 21 phonemes: 22 is not in the loop
  start(inventory);
  frame(5, {});
  _GENUWACTIVEDPSTATE* dp = g()->pDynProg;
  for (u32 k = 0; k < 20; ++k) dp[k].Score = 105;  // below the entry: stay, 5 after the step
  dp[0].Score = 100;                               // best: phoneme candidate 110, m = 100
  dp[3].Score = 110;                               // equal to the entry: takes it (10)
  dp[7].Score = 110;                               // the same: the last of the two worst slots
  dp[DPGENUW_LEADSIL].Score = 200;                 // 250: no entry from the leading silence
  dp[DPGENUW_TRAILSIL].Score = 110;                // equal to the phoneme candidate: keeps its path
  _GENUWBACKTRACE* trailPath = dp[DPGENUW_TRAILSIL].pBacktrace;
  std::vector<s16> d(30, 0);
  d[kSil] = 7;
  d[22] = -5;  // entry 110 - 5 - 100 = 5 < 10: phoneme 22 replaces the worst slot
  ASSERT_TRUE(h->feed(0, d));
  h->run();
  EXPECT_EQ(dp[0].Score, 0);
  EXPECT_EQ(dp[1].Score, 5);
  EXPECT_EQ(dp[3].Score, 10);
  EXPECT_EQ(dp[3].pBacktrace->ExitTime, 1u);
  EXPECT_EQ(dp[3].pBacktrace->State, 2u);
  EXPECT_EQ(dp[7].State, 22u);
  EXPECT_EQ(dp[7].Score, 5);
  EXPECT_EQ(dp[7].pBacktrace, dp[3].pBacktrace);
  EXPECT_EQ(dp[DPGENUW_LEADSIL].Score, 107);
  EXPECT_EQ(dp[DPGENUW_TRAILSIL].Score, 17);
  EXPECT_EQ(dp[DPGENUW_TRAILSIL].pBacktrace, trailPath);
}

// Unreached slots with large distances saturate instead of wrapping round.
TEST_F(DpGenUwTest, LargeDistancesDoNotWrap) {
  build();
  start();
  frame(0, {});
  for (int i = 0; i < 3; ++i) frame(0, {1275, 1275, 1275});
  for (s16 s : scores()) EXPECT_GE(s, 0);
}

TEST_F(DpGenUwTest, AllocSizeIsClamped) {
  for (auto [key, size] : {std::pair<u32, u16>{100, 200}, {70000, 65000}, {0x5DC, 0x5DC}}) {
    build({{17, key}});
    EXPECT_EQ(g()->AllocSize, size);
    EXPECT_EQ(g()->AllocSize / DPGENUW_NODEBYTES, size == 200 ? 16 : size / 12);
  }
}

// Node arrays are added when the free list runs dry; the search runs on.
TEST_F(DpGenUwTest, NodeArraysGrowOnDemand) {
  build({{17, 100}});
  start();
  frame(5, {});
  for (int i = 0; i < 60; ++i)
    frame(200, {s16(i % 3 == 0 ? 1 : 90), s16(i % 3 == 1 ? 1 : 90), s16(i % 3 == 2 ? 1 : 90)});
  EXPECT_GT(g()->NbrBacktraceArrs, 1u);
  ASSERT_EQ(h->control(DPGENUW_STOP), 1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_GT(results[0].phonemes.size(), 16u);
  EXPECT_EQ(h->errorLog(), 0u);
}

TEST_F(DpGenUwTest, TimeOutStopsAndRaises) {
  build({{11, 1}});
  start();
  for (int i = 0; i < 102; ++i) frame(5, {});
  ASSERT_FALSE(h->controls.empty());
  EXPECT_EQ(h->controls.back(), (RaisedControl{kId, DPGENUW_TSDETECTED, 101, 0}));
  EXPECT_EQ(g()->FrameCounter, 101u);
}

TEST_F(DpGenUwTest, PenaltiesThroughParameterRecord) {
  build();
  u32 rec[4] = {0, 0, 0, 0};
  ASSERT_EQ(h->control(DPGENUW_GET_PARAM, (TOSPARAM)rec), 1);
  EXPECT_EQ(rec[3], 10u);
  EXPECT_EQ(rec[2], 50u);
  rec[3] = u32(-7);
  rec[2] = 300;
  ASSERT_EQ(h->control(DPGENUW_SET_PARAM, (TOSPARAM)rec), 1);
  EXPECT_EQ(g()->PhenTransPenal, -7);
  EXPECT_EQ(g()->WordTransPenal, 300);
  u32 back[4] = {};
  ASSERT_EQ(h->control(DPGENUW_GET_PARAM, (TOSPARAM)back), 1);
  EXPECT_EQ(back[3], 0xFFFFFFF9u);
}

// Starting without an inventory is refused; a distance vector that does not hold the
// inventory's phenoms stops the search with an error instead of reading past it.
TEST_F(DpGenUwTest, RefusalsAndShortDistanceVectors) {
  build();
  EXPECT_EQ(h->control(DPGENUW_START), 0);
  EXPECT_EQ(h->control(DPGENUW_STOP), 0);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(h->control(DPGENUW_INITUSERWORDS, 0), 0);
  start({2, 3, 9});  // phenom 9 is past the 8 distances
  frame(5, {});
  ASSERT_FALSE(h->controls.empty());
  EXPECT_EQ(h->controls.back().control, DPGENUW_ERRORSTOP);
  EXPECT_EQ(h->errorLog(), kId * 65536u + ERR_WRONG_DATA);
  EXPECT_EQ(g()->FrameCounter, 0xFFFFFFFFu);
}

}  // namespace
