// The host's file writes and reads: a replaced file is the old one or the new one, written
// through no planted link, and leaves no temporary file; a read refuses what is not a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/internal.h"
#include "platform/include/card.h"
#include "platform/include/host.h"
#include "platform/include/os.h"

namespace fs = std::filesystem;

// While `flushesSeen` is set, every fsync of this program is noted (the inode of what it
// flushed) before it is made, with the writer's "rename" step among them: this definition
// takes the place of the C library's for the whole test program.
namespace {
bool flushesSeen = false;
std::vector<std::pair<std::string, ino_t>> flushes;  // ("fsync", inode) or ("rename", 0)
}  // namespace

extern "C" int fsync(int fd) {
  struct stat st;
  if (flushesSeen && fstat(fd, &st) == 0) flushes.push_back({"fsync", st.st_ino});
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

class HostFiles : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    hostReset();
    char tmpl[] = "/tmp/hostfilesXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    hostReset();
    fs::remove_all(dir);
  }
  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }
};

// The whole-buffer and the streaming form, over no file, a file, and with the longest name
// a folder takes (the temporary name must still fit).
TEST_F(HostFiles, AReplacedFileHoldsTheNewBytesAndNothingIsLeftBeside) {
  const std::string names[] = {"a.txt", std::string(255, 'n'), std::string(253, 'n') + "\xC3\xA9"};
  for (const std::string& name : names) {
    const std::string path = dir + "/" + name;
    std::string why;
    ASSERT_TRUE(hostWriteFileAtomic(path, "first", 5, &why)) << why;
    ASSERT_TRUE(hostWriteFileAtomic(path, "second", 6, &why)) << why;
    EXPECT_EQ(slurp(path), "second");
    HostAtomicFile f;
    ASSERT_TRUE(f.open(path)) << f.reason();
    ASSERT_NE(f.stream(), nullptr);
    std::fputs("streamed", f.stream());
    EXPECT_EQ(slurp(path), "second");  // nothing shows before the commit
    ASSERT_TRUE(f.commit()) << f.reason();
    EXPECT_EQ(slurp(path), "streamed");
    EXPECT_EQ(entries(), 1u) << name.size();
    fs::remove(path);
  }
}

// A write that fails, or is dropped before its commit, leaves the target as it was and no
// temporary file; a link planted at the target is replaced, never written through.
TEST_F(HostFiles, AFailedOrDroppedWriteLeavesTheOldFile) {
  const std::string path = dir + "/keep.txt";
  std::ofstream(path) << "old";
  {
    HostAtomicFile f;
    ASSERT_TRUE(f.open(path));
    ASSERT_TRUE(f.write("new", 3));
  }
  EXPECT_EQ(slurp(path), "old");
  EXPECT_EQ(entries(), 1u);

  std::string why;
  int code = 0;
  EXPECT_FALSE(hostWriteFileAtomic(dir + "/no-folder/x", "x", 1, &why, &code));
  EXPECT_EQ(why, "cannot make a temporary file beside it: No such file or directory");
  EXPECT_EQ(code, ENOENT);
  fs::create_directory(dir + "/folder");
  EXPECT_FALSE(hostWriteFileAtomic(dir + "/folder", "x", 1, &why));  // a folder is not replaced
  EXPECT_EQ(why, "cannot put it in place: Is a directory");
  EXPECT_EQ(entries(), 2u);

  const std::string other = dir + "/other.txt";
  std::ofstream(other) << "other";
  fs::create_symlink(other, dir + "/link.txt");
  ASSERT_TRUE(hostWriteFileAtomic(dir + "/link.txt", "new", 3, &why)) << why;
  EXPECT_EQ(slurp(other), "other");
  EXPECT_FALSE(fs::is_symlink(dir + "/link.txt"));
}

// The step a test makes fail, with what; and the swap it makes at a step (the temporary
// file moved away, a link to the victim put under its name; or, `hardLink`, a second name
// given to the temporary file, nothing swapped).
std::string faultStep;
int faultCode = 0;
int onFault(const char* step, const char*) { return faultStep == step ? faultCode : 0; }
std::string swapStep, swapVictim;
bool hardLink = false;
void onSwapStep(const char* step, const char* path) {
  if (swapStep != step) return;
  const std::string temp = path;
  if (hardLink) {
    ASSERT_EQ(link(temp.c_str(), (temp + ".other").c_str()), 0);
    return;
  }
  ASSERT_EQ(std::rename(temp.c_str(), (temp + ".moved").c_str()), 0);
  ASSERT_EQ(symlink(swapVictim.c_str(), temp.c_str()), 0);
}

