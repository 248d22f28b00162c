// Host controllers: pad scripts (parts, errors with line numbers, the microphone button),
// clamping, per-port errors and recorded motors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/include/host.h"
#include "platform/include/mic.h"
#include "platform/include/os.h"
#include "platform/include/pad.h"
#include "platform/include/vi.h"

namespace {

// Drives the host's controllers and microphone through pad scripts and direct calls, then checks
// what the PAD and MIC functions report. The host's state outlives a test object, so it is reset
// before and after each test. A script takes effect as retraces pass: readAt waits for the wanted
// retrace, then reads all ports into st, which later checks also look at. Retraces only count up,
// so a test has to ask for them in rising order. The clamp, error and motor tests set their input
// directly and need no script.
class PadHostTest : public ::testing::Test {
 protected:
  void SetUp() override { hostReset(); }
  void TearDown() override { hostReset(); }
  // readAt returns a pointer to this array, so the next read overwrites what an earlier pointer
  // shows.
  PADStatus st[PAD_MAX_CONTROLLERS];
  // Reads the pads at the given retrace.
  const PADStatus* readAt(u32 retrace) {
    while (VIGetRetraceCount() < retrace) VIWaitForRetrace();
    // The loop does nothing once the count has reached retrace, so asking for an earlier one reads
    // the pads as they are now.
    PADRead(st);
    return st;
  }
};

TEST_F(PadHostTest, ScriptChangesHoldUntilTheNextChange) {
  // The fields after the buttons are stick x and y, substick x and y, then the left and right
  // trigger. The lines mix spellings that must all be accepted: a comment line, a lower-case
  // button, a frame with leading zeros, a hexadecimal button mask and lines without the analog
  // fields.
  const char* text =
      "# frame port buttons sticks triggers\n"
      "2 0 A+b 40 -40 0 0 200 0\n"
      "004 0 0x1600\n"
      "4 1 plug\n"
      "6 0 unplug\n";
  char err[128] = "";
  ASSERT_TRUE(hostPadScriptParse(text, "t", 0, err, sizeof err)) << err;
  EXPECT_EQ(readAt(1)[0].button, 0);
  const PADStatus* s = readAt(3);  // frame 2's line is still held at 3
  EXPECT_EQ(s[0].button, PAD_BUTTON_A | PAD_BUTTON_B);
  EXPECT_EQ(s[0].stickX, 40);
  EXPECT_EQ(s[0].stickY, -40);
  EXPECT_EQ(s[0].triggerLeft, 200);
  s = readAt(4);
  EXPECT_EQ(s[0].button, 0x1600);
  // Frame 4's line names no sticks, so they return to 0. The 40 from frame 2 is not carried over,
  // because a line replaces the port's whole input.
  EXPECT_EQ(s[0].stickX, 0);
  EXPECT_EQ(s[1].err, PAD_ERR_NO_CONTROLLER);  // plugged, not found before a reset
  // Port 1 has been plugged in since frame 4, but it reads without error only after this reset and
  // one more retrace.
  PADReset(PAD_CHAN1_BIT);
  EXPECT_EQ(readAt(5)[1].err, PAD_ERR_NONE);
  EXPECT_EQ(readAt(6)[0].err, PAD_ERR_NO_CONTROLLER);
}

TEST_F(PadHostTest, ScriptPressesAndReleasesTheMicrophoneButton) {
  OSInit();
  MICInit();
  hostMicSetDevice(1, HOST_MIC_PRESENT);
  s16 ring[256];
  // The size is given in bytes, 512 for these 256 samples. The mount has to come before the button
  // checks, which expect MIC_RESULT_READY.
  ASSERT_EQ(MICMount(1, ring, sizeof ring, nullptr), MIC_RESULT_READY);
  char err[128] = "";
  // Microphone lines carry no port and ignore case. Frame 3 appears twice, once for the microphone
  // and once for pad 0, and both lines must take effect.
  ASSERT_TRUE(hostPadScriptParse("3 MIC\n3 0 A\n5 -mic\n", "t", 0, err, sizeof err)) << err;
  // Going through readAt also fills st, which is how the check of pad 0 below sees the same
  // retrace as the microphone button.
  auto button = [this](u32 retrace) {
    readAt(retrace);
    u32 b = 0;
    EXPECT_EQ(MICGetButton(1, &b), MIC_RESULT_READY);
    return b;
  };
  EXPECT_EQ(button(2), 0u);
  EXPECT_EQ(button(3), static_cast<u32>(MIC_BUTTON_0));
  EXPECT_EQ(st[0].button, PAD_BUTTON_A);
  EXPECT_EQ(button(4), static_cast<u32>(MIC_BUTTON_0));  // held until released
  EXPECT_EQ(button(5), 0u);
}

// The microphone pulled out and plugged back in: the probe follows the script, and the
// mount's detach callback runs once, at the pump point after the pull.
TEST_F(PadHostTest, ScriptPullsAndPlugsTheMicrophone) {
  OSInit();
  MICInit();
  hostMicSetDevice(1, HOST_MIC_PRESENT);
  s16 ring[256];
  // Being static, the counter can be reached by a callback that captures nothing. It keeps its
  // value between runs in one process, hence the explicit reset.
  static int detached;
  detached = 0;
  ASSERT_EQ(MICMount(1, ring, sizeof ring, [](s32, s32) { ++detached; }), MIC_RESULT_READY);
  char err[128] = "";
  ASSERT_TRUE(hostPadScriptParse("3 mic unplug\n5 MIC PLUG\n", "t", 0, err, sizeof err)) << err;
  const struct {
    u32 retrace;
    s32 probe;
    int detached;
  } steps[] = {
      {2, MIC_RESULT_READY, 0}, {3, MIC_RESULT_NOCARD, 0}, {4, MIC_RESULT_NOCARD, 1}, {5, MIC_RESULT_READY, 1}};
  // At retrace 3 the probe already finds no card while the callback count is still 0. The count
  // reaches 1 at retrace 4 and stays there when the microphone returns at 5.
  for (const auto& s : steps) {
    readAt(s.retrace);
    EXPECT_EQ(MICProbeEx(1), s.probe) << s.retrace;
    EXPECT_EQ(detached, s.detached) << s.retrace;
  }
}

// The number after the script's name picks the part, counted from 0 and divided by the restart
// lines. Here part 0 presses A at frame 5, part 1 presses B at frame 1 and part 2 is empty.
// Reading B at retrace 5 shows that part 0's line was left out.
TEST_F(PadHostTest, ScriptPartsFollowRestarts) {
  const char* text = "5 0 A\nrestart\n1 0 B\nrestart\n";
  char err[128];
  ASSERT_TRUE(hostPadScriptParse(text, "t", 1, err, sizeof err));
  EXPECT_EQ(readAt(5)[0].button, PAD_BUTTON_B);
  ASSERT_TRUE(hostPadScriptParse(text, "t", 2, err, sizeof err));
  EXPECT_EQ(readAt(6)[0].button, PAD_BUTTON_B);  // an empty part changes nothing
}

TEST_F(PadHostTest, BadLinesNameTheirLine) {
  struct Case {
    std::string text;
    const char* want;
  };
  const Case cases[] = {
      {"1 0 A\n2 0 A+Q\n", "t:2: unknown button 'Q'"},
      {"1 4 A\n", "t:1: port 4 is outside 0 to 3"},
      {"\n\n1 0 A 200\n", "t:3: stick x 200 is outside -128 to 127"},
      {"5 0 A\n3 0 B\n", "t:2: frame 3 comes after frame 5"},
      {"1 0\n", "t:1: expected FRAME PORT BUTTONS"},
      {"x 0 A\n", "t:1: frame 'x' is not a number"},
      {"99999999999999999999 0 A\n", "t:1: frame 99999999999999999999 is outside 0 to 4294967295"},
      {"1 0 0x100000000000000000\n", "t:1: buttons 0x100000000000000000 is outside 0 to 65535"},
      {"1 0 A 0 0 0 0 0 256\n", "t:1: right trigger 256 is outside 0 to 255"},
      {"1 0 unplug 5\n", "t:1: nothing may follow 'unplug'"},
      {"1 0 mic\n", "t:1: expected FRAME mic or FRAME -mic"},
      {"4 0 A\n2 mic\n", "t:2: frame 2 comes after frame 4"},
      {"1 0 -cover\n", "t:1: expected FRAME cover or FRAME -cover"},
      {"1 mic pull\n", "t:1: expected FRAME mic unplug or FRAME mic plug"},
      {"1 mic plug 2\n", "t:1: expected FRAME mic unplug or FRAME mic plug"},
      {"4 0 A\n2 mic unplug\n", "t:2: frame 2 comes after frame 4"},
      // Bytes of a binary file are quoted escaped, never raw to the terminal.
      {"1 0 \x1B[2J\x07\xFF\n", "t:1: unknown button '\\x1B[2J\\x07\\xFF' "},
      {"1 0 A\n2 0 B" + std::string(1020, ' ') + "\n", "t:2: a line may hold at most 1024 bytes"},
  };
  // Loads a good script first, so that the check after the loop can tell whether a refused one
  // replaced it. It also shows that a null error buffer of size 0 is accepted.
  ASSERT_TRUE(hostPadScriptParse("1 0 START\n", "t", 0, nullptr, 0));
  for (const Case& c : cases) {
    char err[160] = "";
    EXPECT_FALSE(hostPadScriptParse(c.text.c_str(), "t", 0, err, sizeof err)) << c.text;
    // Only the start of the message is compared, so an entry may leave out what follows, such as
    // the rest of the unknown button's message.
    EXPECT_EQ(std::string(err).substr(0, std::strlen(c.want)), c.want) << err;
  }
  EXPECT_EQ(readAt(1)[0].button, PAD_BUTTON_START);  // a bad script leaves the last one
}

// Some editors start a UTF-8 text with a byte-order mark: it is not part of the first line.
TEST_F(PadHostTest, AByteOrderMarkAtTheStartIsSkipped) {
  char err[160] = "";
  // The literal is split because a hexadecimal escape takes every hex digit after it: the 1 of the
  // first frame would otherwise become part of \xBF.
  ASSERT_TRUE(
      hostPadScriptParse("\xEF\xBB\xBF"
                         "1 0 A\n",
                         "t", 0, err, sizeof err))
      << err;
  EXPECT_EQ(readAt(1)[0].button, PAD_BUTTON_A);
  EXPECT_FALSE(
      hostPadScriptParse("1 0 A\n\xEF\xBB\xBF"
                         "2 0 B\n",
                         "t", 0, err, sizeof err));  // only at the start
}

// A file without an end is read no further than a pad script may reach.
TEST_F(PadHostTest, AScriptLargerThanAScriptMayBeIsRefused) {
  char err[160] = "";
  EXPECT_FALSE(hostPadScriptLoad("/dev/zero", 0, err, sizeof err));
  // Every byte of this file is NUL, which is an error of its own, so this message shows that the
  // size is refused before any line is parsed.
  EXPECT_STREQ(err, "/dev/zero: cannot read the pad script: it holds more than 8 MB");
}

TEST_F(PadHostTest, ANulByteInAFileIsABadLineNotTheEndOfTheScript) {
  const std::string path = ::testing::TempDir() + "/nul.pads";
  const char text[] = "1 0 A\n2 0 B\0\n3 0 NOPE\n";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // Writing by sizeof gets past the inner NUL, where strlen would stop. The 1 taken off is the
  // literal's own terminator, which would add a second NUL to the file.
  std::fwrite(text, 1, sizeof text - 1, f);
  std::fclose(f);
  char err[160] = "";
  EXPECT_FALSE(hostPadScriptLoad(path.c_str(), 0, err, sizeof err));
  EXPECT_EQ(std::string(err), path + ":2: a NUL byte is not text");
  std::remove(path.c_str());
}

TEST_F(PadHostTest, MissingFileIsAnError) {
  char err[256] = "";
  EXPECT_FALSE(hostPadScriptLoad("/nonexistent/dir/x.pads", 0, err, sizeof err));
  EXPECT_NE(std::string(err).find("cannot read the pad script"), std::string::npos) << err;
  char* argv[] = {const_cast<char*>("quizmain"), const_cast<char*>("--pads"),
                  const_cast<char*>("/nonexistent/dir/x.pads")};
  HostOptions opts;
  EXPECT_EQ(hostParseOptions(3, argv, &opts, err, sizeof err), -1);
  EXPECT_NE(std::string(err).find("/nonexistent/dir/x.pads"), std::string::npos) << err;
}

TEST_F(PadHostTest, ClampAppliesDeadZonesAndLimits) {
  struct Case {
    s8 x, y, wantX, wantY;
    u8 trig, wantTrig;
  };
  // Below 15 a stick axis becomes 0, while 15 itself passes unchanged. The stick's length is
  // limited to 100: 127,127 is about 179.6 long, which scales each axis to 70.7, read as 70. The
  // pair 36,90 is about 96.9 long and stays. Triggers below 30 become 0 and have no lower ceiling
  // than 255.
  const Case cases[] = {{14, -14, 0, 0, 29, 0},
                        {15, -15, 15, -15, 30, 30},
                        {127, 127, 70, 70, 255, 255},
                        {-128, 0, -100, 0, 0, 0},
                        {36, 90, 36, 90, 100, 100}};
  for (const Case& c : cases) {
    // The same pair goes to both sticks and the same value to all four analog inputs, so one row
    // covers them all.
    hostPadSet(0, HostPadInput{0, c.x, c.y, c.x, c.y, c.trig, c.trig, c.trig, c.trig});
    PADRead(st);
    PADClamp(st);
    EXPECT_EQ(st[0].stickX, c.wantX) << int(c.x) << "," << int(c.y);
    EXPECT_EQ(st[0].stickY, c.wantY) << int(c.x) << "," << int(c.y);
    EXPECT_EQ(st[0].substickX, c.wantX);
    EXPECT_EQ(st[0].triggerRight, c.wantTrig);
    EXPECT_EQ(st[0].analogB, c.wantTrig);
  }
}

TEST_F(PadHostTest, InjectedErrorReadsAsZero) {
  hostPadSetButtons(0, PAD_BUTTON_A);
  hostPadInjectError(0, PAD_ERR_TRANSFER);
  EXPECT_EQ(PADRead(st), 0u);
  EXPECT_EQ(st[0].err, PAD_ERR_TRANSFER);
  EXPECT_EQ(st[0].button, 0);
  // Clearing the error brings button A back without setting it again: the error hides the port's
  // input but does not discard it.
  hostPadInjectError(0, PAD_ERR_NONE);
  EXPECT_EQ(PADRead(st), PAD_CHAN0_BIT);
  EXPECT_EQ(st[0].button, PAD_BUTTON_A);
}

TEST_F(PadHostTest, MotorCallsAreRecorded) {
  // One command for each port. Port 1 is told to rumble although nothing is plugged in there, so
  // its motor must still read as stopped below.
  const u32 cmds[4] = {PAD_MOTOR_RUMBLE, PAD_MOTOR_RUMBLE, PAD_MOTOR_STOP, PAD_MOTOR_STOP_HARD};
  VIWaitForRetrace();
  PADControlAllMotors(cmds);
  ASSERT_EQ(hostPadMotorCallCount(), 1u);
  const HostPadMotorCall c = hostPadMotorCallGet(0);
  EXPECT_EQ(c.retrace, 1u);
  EXPECT_EQ(c.commands[3], PAD_MOTOR_STOP_HARD);
  EXPECT_EQ(hostPadMotor(0), PAD_MOTOR_RUMBLE);
  EXPECT_EQ(hostPadMotor(1), PAD_MOTOR_STOP);  // empty port
  // Unplugging stops the motor by itself, with no further motor command.
  hostPadSetConnected(0, FALSE);
  EXPECT_EQ(hostPadMotor(0), PAD_MOTOR_STOP);
}

// A start is a stopped motor told to rumble: repeats of the command and empty ports count nothing.
TEST_F(PadHostTest, MotorStartsCountStoppedToRumbling) {
  // Ports left out of a row get 0. Port 0 starts in the first row, repeats in the second, stops
  // hard in the third, starts again in the fourth and stops in the last, which makes 2 starts.
  const u32 seq[][4] = {{PAD_MOTOR_RUMBLE, PAD_MOTOR_RUMBLE},
                        {PAD_MOTOR_RUMBLE},
                        {PAD_MOTOR_STOP_HARD},
                        {PAD_MOTOR_RUMBLE},
                        {PAD_MOTOR_STOP}};
  for (const auto& cmds : seq) PADControlAllMotors(cmds);
  EXPECT_EQ(hostPadMotorStarts(0), 2u);
  EXPECT_EQ(hostPadMotorStarts(1), 0u);  // empty port
}

}  // namespace
