// The order of the calls one frame makes, and the reset timeline. Every step the frame
// loop calls is wrapped at link time (see frame.cmake): the wrapper notes its name, then
// runs the real step, except where a test decides the answer (disc error, drive state,
// reset button, disc command status) or the restart itself.
#include <gtest/gtest.h>

#include <csetjmp>
#include <string>
#include <vector>

#include "platform/include/dvd.h"
#include "platform/include/host.h"
#include "platform/include/os.h"
#include "platform/include/pad.h"
#include "srcCom/commain/commain.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/task.h"
#include "srcSys/works0/works0.h"
#include "platform/include/vi.h"

namespace {

std::vector<std::string> calls;
s32 discError = 0;
s32 driveFatal = 0;
u32 resetButton = 0;
// How many times the disc command still answers busy. The wrapper compares first and decrements
// after, so 2 gives busy, busy, end, and 0 ends at once.
int commandFramesLeft = 0;
// Points at the jump buffer inside the running frame() and is good only until that call returns. A
// test that calls mainLoopFrame directly must therefore stop before the frame that restarts.
std::jmp_buf* restartJump = nullptr;

void note(const char* name) { calls.emplace_back(name); }

}  // namespace

// sym is the mangled C++ name, and extern "C" keeps it from being mangled a second time. A changed
// signature changes the mangled name, so the entry below has to change with it.
#define WRAP_VOID(sym, name)       \
  extern "C" void __real_##sym();  \
  extern "C" void __wrap_##sym() { \
    note(name);                    \
    __real_##sym();                \
  }
#define WRAP_VOID_ARG(sym, name, T)   \
  extern "C" void __real_##sym(T);    \
  extern "C" void __wrap_##sym(T a) { \
    note(name);                       \
    __real_##sym(a);                  \
  }

WRAP_VOID(_Z20softResetStatusClearv, "softResetStatusClear")
WRAP_VOID(_Z17gpSysRenderBeforev, "gpSysRenderBefore")
WRAP_VOID(_Z24dbgJobGaugeCPUCheckStartv, "dbgJobGaugeCPUCheckStart")
WRAP_VOID(_Z11mainPadReadv, "mainPadRead")
WRAP_VOID(_Z12dbgPauseContv, "dbgPauseCont")
WRAP_VOID(_Z16vrsSysContBeforev, "vrsSysContBefore")
WRAP_VOID(_Z10taskcbContv, "taskcbCont")
WRAP_VOID(_Z13gpDrawscrContv, "gpDrawscrCont")
WRAP_VOID(_Z11fadeUsrContv, "fadeUsrCont")
WRAP_VOID(_Z15vrsSysContAfterv, "vrsSysContAfter")
WRAP_VOID(_Z19dvdromLoadErrorDispv, "dvdromLoadErrorDisp")
WRAP_VOID(_Z11vibrateContv, "vibrateCont")
WRAP_VOID(_Z12apAudSysContv, "apAudSysCont")
WRAP_VOID(_Z15dbgJobGaugeContv, "dbgJobGaugeCont")
WRAP_VOID(_Z16gpSysRenderAfterv, "gpSysRenderAfter")
WRAP_VOID(_Z14apAudSeAllStopv, "apAudSeAllStop")
WRAP_VOID(_Z15apAudStreamStopv, "apAudStreamStop")
WRAP_VOID(_Z11vibrateExitv, "vibrateExit")
WRAP_VOID(_Z11vrsSysResetv, "vrsSysReset")
WRAP_VOID_ARG(_Z10VISetBlacki, "VISetBlack", BOOL)
WRAP_VOID_ARG(_Z14apAudMusicStopi, "apAudMusicStop", s32)
WRAP_VOID_ARG(_Z11mainPadIniti, "mainPadInit", s32)

extern "C" s32 __wrap__Z21dvdromLoadErrorChkEx2v() {
  note("dvdromLoadErrorChkEx2");
  return driveFatal;
}
extern "C" s32 __wrap__Z20dvdromLoadErrorChkExv() {
  note("dvdromLoadErrorChkEx");
  return discError;
}
extern "C" u32 __wrap__Z21OSGetResetButtonStatev() { return resetButton; }
extern "C" s32 __wrap__Z24DVDGetCommandBlockStatusPK15DVDCommandBlock(const DVDCommandBlock*) {
  note("DVDGetCommandBlockStatus");
  return commandFramesLeft-- > 0 ? DVD_STATE_BUSY : DVD_STATE_END;
}
// The restart must not return to the loop, so it jumps back to the setjmp in frame(), which then
// sees 1. The jump skips destructors, so the calls it leaves must hold no object that needs one.
extern "C" [[noreturn]] void __wrap__Z13OSResetSystemiji(int, u32, BOOL) {
  note("OSResetSystem");
  std::longjmp(*restartJump, 1);
}

