// User-word scoring search on hand-made distance vectors: a worked alignment of a two-phoneme
// string between silences with its result, the string without silences, the optional
// silence path, the active-distance request, and refusals.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "speech/blocks/dpscoreuw.h"
#include "tests/speech/profile_keys.h"
#include "tests/speech/blocks/userword_support.h"
#include "tests/speech/tap_support.h"
#include "tests/support/speech_block_harness.h"
#include "tests/support/speech_fixture.h"

namespace {

constexpr u8 kId = 34;
constexpr s16 U = DPSCOREUW_MAXSCORE;

class DpScoreUwTest : public SpeechTest {
 protected:
  void TearDown() override {
    h.reset();
    SpeechTest::TearDown();
  }
  void build(std::vector<std::pair<u16, u32>> keys = {}) {
    h = std::make_unique<SpeechBlockHarness>(ConstructDpScoreUw, 1, 1, "DpScoreUw", kId);
    h->keyU32(kId, profile::DPSCOREUW_INITNBRPHENOMS, lang.nbrPhenoms);
    for (auto [k, v] : keys) h->keyU32(kId, k, v);
    ASSERT_EQ(h->init(hHeap), 0);
    h->onRaise = [this](const RaisedControl& c) {
      if (c.control == DPSCOREUW_RESULTREADY) results.push_back(*reinterpret_cast<_SCOREUSERWORDRES*>(c.param1));
    };
    _LANGUAGE L = lang.table();
    ASSERT_EQ(h->control(DPSCOREUW_CHANGELANGUAGE, (TOSPARAM)&L), 1);
  }
  void start(std::vector<u16> phon, bool silence = true) {
    str = std::move(phon);
    init = {u32(str.size()), silence ? 1u : 0u, str.data(), &sil};
    ASSERT_EQ(h->control(DPSCOREUW_INITSCOREUSERWORDS, (TOSPARAM)&init), 1);
    ASSERT_EQ(h->control(DPSCOREUW_START), 1);
  }
  _DPSCOREUW* b() { return reinterpret_cast<_DPSCOREUW*>(h->block()); }
  // One frame: silence (0), garbage (1), phenoms 2 and 3.
  void frame(s16 s, s16 garb, s16 p2, s16 p3) {
    std::vector<s16> d(lang.nbrPhenoms, 100);
    d[0] = s;
    d[1] = garb;
    d[2] = p2;
    d[3] = p3;
    ASSERT_TRUE(h->feed(0, d));
    h->run();
  }
  std::vector<s16> scores() {
    std::vector<s16> v;
    for (u32 k = 0; k < b()->TotNbrPhenoms; ++k) v.push_back(b()->pDynProg[k].Score);
    return v;
  }

