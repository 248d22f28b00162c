// Bingo split screen over the recording cell layer (every timed picture has three keys of
// one frame each): the answer number's pop, the panel-effect cycle and the reach sparkles.
#include <gtest/gtest.h>

#include <vector>

#include "srcApp/apqsub/qsbingo.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/cal.h"
#include "tests/app/mic/fake_cell.h"

namespace {

class BingoFxTest : public MicTest {
 protected:
  void SetUp() override {
    MicTest::SetUp();
    objcbFree();
    objcbAlloc(1, 64);  // the split screen makes 39 pictures
    qsBingoSplitDef = QsBingoSplitDef{};
    qsBingoSplitInit();
  }
  void TearDown() override {
    qsBingoSplitExit();
    MicTest::TearDown();
  }
  static DtsAnmCb* anm(ObjCb* o) { return fakeAnm(o); }
  // An expand of player 0 run to its end.
  void expanded() {
    qsBingoSplitDirectDisp();
    qsBingoSplitSet(0, 10);
    for (s32 i = 0; i < 400 && qsBingoSplitCheck(); ++i) qsBingoSplitCtrl();
    ASSERT_EQ(qsBingoSplitCheck(), 0);
  }
  QsBingoSplitDef& B = qsBingoSplitDef;
};

// The pop keys: x rises with the window keys to 1.0 at key 14 and overshoots to 1.125 at
// key 16, then (1.0625, 1.0625), (1.0, 1.125), (1.0, 1.0625), (1.0, 1.0), two keys each.
TEST_F(BingoFxTest, AnswerNumberPopsThroughThePopKeys) {
  const f32 x[25] = {0.0f, 0.0703125f, 0.140625f, 0.2109375f, 0.28515625f, 0.35546875f, 0.42578125f,
                     0.5f, 0.5703125f, 0.640625f, 0.7109375f, 0.78515625f, 0.85546875f, 0.92578125f,
                     1.0f, 1.0625f,    1.125f,    1.0625f,    1.0625f,     1.0f,        1.0f,
                     1.0f, 1.0f,       1.0f,      1.0f};
  const f32 y[25] = {1, 1, 1, 1, 1,       1,       1,      1,      1,       1,       1, 1, 1,
                     1, 1, 1, 1, 1.0625f, 1.0625f, 1.125f, 1.125f, 1.0625f, 1.0625f, 1, 1};
  qsBingoSplitDirectDisp();
  qsBingoSplitSet(0, 10);
  std::vector<std::pair<f32, f32>> shown;
  for (s32 i = 0; i < 400 && qsBingoSplitCheck(); ++i) {
    const s32 before = B.patCnt;
    qsBingoSplitCtrl();
    if (B.patCnt != before) shown.emplace_back(B.cbPlayerAnsNum->sx, B.cbPlayerAnsNum->sy);
  }
  ASSERT_EQ(shown.size(), 25u);
  for (s32 k = 0; k < 25; ++k) {
    EXPECT_FLOAT_EQ(shown[k].first, x[k]) << k;
    EXPECT_FLOAT_EQ(shown[k].second, y[k]) << k;
  }
  // The shrink plays them backwards, from key 24 to key 0, and holds key 0.
  qsBingoSplitSet(0, 20);
  qsBingoSplitCtrl();
  EXPECT_FLOAT_EQ(B.cbPlayerAnsNum->sy, y[24]);
  for (s32 i = 0; i < 400 && qsBingoSplitCheck(); ++i) qsBingoSplitCtrl();
  EXPECT_FLOAT_EQ(B.cbPlayerAnsNum->sx, x[0]);
}

// Expanded, the three effects play one after another: each starts at alpha 192 and loses 6
// a frame; it is done in the frame its alpha reaches 0 (its three keys have long ended), and
// the next starts in that same frame. When the third is done all three wait again, restarted.
TEST_F(BingoFxTest, PanelEffectsPlayInTurnAndTheCycleRepeats) {
  expanded();  // its last frame, the first without an expand in progress, started effect 0
  struct Case {
    s32 frame;
    s32 state[3];
    s32 runningAlpha;  // alpha of the running effect after the frame
  };
  const Case cases[] = {
      {1, {1, 2, 2}, 186},  {31, {1, 2, 2}, 6}, {32, {0, 1, 2}, 186}, {62, {0, 1, 2}, 6},
      {63, {0, 0, 1}, 186}, {93, {0, 0, 1}, 6}, {94, {2, 2, 2}, 0},   {95, {1, 2, 2}, 186},
  };
  s32 frame = 1;
  for (const Case& c : cases) {
    while (frame < c.frame) {
      qsBingoSplitCtrl();
      ++frame;
    }
    SCOPED_TRACE(c.frame);
    for (s32 j = 0; j < 3; ++j) EXPECT_EQ(B.procEffect[j], c.state[j]) << j;
    for (s32 j = 0; j < 3; ++j) {
      const DtsAnmCb* a = anm(B.cbPanelEffect[j]);
      if (c.state[j] == 1) {
        EXPECT_EQ(a->alpha, c.runningAlpha) << j;
        EXPECT_FALSE(a->flag & DTSANMCB_FLAG_HIDE) << j;
      }
      if (c.frame == 94) {  // restarted at key 0, running
        EXPECT_EQ(a->datacnt, 0) << j;
        EXPECT_FALSE(a->flag & DTSANMCB_FLAG_STOP) << j;
      }
    }
  }
  // Shrinking, all three fade by 12 a frame.
  qsBingoSplitSet(0, 20);
  qsBingoSplitCtrl();
  EXPECT_EQ(anm(B.cbPanelEffect[0])->alpha, 186 - 12);
}

// The reach mark's alpha rises to the middle key and falls again; a sparkle at alpha 0
// jumps somewhere around the mark and steps 2 or 3 keys a frame; unused sparkles and the
// pictures of a player with a miss stay dark.
TEST_F(BingoFxTest, ReachMarkFollowsItsKeysAndSparklesJumpAroundIt) {
  qsBingoSplitReachCntSet(1, 2);
  qsBingoSplitReachCntSet(2, 3);
  qsBingoSplitMissCntSet(2, 1);
  qsBingoSplitDirectDisp();
  ObjCb* mark = B.cbReach[1];
  EXPECT_EQ(mark->tx, 386.0f);
  EXPECT_EQ(mark->ty, 82.0f);              // answers by voice
  const s32 want[] = {255, 0, 0, 255, 0};  // keys 1, 2, 0, 1, 2 after each frame's step
  for (s32 f = 0; f < 5; ++f) {
    qsBingoSplitCtrl();
    EXPECT_EQ(anm(mark)->alpha, want[f]) << f;
    if (f == 0) {
      for (s32 j = 0; j < 2; ++j) {
        ObjCb* s = B.cbReachEff[1][j];
        EXPECT_GE(s->tx, 386.0f - 48) << j;
        EXPECT_LE(s->tx, 386.0f + 47) << j;
        EXPECT_GE(s->ty, 82.0f - 24) << j;
        EXPECT_LE(s->ty, 82.0f + 23) << j;
        // 2 or 3 steps from key 0 over three keys: key 2, or key 0 after the end.
        EXPECT_TRUE(anm(s)->datacnt == 2 || (anm(s)->datacnt == 0 && (anm(s)->flag & DTSANMCB_FLAG_END))) << j;
      }
    }
  }
  ObjCb* unused = B.cbReachEff[1][2];
  EXPECT_EQ(unused->tx, -100.0f);
  EXPECT_EQ(anm(unused)->alpha, 0);
  EXPECT_EQ(anm(unused)->datacnt, 0);
  EXPECT_EQ(anm(B.cbReach[2])->alpha, 0);
  for (ObjCb* s : B.cbReachEff[2]) EXPECT_EQ(anm(s)->alpha, 0);
}

// In pad mode the reach marks stand lower in the top row and higher in the bottom row.
TEST_F(BingoFxTest, ReachMarksStandByQuizMode) {
  qsBingoSplitExit();
  gamePrm.xQuizMode = 1;
  qsBingoSplitInit();
  const f32 x[4] = {252, 386, 252, 386}, y[4] = {74, 74, 409, 409};
  for (s32 i = 0; i < 4; ++i) {
    EXPECT_EQ(B.cbReach[i]->tx, x[i]) << i;
    EXPECT_EQ(B.cbReach[i]->ty, y[i]) << i;
  }
}

}  // namespace
