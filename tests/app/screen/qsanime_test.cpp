// Quiz picture helpers: putting table rows on objects, stepping cell animations, keyframed
// scales, and the static tables row by row.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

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

// Group 12, mask 0x10 and depth 40 come from row 0, while x and y come from the call. The object
// starts hidden, so a caller has to show it before it can be stepped.
TEST_F(QsAnimeTest, DefSetMakesAHiddenPlacedObject) {
  ObjCb* o = nullptr;
  qsObj2dDefSet(&o, testRows, 0, 100.0f, 200.0f);
  ASSERT_NE(fakeAnm(o), nullptr);
  EXPECT_EQ(o->grp, 12);
  EXPECT_EQ(o->scr, 0x10);
  EXPECT_EQ(o->tx, 100.0f);
  EXPECT_EQ(o->ty, 200.0f);
  EXPECT_EQ(o->tz, 40.0f);
  // A product of 1 covers the three scale factors in one check.
  EXPECT_EQ(o->sx * o->sy * o->sz, 1.0f);
  EXPECT_TRUE(fakeAnm(o)->flag & DTSANMCB_FLAG_HIDE);
  EXPECT_EQ(fakeAnm(o)->pattern, 3);
  // Row 0 has time item 0, which marks a fixed picture: its patNum 3 is then the pattern to show.
  EXPECT_EQ(fakeAnmTime(o), 0);
}

TEST_F(QsAnimeTest, SameBankFixedRowOnlySwitchesPattern) {
  ObjCb* o = nullptr;
  qsAnime2dSet(&o, testRows, 0);
  ASSERT_NE(o, nullptr);
  fakeAnm(o)->alpha = 7;  // a mark that a rebuilt record loses
  // A copy is changed because testRows is shared with the other cases.
  QsAnime2dData row = testRows[0];
  row.patNum = 9;
  qsAnime2dSet(&o, &row, 0);
  EXPECT_EQ(fakeAnm(o)->pattern, 9);
  EXPECT_EQ(fakeAnm(o)->alpha, 7);

  qsAnime2dSet(&o, testRows, 1);  // another bank rebuilds
  EXPECT_EQ(fakeAnm(o)->alpha, 255);
  EXPECT_EQ(fakeAnm(o)->bank, 2);
  // The object's work[0] carries the bank of the row as well, so it has to follow the change from
  // 0 to 2.
  EXPECT_EQ(o->work[0], 2);

  fakeAnm(o)->alpha = 7;
  qsAnime2dSet(&o, testRows, 2);  // a timed row rebuilds and runs
  EXPECT_EQ(fakeAnm(o)->alpha, 255);
  EXPECT_EQ(fakeAnmTime(o), 501);
  // In a timed row patNum holds the mode, not a pattern: row 2 gives time item 501 and mode 1.
  EXPECT_EQ(fakeAnm(o)->modeNum, 1);
  EXPECT_FALSE(fakeAnm(o)->flag & DTSANMCB_FLAG_STOP);
}

TEST_F(QsAnimeTest, NoRecordLeavesTheObjectOut) {
  dtsAnmcbBufSize = 0;  // no cell-animation record free
  ObjCb* o = nullptr;
  qsObj2dDefSet(&o, testRows, 2, 0.0f, 0.0f);
  // The pointer stays null when no record can be had, so callers can tell failure from the pointer
  // alone.
  EXPECT_EQ(o, nullptr);
}

// Each call steps the animation and returns the key reached, 1 and then 2. The third call finds
// the end: it returns -1, sets the stop flag and leaves incFrame negative. A stopped animation is
// refused before stepping, which is why the key is still 2 after the fourth call.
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

