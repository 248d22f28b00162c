// Microphone indicators: the button edges and the indicator's slide-in, looks, glow pulse,
// sound lamp and slide-out.
#include <gtest/gtest.h>

#include <vector>

#include "srcApp/apgsub/uvrs.h"
#include "srcApp/apqsub/qsmic.h"
#include "srcSys/vrssys/vrssys.h"
#include "tests/app/mic/fake_cell.h"

namespace {

// Steps the microphone button state and the on-screen indicator by hand and checks each stage.
// qsMicVoiceInit makes the five objects, qsMicVoiceSet only asks for a look, and the change shows
// up in later qsMicVoiceCtrl calls, so the number of frames between a request and a check matters.
// Results are read from the shared qsMicVoiceDef and from the fake animation records. The fixture
// makes the objects before each test and drops them before the object pool is freed.
TEST(QsMicInput, PressAndReleaseShowForOneStep) {
  qsMicInputReset();
  std::vector<s32> seen;
  for (bool held : {true, true, true, false, false, true, false, true}) {
    micnml = held ? 1 : 0;
    qsMicInputCtrl();
    seen.push_back(qsMicInputGet());
  }
  micnml = 0;
  EXPECT_EQ(seen, (std::vector<s32>{4, 8, 8, 2, 1, 4, 2, 4}));
}

class QsMicVoiceTest : public MicTest {
 protected:
  void SetUp() override {
    MicTest::SetUp();
    // The button state is global, and a button left held would speed up the glow in the next test.
    qsMicInputReset();
    qsMicVoiceInit(40, 0x10, 500.0f, 380.0f);
  }
  void TearDown() override {
    qsMicVoiceExit();
    MicTest::TearDown();
  }
  static void frames(s32 n) {
    for (s32 i = 0; i < n; ++i) qsMicVoiceCtrl();
  }
  static QsMicVoiceDef& d() { return qsMicVoiceDef; }
  // The order matters: tests index into this list, and loops that stop at 4 leave out the lamp,
  // which comes last.
  static std::vector<ObjCb*> all() { return {d().cbVoice, d().cbEffect, d().cbBase, d().cbFrame, d().cbLamp}; }
  // Needs an object that has a record; a missing one would be read through null.
  static bool hidden(ObjCb* o) { return fakeAnm(o)->flag & DTSANMCB_FLAG_HIDE; }
  static bool stoppedAnm(ObjCb* o) { return fakeAnm(o)->flag & DTSANMCB_FLAG_STOP; }
  // Slides in and plays the arrival to its end.
  static void arrive() {
    qsMicVoiceSet(QS_MIC_VOICE_IN);
    frames(4);
  }
};

TEST_F(QsMicVoiceTest, InitMakesFiveHiddenObjects) {
  // The groups are the base 40 from the fixture plus 2, 3, 0, 1 and 1.
  const s32 groups[] = {42, 43, 40, 41, 41};
  // The lamp's 0 means it has no time item: it is a fixed pattern.
  const s32 times[] = {1035, 1037, 1032, 1033, 0};
  for (s32 i = 0; i < 5; ++i) {
    ObjCb* o = all()[i];
    ASSERT_NE(fakeAnm(o), nullptr) << i;
    EXPECT_EQ(o->grp, groups[i]) << i;
    EXPECT_EQ(o->scr, 0x10) << i;
    EXPECT_EQ(o->tx, 500.0f) << i;
    EXPECT_EQ(o->ty, 380.0f) << i;
    EXPECT_EQ(o->tz, 90.0f) << i;
    EXPECT_TRUE(hidden(o)) << i;
    EXPECT_EQ(fakeAnmTime(o), times[i]) << i;
  }
  EXPECT_EQ(fakeAnm(d().cbLamp)->pattern, 6);
  EXPECT_EQ(fakeAnm(d().cbBase)->alpha, 191);
  EXPECT_EQ(d().firstFg, 1);
  EXPECT_EQ(d().procVoice, 0);
  qsMicVoicePos(100.0f, 50.0f);
  for (ObjCb* o : all()) EXPECT_EQ(o->tx + o->ty, 150.0f);
}

TEST_F(QsMicVoiceTest, ListeningBeforeSlideInArrivesIdle) {
  qsMicVoiceSet(QS_MIC_VOICE_LISTEN);
  frames(1);  // the listening set-up hands over to the slide-in
  EXPECT_EQ(d().typeVoice, QS_MIC_VOICE_LISTEN);
  EXPECT_TRUE(hidden(d().cbVoice));
  frames(1);
  // The arrival ends in the idle look, so a listening request made before the slide-in has to be
  // made again afterwards.
  EXPECT_EQ(d().typeVoice, QS_MIC_VOICE_IDLE);
  EXPECT_EQ(d().firstFg, 0);
  EXPECT_EQ(fakeAnmTime(d().cbVoice), 1034);
  EXPECT_EQ(fakeAnmTime(d().cbEffect), 1036);
  for (s32 i = 0; i < 4; ++i) EXPECT_FALSE(hidden(all()[i])) << i;
  EXPECT_TRUE(hidden(d().cbLamp));
  frames(1);
  // Three keys of one frame at three steps per frame: all four end and stop at once.
  for (s32 i = 0; i < 4; ++i) EXPECT_TRUE(stoppedAnm(all()[i])) << i;
  // Read between the arrival animation and the steady step, as the glow moves only in the latter.
  const u8 glow = fakeAnm(d().cbEffect)->alpha;
  frames(1);  // now the steady step: the glow pulses
  EXPECT_NE(fakeAnm(d().cbEffect)->alpha, glow);
}

TEST_F(QsMicVoiceTest, SameLookTwiceRestartsNothing) {
  arrive();
  qsMicVoiceSet(QS_MIC_VOICE_LISTEN);
  // One step sets the look up, one plays its animation to the end and one is steady.
  frames(3);
  ASSERT_EQ(fakeAnmTime(d().cbVoice), 1035);
  ASSERT_TRUE(stoppedAnm(d().cbVoice));
  DtsAnmCb* before = fakeAnm(d().cbVoice);
  auto step = d().procFunc;
  qsMicVoiceSet(QS_MIC_VOICE_LISTEN);
  // An unchanged step function shows that the second request queued no new set-up.
  EXPECT_EQ(d().procFunc, step);
  frames(1);
  EXPECT_EQ(fakeAnm(d().cbVoice), before);
  // The stop flag is the telling check: a restart would fill the same slot with a blank record
  // whose flag is clear.
  EXPECT_TRUE(stoppedAnm(d().cbVoice));
  qsMicVoiceSet(QS_MIC_VOICE_IDLE);  // a new look restarts the picture
  frames(1);
  EXPECT_EQ(fakeAnmTime(d().cbVoice), 1034);
}

TEST_F(QsMicVoiceTest, HeldButtonMakesTheGlowPulseFaster) {
  arrive();
  // Written directly because frames() never calls qsMicInputCtrl, so the button stays held until
  // the test changes it.
  qsMicInputBuf = QS_MIC_INPUT_ON;
  frames(29);
  EXPECT_EQ(d().limitTime, 29);
  fakeAnm(d().cbEffect)->alpha = 100;
  d().addAlpha = 1;
  frames(1);  // 30 steps held: 30 / 3 + 5
  EXPECT_EQ(fakeAnm(d().cbEffect)->alpha, 115);
  fakeAnm(d().cbEffect)->alpha = 210;
  frames(1);
  // 31 steps held still give 31 / 3 + 5 = 15; 210 + 15 passes the upper limit, so it stops at 216
  // and the direction turns.
  EXPECT_EQ(fakeAnm(d().cbEffect)->alpha, 216);
  EXPECT_EQ(d().addAlpha, 0);
  qsMicInputBuf = QS_MIC_INPUT_OFF;
  fakeAnm(d().cbEffect)->alpha = 66;
  frames(1);  // released: back to 5 per step, clamped at the bottom
  EXPECT_EQ(d().limitTime, 0);
  // 66 - 5 = 61 lies under the lower limit of 63, so it is held there and turns upwards again.
  EXPECT_EQ(fakeAnm(d().cbEffect)->alpha, 63);
  EXPECT_EQ(d().addAlpha, 1);
}

TEST_F(QsMicVoiceTest, LampLightsWithSoundDuringARequestAndFadesOut) {
  arrive();
  uVrsBuf.micLevel = 2;
  uVrsBuf.flg |= UVRS_FLG_REQ;
  frames(3);  // idle: no lamp
  EXPECT_TRUE(hidden(d().cbLamp));
  qsMicVoiceSet(QS_MIC_VOICE_LISTEN);
  frames(3);  // set-up, animation, steady
  EXPECT_FALSE(hidden(d().cbLamp));
  EXPECT_EQ(fakeAnm(d().cbLamp)->alpha, 255);
  uVrsBuf.micLevel = 1;
  frames(31);
  EXPECT_FALSE(hidden(d().cbLamp));
  // The lamp loses 8 per step: 255 - 31 * 8 = 7. The next step would go below zero, so it ends at
  // 0 and hides.
  EXPECT_EQ(fakeAnm(d().cbLamp)->alpha, 7);
  frames(1);
  EXPECT_TRUE(hidden(d().cbLamp));
  EXPECT_EQ(fakeAnm(d().cbLamp)->alpha, 0);
  uVrsBuf.micLevel = 5;
  uVrsBuf.flg &= ~UVRS_FLG_REQ;  // sound without a request lights nothing
  frames(1);
  EXPECT_TRUE(hidden(d().cbLamp));
}

TEST_F(QsMicVoiceTest, SlideOutHidesAllAndStopsStepping) {
  arrive();
  qsMicVoiceSet(QS_MIC_VOICE_OUT);
  frames(1);
  for (ObjCb* o : all()) EXPECT_TRUE(hidden(o));
  EXPECT_EQ(d().procVoice, 0);
  // Set again so that the next look starts with a slide-in.
  EXPECT_EQ(d().firstFg, 1);
  qsMicVoiceSet(QS_MIC_VOICE_IDLE);  // a look after the slide-out slides in again
  frames(2);
  EXPECT_FALSE(hidden(d().cbVoice));
}

TEST_F(QsMicVoiceTest, UnknownLookAfterResetAndExitTwiceAreHarmless) {
  qsMicVoiceSet(7);
  // An unknown look still starts the stepping, but no object is shown.
  EXPECT_EQ(d().procVoice, 1);
  frames(2);
  for (ObjCb* o : all()) EXPECT_TRUE(hidden(o));
  qsMicVoiceExit();
  EXPECT_EQ(objcbCnt, 0u);
  for (ObjCb* o : all()) EXPECT_EQ(o, nullptr);
  // The first exit left null pointers behind, so the second has nothing to release.
  qsMicVoiceExit();
  EXPECT_EQ(objcbCnt, 0u);
}

TEST_F(QsMicVoiceTest, FullObjectPoolLeavesTheMissingObjectsOut) {
  // The fixture's five objects must go first; only then do 14 taken entries leave exactly two.
  qsMicVoiceExit();
  for (s32 i = 0; i < 14; ++i) objcbGet()->status = 2;  // two of sixteen left
  qsMicVoiceInit(0, 1, 0.0f, 0.0f);
  EXPECT_NE(d().cbVoice, nullptr);
  EXPECT_NE(d().cbEffect, nullptr);
  EXPECT_EQ(d().cbBase, nullptr);
  EXPECT_EQ(d().cbLamp, nullptr);
  qsMicVoiceSet(QS_MIC_VOICE_LISTEN);
  uVrsBuf.micLevel = 2;
  uVrsBuf.flg |= UVRS_FLG_REQ;
  // Sound during a request would light the lamp, so these steps lead through the code that has to
  // cope with a missing lamp and base.
  frames(8);
  qsMicVoicePos(1.0f, 1.0f);
  qsMicVoiceSet(QS_MIC_VOICE_OUT);
  frames(1);
  EXPECT_TRUE(hidden(d().cbVoice));
}

}  // namespace
