// Bingo split screen: the quadrant grid, the expand to the far corner, the order of frames
// against panel and number, reach counts and the miss rule.
#include "srcApp/apqsub/qsbingo.h"

#include <gtest/gtest.h>

#include "srcSys/syssub/drawscr.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"
#include "tests/support/sys_fixture.h"

namespace {

// Drives the bingo split screen by calling its control step frame by frame and watching the shared
// qsBingoSplitDef. SetUp puts plain pool objects in place of the four player frames, so a test can
// read how far each has slid; a reset parks them away from home. qsBingoSplitSet() starts a change
// for a quadrant, qsBingoSplitCtrl() advances it and qsBingoSplitCheck() reads 0 once it has
// ended.
class BingoTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    objPoolUp(16);
    mainCpuFrameRate = 1.0f;
    qsBingoSplitDef = QsBingoSplitDef{};
    qsBingoSplitInit();
    // Plain objects stand for the frames so their glides can be watched.
    for (ObjCb*& f : qsBingoSplitDef.cbPlayerFrame) {
      f = objcbGet();
      f->status = 2;
    }
    qsBingoSplitReset();
  }
  void TearDown() override {
    // The pointers are cleared before the exit so that it finds no frames; objcbFree() then takes
    // the pool back with the objects in it.
    for (ObjCb*& f : qsBingoSplitDef.cbPlayerFrame) f = nullptr;
    qsBingoSplitExit();
    objcbFree();
    SysTest::TearDown();
  }
  QsBingoSplitDef& B = qsBingoSplitDef;
  bool framesAway() const {
    // Left quadrants 0 and 2 wait at -100, right quadrants 1 and 3 at +100.
    for (s32 i = 0; i < 4; ++i)
      if (B.cbPlayerFrame[i]->tx != (i % 2 ? 100.0f : -100.0f)) return false;
    return true;
  }
  bool framesHome() const {
    for (ObjCb* f : B.cbPlayerFrame)
      if (f->tx != 0.0f || f->ty != 0.0f) return false;
    return true;
  }
};

TEST_F(BingoTest, ResetSpansTheGridOverOnePointZeroOne) {
  EXPECT_FLOAT_EQ(B.rect[1].w, 0.51f);
  EXPECT_FLOAT_EQ(B.rect[3].w, 0.51f);
  EXPECT_FLOAT_EQ(B.rect[2].h, 0.51f);
  EXPECT_FLOAT_EQ(B.rect[3].h, 0.51f);
  EXPECT_FLOAT_EQ(B.rect[0].w, 0.5f);
  EXPECT_TRUE(framesAway());
  EXPECT_FLOAT_EQ(gpDrawscrBuf.scr[3].vXOrig, 0.5f);
  EXPECT_FLOAT_EQ(gpDrawscrBuf.scr[3].sWd, 0.51f);
}

TEST_F(BingoTest, ExpandOfPlayerThreeCoversTheFrameAndPanelWaitsForTheFrames) {
  qsBingoSplitDirectDisp();
  qsBingoSplitReachCntSet(0, 1);
  B.reachAlpha[0] = 255;
  qsBingoSplitSet(3, 10);
  bool numberBeforeFrames = false;
  // The 400-frame limit turns a sequence that does not end into a failed check after the loop
  // instead of a hang.
  for (s32 i = 0; i < 400 && qsBingoSplitCheck(); ++i) {
    qsBingoSplitCtrl();
    if (B.patCnt > 0 && (!framesAway() || B.reachAlpha[0] != 0)) numberBeforeFrames = true;
  }
  EXPECT_EQ(qsBingoSplitCheck(), 0);
  EXPECT_FALSE(numberBeforeFrames);
  EXPECT_FLOAT_EQ(B.rect[3].x, -0.01f);
  EXPECT_FLOAT_EQ(B.rect[3].y, -0.01f);
  EXPECT_FLOAT_EQ(B.rect[3].w, 1.02f);
  EXPECT_FLOAT_EQ(B.rect[3].h, 1.02f);
  for (s32 i = 0; i < 3; ++i) EXPECT_LE(B.rect[i].w * B.rect[i].h, 0.0001f) << i;
  // The shrink pops the number out before the frames start home.
  qsBingoSplitSet(3, 20);
  bool framesBeforeNumber = false;
  for (s32 i = 0; i < 400 && qsBingoSplitCheck(); ++i) {
    qsBingoSplitCtrl();
    // patCnt reaches 25 when the number is out, so a frame that has left its parked place earlier
    // breaks the order.
    if (B.patCnt < 25 && !framesAway()) framesBeforeNumber = true;
  }
  EXPECT_FALSE(framesBeforeNumber);
  EXPECT_TRUE(framesHome());
  EXPECT_FLOAT_EQ(B.rect[3].x, 0.5f);
}

TEST_F(BingoTest, ShrinkWithoutPanelReturnsFramesTwiceAsFast) {
  f32 moved[2];
  const s32 types[2] = {20, 50};
  for (s32 k = 0; k < 2; ++k) {
    qsBingoSplitReset();
    qsBingoSplitSet(0, types[k]);
    B.patCnt = 25;  // number already out: type 20 goes straight to the frames
    qsBingoSplitCtrl();
    // Both runs start at -100 after the reset, so tx + 100 is the length of the first step; type
    // 50 must cover twice that of type 20.
    moved[k] = B.cbPlayerFrame[0]->tx + 100.0f;
  }
  EXPECT_GT(moved[0], 0.0f);
  EXPECT_FLOAT_EQ(moved[1], 2 * moved[0]);
  EXPECT_EQ(B.patCnt, 25) << "type 50 plays no number";
}

TEST_F(BingoTest, ReachCountOnlyRisesAndMissesHideTheReach) {
  qsBingoSplitReachCntSet(1, 3);
  qsBingoSplitReachCntSet(1, 2);
  EXPECT_EQ(B.reachCnt[1], 3);
  qsBingoSplitMissCntSet(1, 1);
  qsBingoSplitDirectDisp();
  EXPECT_EQ(B.reachAlpha[1], 0);
  EXPECT_EQ(B.reachAlpha[0], 255);
  // Out-of-range quadrants are ignored.
  qsBingoSplitSet(4, 10);
  EXPECT_EQ(qsBingoSplitCheck(), 0);
}

}  // namespace
