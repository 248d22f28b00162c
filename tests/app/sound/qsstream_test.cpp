// Stream requests of the host's spoken lines.
#include <gtest/gtest.h>

#include "srcApp/apgsub/ufade.h"
#include "srcApp/apqsub/qsdvd.h"
#include "srcApp/apqsub/qsstream.h"
#include "srcCom/worku0/worku0.h"
#include "tests/app/sound/fake_audio.h"

namespace {
class QsStreamTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    qsStreamInit();
  }
  static std::vector<s32> list() {
    return std::vector<s32>(qsStreamDef.procList, qsStreamDef.procList + qsStreamDef.listUseMax);
  }
  // The stream plays until the front end reports it gone.
  static void streamEnds() { fakeAudio.stream = -1; }
};
}  // namespace

TEST_F(QsStreamTest, PlayRequestStartsWaitsForTheVoiceAndEnds) {
  qsStreamStart(5);
  EXPECT_EQ(qsStreamCheck(), 1);
  qsStreamCtrl();  // the head is chosen
  EXPECT_TRUE(fakeAudio.take().empty());
  qsStreamCtrl();  // started
  EXPECT_EQ(fakeAudio.take(), (Calls{"stream 2 5 2 5"}));
  EXPECT_EQ(qsStreamDef.runFg, 1);
  qsStreamCtrl();  // not audible yet: the head stays
  EXPECT_EQ(list(), (std::vector<s32>{5}));
  gamePrm.xTelop = 1;
  qsStreamCtrl();
  EXPECT_TRUE(list().empty());
  EXPECT_EQ(qsStreamCheck(), 1);  // still running
  qsStreamCtrl();
  EXPECT_EQ(qsStreamDef.procFg, 0);
  streamEnds();
  qsStreamCtrl();
  EXPECT_EQ(qsStreamCheck(), 0);
  EXPECT_TRUE(fakeAudio.take().empty());
}

TEST_F(QsStreamTest, LaterRequestsGetAStopBetweenThem) {
  qsStreamStart(5);
  qsStreamStart(7);
  EXPECT_EQ(list(), (std::vector<s32>{5, 7}));
  qsStreamStart(9);
  EXPECT_EQ(list(), (std::vector<s32>{5, 7, -1, 9}));
  qsStreamStop();
  qsStreamStart(0);  // no stream: dropped, so the list cannot end while requests remain
  EXPECT_EQ(list(), (std::vector<s32>{5, 7, -1, 9, -1}));
}

TEST_F(QsStreamTest, SeventeenthRequestIsDroppedUntilTheHeadIsTaken) {
  for (s32 i = 0; i < QS_STREAM_LIST_NUM; ++i) qsStreamStop();
  qsStreamStart(3);
  EXPECT_EQ(qsStreamDef.listUseMax, QS_STREAM_LIST_NUM);
  qsStreamCtrl();  // StopInit chosen
  qsStreamCtrl();  // stop asked, StopWait next
  qsStreamCtrl();  // no stream: head removed and, with no play left, the list cleared
  EXPECT_EQ(qsStreamDef.listUseMax, 0);
  qsStreamStart(3);
  EXPECT_EQ(list(), (std::vector<s32>{3}));
}

TEST_F(QsStreamTest, FadeOutStopsTheStreamAndCancelsWaitingLines) {
  qsStreamStart(5);
  qsStreamStart(7);
  qsStreamCtrl();
  qsStreamCtrl();
  fakeAudio.take();
  ufadeSet(1);
  qsStreamCtrl();  // every play request becomes a stop and a stop is appended
  EXPECT_EQ(list(), (std::vector<s32>{-1, -1, -1}));
  gamePrm.xTelop = 1;
  qsStreamCtrl();  // line audible: head removed (another stop appended while it runs)
  qsStreamCtrl();  // StopInit chosen
  qsStreamCtrl();  // stop asked
  EXPECT_EQ(fakeAudio.take(), (Calls{"streamStop"}));
  EXPECT_EQ(qsStreamDef.runFg, 0);
  streamEnds();
  qsStreamCtrl();  // stop done, only stops remain: the list is cleared
  EXPECT_EQ(qsStreamDef.listUseMax, 0);
  ufadeMake(0);
  for (int i = 0; i < 5; ++i) qsStreamCtrl();
  EXPECT_TRUE(fakeAudio.take().empty());  // nothing plays after the fade-in
  EXPECT_EQ(qsStreamCheck(), 0);
}

