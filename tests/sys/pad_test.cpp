// Pads: held, pressed and stick-direction bits, first-pad copies, empty-port resets,
// rumble patterns in frame-step units and the debug key repeat.
#include <gtest/gtest.h>

#include <vector>

#include "platform/include/host.h"
#include "platform/include/pad.h"
#include "srcSys/syssub/pad.h"
#include "srcSys/works0/works0.h"
#include "tests/support/sys_fixture.h"

namespace {

// The frame step is a global that some tests change, so it is set to 1 both before and after each
// test.
class PadTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    mainCpuFrameRate = 1.0f;
    mainPadInit(0);
    vibrateInit();
  }
  void TearDown() override {
    mainCpuFrameRate = 1.0f;
    SysTest::TearDown();
  }
  // The last motor commands sent.
  std::vector<u32> lastCommands() {
    // Needs at least one motor call beforehand, because the last one is found at count - 1.
    const HostPadMotorCall c = hostPadMotorCallGet(hostPadMotorCallCount() - 1);
    return {c.commands[0], c.commands[1], c.commands[2], c.commands[3]};
  }
};

TEST_F(PadTest, PressedOnlyOnTheFirstHeldFrame) {
  hostPadSetButtons(0, PAD_BUTTON_A);
  const u16 wantPls[] = {PAD_BUTTON_A, 0, 0};
  for (u16 want : wantPls) {
    mainPadRead();
    EXPECT_EQ(pad_nml[0], PAD_BUTTON_A);
    EXPECT_EQ(pad_pls[0], want);
    EXPECT_EQ(padpls, want);
  }
  hostPadSetButtons(0, PAD_BUTTON_A | PAD_BUTTON_B);
  mainPadRead();
  // A was already held in the previous read, so only B counts as newly pressed, while the held
  // bits contain both.
  EXPECT_EQ(pad_pls[0], PAD_BUTTON_B);
  EXPECT_EQ(padnml, PAD_BUTTON_A | PAD_BUTTON_B);
}

TEST_F(PadTest, StickThresholds) {
  struct Case {
    s8 x, y;
    u16 dirs;
  };
  // A direction needs a deflection of more than 35 either way, and the two axes are judged
  // separately, so a diagonal sets two bits.
  const Case cases[] = {{35, 0, 0},
                        {36, 0, MAIN_PAD_DIR_RIGHT},
                        {-35, 0, 0},
                        {-36, 0, MAIN_PAD_DIR_LEFT},
                        {0, 35, 0},
                        {0, 36, MAIN_PAD_DIR_UP},
                        {0, -35, 0},
                        {0, -36, MAIN_PAD_DIR_DOWN},
                        {50, -50, MAIN_PAD_DIR_RIGHT | MAIN_PAD_DIR_DOWN}};
  for (const Case& c : cases) {
    // Clears the directions held by the previous case. Otherwise the last case would not report
    // down as pressed, since the one before it ends with down held.
    mainPadInit(0);
    // Both sticks get the same position, so a single expected value serves for left and right.
    hostPadSet(0, HostPadInput{0, c.x, c.y, c.x, c.y, 0, 0, 0, 0});
    for (int frame = 0; frame < 2; ++frame) {
      mainPadRead();
      EXPECT_EQ(pad_lsnml[0], c.dirs) << int(c.x) << "," << int(c.y);
      EXPECT_EQ(pad_rsnml[0], c.dirs) << int(c.x) << "," << int(c.y);
      EXPECT_EQ(pad_lspls[0], frame == 0 ? c.dirs : 0);
      EXPECT_EQ(pad_rspls[0], frame == 0 ? c.dirs : 0);
      EXPECT_EQ(padlsnml, c.dirs);
      EXPECT_EQ(padrspls, pad_rspls[0]);
      EXPECT_EQ(padlx, c.x);
      EXPECT_EQ(padry, c.y);
    }
  }
}

