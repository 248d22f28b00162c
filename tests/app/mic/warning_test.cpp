// Microphone warning: when it comes up, what it pauses, how it goes away, and its list of
// excepted tasks.
#include <gtest/gtest.h>

#include <functional>

#include "platform/include/host.h"
#include "srcApp/apgsub/ufade.h"
#include "srcApp/apgsub/uvrs.h"
#include "srcApp/apgsub/warning.h"
#include "srcCom/bootapli/bootapli.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/task.h"
#include "srcSys/vrssys/vrssys.h"
#include "tests/app/mic/fake_cell.h"

namespace {

// Runs the microphone warning inside the real task system, with gameTask standing for the game.
// uWarningEntry starts the watching task, uWarningReq arms it, and each taskcbCont is one frame in
// which it may show or remove its picture. While the picture is up, other tasks are paused, and
// gameRuns shows which frames reached the game. uWarningStop disarms the watch and empties the
// list of excepted tasks.
s32 gameRuns = 0;
void gameTask() { ++gameRuns; }

class WarningTest : public MicTest {
 protected:
  void SetUp() override {
    MicTest::SetUp();
    gameRuns = 0;
    uWarningEntry();
    // Tests use this number 30 to ask for an exception and to read the pause mark.
    taskcbExec(30, taskFuncPtr(gameTask), 20);
  }
};

TEST_F(WarningTest, PadAnswersNeverArm) {
  EXPECT_EQ(taskcb[12].status, 1);
  EXPECT_EQ(taskcb[12].priority, 5);
  // With this mode set the request does not arm the watch, so even a missing microphone leaves the
  // game running.
  gamePrm.xQuizMode = 1;
  uWarningReq(1);
  micPresent(false);
  taskcbCont();
  EXPECT_EQ(uWarningDispCk(), 0);
  EXPECT_EQ(taskcbPauseFlag, 0u);
  EXPECT_EQ(gameRuns, 1);
}

TEST_F(WarningTest, MissingMicrophoneFreezesTheGameUntilItIsBack) {
  ASSERT_EQ(uWarningExceptTaskReq(30), 1);
  taskcbExec(31, taskFuncPtr(gameTask), 21);  // not excepted
  // The argument becomes the scr value of the picture, checked below.
  uWarningReq(0x10);
  taskcbCont();
  EXPECT_EQ(uWarningDispCk(), 0);
  // Both tasks share one counter, so 2 means that each ran once.
  EXPECT_EQ(gameRuns, 2);

  micPresent(false);
  taskcbCont();
  ASSERT_NE(uWarningDispCk(), 0);
  ObjCb* pic = uwarncb.cbp;
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->grp, 255);
  EXPECT_EQ(pic->scr, 0x10);
  EXPECT_EQ(pic->tz, 100.0f);
  ASSERT_NE(fakeAnm(pic), nullptr);
  EXPECT_EQ(fakeAnm(pic)->pattern, 0);
  EXPECT_EQ(fakeCell.imgBanks, std::vector<s32>{57});
  EXPECT_EQ(fakeCell.colBanks, std::vector<s32>{58});
  EXPECT_EQ(fakeCell.streamStops, 1);
  EXPECT_EQ(taskcbPauseFlag, 1u);
  for (s32 t : {13, 10, 31}) EXPECT_NE(taskcb[t].pause, 0) << t;
  // Task 12 is the warning itself: paused, it could never notice the microphone coming back. Task
  // 30 is here only because it was requested.
  for (s32 t : {12, 1, 2, 9, 11, 30}) EXPECT_EQ(taskcb[t].pause, 0) << t;

  gameRuns = 0;
  taskcbCont();  // still missing: only the excepted task 30 runs
  EXPECT_EQ(gameRuns, 1);
  // The stream is stopped once when the picture comes up, not in every frame.
  EXPECT_EQ(fakeCell.streamStops, 1);

  micPresent(true);
  taskcbCont();  // picture and pause go in the frame the microphone is back
  EXPECT_EQ(uWarningDispCk(), 0);
  EXPECT_EQ(taskcbPauseFlag, 0u);
  EXPECT_EQ(uwarncb.cbp, nullptr);
  EXPECT_EQ(objcbCnt, 0u);
  EXPECT_NE(uwarncb.flg & UWARN_FLG_ARMED, 0u);

  micPresent(false);  // still armed: a later loss brings it back
  taskcbCont();
  EXPECT_NE(uWarningDispCk(), 0);
}

