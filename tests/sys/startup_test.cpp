// Start-up state, the game defaults, the sound-mode accessors and the restart in a child
// process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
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
#include "srcApp/apgsub/dvderr.h"
#include "srcApp/apgsub/myinfo.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/font.h"
#include "tests/support/sjis.h"

namespace {

// Runs the real start-up against a freshly reset host and checks the state it leaves behind. Each
// test begins with the upper layer's hooks installed and mainSysInit done, which yields the mode
// controller as task 0; tests then run single steps such as a pad read, the boot defaults or whole
// frames. The restart test works across processes: a child simulates the reset button, the program
// starts again with only RestartProbe selected, and the probe's exit code carries the answer back.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    hostReset();
    // The hooks have to be in place before mainSysInit, which creates task 0 only when they supply
    // it.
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
  // With the hook gone nothing updates pad_rep, so it still shows A although the button was
  // released.
  EXPECT_EQ(pad_rep[0], PAD_BUTTON_A);
  // A second start-up with empty hooks shows that the system library comes up without task 0.
  // SetUp installs the hooks again for the next test.
  hostReset();
  mainSysInit();
  EXPECT_EQ(taskcbCheck(0), 0);
}

TEST_F(Startup, LeavesTheModeControllerAsTaskZero) {
  EXPECT_EQ(taskcbCheck(0), 1);
  EXPECT_EQ(taskcb[0].priority, 0);
  EXPECT_EQ(taskcb[0].entryfunc, comMainCtrl);
  // The run list starts with task 0, so the mode controller runs ahead of the others.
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
  // Zero means mono. The 2 given here is stored as 1 and selects stereo, in the getter and in the
  // OS setting alike.
  mainSoundModeSet(2);
  EXPECT_EQ(mainSoundModeGet(), 1u);
  EXPECT_EQ(OSGetSoundMode(), OS_SOUND_MODE_STEREO);
}

// The game defaults the mode controller sets at its first run: every field of the game
// parameter block, the player records' names, the font and the disc-error screen.
TEST_F(Startup, BootInitSetsTheGameDefaults) {
  // Filling the block with a non-zero pattern first tells a field that was set to 0 from one that
  // was never written.
  std::memset(&gamePrm, 0x5A, sizeof gamePrm);
  comMainBootInit();
  const GamePrm& g = gamePrm;
  // Four bytes of the fill pattern read as one s32; the fields expected to hold it are those the
  // boot set-up leaves alone.
  constexpr s32 kUntouched = 0x5A5A5A5A;
  struct Field {
    const char* name;
    s32 value, want;
  };
  // The two flag words are bit masks: 14 sets bits 1 to 3, and 2047 sets bits 0 to 10.
  const Field fields[] = {
      {"DebugBgmMode", g.DebugBgmMode, kUntouched},
      {"DebugSeMode", g.DebugSeMode, kUntouched},
      {"DebugStreamMode", g.DebugStreamMode, kUntouched},
      {"xVsStepNo", g.xVsStepNo, kUntouched},
      {"xDebugMode", g.xDebugMode, 0},
      {"xrnkInitMode", g.xrnkInitMode, 0},
      {"xTitleOptLnkMode", g.xTitleOptLnkMode, 0},
      {"xGameMode", g.xGameMode, 0},
      {"xQuizNo", g.xQuizNo, 0},
      {"xQuizProgNo", g.xQuizProgNo, 0},
      {"xQuizMode", g.xQuizMode, 0},
      {"xVibrateMode", g.xVibrateMode, 0},
      {"xVsModeFlg", static_cast<s32>(g.xVsModeFlg), 14},
      {"xVsGenreFlg", static_cast<s32>(g.xVsGenreFlg), 2047},
      {"xVsQuizNo", g.xVsQuizNo, 0},
      {"xVsProgNo", g.xVsProgNo, 0},
      {"xQuestLevel", g.xQuestLevel, 1},
      {"xBaseMenuCursor", g.xBaseMenuCursor, 0},
      {"xIconCursor", g.xIconCursor, 0},
      {"xGameCursor", g.xGameCursor, 0},
      {"xSingleCursor", g.xSingleCursor, 0},
      {"xOptCursor", g.xOptCursor, 0},
      {"xTelop", g.xTelop, 0},
      {"xSaveCnt", g.xSaveCnt, 0},
      {"xLoadInfoBuf.year", g.xLoadInfoBuf.year, 0},
      {"xLoadInfoBuf.index", g.xLoadInfoBuf.index, 0},
      {"xEventFlg[0]", static_cast<s32>(g.xEventFlg[0]), 0},
      {"xEventFlg[1]", static_cast<s32>(g.xEventFlg[1]), 0},
      {"xEventFlg[2]", static_cast<s32>(g.xEventFlg[2]), 0},
  };
  for (const Field& f : fields) EXPECT_EQ(f.value, f.want) << f.name;
  const s32 models[4] = {2, 6, 3, 7};
  for (s32 i = 0; i < 4; ++i) {
    EXPECT_EQ(g.xVsModelBuf[i], models[i]) << i;
    EXPECT_EQ(g.xVsComLevel[i], 1) << i;
  }
  EXPECT_EQ(g.xLoadInfoBuf.name[0], 0);
  const char* const vsNames[11] = {"けんた", "さくら", "だいすけ", "あや", "ひでき", "みほ",
                                   "みのる", "さちこ", "たけぞう", "フミ", "江戸川"};
  for (s32 i = 0; i < 11; ++i) {
    // The names are stored as Shift-JIS and end at a zero byte, so the literals are converted
    // before comparing.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.xVsName[i])), shiftJis(vsNames[i])) << i;
  }
  const char* const playerNames[4] = {"あや", "だいすけ", "ひでき", "みほ"};
  for (s32 i = 0; i < 4; ++i) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(playerBuf[i].name)), shiftJis(playerNames[i])) << i;
  }
  EXPECT_EQ(reinterpret_cast<const u8*>(dbgFontDataAdrsGet()), ecdDataOfsPointGet(0, 0));
  EXPECT_EQ(dvdromLoadErrorFuncp, uDvdromLoadErrorDisp);
  EXPECT_EQ(uMyInfoBuf[4].task, -1);
}

