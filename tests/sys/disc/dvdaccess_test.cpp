// Disc load queue: strict order, one read in flight, shared ranges, the stream hold-off, and
// the queue's hard cases (full ring, repeated heads, a forced free during the read).
#include "platform/include/host.h"
#include "srcSys/syssub/dvdaccess.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/task.h"
#include "tests/sys/disc/disc_fixture.h"

namespace {

// Steps the disc load queue by hand and checks its state between steps. Tests queue a group's
// head, then item ranges, and call frame() until dvdAccessEndChk answers 0. SetUp prepares the
// head and load buffers before it enters the queue, whose requests fill them.
class DvdAccessTest : public DiscTest {
 protected:
  void SetUp() override {
    DiscTest::SetUp();
    ecdExHeadBufAlloc(10);
    ecdExHeadBufAllInit();
    ecdExLoadBufAlloc(16);
    ecdExLoadBufAllInit();
    dvdAccessEntry(2, 1);
  }
  // One frame of the queue task, then the retrace.
  static void frame() {
    // The task walk comes first, so a read it starts can complete in the retrace and be collected
    // by the next frame's walk.
    taskcbCont();
    retrace();
  }
  // Returns the frames run, 0 if the queue is already empty. A stuck queue gives the limit, which
  // is why callers check for less than 100.
  static int framesUntilEmpty(int limit = 100) {
    int n = 0;
    while (dvdAccessEndChk() != 0 && n < limit) {
      frame();
      ++n;
    }
    return n;
  }
};

TEST_F(DvdAccessTest, RequestsCompleteInOrderOneReadAtATime) {
  dvdAccessSetAddHead(1, 417);
  ASSERT_LT(framesUntilEmpty(), 100);
  dvdAccessSetAddData(1, 0, 3, dvdromBufCode(2));
  dvdAccessSetAddData(1, 4, 9, dvdromBufCode(2));
  dvdAccessSetAddData(1, 10, 10, dvdromBufCode(1));
  std::vector<int> doneAt;
  int frames = 0;
  const EcdExLoad* seen[3] = {};
  while (dvdAccessEndChk() != 0 && frames < 100) {
    frame();
    ++frames;
    const s32 firsts[3] = {0, 4, 10};
    for (int i = 0; i < 3; ++i) {
      const EcdExLoad* lp = ecdExLoadSearch(1, firsts[i]);
      // The seen entry makes each range count once, in the frame where it is first found finished.
      if (!seen[i] && lp && lp->infop->loadFinish) {
        seen[i] = lp;
        doneAt.push_back(i);
      }
    }
    // Until the last range has loaded, the queue must still report work.
    if (doneAt.size() < 3) {
      EXPECT_EQ(dvdAccessEndChk(), 1);
    }
  }
  EXPECT_EQ(doneAt, (std::vector<int>{0, 1, 2}));
  // Three ranges at two frames or more each; reads overlapping in flight could finish sooner.
  EXPECT_GE(frames, 6);
  EXPECT_EQ(dvdAccessEndChk(), 0);
  EXPECT_EQ(ecdExLoadBufCnt, 3);
  EXPECT_NE(ecdDataOfsPointGet(1, 10), nullptr);
}

TEST_F(DvdAccessTest, ALoadedRangeIsSharedWithoutARead) {
  dvdAccessSetAddHead(1, 417);
  dvdAccessSetAddData(1, 57, 64, dvdromBufCode(2));
  framesUntilEmpty();
  const u32 reads = hostDiscReadCount();
  dvdAccessSetAddData(1, 60, 62, dvdromBufCode(2));
  // Items 60 to 62 lie inside the loaded 57 to 64, so one frame settles the request and only
  // loadCnt rises, from 1 to 2.
  EXPECT_EQ(framesUntilEmpty(), 1);
  EXPECT_EQ(hostDiscReadCount(), reads);
  EXPECT_EQ(ecdExLoadSearch(1, 60)->loadCnt, 2);
}

TEST_F(DvdAccessTest, NothingStartsWhileAStreamPlays) {
  // Any answer but -1 would do for a playing stream here; the head must stay queued, with no slot
  // taken, until -1 returns.
  discCalls.streamCheck = 0;
  dvdAccessSetAddHead(5, 24068);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(dvdAccessEndChk(), 1);
  EXPECT_EQ(ecdExHeadSearch(5), nullptr);
  discCalls.streamCheck = -1;
  EXPECT_LT(framesUntilEmpty(), 100);
  EXPECT_EQ(ecdExHeadLoadSyncChk(5), 0);
}

TEST_F(DvdAccessTest, ARepeatedHeadIsDoneWithoutASecondSlot) {
  dvdAccessSetAddHead(5, 24068);
  framesUntilEmpty();
  const u32 reads = hostDiscReadCount();
  dvdAccessSetAddHead(5, 24068);
  dvdAccessSetAddData(5, 0, 3, dvdromBufCode(2));
  EXPECT_LT(framesUntilEmpty(), 100);
  EXPECT_EQ(hostDiscReadCount(), reads + 1);  // the range only
  int slots = 0;
  // Counts over the whole buffer, since a search by group returns a single slot and would hide a
  // duplicate.
  for (int i = 0; i < ecdExHeadBufSize; ++i) slots += ecdExHeadBufp[i].grpNum == 5;
  EXPECT_EQ(slots, 1);
}

TEST_F(DvdAccessTest, AForcedFreeReleasesEveryUser) {
  dvdAccessSetAddHead(1, 417);
  for (int i = 0; i < 3; ++i) dvdAccessSetAddData(1, 57, 64, dvdromBufCode(2));
  framesUntilEmpty();
  ASSERT_EQ(ecdExLoadSearch(1, 57)->loadCnt, 3);
  // Item 60 names the range 57 to 64 that holds it, and the 1 forces the free: one call drops all
  // three users.
  dvdAccessFreeAddData(1, 60, 1);
  EXPECT_EQ(ecdExLoadSearch(1, 57), nullptr);
  EXPECT_EQ(ecdExLoadBufCnt, 0);
  dvdAccessFreeAddData(1, 60, 0);  // in no range: ignored
}

TEST_F(DvdAccessTest, AForcedFreeDuringTheReadWaitsForIt) {
  dvdAccessSetAddHead(1, 417);
  framesUntilEmpty();
  HostHeapUsage before{}, after{};
  // Measured once the head is loaded, so the later comparison covers just the range's heap 1
  // buffer.
  hostOsHeapUsage(memHeapHandle1, &before);
  dvdAccessSetAddData(1, 0, 9, dvdromBufCode(1));
  // The walk runs without its retrace, which keeps the read in flight for the free below.
  taskcbCont();  // started, not yet complete
  ASSERT_NE(ecdExLoadSearch(1, 0), nullptr);
  dvdAccessFreeAddData(1, 0, 1);
  EXPECT_EQ(ecdExLoadSearch(1, 0), nullptr);  // no longer answers
  EXPECT_EQ(ecdExLoadBufCnt, 1);              // but is not freed under the read
  retrace();
  EXPECT_LT(framesUntilEmpty(), 100);
  EXPECT_EQ(ecdExLoadBufCnt, 0);
  EXPECT_EQ(dvdromReadDone, 1);  // the reader was collected, not left waiting
  hostOsHeapUsage(memHeapHandle1, &after);
  EXPECT_EQ(after.usedBytes, before.usedBytes);
  // A fresh request on the same group shows that the queue and the reader still work after the
  // abandoned read.
  dvdAccessSetAddData(1, 0, 0, dvdromBufCode(2));
  EXPECT_LT(framesUntilEmpty(), 100);
  EXPECT_NE(ecdDataOfsPointGet(1, 0), nullptr);
}

TEST_F(DvdAccessTest, AFullQueueKeepsItsRequestsAndStops) {
  // The ring holds one request fewer than its slots. No frame runs here, so nothing is taken out
  // and no head is needed.
  for (int i = 0; i < DVD_ACCESS_CUE_NUM - 1; ++i) dvdAccessSetAddData(1, i, i, dvdromBufCode(2));
  const std::string msg = catchPanic([] { dvdAccessSetAddData(1, 0, 0, dvdromBufCode(2)); });
  EXPECT_NE(msg.find("queue is full"), std::string::npos) << msg;
  EXPECT_EQ(dvdAccessEndChk(), 1);
  // The refused request must leave setCnt where it was, with the earlier ones still waiting from
  // runCnt 0.
  EXPECT_EQ(dvdAccessBuf.setCnt, DVD_ACCESS_CUE_NUM - 1);
  EXPECT_EQ(dvdAccessBuf.runCnt, 0);
}

}  // namespace
