// Item award show: the choice of the item, loading, the show from fade-in to fade-out with
// the name, the close-up and the figure's outfit, the final wait and the clean-up.
#include <gtest/gtest.h>

#include "srcApp/apgsub/playerbuf.h"
#include "srcApp/apgsub/ufade.h"
#include "srcApp/apgsub2/msgctrl.h"
#include "srcApp/apqsub/qsdvd.h"
#include "srcApp/apqsub/qsitem.h"
#include "srcApp/apqsub/qsmodel.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcApp/apqsub/qsse.h"
#include "srcApp/apqsub/qsview.h"
#include "srcSys/syssub/fade.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/pad.h"
#include "tests/app/mic/fake_cell.h"
#include "tests/app/screen/fake_gim.h"
#include "tests/app/stage/fake_avatar.h"

namespace {

// Drives the award show against the fake avatar, graphics and disc queue. A test picks an item,
// queues its loads, completes them by hand with loaded() and then steps frames until the show
// reaches the state under test.
class QsItemTest : public MicTest {
 protected:
  // Pairs of part and variant, tried in this order: head 3, body 2, then part 5 variant 4.
  QsItemList list[3] = {{0, 3}, {1, 2}, {5, 4}};
  u8 name[9] = {0x82, 0x60, 0x82, 0x61, 0x82, 0x62, 0x82, 0x63, 0x00};  // four full-width letters
  void SetUp() override {
    MicTest::SetUp();
    fakeGim.reset();
    fakeStage.reset();
    for (auto& a : fakeStage.av) a.loadDone = true;
    msgCtrlEntry();
    // Clears the owned clothes, so an item won in one test is not skipped in the next.
    playerBuf[0] = PlayerBuf{};
    qsPlayerRunIndex[0] = 0;
    qsPlayerData[0].type = QS_PLAYER_TYPE_HUMAN;
    for (s32 p = 0; p < MAIN_PAD_MAX; ++p) pad_pls[p] = 0;
    qsViewInit();
    qsDvdInit();
    qsMusicInit();
    qsModelInit();
    qsItemInit();
    fakeStage.av[0].parts.kind = 1;
  }
  void TearDown() override {
    qsItemExit();
    msgCtrlExit();
    fakeGim.release();
    MicTest::TearDown();
  }
  static QsItemDef& d() { return qsItemDef; }
  // The item step runs before the figure step, so a figure reload it asks for can begin in the
  // same frame.
  static void frame() {
    qsItemCtrl();
    qsModelCtrl();
    fadeUsrCont();
  }
  // The disc data queue has loaded every entry it was given.
  static void loaded() {
    for (QsDvdTbl& e : qsDvdDef.tbl) {
      if (e.proc == 0) continue;
      e.proc = 0;
      // A finished load leaves data present and a finished free leaves none, so this helper
      // completes both the loading and the clean-up.
      e.datFg = e.mode == QS_DVD_MODE_LOAD ? 1 : 0;
    }
    qsDvdDef.procFg = 0;
  }
  // Tests the condition before each frame and returns the frames run, 0 if it already held. A
  // timeout just returns max, so the checks after the call have to catch it.
  template <typename F>
  static s32 until(F done, s32 max = 2000) {
    s32 n = 0;
    while (!done() && n < max) frame(), ++n;
    return n;
  }
  static void ready(s32 n) {
    qsModelRead(n, 0);
    until([n] { return qsModelDef.tbl[n].readFg == 0; });
    qsModelDisp(n, 0);
  }
  // The first frame puts the loads in the table, which loaded() needs to find them; the second
  // notices they are done and builds the objects.
  void loadShow() {
    qsItemSet(0, 10, 1, 2, 20, list, 3);
    qsItemDataRead();
    frame();
    loaded();
    frame();
  }
};

TEST_F(QsItemTest, ChoosesTheFirstItemNotOwnedInStoryModeOnly) {
  pbClothSet(0, 3);
  qsItemSet(0, 10, 1, 2, 20, list, 3);
  EXPECT_EQ(d().listIdx, 1);
  EXPECT_EQ(qsItemDataCheck(), 1);
  EXPECT_EQ(d().bank, 20);

  pbClothSet(1, 2);
  pbClothSet(5, 4);
  qsItemReset();
  qsItemSet(0, 10, 1, 2, 20, list, 3);
  EXPECT_EQ(qsItemDataCheck(), 0);
  EXPECT_EQ(d().itemList, nullptr);  // nothing stored
  // Part 6 and variant 16 are refused for their values: the player was given neither.
  QsItemList bad[2] = {{6, 1}, {2, 16}};
  qsItemSet(0, 10, 1, 2, 20, bad, 2);
  EXPECT_EQ(qsItemDataCheck(), 0);

  // With nothing owned the first item would qualify again, so the refusal below comes from the
  // game mode.
  playerBuf[0] = PlayerBuf{};
  gamePrm.xGameMode = 1;
  qsItemSet(0, 10, 1, 2, 20, list, 3);
  EXPECT_EQ(qsItemDataCheck(), 0);
  qsItemStart();
  EXPECT_EQ(qsItemCheck(), 0);
}

TEST_F(QsItemTest, LoadsThreeSetsAndBuildsTheShowsObjects) {
  qsItemSet(0, 10, 1, 2, 20, list, 3);
  qsItemDataRead();
  frame();
  s32 seen = 0;
  for (const QsDvdTbl& e : qsDvdDef.tbl) {
    if (e.proc == 0) continue;
    ++seen;
    const bool wall = e.queIdx == 0xF01 && e.mapIdx == 29 && e.aniIdx == 4 && e.aniCnt == 1 && e.bank == 20;
    const bool model = e.queIdx == 0xF02 && e.mapIdx == 27 && e.aniCnt == 0;
    const bool pics = e.queIdx == 0xF03 && e.mapIdx == 28 && e.aniIdx == 0 && e.aniCnt == 4 && e.bank == 21;
    EXPECT_TRUE(wall || model || pics) << e.queIdx;
  }
  EXPECT_EQ(seen, 3);
  // Another frame with the loads still outstanding must not report ready.
  frame();
  EXPECT_EQ(qsItemDataReadCheck(), 0);
  loaded();
  frame();
  EXPECT_EQ(qsItemDataReadCheck(), 1);
  EXPECT_EQ(qsItemCheck(), 0);
  // Groups count from the 10 passed to qsItemSet: wall 10, frame 13, window 15, effect 17.
  EXPECT_EQ(d().cbWin->grp, 15);
  EXPECT_EQ(d().cbRing[1]->tx, 640.0f);
  EXPECT_EQ(d().cbFrame->grp, 13);
  EXPECT_EQ(d().cbEffect->scr, 2);
  EXPECT_EQ(d().cbEffect->grp, 17);
  EXPECT_EQ(d().wall.dispCnt, 6);
  EXPECT_EQ(d().wall.cbWall[5]->grp, 10);
  EXPECT_TRUE(fakeAnm(d().cbWin)->flag & DTSANMCB_FLAG_HIDE);
}

TEST_F(QsItemTest, TheShowFromFadeInToFadeOutAndTheCleanUp) {
  ready(0);
  pbClothSet(0, 3);  // the head is owned: the body item comes
  loadShow();
  // A reference to the table's pointer, so assigning it swaps the name the show looks up; the old
  // pointer returns once the name block is built.
  u8*& entry = mesgCtrlDataHeader[0x0B][0x51 + 17];  // kind 1, body variant 2
  u8* const empty = entry;
  entry = name;
  qsItemStart();
  frame();
  // Close-up of kind 1's body, name centred under the window, the item owned.
  EXPECT_FLOAT_EQ(gpViewBuf[2].roty, 18.0f);
  EXPECT_FLOAT_EQ(gpViewBuf[2].aty, 27.5f);
  ASSERT_TRUE(msgCtrlIsBlock(d().cbName));
  EXPECT_EQ(d().msgLen, 4);
  // Four letters of 32 make 128, so the name starts 64 left of centre, at 256.
  EXPECT_FLOAT_EQ(d().cbName->baseX, 320.0f - 4 * 32 / 2);
  EXPECT_EQ(d().cbName->alpha, 0);
  entry = empty;
  // The item is already owned after the show's first frame, not just at its end.
  EXPECT_NE(pbClothCk(1, 2), 0);
  EXPECT_EQ(fakeAnm(d().cbWin)->alpha, 0);
  until([] { return qsModelDef.tbl[0].readFg == 0 && qsItemDef.objRead == 1; });
  const PlayerParts& p = fakeStage.av[0].parts;
  EXPECT_EQ(p.kind, 1);
  EXPECT_EQ(p.head, 1);
  EXPECT_EQ(p.body, 2);  // the new item
  EXPECT_EQ(p.legs, 3);
  EXPECT_TRUE(fakeStage.av[0].shown);
  EXPECT_EQ(fakeStage.av[0].grp, 14);
  EXPECT_EQ(fadeScrChk(), -2);
  // The figure slides in from 200 to 0, then the window and the name fade in.
  frame();
  EXPECT_EQ(qsMusicDef.playNum, 26);
  // demoFunc holds the current step: the slide is over when the window step begins, and both fades
  // when it hands on.
  until([] { return qsItemDef.demoFunc == qsItemCtrlDemoWin; });
  EXPECT_EQ(qsModelDef.tbl[0].px, 0.0f);
  until([] { return qsItemDef.demoFunc != qsItemCtrlDemoWin; });
  EXPECT_EQ(fakeAnm(d().cbWin)->alpha, 255);
  EXPECT_EQ(d().cbName->alpha, 255);
  // The effect plays once to its end and is hidden again; then 300 frames of wait.
  until([] { return qsItemDef.demoFunc == qsItemCtrlDemoWait; });
  EXPECT_TRUE(fakeGimSlot(d().cbEffect)->hidden);
  EXPECT_TRUE(fakeGimSlot(d().cbEffect)->stopped);
  EXPECT_GE(fakeGimSlot(d().cbEffect)->time, 9.0f);
  EXPECT_EQ(until([] { return qsItemDef.demoFg == 0; }), 300);
  until([] { return qsItemCheck() == 0; });
  EXPECT_EQ(fadeScrChk(), 2);  // held faded out

  // Set before the clean-up reloads the figure. Body 6 differs from the awarded 2, so the check
  // below can tell the two outfits apart.
  playerBuf[0].partsBuf = PlayerParts{1, 5, 6, 7, 8, 9, 2, 0};
  qsItemFree();
  // The objects go first, while the three disc frees are still pending; the show turns idle after
  // those complete.
  until([] { return qsItemDef.procFunc == qsItemCtrlEnd; });
  EXPECT_EQ(d().cbWin, nullptr);
  EXPECT_EQ(d().wall.cbWall[0], nullptr);
  s32 freeing = 0;
  for (const QsDvdTbl& e : qsDvdDef.tbl) freeing += e.mode == QS_DVD_MODE_FREE && e.proc == 1;
  EXPECT_EQ(freeing, 3);
  loaded();
  frame();
  EXPECT_EQ(qsItemCheck(), 0);
  EXPECT_EQ(d().listIdx, -1);
  until([] { return qsModelDef.tbl[0].readFg == 0; });
  EXPECT_EQ(fakeStage.av[0].parts.body, 6);  // its own outfit again
  // Explicit parts win over the player's own at a read, so the override must be gone or later
  // reads would still wear the item.
  EXPECT_EQ(qsModelDef.tbl[0].direct.kind, QS_MODEL_NO_DIRECT);
}

TEST_F(QsItemTest, AEndsTheFinalWaitAtOnce) {
  ready(0);
  loadShow();
  qsItemStart();
  until([] { return qsItemDef.demoFunc == qsItemCtrlDemoWait; });
  frame();
  pad_pls[0] = 0x0100;
  frame();
  // frame() does not clear the pad, so the press is ended by hand after one frame.
  pad_pls[0] = 0;
  EXPECT_EQ(d().demoFg, 0);
}

}  // namespace