// A flush of the file that fails, before its rename, fails the write: the target keeps its
// bytes and nothing is left beside it.
TEST_F(HostFiles, AFileThatCannotBeFlushedIsNotPutInPlace) {
  const std::string path = dir + "/keep.txt";
  std::ofstream(path) << "old";
  faultStep = "sync", faultCode = EIO;
  hostSetFileFaultHook(onFault);
  std::string why;
  EXPECT_FALSE(hostWriteFileAtomic(path, "new", 3, &why));
  hostSetFileFaultHook(nullptr);
  EXPECT_EQ(why, "cannot flush it to the disk: Input/output error");
  EXPECT_EQ(slurp(path), "old");
  EXPECT_EQ(entries(), 1u);
}

// The file is flushed to the disk before it takes the target's name, and its folder after:
// the flushes themselves, not only the steps that stand before them.
TEST_F(HostFiles, AReplacedFileIsFlushedBeforeItsRenameAndItsFolderAfter) {
  const std::string path = dir + "/flushed.txt";
  std::ofstream(path) << "old";
  hostSetFileStepHook([](const char* step, const char*) {
    if (std::string(step) == "rename") flushes.push_back({"rename", 0});
  });
  flushes.clear();
  flushesSeen = true;
  std::string why;
  const bool written = hostWriteFileAtomic(path, "new", 3, &why);
  flushesSeen = false;
  hostSetFileStepHook(nullptr);
  ASSERT_TRUE(written) << why;
  struct stat file, folder;
  ASSERT_EQ(stat(path.c_str(), &file), 0);
  ASSERT_EQ(stat(dir.c_str(), &folder), 0);
  const std::vector<std::pair<std::string, ino_t>> want = {
      {"fsync", file.st_ino}, {"rename", 0}, {"fsync", folder.st_ino}};
  EXPECT_EQ(flushes, want);
}

alignas(32) u8 cardWork[CARD_WORKAREA_SIZE];

s32 cardWait(s32 started, s32 chan) {
  for (int i = 0; i < 100 && started == CARD_RESULT_READY; ++i) {
    const s32 r = CARDGetResultCode(chan);
    if (r != CARD_RESULT_BUSY) return r;
  }
  return started;
}

// A folder that cannot be flushed after the rename: the file is in place, and every writer
// (a file, the settings, the card, the audio file) says so once a folder, with what a power
// cut could do; the run ends with status 2.
TEST_F(HostFiles, AFolderThatCannotBeFlushedLeavesTheFileInPlaceAndSaysSo) {
  const struct {
    const char* writer;
    const char* file;  // in its folder
    std::function<bool(const std::string& folder)> write;
  } cases[] = {
      {"file", "a.txt",
       [](const std::string& folder) {
         std::string why;
         return hostWriteFileAtomic(folder + "/a.txt", "new", 3, &why) &&
                hostWriteFileAtomic(folder + "/b.txt", "new", 3, &why);  // the same folder: not named again
       }},
      {"settings", "settings.txt",
       [](const std::string& folder) {
         char err[256];
         if (!hostSettingsOpen((folder + "/settings.txt").c_str(), err, sizeof err)) return false;
         OSSetSoundMode(OS_SOUND_MODE_MONO);
         return true;
       }},
      {"card", "slot0/GQZJ01-SAVE.dat",
       [](const std::string& folder) {
         hostCardSetRoot(folder.c_str());
         CARDInit();
         CARDFileInfo fi;
         return cardWait(CARDMountAsync(0, cardWork, nullptr, nullptr), 0) == CARD_RESULT_READY &&
                cardWait(CARDCreateAsync(0, "SAVE", 8192, &fi, nullptr), 0) == CARD_RESULT_READY;
       }},
      {"audio", "a.wav",
       [](const std::string& folder) { return hostSndWavOpen((folder + "/a.wav").c_str()) && hostSndWavClose(); }},
  };
  for (const auto& c : cases) {
    hostReset();
    const std::string folder = dir + "/" + c.writer;
    fs::create_directory(folder);
    faultStep = "sync folder", faultCode = EIO;
    hostSetFileFaultHook(onFault);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(c.write(folder)) << c.writer;
    const std::string said = testing::internal::GetCapturedStderr();
    hostSetFileFaultHook(nullptr);
    const std::string file = folder + "/" + c.file;
    const std::string changed = fs::path(file).parent_path().string();
    EXPECT_TRUE(said.starts_with("host: " + changed + ": cannot flush the folder to the disk: Input/output error; " +
                                 changed + "/"))
        << said;
    EXPECT_TRUE(
        said.ends_with(" is in place (and so is what is written in the folder later), but a power cut "
                       "before the system writes the folder could bring back what was there before\n"))
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(hostEndStatus(), HOST_EXIT_BAD_OPTION) << c.writer;
    EXPECT_TRUE(fs::is_regular_file(file)) << c.writer;
  }
  EXPECT_EQ(slurp(dir + "/file/b.txt"), "new");
}

