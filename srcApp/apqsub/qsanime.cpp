// Quiz picture and model records: the static picture, model and data-set tables, and the
// helpers that put a row on a display object and step its animations.
#include "srcApp/apqsub/qsanime.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include "srcApp/apgsub/usub.h"
#include "srcApp/apqsub/qsview.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/gimcg.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"

namespace {

// Builds the quiz's picture, model and data-set tables from compile-time constants, copies them
// into writable arrays at start-up and applies their rows to display objects. An object is set up
// through qsObj2dDefSet or qsObj3dDefSet, which call qsAnime2dSet or qsAnime3dSet and leave it
// hidden; once shown, it is stepped by the update function of its kind. Rows start with bank 0,
// and a 2D object remembers in work[0] the bank it was set up with. The scale animations use no
// table row: they read a key array and a counter owned by the caller.
constexpr s32 kGrp = 7;  // every picture and model lives in data group 7

// A run of rows of one item: timed rows count the time item up from `tim` (mode `pat`),
// fixed rows count the pattern up from `pat`.
struct Run {
  // A zero `tim` marks a fixed run. {3, 1435, 1440, 0, 21, 16, 0} becomes three rows on pattern
  // data 1435 with time items 1440, 1441 and 1442, in mode 0, sort group 21 and screen mask 16.
  s32 count, dat, tim, pat, grp, scr, prio;
};

// Not constexpr: reaching it stops a table's constant initialisation at compile time.
inline void rowCountMismatch() {}

template <std::size_t N>
constexpr std::array<QsAnime2dData, N> rows(std::initializer_list<Run> runs) {
  std::array<QsAnime2dData, N> out{};
  std::size_t n = 0;
  for (const Run& r : runs) {
    for (s32 k = 0; k < r.count && n < N; ++k, ++n) {
      const bool timed = r.tim != 0;
      out[n] = {0, kGrp, r.dat, timed ? r.tim + k : 0, timed ? r.pat : r.pat + k, r.grp, r.scr, r.prio, 0.0f, 0.0f};
    }
  }
  // Runs that add up to fewer than N rows would leave zeroed rows at the end; they reach the
  // non-constexpr call instead, and the constexpr table does not compile.
  if (n != N) rowCountMismatch();
  return out;
}

constexpr std::array<QsAnime2dData, 5> itemRows() {
  auto t = rows<5>({{1, 978, 0, 2, 0, 0, 0},
                    {1, 978, 0, 0, 0, 0, 0},
                    {1, 978, 980, 0, 0, 0, 0},
                    {1, 979, 0, 0, 0, 0, 0},
                    {1, 983, 0, 0, 0, 0, 0}});
  t[4].width = t[4].height = 512.0f;
  return t;
}

// A cell set begins with its image and palette: cells(1017, 1025) names image 1017 and palette
// 1018, which leaves 1019 to 1025 for the pattern and time items used by the picture rows.
constexpr QsDvdMap cells(s32 start, s32 end) { return {kGrp, start, end, kGrp, start, kGrp, start + 1}; }
constexpr QsDvdMap models(s32 start, s32 end) { return {kGrp, start, end, 0, 0, 0, 0}; }

// Scale curve shared by the win, pop and out keys: full size at index 14, an overshoot to 1.125 at
// index 16, and back to 1 at index 19.
constexpr f32 kWin[20] = {0.0f, 0.0703125f, 0.140625f, 0.2109375f, 0.28515625f, 0.35546875f, 0.42578125f,
                          0.5f, 0.5703125f, 0.640625f, 0.7109375f, 0.78515625f, 0.85546875f, 0.92578125f,
                          1.0f, 1.0625f,    1.125f,    1.0625f,    1.0625f,     1.0f};

// Stores each key in two neighbouring slots, so it holds for two counts. Unwritten slots would
// stay at scale 0, so the tail has to end exactly at N: 17 + 2 * 4 = 25 in popKeys, 31 + 2 * 4 =
// 39 in outKeys.
template <std::size_t N>
constexpr void tail(std::array<QsAnimeKey, N>& t, std::size_t from, std::initializer_list<QsAnimeKey> pairs) {
  for (const QsAnimeKey& k : pairs) {
    t[from++] = k;
    t[from++] = k;
  }
}

constexpr std::array<QsAnimeKey, 20> winKeys() {
  std::array<QsAnimeKey, 20> t{};
  for (std::size_t k = 0; k < 20; ++k) t[k] = {kWin[k], kWin[k], 1.0f};
  return t;
}

constexpr std::array<QsAnimeKey, 25> popKeys() {
  std::array<QsAnimeKey, 25> t{};
  for (std::size_t k = 0; k < 17; ++k) t[k] = {kWin[k], 1.0f, 1.0f};
  tail(t, 17, {{1.0625f, 1.0625f, 1.0f}, {1.0f, 1.125f, 1.0f}, {1.0f, 1.0625f, 1.0f}, {1.0f, 1.0f, 1.0f}});
  return t;
}

// The vertical opening: the window's rising scale at half speed, odd keys halfway between.
constexpr std::array<QsAnimeKey, 39> outKeys() {
  std::array<QsAnimeKey, 39> t{};
  for (std::size_t k = 0; k <= 28; ++k) {
    // Key 1 is (0 + 0.0703125) / 2 = 0.03515625. The loop ends on the even key 28, which takes
    // kWin[14] = 1 directly.
    const f32 y = k % 2 == 0 ? kWin[k / 2] : (kWin[k / 2] + kWin[k / 2 + 1]) * 0.5f;
    t[k] = {1.0f, y, 1.0f};
  }
  t[29] = {1.0f, 1.0625f, 1.0f};
  t[30] = {1.0f, 1.125f, 1.0f};
  tail(t, 31, {{1.0625f, 1.0625f, 1.0f}, {1.125f, 1.0f, 1.0f}, {1.0625f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}});
  return t;
}

// Squash to half again as wide, then stretch to twice the height.
constexpr std::array<QsAnimeKey, 35> bounceKeys() {
  std::array<QsAnimeKey, 35> t{};
  for (std::size_t k = 0; k < 35; ++k) {
    // x climbs from 1 to 1.4995 at key 14, then falls evenly to 0 at key 34. As y is 2 - x, the
    // height is 0.5005 at key 14, and the last key has no width at height 2.
    const f32 x = k <= 14 ? 1.0f + 0.4995f * static_cast<f32>(k) / 14.0f : 1.4995f * static_cast<f32>(34 - k) / 20.0f;
    t[k] = {x, 2.0f - x, 1.0f};
  }
  return t;
}

}  // namespace