// Looping reports 0 instead of the key number. An unknown mode such as 123 still steps before it
// returns -1, whereas a hidden object is refused without a step; the key count of 2 before and
// after hiding shows the difference. A fixed row has no timing to step and gives -1 too.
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
  // Count 19 is the last index of 20 keys: key 19 is applied, the count moves to 20 and the call
  // still returns 1. The next call finds the count at the key number and returns 0.
  s32 cnt = 19;
  EXPECT_EQ(qsAnimeManualUpdate(o, win, &cnt, 20, 10), 1);
  EXPECT_EQ(cnt, 20);
  EXPECT_EQ(o->sx, 1.0f);
  // Clearing the scale shows that a finished animation writes its held key again on each call
  // instead of leaving the object alone.
  o->sx = 0.0f;
  EXPECT_EQ(qsAnimeManualUpdate(o, win, &cnt, 20, 10), 0);
  EXPECT_EQ(o->sx, 1.0f);  // key 19 held
  EXPECT_EQ(cnt, 20);

  // The last argument picks the direction, 10 forward and 20 backward. Backward play uses key
  // number - 1 - count, so count 0 of 25 keys gives key 24.
  cnt = 0;
  EXPECT_EQ(qsAnimeManualUpdate(o, QsAnimeManualPopDat.data(), &cnt, 25, 20), 1);
  EXPECT_EQ(o->sy, 1.0f);  // key 24 first
  mainCpuFrameRate = 2.0f;
  // The key is chosen before the count advances. The previous call left the count at 1, so this
  // one uses key 20 - 1 - 1 = 18, and the frame step of 2 then moves the count to 3.
  EXPECT_EQ(qsAnimeManualUpdate(o, win, &cnt, 20, 20), 1);  // key 18
  EXPECT_EQ(cnt, 3);
  EXPECT_EQ(o->sx, 1.0625f);
  // Backward play finishes at the same count as forward play but holds the first key, whose scale
  // is 0.
  cnt = 20;
  EXPECT_EQ(qsAnimeManualUpdate(o, win, &cnt, 20, 20), 0);
  EXPECT_EQ(o->sx, 0.0f);  // key 0 held

  o->sx = 5.0f;
  EXPECT_EQ(qsAnimeManualUpdate(o, win, &cnt, 0, 10), 0);  // no keys: untouched
  EXPECT_EQ(o->sx, 5.0f);
}

// Samples fixed and timed rows from the picture tables by hand. A time item of 0 marks a fixed
// row, so 16 in Bingo row 20 is a pattern, while the 0 in row 63, timed by item 1454, is a mode.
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
  // A case keeps a reference to its row but no table name or index, so the item number is printed
  // to show which one failed.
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

