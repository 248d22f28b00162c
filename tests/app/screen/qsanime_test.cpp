// Quiz picture helpers: putting table rows on objects, stepping cell animations, keyframed
// scales, and spot checks of the static tables.
#include <gtest/gtest.h>

#include "srcApp/apqsub/qsanime.h"
#include "srcSys/works0/works0.h"
#include "tests/app/mic/fake_cell.h"
#include "tests/app/screen/fake_gim.h"

namespace {

using QsAnimeTest = MicTest;

// Row 0: fixed pattern 3 of bank 0; row 1: the same of bank 2; row 2: timed, mode 1.
QsAnime2dData testRows[] = {
    {0, 7, 500, 0, 3, 12, 0x10, 40, 0.0f, 0.0f},
    {2, 7, 500, 0, 5, 12, 0x10, 40, 0.0f, 0.0f},
    {0, 7, 500, 501, 1, 14, 0x4, 60, 0.0f, 0.0f},
};

TEST_F(QsAnimeTest, DefSetMakesAHiddenPlacedObject) {
  ObjCb* o = nullptr;
  qsObj2dDefSet(&o, testRows, 0, 100.0f, 200.0f);
  ASSERT_NE(fakeAnm(o), nullptr);
  EXPECT_EQ(o->grp, 12);
  EXPECT_EQ(o->scr, 0x10);
  EXPECT_EQ(o->tx, 100.0f);
  EXPECT_EQ(o->ty, 200.0f);
  EXPECT_EQ(o->tz, 40.0f);
  EXPECT_EQ(o->sx * o->sy * o->sz, 1.0f);
  EXPECT_TRUE(fakeAnm(o)->flag & DTSANMCB_FLAG_HIDE);
  EXPECT_EQ(fakeAnm(o)->pattern, 3);
  EXPECT_EQ(fakeAnmTime(o), 0);
}

TEST_F(QsAnimeTest, SameBankFixedRowOnlySwitchesPattern) {
  ObjCb* o = nullptr;
  qsAnime2dSet(&o, testRows, 0);
  ASSERT_NE(o, nullptr);
  fakeAnm(o)->alpha = 7;  // a mark that a rebuilt record loses
  QsAnime2dData row = testRows[0];
  row.patNum = 9;
  qsAnime2dSet(&o, &row, 0);
  EXPECT_EQ(fakeAnm(o)->pattern, 9);
  EXPECT_EQ(fakeAnm(o)->alpha, 7);

  qsAnime2dSet(&o, testRows, 1);  // another bank rebuilds
  EXPECT_EQ(fakeAnm(o)->alpha, 255);
  EXPECT_EQ(fakeAnm(o)->bank, 2);
  EXPECT_EQ(o->work[0], 2);

  fakeAnm(o)->alpha = 7;
  qsAnime2dSet(&o, testRows, 2);  // a timed row rebuilds and runs
  EXPECT_EQ(fakeAnm(o)->alpha, 255);
  EXPECT_EQ(fakeAnmTime(o), 501);
  EXPECT_EQ(fakeAnm(o)->modeNum, 1);
  EXPECT_FALSE(fakeAnm(o)->flag & DTSANMCB_FLAG_STOP);
}

TEST_F(QsAnimeTest, NoRecordLeavesTheObjectOut) {
  dtsAnmcbBufSize = 0;  // no cell-animation record free
  ObjCb* o = nullptr;
  qsObj2dDefSet(&o, testRows, 2, 0.0f, 0.0f);
  EXPECT_EQ(o, nullptr);
}

TEST_F(QsAnimeTest, PlayOnceStopsReversedAtTheEnd) {
  ObjCb* o = nullptr;
  qsAnime2dSet(&o, testRows, 2);
  EXPECT_EQ(qsAnime2dUpdate(o, QS_ANIME_ONCE), 1);
  EXPECT_EQ(qsAnime2dUpdate(o, QS_ANIME_ONCE), 2);
  EXPECT_EQ(qsAnime2dUpdate(o, QS_ANIME_ONCE), -1);
  EXPECT_TRUE(fakeAnm(o)->flag & DTSANMCB_FLAG_STOP);
  EXPECT_LT(fakeAnm(o)->incFrame, 0.0f);
  EXPECT_EQ(qsAnime2dUpdate(o, QS_ANIME_ONCE), -1);  // stopped: no step
  EXPECT_EQ(fakeAnm(o)->datacnt, 2);
}

TEST_F(QsAnimeTest, LoopAndRefusals) {
  ObjCb* o = nullptr;
  qsAnime2dSet(&o, testRows, 2);
  EXPECT_EQ(qsAnime2dUpdate(o, QS_ANIME_LOOP), 0);
  EXPECT_EQ(qsAnime2dUpdate(o, 123), -1);
  EXPECT_EQ(fakeAnm(o)->datacnt, 2);  // both stepped
  dtsAnmcgDispSet(o, 0, 1);
  EXPECT_EQ(qsAnime2dUpdate(o, QS_ANIME_LOOP), -1);
  EXPECT_EQ(fakeAnm(o)->datacnt, 2);
  ObjCb* fixed = nullptr;
  qsAnime2dSet(&fixed, testRows, 0);
  EXPECT_EQ(qsAnime2dUpdate(fixed, QS_ANIME_LOOP), -1);
}

TEST_F(QsAnimeTest, ManualScaleForwardBackwardAndHold) {
  ObjCb* o = objcbGet();
  ASSERT_NE(o, nullptr);
  const QsAnimeKey* win = QsAnimeManualWinDat.data();
  s32 cnt = 19;
  EXPECT_EQ(qsAnimeManualUpdate(o, win, &cnt, 20, 10), 1);
  EXPECT_EQ(cnt, 20);
  EXPECT_EQ(o->sx, 1.0f);
  o->sx = 0.0f;
  EXPECT_EQ(qsAnimeManualUpdate(o, win, &cnt, 20, 10), 0);
  EXPECT_EQ(o->sx, 1.0f);  // key 19 held
  EXPECT_EQ(cnt, 20);

  cnt = 0;
  EXPECT_EQ(qsAnimeManualUpdate(o, QsAnimeManualPopDat.data(), &cnt, 25, 20), 1);
  EXPECT_EQ(o->sy, 1.0f);  // key 24 first
  mainCpuFrameRate = 2.0f;
  EXPECT_EQ(qsAnimeManualUpdate(o, win, &cnt, 20, 20), 1);  // key 18
  EXPECT_EQ(cnt, 3);
  EXPECT_EQ(o->sx, 1.0625f);
  cnt = 20;
  EXPECT_EQ(qsAnimeManualUpdate(o, win, &cnt, 20, 20), 0);
  EXPECT_EQ(o->sx, 0.0f);  // key 0 held

  o->sx = 5.0f;
  EXPECT_EQ(qsAnimeManualUpdate(o, win, &cnt, 0, 10), 0);  // no keys: untouched
  EXPECT_EQ(o->sx, 5.0f);
}

TEST(QsAnimeTables, SpotRows) {
  struct Case {
    const QsAnime2dData& r;
    s32 dat, tim, pat, grp, scr, prio;
  };
  const Case cases[] = {
      {qsAnimeBase2dDat[5], 994, 0, 1, 0, 0, 80},           {qsAnimeBase2dDat[11], 1019, 1025, 0, 0, 0, 90},
      {qsAnimeBase2dDat[18], 1031, 0, 6, 0, 0, 90},         {qsAnimeBase2dDat[44], 1068, 0, 11, 0, 0, 0},
      {qsAnimeBase2dDat[56], 1071, 1077, 0, 0, 0, 0},       {qsAnimeBingo2dDat[20], 1414, 0, 16, 42, 16, 0},
      {qsAnimeBingo2dDat[63], 1449, 1454, 0, 23, 16, 0},    {qsAnimeName2dDat[12], 1375, 0, 7, 0, 0, 0},
      {qsAnimeVoldane2dDat[23], 1387, 1390, 0, 30, 16, 20}, {qsAnimeRoulette2dDat[13], 1458, 0, 9, 60, 4, 0},
      {qsAnimeTelop2dDat[285], 1080, 1170, 0, 0, 0, 0},     {qsAnimeTelop2dDat[92], 1268, 1269, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.r.grpNum, 7);
    EXPECT_EQ(c.r.datNum, c.dat);
    EXPECT_EQ(c.r.timNum, c.tim) << c.dat;
    EXPECT_EQ(c.r.patNum, c.pat) << c.dat;
    EXPECT_EQ(c.r.rndGrp, c.grp) << c.dat;
    EXPECT_EQ(c.r.rndScr, c.scr) << c.dat;
    EXPECT_EQ(c.r.prio, c.prio) << c.dat;
  }
  EXPECT_EQ(qsAnimeItem2dDat[4].width, 512.0f);
  EXPECT_EQ(qsDvdMapDat[27].imgGrp, 0);
  EXPECT_EQ(qsDvdMapDat[32].colDat, 1070);
  EXPECT_EQ(qsAnimeItem3dDat[0].cmrDatNum, 975);
  EXPECT_EQ(QsAnimeManualOutDat[28].y, 1.0f);
  EXPECT_EQ(QsAnimeManualBounceUpDat[34].y, 2.0f);
}

}  // namespace

