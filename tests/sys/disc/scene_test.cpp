// Scene modules and the mode controller: the mode table, loading with and without
// uninitialised data, start, unload order, resident modules, waits and refusals.
#include <cstring>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "srcCom/commain/commain.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/mode.h"
#include "srcSys/syssub/ovly.h"
#include "srcSys/syssub/task.h"
#include "tests/sys/disc/disc_fixture.h"

namespace {

using Marks = std::vector<std::string>;

// Each test starts with an empty four-slot module table and the mode controller on task 0. A test
// requests a mode, runs frames, and reads the marks that the scene modules leave in
// discCalls.scene.
class SceneTest : public DiscTest {
 protected:
  void SetUp() override {
    DiscTest::SetUp();
    ASSERT_TRUE(hostDiscSetRoot(SCENE_DISC_DIR));
    ovlySysInit();
    ovlyBufAlloc(4);
    ovlyBufAllInit();
    taskcbExec(0, taskFuncPtr(comMainCtrl), 0);
  }
  // Tasks run before the retrace, so a read started by a task in this frame can complete by the
  // next one.
  static void frame() {
    taskcbCont();
    retrace();
  }
  // n is the total number of marks since the test began, not the number still to come. Reaching
  // the limit is not reported here, so callers compare the marks themselves.
  static void framesUntilMarks(size_t n, int limit = 50) {
    for (int i = 0; i < limit && discCalls.scene.size() < n; ++i) frame();
  }
  static bool inHeap1(const void* p) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    return a >= memMallocAdrs1 && a < memMallocAdrs1 + memMallocLength1;
  }
};

TEST_F(SceneTest, ModeTableNamesTheModuleOfEachMode) {
  struct Row {
    u32 first, last;
    const char* module;
  };
  const Row rows[] = {{2, 3, "quiz.rel"}, {4, 4, nullptr},         {5, 9, "quiz.rel"},      {10, 17, "menu.rel"},
                      {18, 19, nullptr},  {20, 20, "quiz.rel"},    {21, 21, "menu.rel"},    {22, 23, "quiz.rel"},
                      {24, 42, nullptr},  {43, 43, "gimview.rel"}, {44, 48, "dbgtest.rel"}, {49, 49, "dbgmenu.rel"},
                      {50, 300, nullptr}};
  for (const Row& r : rows) {
    for (u32 m = r.first; m <= r.last; ++m) {
      const char* got = comMainModuleNameGet(m);
      EXPECT_STREQ(got ? got : "none", r.module ? r.module : "none") << m;
    }
  }
  // Row order matters: 9 sets the number to 4 and the last three rows inherit it. With 7 moved
  // ahead of 9, it would read 3, left by mode 6.
  const struct {
    u32 mode;
    s32 quizNo;
  } quiz[] = {{2, 0}, {3, 2}, {5, 1}, {6, 3}, {9, 4}, {7, 4}, {8, 4}, {20, 4}};
  for (const auto& q : quiz) {  // 7, 8 and 20 keep the number the last mode set
    comMainModuleNameGet(q.mode);
    EXPECT_EQ(gamePrm.xQuizNo, q.quizNo) << q.mode;
  }
}

TEST_F(SceneTest, AModuleWithUninitialisedDataIsReadLinkedAndStarted) {
  comMainModeChg(21, 0);
  framesUntilMarks(1);
  ASSERT_EQ(discCalls.scene, Marks{"menu prolog"});
  OvlyModuleInfo* m = ovlyBufNameSearch("menu.rel");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->unlinkFlag, 1);
  EXPECT_TRUE(inHeap1(m->ldInfop->buffer));
  ASSERT_NE(m->bssAdrs, nullptr);
  EXPECT_TRUE(inHeap1(m->bssAdrs));
  EXPECT_NE(taskcb[0].entryfunc, comMainCtrl);  // the scene has task 0
  EXPECT_EQ(taskcbPhaseGet(0), 0);
}

TEST_F(SceneTest, APrologMayAskForAnotherModeInstead) {
  comMainModeChg(3, 0);
  framesUntilMarks(1);
  ASSERT_EQ(discCalls.scene, Marks{"quiz prolog"});
  const OvlyModuleInfo* m = ovlyBufNameSearch("quiz.rel");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->bssAdrs, nullptr);  // no uninitialised data
  // Looking up mode 3 set this to 2. The prolog then asked for mode 4, which has no module and
  // leaves the number alone.
  EXPECT_EQ(gamePrm.xQuizNo, 2);
  EXPECT_EQ(comMainModeRead(), 4u);
  for (int i = 0; i < 3; ++i) frame();  // mode 4 does nothing: the module stays, no prolog again
  EXPECT_EQ(discCalls.scene, Marks{"quiz prolog"});
  comMainModeChg(21, 0);  // the controller is ready to load the next module
  framesUntilMarks(3);
  EXPECT_EQ(discCalls.scene, (Marks{"quiz prolog", "quiz epilog", "menu prolog"}));
}