// Every row of the picture tables and the disc data sets, against their row lists: "rows:
// item, pattern or time item and mode, group, mask, z" with ranges counted up together.
struct TableRows {
  const char* name;
  const QsAnime2dData* rows;
  // Taken from the table itself, so that a row added there without an entry in the list makes the
  // coverage check fail.
  size_t count;
  const char* list;
};
// In the lists, item is datNum, time is timNum, group is rndGrp, mask is rndScr and z is prio. A
// change to a table needs the same change here. Ranges run in step with the rows: "12-17: item
// 1031 time 1032-1037" gives row 14 time item 1034.
const TableRows kRows2d[] = {
    {"qsAnimeVoldane2dDat", qsAnimeVoldane2dDat, std::size(qsAnimeVoldane2dDat),
     "0: item 1383 pattern 0, group 20 mask 16 z 20; "
     "1-10: item 1382 patterns 0-9, group 30 mask 16 z 20; "
     "11: item 1389 pattern 0, group 20 mask 16 z 20; "
     "12-21: item 1388 patterns 0-9, group 30 mask 16 z 20; "
     "22: item 1389 pattern 1, group 40 mask 16 z 20; "
     "23: item 1387 time 1390 mode 0, group 30 mask 16 z 20"},
    {"qsAnimeRoulette2dDat", qsAnimeRoulette2dDat, std::size(qsAnimeRoulette2dDat),
     "0: item 1459 pattern 2, group 40 mask 4 z 0; 1: item 1459 pattern 0, group 40 mask 4 z 0; "
     "2: item 1459 pattern 1, group 55 mask 4 z 0; "
     "3: item 1457 time 1460 mode 0, group 50 mask 4 z 0; "
     "4-13: item 1458 patterns 0-9, group 60 mask 4 z 0"},
    {"qsAnimeBase2dDat", qsAnimeBase2dDat, std::size(qsAnimeBase2dDat),
     "0-3: item 991 patterns 0-3, group 0 mask 0 z 70; "
     "4-5: item 994 patterns 0-1, group 0 mask 0 z 80; "
     "6: item 1019 time 1020 mode 0, group 0 mask 0 z 90; "
     "7: item 1019 time 1023 mode 0, group 0 mask 0 z 90; "
     "8: item 1019 time 1021 mode 0, group 0 mask 0 z 90; "
     "9: item 1019 time 1024 mode 0, group 0 mask 0 z 90; "
     "10: item 1019 time 1022 mode 0, group 0 mask 0 z 90; "
     "11: item 1019 time 1025 mode 0, group 0 mask 0 z 90; "
     "12-17: item 1031 time 1032-1037 mode 0, group 0 mask 0 z 90; "
     "18: item 1031 pattern 6, group 0 mask 0 z 90; 19: item 1040 pattern 0, group 0 mask 0 z 0; "
     "20: item 1040 time 1042 mode 0, group 0 mask 0 z 0; "
     "21: item 1047 pattern 0, group 0 mask 0 z 0; "
     "22: item 1047 time 1049 mode 0, group 0 mask 0 z 0; "
     "23: item 1054 pattern 0, group 0 mask 0 z 0; "
     "24: item 1054 time 1056 mode 0, group 0 mask 0 z 0; "
     "25: item 1061 pattern 0, group 0 mask 0 z 0; "
     "26: item 1061 time 1063 mode 0, group 0 mask 0 z 0; "
     "27: item 986 pattern 0, group 0 mask 0 z 50; 28: item 987 pattern 0, group 0 mask 0 z 40; "
     "29: item 988 pattern 0, group 0 mask 0 z 40; 30-33: item 1028 patterns 4-7, group 0 mask 0 z 0; "
     "34-44: item 1068 patterns 1-11, group 0 mask 0 z 0; "
     "45-50: item 1071 patterns 0-5, group 0 mask 0 z 0; "
     "51-56: item 1071 time 1072-1077 mode 0, group 0 mask 0 z 0"},
    {"qsAnimeName2dDat", qsAnimeName2dDat, std::size(qsAnimeName2dDat),
     "0: item 1375 pattern 0, group 0 mask 0 z 0; 1: item 1375 pattern 0, group 0 mask 0 z 0; "
     "2: item 1375 pattern 0, group 0 mask 0 z 0; 3: item 1375 pattern 0, group 0 mask 0 z 0; "
     "4-8: item 1375 patterns 0-4, group 0 mask 0 z 0; 9: item 1375 pattern 0, group 0 mask 0 z 0; "
     "10-12: item 1375 patterns 5-7, group 0 mask 0 z 0; "
     "13-25: item 1378 patterns 0-12, group 0 mask 0 z 0"},
    {"qsAnimeItem2dDat", qsAnimeItem2dDat, std::size(qsAnimeItem2dDat),
     "0: item 978 pattern 2, group 0 mask 0 z 0; 1: item 978 pattern 0, group 0 mask 0 z 0; "
     "2: item 978 time 980 mode 0, group 0 mask 0 z 0; 3: item 979 pattern 0, group 0 mask 0 z 0; "
     "4: item 983 pattern 0, group 0 mask 0 z 0, size 512 x 512"},
    {"qsAnimeBingo2dDat", qsAnimeBingo2dDat, std::size(qsAnimeBingo2dDat),
     "0: item 1403 pattern 0, group 40 mask 16 z 0; 1: item 1408 pattern 0, group 40 mask 16 z 0; "
     "2: item 1408 pattern 11, group 42 mask 16 z 0; "
     "3: item 1408 time 1411 mode 0, group 41 mask 16 z 0; "
     "4: item 1414 pattern 9, group 43 mask 16 z 0; "
     "5-13: item 1414 patterns 0-8, group 43 mask 16 z 0; "
     "14: item 1414 time 1419 mode 0, group 43 mask 16 z 0; "
     "15: item 1414 time 1418 mode 0, group 43 mask 16 z 0; "
     "16: item 1414 time 1417 mode 0, group 43 mask 16 z 0; "
     "17: item 1414 time 1416 mode 0, group 43 mask 16 z 0; "
     "18: item 1414 time 1415 mode 0, group 43 mask 16 z 0; "
     "19: item 1414 time 1420 mode 0, group 43 mask 16 z 0; "
     "20: item 1414 pattern 16, group 42 mask 16 z 0; "
     "21-24: item 1435 time 1436-1439 mode 0, group 20 mask 16 z 0; "
     "25-27: item 1435 time 1440-1442 mode 0, group 21 mask 16 z 0; "
     "28-31: item 1435 time 1443-1446 mode 0, group 20 mask 16 z 0; "
     "32-35: item 1435 patterns 0-3, group 22 mask 16 z 0; "
     "36: item 1435 pattern 13, group 0 mask 16 z 0; 37: item 1435 pattern 12, group 1 mask 16 z 0; "
     "38-44: item 1425 time 1426-1432 mode 0, group 24 mask 16 z 0; "
     "45-51: item 1425 patterns 0-6, group 24 mask 16 z 0; "
     "52-58: item 1425 patterns 7-13, group 23 mask 16 z 0; "
     "59-62: item 1449 time 1450-1453 mode 0, group 22 mask 16 z 0; "
     "63: item 1449 time 1454 mode 0, group 23 mask 16 z 0"},
    {"qsAnimeTelop2dDat", qsAnimeTelop2dDat, std::size(qsAnimeTelop2dDat),
     "0-91: item 1173 time 1174-1265 mode 0, group 0 mask 0 z 0; "
     "92-195: item 1268 time 1269-1372 mode 0, group 0 mask 0 z 0; "
     "196-285: item 1080 time 1081-1170 mode 0, group 0 mask 0 z 0"},
};
// Each entry gives a set's first and last item, then its image and palette items. "No cell
// graphics" stands for 0 in all four image and palette fields.
const char kDvdRows[] =
    "0: 989-991 (image 989, palette 990); "
    "1: 992-994 (image 992, palette 993); 2: 1017-1025 (image 1017, palette 1018); "
    "3: 1029-1037 (image 1029, palette 1030); 4: 1379-1384 (image 1379, palette 1380); "
    "5: 1385-1390 (image 1385, palette 1386); 6: 1401-1405 (image 1401, palette 1402); "
    "7: 1406-1411 (image 1406, palette 1407); 8: 1412-1422 (image 1412, palette 1413); "
    "9: 1423-1432 (image 1423, palette 1424); 10: 1433-1446 (image 1433, palette 1434); "
    "11: 1447-1454 (image 1447, palette 1448); 12: 1455-1460 (image 1455, palette 1456); "
    "13: 1461-1463 (image 1461, palette 1462); 14: 1464-1467 (image 1464, palette 1465); "
    "15: 1038-1044 (image 1038, palette 1039); 16: 1045-1051 (image 1045, palette 1046); "
    "17: 1052-1058 (image 1052, palette 1053); 18: 1059-1065 (image 1059, palette 1060); "
    "19: 984-988 (image 984, palette 985); 20: 1171-1265 (image 1171, palette 1172); "
    "21: 1266-1372 (image 1266, palette 1267); 22: 1078-1170 (image 1078, palette 1079); "
    "23: 1373-1375 (image 1373, palette 1374); 24: 1376-1378 (image 1376, palette 1377); "
    "25: 1026-1028 (image 1026, palette 1027); 26: 1066-1068 (image 1066, palette 1067); "
    "27: 973-975 (no cell graphics); 28: 976-980 (image 976, palette 977); "
    "29: 981-983 (image 981, palette 982); 30: 969-970 (no cell graphics); "
    "31: 971-972 (no cell graphics); 32: 1069-1077 (image 1069, palette 1070)";