namespace {

// The runs start at rows 0, 92 and 196. Their last time items, 1265, 1372 and 1170, are also the
// ends of their data sets in k_qsDvdMapDat, so a run's length and its set's range have to change
// together.
constexpr std::array<QsAnime2dData, 286> k_qsAnimeTelop2dDat =
    rows<286>({{92, 1173, 1174, 0, 0, 0, 0}, {104, 1268, 1269, 0, 0, 0, 0}, {90, 1080, 1081, 0, 0, 0, 0}});

// qsbingo.cpp picks rows by fixed index: panels from 21, effects from 25, frames from 32, numbers
// from 38, the sparkle at 63. A run added or resized ahead of these shifts them, and the record
// constants there have to follow.
constexpr std::array<QsAnime2dData, 64> k_qsAnimeBingo2dDat = rows<64>({
    {1, 1403, 0, 0, 40, 16, 0},    {1, 1408, 0, 0, 40, 16, 0},    {1, 1408, 0, 11, 42, 16, 0},
    {1, 1408, 1411, 0, 41, 16, 0}, {1, 1414, 0, 9, 43, 16, 0},    {9, 1414, 0, 0, 43, 16, 0},
    {1, 1414, 1419, 0, 43, 16, 0}, {1, 1414, 1418, 0, 43, 16, 0}, {1, 1414, 1417, 0, 43, 16, 0},
    {1, 1414, 1416, 0, 43, 16, 0}, {1, 1414, 1415, 0, 43, 16, 0}, {1, 1414, 1420, 0, 43, 16, 0},
    {1, 1414, 0, 16, 42, 16, 0},   {4, 1435, 1436, 0, 20, 16, 0}, {3, 1435, 1440, 0, 21, 16, 0},
    {4, 1435, 1443, 0, 20, 16, 0}, {4, 1435, 0, 0, 22, 16, 0},    {1, 1435, 0, 13, 0, 16, 0},
    {1, 1435, 0, 12, 1, 16, 0},    {7, 1425, 1426, 0, 24, 16, 0}, {7, 1425, 0, 0, 24, 16, 0},
    {7, 1425, 0, 7, 23, 16, 0},    {4, 1449, 1450, 0, 22, 16, 0}, {1, 1449, 1454, 0, 23, 16, 0},
});

// A run counts its time items upward, so the six rows on pattern data 1019, whose time items go
// 1020, 1023, 1021, 1024, 1022, 1025, take a run each.
constexpr std::array<QsAnime2dData, 57> k_qsAnimeBase2dDat = rows<57>({
    {4, 991, 0, 0, 0, 0, 70},     {2, 994, 0, 0, 0, 0, 80},     {1, 1019, 1020, 0, 0, 0, 90},
    {1, 1019, 1023, 0, 0, 0, 90}, {1, 1019, 1021, 0, 0, 0, 90}, {1, 1019, 1024, 0, 0, 0, 90},
    {1, 1019, 1022, 0, 0, 0, 90}, {1, 1019, 1025, 0, 0, 0, 90}, {6, 1031, 1032, 0, 0, 0, 90},
    {1, 1031, 0, 6, 0, 0, 90},    {1, 1040, 0, 0, 0, 0, 0},     {1, 1040, 1042, 0, 0, 0, 0},
    {1, 1047, 0, 0, 0, 0, 0},     {1, 1047, 1049, 0, 0, 0, 0},  {1, 1054, 0, 0, 0, 0, 0},
    {1, 1054, 1056, 0, 0, 0, 0},  {1, 1061, 0, 0, 0, 0, 0},     {1, 1061, 1063, 0, 0, 0, 0},
    {1, 986, 0, 0, 0, 0, 50},     {1, 987, 0, 0, 0, 0, 40},     {1, 988, 0, 0, 0, 0, 40},
    {4, 1028, 0, 4, 0, 0, 0},     {11, 1068, 0, 1, 0, 0, 0},    {6, 1071, 0, 0, 0, 0, 0},
    {6, 1071, 1072, 0, 0, 0, 0},
});

// Rows 0 to 3 (the frame and the three rank plates) all show pattern 0: one run each, as a
// run counts its pattern up.
constexpr std::array<QsAnime2dData, 26> k_qsAnimeName2dDat = rows<26>({
    {1, 1375, 0, 0, 0, 0, 0},
    {1, 1375, 0, 0, 0, 0, 0},
    {1, 1375, 0, 0, 0, 0, 0},
    {1, 1375, 0, 0, 0, 0, 0},
    {5, 1375, 0, 0, 0, 0, 0},
    {1, 1375, 0, 0, 0, 0, 0},
    {3, 1375, 0, 5, 0, 0, 0},
    {13, 1378, 0, 0, 0, 0, 0},
});

constexpr std::array<QsAnime2dData, 24> k_qsAnimeVoldane2dDat = rows<24>({
    {1, 1383, 0, 0, 20, 16, 20},
    {10, 1382, 0, 0, 30, 16, 20},
    {1, 1389, 0, 0, 20, 16, 20},
    {10, 1388, 0, 0, 30, 16, 20},
    {1, 1389, 0, 1, 40, 16, 20},
    {1, 1387, 1390, 0, 30, 16, 20},
});

constexpr std::array<QsAnime2dData, 14> k_qsAnimeRoulette2dDat = rows<14>({
    {1, 1459, 0, 2, 40, 4, 0},
    {1, 1459, 0, 0, 40, 4, 0},
    {1, 1459, 0, 1, 55, 4, 0},
    {1, 1457, 1460, 0, 50, 4, 0},
    {10, 1458, 0, 0, 60, 4, 0},
});

constexpr std::array<QsAnime2dData, 5> k_qsAnimeItem2dDat = itemRows();

constexpr std::array<QsAnime3dData, 3> k_qsAnimeBase3dDat = {
    {{kGrp, 969, 0, 0, 0, 0, 0, 0}, {kGrp, 971, 0, 0, 0, 0, 0, 0}, {kGrp, 972, 0, 0, 0, 0, 0, 0}}};

constexpr std::array<QsAnime3dData, 1> k_qsAnimeItem3dDat = {{{kGrp, 973, kGrp, 974, kGrp, 975, 0, 0}}};

constexpr std::array<QsDvdMap, 33> k_qsDvdMapDat = {{
    cells(989, 991),   cells(992, 994),   cells(1017, 1025), cells(1029, 1037), cells(1379, 1384), cells(1385, 1390),
    cells(1401, 1405), cells(1406, 1411), cells(1412, 1422), cells(1423, 1432), cells(1433, 1446), cells(1447, 1454),
    cells(1455, 1460), cells(1461, 1463), cells(1464, 1467), cells(1038, 1044), cells(1045, 1051), cells(1052, 1058),
    cells(1059, 1065), cells(984, 988),   cells(1171, 1265), cells(1266, 1372), cells(1078, 1170), cells(1373, 1375),
    cells(1376, 1378), cells(1026, 1028), cells(1066, 1068), models(973, 975),  cells(976, 980),   cells(981, 983),
    models(969, 970),  models(971, 972),  cells(1069, 1077),
}};

}  // namespace

