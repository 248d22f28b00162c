// Extra-event search over hand-made rejection networks with scripted distances: the
// network's start, one frame's transitions, the loop back through silence, the reported
// score, and the refusals without a network.
#include "speech/blocks/exev_dp.h"
#include "tests/speech/block_rig.h"
#include "tests/speech/profile_keys.h"

namespace {

constexpr u32 kPhenoms = 12;

// Distance cache and offset as the leading search leaves them for the frame.
struct FrameDist {
  std::vector<s16> cache = std::vector<s16>(kPhenoms, DISTFUNCS_NOT_COMPUTED);
  std::vector<s16> value = std::vector<s16>(kPhenoms, 0);  // what CalculateDistance answers
  s32 offset = 0;
  u32 computed = 0;
  static FrameDist* of(void* p) { return static_cast<FrameDist*>(p); }
  static s16 calc(void* p, u32 ph) {
    of(p)->computed++;
    return of(p)->value[ph];
  }
  static s16* cachePtr(void* p) { return of(p)->cache.data(); }
  static s32 offsetOf(void* p) { return of(p)->offset; }
  _DISTCALCFUNCS funcs() { return {this, calc, nullptr, cachePtr, offsetOf}; }
  void newFrame() { std::fill(cache.begin(), cache.end(), DISTFUNCS_NOT_COMPUTED); }
};

class ExEvTest : public BlockRig {
 protected:
  void TearDown() override {
    if (block) control(CTRL_DESTRUCT);
    block = nullptr;
    BlockRig::TearDown();
  }
  // Silence phenom 1 at both ends; pronunciations given by their phenoms.
  _EXEVDP* start(const std::vector<std::vector<u16>>& prons, s32 penalty = 7, s32 pathPenalty = 3) {
    dict = {{1}};
    begins = {0};
    for (const auto& p : prons) {
      begins.push_back(u16(dict.size()));
      for (u16 ph : p) dict.push_back({ph});
    }
    begins.push_back(u16(dict.size()));
    dict.push_back({1});
    ctx = {u32(dict.size()), dict.data(), begins.data(), u32(prons.size()), penalty, pathPenalty};
    keys(36, {{profile::DYNPROG_MAX_NBRCODEBOOKS, 5}}, {});
    e = make<_EXEVDP>(36, 1, 0, ProcessExtraEventDP, InitExtraEventDP, ControlExtraEventDP);
    EXPECT_EQ(initResult, 0);
    EXPECT_EQ(block->InputQueues[0].Size, 5);
    _DISTCALCFUNCS f = dist.funcs();
    EXPECT_EQ(control(EXTRAEVENTDP_SET_DISTCALCFUNCS, (TOSPARAM)&f), 1);
    EXPECT_EQ(control(EXTRAEVENTDP_SETCTX, (TOSPARAM)&ctx), 1);
    EXPECT_EQ(control(EXTRAEVENTDP_START), 1);
    return e;
  }
  void frame() {
    u8 labels[5] = {};
    dist.newFrame();
    process({labels});
  }
  std::vector<s32> scores() {
    std::vector<s32> v;
    for (u32 i = 0; i < e->NbrPhenomes; ++i) v.push_back(e->pDynProg[i].Score);
    return v;
  }
  u32 reported() {
    u32 v = 0;
    EXPECT_EQ(control(EXTRAEVENTDP_GET_EXTRAEVENTSCORE, (TOSPARAM)&v), 1);
    return v;
  }

