// The restart's record: written and read back, every value bounded, and taken only from a
// sealed memory file that a restart of this very process made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/restart.h"
#include "platform/include/host.h"
#include "platform/include/os.h"

namespace {

// A record of this process with every part filled in.
HostRestartRecord fullRecord() {
  HostRestartRecord r;
  // A take compares both values with the running process, so they have to be the real ones for the
  // record to be accepted.
  hostRestartProcess(&r.pid, &r.started);
  r.part = 3;
  r.resetCode = 5;
  r.frames = 543;
  r.endStatus = 2;
  // One bit for each held signal, placed at the signal's number. Bits of signals other than stop
  // signals make the record invalid.
  r.stopsHeld = (1u << SIGINT) | (1u << SIGTERM);
  r.live = {4, 5, 6, true};
  r.liveHeld = {true, true};
  r.audio = {"out.wav.Abc123.part", 2049, 99, 1000};
  // The explicit length of 18 keeps what follows the inner NUL: 17 characters and the literal's
  // terminator. A reader that stopped at the first NUL would lose the restart line.
  r.pads = {"round.pads", std::string("100 0 A\n\0restart\n", 18)};
  // Four bytes are two 16-bit samples. An odd number of bytes would be refused.
  r.mic = {"/dev/stdin", std::string("\x01\x00\xff\x7f", 4)};
  r.settings = {"settings.txt", "sound 0\nprogressive 0\n"};
  r.settingsNamed = true;
  return r;
}

// For tests that need only a yes or no: the reason is dropped, and without r the result goes to a
// scratch record.
bool parses(const std::string& bytes, HostRestartRecord* r = nullptr) {
  HostRestartRecord scratch;
  std::string why;
  return hostRestartRecordParse(bytes.data(), bytes.size(), r ? r : &scratch, &why);
}

// A memory file holding `bytes`, sealed as a record's is when `seal`.
int memoryFile(const char* name, const std::string& bytes, bool seal) {
  // Without MFD_ALLOW_SEALING the seals below could not be added. The name matters too, since a
  // take refuses a sealed file that carries another one. The caller owns the returned descriptor.
  const int fd = memfd_create(name, MFD_ALLOW_SEALING);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  if (seal) {
    // The seals come after the write because F_SEAL_WRITE forbids any later one. F_SEAL_SEAL then
    // keeps the set of seals itself from changing.
    EXPECT_EQ(fcntl(fd, F_ADD_SEALS, F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE), 0);
  }
  return fd;
}

// The variable and the taken record belong to the whole process, so both are cleared after each
// test. A take with the variable unset counts as a first run and drops the record that a test
// took.
class RestartTake : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv(kHostRestartEnv); }
  void TearDown() override {
    unsetenv(kHostRestartEnv);
    hostRestartTake(nullptr, 0);  // a first run again
  }
  // What a take of the variable set to `value` gives: "" taken, else the refusal.
  static std::string take(const std::string& value) {
    // The value is a string of its own, so a caller may pass what getenv returned for this same
    // variable, which setenv could otherwise invalidate.
    setenv(kHostRestartEnv, value.c_str(), 1);
    char err[512] = "";
    const bool ok = hostRestartTake(err, sizeof err);
    // Checked after a refusal as well as after a success: the variable must be gone either way.
    EXPECT_EQ(std::getenv(kHostRestartEnv), nullptr) << "left for the programs it runs";
    return ok ? "" : err;
  }
};

