// Question windows: the three shows' slides, placement, dispatch on the game type.
#include <gtest/gtest.h>

#include "srcApp/apqsub/qsparam.h"
#include "srcApp/apqsub/qswin.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/works0/works0.h"
#include "tests/app/mic/fake_cell.h"

namespace {

// Drives the question window through its public calls and checks the plates it places and slides.
// The global qsWinQuizDef holds all window state, while the game number and quiz mode set
// beforehand decide which show's layout is built. A test calls start, arms a slide with
// qsWinQuizSet, then repeats qsWinQuizCtrl until it returns 0. The top show and roulette slide
// vertically through nowY, while bingo brings its plates in from the sides.
class QsWinTest : public MicTest {
 protected:
  static QsWinQuizDef& d() { return qsWinQuizDef; }
  static bool hidden(ObjCb* o) { return fakeAnm(o)->flag & DTSANMCB_FLAG_HIDE; }
  void start(s32 game, s32 quizMode) {
    // The def is wiped first so no object pointer or position survives from an earlier layout, and
    // game and mode are set before the init that depends on them.
    qsWinQuizDef = QsWinQuizDef{};
    qsGameDef.gameNum = game;
    gamePrm.xQuizMode = quizMode;
    qsWinQuizInit();
  }
  // Steps until the slide ends; the number of steps taken.
  static s32 run(s32 limit = 1000) {
    // The call that returns 0 is not counted, though it may still move the window: from 0 at speed
    // 100 the counted steps reach 300 and the fourth call lands on 358.
    s32 n = 0;
    while (qsWinQuizCtrl() != 0 && n < limit) ++n;
    return n;
  }
  void TearDown() override {
    qsWinQuizExit();
    // Cleared only after the exit, so the exit sees the same game number as the init did.
    qsGameDef.gameNum = 0;
    MicTest::TearDown();
  }
};

TEST_F(QsWinTest, TopShowPadSlidesUpSlowingNearTheTop) {
  start(0, 1);
  ASSERT_NE(d().cbSelect, nullptr);
  EXPECT_EQ(fakeAnm(d().cbSelect)->pattern, 1);  // row 22
  EXPECT_EQ(d().nowY, 358.0f);
  EXPECT_TRUE(hidden(d().cbWin));
  qsWinQuizSet(QS_WIN_IN, 8.0f);
  EXPECT_FALSE(hidden(d().cbWin));
  EXPECT_FALSE(hidden(d().cbSelect));
  EXPECT_EQ(qsWinQuizCtrl(), 1);
  EXPECT_EQ(d().nowY, 350.0f);
  EXPECT_EQ(d().cbSelect->ty, 350.0f);
  f32 last = d().nowY, minStep = 8.0f;
  s32 steps = 1;
  while (qsWinQuizCtrl() != 0) {
    ASSERT_LT(++steps, 2000);
    const f32 step = last - d().nowY;
    // Full speed must hold above 107.4, which is 0.3 of the 358 start height. Below that the steps
    // shrink, but not under 0.08, one hundredth of the speed 8.
    if (d().nowY > 107.4f) {
      EXPECT_EQ(step, 8.0f);
    }
    // The final landing on 0 is left out, since clamping to the target can make that step smaller
    // than the lower limit.
    if (d().nowY > 0.0f && step < minStep) minStep = step;
    last = d().nowY;
  }
  EXPECT_EQ(d().nowY, 0.0f);
  EXPECT_GE(minStep, 0.08f - 1e-6f);
  EXPECT_LT(minStep, 1.0f);
  EXPECT_EQ(d().cbWin->ty, 0.0f);

  qsWinQuizSet(QS_WIN_OUT, 100.0f);
  EXPECT_EQ(run(), 3);  // 100, 200, 300, then 358 ends it
  EXPECT_EQ(d().nowY, 358.0f);
}

TEST_F(QsWinTest, TopShowVoiceHasNoAnswerPlate) {
  start(0, 0);
  EXPECT_EQ(d().cbSelect, nullptr);
  EXPECT_EQ(d().srtY, 316.0f);
  qsWinQuizDirectDisp();
  EXPECT_EQ(d().nowY, 0.0f);
  EXPECT_FALSE(hidden(d().cbWin));
  qsWinQuizSet(99, 8.0f);  // no motion for this type: the slide ends where it stands
  EXPECT_EQ(qsWinQuizCtrl(), 0);
  EXPECT_EQ(d().nowY, 0.0f);
}

TEST_F(QsWinTest, BingoSlidesObjectsAndLeavesNowAlone) {
  start(1, 1);
  EXPECT_EQ(d().cbWin->tx, -640.0f);
  EXPECT_EQ(d().cbBack->tx, 640.0f);
  EXPECT_EQ(d().cbBack->ty, 0.0f);
  mainCpuFrameRate = 2.0f;
  qsWinQuizSet(QS_WIN_IN, QsWinQuizBingoSpeed);
  EXPECT_FALSE(hidden(d().cbSelect));
  EXPECT_EQ(qsWinQuizCtrl(), 1);
  // At frame rate 2 one step covers 80, from -640 to -560, and the back plate mirrors it from the
  // right.
  EXPECT_EQ(d().cbWin->tx, -560.0f);
  EXPECT_EQ(d().cbBack->tx, 560.0f);
  EXPECT_EQ(d().cbSelect->tx, -560.0f);
  run();
  EXPECT_EQ(d().cbWin->tx, 0.0f);
  EXPECT_EQ(d().cbBack->tx, 0.0f);
  // The sideways slide moves the objects' tx directly, so the def's now position stays at zero.
  // The up and down slides below do go through nowY.
  EXPECT_EQ(d().nowX + d().nowY, 0.0f);

  qsWinQuizSet(QS_WIN_DOWN, QsWinQuizBingoSpeedUpDown);
  run();
  EXPECT_EQ(d().nowY, 94.0f);
  EXPECT_EQ(d().cbWin->ty, 94.0f);
  EXPECT_EQ(d().cbBack->ty, 94.0f);
  qsWinQuizSet(QS_WIN_UP, QsWinQuizBingoSpeedUpDown);
  run();
  EXPECT_EQ(d().nowY, 0.0f);
  qsWinQuizSet(77, 1.0f);
  EXPECT_EQ(qsWinQuizCtrl(), 0);
}

TEST_F(QsWinTest, BingoVoiceKeepsTheAnswerPlateHidden) {
  start(1, 0);
  EXPECT_EQ(d().cbBack->ty, 16.0f);
  qsWinQuizDirectDisp();
  // Unlike the top show, bingo creates the answer plate in voice mode too and merely leaves it
  // hidden.
  EXPECT_TRUE(hidden(d().cbSelect));
  EXPECT_FALSE(hidden(d().cbBack));
  EXPECT_EQ(d().cbBack->ty, 16.0f);
}

TEST_F(QsWinTest, RouletteRisesAndResetHidesBothPlates) {
  start(2, 1);
  EXPECT_TRUE(hidden(d().cbSelect));
  EXPECT_EQ(d().nowY, 352.0f);
  qsWinQuizSet(QS_WIN_IN, 16.0f);
  EXPECT_EQ(d().speedX, 0.0f);
  EXPECT_EQ(d().speedY, 16.0f);
  EXPECT_EQ(qsWinQuizCtrl(), 1);
  EXPECT_EQ(d().nowY, 336.0f);
  run();
  EXPECT_EQ(d().cbWin->ty, 0.0f);
  qsWinQuizDirectDisp();
  EXPECT_FALSE(hidden(d().cbSelect));
  qsWinQuizReset();
  EXPECT_TRUE(hidden(d().cbWin));
  EXPECT_TRUE(hidden(d().cbSelect));
}

TEST_F(QsWinTest, UnknownGameTypeDoesNothing) {
  start(3, 1);
  EXPECT_EQ(d().cbWin, nullptr);
  // A marker value: if any of the calls below wrote a position for the unknown type, 5 would be
  // gone.
  d().nowY = 5.0f;
  qsWinQuizReset();
  qsWinQuizDirectDisp();
  qsWinQuizSet(QS_WIN_IN, 8.0f);
  EXPECT_EQ(qsWinQuizCtrl(), 0);
  EXPECT_EQ(d().nowY, 5.0f);
  qsWinQuizExit();
}

}  // namespace