// Run by the restart below, in the restarted program: takes the restart's hand-over, as a
// program's start does, and reports whether the restart bit is set.
TEST(RestartProbe, DISABLED_ReportsRestartBit) {
  char err[512];
  // Each outcome has its own exit code: 44 when no hand-over could be taken, 43 when the bit is
  // clear, 42 when it is set. The hand-over must come first, since the reset code is read after
  // it.
  if (!hostRestartTake(err, sizeof err)) std::exit(44);
  std::exit((OSGetResetCode() & OS_RESETCODE_RESTART) != 0 ? 42 : 43);
}

// Presses and releases reset; the third frame restarts the program, here this test
// program running the probe above.
void resetAndRunThreeFrames() {
  // On Linux this path names the running executable, so the restart comes back into this same test
  // program.
  static char self[] = "/proc/self/exe";
  static char filter[] = "--gtest_filter=RestartProbe.DISABLED_ReportsRestartBit";
  // The probe's name starts with DISABLED_ to keep it out of normal runs, where its exit would end
  // the whole program; this switch lets it run here.
  static char disabled[] = "--gtest_also_run_disabled_tests";
  char* argv[] = {self, filter, disabled};
  hostOsSetRestartArgs(3, argv);
  hostOsSetResetButton(TRUE);
  // One frame has to see the button down before it is released, or there would be no press to act
  // on.
  mainLoopFrame();
  hostOsSetResetButton(FALSE);
  for (int i = 0; i < 3; ++i) mainLoopFrame();
  // Reached only when no restart took place; 1 differs from the probe's codes, so the test fails.
  std::exit(1);
}

TEST_F(Startup, ResetRestartsTheProgramWithTheRestartBit) {
  EXPECT_EQ(OSGetResetCode() & OS_RESETCODE_RESTART, 0u);
  // The death test runs the function in a child process, so the restart and the exits leave the
  // test run itself alone.
  EXPECT_EXIT(resetAndRunThreeFrames(), ::testing::ExitedWithCode(42), "");
}

}  // namespace
