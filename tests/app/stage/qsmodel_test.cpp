// Stage figures: appearance and serialised loading, freeing and reloading, the motion codes
// and their refusals, reservations, movement and the microphone-warning freeze.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "srcApp/apgsub4/gs4player.h"
#include "srcApp/apgsub4/gs4sub.h"
#include "srcApp/apqsub/qsmodel.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/works0/works0.h"
#include "tests/app/stage/fake_avatar.h"
#include "tests/support/sys_fixture.h"

namespace {

using Log = std::vector<std::string>;

class QsModelTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    fakeStage.reset();
    gamePrm = GamePrm{};
    mainCpuFrameRate = 1.0f;
    for (auto& a : fakeStage.av) a.loadDone = true;
    qsModelInit();
  }
  static QsModelWork& w(s32 n) { return qsModelDef.tbl[n]; }
  static s32 frames(s32 max, bool (*until)()) {
    s32 n = 0;
    while (!until() && n < max) {
      qsModelCtrl();
      ++n;
    }
    return n;
  }
  // Loads figure n and shows it, ready for motion codes.
  static void ready(s32 n) {
    qsModelRead(n, 0);
    for (s32 i = 0; i < 10 && (w(n).readFg & 1); ++i) qsModelCtrl();
    ASSERT_EQ(qsModelDataCheck(n), 1);
    qsModelDisp(n, 0);
    fakeStage.av[n].log.clear();
  }
};

TEST_F(QsModelTest, LoadChoosesTheAppearanceAndWaitsForAFreeDisc) {
  gamePrm.xQuizNo = 1;
  qsModelTask(4, 21, 0x300);
  qsModelScreen(4, 6, 2);
  qsModelPosSet(4, 10.0f, 0.0f, -5.0f);
  fakeStage.streamBusy = 1;
  qsModelRead(4, 0);
  qsModelCtrl();
  EXPECT_EQ(fakeStage.av[4].loads, 0);
  EXPECT_EQ(qsModelReadCheck(), 0);
  fakeStage.streamBusy = 0;
  qsModelCtrl();  // appearance and reads; then the load has ended; entry; last hand-over
  EXPECT_EQ(qsModelReadCheck(), 1);
  const PlayerParts& p = fakeStage.av[4].parts;
  EXPECT_EQ(p.kind, 10);
  EXPECT_EQ(p.body, 3);
  EXPECT_EQ(p.fitm, 5);
  qsModelCtrl();
  qsModelCtrl();
  EXPECT_TRUE(fakeStage.av[4].entered);
  EXPECT_EQ(fakeStage.av[4].task, 21);
  EXPECT_EQ(fakeStage.av[4].prio, 0x300);
  EXPECT_EQ(fakeStage.av[4].grp, 6);
  EXPECT_EQ(fakeStage.av[4].log, Log{"entry 0"});
  EXPECT_EQ(qsModelDataCheck(4), 1);
  EXPECT_EQ(qsModelReadCheck(), 1);
  qsModelCtrl();
  EXPECT_EQ(qsModelReadCheck(), 0);
  EXPECT_EQ(w(4).readFg, 0);
  EXPECT_EQ(fakeStage.av[4].px, 10.0f);
  EXPECT_EQ(fakeStage.mouthSteps, 2);  // the host's mouth steps once it is loaded

  // A computer rival in story mode wears its character; explicit parts win over it.
  gamePrm.xVsModeFlg = 1u << 1;
  qsModelRead(1, 5);
  frames(10, [] { return qsModelDef.tbl[1].readFg == 0; });
  EXPECT_EQ(fakeStage.av[1].parts.kind, gs4PlayerInfoBuf[5].kind);
  EXPECT_EQ(fakeStage.av[1].parts.body, gs4PlayerInfoBuf[5].body);
  qsModelDirectSet(1, 3, 1, 2, 3, 4, 5, 6);
  qsModelRead(1, 5);
  frames(20, [] { return qsModelDef.tbl[1].readFg == 0; });
  EXPECT_EQ(fakeStage.av[1].exits, 1);
  EXPECT_EQ(fakeStage.av[1].clears, 1);
  EXPECT_EQ(fakeStage.av[1].loads, 2);
  EXPECT_EQ(fakeStage.av[1].parts.kind, 3);
  EXPECT_EQ(fakeStage.av[1].parts.fitm, 6);
  EXPECT_TRUE(fakeStage.av[1].entered);
}

