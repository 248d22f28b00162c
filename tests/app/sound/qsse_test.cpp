// Music and sound-effect managers of the quiz scenes.
#include <gtest/gtest.h>

#include "srcApp/apgsub/ufade.h"
#include "srcApp/apqsub/qsse.h"
#include "srcCom/bootapli/bootapli.h"
#include "srcSys/works0/works0.h"
#include "tests/app/sound/fake_audio.h"

namespace {
// Exercises the music and effect managers on top of the recording audio layer. Effects pass
// through two tables: the manager's own, where qsSeCtrl counts down guards and reservations and
// frees finished entries, and the fake's sixteen slots, whose number is kept in bufNum. Tests
// alternate starts with qsSeCtrl steps and then look at the log, the table or both. Music has no
// such stepping and remembers just the current and the previous song.
class QsSeTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    qsMusicInit();
    qsSeInit();
  }
  static s32 started(const Calls& calls, s32 seNum) {
    s32 n = 0;
    // The whole entry is compared, so effect 5 does not also count "seStart 50".
    for (const std::string& c : calls) n += c == "seStart " + std::to_string(seNum) ? 1 : 0;
    return n;
  }
};
}  // namespace

TEST_F(QsSeTest, MusicRemembersThePreviousSong) {
  qsMusicStart(4);
  qsMusicStart(9);
  // Going back swaps the two numbers, 4 playing and 9 remembered, rather than forgetting the song
  // just left.
  qsMusicStartOld();
  EXPECT_EQ(fakeAudio.song, 4);
  EXPECT_EQ(qsMusicDef.playNum, 4);
  EXPECT_EQ(qsMusicDef.oldNum, 9);
  EXPECT_EQ(qsMusicCheck(), 1);
  EXPECT_EQ(qsMusicNumberGet(), 4);
  fakeAudio.take();
  qsMusicFade(30);
  qsMusicExit();
  EXPECT_EQ(fakeAudio.take(), (Calls{"fade 30 0 1", "fade 60 0 1"}));
  fakeAudio.song = -1;
  EXPECT_EQ(qsMusicCheck(), 0);
}

TEST_F(QsSeTest, MusicIsRefusedWhileAFadeRunsOrTheSceneEnds) {
  qsMusicStart(4);
  ufadeSet(1);  // fade-out running
  qsMusicStart(9);
  EXPECT_EQ(fakeAudio.song, 4);
  EXPECT_EQ(qsMusicDef.playNum, 4);
  ufadeMake(1);  // faded out: music may start
  qsMusicStart(9);
  EXPECT_EQ(fakeAudio.song, 9);
  ufadeMake(0);
  mainLoopBreak = 5;
  qsMusicStart(2);
  mainLoopBreak = 0;
  fakeAudio.pauseEnd = 1;
  qsMusicStart(2);
  EXPECT_EQ(fakeAudio.song, 9);
  // A refused start must leave playNum alone as well, or the manager's record would no longer
  // match the song heard.
  EXPECT_EQ(qsMusicDef.playNum, 9);
}

TEST_F(QsSeTest, TwinEffectWaitsTwoSteps) {
  qsSeStart(5);
  qsSeStart(5);
  EXPECT_EQ(started(fakeAudio.take(), 5), 1);
  EXPECT_EQ(qsSeCheck(5), 1);
  qsSeCtrl();
  qsSeStart(5);  // count 1: still refused
  EXPECT_EQ(started(fakeAudio.take(), 5), 0);
  qsSeCtrl();
  qsSeStart(5);
  EXPECT_EQ(started(fakeAudio.take(), 5), 1);
  // The first start still holds front-end slot 0, so the repeat lands in slot 1 and has its own
  // table entry.
  EXPECT_EQ(qsSeDef.tbl[1].bufNum, 1);
  // This takes a front-end slot that the table knows nothing about, so entry 2 stays free.
  qsSeStartDirect(5);  // no guard, no slot
  EXPECT_EQ(started(fakeAudio.take(), 5), 1);
  EXPECT_EQ(qsSeDef.tbl[2].procFg, QS_SE_FREE);
}

