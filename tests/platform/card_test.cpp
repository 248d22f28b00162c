// Host memory card: slot directories, polled jobs, injected results, pulled cards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "platform/include/card.h"
#include "common/byteorder.h"
#include "platform/host/internal.h"
#include "platform/include/host.h"

namespace fs = std::filesystem;

namespace {

alignas(32) u8 workArea[CARD_WORKAREA_SIZE];

using Files = std::map<std::string, std::vector<u8>>;

// Every file of a folder with its bytes (anything else: its name), to see that nothing was
// touched.
Files snapshot(const std::string& dir) {
  Files files;
  for (const auto& f : fs::directory_iterator(dir)) {
    files[f.path().filename()];
    if (!f.is_regular_file()) continue;
    std::ifstream in(f.path(), std::ios::binary);
    files[f.path().filename()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return files;
}

// The names in a folder.
std::set<std::string> names(const std::string& dir) {
  std::set<std::string> found;
  for (const auto& f : fs::directory_iterator(dir)) found.insert(f.path().filename());
  return found;
}

// The folder made anew, holding `files`.
void refill(const std::string& dir, const Files& files) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& [name, bytes] : files) {
    std::ofstream(dir + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
}

class CardTest : public ::testing::Test {
 protected:
  std::string root;
  void SetUp() override {
    hostReset();
    char tmpl[] = "/tmp/cardtestXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    hostCardSetRoot(root.c_str());
    CARDInit();
  }
  void TearDown() override {
    hostReset();
    fs::remove_all(root);
  }
  std::string slot0() const { return root + "/slot0"; }
  // Slot 0's files once its card holds one save of 8 KB.
  Files savedCard() {
    EXPECT_EQ(mount(0), CARD_RESULT_READY);
    CARDFileInfo fi;
    EXPECT_EQ(create("SAVE", 8192, &fi), CARD_RESULT_READY);
    EXPECT_EQ(write(&fi, std::vector<u8>(8192, 0x5A).data(), 8192, 0), CARD_RESULT_READY);
    return snapshot(slot0());
  }

  // Polls until the job is over.
  static s32 wait(s32 chan) {
    s32 r;
    for (int i = 0; i < 100; ++i) {
      if ((r = CARDGetResultCode(chan)) != CARD_RESULT_BUSY) return r;
    }
    return r;
  }
  static s32 run(s32 started, s32 chan) { return started == CARD_RESULT_READY ? wait(chan) : started; }
  static s32 mount(s32 chan) { return run(CARDMountAsync(chan, workArea, nullptr, nullptr), chan); }
  static s32 create(const char* name, u32 size, CARDFileInfo* fi) {
    return run(CARDCreateAsync(0, name, size, fi, nullptr), 0);
  }
  static s32 write(CARDFileInfo* fi, const void* buf, s32 len, s32 off) {
    return run(CARDWriteAsync(fi, buf, len, off, nullptr), fi->chan);
  }
  static s32 read(CARDFileInfo* fi, void* buf, s32 len, s32 off) {
    return run(CARDReadAsync(fi, buf, len, off, nullptr), fi->chan);
  }
  static std::vector<u8> slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(CardTest, FilesLiveInTheSlotDirectoryInConsoleLayout) {
  ASSERT_EQ(mount(0), CARD_RESULT_READY);
  CARDFileInfo fi;
  ASSERT_EQ(create("SAVE", 10000, &fi), CARD_RESULT_READY);
  EXPECT_EQ(fi.length, 16384);  // whole sectors
  const u8 data[4] = {1, 2, 3, 4};
  ASSERT_EQ(write(&fi, data, 4, 8190), CARD_RESULT_READY);
  CARDStat st;
  ASSERT_EQ(CARDGetStatus(0, fi.fileNo, &st), CARD_RESULT_READY);
  st.commentAddr = 0;
  st.iconAddr = 64;
  CARDSetBannerFormat(&st, CARD_STAT_BANNER_C8);
  CARDSetIconFormat(&st, 0, CARD_STAT_ICON_C8);
  CARDSetIconSpeed(&st, 0, CARD_STAT_SPEED_SLOW);
  ASSERT_EQ(CARDSetStatus(0, fi.fileNo, &st), CARD_RESULT_READY);
  ASSERT_EQ(CARDClose(&fi), CARD_RESULT_READY);

  // The directory entry and the file bytes on the host disk.
  std::vector<u8> dir = slurp(slot0() + "/dir.bin");
  ASSERT_EQ(dir.size(), 127u * 64u);
  const u8* e = dir.data() + fi.fileNo * 64;
  EXPECT_EQ(std::memcmp(e + 8, "SAVE\0", 5), 0);
  EXPECT_EQ(e[7], CARD_STAT_BANNER_C8);
  EXPECT_EQ(be32(e + 44), 64u);
  EXPECT_EQ(be16(e + 48), CARD_STAT_ICON_C8);
  EXPECT_EQ(be16(e + 50), CARD_STAT_SPEED_SLOW);
  EXPECT_EQ(be16(e + 56), 2);  // blocks
  EXPECT_EQ(be32(e + 60), 0u);
  std::vector<u8> bytes = slurp(slot0() + "/GQZJ01-SAVE.dat");
  ASSERT_EQ(bytes.size(), 16384u);
  EXPECT_EQ(bytes[8190], 1);
  EXPECT_EQ(bytes[8193], 4);

  // A new session finds the same card.
  hostReset();
  hostCardSetRoot(root.c_str());
  ASSERT_EQ(mount(0), CARD_RESULT_READY);
  ASSERT_EQ(CARDOpen(0, "SAVE", &fi), CARD_RESULT_READY);
  u8 back[4] = {};
  ASSERT_EQ(read(&fi, back, 4, 8190), CARD_RESULT_READY);
  EXPECT_EQ(std::memcmp(back, data, 4), 0);
  ASSERT_EQ(CARDGetStatus(0, fi.fileNo, &st), CARD_RESULT_READY);
  EXPECT_EQ(CARDGetIconSpeed(&st, 0), CARD_STAT_SPEED_SLOW);
}

TEST_F(CardTest, FreeBlocksAndDirectoryEntriesAreCounted) {
  HostCardSpec spec;
  spec.maxFiles = 2;
  hostCardInsert(0, &spec);
  ASSERT_EQ(mount(0), CARD_RESULT_READY);
  s32 bytes = 0, files = 0;
  ASSERT_EQ(CARDFreeBlocks(0, &bytes, &files), CARD_RESULT_READY);
  EXPECT_EQ(bytes, 59 * 8192);
  EXPECT_EQ(files, 2);
  CARDFileInfo a, b, c;
  EXPECT_EQ(create("BIG", 60 * 8192, &a), CARD_RESULT_NO_SPACE);
  ASSERT_EQ(create("A", 40000, &a), CARD_RESULT_READY);
  ASSERT_EQ(CARDFreeBlocks(0, &bytes, &files), CARD_RESULT_READY);
  EXPECT_EQ(bytes, 54 * 8192);
  EXPECT_EQ(files, 1);
  EXPECT_EQ(create("A", 8192, &b), CARD_RESULT_EXISTS);
  ASSERT_EQ(create("B", 8192, &b), CARD_RESULT_READY);
  EXPECT_NE(a.fileNo, b.fileNo);
  EXPECT_EQ(create("C", 8192, &c), CARD_RESULT_NO_ENTRY);
  EXPECT_EQ(CARDOpen(0, "C", &c), CARD_RESULT_NO_FILE);
  // Ranges stay inside the file.
  u8 buf[16] = {};
  EXPECT_EQ(CARDWriteAsync(&b, buf, 16, 8192 - 8, nullptr), CARD_RESULT_LIMIT);
  EXPECT_EQ(CARDReadAsync(&b, buf, 16, -1, nullptr), CARD_RESULT_FATAL);
}

TEST_F(CardTest, JobsCompleteAfterTheSetNumberOfPolls) {
  hostCardSetPolls(3);
  static s32 calls, lastResult;
  calls = 0;
  ASSERT_EQ(CARDMountAsync(0, workArea, nullptr,
                           [](s32, s32 r) {
                             ++calls;
                             lastResult = r;
                           }),
            CARD_RESULT_READY);
  EXPECT_EQ(CARDMountAsync(0, workArea, nullptr, nullptr), CARD_RESULT_BUSY);
  EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_BUSY);
  EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_BUSY);
  EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_READY);
  EXPECT_EQ(calls, 0);  // callbacks wait for a pump point
  hostPump();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(lastResult, CARD_RESULT_READY);
}

TEST_F(CardTest, APulledCardLeavesTheLastCompletedWrite) {
  static s32 detached;
  detached = 0;
  ASSERT_EQ(run(CARDMountAsync(
                    0, workArea, [](s32, s32 r) { detached = r; }, nullptr),
                0),
            CARD_RESULT_READY);
  CARDFileInfo fi;
  ASSERT_EQ(create("F", 8192, &fi), CARD_RESULT_READY);
  std::vector<u8> first(8192, 0x11), second(8192, 0x22);
  ASSERT_EQ(write(&fi, first.data(), 8192, 0), CARD_RESULT_READY);
  ASSERT_EQ(CARDWriteAsync(&fi, second.data(), 8192, 0, nullptr), CARD_RESULT_READY);
  hostCardRemove(0);
  EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_NO_CARD);
  hostPump();
  EXPECT_EQ(detached, CARD_RESULT_NO_CARD);
  EXPECT_EQ(CARDWriteAsync(&fi, second.data(), 8192, 0, nullptr), CARD_RESULT_NO_CARD);
  EXPECT_EQ(slurp(slot0() + "/GQZJ01-F.dat"), first);
  EXPECT_EQ(hostCardCompletedWrites(0), 1);
  hostCardInsert(0, nullptr);
  EXPECT_EQ(CARDOpen(0, "F", &fi), CARD_RESULT_NO_CARD);  // not mounted again yet
  ASSERT_EQ(mount(0), CARD_RESULT_READY);
  ASSERT_EQ(CARDOpen(0, "F", &fi), CARD_RESULT_READY);
}

