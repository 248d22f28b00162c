// Answer timer and genre plate: seconds shown, the last-seconds pop, counting, the answer
// window push and pop, the genre plate's scaling.
#include <gtest/gtest.h>

#include "srcApp/apqsub/qsanime.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcApp/apqsub/qsse.h"
#include "srcApp/apqsub/qstime.h"
#include "srcApp/apqsub/qswin.h"
#include "srcCom/worku0/worku0.h"
#include "tests/app/mic/fake_cell.h"

namespace {

// Steps the answer timer and the genre plate and checks the numbers, scales and positions they
// produce. Time is held in steps, 60 to a second, and start() sets up the timer for a game type
// and quiz mode. qsQuizTimeDisp() shows the time, qsQuizTimeDec() starts the counting and each
// qsQuizTimeCtrl() then takes off one step. TearDown calls both exits although a test sets up only
// the timer or the plate.
class QsTimeTest : public MicTest {
 protected:
  static QsQuizTimeDef& t() { return qsQuizTimeDef; }
  static bool hidden(ObjCb* o) { return fakeAnm(o)->flag & DTSANMCB_FLAG_HIDE; }
  void start(s32 game, s32 quizMode, s32 seconds) {
    qsGameDef.gameNum = game;
    gamePrm.xQuizMode = quizMode;
    qsWinQuizDef = QsWinQuizDef{};
    qsQuizTimeDef = QsQuizTimeDef{};
    qsQuizTimeInit(seconds);
  }
  void TearDown() override {
    qsQuizTimeExit();
    qsQuizGenreExit();
    qsGameDef.gameNum = 0;
    MicTest::TearDown();
  }
};

TEST_F(QsTimeTest, SecondsRoundUpAndTheOnesDigitMovesLeftAlone) {
  start(0, 0, 20);
  ASSERT_NE(t().cbTime01, nullptr);
  EXPECT_TRUE(hidden(t().cbTime10));
  struct Case {
    s32 time, d10, d01;
    f32 onesX;
  };
  // Any started second counts in full: 601 steps show 11, 600 show 10 and 59 show 1. Without a
  // tens digit the ones digit moves 15 pixels left, from 558 to 543.
  for (const Case& c : {Case{601, 1, 1, 558.0f}, Case{600, 1, 0, 558.0f}, Case{59, 0, 1, 543.0f}}) {
    t().time = c.time;
    qsQuizTimeDisp();
    EXPECT_EQ(t().oldTime10, c.d10) << c.time;
    EXPECT_EQ(t().oldTime01, c.d01) << c.time;
    EXPECT_EQ(hidden(t().cbTime10), c.d10 == 0) << c.time;
    EXPECT_EQ(t().cbTime01->tx, c.onesX) << c.time;
    EXPECT_EQ(t().cbTime01->ty, 241.0f);
  }
}

TEST_F(QsTimeTest, LastFiveSecondsPopAndShrinkBack) {
  start(0, 1, 20);
  t().time = 302;
  qsQuizTimeDisp();
  qsQuizTimeDec();
  qsQuizTimeCtrl();  // 301: still 6
  EXPECT_EQ(t().cbTime01->sx, 1.0f);
  qsQuizTimeCtrl();  // 300: 5
  EXPECT_EQ(t().oldTime01, 5);
  // The pop starts at 2.0 and loses 0.03 in the same step, which gives 1.97.
  EXPECT_NEAR(t().cbTime01->sx, 1.97f, 1e-5f);
  EXPECT_EQ(qsSeCheck(14), 1);
  // Steps 2 to 33 bring the scale to 2.0 - 33 * 0.03 = 1.01. The 34th would give 0.98, so it stops
  // at 1.0 instead.
  for (s32 i = 2; i <= 33; ++i) qsQuizTimeCtrl();
  EXPECT_GT(t().cbTime01->sx, 1.0f);
  qsQuizTimeCtrl();  // the 34th step
  EXPECT_EQ(t().cbTime01->sx, 1.0f);
  EXPECT_EQ(t().cbTime01->sy, 1.0f);
}

TEST_F(QsTimeTest, CountingStopsAtZero) {
  start(2, 0, 10);
  qsQuizTimeDisp();
  qsQuizTimeDec();
  for (s32 i = 0; i < 600; ++i) qsQuizTimeCtrl();
  EXPECT_EQ(qsQuizTimeGet(), 0);
  // Ten seconds are used up after 600 steps, but the counting flag falls one step later, without
  // the time going below zero.
  EXPECT_EQ(t().decFg, 1);
  qsQuizTimeCtrl();
  EXPECT_EQ(t().decFg, 0);
  EXPECT_EQ(qsQuizTimeGet(), 0);
}

TEST_F(QsTimeTest, AnswerWindowPushesAndPopsTheTime) {
  start(0, 0, 30);
  qsQuizTimeDisp();
  qsQuizTimeDec();
  for (s32 i = 0; i < 100; ++i) qsQuizTimeCtrl();
  // The answer window gets ten seconds of its own, 600 steps, while the remaining 1800 - 100 =
  // 1700 are kept aside.
  EXPECT_EQ(qsQuizTimeAnswerSet(), 600);
  qsQuizTimeCtrl();
  // 1700 steps round up to 29 seconds, hence tens digit 2; the window's own 600 would show 1.
  EXPECT_EQ(t().oldTime10, 2);  // display frozen at the pushed time
  qsQuizTimeAnswerPop();
  // The step taken inside the window did not reduce the saved time.
  EXPECT_EQ(qsQuizTimeGet(), 1700);
  EXPECT_EQ(t().timeMax, 1800);
  EXPECT_EQ(t().typeTime, 0);

  qsQuizTimeRecovery();
  EXPECT_EQ(qsQuizTimeCtrl(), 0);
  EXPECT_EQ(qsQuizTimeGet(), 1800);
  EXPECT_EQ(t().oldTime10, 3);
}

TEST_F(QsTimeTest, BingoLastSecondsUseTheAnimatedDigit) {
  start(1, 0, 10);
  // 299 steps round up to five seconds, inside the range that uses the animated digit.
  t().time = 299;
  qsQuizTimeDisp();
  EXPECT_TRUE(hidden(t().cbTime10));
  EXPECT_EQ(fakeAnmTime(t().cbTime01), 1419);  // row 14: digit 5
  EXPECT_EQ(t().cbTime01->tx, 572.0f);
  EXPECT_EQ(t().cbTime01->ty, 104.0f);
}

TEST_F(QsTimeTest, GenrePlateScalesInOnceAndOut) {
  qsGameDef.gameNum = 1;
  gamePrm.xQuizMode = 1;
  qsWinQuizDef = QsWinQuizDef{};
  qsQuizGenreInit();
  QsQuizGenreDef& g = qsQuizGenreDef;
  ASSERT_NE(g.cbGenre, nullptr);
  EXPECT_EQ(g.cbGenre->tx, 320.0f);
  EXPECT_EQ(g.cbGenre->ty, 194.0f);
  EXPECT_TRUE(hidden(g.cbGenre));
  qsQuizGenreScreen(5, 0x8);
  qsQuizGenreSet(10, 99);  // beyond the last genre: the last plate
  EXPECT_EQ(fakeAnm(g.cbGenre)->pattern, 11);
  EXPECT_FALSE(hidden(g.cbGenre));
  EXPECT_EQ(g.cbGenre->grp, 5);
  // Counts only calls that return non-zero, so the call that reports the end is not among the 20.
  s32 steps = 0;
  while (qsQuizGenreCtrl() != 0) ++steps;
  EXPECT_EQ(steps, 20);
  EXPECT_EQ(g.cbGenre->sx, 1.0f);
  // A marker value: restarting the animation would overwrite it, so finding 3 again shows that the
  // repeated request was ignored.
  g.animeCnt = 3;
  qsQuizGenreSet(10, 2);  // same type: nothing
  EXPECT_EQ(g.animeCnt, 3);
  EXPECT_EQ(qsQuizGenreCheck(), 0);
  qsQuizGenreSet(20, 0);
  while (qsQuizGenreCtrl() != 0) {
  }
  EXPECT_EQ(g.cbGenre->sx, 0.0f);
}

}  // namespace