namespace {

using QsAnime3dTest = ModelSlotTest;

TEST_F(QsAnime3dTest, DefSetLoadsModelAndMotionHidden) {
  ObjCb* o = nullptr;
  QsAnime3dData row = qsAnimeItem3dDat[0];
  row.rndGrp = 3;
  row.rndScr = 0x2;
  qsObj3dDefSet(&o, &row, 0, 1.0f, 2.0f, 3.0f);
  FakeGimSlot* s = fakeGimSlot(o);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->model, 973);
  EXPECT_EQ(s->motion, 974);
  EXPECT_EQ(s->texanm, 974);
  EXPECT_TRUE(s->hidden);
  EXPECT_TRUE(s->zmode);
  EXPECT_FALSE(s->stopped);
  EXPECT_EQ(o->grp, 3);
  EXPECT_EQ(o->scr, 0x2);
  EXPECT_EQ(o->tz, 3.0f);
  EXPECT_EQ(qsAnime3dUpdate(o, QS_ANIME_ONCE), -1.0f);  // hidden

  QsAnime3dData keep{0, 0, 7, 980, 0, 0, 0, 0};  // no model: only the motion changes
  qsAnime3dSet(&o, &keep, 0);
  EXPECT_EQ(fakeGimSlot(o)->model, 973);
  EXPECT_EQ(fakeGimSlot(o)->motion, 980);
}