// Splits on a semicolon followed by one space, so a literal that continues on the next source line
// has to end with that space. An empty list gives no entries.
std::vector<std::string> entries(const char* list) {
  std::vector<std::string> out;
  std::string s(list);
  for (size_t at = 0; at < s.size();) {
    // The last entry has no separator; find then returns npos, which is cut to the string's
    // length, and stepping two past it ends the loop.
    const size_t end = std::min(s.find("; ", at), s.size());
    out.push_back(s.substr(at, end - at));
    at = end + 2;
  }
  return out;
}
// An optional group that took no part in the match yields the fallback, which lets absent parts of
// an entry be read like present ones.
s32 num(const std::ssub_match& m, s32 otherwise = 0) { return m.matched ? std::stoi(m.str()) : otherwise; }

TEST(QsAnimeTables, EveryPictureRowAsListed) {
  // Groups 1 and 2 are the rows and 3 the item. Then come 4 for a single pattern, 5 for the first
  // of several, 6 and 7 for one time item and its mode, and 8 and 9 for the first of several and
  // their mode. Groups 10 to 12 are group, mask and z, and 13 and 14 the size. The ends of pattern
  // and time ranges are not captured, because the row range sets how far they count.
  const std::regex row(R"(^(\d+)(?:-(\d+))?: item (\d+) (?:pattern (\d+)|patterns (\d+)-\d+|time (\d+) mode (\d+)|)"
                       R"(time (\d+)-\d+ mode (\d+)), group (\d+) mask (\d+) z (\d+)(?:, size (\d+) x (\d+))?$)");
  for (const TableRows& t : kRows2d) {
    size_t covered = 0;
    for (const std::string& e : entries(t.list)) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(e, m, row)) << t.name << ": " << e;
      // An entry for a single row has no second number, so it ends where it starts.
      const s32 first = num(m[1]), last = num(m[2], first);
      for (s32 r = first; r <= last; ++r) {
        SCOPED_TRACE(std::string(t.name) + " row " + std::to_string(r));
        // Has to be an ASSERT: it leaves the test before the row is read past the end of its
        // table.
        ASSERT_LT(static_cast<size_t>(r), t.count);
        const QsAnime2dData& d = t.rows[r];
        const s32 k = r - first;
        const bool timed = m[6].matched || m[8].matched;
        EXPECT_EQ(d.grpNum, 7);
        EXPECT_EQ(d.datNum, num(m[3]));
        // One time item applies as it stands, a range counts up with the row, and an entry without
        // either needs 0, the mark of a fixed row.
        EXPECT_EQ(d.timNum, m[6].matched ? num(m[6]) : m[8].matched ? num(m[8]) + k : 0);
        // Timed rows keep their mode in patNum, and it stays the same across a range. Fixed rows
        // count the pattern instead: Roulette row 13 in "4-13 ... patterns 0-9" needs 0 + (13 - 4)
        // = 9.
        EXPECT_EQ(d.patNum, timed ? num(m[6].matched ? m[7] : m[9]) : m[4].matched ? num(m[4]) : num(m[5]) + k);
        EXPECT_EQ(d.rndGrp, num(m[10]));
        EXPECT_EQ(d.rndScr, num(m[11]));
        EXPECT_EQ(d.prio, num(m[12]));
        // Without a size part both numbers fall back to 0, so a row that gains a size must have it
        // listed.
        EXPECT_EQ(d.width, static_cast<f32>(num(m[13])));
        EXPECT_EQ(d.height, static_cast<f32>(num(m[14])));
        ++covered;
      }
    }
    // Catches rows the list leaves out: if the entries for the 24 Voldane rows stopped at row 22,
    // each comparison would pass and just this count would fail.
    EXPECT_EQ(covered, t.count) << t.name;
  }
}

