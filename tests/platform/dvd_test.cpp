// Host disc: paths stay under the root, reads complete at pump points after the delay,
// bytes past the end read as zeros, drive states hold or fail reads, a file changed under
// the game is refused.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/include/dvd.h"
#include "platform/include/host.h"
#include "platform/include/vi.h"

namespace {

namespace fs = std::filesystem;

// Plain globals, because the completion callback is a bare function pointer and gets only the
// result and the file info. SetUp sets both back to zero, so a count of completions is per test.
s32 lastResult = 0;
int completions = 0;
void onDone(s32 result, DVDFileInfo*) {
  lastResult = result;
  ++completions;
}

// Gives each test its own directory, named after the test, with the disc root one level below it.
// That leaves room for secret.bin outside the root but still inside the directory that TearDown
// deletes.
class DvdTest : public ::testing::Test {
 protected:
  fs::path base;
  void SetUp() override {
    hostReset();
    base = fs::path(TEST_BINARY_DIR) / "tmp" /
           (std::string("dvd_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run may have left behind if it ended before TearDown; create_symlink
    // would throw on a link that already exists.
    fs::remove_all(base);
    fs::create_directories(base / "disc" / "sub");
    std::ofstream(base / "disc" / "sub" / "a.bin") << "0123456789";
    std::ofstream(base / "secret.bin") << "outside";
    // Two links inside the root that lead out of it, one straight to a file and one to the
    // directory above, so a check of the path's text alone would let them through.
    fs::create_symlink(base / "secret.bin", base / "disc" / "link.bin");
    fs::create_directory_symlink(base, base / "disc" / "up");
    ASSERT_TRUE(hostDiscSetRoot((base / "disc").c_str()));
    lastResult = 0;
    completions = 0;
  }
  void TearDown() override {
    hostReset();
    // remove_all deletes symlinks without following them, so the link back up to base causes no
    // loop.
    fs::remove_all(base);
  }
};

TEST_F(DvdTest, PathsNeverLeaveTheRoot) {
  DVDFileInfo fi{};
  EXPECT_TRUE(DVDOpen("sub/a.bin", &fi));
  EXPECT_EQ(fi.length, 10u);
  EXPECT_TRUE(DVDClose(&fi));
  // Covers climbing with "..", an absolute path, both symlinks, names that resolve to a directory,
  // and a file that does not exist.
  for (const char* bad : {"../secret.bin", "sub/../../secret.bin", "/etc/passwd", "link.bin", "up/secret.bin", "sub",
                          "", "missing.bin", "sub/.."}) {
    EXPECT_FALSE(DVDOpen(bad, &fi)) << bad;
  }
  EXPECT_FALSE(hostDiscSetRoot((base / "nothere").c_str()));
}

TEST_F(DvdTest, ReadsCompleteAfterTheDelayAndZeroFillPastTheEnd) {
  hostDiscSetReadDelay(3);
  DVDFileInfo fi{};
  ASSERT_TRUE(DVDOpen("sub/a.bin", &fi));
  alignas(32) char buf[32];
  // Filled with a nonzero byte so the zeros checked later must have been written by the read.
  std::memset(buf, 'x', sizeof buf);
  // Offset 4 in a 10-byte file leaves 6 real bytes, "456789", and the other 26 of the 32 asked for
  // become zeros.
  ASSERT_TRUE(DVDReadAsyncPrio(&fi, buf, 32, 4, onDone, 2));
  EXPECT_FALSE(DVDReadAsyncPrio(&fi, buf, 32, 0, onDone, 2));  // one command per file
  EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
  VIWaitForRetrace();
  VIWaitForRetrace();
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(DVDGetCommandBlockStatus(&fi.cb), DVD_STATE_BUSY);
  VIWaitForRetrace();
  EXPECT_EQ(completions, 1);
  // The result is the length asked for, not the 6 bytes the file could supply.
  EXPECT_EQ(lastResult, 32);
  EXPECT_EQ(std::string(buf, 6), "456789");
  EXPECT_EQ(std::string(buf + 6, 26), std::string(26, '\0'));
  EXPECT_EQ(DVDGetCommandBlockStatus(&fi.cb), DVD_STATE_END);
  DVDClose(&fi);
}

TEST_F(DvdTest, DriveErrorsHoldReadsAndTheFatalStateFailsThem) {
  DVDFileInfo fi{};
  ASSERT_TRUE(DVDOpen("sub/a.bin", &fi));
  alignas(32) char buf[32];
  hostDiscSetDriveState(DVD_STATE_RETRY);
  ASSERT_TRUE(DVDReadAsyncPrio(&fi, buf, 32, 0, onDone, 2));
  // No delay is set here, so one retrace would normally finish the read; five show that the retry
  // state is what holds it.
  for (int i = 0; i < 5; ++i) VIWaitForRetrace();
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_RETRY);
  // No new read is issued: the one still pending is failed at the next retrace, and its callback
  // runs once with the error.
  hostDiscSetDriveState(DVD_STATE_FATAL_ERROR);
  VIWaitForRetrace();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(lastResult, DVD_RESULT_FATAL_ERROR);
  DVDClose(&fi);
}

TEST_F(DvdTest, TheCoverCheckReportsAnOpeningUntilTheNextRead) {
  EXPECT_TRUE(DVDCheckDisk());
  hostDiscOpenCover();
  EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN);
  hostDiscCloseCover();
  EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
  // The drive is ready again, yet the check still fails: closing the cover does not clear the
  // record of the opening, only the completed read below does.
  EXPECT_FALSE(DVDCheckDisk());
  DVDFileInfo fi{};
  ASSERT_TRUE(DVDOpen("sub/a.bin", &fi));
  alignas(32) char buf[32];
  ASSERT_TRUE(DVDReadAsyncPrio(&fi, buf, 32, 0, onDone, 2));
  VIWaitForRetrace();
  EXPECT_TRUE(DVDCheckDisk());
  DVDClose(&fi);
}

// A disc file changed during the run (cut, grown, rewritten in place or touched, replaced or
// removed) is no longer the disc's: the next read of the open file fails, every later open
// is refused, and the file is named once with what happened to it.
TEST_F(DvdTest, AFileChangedDuringTheRunIsRefusedAndNamedOnce) {
  struct Case {
    const char* what;
    // A plain function pointer is enough since the lambdas capture nothing; the file comes in as
    // the argument.
    void (*change)(const fs::path& file);
    const char* why;
  };
  const Case cases[] = {
      {"cut", [](const fs::path& f) { fs::resize_file(f, 4); },
       "the file is shorter than when the run first opened it"},
      {"cut to nothing", [](const fs::path& f) { fs::resize_file(f, 0); },
       "the file is shorter than when the run first opened it"},
      {"grown", [](const fs::path& f) { fs::resize_file(f, 20); },
       "the file is longer than when the run first opened it"},
      {"rewritten",
       [](const fs::path& f) {
         // The temporary stream closes at the end of this statement, so the write is finished
         // before the time is set. The length stays 10, which leaves the time as the visible
         // difference.
         std::ofstream(f) << "9876543210";
         // Moved five seconds on so the time differs even when the rewrite falls within the file
         // system's clock step.
         fs::last_write_time(f, fs::last_write_time(f) + std::chrono::seconds(5));
       },
       "the file's modification time changed since the run first opened it"},
      // The same bytes with a new time: as a rewrite of the same size, which only the time shows.
      {"touched", [](const fs::path& f) { fs::last_write_time(f, fs::last_write_time(f) + std::chrono::seconds(5)); },
       "the file's modification time changed since the run first opened it"},
      {"replaced",
       [](const fs::path& f) {
         // Written beside the file and renamed over it, so the name now leads to a different file
         // with the same bytes and length.
         std::ofstream(f.string() + ".new") << "0123456789";
         fs::rename(f.string() + ".new", f);
       },
       "the file was replaced since the run first opened it"},
      {"removed", [](const fs::path& f) { fs::remove(f); }, "not on the disc"},
  };
  const fs::path file = base / "disc" / "sub" / "a.bin";
  for (const Case& c : cases) {
    // Each case needs a fresh run, or the refusal from the case before would still apply to the
    // same path.
    hostReset();
    std::ofstream(file) << "0123456789";
    ASSERT_TRUE(hostDiscSetRoot((base / "disc").c_str()));
    DVDFileInfo fi{};
    ASSERT_TRUE(DVDOpen("sub/a.bin", &fi)) << c.what;
    alignas(32) char buf[32];
    ASSERT_TRUE(DVDReadAsyncPrio(&fi, buf, 32, 0, onDone, 2));
    VIWaitForRetrace();
    // A good read first, so the failures below can only come from the change.
    EXPECT_EQ(lastResult, 32) << c.what;
    c.change(file);
    // Capture spans both reads and both opens, so the single line expected at the end stands for
    // four refusals.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
      // The request itself is still accepted; the failure arrives through the callback at the
      // retrace.
      ASSERT_TRUE(DVDReadAsyncPrio(&fi, buf, 32, 0, onDone, 2));
      VIWaitForRetrace();
      EXPECT_EQ(lastResult, DVD_RESULT_FATAL_ERROR) << c.what;
    }
    DVDClose(&fi);
    EXPECT_FALSE(DVDOpen("sub/a.bin", &fi)) << c.what;
    EXPECT_FALSE(DVDOpen("sub/a.bin", &fi)) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("host: disc: 'sub/a.bin' refused: ") + c.why + "\n")
        << c.what;
  }
}

}  // namespace