  UserWordLang lang;
  std::unique_ptr<SpeechBlockHarness> h;
  std::vector<u16> str;
  u16 sil = 0;
  _INITSCOREWUSERWORDDATA init{};
  std::vector<_SCOREUSERWORDRES> results;
};

// Silence for frame 0, phoneme 2 for frame 1, phoneme 3 for frame 2, silence for frames 3
// and 4. Equal scores keep a slot on its own path (frame 1, slots 2 and 3).
TEST_F(DpScoreUwTest, WorkedAlignmentWithSilences) {
  build();
  start({2, 3});
  frame(10, 20, 50, 50);
  EXPECT_EQ(scores(), (std::vector<s16>{10, U, U, U}));
  frame(40, 20, 5, 60);
  EXPECT_EQ(scores(), (std::vector<s16>{40, 5, 30769, 30749}));
  EXPECT_EQ(b()->pDynProg[2].pBacktrace, b()->pDynProg[3].pBacktrace);  // both still at the root
  frame(40, 30, 50, 5);
  EXPECT_EQ(scores(), (std::vector<s16>{75, 50, 5, 30759}));
  frame(2, 30, 50, 50);
  EXPECT_EQ(scores(), (std::vector<s16>{72, 95, 50, 2}));
  frame(2, 10, 50, 50);
  EXPECT_EQ(scores(), (std::vector<s16>{72, 120, 98, 2}));
  ASSERT_EQ(h->control(DPSCOREUW_STOP), 1);
  ASSERT_EQ(results.size(), 1u);
  const _SCOREUSERWORDRES& r = results[0];
  EXPECT_EQ(r.UWScore, 24u);
  EXPECT_EQ(r.NbrPhenoms, 4u);
  EXPECT_EQ(r.StartIdx, 1u);
  EXPECT_EQ(r.StopIdx, 3u);
  EXPECT_EQ(r.SpeechLength, 2u);
  EXPECT_EQ(r.SpeechScore, 10u);
  EXPECT_FLOAT_EQ(r.NormScore, 5.0f);
  EXPECT_EQ(r.ConfValue, (20 - 80 - (10 - 20)) / 2);
  // The backtrace: exits from phoneme 3, phoneme 2 and the leading silence, then the root.
  std::vector<std::pair<u16, u32>> path;
  for (const _SCOREUWBACKTRACE* n = r.pBackTrace; n->Previous; n = n->Previous) path.push_back({n->State, n->ExitTime});
  EXPECT_EQ(path, (std::vector<std::pair<u16, u32>>{{3, 3}, {2, 2}, {0, 1}}));
  EXPECT_EQ(r.pBackTrace->Score, 20u);
  EXPECT_EQ(r.pBackTrace->GarbScore, 80u);
}

// With its tap on, every step writes each slot's history: the worked alignment's trailing
// silence ends on the exits of phoneme 3, phoneme 2 and the leading silence.
TEST_F(DpScoreUwTest, BacktraceTapFollowsEachSlot) {
  TapsOn taps({{"????", "DpScoreUw", "DynProgScoreUserWords", "Backtrace"}});
  ASSERT_TRUE(taps.ok());
  build();
  start({2, 3});
  frame(10, 20, 50, 50);
  frame(40, 20, 5, 60);
  frame(40, 30, 50, 5);
  frame(2, 30, 50, 50);
  frame(2, 10, 50, 50);
  const auto lines = taps.lines(0);
  ASSERT_EQ(lines.size(), 4u * 4u);  // frames 1 to 4, four slots each
  const std::string last = "Frame 4 | Slot 3 | St 0 | Sc 2 |BT : 3 (3) 2 (2) 0 (1)";
  ASSERT_GE(lines.back().size(), last.size());
  EXPECT_EQ(lines.back().substr(lines.back().size() - last.size()), last);
}

// Without silences the first phoneme starts at 0 and the result spans the whole replay.
TEST_F(DpScoreUwTest, WithoutSilencesSpansTheReplay) {
  build();
  start({2, 3}, false);
  frame(0, 0, 7, 50);
  frame(0, 20, 9, 4);
  EXPECT_EQ(scores(), (std::vector<s16>{9, 4}));
  ASSERT_EQ(h->control(DPSCOREUW_STOP), 1);
  ASSERT_EQ(results.size(), 1u);
  const _SCOREUSERWORDRES& r = results[0];
  EXPECT_EQ(r.StartIdx, 0u);
  EXPECT_EQ(r.StopIdx, 2u);
  EXPECT_EQ(r.UWScore, 11u);
  EXPECT_EQ(r.SpeechScore, 11u);
  EXPECT_FLOAT_EQ(r.NormScore, 5.5f);
  EXPECT_EQ(r.ConfValue, 100);
  EXPECT_EQ(r.pBackTrace->State, 3u);
  EXPECT_EQ(r.pBackTrace->ExitTime, 2u);
  EXPECT_EQ(r.pBackTrace->Score, 11u);
  EXPECT_EQ(r.pBackTrace->Previous->State, 2u);
}

// With the optional paths on, the trailing silence may take the leading silence's path.
TEST_F(DpScoreUwTest, OptionalSilencePath) {
  build();
  ASSERT_EQ(h->control(DPSCOREUW_SET_PARAM_LIST, 0x101), 1);
  u8 flag = 0;
  ASSERT_EQ(h->control(DPSCOREUW_GET_PARAM_LIST, (TOSPARAM)&flag), 1);
  EXPECT_EQ(flag, 1);
  start({2, 3});
  frame(10, 20, 50, 50);
  frame(40, 20, 5, 60);
  EXPECT_EQ(scores(), (std::vector<s16>{40, 5, 30769, 80}));
  ASSERT_EQ(h->control(DPSCOREUW_STOP), 1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].NbrPhenoms, 1u);  // every phoneme skipped
}

// The request lists each non-ergodic slot state once, after the ergodic entries.
TEST_F(DpScoreUwTest, ActiveDistanceRequest) {
  build();
  start({2, 3, 2, 5});
  frame(10, 20, 50, 50);
  const auto req = h->outputsAs<u16>(0);
  ASSERT_EQ(req.size(), 2u);
  for (const auto& r : req) {
    EXPECT_EQ(r[0], 2 + 3);
    EXPECT_EQ((std::vector<u16>{r[3], r[4], r[5]}), (std::vector<u16>{2, 3, 5}));
  }
}

TEST_F(DpScoreUwTest, AllocSizeGivesSixteenNodes) {
  build();
  EXPECT_EQ(b()->AllocSize / DPSCOREUW_NODEBYTES, 16u);
}

// Two silences, a missing string, starting or stopping before a string is refused; a
// distance vector that does not hold the string's phenoms stops the search.
TEST_F(DpScoreUwTest, Refusals) {
  build();
  EXPECT_EQ(h->control(DPSCOREUW_START), 0);
  EXPECT_EQ(h->control(DPSCOREUW_STOP), 0);
  EXPECT_TRUE(results.empty());
  u16 sils[2] = {0, 1};
  u16 phon[1] = {2};
  _INITSCOREWUSERWORDDATA two{1, 2, phon, sils};
  EXPECT_EQ(h->control(DPSCOREUW_INITSCOREUSERWORDS, (TOSPARAM)&two), 0);
  EXPECT_EQ(h->errorLog(), kId * 65536u + ERR_FATAL);
  _INITSCOREWUSERWORDDATA none{0, 0, nullptr, nullptr};
  EXPECT_EQ(h->control(DPSCOREUW_INITSCOREUSERWORDS, (TOSPARAM)&none), 0);
  start({2, 9});
  frame(10, 20, 50, 50);
  ASSERT_FALSE(h->controls.empty());
  EXPECT_EQ(h->controls.back().control, DPSCOREUW_ERRORSTOP);
  EXPECT_EQ(b()->FrameCounter, 0xFFFFFFFFu);
}

}  // namespace