namespace {
template <typename T, std::size_t N>
bool fill(T (&dst)[N], const std::array<T, N>& src) {
  std::copy(src.begin(), src.end(), dst);
  return true;
}
}  // namespace

// The writable tables start as copies of their constant rows.
QsAnime2dData qsAnimeTelop2dDat[286];
QsAnime2dData qsAnimeBingo2dDat[64];
QsAnime2dData qsAnimeBase2dDat[57];
QsAnime2dData qsAnimeName2dDat[26];
QsAnime2dData qsAnimeVoldane2dDat[24];
QsAnime2dData qsAnimeRoulette2dDat[14];
QsAnime2dData qsAnimeItem2dDat[5];
QsAnime3dData qsAnimeBase3dDat[3];
QsAnime3dData qsAnimeItem3dDat[1];
QsDvdMap qsDvdMapDat[33];
// fill returns true, so the && chain runs to its end and copies every table. This happens during
// static initialisation; before it the arrays are zero, so a static initialiser elsewhere can't
// count on their contents.
[[maybe_unused]] const bool qsAnimeTablesFilled =
    fill(qsAnimeTelop2dDat, k_qsAnimeTelop2dDat) && fill(qsAnimeBingo2dDat, k_qsAnimeBingo2dDat) &&
    fill(qsAnimeBase2dDat, k_qsAnimeBase2dDat) && fill(qsAnimeName2dDat, k_qsAnimeName2dDat) &&
    fill(qsAnimeVoldane2dDat, k_qsAnimeVoldane2dDat) && fill(qsAnimeRoulette2dDat, k_qsAnimeRoulette2dDat) &&
    fill(qsAnimeItem2dDat, k_qsAnimeItem2dDat) && fill(qsAnimeBase3dDat, k_qsAnimeBase3dDat) &&
    fill(qsAnimeItem3dDat, k_qsAnimeItem3dDat) && fill(qsDvdMapDat, k_qsDvdMapDat);

