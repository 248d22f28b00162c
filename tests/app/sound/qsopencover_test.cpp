// Cover-open watcher: the disc-error notification stops the stream.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/include/host.h"
#include "srcApp/apqsub/qsopencover.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/task.h"
#include "tests/app/sound/fake_audio.h"
#include "platform/include/vi.h"

namespace {
// Runs the cover watcher as a real task against a simulated disc in a temporary folder. Opening
// and closing the host's cover drives the disc-error check, whose notification reaches the watcher
// and ends in stream stops recorded by the fake audio. The counters and the empty hook stand for a
// scene and for foreign owners, so tests can tell whether the watcher ran something or replaced
// something not its own.
int otherRuns = 0;
void otherTask() { ++otherRuns; }
void otherHook() {}
int stepRuns = 0;
void sceneStep() { ++stepRuns; }

s32 count(const Calls& calls, const std::string& what) {
  return static_cast<s32>(std::count(calls.begin(), calls.end(), what));
}

class OpenCoverTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // The process id keeps test processes running side by side from sharing, and deleting, one
    // folder.
    dir_ = std::string(TEST_BINARY_DIR) + "/sound_disc_" + std::to_string(getpid());
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ + "/add01dat.bin", std::ios::binary) << std::string(64, '\0');
    ASSERT_TRUE(hostDiscSetRoot(dir_.c_str()));
    dvdromSysInit();
    otherRuns = stepRuns = 0;
  }
  void TearDown() override {
    SoundTest::TearDown();
    // With an error code the removal reports failure instead of throwing out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string dir_;
};
}  // namespace

TEST_F(OpenCoverTest, WatcherHooksTheErrorWatchAndRunsTheSceneStep) {
  qsOpenCoverEntry(20, 0x80);
  // The entry only registers the task. Its first run installs the error hook and hands the slot
  // over to qsOpenCoverCtrl.
  taskcbCont();
  EXPECT_EQ(dvdromLoadErrorNotifyFuncp, &qsOpenCoverCallBack);
  EXPECT_EQ(dvdromLoadCoverOpenChkMode, 0);  // probe on
  EXPECT_EQ(taskcb[20].entryfunc, &qsOpenCoverCtrl);
  taskcbCont();
  EXPECT_EQ(stepRuns, 0);
  // The scene step needs to be supplied and switched on; the pass before this ran the watcher
  // without it.
  qsOpenCoverDef.procFunc = sceneStep;
  qsOpenCoverDef.procFg = 1;
  taskcbCont();
  EXPECT_EQ(stepRuns, 1);
  qsOpenCoverExit();
  EXPECT_EQ(taskcbCheck(20), 0);
  EXPECT_EQ(dvdromLoadErrorNotifyFuncp, nullptr);
  EXPECT_EQ(dvdromLoadCoverOpenChkMode, 0);  // the probe stays on
}

TEST_F(OpenCoverTest, OpeningTheCoverStopsThePlayingStreamOnce) {
  qsOpenCoverEntry(20, 0x80);
  taskcbCont();
  fakeAudio.stream = 0;  // a stream plays
  fakeAudio.take();
  hostDiscOpenCover();
  EXPECT_EQ(dvdromLoadErrorChkEx(), 1);
  EXPECT_EQ(count(fakeAudio.take(), "streamStop"), 2);  // the watcher's and the watch's own
  EXPECT_EQ(dvdromLoadErrorChkEx(), 1);
  EXPECT_EQ(count(fakeAudio.take(), "streamStop"), 0);
  // The fake's stop only logs, so the test itself marks the stream as gone before the cover
  // closes.
  fakeAudio.stream = -1;
  hostDiscCloseCover();
  int frames = 0;
  // Recovery may take several frames, so each retry waits for a retrace; the limit of 10 keeps a
  // failure from hanging the test.
  while (dvdromLoadErrorChkEx() != 0 && frames < 10) {
    VIWaitForRetrace();
    ++frames;
  }
  EXPECT_LT(frames, 10);
  const Calls calls = fakeAudio.take();
  EXPECT_EQ(count(calls, "streamStop"), 0);
  // rfind from position 0 is a prefix test, and the trailing space keeps "streamStop" from
  // matching.
  for (const std::string& c : calls) EXPECT_NE(c.rfind("stream ", 0), 0u) << c;  // no restart
}

TEST_F(OpenCoverTest, ExitWithoutItsTaskChangesNothing) {
  dvdromLoadErrorNotifyFuncSet(reinterpret_cast<void*>(otherHook));
  taskcbExec(0, taskFuncPtr(otherTask), 5);
  // The exit has to notice that slot 0 runs a different function, and then leave both that task
  // and the foreign hook alone.
  qsOpenCoverDef.taskNum = 0;  // a number another task holds now
  qsOpenCoverExit();
  EXPECT_EQ(dvdromLoadErrorNotifyFuncp, &otherHook);
  EXPECT_EQ(taskcbCheck(0), 1);
  qsOpenCoverDef.taskNum = 64;  // past the table
  qsOpenCoverExit();
  // With -1 no watcher starts: the hook is still the foreign one after the pass, while the other
  // task has run once.
  qsOpenCoverEntry(-1, 5);
  taskcbCont();
  EXPECT_EQ(otherRuns, 1);
  EXPECT_EQ(dvdromLoadErrorNotifyFuncp, &otherHook);
}
