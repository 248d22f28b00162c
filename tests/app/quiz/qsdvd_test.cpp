// Quiz disc data queue: order by queue index, bank binding, holding back for streams and
// figures, freeing, the full table, and other owners' completions left alone.
#include <vector>

#include "srcApp/apgsub2/quizdvd.h"
#include "srcApp/apqsub/qsdvd.h"
#include "srcSys/syssub/ecd.h"
#include "tests/app/quiz/quiz_fixture.h"

namespace {

// The disc data queue is run here against a real archive, group 7 with sixteen small text items.
// qsDvdQueue enters a set from the maps into a table slot, qsDvdCtrl moves the queue on, and frame
// lets the disc tasks do the reading, so loading needs both calls in turn. Tests watch qsDvdDef
// for the state of a slot, ecd lookups for what is in memory, and quizCalls for bank bindings and
// for faking a busy disc.
class QsDvdTest : public QuizDiscTest {
 protected:
  void SetUp() override {
    QuizDiscTest::SetUp();
    std::vector<Item> items;
    for (int i = 0; i < 16; ++i) items.push_back(textItem("g7 item " + std::to_string(i)));
    writeGroup(7, items);
    loadHead(7);
    qsDvdInit();
  }
  // The scene's frame: the queue's step, then every task.
  static void sceneFrame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      qsDvdCtrl();
      frame();
    }
  }
  // Runs until the queue has no work; the order in which entries finished loading.
  static std::vector<s32> loadOrder(int limit = 300) {
    std::vector<s32> order;
    std::vector<bool> seen(QS_DVD_TBL_NUM);
    // The limit keeps a stuck queue from hanging the test; the order then comes back short and the
    // comparison fails.
    for (int n = 0; n < limit && qsDvdAccessCheck(); ++n) {
      sceneFrame();
      for (s32 i = 0; i < QS_DVD_TBL_NUM; ++i) {
        if (qsDvdDef.tbl[i].datFg && !seen[i]) {
          seen[i] = true;
          order.push_back(i);
        }
      }
    }
    return order;
  }
  // Each map gives a group with its first and last item, then group and item for the image bank
  // and for the colour bank. Map 0 reads items 0 to 2 of group 7 and binds images from item 1 and
  // colours from item 2. Map 3 has group 0 and so nothing to read.
  QsDvdMap maps[4] = {{7, 0, 2, 7, 1, 7, 2}, {7, 3, 5, 7, 3, 7, 4}, {7, 6, 8, 7, 7, 7, 8}, {0, 0, 0, 7, 9, 7, 10}};
  QsAnime2dData ani[4] = {};
};

TEST_F(QsDvdTest, EntriesLoadByQueueIndexOneAtATimeAndBindTheirBank) {
  EXPECT_EQ(qsDvdQueue(maps, 0, ani, 1, 2, 3, 5), 0);
  EXPECT_EQ(qsDvdQueue(maps, 1, nullptr, 0, 0, 0, 2), 1);
  EXPECT_EQ(qsDvdQueue(maps, 2, nullptr, 0, 0, 0, 9), 2);
  EXPECT_EQ(qsDvdAccessCheck(), 1);
  // The argument is the queue index given as the last value to qsDvdQueue, not the table slot it
  // returned: index 5 sits in slot 0.
  EXPECT_EQ(qsDvdDatCheck(5), 0);
  // Slots 0, 1 and 2 carry queue indexes 5, 2 and 9, so the lowest index, in slot 1, loads first.
  EXPECT_EQ(loadOrder(), (std::vector<s32>{1, 0, 2}));
  EXPECT_EQ(qsDvdAccessCheck(), 0);
  EXPECT_EQ(qsDvdDatCheck(5), 1);
  EXPECT_NE(ecdDataOfsPointGet(7, 4), nullptr);
  EXPECT_EQ(quizCalls.log, (std::vector<std::string>{"img 3 7 1", "col 3 7 2"}));
  EXPECT_EQ(ani[0].bank, 0);
  EXPECT_EQ(ani[1].bank, 3);
  EXPECT_EQ(ani[2].bank, 3);
  EXPECT_EQ(ani[3].bank, 0);
}