TEST_F(SceneTest, ChangingModuleUnloadsTheOldOneFirst) {
  comMainModeChg(21, 0);
  framesUntilMarks(1);
  // menuCtrl polls this on each run; a nonzero value makes it request that mode and give task 0
  // back to the controller. Mode 2 belongs to quiz.rel, so the module has to change.
  testSceneNextMode = 2;
  framesUntilMarks(4);
  EXPECT_EQ(discCalls.scene, (Marks{"menu prolog", "menu leaves", "menu epilog", "quiz prolog"}));
  EXPECT_EQ(ovlyBufNameSearch("menu.rel"), nullptr);
  HostHeapUsage h1{};
  hostOsHeapUsage(memHeapHandle1, &h1);
  // The quiz module has no separate block for uninitialised data, so its image is the single
  // block. A menu.rel left behind would add its image and its data block.
  EXPECT_EQ(h1.blocks, 1u);  // only the quiz image: heap 1 was re-created, nothing leaked
}

TEST_F(SceneTest, AResidentModuleStartsAgainWithoutAReadOrANewHeap) {
  comMainModeChg(21, 0);
  framesUntilMarks(1);
  void* keep = memMalloc(1, 32, 64);  // a heap-1 block that a re-created heap would lose
  HostHeapUsage before{}, after{};
  hostOsHeapUsage(memHeapHandle1, &before);
  const u32 reads = hostDiscReadCount();
  // Modes 21 and 12 both map to menu.rel. The request stays set, so the restarted menu would leave
  // again if frames went on; waiting for exactly three marks stops before that.
  testSceneNextMode = 12;
  framesUntilMarks(3);
  EXPECT_EQ(discCalls.scene, (Marks{"menu prolog", "menu leaves", "menu prolog"}));
  EXPECT_EQ(hostDiscReadCount(), reads);
  hostOsHeapUsage(memHeapHandle1, &after);
  // Equal usage also shows that the second start took no new block for uninitialised data.
  EXPECT_EQ(after.usedBytes, before.usedBytes);
  memFree(keep);
}

TEST_F(SceneTest, NoModuleReadStartsWhileAStreamPlays) {
  // With 0 the controller sees a stream still playing and holds the load back; -1 further down
  // lets it go. The mode request survives the wait, so it is not repeated.
  discCalls.streamCheck = 0;
  comMainModeChg(21, 0);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(ovlyBufNameSearch("menu.rel"), nullptr);
  EXPECT_TRUE(discCalls.scene.empty());
  discCalls.streamCheck = -1;
  framesUntilMarks(1);
  EXPECT_EQ(discCalls.scene, Marks{"menu prolog"});
}

TEST_F(SceneTest, SlotsNamesAndCallsThatAreRefused) {
  // Nothing has been loaded yet, so the name is in no slot.
  EXPECT_EQ(ovlyModuleLoadSyncChk("menu.rel"), -1);
  EXPECT_EQ(ovlyModuleLoadSyncStart("missing.rel"), nullptr);
  EXPECT_EQ(ovlyModuleLoadSyncStart("a-name-that-is-thirty-two-bytes!"), nullptr);
  // Slots are taken by file name, so main.str uses one up although it is not a scene module. Each
  // read is finished and collected before the next start.
  for (const char* name : {"menu.rel", "quiz.rel", "gimview.rel", "main.str"}) {
    ASSERT_NE(ovlyModuleLoadSyncStart(name), nullptr) << name;
    retrace();
    dvdromLoadSyncChk(ovlyBufNameSearch(name)->ldInfop);  // collect, so the reader is idle
  }
  // This file is on the disc, as the link failure test shows, so the refusal comes from the full
  // table.
  EXPECT_EQ(ovlyModuleLoadSyncStart("dbgtest.rel"), nullptr);  // all four slots taken
  ASSERT_EQ(ovlyModuleLoadSyncChk("menu.rel"), 0);
  ovlyModuleFuncCall("menu.rel", 2);  // neither prolog nor epilog
  ovlyModuleFuncCall("nothing.rel", 0);
  EXPECT_TRUE(discCalls.scene.empty());
  // Selector 1 runs the epilog. The marks then hold this one entry, so the load check above ran no
  // prolog by itself.
  ovlyModuleFuncCall("menu.rel", 1);
  EXPECT_EQ(discCalls.scene, Marks{"menu epilog"});
}

TEST_F(SceneTest, AModuleThatCannotBeLinkedStopsTheConsoleNamingIt) {
  comMainModeChg(44, 0);  // "dbgtest.rel" on this disc is not a module
  // The frames run inside the lambda because the panic comes from a later frame, once the file has
  // been read, not from the mode request.
  const std::string msg = catchPanic([] {
    for (int i = 0; i < 10; ++i) frame();
  });
  EXPECT_NE(msg.find("Cannot link module dbgtest.rel"), std::string::npos) << msg;
}

TEST_F(SceneTest, TheStringTableIsReadIntoHeap2) {
  ovlyStringTableLoadSyncStart();
  ASSERT_NE(ovlyStringTableInfop, nullptr);
  // 1 means the read is still pending and 0 that it is done, so the buffer is examined only after
  // the 0.
  EXPECT_EQ(ovlyStringTableLoadSyncChk(), 1);
  retrace();
  EXPECT_EQ(ovlyStringTableLoadSyncChk(), 0);
  const uintptr_t a = reinterpret_cast<uintptr_t>(ovlyStringTableInfop->buffer);
  EXPECT_TRUE(a >= memMallocAdrs2 && a < memMallocAdrs2 + memMallocLength2);
}

}  // namespace
