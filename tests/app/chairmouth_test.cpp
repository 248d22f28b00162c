// Host mouth sync: the spoken-line flag follows the stream's played bytes, and the mouth
// state steps through its opening and closing poses.
#include <gtest/gtest.h>

#include "srcApp/apqsub/chairmouth.h"
#include "srcCom/worku0/worku0.h"

namespace {

// Feeds play positions and flag values to the mouth sync and reads back qsChairMouthDef,
// gamePrm.xTelop and the mouth state. These are globals shared by all tests, so SetUp first fills
// them with stale values and then calls qsChairMouthClear, which gives each test a zero count and
// lets the first one prove that clearing works.
class ChairMouthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gamePrm.xTelop = 1;
    qsChairMouthDef.bufPos = 77;
    qsChairMouthDef.now = 99;
    qsChairMouthClear();
  }
};

TEST_F(ChairMouthTest, ClearResetsCountAndFlag) {
  EXPECT_EQ(qsChairMouthDef.bufPos, 0u);
  EXPECT_EQ(qsChairMouthDef.now, 0);
  EXPECT_EQ(gamePrm.xTelop, 0);
}

TEST_F(ChairMouthTest, CountsPlayedSamplesAndIgnoresRepeats) {
  qsChairMouthCheck(600, 400, 48048, 100000);
  // The position is the sum of the first two arguments, 600 + 400, and the count is 1000 * 0.57 =
  // 570.
  EXPECT_EQ(qsChairMouthDef.bufPos, 1000u);
  EXPECT_EQ(qsChairMouthDef.now, 570);
  EXPECT_EQ(gamePrm.xTelop, 1);
  qsChairMouthCheck(1000, 0, 48048, 100000);  // same position
  EXPECT_EQ(qsChairMouthDef.now, 570);
  qsChairMouthCheck(2001, 0, 48048, 100000);
  EXPECT_EQ(qsChairMouthDef.now, 570 + 570);  // 1001 * 0.57 truncated
}

TEST_F(ChairMouthTest, WrapCountsOnlyPlayedSamples) {
  qsChairMouthCheck(48000, 0, 48048, 1000000);
  const s32 before = qsChairMouthDef.now;
  qsChairMouthCheck(52, 0, 48048, 1000000);  // 48 to the ring's end, 52 after its start
  EXPECT_EQ(qsChairMouthDef.bufPos, 52u);
  // 48 + 52 = 100 samples, and 100 * 0.57 = 57.
  EXPECT_EQ(qsChairMouthDef.now, before + 57);
}

TEST_F(ChairMouthTest, FlagStaysOffOnceTotalReachedUntilClear) {
  // 1000 samples give exactly the total of 570, so reaching it is enough to turn the flag off.
  qsChairMouthCheck(1000, 0, 48048, 570);
  EXPECT_EQ(gamePrm.xTelop, 0);
  // The step from 30000 down to 100 wraps the ring, which must not revive the flag either.
  for (u32 pos : {2000u, 30000u, 100u, 5000u}) {
    qsChairMouthCheck(pos, 0, 48048, 570);
    EXPECT_EQ(gamePrm.xTelop, 0);
  }
  qsChairMouthClear();
  qsChairMouthCheck(10, 0, 48048, 570);
  EXPECT_EQ(gamePrm.xTelop, 1);
}

TEST_F(ChairMouthTest, MouthOpensAndClosesThroughTransitions) {
  qsChairMouthStateInit();
  EXPECT_EQ(qsChairMouthStateGet(), QS_CHAIR_MOUTH_CLOSE);
  struct Step {
    s32 telop, expect;
  };
  // The sixth row talks again during closing: the mouth goes straight to opening without passing
  // through closed, and the seventh reverses it likewise.
  const Step steps[] = {
      {0, QS_CHAIR_MOUTH_CLOSE},   {1, QS_CHAIR_MOUTH_OPENING}, {1, QS_CHAIR_MOUTH_OPEN},
      {1, QS_CHAIR_MOUTH_OPEN},    {0, QS_CHAIR_MOUTH_CLOSING}, {1, QS_CHAIR_MOUTH_OPENING},
      {0, QS_CHAIR_MOUTH_CLOSING}, {0, QS_CHAIR_MOUTH_CLOSE},   {0, QS_CHAIR_MOUTH_CLOSE},
  };
  for (const Step& s : steps) {
    gamePrm.xTelop = s.telop;
    qsChairMouthStateCtrl();
    EXPECT_EQ(qsChairMouthStateGet(), s.expect);
  }
  qsChairMouthStateExit();
  EXPECT_EQ(qsChairMouthStateGet(), QS_CHAIR_MOUTH_CLOSE);
}

}  // namespace