TEST_F(QsModelTest, OneFigureLoadsAtATimeAndAReadDuringALoadDoesNotHang) {
  fakeStage.av[0].loadDone = false;
  qsModelRead(0, 0);
  qsModelRead(2, 0);
  qsModelCtrl();
  EXPECT_EQ(fakeStage.av[0].loads, 1);
  EXPECT_EQ(fakeStage.av[2].loads, 0);  // waits behind figure 0
  qsModelRead(0, 0);                    // asked again while its load runs
  for (s32 i = 0; i < 3; ++i) qsModelCtrl();
  EXPECT_EQ(fakeStage.av[2].loads, 0);
  fakeStage.av[0].loadDone = true;
  frames(40, [] { return qsModelDef.tbl[0].readFg == 0 && qsModelDef.tbl[2].readFg == 0; });
  EXPECT_EQ(w(0).readFg, 0);
  EXPECT_EQ(w(2).readFg, 0);
  EXPECT_EQ(fakeStage.av[0].loads, 2);  // loaded, freed and loaded again
  EXPECT_EQ(fakeStage.av[0].clears, 1);
  EXPECT_EQ(fakeStage.av[2].loads, 1);
  EXPECT_EQ(qsModelReadCheck(), 0);
}

// Every motion of a sequence ends one frame after it starts.
TEST_F(QsModelTest, MotionCodesPlayTheirSequences) {
  struct Case {
    s32 code;
    s32 firstFrame;  // frame of the first avatar call
    Log log;
  };
  const Case cases[] = {
      {100, 0, {"now 0"}},
      {200, 0, {"rep 0"}},
      {300, 1, {"once 2", "set 0"}},
      {400, 2, {"once 3", "rep 4"}},
      {500, 2, {"once 6", "rep 7"}},
      {600, 1, {"req", "once 8", "rep 9"}},
      {700, 1, {"once 10", "once 12", "set 0"}},
      {800, 1, {"rep 13", "set 0"}},
      {900, 1, {"once 5", "set 0"}},
      {1000, 1, {"once 14"}},
      {1100, 1, {"rep 1"}},
      {1400, 1, {"rep 19"}},
      {1600, 1, {"once 21", "rep 22"}},
      {1800, 1, {"once 18", "set 0"}},
      {1900, 2, {"once 15", "rep 16"}},
      {2200, 1, {"rep 7"}},
  };
  ready(0);
  FakeAvatar& a = fakeStage.av[0];
  for (const Case& c : cases) {
    qsModelOldMotClear(0);
    a.log.clear();
    qsModelMotSet(0, c.code);
    s32 first = a.log.empty() ? -1 : 0;
    for (s32 f = 1; f <= 20 && qsModelCheck(0); ++f) {
      a.ended = true;
      qsModelCtrl();
      if (first < 0 && !a.log.empty()) first = f;
    }
    EXPECT_EQ(a.log, c.log) << c.code;
    EXPECT_EQ(first, c.firstFrame) << c.code;
    EXPECT_EQ(qsModelCheck(0), 0) << c.code;
  }
}

TEST_F(QsModelTest, RefusalsAndTheRememberedCode) {
  qsModelMotSet(0, 1100);  // not loaded
  ready(0);
  qsModelDisp(0, 1);
  qsModelMotSet(0, 1100);  // hidden
  EXPECT_EQ(w(0).oldMotNum, 0);
  qsModelDisp(0, 0);
  qsModelMotSet(0, 1250);  // not a code: remembered only
  EXPECT_EQ(w(0).oldMotNum, 1250);
  qsModelMotSet(0, 1100);
  qsModelCtrl();
  qsModelMotSet(0, 1100);  // the same code again, long after it ended
  qsModelCtrl();
  EXPECT_EQ(fakeStage.av[0].log, Log{"rep 1"});
  qsModelOldMotClear(0);
  qsModelMotSet(0, 1100);
  qsModelCtrl();
  EXPECT_EQ(fakeStage.av[0].log, (Log{"rep 1", "rep 1"}));
}