TEST(RestartRecord, ReadsBackWhatItWrites) {
  HostRestartRecord r = fullRecord();
  r.folders = {{0, 7, 2049, 12, "card/slot0"}, {1, 8, 2049, 13, "card/slot1"}};
  const std::string bytes = hostRestartRecordBytes(r);
  HostRestartRecord back;
  ASSERT_TRUE(parses(bytes, &back));
  // Writing the parsed record again compares every written field at once. It cannot notice a field
  // that both the writer and the parser leave out, so some fields are also checked by value below.
  EXPECT_EQ(hostRestartRecordBytes(back), bytes);
  EXPECT_EQ(back.frames, 543);
  EXPECT_EQ(back.endStatus, 2);
  EXPECT_EQ(back.audio.played, 1000);
  EXPECT_EQ(back.pads.bytes, r.pads.bytes);
  EXPECT_EQ(back.folders[1].path, "card/slot1");
  EXPECT_TRUE(back.liveHeld.player && back.liveHeld.fullscreen);
  // The longest path accepted: PATH_MAX - 1 characters, a slash and NAME_MAX more, PATH_MAX +
  // NAME_MAX in all. The refusal test uses one character more.
  r.audio.writing = std::string(PATH_MAX - 1, 'd') + "/" + std::string(NAME_MAX, 'n');  // a .part in a deep folder
  EXPECT_TRUE(parses(hostRestartRecordBytes(r)));
  EXPECT_TRUE(parses(hostRestartRecordBytes([] {
    HostRestartRecord first;  // a run with none of the files
    // The part has to be set because 0 is refused. Everything else stays at its defaults.
    first.part = 1;
    return first;
  }())));
}

// Each value past what a run can hold, a record cut anywhere or longer than its end, and
// another layout are refused: a restarted run never goes on from a count that overflows.
TEST(RestartRecord, RefusesEveryValueOutOfRange) {
  // Each entry changes a valid record just enough to break one rule, and the size limits are
  // passed by the smallest step. The pad script is 8388608 bytes plus 1. The sound is 6600001
  // whole samples, 13200002 bytes, so that it fails for its length and not for half a sample.
  const struct {
    const char* what;
    std::function<void(HostRestartRecord&)> change;
  } cases[] = {
      {"part 0", [](HostRestartRecord& r) { r.part = 0; }},
      {"part past the most", [](HostRestartRecord& r) { r.part = (1u << 30) + 1; }},
      {"the restart bit", [](HostRestartRecord& r) { r.resetCode = OS_RESETCODE_RESTART; }},
      {"negative frames", [](HostRestartRecord& r) { r.frames = -1; }},
      {"frames near the most", [](HostRestartRecord& r) { r.frames = INT64_MAX - 10; }},
      {"status 256", [](HostRestartRecord& r) { r.endStatus = 256; }},
      {"status -2", [](HostRestartRecord& r) { r.endStatus = -2; }},
      {"a held signal not a stop signal", [](HostRestartRecord& r) { r.stopsHeld |= 1u << SIGQUIT; }},
      {"late frames near the most", [](HostRestartRecord& r) { r.live.late = UINT64_MAX; }},
      {"counts of no live run",
       [](HostRestartRecord& r) {
         r.live = {1, 0, 0, false};
       }},
      {"a full screen of no live run",
       [](HostRestartRecord& r) {
         // The live counts are cleared first, so that what is held for a live run is all that is
         // left to refuse.
         r.live = {};
         r.liveHeld.fullscreen = true;
       }},
      {"sound time past a day", [](HostRestartRecord& r) { r.audio.played = kHostRestartPlayedMost + 1; }},
      {"negative sound time", [](HostRestartRecord& r) { r.audio.played = -1; }},
      {"a sound time with no file",
       [](HostRestartRecord& r) {
         // A played time of 0 still counts as a sound time. A run without sound leaves the audio
         // at its defaults, which the record with none of the files shows to be accepted.
         r.audio = {"", 0, 0, 0};
       }},
      {"a NUL in a path", [](HostRestartRecord& r) { r.settings.path = std::string("a\0b", 3); }},
      {"a path too long", [](HostRestartRecord& r) { r.pads.path.assign(PATH_MAX + NAME_MAX + 1, 'a'); }},
      {"bytes without a path", [](HostRestartRecord& r) { r.pads.path.clear(); }},
      {"a pad script too large", [](HostRestartRecord& r) { r.pads.bytes.assign((8u << 20) + 1, '#'); }},
      {"half a sample", [](HostRestartRecord& r) { r.mic.bytes += 'x'; }},
      {"a sound too long", [](HostRestartRecord& r) { r.mic.bytes.assign(2 * (600 * 11000 + 1), '\0'); }},
      {"settings too large", [](HostRestartRecord& r) { r.settings.bytes.assign((64u << 10) + 1, '#'); }},
      {"slot 2",
       [](HostRestartRecord& r) {
         r.folders = {{2, 7, 1, 1, "s"}};
       }},
      {"one slot twice",
       [](HostRestartRecord& r) {
         // Descriptors and file numbers differ here, so the repeated slot is the only clash.
         r.folders = {{0, 7, 1, 1, "s"}, {0, 8, 1, 2, "t"}};
       }},
      {"one descriptor for both slots",
       [](HostRestartRecord& r) {
         // The reverse of the entry before: the slots differ but share descriptor 7.
         r.folders = {{0, 7, 1, 1, "s"}, {1, 7, 1, 1, "t"}};
       }},
      {"three folders",
       [](HostRestartRecord& r) {
         // Only slots 0 and 1 exist, so a third folder has to repeat one of them.
         r.folders = {{0, 7, 1, 1, "s"}, {1, 8, 1, 2, "t"}, {1, 9, 1, 3, "u"}};
       }},
      {"a negative descriptor",
       [](HostRestartRecord& r) {
         r.folders = {{0, -1, 1, 1, "s"}};
       }},
      {"a folder without a path",
       [](HostRestartRecord& r) {
         r.folders = {{0, 7, 1, 1, ""}};
       }},
  };
  for (const auto& c : cases) {
    // A fresh record each time keeps one entry's change from being the reason the next is refused.
    HostRestartRecord r = fullRecord();
    c.change(r);
    EXPECT_FALSE(parses(hostRestartRecordBytes(r))) << c.what;
  }
  const std::string bytes = hostRestartRecordBytes(fullRecord());
  ASSERT_TRUE(parses(bytes));
  // Tries every shorter length, from the empty record to one byte missing.
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(parses(bytes.substr(0, n))) << n << " bytes";
  EXPECT_FALSE(parses(bytes + '\0')) << "a byte after its end";
  // Flipping the lowest bit makes the byte differ whatever it held, so the test need not know the
  // mark or the version.
  for (const size_t at : {size_t{0}, size_t{8}}) {  // its mark, its version
    std::string other = bytes;
    other[at] ^= 1;
    EXPECT_FALSE(parses(other)) << at;
  }
}

