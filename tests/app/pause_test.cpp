// Pause menu: who may open it, when it refuses, the cursor's wrap-around, how continue
// gives the quiz elements their alphas back, and how quit and retry reach the scene.
#include "srcApp/apgsub4/pause.h"

#include <gtest/gtest.h>

#include "srcApp/apgsub/padrep.h"
#include "srcApp/apgsub/ufade.h"
#include "srcApp/apgsub/uvrs.h"
#include "srcApp/apgsub2/msgctrl.h"
#include "srcApp/apgsub2/quizdvd.h"
#include "srcCom/bootapli/bootapli.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/boxf.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/fade.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/pad.h"
#include "srcSys/syssub/task.h"
#include "srcSys/vrssys/vrssys.h"
#include "srcSys/works0/works0.h"
#include "tests/support/sys_fixture.h"

namespace {

// Runs the pause menu frame by frame with hand-made pad presses and checks when it opens, how its
// cursor moves and what each choice does to the game. entry() sets up a menu and enables it,
// openToSelect() brings it to the point where it takes a choice, and frame() is the single step
// underneath both. The scene's quit and reset callbacks only count their calls.
constexpr u16 kStart = 0x1000, kA = 0x100, kUp = 8, kDown = 4;

s32 quitCalls, resetCalls;
void onQuit() { ++quitCalls; }
void onReset() { ++resetCalls; }

class PauseTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    objPoolUp(64);
    boxfcgSysInit(8);
    dtscgSysInit(0, 8);
    gamePrm.xGameMode = 0;
    gamePrm.xQuizMode = 1;
    gamePrm.xVsModeFlg = 0;
    ufadeBuf.type = 0;
    fadeScrBuf.status = -2;  // faded in
    mainLoopBreak = 0;
    mainCpuFrameRate = 1.0f;
    quitCalls = resetCalls = 0;
    quest = MsgCb{};
    ans = MsgCb{};
  }
  void TearDown() override {
    // The menu goes first, while the pools that hold its objects are still there.
    uPauseExit();
    dtscgSysExit();
    boxfcgSysExit();
    objcbFree();
    SysTest::TearDown();
  }
  void entry(s8 type) {
    uPauseEntry(type, 10, 1, reinterpret_cast<void*>(onQuit), reinterpret_cast<void*>(onReset));
    // The step that makes the objects comes before the menu is enabled, so a test's first START
    // meets a finished menu.
    frame();  // first step makes the objects
    uPauseEnable(0);
  }
  // One frame with pad p pressing keys (new presses only).
  void frame(s32 p = 0, u16 keys = 0) {
    // Clearing every pad first makes a press last one frame and keeps a previous frame's pad from
    // leaking in.
    for (s32 i = 0; i < MAIN_PAD_MAX; ++i) pad_pls[i] = pad_rep[i] = 0;
    pad_pls[p] = keys;
    pad_rep[p] = keys;
    uPauseCtrl();
  }
  void frames(s32 n) {
    for (s32 i = 0; i < n; ++i) frame();
  }
  bool open() const { return (uPauseDef.procMenu & 1) != 0; }
  // Opens the menu and runs it until it waits for a choice.
  void openToSelect() {
    frame(0, kStart);
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with a
    // closed menu.
    ASSERT_TRUE(open());
    for (s32 i = 0; i < 60 && !inSelect(); ++i) frame();
    ASSERT_TRUE(inSelect());
  }
  bool inSelect() {
    // The menu is choosing once a down press moves the cursor; undo it at once.
    const s32 was = uPauseDef.selNow;
    // Only the two cursor fields are put back. The probe still costs a real frame, so timers and
    // animation move on with every call.
    const UPauseDef keep = uPauseDef;
    frame(0, kDown);
    const bool moved = uPauseDef.selNow != was;
    uPauseDef.selNow = keep.selNow;
    uPauseDef.selOld = keep.selOld;
    return moved;
  }
  MsgCb quest, ans;
};

TEST_F(PauseTest, OnlyHumanPadsOpenTheMenu) {
  // Bit p of the versus flags marks pad p as a computer, so 0x2 shuts out pad 1 and leaves pad 2
  // free.
  struct Case {
    s32 gameMode;
    u32 vsFlg;
    s32 pad;
    bool opens;
  } cases[] = {
      {0, 0, 0, true},    {0, 0, 1, false},   // story: pad 0 only
      {1, 0x2, 1, false}, {1, 0x2, 2, true},  // versus: pad 1 is a computer
      {1, 0x0, 3, true},
  };
  for (const Case& c : cases) {
    gamePrm.xGameMode = c.gameMode;
    gamePrm.xVsModeFlg = c.vsFlg;
    entry(1);
    frame(c.pad, kStart);
    EXPECT_EQ(open(), c.opens) << "mode " << c.gameMode << " pad " << c.pad;
    uPauseExit();
    // An opened menu pauses the tasks, and the next case has to start with them running.
    taskcbSysPauseSet(0);
  }
}

