// Rule pictures: zoom in, cross zoom to the next picture, jump.
#include <gtest/gtest.h>

#include "srcApp/apqsub/qsanime.h"
#include "srcApp/apqsub/qsrule.h"
#include "srcSys/works0/works0.h"
#include "tests/app/mic/fake_cell.h"

namespace {

// Runs three rule pictures, each with its frame, through zoom in, change and jump. A request such
// as qsRuleZoom() or qsRuleNext() starts the movement, and run() steps qsRuleCtrl() until
// qsRuleCheck() reports the end. The test table holds two rows for each picture, the picture first
// and its frame second.
class QsRuleTest : public MicTest {
 protected:
  QsAnime2dData rows[6] = {{0, 7, 1, 0, 0, 0, 0, 0, 0, 0}, {0, 7, 2, 5, 0, 0, 0, 0, 0, 0},
                           {0, 7, 3, 0, 0, 0, 0, 0, 0, 0}, {0, 7, 4, 6, 0, 0, 0, 0, 0, 0},
                           {0, 7, 5, 0, 0, 0, 0, 0, 0, 0}, {0, 7, 6, 7, 0, 0, 0, 0, 0, 0}};
  void SetUp() override {
    MicTest::SetUp();
    qsRuleInit(rows, 0, 3);
  }
  void TearDown() override {
    qsRuleExit();
    MicTest::TearDown();
  }
  static QsRuleDef& d() { return qsRuleDef; }
  static bool hidden(ObjCb* o) { return fakeAnm(o)->flag & DTSANMCB_FLAG_HIDE; }
  static s32 run() {
    s32 n = 0;
    while (qsRuleCheck()) {
      qsRuleCtrl();
      // Ends a movement that never finishes; run() then returns 1001, which the caller can test.
      if (++n > 1000) break;
    }
    return n;
  }
};

TEST_F(QsRuleTest, ZoomInGrowsSlowingNearFull) {
  // Frame 1 comes from row 2 * 1 + 1 = 3, whose fourth value is 6.
  EXPECT_EQ(fakeAnmTime(d().cbFrame[1]), 6);
  qsRuleZoom(10);
  for (s32 n = 1; n <= 24; ++n) {
    qsRuleCtrl();
    // The tolerance absorbs rounding from adding 0.03 repeatedly. After 24 steps the scale is
    // about 0.72, and the next step is already smaller.
    ASSERT_NEAR(d().cbPic[0]->sx, 0.03f * static_cast<f32>(n), 1e-5f);
  }
  f32 last = d().cbPic[0]->sx;
  qsRuleCtrl();
  EXPECT_LT(d().cbPic[0]->sx - last, 0.03f - 1e-5f);
  run();
  EXPECT_EQ(d().cbPic[0]->sy, 1.0f);
  EXPECT_EQ(d().cbFrame[0]->sx, 1.0f);
  EXPECT_EQ(fakeAnm(d().cbFrame[0])->alpha, 255);
  EXPECT_FALSE(hidden(d().cbPic[0]));
  EXPECT_TRUE(hidden(d().cbPic[1]));
}

TEST_F(QsRuleTest, NextCrossZoomsAndHidesTheOld) {
  qsRuleZoom(10);
  run();
  EXPECT_EQ(qsRuleNext(), 1);
  qsRuleCtrl();
  EXPECT_GT(d().cbPic[1]->sx, 0.0f);
  EXPECT_LT(d().cbPic[0]->sx, 1.0f);
  // The old picture fades with its scale: 255 times the scale, with the fraction cut off.
  EXPECT_EQ(fakeAnm(d().cbPic[0])->alpha, static_cast<u8>(255.0f * d().cbPic[0]->sx));
  run();
  EXPECT_EQ(d().cbPic[1]->sx, 1.0f);
  EXPECT_EQ(d().cbPic[0]->sx, 0.0f);
  EXPECT_TRUE(hidden(d().cbPic[0]));
  EXPECT_TRUE(hidden(d().cbFrame[0]));
  EXPECT_EQ(qsRuleCheck(), 0);
}

TEST_F(QsRuleTest, JumpSkipsOneAndPastTheLastEnds) {
  qsRuleZoom(10);
  run();
  EXPECT_EQ(qsRuleJump(), 2);
  run();
  EXPECT_EQ(d().cbPic[2]->sx, 1.0f);
  EXPECT_TRUE(hidden(d().cbPic[1]));
  EXPECT_EQ(qsRuleNext(), 3);  // no picture 3: only the old one goes
  // With no new picture to grow, the movement must still come to an end once the old one is gone.
  EXPECT_LT(run(), 1000);
  EXPECT_TRUE(hidden(d().cbPic[2]));
}

}  // namespace