// A link planted at the very temporary name the writer is about to use is not written
// through: the write fails and the link's file keeps its bytes.
TEST_F(HostFiles, ALinkAtTheTemporaryNameAboutToBeUsedIsNotWrittenThrough) {
  const std::string path = dir + "/keep.txt", victim = dir + "/victim";
  std::ofstream(path) << "old";
  std::ofstream(victim) << "victim";
  hostSetTemporaryTag("Fixed1");
  fs::create_symlink(victim, hostTemporaryName(path, "Fixed1", ".tmp"));
  std::string why;
  EXPECT_FALSE(hostWriteFileAtomic(path, "new", 3, &why));
  hostSetTemporaryTag("");
  EXPECT_EQ(why, "cannot make a temporary file beside it: File exists");
  EXPECT_EQ(slurp(victim), "victim");
  EXPECT_EQ(slurp(path), "old");
}

// The temporary file swapped for a link before the rename (caught by the look before it) or
// as it is renamed (caught by the look after it), or given another name as it is renamed,
// over a file or where none is: the target is as it was and no link, the link's file keeps
// its bytes, the reason says what the name held, and the run ends with status 2.
TEST_F(HostFiles, ATemporaryNameSwappedUnderTheWriterIsNeverPutInPlace) {
  const struct {
    const char* step;
    bool targetThere;
    bool linked;  // a second name, not a swap
    const char* reason;
  } cases[] = {
      {"close", true, false, "is not the file written but a symbolic link"},
      {"close", false, false, "is not the file written but a symbolic link"},
      {"rename", true, false, "once renamed, its name held a symbolic link; the target is left as it was"},
      {"rename", false, false, "once renamed, its name held a symbolic link; the target is left as it was"},
      {"rename", true, true,
       "once renamed, its name held the file written, with another link to it; the target is left as it was"},
  };
  swapVictim = dir + "/victim";
  std::ofstream(swapVictim) << "victim";
  for (const auto& c : cases) {
    hostReset();
    const std::string path = dir + "/" + c.step + (c.targetThere ? "-there" : "-none") + (c.linked ? "-linked" : "");
    if (c.targetThere) std::ofstream(path) << "old";
    swapStep = c.step;
    hardLink = c.linked;
    hostSetFileStepHook(onSwapStep);
    std::string why;
    EXPECT_FALSE(hostWriteFileAtomic(path, "new", 3, &why)) << path;
    hostSetFileStepHook(nullptr);
    hardLink = false;
    EXPECT_NE(why.find(c.reason), std::string::npos) << path << ": " << why;
    EXPECT_FALSE(fs::is_symlink(path)) << path;
    EXPECT_EQ(fs::exists(path) ? slurp(path) : "(none)", c.targetThere ? "old" : "(none)") << path;
    EXPECT_EQ(slurp(swapVictim), "victim") << path;
    EXPECT_EQ(hostEndStatus(), HOST_EXIT_BAD_OPTION) << path;
  }
}