  std::vector<_DICTSTATE> dict;
  std::vector<u16> begins;
  _DYNPROG_EXEV_CTXINFO ctx{};
  FrameDist dist;
  _EXEVDP* e = nullptr;
};

constexpr s32 U = EXEV_UNREACHABLE;

TEST_F(ExEvTest, FirstFramesEnterEveryPronunciation) {
  start({{2, 3}, {4}, {5, 6, 7}});
  EXPECT_EQ(scores(), (std::vector<s32>{3, U, U, U, U, U, U, U}));
  dist.value = {0, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  frame();
  // State 0 loops (3 + 10); each first state is entered with 3 + 7, plus its distance.
  EXPECT_EQ(scores(), (std::vector<s32>{13, 11, U, 13, 14, U, U, U}));
  EXPECT_EQ(e->BestScore, 13);
  // The one-state pronunciation passes its old score (13) to the closing silence next frame.
  frame();
  EXPECT_EQ(scores()[7], 13 + 10);
  EXPECT_EQ(scores()[2], 11 + 2);
  EXPECT_EQ(e->BestScore, 23);  // the loop (13 + 10) beats the exit (24)
}

TEST_F(ExEvTest, ExitTakesTheBestEndAndLoopsBack) {
  start({{2}, {3}});
  // Old ends 100 and 200, old exit 500, silence 40: the exit becomes 100 before the emission,
  // and since the old exit was not below the silence, the silence keeps its own score.
  e->pDynProg[0].Score = 40;
  e->pDynProg[1].Score = 100;
  e->pDynProg[2].Score = 200;
  e->pDynProg[3].Score = 500;
  dist.value.assign(kPhenoms, 0);
  frame();
  EXPECT_EQ(scores(), (std::vector<s32>{40, 47, 47, 100}));
  // An exit below the silence loops back into it.
  e->pDynProg[0].Score = 300;
  frame();
  EXPECT_EQ(scores()[0], 47);
  EXPECT_EQ(scores()[3], 47);
}

TEST_F(ExEvTest, UnreachableStaysUnreachable) {
  start({{2, 3, 4}});
  dist.value = {0, 5, 2047, -300, 2047, 0, 0, 0, 0, 0, 0, 0};
  frame();
  EXPECT_EQ(scores(), (std::vector<s32>{8, 2057, U, U, U}));
  // A score near the top saturates at the mark.
  e->pDynProg[2].Score = U - 10;
  frame();
  EXPECT_EQ(scores()[3], U);
}

TEST_F(ExEvTest, SharedCacheAndReportedScore) {
  start({{2, 2}, {2}});
  dist.value.assign(kPhenoms, 4);
  dist.newFrame();
  dist.cache[1] = 6;  // computed by the main search in this frame
  dist.offset = 100;
  u8 labels[5] = {};
  process({labels});
  EXPECT_EQ(dist.computed, 1u);  // phenom 2 once, stored for its other states
  EXPECT_EQ(dist.cache[2], 4);
  EXPECT_EQ(e->AccumulatedScoreOffset, 100);
  EXPECT_EQ(reported(), u32(e->BestScore + 100));
  EXPECT_EQ(control(EXTRAEVENTDP_GET_EXTRAEVENTSCORE, 0), 1);  // no destination: nothing written
  // A frame without labels changes nothing.
  const std::vector<s32> before = scores();
  tick();
  EXPECT_EQ(scores(), before);
  EXPECT_EQ(e->AccumulatedScoreOffset, 100);
  // A new start clears the scores and the offset.
  EXPECT_EQ(control(EXTRAEVENTDP_START), 1);
  EXPECT_EQ(reported(), 0u);
  EXPECT_EQ(control(EXTRAEVENTDP_STOP), 1);
  EXPECT_EQ(control(EXTRAEVENTDP_CHANGELANGUAGE), 1);
  EXPECT_EQ(control(4), 0);
  EXPECT_EQ(control(9), 0);
}

TEST_F(ExEvTest, WithoutANetworkStartAndFramesAreRefused) {
  keys(36, {}, {});
  e = make<_EXEVDP>(36, 1, 0, ProcessExtraEventDP, InitExtraEventDP, ControlExtraEventDP);
  EXPECT_EQ(block->InputQueues[0].Size, 4);
  EXPECT_EQ(control(EXTRAEVENTDP_START), 0);
  frame();  // nothing to run
  _DISTCALCFUNCS f = dist.funcs();
  control(EXTRAEVENTDP_SET_DISTCALCFUNCS, (TOSPARAM)&f);
  // A network too large for the heap: logged, still answered.
  dict.assign(2, {1});
  begins = {0, 1};
  ctx = {0x40000000u, dict.data(), begins.data(), 0, 0, 0};
  EXPECT_EQ(control(EXTRAEVENTDP_SETCTX, (TOSPARAM)&ctx), 1);
  EXPECT_EQ(tos.ErrorLog, 36u * 65536u + 1u);
  EXPECT_EQ(control(EXTRAEVENTDP_START), 0);
  frame();
  EXPECT_EQ(e->AccumulatedScoreOffset, 0);
}

}  // namespace