const std::array<QsAnimeKey, 20> QsAnimeManualWinDat = winKeys();
const std::array<QsAnimeKey, 25> QsAnimeManualPopDat = popKeys();
const std::array<QsAnimeKey, 39> QsAnimeManualOutDat = outKeys();
const std::array<QsAnimeKey, 35> QsAnimeManualBounceUpDat = bounceKeys();
const std::array<QsAnimeKey, 9> QsAnimeManualJiggleDat = {{{1.125f, 1.0f, 1.0f},
                                                           {1.25f, 1.0f, 1.0f},
                                                           {1.125f, 1.125f, 1.0f},
                                                           {1.125f, 1.125f, 1.0f},
                                                           {1.0f, 1.25f, 1.0f},
                                                           {1.0f, 1.25f, 1.0f},
                                                           {1.0f, 1.125f, 1.0f},
                                                           {1.0f, 1.125f, 1.0f},
                                                           {1.0f, 1.0f, 1.0f}}};

// An object that cannot be set up (no object or record free) keeps what it had.
void qsAnime2dSet(ObjCb** objCb, QsAnime2dData* aniDat, s32 patNum) {
  const QsAnime2dData& r = aniDat[patNum];
  ObjCb* got = nullptr;
  if (r.timNum != 0) {
    got = dtsAnmcgInitPatTimeAdd(*objCb, 0, r.bank, r.grpNum, r.datNum, r.timNum, r.patNum);
    if (got) dtsAnmcgAnimateSet(got, 0, 0);
  } else if (*objCb && dtsAnmcgModeChk(*objCb, 0) && (*objCb)->work[0] == r.bank) {
    // The record already holds a fixed pattern of this bank, so changing the pattern number is
    // enough and the set-up call, which can fail, is avoided.
    got = *objCb;
    dtsAnmcgPatternSet(got, 0, r.patNum);
  } else {
    got = dtsAnmcgInitPatAdd(*objCb, 0, r.bank, r.grpNum, r.datNum, r.patNum);
  }
  if (!got) return;
  *objCb = got;
  // Compared on the next call with a fixed row. The bingo sparkles reuse work[0] as a step count,
  // which works because their row is timed and that path does not read it.
  got->work[0] = r.bank;
}