TEST_F(PadTest, SecondPortAndTriggersAreKeptApart) {
  hostPadSetConnected(1, TRUE);
  mainPadRead();  // not found yet: reset
  // Set only after the first read, which merely resets the port; the second read is the first to
  // deliver input from it.
  hostPadSet(1, HostPadInput{PAD_BUTTON_X, -40, 0, 0, 90, 200, 45, 0, 0});
  mainPadRead();
  EXPECT_EQ(pad_nml[1], PAD_BUTTON_X);
  EXPECT_EQ(pad_lsnml[1], MAIN_PAD_DIR_LEFT);
  EXPECT_EQ(pad_rsnml[1], MAIN_PAD_DIR_UP);
  EXPECT_EQ(pad_ltrg[1], 200);
  EXPECT_EQ(pad_rtrg[1], 45);
  EXPECT_EQ(padnml, 0);
  EXPECT_EQ(padltrg, 0);
  EXPECT_EQ(mainPadBufGet(1)->stickX, -40);
}

TEST_F(PadTest, EmptyPortIsResetEveryFrameUntilAControllerAnswers) {
  // Initialisation has already reset the ports, so the test counts from here.
  const u32 before = hostPadResetCount(2);
  for (int i = 0; i < 3; ++i) {
    mainPadRead();
    EXPECT_EQ(mainPadControllerChk(2), 0);
    EXPECT_EQ(mainPadBufGet(2)->button, 0);
  }
  EXPECT_EQ(hostPadResetCount(2), before + 3);
  EXPECT_EQ(hostPadResetCount(0), 1u);  // only at start-up

  hostPadSetConnected(2, TRUE);
  hostPadSetButtons(2, PAD_BUTTON_START);
  mainPadRead();  // found by this frame's reset
  // The status belongs to the read made before the reset, so the controller shows up one frame
  // later.
  EXPECT_EQ(mainPadControllerChk(2), 0);
  mainPadRead();
  EXPECT_EQ(mainPadControllerChk(2), 1);
  EXPECT_EQ(pad_pls[2], PAD_BUTTON_START);
  // Three resets while empty and one that found the controller; the last read got an answer and
  // added none.
  EXPECT_EQ(hostPadResetCount(2), before + 4);
  EXPECT_EQ(mainPadConnectedBits, 0xF0000000u);
}

// Only a missing controller leads to a reset. With these two errors the port still counts as
// connected.
TEST_F(PadTest, NotReadyAndTransferErrorsAreNotResets) {
  hostPadInjectError(0, PAD_ERR_NOT_READY);
  hostPadInjectError(1, PAD_ERR_TRANSFER);
  const u32 r0 = hostPadResetCount(0), r1 = hostPadResetCount(1);
  mainPadRead();
  EXPECT_EQ(hostPadResetCount(0), r0);
  EXPECT_EQ(hostPadResetCount(1), r1);
  EXPECT_EQ(mainPadControllerChk(0), 1);
  EXPECT_EQ(mainPadControllerChk(1), 1);
}

TEST_F(PadTest, RecalibrateAtRestart) {
  // Stale held bits are planted so that the restart can be seen to clear them.
  pad_nml[0] = padnml = 0x1234;
  mainPadInit(1);
  EXPECT_EQ(hostPadRecalibrateCount(3), 1u);
  EXPECT_EQ(padnml, 0);
  EXPECT_EQ(pad_nml[0], 0);
}

// Motor command of pad 0 in each of `frames` rumble steps.
std::vector<u32> playFrames(int frames) {
  std::vector<u32> out;
  for (int i = 0; i < frames; ++i) {
    vibrateCont();
    out.push_back(vibrateCmd[0]);
  }
  return out;
}

TEST_F(PadTest, PatternAtFrameStepOne) {
  // Each group is total length, frames on and frames off, and a 0 ends the list: three frames of
  // two on and one off, after which the fourth step sends the stop.
  static const u16 pattern[] = {3, 2, 1, 0};
  vibrateSet(0, pattern);
  const u32 calls = hostPadMotorCallCount();
  EXPECT_EQ(playFrames(4), (std::vector<u32>{1, 1, 0, 0}));
  EXPECT_EQ(vibrateBuf[0].status, 0);
  EXPECT_EQ(hostPadMotorCallCount(), calls + 4);
  EXPECT_EQ(hostPadMotor(0), PAD_MOTOR_STOP);
  playFrames(2);  // idle: nothing more is sent
  EXPECT_EQ(hostPadMotorCallCount(), calls + 4);
}