TEST(QsAnimeTables, EveryDiscDataSetAsListed) {
  // Groups 4 and 5 match only in the image form, so whether group 4 matched tells the two kinds of
  // set apart.
  const std::regex set(R"(^(\d+): (\d+)-(\d+) \((?:image (\d+), palette (\d+)|no cell graphics)\)$)");
  size_t covered = 0;
  for (const std::string& e : entries(kDvdRows)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(e, m, set)) << e;
    const QsDvdMap& d = qsDvdMapDat[num(m[1])];
    SCOPED_TRACE(e);
    const bool cells = m[4].matched;
    EXPECT_EQ(d.datGrp, 7);
    EXPECT_EQ(d.datStart, num(m[2]));
    EXPECT_EQ(d.datEnd, num(m[3]));
    // Sets without cell graphics need group 0 here, and the unmatched image and palette numbers
    // below read as 0 as well.
    EXPECT_EQ(d.imgGrp, cells ? 7 : 0);
    EXPECT_EQ(d.imgDat, num(m[4]));
    EXPECT_EQ(d.colGrp, cells ? 7 : 0);
    EXPECT_EQ(d.colDat, num(m[5]));
    ++covered;
  }
  EXPECT_EQ(covered, std::size(qsDvdMapDat));
  // These items lie in data sets 30 (969-970) and 31 (971-972), so those sets have to be loaded
  // for the three base models.
  const s32 models[3] = {969, 971, 972};
  for (s32 i = 0; i < 3; ++i) {
    const QsAnime3dData& d = qsAnimeBase3dDat[i];
    EXPECT_EQ(d.objGrpNum, 7);
    EXPECT_EQ(d.objDatNum, models[i]);
    EXPECT_EQ(d.motGrpNum, 0);
  }
  const QsAnime3dData& item = qsAnimeItem3dDat[0];
  // Model, motion and camera together fill data set 27, items 973 to 975.
  EXPECT_EQ(item.objDatNum, 973);
  EXPECT_EQ(item.motDatNum, 974);
  EXPECT_EQ(item.cmrDatNum, 975);
}

}  // namespace