// A first run takes nothing; a variable that names anything but a sealed memory file of a
// restart's record, made by this very process, is refused; the one that does is taken and
// its file closed.
TEST_F(RestartTake, OnlyThisProcesssOwnRestartsRecordIsTaken) {
  char err[256] = "";
  ASSERT_TRUE(hostRestartTake(err, sizeof err));
  EXPECT_EQ(hostRestarted(), nullptr);
  EXPECT_EQ(OSGetResetCode(), 0u);

  HostRestartRecord other = fullRecord();
  ++other.pid;
  HostRestartRecord otherStart = fullRecord();
  // Only the start value differs here, so a matching process number alone is not enough for a
  // record to be taken.
  ++otherStart.started;
  HostRestartRecord noFolder = fullRecord();
  // The descriptor is open but belongs to a memory file, not to the folder the record names, so
  // being open is not enough either.
  noFolder.folders = {{0, memoryFile("x", "", false), 1, 1, "card/slot0"}};
  const std::string regular = testing::TempDir() + "/restart_regular_" + std::to_string(getpid());
  const std::string good = hostRestartRecordBytes(fullRecord());
  // The entries get further through the checks as they go: the number, the seals, the file's name,
  // its contents, the process and last the card folder. The descriptors are opened while the table
  // is built, and each value is the number of one of them.
  const struct {
    std::string value;
    const char* refusal;
  } cases[] = {
      {"junk", "not a descriptor's number"},
      {"", "not a descriptor's number"},
      {"99999", "not a sealed memory file"},
      {std::to_string(open(regular.c_str(), O_RDWR | O_CREAT, 0600)), "not a sealed memory file"},
      {std::to_string(memoryFile("quizmain restart", good, false)), "not a sealed memory file"},
      {std::to_string(memoryFile("pad script", good, true)), "not the memory file of a restart"},
      {std::to_string(memoryFile("quizmain restart", good.substr(0, 40), true)), "not a restart's record: cut short"},
      {std::to_string(memoryFile("quizmain restart", hostRestartRecordBytes(other), true)),
       "a record of another process"},
      {std::to_string(memoryFile("quizmain restart", hostRestartRecordBytes(otherStart), true)),
       "a record of another process"},
      {std::to_string(memoryFile("quizmain restart", hostRestartRecordBytes(noFolder), true)),
       "its card folder is not open as it names it"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(take(c.value), std::string(kHostRestartEnv) + "=" + c.value + ": " + c.refusal +
                                 " (only the program's own restart sets it)");
    EXPECT_EQ(hostRestarted(), nullptr);
    EXPECT_EQ(OSGetResetCode(), 0u);
  }
  std::filesystem::remove(regular);

  hostRestartLeave(fullRecord());
  // Read before the take, which removes the variable. The number is needed afterwards to see that
  // the file was closed.
  const int fd = std::atoi(std::getenv(kHostRestartEnv));
  EXPECT_EQ(take(std::getenv(kHostRestartEnv)), "");
  ASSERT_NE(hostRestarted(), nullptr);
  // The bytes made earlier still match because fullRecord gives the same values each time within
  // one process.
  EXPECT_EQ(hostRestartRecordBytes(*hostRestarted()), good);
  // The record holds the plain code 5 and may not contain the restart bit. The bit shows up only
  // in what OSGetResetCode returns after the take.
  EXPECT_EQ(OSGetResetCode(), OS_RESETCODE_RESTART | 5u);
  EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the record's file left open";
}

// The card's folders: the one that is still the folder at its path is the slot's, lock and
// all, kept from the programs this one runs; what no slot took is closed.
TEST_F(RestartTake, TheSlotFoldersGoToTheSlotsAndTheRestIsClosed) {
  const std::string dir = testing::TempDir() + "/restart_folders_" + std::to_string(getpid());
  std::filesystem::create_directories(dir + "/slot0");
  std::filesystem::create_directories(dir + "/slot1");
  HostRestartRecord r = fullRecord();
  int fds[2];
  for (int i = 0; i < 2; ++i) {
    const std::string path = dir + "/slot" + std::to_string(i);
    // Opened with close-on-exec, so the checks below can see the flag cleared when the record is
    // left and set again when it is taken.
    fds[i] = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    ASSERT_EQ(fstat(fds[i], &st), 0);
    // The device and inode numbers let the take confirm that the descriptor is still the folder at
    // that path.
    r.folders.push_back({static_cast<u32>(i), fds[i], st.st_dev, st.st_ino, path});
  }
  hostRestartLeave(r);
  EXPECT_EQ(fcntl(fds[0], F_GETFD) & FD_CLOEXEC, 0) << "closed by the exec";
  EXPECT_EQ(take(std::getenv(kHostRestartEnv)), "");
  EXPECT_EQ(fcntl(fds[0], F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  EXPECT_EQ(hostRestartFolder(dir + "/slot2"), -1);
  // Handing the folder out passes its ownership to the caller: it is given only once, under the
  // same descriptor number, and the caller has to close it.
  EXPECT_EQ(hostRestartFolder(dir + "/slot0"), fds[0]);
  EXPECT_EQ(hostRestartFolder(dir + "/slot0"), -1) << "given twice";
  // Settling closes the folders nobody asked for, so it must come after the slots have taken
  // theirs. Here that is slot 1, while the close of fds[0] below succeeds only because settling
  // left it alone.
  hostRestartSettle();
  EXPECT_EQ(fcntl(fds[1], F_GETFD), -1) << "slot 1's folder left open";
  EXPECT_EQ(close(fds[0]), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