TEST_F(CardTest, InjectedResultsReplaceTheCall) {
  ASSERT_EQ(mount(0), CARD_RESULT_READY);
  CARDFileInfo fi;
  ASSERT_EQ(create("F", 8192, &fi), CARD_RESULT_READY);
  CARDStat st;
  s32 a, b;
  u8 buf[8] = {};
  struct Case {
    HostCardOp op;
    BOOL atStart;
    s32 (*call)(CARDFileInfo*, CARDStat*, u8*);
  };
  const Case cases[] = {
      {HOST_CARD_PROBE, TRUE,
       [](CARDFileInfo*, CARDStat*, u8*) {
         s32 m, s;
         return CARDProbeEx(0, &m, &s);
       }},
      {HOST_CARD_MOUNT, FALSE, [](CARDFileInfo*, CARDStat*, u8*) { return mount(0); }},
      {HOST_CARD_MOUNT, TRUE, [](CARDFileInfo*, CARDStat*, u8*) { return mount(0); }},
      {HOST_CARD_CHECK, FALSE, [](CARDFileInfo*, CARDStat*, u8*) { return run(CARDCheckAsync(0, nullptr), 0); }},
      {HOST_CARD_OPEN, TRUE, [](CARDFileInfo* f, CARDStat*, u8*) { return CARDOpen(0, "F", f); }},
      {HOST_CARD_GET_STATUS, TRUE, [](CARDFileInfo* f, CARDStat* s, u8*) { return CARDGetStatus(0, f->fileNo, s); }},
      {HOST_CARD_SET_STATUS, TRUE, [](CARDFileInfo* f, CARDStat* s, u8*) { return CARDSetStatus(0, f->fileNo, s); }},
      {HOST_CARD_READ, FALSE, [](CARDFileInfo* f, CARDStat*, u8* p) { return read(f, p, 8, 0); }},
      {HOST_CARD_WRITE, FALSE, [](CARDFileInfo* f, CARDStat*, u8* p) { return write(f, p, 8, 0); }},
      {HOST_CARD_WRITE, TRUE, [](CARDFileInfo* f, CARDStat*, u8* p) { return write(f, p, 8, 0); }},
      {HOST_CARD_CLOSE, TRUE, [](CARDFileInfo* f, CARDStat*, u8*) { return CARDClose(f); }},
  };
  ASSERT_EQ(CARDGetStatus(0, fi.fileNo, &st), CARD_RESULT_READY);
  for (const Case& c : cases) {
    hostCardInject(0, c.op, CARD_RESULT_IO_ERROR, c.atStart);
    EXPECT_EQ(c.call(&fi, &st, buf), CARD_RESULT_IO_ERROR) << c.op;
    EXPECT_EQ(c.call(&fi, &st, buf), CARD_RESULT_READY) << c.op;  // one call only
    fi.chan = 0;
  }
  EXPECT_EQ(hostCardCompletedWrites(0), 2);
  hostCardInject(0, HOST_CARD_FREE_BLOCKS, CARD_RESULT_BUSY, TRUE);
  EXPECT_EQ(CARDFreeBlocks(0, &a, &b), CARD_RESULT_BUSY);
}

