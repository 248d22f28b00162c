// Telops: waiting for the stream, showing at once, playing once and leaving the last
// picture standing or removing it.
#include <gtest/gtest.h>

#include "srcApp/apqsub/qsanime.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcApp/apqsub/qsstream.h"
#include "srcApp/apqsub/qstelop.h"
#include "srcCom/bootapli/bootapli.h"
#include "tests/app/mic/fake_cell.h"

namespace {

// Follows a telop from request to end, with the stream state set by hand. qsTelopStart() only
// makes the request; qsTelopCtrl() then waits for the stream, shows the picture and plays it
// through, while qsTelopCheck() stays 1. start() clears the stream and telop state before
// qsTelopInit(), which chooses the first picture row from the game type. TearDown also resets
// mainLoopBreak, because a value left there would refuse later telops.
class QsTelopTest : public MicTest {
 protected:
  static QsTelopDef& t() { return qsTelopDef; }
  static bool hidden() { return fakeAnm(t().cbTelop)->flag & DTSANMCB_FLAG_HIDE; }
  void start(s32 game) {
    qsGameDef.gameNum = game;
    qsStreamDef = QsStreamDef{};
    qsTelopDef = QsTelopDef{};
    qsTelopInit();
    ASSERT_NE(t().cbTelop, nullptr);
  }
  void TearDown() override {
    qsTelopExit();
    qsStreamDef = QsStreamDef{};
    qsGameDef.gameNum = 0;
    mainLoopBreak = 0;
    MicTest::TearDown();
  }
};

TEST_F(QsTelopTest, NoStreamDropsTheCaptionAfterSixtySteps) {
  start(0);
  EXPECT_EQ(t().basePat, 196);
  EXPECT_TRUE(hidden());
  qsTelopStart(3, 10.0f, 20.0f, 1);
  // Step 59 is the last one still waiting; the sixtieth gives up without having shown the caption.
  for (s32 i = 0; i < 59; ++i) qsTelopCtrl();
  EXPECT_EQ(qsTelopCheck(), 1);
  qsTelopCtrl();
  EXPECT_EQ(qsTelopCheck(), 0);
  EXPECT_TRUE(hidden());
}

TEST_F(QsTelopTest, StreamStartingLateShowsTheCaptionInThatFrame) {
  start(2);
  qsTelopScreen(5, 0x8);
  qsTelopStart(4, 10.0f, 20.0f, 0);
  qsStreamDef.listUseMax = 1;  // requested, not yet audible
  // Thirty steps stay well below the limit of sixty, so the caption is still pending when the
  // stream starts.
  for (s32 i = 0; i < 30; ++i) qsTelopCtrl();
  EXPECT_TRUE(hidden());
  qsStreamDef.runFg = 1;
  qsTelopCtrl();
  ASSERT_FALSE(hidden());
  // Game type 2 starts at row 92, so caption 4 is row 96.
  EXPECT_EQ(fakeAnmTime(t().cbTelop), qsAnimeTelop2dDat[92 + 4].timNum);
  EXPECT_EQ(t().cbTelop->tx, 10.0f);
  EXPECT_EQ(t().cbTelop->ty, 20.0f);
  EXPECT_EQ(t().cbTelop->grp, 5);
  EXPECT_EQ(t().cbTelop->scr, 0x8);
  EXPECT_EQ(fakeAnm(t().cbTelop)->alpha, 255);
  // Played once; with erase 0 the last picture stays.
  for (s32 i = 0; i < 10 && qsTelopCheck(); ++i) qsTelopCtrl();
  EXPECT_EQ(qsTelopCheck(), 0);
  EXPECT_FALSE(hidden());
}

TEST_F(QsTelopTest, DirectDisplayShowsAtOnceAndEraseHidesAtTheEnd) {
  start(1);
  EXPECT_EQ(t().basePat, 0);
  qsTelopStart(0, 0.0f, 0.0f, 1);
  // No stream is set in this test, so without this call the caption would still be waiting after
  // the next step.
  qsTelopDirectDispSet();
  qsTelopCtrl();
  EXPECT_FALSE(hidden());
  EXPECT_EQ(t().procFunc, &qsTelopCtrlDispWait);
  qsTelopDispDisableSet();
  // Makes the picture invisible through its alpha but leaves the telop running to its normal end.
  EXPECT_EQ(fakeAnm(t().cbTelop)->alpha, 0);
  for (s32 i = 0; i < 10 && qsTelopCheck(); ++i) qsTelopCtrl();
  EXPECT_EQ(qsTelopCheck(), 0);
  EXPECT_TRUE(hidden());
  EXPECT_EQ(qsTelopPatCntGet(), 0);
}

TEST_F(QsTelopTest, RefusedWhileLeavingOrOutsideTheGameTypesCaptions) {
  start(1);
  mainLoopBreak = 32;
  qsTelopStart(0, 0.0f, 0.0f, 1);
  EXPECT_EQ(qsTelopCheck(), 0);
  // Cleared so that the refusals below can come only from the caption number.
  mainLoopBreak = 0;
  // Game type 1 owns rows 0 to 91, so 92 would already be the first row of game type 2.
  for (s32 pat : {-1, 92}) {
    qsTelopStart(pat, 0.0f, 0.0f, 1);
    EXPECT_EQ(qsTelopCheck(), 0) << pat;
  }
  qsTelopStart(91, 0.0f, 0.0f, 1);
  EXPECT_EQ(qsTelopCheck(), 1);
  qsTelopStop();
  EXPECT_EQ(qsTelopCheck(), 0);
}

}  // namespace