TEST_F(PadTest, DefaultPatternAtFrameStepTwo) {
  mainCpuFrameRate = 2.0f;
  vibrateSet(0, nullptr);
  // {20, 4, 1} becomes 10 frames of 2 on, 1 off; {10, 1, 1} becomes 5 frames of 1 on, 1 off.
  const std::vector<u32> want = {1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 0};
  EXPECT_EQ(playFrames(16), want);
  EXPECT_EQ(vibrateBuf[0].status, 0);
}

TEST_F(PadTest, StopOnePadOrAll) {
  for (int p = 1; p < 4; ++p) hostPadSetConnected(p, TRUE);
  // Newly connected controllers answer only after a reset; the four top bits stand for the four
  // ports.
  PADReset(0xF0000000u);
  for (int p = 0; p < 4; ++p) vibrateSet(p, nullptr);
  vibrateCont();
  EXPECT_EQ(lastCommands(), (std::vector<u32>{1, 1, 1, 1}));
  EXPECT_EQ(hostPadMotor(3), PAD_MOTOR_RUMBLE);

  vibrateStop(2);
  // The stop is sent at once, without waiting for the next vibrateCont, and repeats the running
  // commands of the other pads.
  EXPECT_EQ(lastCommands(), (std::vector<u32>{1, 1, 0, 1}));
  EXPECT_EQ(vibrateBuf[2].status, 0);
  EXPECT_EQ(vibrateBuf[1].status, 1);

  vibrateStop(-1);
  EXPECT_EQ(lastCommands(), (std::vector<u32>{0, 0, 0, 0}));
  for (int p = 0; p < 4; ++p) EXPECT_EQ(vibrateBuf[p].status, 0);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(hostPadMotor(p), PAD_MOTOR_STOP);
}

TEST_F(PadTest, EmptyPortIgnoresRumbleAndNoNewPatternWhileOff) {
  vibrateSet(1, nullptr);
  vibrateCont();
  // The pattern runs on an empty port as well; the command is computed, but no motor turns.
  EXPECT_EQ(vibrateCmd[1], PAD_MOTOR_RUMBLE);
  EXPECT_EQ(hostPadMotor(1), PAD_MOTOR_STOP);
  // With the flag at 0 a new pattern is not accepted, so the pad stays idle.
  vibrateRunModeFlag = 0;
  vibrateSet(0, nullptr);
  EXPECT_EQ(vibrateBuf[0].status, 0);
}

TEST_F(PadTest, DebugRepeatTiming) {
  dbgPadInit();
  hostPadSetButtons(0, PAD_BUTTON_A | PAD_BUTTON_Y);
  std::vector<int> fired;
  for (int frame = 0; frame < 90; ++frame) {
    // The repeat works on what mainPadRead has just stored, so this order is needed in every
    // frame.
    mainPadRead();
    dbgPadRead(0);
    if (dbgPad[0] != 0) {
      EXPECT_EQ(dbgPad[0], PAD_BUTTON_A) << frame;  // Y is not repeated
      fired.push_back(frame);
    }
  }
  // A held button fires at once, pauses until frame 20, then fires every second frame up to 78 and
  // every frame from 80 on.
  std::vector<int> want = {0};
  for (int f = 20; f < 80; f += 2) want.push_back(f);
  for (int f = 80; f < 90; ++f) want.push_back(f);
  EXPECT_EQ(fired, want);

  hostPadSetButtons(0, 0);
  mainPadRead();
  dbgPadRead(0);
  // Releasing the button ends the repeat in the same frame.
  EXPECT_EQ(dbgPad[0], 0);
}

TEST_F(PadTest, DebugRepeatTakesStickDirections) {
  dbgPadInit();
  // 60 is beyond the stick threshold and no button is held, so the direction alone has to trigger
  // the repeat.
  hostPadSet(0, HostPadInput{0, 0, 60, 0, 0, 0, 0, 0, 0});
  mainPadRead();
  dbgPadRead(0);
  EXPECT_EQ(dbgPad[0], MAIN_PAD_DIR_UP);
}

}  // namespace
