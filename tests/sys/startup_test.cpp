// Start-up state, the sound-mode accessors and the restart in a child process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "srcCom/commain/commain.h"
#include "platform/include/pad.h"
#include "srcApp/apgsub/padrep.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/pad.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/mode.h"
#include "srcSys/syssub/task.h"
#include "srcSys/works0/works0.h"

namespace {

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    hostReset();
    comMainHooksInstall();
    mainSysInit();
  }
  void TearDown() override { hostReset(); }
};

TEST_F(Startup, ThePadReadRunsTheKeyRepeatTheUpperLayerInstalled) {
  hostPadSetButtons(0, PAD_BUTTON_A);
  mainPadRead();
  EXPECT_EQ(pad_rep[0], PAD_BUTTON_A);
  mainUpperHooks = {};  // the system library alone: no repeat, no task 0
  hostPadSetButtons(0, 0);
  mainPadRead();
  EXPECT_EQ(pad_rep[0], PAD_BUTTON_A);
  hostReset();
  mainSysInit();
  EXPECT_EQ(taskcbCheck(0), 0);
}

TEST_F(Startup, LeavesTheModeControllerAsTaskZero) {
  EXPECT_EQ(taskcbCheck(0), 1);
  EXPECT_EQ(taskcb[0].priority, 0);
  EXPECT_EQ(taskcb[0].entryfunc, comMainCtrl);
  EXPECT_EQ(taskcbTopNum, 0);
  EXPECT_EQ(comMainModeRead(), 0u);
  EXPECT_EQ(mainResetFlag, 0);
  EXPECT_EQ(taskframecount, 0u);
  EXPECT_EQ(mainCpuFrameRateGet(), 1.0f);
  EXPECT_EQ(__OSCurrHeap, memHeapHandle1);
  EXPECT_EQ(mainMemCardAccessFlag, 0);
}

TEST_F(Startup, FrameRateAndSoundModeAccessors) {
  mainCpuFrameRateSet(2);
  EXPECT_EQ(mainCpuFrameRateGet(), 2.0f);
  mainSoundModeSet(0);
  EXPECT_EQ(mainSoundModeGet(), 0u);
  EXPECT_EQ(OSGetSoundMode(), OS_SOUND_MODE_MONO);
  mainSoundModeSet(2);
  EXPECT_EQ(mainSoundModeGet(), 1u);
  EXPECT_EQ(OSGetSoundMode(), OS_SOUND_MODE_STEREO);
}

// Run by the restart below, in the restarted program: reports whether the restart bit is set.
TEST(RestartProbe, DISABLED_ReportsRestartBit) { std::exit((OSGetResetCode() & OS_RESETCODE_RESTART) != 0 ? 42 : 43); }

// Presses and releases reset; the third frame restarts the program, here this test
// program running the probe above.
void resetAndRunThreeFrames() {
  static char self[] = "/proc/self/exe";
  static char filter[] = "--gtest_filter=RestartProbe.DISABLED_ReportsRestartBit";
  static char disabled[] = "--gtest_also_run_disabled_tests";
  char* argv[] = {self, filter, disabled};
  hostOsSetRestartArgs(3, argv);
  hostOsSetResetButton(TRUE);
  mainLoopFrame();
  hostOsSetResetButton(FALSE);
  for (int i = 0; i < 3; ++i) mainLoopFrame();
  std::exit(1);
}

TEST_F(Startup, ResetRestartsTheProgramWithTheRestartBit) {
  EXPECT_EQ(OSGetResetCode() & OS_RESETCODE_RESTART, 0u);
  EXPECT_EXIT(resetAndRunThreeFrames(), ::testing::ExitedWithCode(42), "");
}

}  // namespace
