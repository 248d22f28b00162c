// Boot sequence on the demo disc: from power-on to the menu module in mode 21, the resident
// loads, the progressive-scan question (when it is asked, both answers), a refused string-table
// start.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/include/host.h"
#include "platform/include/pad.h"
#include "srcApp/apgsub2/msgctrl.h"
#include "srcCom/bootapli/bootapli.h"
#include "srcCom/commain/commain.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/dvdaccess.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/mode.h"
#include "srcSys/syssub/ovly.h"
#include "srcSys/syssub/task.h"
#include "tests/sys/disc/disc_fixture.h"

namespace {

class BootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hostReset();
    hostOsSetRestartCode(-1);
    discCalls = DiscCalls{};
  }
  void TearDown() override {
    hostOsSetRestartCode(-1);
    hostReset();
  }
  // Power-on (or restart) on the demo disc, then frames until a scene module has task 0.
  static int bootToScene(int limit = 2000, void (*eachFrame)(int) = nullptr) {
    EXPECT_TRUE(hostDiscSetRoot(DEMO_DISC_DIR));
    comMainHooksInstall();
    mainSysInit();
    for (int n = 1; n <= limit; ++n) {
      if (eachFrame) eachFrame(n);
      mainLoopFrame();
      const OvlyModuleInfo* m = ovlyBufNameSearch("menu.rel");
      if (m && m->unlinkFlag && taskcb[0].entryfunc != comMainCtrl) return n;
    }
    return -1;
  }
  static bool logged(const std::string& what) {
    for (const std::string& s : discCalls.log) {
      if (s == what) return true;
    }
    return false;
  }
  // The messages shown and the progressive-mode settings made, in order.
  static std::vector<std::string> progressiveLog() {
    std::vector<std::string> seen;
    for (const std::string& s : discCalls.log) {
      if (s.rfind("msg", 0) == 0 || s.rfind("progSet", 0) == 0) seen.push_back(s);
    }
    return seen;
  }
  static bool inHeap2(const void* p) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    return a >= memMallocAdrs2 && a < memMallocAdrs2 + memMallocLength2;
  }
};

TEST_F(BootTest, PowerOnReachesTheMenuWithTheResidentData) {
  const int frames = bootToScene();
  ASSERT_GT(frames, 0);
  EXPECT_LT(frames, 200);
  EXPECT_EQ(comMainModeRead(), 21u);
  for (s32 g = 1; g <= 9; ++g) EXPECT_EQ(ecdExHeadLoadSyncChk(g), 0) << g;
  for (const s32* r : {(const s32[]){5, 0}, (const s32[]){5, 2}, (const s32[]){1, 57}, (const s32[]){1, 64}}) {
    EXPECT_TRUE(inHeap2(ecdDataOfsPointGet(r[0], r[1]))) << r[0] << "," << r[1];
  }
  EXPECT_TRUE(inHeap2(ovlyStringTableInfop->buffer));
  EXPECT_EQ(dvdAccessEndChk(), 0);
  for (s32 t : {16, 18, 19}) EXPECT_EQ(taskcbCheck(t), 0) << t;
  EXPECT_EQ(taskcbCheck(2), 1);  // the load queue stays
  EXPECT_EQ(bootcb, nullptr);
  EXPECT_EQ(mainLoopBreak, 0);  // the demo menu scene took it back
  EXPECT_FALSE(logged("msg 31"));
}

TEST_F(BootTest, BHeldWithAProgressiveCableAsksAndTheTimeLimitAnswers) {
  discCalls.progCable = true;
  hostPadSetButtons(0, PAD_BUTTON_B);
  const int frames = bootToScene();
  ASSERT_GT(frames, 600 + 90 + 120);
  const std::vector<std::string> want = {"msg 31", "progSet 1", "msg 32"};
  EXPECT_EQ(progressiveLog(), want);  // nothing chosen: the choice under the cursor, progressive
  EXPECT_EQ(comMainModeRead(), 21u);
}

// Answering "いいえ": the cursor moved to the second choice and A pressed. Interlaced mode
// is set, message 33 follows 90 frames later and stays 120 frames before the fade-out.
TEST_F(BootTest, AnsweringNoSetsInterlacedAndShowsMessage33For120Frames) {
  discCalls.progCable = true;
  hostPadSetButtons(0, PAD_BUTTON_B);
  static int asked, shown33, fadeOut;
  static int step;
  asked = shown33 = fadeOut = step = 0;
  const int frames = bootToScene(3000, [](int n) {
    if (!asked && logged("msg 31")) asked = n;
    if (!shown33 && logged("msg 33")) shown33 = n;
    if (shown33 && !fadeOut && taskcbCheck(16) == 1 && taskcbPhaseGet(16) == 4) fadeOut = n;
    // Once the choice waits: right, release, A, release.
    const bool asking =
        taskcbCheck(16) == 1 && taskcb[16].entryfunc == taskFuncPtr(bootMainInit_prog) && taskcbPhaseGet(16) == 1;
    const bool waiting = asking && msgCtrlCheck(progMsgCb00) && progMsgCb00->selCount == 2;
    const u16 keys[] = {PAD_BUTTON_RIGHT, 0, PAD_BUTTON_A, 0};
    if (asked && waiting && step < 4) {
      hostPadSetButtons(0, keys[step++]);
    } else if (asked && step == 0) {
      hostPadSetButtons(0, 0);
    }
  });
  ASSERT_GT(frames, 0);
  EXPECT_EQ(step, 4);
  EXPECT_EQ(progressiveLog(), (std::vector<std::string>{"msg 31", "progSet 0", "msg 33"}));
  EXPECT_LT(asked, 600) << "answered before the time limit";
  EXPECT_EQ(fadeOut - shown33, 120);
  EXPECT_EQ(comMainModeRead(), 21u);
}

TEST_F(BootTest, ARestartNeverAsks) {
  hostOsSetRestartCode(0);
  discCalls.progCable = true;
  discCalls.progSaved = true;
  hostPadSetButtons(0, PAD_BUTTON_B);
  ASSERT_GT(bootToScene(), 0);
  EXPECT_FALSE(logged("msg 31"));
}

TEST_F(BootTest, ARefusedStringTableStartIsMadeAgain) {
  // A stream "plays" for the first frames of the boot: the start is refused, then made.
  const int frames = bootToScene(2000, [](int n) { discCalls.streamCheck = n < 10 ? 0 : -1; });
  ASSERT_GT(frames, 10);
  EXPECT_NE(ovlyStringTableInfop, nullptr);
}

}  // namespace