TEST_F(CardTest, DevicesAndDamagedCards) {
  s32 mem = 0, sector = 0;
  EXPECT_EQ(CARDProbeEx(1, &mem, &sector), CARD_RESULT_NO_CARD);  // no slot1 directory
  EXPECT_EQ(mount(1), CARD_RESULT_NO_CARD);
  hostCardInsertOther(1);
  EXPECT_EQ(CARDProbeEx(1, &mem, &sector), CARD_RESULT_WRONG_DEVICE);
  EXPECT_EQ(mount(1), CARD_RESULT_WRONG_DEVICE);
  ASSERT_EQ(CARDProbeEx(0, &mem, &sector), CARD_RESULT_READY);
  EXPECT_EQ(mem, 4);
  EXPECT_EQ(sector, 8192);
  HostCardSpec big;
  big.sizeBytes = 2 * 1024 * 1024;
  big.sectorSize = 16384;
  hostCardInsert(1, &big);
  ASSERT_EQ(CARDProbeEx(1, &mem, &sector), CARD_RESULT_READY);
  EXPECT_EQ(mem, 16);
  EXPECT_EQ(sector, 16384);

  hostCardSetBroken(0, TRUE);
  EXPECT_EQ(mount(0), CARD_RESULT_BROKEN);
  EXPECT_EQ(run(CARDCheckAsync(0, nullptr), 0), CARD_RESULT_BROKEN);
  CARDFileInfo fi;
  EXPECT_EQ(CARDOpen(0, "X", &fi), CARD_RESULT_BROKEN);
  EXPECT_EQ(run(CARDFormatAsync(0, nullptr), 0), CARD_RESULT_READY);
  EXPECT_EQ(run(CARDCheckAsync(0, nullptr), 0), CARD_RESULT_READY);

  hostCardSetSystemEncoding(CARD_ENCODING_ANSI);
  EXPECT_EQ(mount(0), CARD_RESULT_ENCODING);
  EXPECT_EQ(run(CARDFormatAsync(0, nullptr), 0), CARD_RESULT_READY);
  EXPECT_EQ(mount(0), CARD_RESULT_READY);
}

TEST_F(CardTest, DirectoryThatDisagreesWithItsFilesMountsAsBroken) {
  ASSERT_EQ(mount(0), CARD_RESULT_READY);
  CARDFileInfo fi;
  ASSERT_EQ(create("F", 8192, &fi), CARD_RESULT_READY);
  std::vector<u8> dir = slurp(slot0() + "/dir.bin");
  struct Damage {
    const char* what;
    void (*apply)(std::vector<u8>& dir, const std::string& slot);
  };
  const Damage damages[] = {
      {"truncated directory", [](std::vector<u8>& d, const std::string&) { d.resize(100); }},
      {"file longer than the card", [](std::vector<u8>& d, const std::string&) { putBe16(&d[56], 60); }},
      {"data file missing", [](std::vector<u8>&, const std::string& s) { fs::remove(s + "/GQZJ01-F.dat"); }},
  };
  for (const Damage& dmg : damages) {
    std::vector<u8> d = dir;
    dmg.apply(d, slot0());
    std::ofstream(slot0() + "/dir.bin", std::ios::binary).write(reinterpret_cast<const char*>(d.data()), d.size());
    EXPECT_EQ(mount(0), CARD_RESULT_BROKEN) << dmg.what;
  }
  EXPECT_EQ(run(CARDFormatAsync(0, nullptr), 0), CARD_RESULT_READY);
  EXPECT_EQ(create("F", 8192, &fi), CARD_RESULT_READY);
}

TEST_F(CardTest, ADamagedSlotFolderFoundAtStartIsKeptAndMountsAsBroken) {
  const Files healthy = savedCard();
  struct Case {
    const char* what;
    void (*apply)(const std::string& slot);
    s32 mounts;
  };
  const Case cases[] = {
      {"card.txt missing", [](const std::string& s) { fs::remove(s + "/card.txt"); }, CARD_RESULT_BROKEN},
      {"only the saves",
       [](const std::string& s) {
         fs::remove(s + "/card.txt");
         fs::remove(s + "/dir.bin");
       },
       CARD_RESULT_BROKEN},
      {"dir.bin missing", [](const std::string& s) { fs::remove(s + "/dir.bin"); }, CARD_RESULT_BROKEN},
      {"dir.bin damaged", [](const std::string& s) { fs::resize_file(s + "/dir.bin", 70); }, CARD_RESULT_BROKEN},
      {"a save without its entry",
       [](const std::string& s) { std::ofstream(s + "/GQZJ01-OTHER.dat", std::ios::binary) << std::string(8192, 'x'); },
       CARD_RESULT_BROKEN},
      {"a stale temporary file",
       [](const std::string& s) { std::ofstream(s + "/dir.bin.tmp", std::ios::binary) << "half"; }, CARD_RESULT_READY},
  };
  for (const Case& c : cases) {
    hostReset();
    refill(slot0(), healthy);
    c.apply(slot0());
    const auto before = snapshot(slot0());
    hostCardSetRoot(root.c_str());  // the program starting with this folder
    CARDInit();
    EXPECT_EQ(mount(0), c.mounts) << c.what;
    EXPECT_EQ(snapshot(slot0()), before) << c.what << ": the folder changed without the game formatting it";
  }
  // The game formatting the card is what clears it.
  EXPECT_EQ(run(CARDFormatAsync(0, nullptr), 0), CARD_RESULT_READY);
  EXPECT_FALSE(fs::exists(slot0() + "/GQZJ01-SAVE.dat"));
}

// A slot file with no end (here /dev/zero) is read only as far as such a file can reach.
TEST_F(CardTest, ASlotFileWithoutAnEndMountsAsBroken) {
  for (const char* name : {"card.txt", "dir.bin"}) {
    hostReset();
    fs::remove(slot0() + "/" + name);
    fs::create_symlink("/dev/zero", slot0() + "/" + name);
    hostCardSetRoot(root.c_str());
    CARDInit();
    EXPECT_EQ(mount(0), CARD_RESULT_BROKEN) << name;
    fs::remove_all(slot0());
    fs::create_directories(slot0());
    hostCardSetRoot(root.c_str());  // a fresh card for the next case
  }
}