TEST_F(QsAnime3dTest, PlayOnceStopsBeforeTheLastFrame) {
  ObjCb* o = nullptr;
  qsObj3dDefSet(&o, qsAnimeItem3dDat, 0, 0.0f, 0.0f, 0.0f);
  gimcgDispSet(o, 0, 0);
  fakeGimSlot(o)->maxTime = 3.0f;
  EXPECT_EQ(qsAnime3dUpdate(o, QS_ANIME_ONCE), 0.0f);
  EXPECT_EQ(qsAnime3dUpdate(o, QS_ANIME_ONCE), 1.0f);
  EXPECT_EQ(qsAnime3dUpdate(o, QS_ANIME_ONCE), -1.0f);  // 2 is not below 3 - 1
  EXPECT_TRUE(fakeGimSlot(o)->stopped);
  EXPECT_EQ(qsAnime3dUpdate(o, QS_ANIME_LOOP), 0.0f);
  EXPECT_EQ(qsAnime3dUpdate(o, 5), -1.0f);
  ObjCb* none = nullptr;
  qsAnime3dSet(&none, qsAnimeBase3dDat, 0);
  EXPECT_EQ(qsAnime3dUpdate(objcbGet(), QS_ANIME_LOOP), -1.0f);  // no model slot
}

}  // namespace