TEST_F(QsSeTest, SlotsFreeWhenTheEffectEnds) {
  qsSeStart(3);
  fakeAudio.se[0] = -1;  // played out
  qsSeCtrl();
  EXPECT_EQ(qsSeDef.tbl[0].procFg, QS_SE_FREE);
  EXPECT_EQ(qsSeDef.tbl[0].bufNum, -1);
  // The refused start leaves -1 in bufNum, and after the next step the effect no longer counts as
  // playing.
  for (s32& s : fakeAudio.se) s = 99;  // every front-end slot busy: the effect gets none
  qsSeStart(3);
  EXPECT_EQ(qsSeDef.tbl[0].bufNum, -1);
  qsSeCtrl();
  EXPECT_EQ(qsSeCheck(3), 0);
}

TEST_F(QsSeTest, ReservationStartsWhenItsTimeHasRun) {
  for (f32 rate : {1.0f, 2.0f}) {
    qsSeInit();
    mainCpuFrameRate = rate;
    qsSeReserve(7, 10);
    int step = 0;
    // qsSeCheck stays 0 for a mere reservation, which lets the loop find the step of the real
    // start. Each step takes off the frame rate: 10 at rate 1 needs 10 steps, at rate 2 only 5.
    while (qsSeCheck(7) == 0 && step < 20) {
      qsSeCtrl();
      ++step;
    }
    EXPECT_EQ(step, rate == 1.0f ? 10 : 5);
    EXPECT_EQ(qsSeDef.tbl[0].procFg, QS_SE_PLAY);
    for (s32& s : fakeAudio.se) s = -1;
  }
}

TEST_F(QsSeTest, ReservationFallingDueWhileRefusedIsDropped) {
  struct Case {
    bool fade;
    s32 warning;
    s32 pause;
    s32 leave;
  };
  // One case for each reason to refuse: a running fade, the warning, the ending pause and a scene
  // being left. The reservation of 2 has 1 left after the first step, so it falls due exactly
  // while refused.
  for (const Case& c : {Case{true, 0, 0, 0}, Case{false, 1, 0, 0}, Case{false, 0, 1, 0}, Case{false, 0, 0, 3}}) {
    qsSeInit();
    qsSeReserve(7, 2);
    qsSeCtrl();
    if (c.fade) ufadeSet(1);
    fakeAudio.warning = c.warning;
    fakeAudio.pauseEnd = c.pause;
    mainLoopBreak = c.leave;
    qsSeCtrl();
    EXPECT_EQ(qsSeDef.tbl[0].procFg, QS_SE_FREE);
    qsSeStart(8);  // refused the same way
    ufadeMake(0);
    fakeAudio.warning = fakeAudio.pauseEnd = mainLoopBreak = 0;
    // This extra step, with all refusals lifted, shows that the reservation was dropped and not
    // merely put off.
    qsSeCtrl();
    EXPECT_EQ(qsSeCheck(7), 0);
    const Calls calls = fakeAudio.take();
    EXPECT_EQ(started(calls, 7) + started(calls, 8), 0);
  }
}

TEST_F(QsSeTest, FullTableRefusesStartsAndReservations) {
  // Fifty frames keep every entry waiting, and numbers from 100 up cannot be confused with the 1
  // and 2 tried below.
  for (s32 i = 0; i < QS_SE_TBL_NUM; ++i) qsSeReserve(100 + i, 50);
  fakeAudio.take();
  qsSeStart(1);
  qsSeReserve(2, 1);
  EXPECT_TRUE(fakeAudio.take().empty());
  for (const QsSeWork& w : qsSeDef.tbl) EXPECT_NE(w.seNum, 2);
}

TEST_F(QsSeTest, StopFreesPlayingAndWaitingSlotsOfThatEffect) {
  qsSeStart(4);
  qsSeReserve(4, 30);
  qsSeStart(6);
  fakeAudio.take();
  qsSeStop(4);
  // Only the playing entry reaches the front end, volume first; the waiting one has no slot there
  // and is just freed.
  EXPECT_EQ(fakeAudio.take(), (Calls{"seVol 0 0", "seStop 0"}));
  EXPECT_EQ(qsSeDef.tbl[0].procFg, QS_SE_FREE);
  EXPECT_EQ(qsSeDef.tbl[1].procFg, QS_SE_FREE);
  EXPECT_EQ(qsSeCheck(6), 1);
  qsSeExit();  // every front-end slot stopped, every table slot freed
  // Sixteen slots with two calls each, volume 0 and stop, whether or not the slot was in use.
  EXPECT_EQ(fakeAudio.take().size(), 32u);
  EXPECT_EQ(qsSeCheck(6), 0);
  qsSeClear(-1);  // not a slot: nothing happens
  qsSeClear(QS_SE_TBL_NUM);
}
