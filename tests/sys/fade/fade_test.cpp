// Screen fades: timing, alpha per frame, requests in the direction taken, pause and hook.
#include <gtest/gtest.h>

#include <vector>

#include "srcSys/syssub/fade.h"
#include "srcSys/syssub/task.h"
#include "srcSys/works0/works0.h"
#include "tests/support/sys_fixture.h"

namespace {

struct Fill {
  u8 r, g, b, a;
};
std::vector<Fill> fills;

// Each test requests a fade and then advances it with frame(), which runs the hook once. The
// screen fill the fade makes lands in fills through the wrapper below, so the alpha is seen
// without rasterizing anything.
class FadeTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    fills.clear();
    // Frame rate 1 makes a hook run count as one frame of fade time; FrameStepAndTimeSet leaves
    // the global at 2.
    mainCpuFrameRate = 1.0f;
    fadeUsrSysInit();
  }
  // One frame of the hook; the alpha drawn, or -1 when nothing was drawn.
  static int frame() {
    // Compared by count, so a fill with alpha 0 is still told apart from no fill at all.
    const size_t before = fills.size();
    fadeUsrCont();
    return fills.size() == before ? -1 : fills.back().a;
  }
};

}  // namespace

extern "C" void __wrap__Z18gpView2DScreenFillhhhh(u8 r, u8 g, u8 b, u8 a) { fills.push_back({r, g, b, a}); }

TEST_F(FadeTest, FadeOutReachesCoverInItsThirtiethFrame) {
  EXPECT_EQ(frame(), -1);  // idle draws nothing
  fadeScrColSet(10, 20, 30);
  fadeScrOutSet();
  std::vector<int> alphas;
  // One frame more than the fade's 30, to show that the cover is still drawn once it is complete.
  for (int i = 0; i < 31; ++i) alphas.push_back(frame());
  EXPECT_EQ(alphas[0], 8);     // 255 x 1 / 30 = 8.5
  EXPECT_EQ(alphas[14], 127);  // 255 x 15 / 30
  EXPECT_EQ(alphas[28], 246);  // 255 x 29 / 30 = 246.5
  // fadeScrChk is positive on the way out and negative on the way in; 2 and -2 mean the fade has
  // finished.
  EXPECT_EQ(fadeScrChk(), 2);
  EXPECT_EQ(alphas[29], 255);
  EXPECT_EQ(alphas[30], 255);
  EXPECT_EQ(fills.back().r, 10);
  EXPECT_EQ(fills.back().g, 20);
  EXPECT_EQ(fills.back().b, 30);
}

TEST_F(FadeTest, FadeInFromCoverThenNothingDrawn) {
  fadeScrOutMake();
  EXPECT_EQ(frame(), 255);
  fadeScrInSet();
  EXPECT_EQ(fadeScrChk(), -1);
  EXPECT_EQ(frame(), 246);  // 255 - 8.5, truncated
  // With the frame above these make 29, so the next one is the 30th.
  for (int i = 0; i < 28; ++i) frame();
  EXPECT_EQ(frame(), -1);  // 30th frame: faded in, nothing drawn
  EXPECT_EQ(fadeScrChk(), -2);
}

TEST_F(FadeTest, RequestInDirectionTakenIsIgnored) {
  fadeScrOutSet();
  for (int i = 0; i < 10; ++i) frame();
  fadeScrOutSet();  // does not restart
  // The 11th frame gives 93; a restart would have given 8 again.
  EXPECT_EQ(frame(), 255 * 11 / 30);
  fadeScrOutMake();
  fadeScrOutSet();
  EXPECT_EQ(fadeScrChk(), 2);
  // The same rule holds the other way: a fade in requested when already faded in leaves the state
  // finished.
  fadeScrInMake();
  fadeScrInSet();
  EXPECT_EQ(fadeScrChk(), -2);
}

TEST_F(FadeTest, PauseHoldsFadeButStillDraws) {
  fadeScrOutSet();
  for (int i = 0; i < 5; ++i) frame();
  taskcbSysPauseSet(1);
  EXPECT_EQ(frame(), 255 * 5 / 30);
  EXPECT_EQ(frame(), 255 * 5 / 30);
  taskcbSysPauseSet(0);
  // The fade goes on from its 5th frame to its 6th, so the two paused frames add no fade time.
  EXPECT_EQ(frame(), 255 * 6 / 30);
}

TEST_F(FadeTest, FrameStepAndTimeSet) {
  mainCpuFrameRate = 2.0f;
  fadeScrTimeSet(10.0f);
  fadeScrOutSet();
  EXPECT_EQ(frame(), 51);  // 255 x 2 / 10
  // At two units a frame a length of 10 takes five frames: one checked above, three passed over
  // here, and the fifth is full cover.
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(frame(), 255);
  EXPECT_EQ(fadeScrChk(), 2);
}

TEST_F(FadeTest, NoHookDrawsNothing) {
  fadeScrOutMake();
  fadeUsrFuncSet(nullptr);
  EXPECT_EQ(frame(), -1);
  fadeUsrFuncSet(reinterpret_cast<void*>(fadeScrCont));
  // The fade's state does not depend on the hook: with the hook back, the cover is drawn at once.
  EXPECT_EQ(frame(), 255);
  fadeScrInit();
  EXPECT_EQ(fadeScrChk(), 0);
  EXPECT_EQ(fadeScrBuf.timeMax, 30.0f);
}