TEST_F(QsStreamTest, PlayRequestRefusedWhenItsTurnComesIsDropped) {
  qsStreamStart(5);
  fakeAudio.warning = 1;
  qsStreamCtrl();  // the head is chosen, then turned into a stop
  EXPECT_EQ(list(), (std::vector<s32>{-1}));
  qsStreamCtrl();  // cancelled since it was chosen: removed
  EXPECT_TRUE(list().empty());
  EXPECT_TRUE(fakeAudio.take().empty());
  fakeAudio.warning = 0;
  qsStreamInit();
  qsStreamStart(5);
  qsStreamCtrl();
  fakeAudio.pauseEnd = 1;
  qsStreamCtrl();  // PlayInit drops the head
  EXPECT_TRUE(fakeAudio.take().empty());
  EXPECT_EQ(qsStreamDef.runFg, 0);
}

TEST_F(QsStreamTest, PlayWaitsForTheOtherQuizLoads) {
  struct Case {
    s32 readQueue, dvdProc, model, pull, pool;
    bool waits;
  };
  for (const Case& c : {Case{1, 0, 0, 0, 1, true}, Case{0, 1, 0, 0, 1, true}, Case{0, 0, 1, 0, 1, true},
                        Case{0, 0, 0, 1, 0, true}, Case{0, 0, 0, 1, 1, false}, Case{0, 0, 0, 0, 0, false}}) {
    qsStreamInit();
    fakeAudio = FakeAudio{};
    fakeAudio.readQueue = c.readQueue;
    qsDvdDef.procFg = c.dvdProc;
    fakeAudio.modelRead = c.model;
    fakeAudio.genrePull = c.pull;
    fakeAudio.poolFull = c.pool;
    qsStreamStart(5);
    for (int i = 0; i < 4; ++i) qsStreamCtrl();
    EXPECT_EQ(fakeAudio.take().empty(), c.waits) << c.readQueue << c.dvdProc << c.model << c.pull << c.pool;
  }
  // The disc data queue holding back for this stream lets it start whatever else runs.
  qsStreamInit();
  fakeAudio.readQueue = 1;
  qsDvdDef.procFg = 1;
  qsDvdDef.waitFg = 1;
  qsStreamStart(5);
  qsStreamCtrl();
  qsStreamCtrl();
  EXPECT_EQ(fakeAudio.take(), (Calls{"stream 2 5 2 5"}));
}

TEST_F(QsStreamTest, StreamGoneBeforeItWasHeardEndsTheRequest) {
  gamePrm.DebugStreamMode = 1;  // muted: the front end never reports a stream
  qsStreamStart(5);
  qsStreamStart(6);
  qsStreamCtrl();
  qsStreamCtrl();  // started, and at once seen gone
  EXPECT_EQ(qsStreamDef.runFg, 0);
  qsStreamCtrl();  // PlayWait: no stream, head removed
  EXPECT_EQ(list(), (std::vector<s32>{6}));
  EXPECT_EQ(qsStreamDef.runFg, 0);
}

TEST_F(QsStreamTest, ExitFadesAndStopsButKeepsTheList) {
  qsStreamStart(5);
  qsStreamCtrl();
  qsStreamCtrl();
  fakeAudio.take();
  qsStreamExit();
  EXPECT_EQ(fakeAudio.take(), (Calls{"fade 60 0 4"}));
  EXPECT_EQ(qsStreamDef.procFunc, nullptr);
  EXPECT_EQ(qsStreamDef.procFg, 0);
  EXPECT_EQ(qsStreamDef.runFg, 0);
  EXPECT_EQ(list(), (std::vector<s32>{5}));
}