// A FIFO in place of a slot file is no card file: the mount says broken at once instead of
// waiting for a writer that never comes (the alarm bounds the wait).
TEST_F(CardTest, AFifoAsASlotFileMountsAsBrokenWithoutWaiting) {
  for (const char* name : {"card.txt", "dir.bin"}) {
    hostReset();
    fs::remove(slot0() + "/" + name);
    ASSERT_EQ(mkfifo((slot0() + "/" + name).c_str(), 0600), 0);
    alarm(20);
    hostCardSetRoot(root.c_str());
    CARDInit();
    EXPECT_EQ(mount(0), CARD_RESULT_BROKEN) << name;
    alarm(0);
    fs::remove_all(slot0());
    fs::create_directories(slot0());
    hostCardSetRoot(root.c_str());
  }
}

TEST_F(CardTest, AnEmptyOrAbsentSlotFolderIsAFreshCard) {
  for (bool absent : {true, false}) {
    hostReset();
    fs::remove_all(root);
    if (!absent) fs::create_directories(slot0());
    hostCardSetRoot(root.c_str());
    CARDInit();
    EXPECT_EQ(mount(0), CARD_RESULT_READY) << (absent ? "absent" : "empty");
    EXPECT_TRUE(fs::exists(slot0() + "/card.txt"));
  }
}

std::string reported;
void keepReport(const char* text) { reported += text; }

// The report of a card root set by a run as an ordinary user: as `nobody` when this is root
// (who may look into any folder), in a process of its own. The slot 0 mount's result ends it.
std::string reportAsUser(const std::string& root, s32 (*mount)(s32)) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  std::fflush(nullptr);
  const pid_t run = fork();
  if (run == 0) {
    close(out[0]);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    prctl(PR_SET_DUMPABLE, 1);
    reported.clear();
    hostOsSetReportSink(keepReport);
    hostCardSetRoot(root.c_str());
    CARDInit();
    reported += "mount " + std::to_string(mount(0));
    (void)!::write(out[1], reported.data(), reported.size());
    _exit(0);
  }
  close(out[1]);
  std::string said;
  char buf[512];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(run, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 77 ? "" : said;
}

