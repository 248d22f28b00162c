// Quiz read queue: order, one read at a time, collection by number, cancelling, the full
// node pool, and the single-range loader.
#include <algorithm>
#include <vector>

#include "srcApp/apgsub2/quizdvd.h"
#include "srcSys/syssub/ecd.h"
#include "tests/app/quiz/quiz_fixture.h"

namespace {

// Runs the quiz read queue against a disc group of twelve text items, numbered 0 to 11, and
// inspects its lists directly. A request returns a node number; that node goes from the waiting
// list reqP to procP while it is read, then to the finished list endP, and collecting it by number
// puts it back on freeP. The last cases poll the single-range loader, which works on top of the
// same queue, until it returns 1. Reads advance as frames are run, so the cases alternate requests
// or polls with frames.
class QuizDvdTest : public QuizDiscTest {
 protected:
  void SetUp() override {
    QuizDiscTest::SetUp();
    std::vector<Item> items;
    for (int i = 0; i < 12; ++i) items.push_back(textItem("g1 item " + std::to_string(i)));
    writeGroup(1, items);
    // The archive has to be written first, because this reads its offset table back from the disc
    // folder before the cases ask for items by number.
    loadHead(1);
  }
  // The lists are linked through queP and end in null, so an empty list, a null head, gives false.
  static bool onList(const QdvdCb* head, s32 no) {
    for (; head; head = head->queP) {
      if (head->no == no) return true;
    }
    return false;
  }
  static int listLength(const QdvdCb* head) {
    int n = 0;
    for (; head; head = head->queP) ++n;
    return n;
  }
};

TEST_F(QuizDvdTest, RequestsRunInOrderAndTheNextStartsInTheStepThatFindsOneDone) {
  const s32 a = quizDvdAccessSetAddData(1, 0, 1, dvdromBufCode(1));
  const s32 b = quizDvdAccessSetAddData(1, 4, 4, dvdromBufCode(1));
  const s32 c = quizDvdAccessSetAddData(1, 7, 9, dvdromBufCode(2));
  ASSERT_TRUE(a >= 0 && b >= 0 && c >= 0);
  EXPECT_NE(quizDvdAccessBusyChk(), 0);
  const s32 order[3] = {a, b, c};
  std::vector<s32> done;
  for (int n = 0; n < 100 && done.size() < 3; ++n) {
    frame();
    const size_t before = done.size();
    while (done.size() < 3 && onList(qdvdBuf.endP, order[done.size()])) done.push_back(order[done.size()]);
    ASSERT_LE(done.size(), before + 1);  // one completion per step
    // A step without a completion may have no read under way, so the number is compared only when
    // procP is set. It must then be the oldest unfinished request, such as b while done holds just
    // a.
    if (done.size() == before) {
      if (qdvdBuf.procP) {
        EXPECT_EQ(qdvdBuf.procP->no, order[done.size()]);
      }
    } else if (done.size() < 3) {
      // The next request was handed on in the same step.
      ASSERT_NE(qdvdBuf.procP, nullptr);
      EXPECT_EQ(qdvdBuf.procP->no, order[done.size()]);
      EXPECT_NE(quizDvdAccessBusyChk(), 0);
    }
  }
  EXPECT_EQ(done, (std::vector<s32>{a, b, c}));
  EXPECT_EQ(quizDvdAccessBusyChk(), 0);
  EXPECT_NE(ecdDataOfsPointGet(1, 8), nullptr);
  EXPECT_EQ(ecdExLoadSearch(1, 4)->loadCnt, 1);
}

// The end check answers 0 when it collects a finished request and 1 otherwise: still queued, a
// number no request holds (-1, 500) or already collected. Collecting returns the node, so the free
// list is full again at the end.
TEST_F(QuizDvdTest, AFinishedRequestIsCollectedOnce) {
  const s32 n = quizDvdAccessSetAddData(1, 2, 2, dvdromBufCode(1));
  EXPECT_EQ(quizDvdAccessEndChk(n), 1);  // still queued
  framesUntilIdle();
  EXPECT_EQ(quizDvdAccessEndChk(-1), 1);
  EXPECT_EQ(quizDvdAccessEndChk(500), 1);
  EXPECT_EQ(quizDvdAccessEndChk(n), 0);
  EXPECT_EQ(quizDvdAccessEndChk(n), 1);
  EXPECT_EQ(listLength(qdvdBuf.freeP), QDVD_NODE_NUM);
}

TEST_F(QuizDvdTest, ACancelledRequestIsReadThenFreedAndNeverReportsDone) {
  const s32 keep = quizDvdAccessSetAddData(1, 3, 3, dvdromBufCode(1));
  const s32 drop = quizDvdAccessSetAddData(1, 5, 6, dvdromBufCode(1));
  quizDvdAccessCancel(drop);
  quizDvdAccessCancel(-1);  // ignored
  // One past the highest node number, the upper counterpart of the -1 above.
  quizDvdAccessCancel(QDVD_NODE_NUM);
  framesUntilIdle();
  EXPECT_EQ(ecdExLoadSearch(1, 5), nullptr);
  EXPECT_NE(ecdExLoadSearch(1, 3), nullptr);
  // The cancelled node came back to the free list without anyone collecting it, so its owner must
  // not wait for an end check to answer 0.
  EXPECT_TRUE(onList(qdvdBuf.freeP, drop));
  EXPECT_EQ(qdvdCb[drop].flag, 0);
  EXPECT_EQ(quizDvdAccessEndChk(drop), 1);
  EXPECT_EQ(quizDvdAccessEndChk(keep), 0);
}

TEST_F(QuizDvdTest, The129thOutstandingRequestIsRefused) {
  // With no frame in the loop every request stays outstanding, and fresh nodes are handed out in
  // number order, so request i gets node i. The remainder keeps the item inside the group: i = 12
  // asks for item 0 again.
  for (s32 i = 0; i < QDVD_NODE_NUM; ++i) ASSERT_EQ(quizDvdAccessSetAddData(1, i % 12, i % 12, dvdromBufCode(1)), i);
  EXPECT_EQ(quizDvdAccessSetAddData(1, 0, 0, dvdromBufCode(1)), -1);
  EXPECT_EQ(qdvdBuf.freeP, nullptr);
  EXPECT_EQ(listLength(qdvdBuf.reqP), QDVD_NODE_NUM);
  EXPECT_EQ(qdvdBuf.endP, nullptr);
}

TEST_F(QuizDvdTest, EndClearForgetsEveryCompletion) {
  const s32 a = quizDvdAccessSetAddData(1, 0, 0, dvdromBufCode(1));
  const s32 b = quizDvdAccessSetAddData(1, 1, 1, dvdromBufCode(1));
  framesUntilIdle();
  quizDvdAccessEndClear();
  EXPECT_EQ(quizDvdAccessEndChk(a), 1);
  EXPECT_EQ(quizDvdAccessEndChk(b), 1);
  EXPECT_EQ(listLength(qdvdBuf.freeP), QDVD_NODE_NUM);
}

TEST_F(QuizDvdTest, SingleRangeLoaderWaitsForTheStreamAndReportsOnce) {
  apg3DvdDataLoadWarkClr();
  quizCalls.streamCheck = 0;  // a stream plays
  int calls = 0;
  for (; calls < 5; ++calls) {
    EXPECT_EQ(apg3DvdDataLoad(1, 8, 10), 0);
    frame();
  }
  EXPECT_EQ(apg3StInfoDRCno, 1);
  EXPECT_TRUE(quizCalls.log.empty());
  quizCalls.streamCheck = -1;
  // Counting restarts here so that the minimum below covers just the calls made since the stream
  // became free.
  calls = 0;
  int result = 0;
  while (result == 0 && calls < 100) {
    result = apg3DvdDataLoad(1, 8, 10);
    ++calls;
    if (result == 0) {
      // No call that returned 0 may have the range already collected and done.
      frame();
    }
  }
  ASSERT_EQ(result, 1);
  EXPECT_GE(calls, 3);  // stream seen free, queued, then found done
  EXPECT_EQ(quizCalls.log, (std::vector<std::string>{"streamStop"}));
  EXPECT_NE(ecdDataOfsPointGet(1, 9), nullptr);
  EXPECT_EQ(apg3DvdDataLoad(1, 8, 10), 0);  // starts over
  apg3DvdDataFree(1, 8);
  EXPECT_EQ(ecdExLoadSearch(1, 8), nullptr);
}

TEST_F(QuizDvdTest, SingleRangeLoaderReportsNoSoonerThanItsFourthCallAndOnTheEarliest) {
  apg3DvdDataLoadWarkClr();
  int calls = 0;
  u8 result = 0;
  bool doneBefore = false;
  while (result == 0 && calls < 100) {
    // The range is done once the read queue is idle and the loader's request finished.
    doneBefore = calls >= 3 && quizDvdAccessBusyChk() == 0;
    result = apg3DvdDataLoad(1, 0, 2);
    ++calls;
    if (result == 0) {
      EXPECT_FALSE(doneBefore);
      frame();
    }
  }
  EXPECT_EQ(result, 1);
  EXPECT_GE(calls, 4);
}

TEST_F(QuizDvdTest, SingleRangeLoaderLeavesOtherOwnersCompletions) {
  const s32 other = quizDvdAccessSetAddData(1, 11, 11, dvdromBufCode(1));
  framesUntilIdle();
  apg3DvdDataLoadWarkClr();
  u8 result = 0;
  for (int n = 0; n < 100 && result == 0; ++n) {
    result = apg3DvdDataLoad(1, 0, 0);
    frame();
  }
  ASSERT_EQ(result, 1);
  // An answer of 0 shows that the finished node was still waiting for its owner, so the loader had
  // collected its own request without clearing the finished list.
  EXPECT_EQ(quizDvdAccessEndChk(other), 0);
}

}  // namespace