TEST_F(PauseTest, StartIsRefusedWhileTheGameCannotPause) {
  struct Case {
    const char* name;
    void (*arrange)();
  } cases[] = {
      {"blocked", [] { uPauseEnable(1); }},
      {"fade in runs", [] { fadeScrBuf.status = -1; }},
      {"faded out",
       [] {
         ufadeBuf.type = 1;
         fadeScrBuf.status = 2;
       }},
      {"scene leaving", [] { mainLoopBreak = 5; }},
      {"mic held while listening",
       [] {
         // The three settings belong together: the quiz mode, a voice request in progress and the
         // microphone button held.
         gamePrm.xQuizMode = 0;
         uVrsBuf.flg |= UVRS_FLG_REQ;
         micnml = 1;
       }},
  };
  for (const Case& c : cases) {
    entry(0);
    // This must follow entry(), which enables the menu and would undo the blocked case.
    c.arrange();
    frame(0, kStart);
    EXPECT_FALSE(open()) << c.name;
    uPauseExit();
    ufadeBuf.type = 0;
    fadeScrBuf.status = -2;
    mainLoopBreak = 0;
    gamePrm.xQuizMode = 1;
    uVrsBuf.flg = 0;
    micnml = 0;
  }
}

// Type 0 has two items and type 1 three, so UP from item 0 lands on 1 and on 2.
TEST_F(PauseTest, CursorWrapsAroundTheItems) {
  entry(0);
  openToSelect();
  frame(0, kUp);
  EXPECT_EQ(uPauseDef.selNow, 1);
  EXPECT_EQ(uPauseDef.selOld, 0);
  frame(0, kDown);
  EXPECT_EQ(uPauseDef.selNow, 0);
  uPauseExit();
  taskcbSysPauseSet(0);
  entry(1);
  openToSelect();
  frame(0, kUp);
  EXPECT_EQ(uPauseDef.selNow, 2);
}

TEST_F(PauseTest, ContinueRestoresTheQuizElementsAndWaitsBeforeStartAgain) {
  entry(1);
  quest.alpha = 200;
  ans.alpha = 0;  // invisible: left alone
  // The texts are handed over before the menu opens, since opening hides them and has to remember
  // their alpha: 200 goes to 0 and back to 200.
  uPauseMsgQuestSet(&quest);
  uPauseMsgAnswerSet(&ans, nullptr, nullptr, nullptr);
  openToSelect();
  EXPECT_EQ(taskcbPauseFlag, 1u);
  EXPECT_EQ(quest.alpha, 0);
  EXPECT_EQ(uPauseDef.cbFrame ? uPauseDef.cbFrame->sy : 1.0f, 1.0f);
  ans.alpha = 0;
  frame(0, kA);  // continue
  for (s32 i = 0; i < 60 && taskcbPauseFlag != 0; ++i) frame();
  EXPECT_EQ(taskcbPauseFlag, 0u);
  EXPECT_EQ(quest.alpha, 200);
  EXPECT_EQ(ans.alpha, 0);
  EXPECT_EQ(uPauseEndStateGet(), 0);
  // Still closing: START is not watched for 30 frames.
  for (s32 i = 0; i < 29; ++i) {
    // START is pressed on every frame of the wait, so a menu that listened too early would show up
    // as still open after the count reached zero.
    frame(0, kStart);
    ASSERT_EQ(uPauseDef.wait > 0, open()) << i;
  }
  frames(2);
  EXPECT_FALSE(open());
  frame(0, kStart);
  EXPECT_TRUE(open());
}

TEST_F(PauseTest, RetryAndQuitCallTheSceneOnlyOnceTheReadQueueIsIdle) {
  struct Case {
    s32 item;
    s32 quits, resets;
  } cases[] = {{1, 0, 1}, {2, 1, 0}};
  for (const Case& c : cases) {
    quitCalls = resetCalls = 0;
    entry(1);
    openToSelect();
    for (s32 i = 0; i < c.item; ++i) frame(0, kDown);
    // A non-null request pointer makes the read queue look busy, which must hold back the scene's
    // callback but not the fade.
    qdvdBuf.reqP = &qdvdCb[0];  // a read is queued
    frame(0, kA);
    frames(3);  // decision flash
    EXPECT_EQ(uPauseEndStateGet(), 1);
    // The bound ends the loop if the fade never finishes; the check below then reports it.
    for (s32 i = 0; i < 200 && fadeScrChk() != 1; ++i) frame();
    EXPECT_EQ(fadeScrChk(), 1) << "the screen fades to black";
    EXPECT_EQ(taskcbPauseFlag, 0u);
    // The screen is now fully black, so for these ten frames the queue is the one thing left to
    // wait for.
    fadeScrOutMake();
    frames(10);
    EXPECT_EQ(quitCalls + resetCalls, 0) << "read queue still busy";
    qdvdBuf.reqP = nullptr;
    frames(2);
    EXPECT_EQ(quitCalls, c.quits);
    EXPECT_EQ(resetCalls, c.resets);
    // The end state stays: the menu cannot be reopened until it is cleared.
    ufadeBuf.type = 0;
    // With the fade state back to normal, the kept end state is what refuses START here.
    fadeScrBuf.status = -2;
    frame(0, kStart);
    EXPECT_FALSE(open());
    EXPECT_EQ(uPauseEndStateGet(), 1);
    uPauseFirstClear();
    EXPECT_EQ(uPauseEndStateGet(), 0);
    uPauseExit();
  }
}

}  // namespace