TEST_F(QsDvdTest, EqualIndexesLoadInTableOrderAndASetWithoutGroupOnlyBinds) {
  qsDvdQueue(maps, 3, ani, 0, 1, 4, 1);
  qsDvdQueue(maps, 0, nullptr, 0, 0, 0, 1);
  qsDvdCtrl();  // no data group: done in the step that takes it, no read
  EXPECT_EQ(qsDvdDatCheck(1), 1);
  EXPECT_EQ(qsDvdDef.tbl[0].readNum, -2);
  EXPECT_EQ(ani[0].bank, 4);
  EXPECT_EQ(quizDvdAccessBusyChk(), 0);
  // Slot 0 was already done before this call and is therefore noted on the first pass, ahead of
  // slot 1, which still has to be read.
  EXPECT_EQ(loadOrder(), (std::vector<s32>{0, 1}));
}

TEST_F(QsDvdTest, HoldsBackWhileAStreamOrAFigureNeedsTheDisc) {
  qsDvdQueue(maps, 0, nullptr, 0, 0, 0, 0);
  for (s32* flag : {&quizCalls.qsStream, &quizCalls.modelRead}) {
    *flag = 1;
    sceneFrame(5);
    EXPECT_EQ(qsDvdDef.waitFg, 1);
    // The entry keeps its waiting step for all five frames, so nothing is lost and loading starts
    // once the flag is cleared.
    EXPECT_EQ(qsDvdDef.tbl[0].proc, 1);
    EXPECT_EQ(quizDvdAccessBusyChk(), 0);
    *flag = 0;
  }
  EXPECT_EQ(loadOrder(), (std::vector<s32>{0}));
  EXPECT_EQ(qsDvdDef.waitFg, 0);
}

TEST_F(QsDvdTest, FreeingTakesOneStepAndNoDiscAccess) {
  qsDvdQueue(maps, 1, nullptr, 0, 0, 0, 6);
  loadOrder();
  ASSERT_NE(ecdExLoadSearch(7, 3), nullptr);
  qsDvdFree(6);
  EXPECT_EQ(qsDvdDatCheck(6), 0);
  EXPECT_EQ(qsDvdAccessCheck(), 1);
  // No frame runs here, so the disc tasks get no turn: the release and the emptied slot come from
  // this single step. The index already reads as not loaded before it.
  qsDvdCtrl();
  EXPECT_EQ(ecdExLoadSearch(7, 3), nullptr);
  EXPECT_EQ(qsDvdDef.tbl[0].queIdx, -1);
  EXPECT_EQ(qsDvdAccessCheck(), 0);
}

TEST_F(QsDvdTest, AFullTableRefusesTheEntry) {
  for (s32 i = 0; i < QS_DVD_TBL_NUM; ++i) ASSERT_EQ(qsDvdQueue(maps, 3, nullptr, 0, 0, 0, i), i);
  EXPECT_EQ(qsDvdQueue(maps, 0, nullptr, 0, 0, 0, 99), -1);
}

TEST_F(QsDvdTest, OtherOwnersCompletionsStayCollectable) {
  const s32 other = quizDvdAccessSetAddData(7, 12, 12, dvdromBufCode(1));
  framesUntilIdle();
  qsDvdQueue(maps, 0, nullptr, 0, 0, 0, 0);
  loadOrder();
  ASSERT_EQ(qsDvdDatCheck(0), 1);
  // The other owner's read finished before the queue started its own. It can still be collected
  // because the queue takes only the completion of the read it issued.
  EXPECT_EQ(quizDvdAccessEndChk(other), 0);
}

TEST_F(QsDvdTest, ExitReleasesWhatIsLoaded) {
  qsDvdQueue(maps, 0, nullptr, 0, 0, 0, 0);
  loadOrder();
  qsDvdExit();
  EXPECT_EQ(ecdExLoadSearch(7, 0), nullptr);
  EXPECT_EQ(qsDvdDef.tbl[0].mapDat, nullptr);
}

}  // namespace
