// Debug aids: the memory dump through the debug print, the frame-time gauge and the debug
// pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "platform/include/pad.h"
#include "srcSys/syssub/dbg.h"
#include "srcSys/syssub/pad.h"
#include "srcSys/syssub/task.h"
#include "tests/support/sys_fixture.h"

namespace {

std::vector<std::string> lines;
void collect(const char* text) { lines.push_back(text); }

class DbgTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    lines.clear();
    debugPrintfHookSet(collect);
  }
  void TearDown() override {
    debugPrintfHookSet(nullptr);
    SysTest::TearDown();
  }
};

TEST_F(DbgTest, DebugPrintfIsSilentWithoutAHook) {
  debugPrintfHookSet(nullptr);
  debugPrintf("OS VERSION = %s\n", "x");
  EXPECT_TRUE(lines.empty());
}

TEST_F(DbgTest, MemoryDumpHandsWholeLines) {
  s8* p = static_cast<s8*>(OSConsoleAddrToPtr(0x80001000u));
  for (int i = 0; i < 32; ++i) p[i] = static_cast<s8>(i * 9);
  dbgMemoryDump(p, 32);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "80001000 : 00 09 12 1B 24 2D 36 3F  48 51 5A 63 6C 75 7E 87\n");
  EXPECT_EQ(lines[1].substr(0, 11), "80001010 : ");
}

TEST_F(DbgTest, MemoryDumpStopsAtTheEndOfAShortBlock) {
  s8* p = static_cast<s8*>(OSConsoleAddrToPtr(0x80002000u));
  dbgMemoryDump(p, 20);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "80002010 : 00 00 00 00\n");
  lines.clear();
  dbgMemoryDump(p, 0);
  EXPECT_TRUE(lines.empty());
}

TEST_F(DbgTest, GaugeMeasuresTheFrameBodyAndTheGraphicsTime) {
  dbgJobGaugeInit();
  EXPECT_EQ(dbgJobGaugeDispGet(), 1);
  dbgJobGaugeCPUCheckStart();
  hostOsAdvanceTime(OSMillisecondsToTicks(3));
  dbgJobGaugeCont();
  EXPECT_FLOAT_EQ(dbgJobGaugeBuf.secCPU, 3.0f);
  hostOsAdvanceTime(OSMillisecondsToTicks(5));
  dbgJobGaugeGPTimeCheck();
  EXPECT_FLOAT_EQ(dbgJobGaugeBuf.secGX, 5.0f);
  dbgJobGaugeDispSet(0);
  EXPECT_EQ(dbgJobGaugeDispGet(), 0);
}

TEST_F(DbgTest, PauseWithoutKeyLeavesTheSystemPauseAlone) {
  dbgPauseInit();
  dbgPauseKeySet();
  EXPECT_EQ(taskcbPauseFlag, 0u);
  taskcbSysPauseSet(1);  // e.g. the pause menu
  padpls = padnml = 0xFFFF;
  dbgPauseCont();
  EXPECT_EQ(taskcbPauseFlag, 1u);
  EXPECT_EQ(dbgPauseKeyGet(), 0u);
}

TEST_F(DbgTest, PauseKeyFreezesAndSlowsTheTasks) {
  dbgPauseInit();
  dbgPauseBuf.key = PAD_BUTTON_Y;
  // One frame of the pause with the key pressed, held or free; returns the pause word.
  u16 last = 0;
  auto frame = [&](bool down) {
    const u16 now = down ? PAD_BUTTON_Y : 0;
    padpls = now & static_cast<u16>(~last);
    padnml = now;
    last = now;
    dbgPauseCont();
    return taskcbPauseFlag;
  };
  EXPECT_EQ(frame(false), 0u);
  EXPECT_EQ(frame(true), 1u);  // press: paused
  EXPECT_EQ(frame(true), 1u);
  EXPECT_EQ(frame(false), 1u);
  EXPECT_EQ(frame(false), 1u);
  EXPECT_EQ(frame(true), 1u);  // second press: slow mode
  std::vector<int> running;
  for (int i = 1; i <= 40; ++i) {
    if (frame(true) == 0) running.push_back(i);
  }
  EXPECT_EQ(running, (std::vector<int>{29, 39}));  // one frame in ten after the first 29
  EXPECT_EQ(frame(false), 1u);                     // released while slowing: still paused
  EXPECT_EQ(dbgPauseBuf.flag, 1u);
  EXPECT_EQ(frame(true), 1u);  // a short press and release ends it
  EXPECT_EQ(frame(false), 1u);
  EXPECT_EQ(dbgPauseBuf.flag, 0u);
  EXPECT_EQ(frame(false), 0u);
}

}  // namespace
