// Countdown: the slide in and out, and the digit of the last ten seconds with its tick.
#include <gtest/gtest.h>

#include "srcApp/apqsub/qsanime.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcApp/apqsub/qsremain.h"
#include "srcApp/apqsub/qsse.h"
#include "srcApp/apqsub/qstime.h"
#include "srcApp/apqsub/qswin.h"
#include "srcCom/worku0/worku0.h"
#include "tests/app/mic/fake_cell.h"

namespace {

// Steps the countdown through its slide and its last ten seconds, setting the quiz time by hand
// rather than letting the timer run. The countdown takes its position from the quiz window and its
// digit from the quiz time, so SetUp clears both before qsRemainderInit(). Bit 0 of procFg stays
// set while a slide is running, and the loops wait on it with a limit of 200 steps.
class QsRemainTest : public MicTest {
 protected:
  static QsRemainderDef& r() { return qsRemainderDef; }
  void SetUp() override {
    MicTest::SetUp();
    qsGameDef.gameNum = 0;
    gamePrm.xQuizMode = 0;
    qsWinQuizDef = QsWinQuizDef{};
    qsQuizTimeDef = QsQuizTimeDef{};
    qsRemainderDef = QsRemainderDef{};
    qsRemainderInit();
  }
  void TearDown() override {
    qsRemainderExit();
    MicTest::TearDown();
  }
};

TEST_F(QsRemainTest, SlidesInAtTwelvePixelsAndOutAgain) {
  ASSERT_NE(r().cbTime, nullptr);
  qsWinQuizDef.nowX = 10.0f;
  qsWinQuizDef.nowY = 20.0f;
  qsQuizTimeDef.time = 3000;
  qsRemainderMove(10);
  qsRemainderCtrl();
  // One step from the outer position: 710 - 12 = 698. The frame adds the window's x, 698 + 10 =
  // 708.
  EXPECT_EQ(r().posX, 698.0f);
  EXPECT_EQ(r().cbFrame->tx, 708.0f);
  EXPECT_EQ(r().cbTime->ty, 248.0f);
  for (s32 i = 0; i < 200 && (r().procFg & 1); ++i) qsRemainderCtrl();
  // The way in is 167 pixels, no multiple of 12: full steps would go from 554 to 542, so the slide
  // has to end exactly on 543.
  EXPECT_EQ(r().posX, 543.0f);
  qsRemainderMove(20);
  for (s32 i = 0; i < 200 && (r().procFg & 1); ++i) qsRemainderCtrl();
  EXPECT_EQ(r().posX, 710.0f);
  EXPECT_TRUE(fakeAnm(r().cbFrame)->flag & DTSANMCB_FLAG_HIDE);
}

TEST_F(QsRemainTest, DigitOfTheLastTenSecondsAndTheTick) {
  qsQuizTimeDef.time = 11 * 60;
  qsRemainderMove(10);
  for (s32 i = 0; i < 200 && (r().procFg & 1); ++i) qsRemainderCtrl();
  // At eleven seconds no digit has been chosen yet, which -1 stands for.
  EXPECT_EQ(r().oldTime, -1);
  qsQuizTimeDef.time = 10 * 60;
  qsRemainderCtrl();
  EXPECT_EQ(r().oldTime, 10);
  EXPECT_EQ(fakeAnm(r().cbTime)->pattern, qsAnimeBase2dDat[46].patNum);
  EXPECT_EQ(qsSeCheck(14), 0);
  qsQuizTimeDef.time = 5 * 60;
  qsRemainderCtrl();
  EXPECT_EQ(r().oldTime, 5);
  // Rows count up as the seconds fall: 46 for ten, so 46 + (10 - 5) = 51 for five.
  EXPECT_EQ(fakeAnmTime(r().cbTime), qsAnimeBase2dDat[51].timNum);
  EXPECT_EQ(qsSeCheck(14), 1);
}

}  // namespace