void qsObj2dDefSet(ObjCb** objCb, QsAnime2dData* aniDat, s32 patNum, f32 posX, f32 posY) {
  qsAnime2dSet(objCb, aniDat, patNum);
  // Read again because qsAnime2dSet may have filled in a NULL pointer. If set-up failed on an
  // existing object, that object keeps its old picture but still takes the new group, mask, scale
  // and position, and is hidden.
  ObjCb* o = *objCb;
  if (!o) return;
  const QsAnime2dData& r = aniDat[patNum];
  qsObjScreenChange(o, r.rndGrp, r.rndScr);
  o->sx = o->sy = o->sz = 1.0f;
  o->tx = posX;
  o->ty = posY;
  o->tz = static_cast<f32>(r.prio);
  dtsAnmcgDispSet(o, 0, 1);
}

s32 qsAnime2dUpdate(ObjCb* objCb, s32 type) {
  const auto* a = static_cast<const DtsAnmCb*>(objcbSlotRecord(objCb, 0, OBJCB_TYPE_DTSANM));
  if (!a || (a->flag & DTSANMCB_FLAG_STOP) || dtsAnmcgDispGet(objCb, 0) || dtsAnmcgModeChk(objCb, 0)) return -1;
  dtsAnmcgChg(objCb, 0);
  if (type == QS_ANIME_LOOP) return 0;
  if (type != QS_ANIME_ONCE) return -1;
  if (dtsAnmcgTimeEndChk(objCb, 0)) {
    // At the end the direction is flipped, one step is taken that way and the record is stopped.
    // The speed stays negated, so playing it forward again needs the sign restored, as restart in
    // qsbingo.cpp does.
    dtsAnmcgSpeedSet(objCb, 0, -dtsAnmcgSpeedGet(objCb, 0));
    dtsAnmcgChg(objCb, 0);
    dtsAnmcgAnimateSet(objCb, 0, 1);
    return -1;
  }
  return dtsAnmcgDatacntGet(objCb, 0);
}

// An empty key table has nothing to show: the scale is left alone.
s32 qsAnimeManualUpdate(ObjCb* objCb, const QsAnimeKey* dat, s32* cnt, s32 max, s32 type) {
  if (max <= 0) return 0;
  // The key comes from the count before it advances. Forward with max 20 and a frame rate of 2.0,
  // count 18 shows key 18, returns 1 and becomes 20; the next call holds key 19 and returns 0.
  const s32 i = *cnt;
  const bool back = type == 20;
  s32 key;
  s32 result;
  if (i < max) {
    // Backward play mirrors the count: with max 9, counts 0 to 8 read keys 8 to 0.
    key = back ? max - i - 1 : i;
    if (key < 0) key = 0;
    if (key >= max) key = max - 1;  // a count below zero
    *cnt = static_cast<s32>(static_cast<f32>(i) + mainCpuFrameRate);
    result = 1;
  } else {
    key = back ? 0 : max - 1;
    result = 0;
  }
  objCb->sx = dat[key].x;
  objCb->sy = dat[key].y;
  return result;
}