namespace {

using Calls = std::vector<std::string>;

const Calls kBegin = {"softResetStatusClear", "dvdromLoadErrorChkEx2", "gpSysRenderBefore"};

Calls concat(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class Frame : public ::testing::Test {
 protected:
  // The values that steer the wrappers are put back before start-up, since start-up may already
  // call wrapped steps. The second clear drops whatever those noted, so a test begins with an
  // empty list.
  void SetUp() override {
    hostReset();
    calls.clear();
    discError = driveFatal = 0;
    resetButton = 0;
    commandFramesLeft = 0;
    comMainHooksInstall();
    mainSysInit();
    gpFirstFrame = 0;  // the start-up black-out has tests of its own
    calls.clear();
  }
  void TearDown() override { hostReset(); }

  // Runs one frame; returns true when it ended in the restart.
  bool frame() {
    std::jmp_buf here;
    restartJump = &here;
    if (setjmp(here) != 0) return true;
    mainLoopFrame();
    return false;
  }
};

TEST_F(Frame, CallOrderPerKindOfFrame) {
  const Calls tail = {"vibrateCont", "apAudSysCont", "dbgJobGaugeCont", "gpSysRenderAfter"};
  const Calls normal = concat({kBegin,
                               {"dbgJobGaugeCPUCheckStart", "dvdromLoadErrorChkEx", "mainPadRead", "dbgPauseCont",
                                "vrsSysContBefore", "taskcbCont", "gpDrawscrCont", "fadeUsrCont", "vrsSysContAfter"},
                               tail});
  const Calls discErrorFrame =
      concat({kBegin, {"dbgJobGaugeCPUCheckStart", "dvdromLoadErrorChkEx", "dvdromLoadErrorDisp"}, tail});
  const Calls blackOut = concat(
      {{"softResetStatusClear", "dvdromLoadErrorChkEx2", "VISetBlack", "gpSysRenderBefore", "gpSysRenderAfter"}});

  const u32 retrace = VIGetRetraceCount();
  EXPECT_FALSE(frame());
  EXPECT_EQ(calls, normal);
  EXPECT_EQ(mainCpuFrameCnt, retrace);  // noted at the start of the frame
  EXPECT_EQ(taskframecount, 1u);

  calls.clear();
  discError = 1;
  EXPECT_FALSE(frame());
  EXPECT_EQ(calls, discErrorFrame);
  EXPECT_EQ(taskframecount, 1u);  // the frame body stood still

  calls.clear();
  discError = 0;
  mainResetFlag = 3;
  EXPECT_FALSE(frame());
  EXPECT_EQ(calls, blackOut);
  EXPECT_EQ(mainResetFlag, 4);
}

TEST_F(Frame, DvdWaitRunsReducedFramesUntilTheCommandEnds) {
  DVDFileInfo info{};
  mainloopDvdWait(&info);  // ended already: no frame
  EXPECT_EQ(calls, Calls{"DVDGetCommandBlockStatus"});

  calls.clear();
  commandFramesLeft = 2;
  discError = 1;
  mainloopDvdWait(&info);
  // Each pass asks for the status first and runs a frame only on busy: two busy answers give two
  // reduced frames, and the third question ends the wait. No task step is among them, hence the
  // frame count of 0.
  const Calls reduced = concat(
      {{"DVDGetCommandBlockStatus"}, kBegin, {"dvdromLoadErrorChkEx", "dvdromLoadErrorDisp", "gpSysRenderAfter"}});
  EXPECT_EQ(calls, concat({reduced, reduced, {"DVDGetCommandBlockStatus"}}));
  EXPECT_EQ(taskframecount, 0u);
}

// mainResetFlag goes from 1 while held to 2 on release and 4 after the first black frame. The
// frame that sees the release still runs the game, so the count reaches 11, and the black frame
// leaves it there.
TEST_F(Frame, ResetButtonHoldReleaseBlackThenRestart) {
  resetButton = 1;
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(frame());
  EXPECT_EQ(mainResetFlag, 1);
  EXPECT_EQ(taskframecount, 10u);  // the game keeps running while the button is held
  resetButton = 0;
  EXPECT_FALSE(frame());
  EXPECT_EQ(mainResetFlag, 2);
  EXPECT_EQ(taskframecount, 11u);
  EXPECT_FALSE(frame());  // first black frame
  EXPECT_EQ(mainResetFlag, 4);
  EXPECT_TRUE(hostViIsBlack());
  EXPECT_EQ(taskframecount, 11u);
  calls.clear();
  EXPECT_TRUE(frame());  // second black frame ends in the restart
  const Calls stops = {"VISetBlack",  "apAudMusicStop", "apAudSeAllStop", "apAudStreamStop",
                       "mainPadInit", "vibrateExit",    "vrsSysReset",    "OSResetSystem"};
  // Skips softResetStatusClear and dvdromLoadErrorChkEx2, which open this frame too; the rest must
  // match in order up to the restart.
  EXPECT_EQ(Calls(calls.begin() + 2, calls.end()), stops);
}

TEST_F(Frame, ResetWaitsForTheMemoryCardFlag) {
  mainMemCardStart();
  resetButton = 1;
  frame();
  resetButton = 0;
  // One held and five released frames all run the game, giving 6. The request waits at 2 until
  // mainMemCardEnd, and only then does the black frame follow.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(frame());
  EXPECT_EQ(mainResetFlag, 2);
  EXPECT_EQ(taskframecount, 6u);
  mainMemCardEnd();
  EXPECT_FALSE(frame());
  EXPECT_EQ(mainResetFlag, 4);
  EXPECT_TRUE(frame());
}

TEST_F(Frame, FatalDriveIgnoresTheResetButtonAndPendingRequests) {
  driveFatal = 1;
  resetButton = 1;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(frame());
  resetButton = 0;
  mainResetSet();
  // Three frames are enough to show that the request is held back: with a working drive the first
  // would go black and the second would restart.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(frame());
  EXPECT_EQ(mainResetFlag, 2);
}

// Soft reset: the combination is ignored through the countdown and until released once;
// then 60 frame steps of holding it request the reset.
int framesUntilResetRequest(f32 frameStep, int releaseAfter) {
  taskcbKill(0);  // the boot would set its own frame step
  softResetEntry();
  mainCpuFrameRate = frameStep;
  const u16 combo = PAD_BUTTON_B | PAD_BUTTON_X | PAD_BUTTON_START;
  hostPadSetButtons(0, combo);
  // With 120 frames the hold outlasts the 59 frame countdown plus 60 steps, so a combination that
  // counted without a release would already have set the flag.
  for (int i = 0; i < releaseAfter; ++i) mainLoopFrame();
  EXPECT_EQ(mainResetFlag, 0);
  hostPadSetButtons(0, 0);
  mainLoopFrame();
  hostPadSetButtons(0, combo);
  // n counts the held frames including the one that sets the flag: 60 at step 1, 30 at step 2. It
  // returns at once, since further frames would go on to the restart. A request that never comes
  // gives -1.
  for (int n = 1; n <= 200; ++n) {
    mainLoopFrame();
    if (mainResetFlag == 2) return n;
  }
  return -1;
}

TEST_F(Frame, SoftResetAtFrameStepOne) { EXPECT_EQ(framesUntilResetRequest(1.0f, 120), 60); }
TEST_F(Frame, SoftResetAtFrameStepTwo) { EXPECT_EQ(framesUntilResetRequest(2.0f, 120), 30); }

TEST_F(Frame, SoftResetCountdownIsFiftyNineFrames) {
  softResetEntry();
  hostPadSetButtons(0, 0);
  // The flag reads 2 during the countdown, 1 while waiting for a release and 0 once the
  // combination counts. No button is down, so the wait takes a single frame: the 59th frame gives
  // 1 and the 60th gives 0.
  for (int i = 0; i < 58; ++i) mainLoopFrame();
  EXPECT_EQ(softResetBuf.reStartOnFlag, 2);
  mainLoopFrame();
  EXPECT_EQ(softResetBuf.reStartOnFlag, 1);
  mainLoopFrame();
  EXPECT_EQ(softResetBuf.reStartOnFlag, 0);
}

TEST_F(Frame, ReleasingOneButtonRestartsTheCount) {
  softResetEntry();
  const u16 combo = PAD_BUTTON_B | PAD_BUTTON_X | PAD_BUTTON_START;
  for (int i = 0; i < 61; ++i) mainLoopFrame();  // countdown over, released
  hostPadSetButtons(0, combo);
  // 59 held frames are one short. If the count survived the frame without X, the next held frame
  // would already request the reset; starting over, it takes another full 60.
  for (int i = 0; i < 59; ++i) mainLoopFrame();
  hostPadSetButtons(0, combo & ~PAD_BUTTON_X);
  mainLoopFrame();
  hostPadSetButtons(0, combo);
  for (int i = 0; i < 59; ++i) mainLoopFrame();
  EXPECT_EQ(mainResetFlag, 0);
  mainLoopFrame();
  EXPECT_EQ(mainResetFlag, 2);
}

}  // namespace