namespace {

using QsAnime3dTest = ModelSlotTest;

TEST_F(QsAnime3dTest, DefSetLoadsModelAndMotionHidden) {
  ObjCb* o = nullptr;
  QsAnime3dData row = qsAnimeItem3dDat[0];
  // Group and mask are set on a copy to values of their own, so that finding them on the object
  // shows they came from the row.
  row.rndGrp = 3;
  row.rndScr = 0x2;
  qsObj3dDefSet(&o, &row, 0, 1.0f, 2.0f, 3.0f);
  FakeGimSlot* s = fakeGimSlot(o);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->model, 973);
  EXPECT_EQ(s->motion, 974);
  // The row's motion item is used for the texture animation too.
  EXPECT_EQ(s->texanm, 974);
  EXPECT_TRUE(s->hidden);
  EXPECT_TRUE(s->zmode);
  // A recorded slot starts out stopped, so false here means the call itself set the motion
  // running.
  EXPECT_FALSE(s->stopped);
  EXPECT_EQ(o->grp, 3);
  EXPECT_EQ(o->scr, 0x2);
  EXPECT_EQ(o->tz, 3.0f);
  EXPECT_EQ(qsAnime3dUpdate(o, QS_ANIME_ONCE), -1.0f);  // hidden

  QsAnime3dData keep{0, 0, 7, 980, 0, 0, 0, 0};  // no model: only the motion changes
  qsAnime3dSet(&o, &keep, 0);
  // Model group 0 leaves the loaded model in place. Loading again would have replaced the recorded
  // slot, and 973 would be gone.
  EXPECT_EQ(fakeGimSlot(o)->model, 973);
  EXPECT_EQ(fakeGimSlot(o)->motion, 980);
}

TEST_F(QsAnime3dTest, PlayOnceStopsBeforeTheLastFrame) {
  ObjCb* o = nullptr;
  qsObj3dDefSet(&o, qsAnimeItem3dDat, 0, 0.0f, 0.0f, 0.0f);
  // The object comes out of qsObj3dDefSet hidden, and a hidden one returns -1 without playing, so
  // it is shown first.
  gimcgDispSet(o, 0, 0);
  fakeGimSlot(o)->maxTime = 3.0f;
  // The value returned is the motion time before this step's advance: 0, then 1. At time 2 the
  // limit of length 3 minus one frame step is reached, so the third call stops the motion and
  // returns -1.
  EXPECT_EQ(qsAnime3dUpdate(o, QS_ANIME_ONCE), 0.0f);
  EXPECT_EQ(qsAnime3dUpdate(o, QS_ANIME_ONCE), 1.0f);
  EXPECT_EQ(qsAnime3dUpdate(o, QS_ANIME_ONCE), -1.0f);  // 2 is not below 3 - 1
  EXPECT_TRUE(fakeGimSlot(o)->stopped);
  // Loop mode answers 0 even for the motion just stopped, while a mode it does not know gives -1.
  EXPECT_EQ(qsAnime3dUpdate(o, QS_ANIME_LOOP), 0.0f);
  EXPECT_EQ(qsAnime3dUpdate(o, 5), -1.0f);
  ObjCb* none = nullptr;
  qsAnime3dSet(&none, qsAnimeBase3dDat, 0);
  EXPECT_EQ(qsAnime3dUpdate(objcbGet(), QS_ANIME_LOOP), -1.0f);  // no model slot
}

}  // namespace