// A temporary name keeps the target's folder and fits a folder entry, cut at a character;
// its shape tells the writer's own temporary files from any other name.
TEST_F(HostFiles, TemporaryNamesFitBesideTheTarget) {
  EXPECT_EQ(hostTemporaryName("d/a.wav", "ABCDEF", ".part"), "d/a.wav.ABCDEF.part");
  EXPECT_EQ(hostTemporaryName("a.wav", "ABCDEF", ".tmp"), "a.wav.ABCDEF.tmp");
  EXPECT_EQ(hostTemporaryName("/a", "ABCDEF", ".tmp"), "/a.ABCDEF.tmp");
  const std::string cut = hostTemporaryName("d/" + std::string(243, 'x') + "\xC3\xA9", "ABCDEF", ".tmp");
  EXPECT_EQ(cut, "d/" + std::string(243, 'x') + ".ABCDEF.tmp");
  // What a folder holds that is one of the writer's temporary files, and what is not.
  const std::string longName = std::string(243, 'x') + "\xC3\xA9";
  const struct {
    const char* target;
    std::string entry;
    const char* suffix;
    bool is;
  } cases[] = {
      {"dir.bin", "dir.bin.a0Zq9B.tmp", ".tmp", true},
      {"a.wav", "a.wav.ABCDEF.part", ".part", true},
      {"a.wav", "a.wav.ABCDEF.tmp", ".part", false},
      {"dir.bin", "dir.bin.tmp", ".tmp", false},
      {"dir.bin", "dir.bin.ABCDE.tmp", ".tmp", false},
      {"dir.bin", "dir.bin.ABC-EF.tmp", ".tmp", false},
      {"dir.bin",
       "dir.bin.ABC\xC3\xA9"
       "F.tmp",
       ".tmp", false},
      {"dir.bin", "card.txt.ABCDEF.tmp", ".tmp", false},
      {"dir.bin", "dir.bin.ABCDEF.tmp.tmp", ".tmp", false},
      {"d/dir.bin", "d/dir.bin.ABCDEF.tmp", ".tmp", false},
      {longName.c_str(), std::string(243, 'x') + ".ABCDEF.tmp", ".tmp", true},
      {longName.c_str(), longName + ".ABCDEF.tmp", ".tmp", false},
  };
  for (const auto& c : cases) EXPECT_EQ(hostIsTemporaryName(c.target, c.entry, c.suffix), c.is) << c.entry;
}

// A link planted at a name a replace once used (the card's PATH.tmp, the settings file's
// .tmp) is never written through: the file it points at keeps its bytes.
TEST_F(HostFiles, APlantedLinkAtAnOldTemporaryNameIsNotWrittenThrough) {
  const std::string victim = dir + "/victim";
  std::ofstream(victim) << "victim";
  hostCardSetRoot(dir.c_str());
  CARDInit();
  fs::create_symlink(victim, dir + "/slot0/GQZJ01-SAVE.dat.tmp");
  fs::create_symlink(victim, dir + "/slot0/dir.bin.tmp");
  ASSERT_EQ(cardWait(CARDMountAsync(0, cardWork, nullptr, nullptr), 0), CARD_RESULT_READY);
  CARDFileInfo fi;
  EXPECT_EQ(cardWait(CARDCreateAsync(0, "SAVE", 8192, &fi, nullptr), 0), CARD_RESULT_READY);
  const char data[32] = "saved";
  EXPECT_EQ(cardWait(CARDWriteAsync(&fi, data, 32, 0, nullptr), 0), CARD_RESULT_READY);
  EXPECT_EQ(slurp(victim), "victim");

  const std::string settings = dir + "/settings.txt";
  fs::create_symlink(victim, settings + ".tmp");
  char err[256];
  ASSERT_TRUE(hostSettingsOpen(settings.c_str(), err, sizeof err)) << err;
  OSSetSoundMode(OS_SOUND_MODE_MONO);
  EXPECT_EQ(slurp(victim), "victim");
  EXPECT_EQ(slurp(settings), "sound 0\nprogressive 0\n");
  EXPECT_FALSE(fs::is_symlink(settings));
}

// An editor's byte-order mark before the first line is not part of it.
TEST_F(HostFiles, ASettingsFileMayBeginWithAByteOrderMark) {
  const std::string settings = dir + "/settings.txt";
  std::ofstream(settings) << "\xEF\xBB\xBFsound 0\n";
  char err[256] = "";
  EXPECT_TRUE(hostSettingsOpen(settings.c_str(), err, sizeof err)) << err;
  EXPECT_EQ(OSGetSoundMode(), static_cast<u32>(OS_SOUND_MODE_MONO));
}

// A relative XDG_DATA_HOME or HOME would name another folder from each current folder: it
// counts as unset.
TEST_F(HostFiles, ARelativeDataHomeIsIgnored) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
  const struct {
    const char *xdg, *home, *want;
  } cases[] = {
      {"/data", "/home/u", "/data/quizmain/card"},
      {"data", "/home/u", "/home/u/.local/share/quizmain/card"},
      {"data", "home", nullptr},
      {nullptr, "./home", nullptr},
  };
  for (const auto& c : cases) {
    if (c.xdg)
      setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    const char* got = hostCardDefaultRoot();
    EXPECT_EQ(got ? std::string(got) : "(none)", c.want ? c.want : "(none)")
        << (c.xdg ? c.xdg : "unset") << " " << c.home;
  }
  if (xdg)
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  if (home)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

}  // namespace