void qsObjScreenChange(ObjCb* objCb, s32 grpNum, s32 scrNum) {
  objCb->grp = grpNum;
  objCb->scr = scrNum;
}

// A model that cannot be set up (no object or slot free) leaves *objCb as it was.
void qsAnime3dSet(ObjCb** objCb, QsAnime3dData* aniDat, s32 patNum) {
  const QsAnime3dData& r = aniDat[patNum];
  // With object group 0 the current model is kept and just the row's motion is applied; without an
  // object there is then nothing to do.
  if (r.objGrpNum != 0) {
    if (ObjCb* got = gimcgInitAdd(*objCb, 0, r.objGrpNum, r.objDatNum)) *objCb = got;
  }
  ObjCb* o = *objCb;
  if (!o) return;
  if (r.motGrpNum != 0) {
    gimcgMotDirectSetAdd(o, 0, r.motGrpNum, r.motDatNum);
    gimcgTexanmSetAdd(o, 0, r.motGrpNum, r.motDatNum);
  }
  gimcgAnimateSet(o, 0, 0);
}

void qsObj3dDefSet(ObjCb** objCb, QsAnime3dData* aniDat, s32 patNum, f32 posX, f32 posY, f32 posZ) {
  qsAnime3dSet(objCb, aniDat, patNum);
  ObjCb* o = *objCb;
  if (!o) return;
  const QsAnime3dData& r = aniDat[patNum];
  qsObjScreenChange(o, r.rndGrp, r.rndScr);
  o->sx = o->sy = o->sz = 1.0f;
  o->tx = posX;
  o->ty = posY;
  o->tz = posZ;
  gimcgDispSet(o, 0, 1);
  gimcgZModeSet(o, 0, -1, 1);
}

f32 qsAnime3dUpdate(ObjCb* objCb, s32 type) {
  if (!objcbSlotRecord(objCb, 0, OBJCB_TYPE_GIM) || gimcgDispGet(objCb, 0)) return -1.0f;
  if (type == QS_ANIME_LOOP) {
    gimcgChg(objCb, 0);
    return 0.0f;
  }
  if (type != QS_ANIME_ONCE) return -1.0f;
  const f32 t = gimcgMotTimeGet(objCb, 0);
  // Unlike the cell version, the end is tested before stepping, so the motion stops where it is
  // instead of turning back a step.
  if (!uGimcgMotEndChk(objCb, 0)) {
    gimcgChg(objCb, 0);
    return t;
  }
  gimcgAnimateSet(objCb, 0, 1);
  return -1.0f;
}

s32 qsAnimeViewUpdate(s32 index) {
  if (index < 0 || index >= GP_VIEW_NUM) return -1;
  GpView* view = &gpViewBuf[index];
  if (view->gcp == nullptr) return -1;
  // One frame's worth of time is held back: with a length of 60 and a frame rate of 1.0 the camera
  // continues below 59, and from 59 on the loop type decides.
  if (gpViewGimMotTimeGet(view) < gpViewGimMotMaxTimeGet(view) - mainCpuFrameRate) {
    gpViewGimCont(view);
    return 0;
  }
  // 800 and 810 are the values of QS_ANIME_LOOP and QS_ANIME_ONCE. A looping camera spends this
  // call returning to time 0 without a step, and still reports 0 as running.
  switch (qsViewDef.tbl[index].typeLoop) {
    case 800: gpViewGimMotTimeSet(view, 0.0f); return 0;
    case 810:
      gpViewGimAnimateSet(view, 1);  // sets the stop bit
      return -1;
    default: return -1;
  }
}