TEST_F(WarningTest, WaitsForAFinishedFadeInAndAQuietScene) {
  struct Case {
    const char* what;
    std::function<void()> block, release;
  };
  const Case cases[] = {
      {"fade-in running",
       [] {
         ufadeMake(1);
         ufadeSet(0);
       },
       [] { ufadeMake(0); }},
      {"faded out", [] { ufadeMake(1); }, [] { ufadeMake(0); }},
      {"scene being left", [] { mainLoopBreak = 32; }, [] { mainLoopBreak = 0; }},
      {"pause menu quitting", [] { fakeCell.pauseEnd = 1; }, [] { fakeCell.pauseEnd = 0; }},
  };
  for (const Case& c : cases) {
    // The previous case ends with its warning up and armed, so it has to be taken down before the
    // next one.
    uWarningStop();
    uWarningReq(1);
    micPresent(false);
    c.block();
    taskcbCont();
    // A second frame shows that the block holds, rather than merely delaying the picture by one
    // frame.
    taskcbCont();
    EXPECT_EQ(uWarningDispCk(), 0) << c.what;
    EXPECT_EQ(taskcbPauseFlag, 0u) << c.what;
    c.release();
    taskcbCont();
    EXPECT_NE(uWarningDispCk(), 0) << c.what;
  }
}

TEST_F(WarningTest, ExceptedTaskListHoldsEightRealTasks) {
  // Valid numbers run from 1 to TASKCB_MAX - 1. An empty place in the list is stored as 0, so task
  // 0 could not be told from it.
  for (s32 t : {0, -1, TASKCB_MAX}) EXPECT_EQ(uWarningExceptTaskReq(t), 0) << t;
  for (s32 i = 0; i < UWARN_EXCEPT_NUM; ++i) EXPECT_EQ(uWarningExceptTaskReq(20 + i), 1);
  // The ninth request finds no free place and is refused.
  EXPECT_EQ(uWarningExceptTaskReq(40), 0);
  for (s32 i = 0; i < UWARN_EXCEPT_NUM; ++i) EXPECT_EQ(uwarncb.taskno[i], 20 + i);

  // Pausing everything by hand first makes visible which marks the next call takes away.
  for (s32 t = 1; t < TASKCB_MAX; ++t) taskcbPauseSet(t, 1);
  uWarningExceptTaskSet();  // what the pause menu calls when it opens
  for (s32 t : {1, 2, 9, 11, 20, 27}) EXPECT_EQ(taskcb[t].pause, 0) << t;
  // 28 lies just past the listed 20 to 27. Task 12 stays paused here, unlike when the warning
  // itself does the pausing.
  for (s32 t : {3, 10, 12, 13, 28}) EXPECT_EQ(taskcb[t].pause, 1) << t;

  uWarningStop();  // nothing armed: the list is still cleared
  for (s32 t : uwarncb.taskno) EXPECT_EQ(t, 0);
  // The same number was refused above, so acceptance shows the places are free again.
  EXPECT_EQ(uWarningExceptTaskReq(40), 1);
}

TEST_F(WarningTest, StopRemovesAShownWarningAndLetsTheGameGoOn) {
  uWarningReq(1);
  micPresent(false);
  taskcbCont();
  ASSERT_NE(uWarningDispCk(), 0);
  uWarningStop();
  EXPECT_EQ(uWarningDispCk(), 0);
  EXPECT_EQ(uwarncb.cbp, nullptr);
  EXPECT_EQ(objcbCnt, 0u);
  EXPECT_EQ(taskcbPauseFlag, 0u);
  gameRuns = 0;
  taskcbCont();  // disarmed: the missing microphone is no longer watched
  EXPECT_EQ(uWarningDispCk(), 0);
  EXPECT_EQ(gameRuns, 1);
}

TEST_F(WarningTest, FollowsTheMicrophoneProbeInTheSameFrame) {
  // The probe runs before the tasks, which is what lets a device change reach the warning within
  // the same frame.
  auto frame = [] {
    vrsSysContBefore();
    taskcbCont();
    vrsSysContAfter();
  };
  vrsSysInit();
  hostMicSetDevice(1, HOST_MIC_PRESENT);
  vrsSysContBefore();
  uVrsEntry();
  frame();
  // Makes sure the probe has found the microphone before the watch is armed; otherwise the picture
  // would come up at once.
  ASSERT_NE(uVrsMicSetProbeCk(), 0u);
  uWarningReq(1);
  frame();
  EXPECT_EQ(uWarningDispCk(), 0);
  hostMicSetDevice(1, HOST_MIC_NONE);
  frame();
  EXPECT_NE(uWarningDispCk(), 0);
  EXPECT_NE(taskcb[10].pause, 0);  // the voice front end waits with the game
  hostMicSetDevice(1, HOST_MIC_PRESENT);
  frame();
  EXPECT_EQ(uWarningDispCk(), 0);
  EXPECT_EQ(taskcbPauseFlag, 0u);
  uVrsExit();
}

}  // namespace
