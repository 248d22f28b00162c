// Recorders for the stream, stage-model and cell-bank calls, and the disc the tests write.
#include "tests/app/quiz/quiz_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/byteorder.h"
#include "platform/include/host.h"
#include "srcApp/apgsub2/quizdvd.h"
#include "srcSys/syssub/dvdaccess.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/task.h"
#include "platform/include/vi.h"

// This fixture gives the quiz tests a real disc in a temporary directory and replaces the calls
// that lead to sound, stage models and cell banks. writeGroup packs items into an archive with the
// archive tool, loadHead reads its head through the disc access task, and frame steps the tasks
// that carry out reads. The replaced functions answer from quizCalls or append to its log, and
// SetUp clears it so that nothing leaks between tests.
QuizCalls quizCalls;

namespace fs = std::filesystem;

const std::string& QuizDiscTest::discDir() {
  static const std::string dir = [] {
    fs::path p = fs::temp_directory_path() / ("quiz_disc_" + std::to_string(getpid()));
    fs::create_directories(p);
    // Being static, this removes the directory when the process ends, not after each test, so an
    // archive written once can serve later tests. The process id in the name keeps test programs
    // running side by side apart.
    static struct Remove {
      fs::path p;
      ~Remove() {
        std::error_code ec;
        fs::remove_all(p, ec);
      }
    } remove{p};
    return p.string();
  }();
  return dir;
}

void QuizDiscTest::SetUp() {
  SysTest::SetUp();
  quizCalls = QuizCalls{};
  ASSERT_TRUE(hostDiscSetRoot(discDir().c_str()));
  // The disc root has to be in place before the disc layer starts, and the head and load tables
  // before the access tasks that fill them.
  dvdromSysInit();
  ecdExSysInit();
  ecdExHeadBufAlloc(10);
  ecdExHeadBufAllInit();
  ecdExLoadBufAlloc(512);
  ecdExLoadBufAllInit();
  dvdAccessEntry(2, 1);
  quizDvdAccessEntry();
  frame();  // first steps of tasks 2 and 9
}

void QuizDiscTest::writeGroup(s32 grp, const std::vector<Item>& items) {
  const fs::path dir = fs::path(discDir()) / ("items" + std::to_string(grp));
  fs::create_directories(dir);
  std::ofstream list(dir / "list");
  std::ofstream(dir / "e", std::ios::binary);  // every empty item
  // The position in the list becomes the item number, so empty items must be listed too; they all
  // share the one file "e".
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string name = items[i].empty() ? "e" : "i" + std::to_string(i);
    if (!items[i].empty()) {
      std::ofstream(dir / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(items[i].data()), static_cast<std::streamsize>(items[i].size()));
    }
    list << name << "\n";
  }
  // Closing flushes the list; the tool started below would otherwise read it incomplete.
  list.close();
  const std::string out = discDir() + "/" + ecdDataGroupNameData[grp];
  const std::string cmd = std::string("'") + ECDARC_PATH + "' create '" + out + "' '@" + (dir / "list").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

void QuizDiscTest::loadHead(s32 grp) {
  std::ifstream in(discDir() + "/" + ecdDataGroupNameData[grp], std::ios::binary);
  u8 e0[4] = {};
  in.read(reinterpret_cast<char*>(e0), 4);
  // The first big-endian word divided by 4 gives the size of the head in words: a value of 64 asks
  // for 16.
  dvdAccessSetAddHead(grp, static_cast<s32>(be32(e0) / 4));
  for (int n = 0; dvdAccessEndChk() != 0 && n < 100; ++n) frame();
  ASSERT_NE(ecdExHeadSearch(grp), nullptr);
}

void QuizDiscTest::frame(int n) {
  for (int i = 0; i < n; ++i) {
    taskcbCont();
    VIWaitForRetrace();
  }
}

int QuizDiscTest::framesUntilIdle(int limit) {
  int n = 0;
  // Both the quiz queue and the disc access below it must be idle. On a stuck read the loop ends
  // and returns the limit, so callers see a failure only through their own checks.
  while ((quizDvdAccessBusyChk() != 0 || dvdAccessEndChk() != 0) && n < limit) {
    frame();
    ++n;
  }
  return n;
}

Item textItem(const std::string& s) { return Item(s.begin(), s.end()); }

extern "C" {
// The linker's wrap option sends calls of a symbol to its __wrap_ version, so these names spell
// out the mangled C++ names and need extern "C" to stay as written. The ending encodes the
// parameters: "ili" is int, long, int, so a changed signature needs a changed name here.
s32 __wrap__Z16apAudStreamCheckv() { return quizCalls.streamCheck; }
void __wrap__Z15apAudStreamStopv() { quizCalls.log.push_back("streamStop"); }
s32 __wrap__Z13qsStreamCheckv() { return quizCalls.qsStream; }
s32 __wrap__Z16qsModelReadCheckv() { return quizCalls.modelRead; }
void __wrap__Z18dtscgImgBankSetAddili(s32 bank, intptr_t grp, s32 dat) {
  quizCalls.log.push_back("img " + std::to_string(bank) + " " + std::to_string(grp) + " " + std::to_string(dat));
}
void __wrap__Z18dtscgColBankSetAddili(s32 bank, intptr_t grp, s32 dat) {
  quizCalls.log.push_back("col " + std::to_string(bank) + " " + std::to_string(grp) + " " + std::to_string(dat));
}
}