// Each slot path that holds no card folder, or a folder that cannot be looked into, is named
// with what is there and why, once, and the slot is left empty.
TEST_F(CardTest, ASlotThatCannotBeAFolderIsNamedOnceAndLeftEmpty) {
  const std::string longRoot = [this] {
    std::string path = root;
    while (path.size() < 6000) path += "/" + std::string(250, 'x');
    return path;
  }();
  const auto file = [](const std::string& path) { std::ofstream(path) << "not a card"; };
  const auto linkToNothing = [](const std::string& path) { fs::create_symlink(path + ".gone", path); };
  const auto linkToItself = [](const std::string& path) { fs::create_symlink(path, path); };
  const auto linkToSlot0 = [](const std::string& path) {
    fs::create_directories(fs::path(path).parent_path() / "slot0");
    fs::create_symlink("slot0", path);
  };
  struct Case {
    const char* what;
    std::string cardRoot;
    const char* at;  // what `make` puts there, inside the card folder (made first) or at it
    void (*make)(const std::string& path);
    std::string want;  // S0, S1 and ROOT stand for the paths
    s32 emptySlot;
  };
  const Case cases[] = {
      {"slot 0 a file", root, "/slot0", file, "card: slot 0 left empty, S0 is not a folder\n", 0},
      {"the card folder a file", root, "", file, "card: slot 0 left empty, S0 cannot be made: Not a directory\n", 0},
      {"slot 0 a link to nothing", root, "/slot0", linkToNothing, "card: slot 0 left empty, S0 is a link to nothing\n",
       0},
      {"the card folder a link to nothing", root, "", linkToNothing,
       "card: slot 0 left empty, S0 cannot be made: ROOT is a link to nothing\n", 0},
      {"slot 0 a link to itself", root, "/slot0", linkToItself,
       "card: slot 0 left empty, S0 cannot be looked at: Too many levels of symbolic links\n", 0},
      {"a card folder path of 6,000 bytes", longRoot, "", nullptr,
       "card: slot 0 left empty, S0 cannot be looked at: File name too long\n"
       "card: slot 1 left empty, S1 cannot be looked at: File name too long\n",
       0},
      {"slot 1 a link to slot 0", root, "/slot1", linkToSlot0,
       "card: slot 1 left empty, S1 is the same folder as slot 0\n", 1},
  };
  const auto paths = [](std::string text, const std::string& r) {
    for (const auto& [mark, path] :
         {std::pair<std::string, std::string>{"S0", r + "/slot0"}, {"S1", r + "/slot1"}, {"ROOT", r}}) {
      for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), path);
    }
    return text;
  };
  for (const Case& c : cases) {
    hostReset();
    fs::remove_all(root);
    if (c.make) {
      fs::create_directories(fs::path(root + c.at).parent_path());
      c.make(root + c.at);
    }
    reported.clear();
    hostOsSetReportSink(keepReport);
    hostCardSetRoot(c.cardRoot.c_str());
    CARDInit();
    // A report cuts a long path in its middle: the long path's lines are compared without it.
    const auto cut = [&](std::string text) {
      if (c.cardRoot.size() < 1000) return text;
      for (size_t at = 0, from; (from = text.find("empty, ", at)) != std::string::npos; at = from + 8)
        text.erase(from + 7, text.find("/slot", from) - from - 7);
      return text;
    };
    EXPECT_EQ(cut(reported), cut(paths(c.want, c.cardRoot))) << c.what;
    EXPECT_EQ(mount(c.emptySlot), CARD_RESULT_NO_CARD) << c.what;
    if (c.emptySlot == 1) {
      EXPECT_EQ(mount(0), CARD_RESULT_READY) << c.what;
    }
  }
  // Folders the user may not look into: the card folder (mode 000), and a slot folder that
  // may be written and searched but not listed (0300) or not used at all (000). Such a slot
  // folder cannot be locked either, so no run plays its card.
  const std::string unreadable = "card: slot 0 left empty, S0 cannot be looked at: Permission denied\n";
  struct Closed {
    const char* what;
    const char* at;  // the folder closed, inside the card folder
    mode_t mode;
    std::string want;
  };
  const Closed closed[] = {
      {"the card folder of mode 000", "", 0,
       unreadable + "card: slot 1 left empty, S1 cannot be looked at: Permission denied\n"},
      {"slot 0 of mode 0300", "/slot0", 0300, unreadable},
      {"slot 0 of mode 000", "/slot0", 0, unreadable},
  };
  for (const Closed& c : closed) {
    hostReset();
    fs::remove_all(root);
    fs::create_directories(root + c.at);
    if (geteuid() == 0) {
      ASSERT_EQ(chown(root.c_str(), 65534, 65534), 0);
      ASSERT_EQ(chown((root + c.at).c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(chmod((root + c.at).c_str(), c.mode), 0);
    const std::string said = reportAsUser(root, [](s32 chan) { return mount(chan); });
    ASSERT_EQ(chmod((root + c.at).c_str(), 0700), 0);
    if (said.empty()) GTEST_SKIP() << "no user to run as";
    EXPECT_EQ(said, paths(c.want + "mount " + std::to_string(CARD_RESULT_NO_CARD), root)) << c.what;
  }
}

// A card is one run's at a time: a run holds the slot folder's lock from the start, and a
// slot whose lock another run holds is named in one line and left empty, nothing in it
// read or changed (not even the temporary files a format would clear). The lock goes with
// the run, so the next run has the card.
TEST_F(CardTest, ASlotAnotherRunHoldsIsNamedAndLeftAlone) {
  const auto lockedElsewhere = [this] {
    const int fd = open(slot0().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool taken = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return !taken;
  };
  EXPECT_TRUE(lockedElsewhere()) << "this run holds the card it mounts";
  hostReset();
  EXPECT_FALSE(lockedElsewhere()) << "the lock ends with the run";
  // A run killed while it holds the card leaves it free.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  std::fflush(nullptr);
  const pid_t run = fork();
  if (run == 0) {
    hostCardSetRoot(root.c_str());
    (void)!::write(ready[1], "x", 1);
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_TRUE(lockedElsewhere()) << "the other run holds the card";
  kill(run, SIGKILL);
  waitpid(run, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_FALSE(lockedElsewhere()) << "the lock ends with the killed run";

  fs::remove_all(slot0());
  fs::create_directories(slot0());
  std::ofstream(slot0() + "/dir.bin.Ab12Cd.tmp") << "another run's write under way";
  const int other = open(slot0().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  const auto before = snapshot(slot0());
  reported.clear();
  hostOsSetReportSink(keepReport);
  hostCardSetRoot(root.c_str());
  CARDInit();
  EXPECT_EQ(reported, "card: slot 0 left empty, " + slot0() + " is in use by another run\n");
  EXPECT_EQ(mount(0), CARD_RESULT_NO_CARD);
  EXPECT_EQ(snapshot(slot0()), before);
  close(other);

  hostReset();
  hostCardSetRoot(root.c_str());
  CARDInit();
  EXPECT_EQ(mount(0), CARD_RESULT_READY);
  EXPECT_FALSE(fs::exists(slot0() + "/dir.bin.Ab12Cd.tmp"));
}

// What a mount may change in a slot: it finishes a format past its journal, removes an
// unlisted zeroed data file (a create ended before its listing) and the one writer's own
// leftover temporary files of card files (regular files named NAME.TAG.tmp). Nothing else
// changes; a card that card.txt marks as broken is not changed at all, until a format.
TEST_F(CardTest, AMountChangesOnlyWhatEndedWritesLeft) {
  const Files healthy = savedCard();
  const std::set<std::string> leftovers = {"GQZJ01-SAVE.dat.Ab3dE9.tmp", "dir.bin.ABCDEF.tmp", "card.txt.abc123.tmp"};
  const std::set<std::string> kept = {"dir.bin.tmp", "notes.ABCDEF.tmp", "GQZJ01-SAVE.dat.ABCDE.tmp",
                                      "dir.bin.AB_DEF.tmp", "notes.txt"};
  std::set<std::string> formatted = kept;  // a format leaves those beside its two files
  formatted.insert({"card.txt", "dir.bin"});
  for (bool marked : {false, true}) {
    hostReset();
    refill(slot0(), healthy);
    for (const std::string& name : leftovers) std::ofstream(slot0() + "/" + name) << "half";
    for (const std::string& name : kept) std::ofstream(slot0() + "/" + name) << "kept";
    std::ofstream(slot0() + "/GQZJ01-ZERO.dat", std::ios::binary) << std::string(8192, '\0');
    const std::string info = "size 524288\nsector 8192\nfiles 127\nencoding 1\nbroken 0\n";
    std::ofstream(slot0() + "/format.txt") << info;
    if (marked) std::ofstream(slot0() + "/card.txt") << "size 524288\nsector 8192\nfiles 127\nencoding 1\nbroken 1\n";
    const auto before = snapshot(slot0());
    hostCardSetRoot(root.c_str());
    CARDInit();
    const char* what = marked ? "marked as broken" : "healthy";
    if (marked) {
      EXPECT_EQ(mount(0), CARD_RESULT_BROKEN) << what;
      EXPECT_EQ(snapshot(slot0()), before) << what;
    } else {
      EXPECT_EQ(mount(0), CARD_RESULT_READY) << what;
      EXPECT_EQ(names(slot0()), formatted) << what << ": the format finished, the leftovers gone";
      EXPECT_EQ(slurp(slot0() + "/card.txt"), std::vector<u8>(info.begin(), info.end()));
    }
  }
  // The format clears the marked card: its data files and leftovers go, the rest stays.
  EXPECT_EQ(run(CARDFormatAsync(0, nullptr), 0), CARD_RESULT_READY);
  EXPECT_EQ(names(slot0()), formatted);
}

// Something named like a card file that is not a regular file (a folder, a link) is no part
// of the card: the mount names it once and leaves it, the card reads as it is, and a format
// neither removes it nor fails on it.
TEST_F(CardTest, AStrayNamedLikeACardFileIsNamedAndLeftAlone) {
  ASSERT_EQ(mount(0), CARD_RESULT_READY);
  CARDFileInfo fi;
  ASSERT_EQ(create("SAVE", 8192, &fi), CARD_RESULT_READY);
  fs::create_directory(slot0() + "/GQZJ01-DIR.dat");
  fs::create_directory(slot0() + "/dir.bin.ABCDEF.tmp");
  fs::create_symlink(slot0() + "/GQZJ01-SAVE.dat", slot0() + "/GQZJ01-LINK.dat");
  const std::string strays[] = {"GQZJ01-DIR.dat", "dir.bin.ABCDEF.tmp", "GQZJ01-LINK.dat"};
  reported.clear();
  hostOsSetReportSink(keepReport);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(mount(0), CARD_RESULT_READY);
  for (const std::string& name : strays) {
    const std::string line = "card: slot 0: " + slot0() + "/" + name + " is not a regular file";
    EXPECT_EQ(reported.find(line), reported.rfind(line)) << name << " named once";
    EXPECT_NE(reported.find(line), std::string::npos) << name;
  }
  ASSERT_EQ(CARDOpen(0, "SAVE", &fi), CARD_RESULT_READY);
  EXPECT_EQ(run(CARDFormatAsync(0, nullptr), 0), CARD_RESULT_READY);
  EXPECT_FALSE(fs::exists(slot0() + "/GQZJ01-SAVE.dat"));
  for (const std::string& name : strays) EXPECT_TRUE(fs::exists(fs::symlink_status(slot0() + "/" + name))) << name;
  EXPECT_EQ(mount(0), CARD_RESULT_READY);
  EXPECT_EQ(create("SAVE", 8192, &fi), CARD_RESULT_READY);
}

// A host disk that fills up or refuses writes part-way through a create: the game sees an
// I/O error, the folder is as it was, the reason is said once, and once the disk takes
// writes again the same create succeeds.
TEST_F(CardTest, ACreateTheHostDiskRefusesLeavesTheCardAsItWas) {
  const struct {
    s64 bytes;  // written before the disk refuses
    int error;
    const char* why;
  } cases[] = {
      {0, ENOSPC, "No space left on device"},
      {4000, ENOSPC, "No space left on device"},                 // inside the new file
      {8192 + 100, ENOSPC, "No space left on device"},           // inside the directory
      {8192 + 127 * 64 - 1, ENOSPC, "No space left on device"},  // the directory but its last byte
      {0, EROFS, "Read-only file system"},
  };
  for (const auto& c : cases) {
    hostReset();
    hostCardSetRoot(root.c_str());
    CARDInit();
    ASSERT_EQ(mount(0), CARD_RESULT_READY);
    const auto before = snapshot(slot0());
    reported.clear();
    hostOsSetReportSink(keepReport);
    hostCardFailWritesAfter(c.bytes, c.error);
    CARDFileInfo fi;
    EXPECT_EQ(create("SAVE", 8192, &fi), CARD_RESULT_IO_ERROR) << c.bytes;
    EXPECT_EQ(create("SAVE", 8192, &fi), CARD_RESULT_IO_ERROR) << c.bytes;
    hostOsSetReportSink(nullptr);
    EXPECT_EQ(reported, "card: slot 0: cannot create " + slot0() + "/GQZJ01-SAVE.dat: " + c.why +
                            " (the card is left as it was)\n")
        << c.bytes;
    EXPECT_EQ(snapshot(slot0()), before) << c.bytes;
    hostCardFailWritesAfter(-1, 0);
    EXPECT_EQ(mount(0), CARD_RESULT_READY) << c.bytes;
    EXPECT_EQ(create("SAVE", 8192, &fi), CARD_RESULT_READY) << c.bytes;
    hostReset();
    hostCardSetRoot(root.c_str());  // a later run finds a sound card with the save
    ASSERT_EQ(mount(0), CARD_RESULT_READY) << c.bytes;
    EXPECT_EQ(CARDOpen(0, "SAVE", &fi), CARD_RESULT_READY) << c.bytes;
    fs::remove_all(slot0());
  }
}

// The same for a format: the first one, of an empty slot folder at start, and the game's.
TEST_F(CardTest, AFormatTheHostDiskRefusesLeavesTheCardAsItWas) {
  for (const s64 bytes : {s64{0}, s64{100}, s64{127 * 64 + 10}}) {
    hostReset();
    fs::remove_all(root);
    fs::create_directories(slot0());
    reported.clear();
    hostOsSetReportSink(keepReport);
    hostCardFailWritesAfter(bytes, ENOSPC);
    hostCardSetRoot(root.c_str());
    hostOsSetReportSink(nullptr);
    EXPECT_EQ(reported, "card: slot 0 left empty, " + slot0() + " cannot hold a card: No space left on device\n")
        << bytes;
    EXPECT_TRUE(fs::is_empty(slot0())) << bytes;
    hostReset();
    hostCardSetRoot(root.c_str());  // with room on the disk: a fresh card
    EXPECT_EQ(mount(0), CARD_RESULT_READY) << bytes;

    CARDFileInfo fi;
    ASSERT_EQ(create("SAVE", 8192, &fi), CARD_RESULT_READY);
    const auto before = snapshot(slot0());
    reported.clear();
    hostOsSetReportSink(keepReport);
    hostCardFailWritesAfter(bytes, ENOSPC);
    EXPECT_EQ(run(CARDFormatAsync(0, nullptr), 0), CARD_RESULT_IO_ERROR) << bytes;
    hostOsSetReportSink(nullptr);
    EXPECT_EQ(reported, "card: slot 0: cannot format the card in " + slot0() +
                            ": No space left on device (the card is left as it was)\n")
        << bytes;
    EXPECT_EQ(snapshot(slot0()), before) << bytes;
    hostCardFailWritesAfter(-1, 0);
    EXPECT_EQ(mount(0), CARD_RESULT_READY) << bytes;
    EXPECT_EQ(CARDOpen(0, "SAVE", &fi), CARD_RESULT_READY) << bytes;
  }
}

// The rename of the temporary file of the card file `renameFault` fails (EIO) while set.
std::string renameFault;
int failRename(const char* step, const char* path) {
  return std::string(step) == "rename" && std::string(path).find("/" + renameFault + ".") != std::string::npos ? EIO
                                                                                                               : 0;
}

// A format that fails past its commit says what it left: its old files gone (card.txt cannot
// be put in place) or still there (dir.bin cannot). It reads as damaged, and the first mount
// that can finishes it.
TEST_F(CardTest, AFormatThatFailsPastItsCommitSaysWhatItLeft) {
  const Files saved = savedCard();
  const struct {
    const char* fault;
    const char* left;
    bool saveThere;
  } cases[] = {
      {"card.txt", "its old files are gone, and it reads as damaged until a format completes", false},
      {"dir.bin",
       "its old files are still there, to be removed when a format completes, and it reads as damaged until then",
       true},
  };
  for (const auto& c : cases) {
    hostReset();
    refill(slot0(), saved);
    hostCardSetRoot(root.c_str());
    CARDInit();
    ASSERT_EQ(mount(0), CARD_RESULT_READY) << c.fault;
    renameFault = c.fault;
    hostSetFileFaultHook(failRename);
    reported.clear();
    hostOsSetReportSink(keepReport);
    EXPECT_EQ(run(CARDFormatAsync(0, nullptr), 0), CARD_RESULT_IO_ERROR) << c.fault;
    hostOsSetReportSink(nullptr);
    EXPECT_EQ(reported, "card: slot 0: cannot finish formatting the card in " + slot0() + ": Input/output error (" +
                            c.left + ")\n");
    EXPECT_EQ(fs::exists(slot0() + "/GQZJ01-SAVE.dat"), c.saveThere) << c.fault;
    EXPECT_EQ(mount(0), CARD_RESULT_BROKEN) << c.fault;
    hostSetFileFaultHook(nullptr);
    EXPECT_EQ(mount(0), CARD_RESULT_READY) << c.fault;
    CARDFileInfo fi;
    EXPECT_EQ(CARDOpen(0, "SAVE", &fi), CARD_RESULT_NO_FILE) << c.fault;
    s32 freeBytes = 0, freeFiles = 0;
    EXPECT_EQ(CARDFreeBlocks(0, &freeBytes, &freeFiles), CARD_RESULT_READY);
    EXPECT_EQ(freeFiles, 127) << c.fault;
  }
}

// A format lost past its commit is said even when an earlier write failed for the same
// reason: the user was last told that the card was left as it was.
TEST_F(CardTest, AFormatLostPastItsCommitIsSaidAfterAWriteFailedTheSameWay) {
  ASSERT_EQ(mount(0), CARD_RESULT_READY);
  renameFault = "GQZJ01-SAVE.dat";  // the new file cannot be put in place
  hostSetFileFaultHook(failRename);
  reported.clear();
  hostOsSetReportSink(keepReport);
  CARDFileInfo fi;
  EXPECT_EQ(create("SAVE", 8192, &fi), CARD_RESULT_IO_ERROR);
  renameFault = "card.txt";
  EXPECT_EQ(run(CARDFormatAsync(0, nullptr), 0), CARD_RESULT_IO_ERROR);
  hostSetFileFaultHook(nullptr);
  hostOsSetReportSink(nullptr);
  EXPECT_EQ(reported, "card: slot 0: cannot create " + slot0() +
                          "/GQZJ01-SAVE.dat: Input/output error (the card is left as it was)\n"
                          "card: slot 0: cannot finish formatting the card in " +
                          slot0() +
                          ": Input/output error (its old files are gone, and it reads as damaged until a format "
                          "completes)\n");
}

// A folder at a name a format puts a file at (card.txt, dir.bin, format.txt) cannot be
// replaced: the format says so before it changes anything, and the saves stay. A folder at
// format.txt is no journal: the card mounts as it is.
TEST_F(CardTest, AFolderAtACardFileStopsAFormatBeforeAnythingChanges) {
  const Files healthy = savedCard();
  const struct {
    const char* name;
    s32 mounts;
  } cases[] = {{"card.txt", CARD_RESULT_BROKEN}, {"dir.bin", CARD_RESULT_BROKEN}, {"format.txt", CARD_RESULT_READY}};
  for (const auto& c : cases) {
    hostReset();
    refill(slot0(), healthy);
    fs::remove(slot0() + "/" + c.name);
    fs::create_directory(slot0() + "/" + c.name);
    const auto before = snapshot(slot0());
    hostCardSetRoot(root.c_str());
    CARDInit();
    EXPECT_EQ(mount(0), c.mounts) << c.name;
    reported.clear();
    hostOsSetReportSink(keepReport);
    EXPECT_EQ(run(CARDFormatAsync(0, nullptr), 0), CARD_RESULT_IO_ERROR) << c.name;
    hostOsSetReportSink(nullptr);
    EXPECT_EQ(reported, "card: slot 0: cannot format the card in " + slot0() + ": " + slot0() + "/" + c.name +
                            " is a folder (the card is left as it was)\n");
    EXPECT_EQ(snapshot(slot0()), before) << c.name;
  }
}

// A link or a FIFO at format.txt is no journal, whatever it leads to: the mount leaves it
// and the card as they are (no wait on the FIFO), and a format replaces it, never writing
// through the link.
TEST_F(CardTest, ALinkOrFifoAtFormatTxtIsNoJournal) {
  const Files healthy = savedCard();
  const std::string journalText = "size 524288\nsector 8192\nfiles 127\nencoding 1\nbroken 0\n";
  const std::string aside = root + "/aside.txt";
  for (bool fifo : {false, true}) {
    hostReset();
    refill(slot0(), healthy);
    std::ofstream(aside) << journalText;
    const std::string journal = slot0() + "/format.txt";
    if (fifo)
      ASSERT_EQ(mkfifo(journal.c_str(), 0600), 0);
    else
      fs::create_symlink(aside, journal);
    const std::set<std::string> before = names(slot0());
    alarm(20);
    hostCardSetRoot(root.c_str());
    CARDInit();
    EXPECT_EQ(mount(0), CARD_RESULT_READY) << fifo;
    alarm(0);
    CARDFileInfo fi;
    EXPECT_EQ(CARDOpen(0, "SAVE", &fi), CARD_RESULT_READY) << fifo;
    EXPECT_EQ(names(slot0()), before) << fifo;
    EXPECT_EQ(fs::symlink_status(journal).type(), fifo ? fs::file_type::fifo : fs::file_type::symlink) << fifo;
    EXPECT_EQ(run(CARDFormatAsync(0, nullptr), 0), CARD_RESULT_READY) << fifo;
    EXPECT_FALSE(fs::exists(fs::symlink_status(journal))) << fifo;
    EXPECT_EQ(slurp(aside), std::vector<u8>(journalText.begin(), journalText.end())) << fifo;
  }
}

// A card file made a link to a copy of itself (a listed save, card.txt, dir.bin) is not the
// card's file: the card mounts as damaged, and a card mounted before the swap reads nothing
// through the link.
TEST_F(CardTest, ACardFileMadeALinkIsNotReadThroughIt) {
  const Files healthy = savedCard();
  for (const char* name : {"GQZJ01-SAVE.dat", "card.txt", "dir.bin"}) {
    hostReset();
    refill(slot0(), healthy);
    hostCardSetRoot(root.c_str());
    CARDInit();
    ASSERT_EQ(mount(0), CARD_RESULT_READY) << name;
    CARDFileInfo fi;
    ASSERT_EQ(CARDOpen(0, "SAVE", &fi), CARD_RESULT_READY) << name;
    const std::string file = slot0() + "/" + name, copy = root + "/" + name;
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    fs::remove(file);
    fs::create_symlink(copy, file);
    u8 byte = 0;
    if (std::string(name).ends_with(".dat")) {
      EXPECT_EQ(read(&fi, &byte, 1, 0), CARD_RESULT_IO_ERROR);
    }
    EXPECT_EQ(mount(0), CARD_RESULT_BROKEN) << name;
  }
}

// Every card message says what is on the disk: a card file's temporary file found swapped
// for something else is named with what came (not "File exists"), and a folder that cannot
// be flushed once the format's journal is removed names the journal as removed.
std::string swapped;  // "link", "fifo" or "folder"
void swapSaveTemporary(const char* step, const char* path) {
  const std::string temp = path;
  if (std::string(step) != "close" || !temp.ends_with("/GQZJ01-SAVE.dat.Fixed1.tmp")) return;
  ASSERT_EQ(std::rename(temp.c_str(), (temp + ".moved").c_str()), 0);
  const int made = swapped == "link"   ? symlink("/dev/null", temp.c_str())
                   : swapped == "fifo" ? mkfifo(temp.c_str(), 0600)
                                       : mkdir(temp.c_str(), 0700);
  ASSERT_EQ(made, 0);
}

// The flush of the folder after the journal is removed (the second flush for format.txt,
// after the one that puts it in place) fails.
int journalFlushes = 0;
int failFlushAfterJournal(const char* step, const char* path) {
  const bool journal = std::string(step) == "sync folder" && std::string(path).ends_with("/format.txt");
  return journal && ++journalFlushes == 2 ? EIO : 0;
}

TEST_F(CardTest, CardMessagesSayWhatIsOnTheDisk) {
  const std::pair<const char*, const char*> kinds[] = {
      {"link", "a symbolic link"}, {"fifo", "something that is not a file"}, {"folder", "a folder"}};
  savedCard();
  CARDFileInfo fi;
  ASSERT_EQ(CARDOpen(0, "SAVE", &fi), CARD_RESULT_READY);
  hostSetTemporaryTag("Fixed1");
  hostSetFileStepHook(swapSaveTemporary);
  for (const auto& [kind, what] : kinds) {
    swapped = kind;
    reported.clear();
    hostOsSetReportSink(keepReport);
    EXPECT_EQ(write(&fi, "new", 3, 0), CARD_RESULT_IO_ERROR) << kind;
    hostOsSetReportSink(nullptr);
    const std::string temp = slot0() + "/GQZJ01-SAVE.dat.Fixed1.tmp";
    EXPECT_EQ(reported, "card: slot 0: cannot write " + slot0() + "/GQZJ01-SAVE.dat: cannot put it in place: " + temp +
                            " is not the file written but " + what + " (the card is left as it was)\n");
    fs::remove(temp);
    fs::remove(temp + ".moved");
  }
  hostSetFileStepHook(nullptr);
  hostSetTemporaryTag("");

  journalFlushes = 0;
  hostSetFileFaultHook(failFlushAfterJournal);
  testing::internal::CaptureStderr();
  EXPECT_EQ(run(CARDFormatAsync(0, nullptr), 0), CARD_RESULT_READY);
  const std::string said = testing::internal::GetCapturedStderr();
  hostSetFileFaultHook(nullptr);
  EXPECT_NE(said.find("; " + slot0() + "/format.txt is removed (and so is"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(slot0() + "/format.txt"));
}

// A slot folder renamed during a save, and another card put at its path: the save fails
// (its folder was moved) and its undo happens in its own folder, so the other card keeps
// every file, at each step of the save and after it. The folder is moved before the save,
// between its two stages (the data file's temporary file made, the directory's not yet) or
// after the data file's commit: a temporary file opened by the path, not in the slot's own
// folder, would go to the other card at one of these.
struct Move {
  const char* step;  // the writer's step, and the end of the path at which the folder moves
  const char* at;
};
Move moveAt;
bool moved = false;
std::string movedSlot, otherCard;
Files otherFiles;
void moveSlotDuringCreate(const char* step, const char* path) {
  const std::string where = path;
  if (moved) {
    EXPECT_EQ(snapshot(otherCard), otherFiles) << "at " << step << " " << path;
    return;
  }
  if (std::string(step) != moveAt.step || where.find(moveAt.at) == std::string::npos) return;
  const std::string slot = where.substr(0, where.find("/slot0") + 6);
  ASSERT_EQ(std::rename(slot.c_str(), movedSlot.c_str()), 0);
  ASSERT_EQ(std::rename(otherCard.c_str(), slot.c_str()), 0);
  otherCard = slot;
  moved = true;
}

TEST_F(CardTest, ASaveWhoseFolderIsMovedChangesNoOtherCard) {
  const Move moments[] = {
      {"card write", "/slot0"},                  // before the save
      {"write", "/slot0/GQZJ01-SAVE.dat."},      // between the two stages
      {"sync folder", "/slot0/GQZJ01-SAVE.dat"}  // after the data file's commit
  };
  for (const Move& m : moments) {
    hostReset();
    fs::remove_all(root);
    hostCardSetRoot(root.c_str());
    CARDInit();
    otherFiles = savedCard();
    otherCard = root + "/other", movedSlot = root + "/moved";
    refill(otherCard, otherFiles);
    ASSERT_EQ(run(CARDFormatAsync(0, nullptr), 0), CARD_RESULT_READY);
    const Files fresh = snapshot(slot0());
    moveAt = m;
    moved = false;
    hostSetFileStepHook(moveSlotDuringCreate);
    reported.clear();
    hostOsSetReportSink(keepReport);
    CARDFileInfo fi;
    EXPECT_EQ(create("SAVE", 8192, &fi), CARD_RESULT_IO_ERROR) << m.step;
    hostOsSetReportSink(nullptr);
    hostSetFileStepHook(nullptr);
    EXPECT_TRUE(moved) << m.step;
    EXPECT_EQ(snapshot(slot0()), otherFiles) << m.step;
    EXPECT_EQ(snapshot(movedSlot), fresh) << m.step;
    EXPECT_EQ(reported, "card: slot 0: cannot create " + slot0() +
                            "/GQZJ01-SAVE.dat: cannot put it in place: its folder " + slot0() +
                            " was moved (the card is left as it was)\n")
        << m.step;
  }
}

TEST_F(CardTest, NamesUseTheirFull32BytesAndStayInTheSlot) {
  ASSERT_EQ(mount(0), CARD_RESULT_READY);
  char full[33];
  std::memset(full, 'N', 32);
  full[31] = '/';
  full[32] = 'Z';  // beyond the bound: not part of the name
  CARDFileInfo fi;
  ASSERT_EQ(create(full, 8192, &fi), CARD_RESULT_READY);
  char other[32];
  std::memcpy(other, full, 32);
  EXPECT_EQ(CARDOpen(0, other, &fi), CARD_RESULT_READY);
  EXPECT_TRUE(fs::exists(slot0() + "/GQZJ01-" + std::string(31, 'N') + "%2F.dat"));
  EXPECT_EQ(CARDOpen(0, "NNN", &fi), CARD_RESULT_NO_FILE);
}

}  // namespace