TEST_F(QsModelTest, CountdownsOfSaluteAndFlashAndSilencedSequences) {
  ready(0);
  FakeAvatar& a = fakeStage.av[0];
  qsModelMotSet(0, 700);  // motion 10 never ends: the countdown of 30 moves on
  s32 f = 0;
  while (a.log.size() < 2 && f < 50) qsModelCtrl(), ++f;
  EXPECT_EQ(f, 31);
  EXPECT_EQ(a.log, (Log{"once 10", "once 12"}));

  a.log.clear();
  qsModelSeEnableSet(0, 1);
  qsModelMotSet(0, 2000);
  for (f = 0; f < 61; ++f) qsModelCtrl();
  EXPECT_EQ(a.log, (Log{"once 25", "nose"}));
  qsModelCtrl();
  EXPECT_EQ(a.log, (Log{"once 25", "nose", "rep 23", "nose"}));
  EXPECT_EQ(w(0).seFg, 0);  // the sequence has ended
  // Flash B while motion 25 still plays: neither it nor the countdown restarts.
  a.mot = 25;
  w(0).correction = 5;
  a.log.clear();
  qsModelMotSet(0, 2100);
  for (f = 0; f < 6; ++f) qsModelCtrl();
  EXPECT_TRUE(a.log.empty());
  qsModelCtrl();
  EXPECT_EQ(a.log, Log{"rep 24"});
}

TEST_F(QsModelTest, ReservationsMovementAndTheWarningFreeze) {
  ready(3);
  FakeAvatar& a = fakeStage.av[3];
  qsModelMotReserve(3, 1100, 2.0f);
  qsModelMotReserve(3, 1200, 2.0f);
  qsModelCtrl();
  EXPECT_TRUE(a.log.empty());
  qsModelCtrl();  // both due: both start in order, the later one is the sequence
  EXPECT_EQ(a.log, Log{"rep 23"});
  EXPECT_EQ(w(3).oldMotNum, 1200);
  EXPECT_EQ(w(3).reserve[0].mot, -1);
  qsModelCtrl();
  EXPECT_EQ(w(3).reserveFg, 0);

  Gs4PointKey path[3] = {{0, 0, 0, 0, 0}, {10, 0, 0, 90, 10}, {20, 0, 0, 180, 20}};
  qsModelMoveSet(3, path, 3, 0);
  qsModelMotReserve(3, 1400, 1.0f);
  fakeStage.warning = 1;
  for (s32 i = 0; i < 5; ++i) qsModelCtrl();
  EXPECT_EQ(w(3).moveTime, 0.0f);
  EXPECT_EQ(w(3).reserve[0].mot, 1400);
  qsModelRead(1, 0);  // loading goes on under the warning
  for (s32 i = 0; i < 4; ++i) qsModelCtrl();
  EXPECT_EQ(qsModelDataCheck(1), 1);
  fakeStage.warning = 0;
  for (s32 i = 0; i <= 10; ++i) qsModelCtrl();
  EXPECT_FLOAT_EQ(w(3).px, 10.0f);
  EXPECT_FLOAT_EQ(a.ry, 90.0f);
  EXPECT_EQ(a.log.back(), "rep 19");
  for (s32 i = 0; i < 20 && qsModelCheck(3); ++i) qsModelCtrl();
  EXPECT_EQ(w(3).moveFg, 0);
  EXPECT_FLOAT_EQ(w(3).px, 20.0f);

  qsModelExit();
  EXPECT_EQ(fakeStage.av[3].exits, 1);
  EXPECT_EQ(fakeStage.av[3].clears, 1);
  EXPECT_EQ(fakeStage.av[1].clears, 1);
}

}  // namespace
