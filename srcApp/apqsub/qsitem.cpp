// Item award show: choice, loading, the show with its demonstration, and the clean-up.
#include "srcApp/apqsub/qsitem.h"

#include "srcApp/apgsub/myinfo.h"
#include "srcApp/apgsub/playerbuf.h"
#include "srcApp/apgsub/ufade.h"
#include "srcApp/apgsub/usub.h"
#include "srcApp/apgsub2/msgctrl.h"
#include "srcApp/apgsub4/gs4sub.h"
#include "srcApp/apqsub/qsanime.h"
#include "srcApp/apqsub/qsdvd.h"
#include "srcApp/apqsub/qsinput.h"
#include "srcApp/apqsub/qsmodel.h"
#include "srcApp/apqsub/qsse.h"
#include "srcApp/apqsub/qsview.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/fade.h"
#include "srcSys/syssub/gimcg.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"

// Runs the item award as two function-pointer machines in qsItemDef: procFunc steps through
// loading, show and clean-up, while demoFunc plays the presentation inside the show. The working
// order is qsItemSet, qsItemDataRead, qsItemStart, qsItemFree; the last three each raise procFg,
// and qsItemCtrl calls the current step until one lowers it again. A step names its successor,
// which runs on the next call. dataRead and objRead record what has been built and decide whether
// the next stretch may begin.
QsItemDef qsItemDef;
f32 QsItemObjPosIn = 0.0f;

const s32 QsItemNamebase[QS_ITEM_KIND_NUM] = {0x0B00, 0x0B51, 0x0BA2, 0x0C00, 0x0C51,
                                              0x0CA2, 0x0D00, 0x0D51, 0x0DA2, 0x0E00};

namespace {
// Variant v of a part is entry base + v of the kind's names; variant 0 has no name.
constexpr s32 kNameBase[QS_ITEM_PARTS_NUM] = {0, 15, 30, 60, 45, 75};
// The last part has names for variants 1 to 5, so its entries run from 76 to 80.
constexpr s32 kFitmVariants = 5;

constexpr std::array<std::array<s32, QS_ITEM_VARIANT_NUM>, QS_ITEM_PARTS_NUM> nameIndex() {
  std::array<std::array<s32, QS_ITEM_VARIANT_NUM>, QS_ITEM_PARTS_NUM> t{};
  for (s32 p = 0; p < QS_ITEM_PARTS_NUM; ++p) {
    // Head variant 3 gives entry 3 and aitm variant 2 gives 45 + 2 = 47. Variants 6 to 15 of fitm
    // keep the 0 from the initialiser, as does variant 0 of each part.
    const s32 last = p == 5 ? kFitmVariants : QS_ITEM_VARIANT_NUM - 1;
    for (s32 v = 1; v <= last; ++v) t[p][v] = kNameBase[p] + v;
  }
  return t;
}

constexpr QsItemCamera C(f32 x, f32 y, f32 z, f32 h, f32 p = 0.0f) { return {x, y, z, h, p, 0.0f, 0.0f}; }
}  // namespace

const std::array<std::array<s32, QS_ITEM_VARIANT_NUM>, QS_ITEM_PARTS_NUM> QsItemNameIndex = nameIndex();

// Close-up per kind and part: head, body, legs, foot, aitm, fitm.
const QsItemCamera QsItemCameraTbl[QS_ITEM_KIND_NUM][QS_ITEM_PARTS_NUM] = {
    {C(45, 62.5f, -142.5f, -17.5f), C(45, 35, -135, -18), C(22.5f, 15, -90, -13.5f), C(18, 25, -75, -14.5f, 15),
     C(80, 30, -115, -33.5f), C(37.5f, 55, -125, -17.5f)},
    {C(45, 65, -142.5f, -17.5f), C(45, 27.5f, -130, -18), C(22.5f, 15, -90, -13.5f), C(18, 25, -75, -13, 15),
     C(75, 30, -100, -33.5f), C(39, 55, -125, -17.5f)},
    {C(45, 135, -147.5f, -17.5f), C(45, 95, -135, -18), C(45, 40, -180, -13.5f), C(35, 40, -130, -14.5f, 15),
     C(90, 80, -125, -35), C(45, 135, -140, -17.5f)},
    {C(45, 135, -147.5f, -17.5f), C(45, 80, -135, -18), C(45, 70, -170, -13.5f, 11), C(35, 45, -125, -14.5f, 15),
     C(110, 72.5f, -110, -40), C(45, 120, -135, -17.5f)},
    {C(50, 165, -147.5f, -17.5f), C(50, 110, -135, -18), C(45, 42.5f, -190, -13.5f), C(35, 45, -130, -14.5f, 15),
     C(110, 100, -100, -35), C(47.5f, 152.5f, -140, -17.5f)},
    {C(45, 150, -147.5f, -17.5f), C(45, 95, -140, -18), C(45, 55, -195, -13.5f, 2.5f), C(30, 46.5f, -130, -14.5f, 15),
     C(90, 85, -125, -35), C(45, 135, -140, -17.5f)},
    {C(47.5f, 125, -147.5f, -17.5f), C(45, 75, -140, -18), C(40, 27.5f, -165, -13.5f), C(30, 40, -120, -14.5f, 15),
     C(110, 72.5f, -115, -40), C(45, 115, -135, -17.5f)},
    {C(47.5f, 137.5f, -145, -17.5f), C(47.5f, 90, -135, -18), C(45, 37.5f, -180, -13), C(35, 42.5f, -125, -14.5f, 15),
     C(110, 77.5f, -120, -40), C(47.5f, 130, -135, -17.5f)},
    {C(45, 135, -155, -17.5f), C(45, 90, -135, -18), C(45, 30, -180, -13.5f), C(32.5f, 40, -120, -14.5f, 15),
     C(85, 80, -100, -35), C(45, 130, -140, -17.5f)},
    {C(47.5f, 117.5f, -155, -17.5f), C(45, 70, -140, -18), C(40, 30, -165, -13.5f), C(30, 37.5f, -110, -14.5f, 15),
     C(110, 72.5f, -135, -40), C(47.5f, 110, -155, -17.5f)},
};

namespace {

// Queue numbers of the three loads. qsItemCtrlDataFree releases by the same numbers, so the two
// places must agree.
constexpr s32 kQueWall = 0xF01, kQueModel = 0xF02, kQuePics = 0xF03;
constexpr s32 kMapModel = 27, kMapPics = 28, kMapWall = 29;
constexpr s32 kWallRow = 4;
constexpr s32 kFadeFrames = 30;
constexpr s32 kWaitFrames = 300;
constexpr s32 kMusic = 26;
constexpr u16 kKeyA = 0x0100;
constexpr f32 kRingTurn = 2.0f, kSlideSpeed = 10.0f;
constexpr s32 kWinFade = 8;
// The plain outfit the figure wears beside the new item.
constexpr u8 kPlain[QS_ITEM_PARTS_NUM] = {1, 3, 3, 1, 0, 0};

QsItemDef& D() { return qsItemDef; }

void next(QsItemFunc f) { D().procFunc = f; }
void nextDemo(QsItemFunc f) { D().demoFunc = f; }

void show(ObjCb* o, bool on) {
  // The display value is inverted: 0 shows the picture and 1 hides it.
  if (o) dtsAnmcgDispSet(o, 0, on ? 0 : 1);
}
// The pointer is nulled as well, so clearObjects can run in the clean-up and again from
// qsItemExit.
void clear(ObjCb** o) {
  if (*o) objcbClear(*o);
  *o = nullptr;
}
void clearName() {
  if (msgCtrlIsBlock(D().cbName)) msgCtrlSetClearForce(D().cbName);
  D().cbName = nullptr;
}
void clearObjects() {
  QsItemDef& d = D();
  // cbWin also tells whether the loading step ran, since qsWallInit is called there too. The test
  // must come before the window itself is cleared.
  if (d.cbWin) qsWallExit(&d.wall);
  clear(&d.cbWin);
  clear(&d.cbBack);
  clear(&d.cbFrame);
  clear(&d.cbEffect);
  clear(&d.cbRing[0]);
  clear(&d.cbRing[1]);
  clearName();
}

// These ranges are the bounds of QsItemNameIndex, QsItemCameraTbl and the outfit array, which are
// later indexed with type and num without another check.
bool validEntry(const QsItemList& e) {
  return e.type >= 0 && e.type < QS_ITEM_PARTS_NUM && e.num >= 0 && e.num < QS_ITEM_VARIANT_NUM;
}
// Needs listIdx at 0 or above; qsItemStart refuses to begin the show otherwise.
const QsItemList& chosen() { return D().itemList[D().listIdx]; }

// The figure's character kind as a row of the kind tables (the host's kind has none).
s32 kindRow() {
  const s32 k = uMyInfoKindGet(D().objNum);
  // A kind outside the tables borrows row 0, so name and camera lookups stay within bounds.
  return k >= 0 && k < QS_ITEM_KIND_NUM ? k : 0;
}

void screen(ObjCb* o, s32 grp, s32 scr) {
  if (o) qsObjScreenChange(o, D().grpNum + grp, scr);
}

void fade(s32 type) {
  fadeScrColSet(0, 0, 0);
  fadeScrTimeSet(static_cast<f32>(kFadeFrames));
  ufadeSet(type);
}

void nameOpen() {
  QsItemDef& d = D();
  clearName();
  const QsItemList& e = chosen();
  // For kind row 3 and body variant 4 the entry is 15 + 4 = 19, giving message 0x0C00 + 19 =
  // 0x0C13.
  const s32 id = QsItemNamebase[kindRow()] + QsItemNameIndex[e.type][e.num];
  MsgCb* m = msgCtrlSetDataNum(id, QsItemMsgPosX, QsItemMsgPosY, 0.0f);
  // Without a message block cbName stays null, and the show goes on without a name.
  if (!msgCtrlIsBlock(m)) return;
  d.cbName = m;
  m->timer = 1;
  msgCtrlSetSize(QsItemMsgSize, QsItemMsgSize, m);
  msgCtrlSetSize1(QsItemMsgSize, QsItemMsgSize, m);
  msgCtrlSetSpeed(0, m);
  msgCtrlSetDispGroup(d.grpNum + 6, m);
  msgCtrlSetDispScr(d.scrNum, m);
  msgCtrlSetColor(255, 255, 255, m);
  msgCtrlSetAlpha(255, m);
  msgCtrlSetSystemSelect(1, m);
  msgCtrlSetKeyCharBase(0.0f, 0.0f, 0.0f, m);
  m->sizeX1 = QsItemMsgSize - 3;
  d.msgLen = m->datp ? msgCtrlCharCountGet(m->datp, 1) : 0;
  const f32 wx = d.cbWin ? d.cbWin->tx : 0.0f;
  const f32 wy = d.cbWin ? d.cbWin->ty : 0.0f;
  // Centres the name on the window by moving it left half its width. Eight characters at a pitch
  // of 35 - 3 = 32 are 256 wide, so the text starts at 320 - 128 = 192 plus the window's own x.
  gs4CtrlBasePos(wx + QsItemMsgPosX - static_cast<f32>(d.msgLen * (QsItemMsgSize - 3)) / 2.0f, wy + QsItemMsgPosY, m);
  // The name starts transparent; qsItemCtrlDemoWin raises its alpha together with the window's.
  msgCtrlSetAlpha(0, m);
}

void closeUp() {
  const QsItemList& e = chosen();
  const QsItemCamera& c = QsItemCameraTbl[kindRow()][e.type];
  GpView v;
  qsViewClear(&v, 0);
  gs4LightWaveCameraSet(&v, c.x, c.y, c.z, c.h, c.p, c.b);
  qsViewManualSet(D().viewNum, &v, QS_VIEW_DIRECT, 0.0f);
}

// The frame picture's fade follows its own keys: opaque on the first, clear on the last.
void frameStep() {
  ObjCb* f = D().cbFrame;
  // A stopped or hidden frame picture is left alone, so its alpha keeps the last value set.
  if (!f || gs4AnmcgAnimateGet(f, 0) || dtsAnmcgDispGet(f, 0) || dtsAnmcgModeChk(f, 0)) return;
  dtsAnmcgChg(f, 0);
  const s32 keys = dtsAnmcgDatacntKosuGet(f, 0);
  const f32 k = static_cast<f32>(dtsAnmcgDatacntGet(f, 0));
  // With 5 keys, key 0 gives alpha 255, key 2 gives 127 and key 4 gives 0. A single key would
  // divide by zero, so it stays opaque.
  const f32 rest = keys > 1 ? 1.0f - k / static_cast<f32>(keys - 1) : 1.0f;
  dtsAnmcgXluSet(f, 0, static_cast<u8>(static_cast<s32>(rest * 255.0f)));
}

void ringStep(ObjCb* o) {
  if (!o) return;
  o->rz += kRingTurn * mainCpuFrameRate;
  gs4AngleCheck(&o->rz);
}

}  // namespace

void qsItemInit() { qsItemReset(); }

void qsItemReset() {
  QsItemDef& d = D();
  // The wall record is carried across the reset; every other field goes back to zero.
  const QsWallDef wall = d.wall;
  d = QsItemDef{};
  d.wall = wall;
  // 0 is a valid candidate, so "none chosen" has to be -1.
  d.listIdx = -1;
}

void qsItemSet(s32 objNum, s32 grpNum, s32 scrNum, s32 viewNum, s32 bank, QsItemList* list, s32 listCnt) {
  QsItemDef& d = D();
  // Set before the early return, so that a refused call is reported as no item by qsItemDataCheck
  // rather than leaving an older choice standing.
  d.listIdx = -1;
  if (gamePrm.xGameMode != 0 || !list) return;
  for (s32 i = 0; i < listCnt; ++i) {
    // A nonzero answer from pbClothCk means owned. With an owned, an out-of-range and an unowned
    // candidate in that order, listIdx becomes 2.
    if (!validEntry(list[i]) || pbClothCk(list[i].type, list[i].num) != 0) continue;
    d.listIdx = i;
    d.objNum = objNum;
    d.grpNum = grpNum;
    d.scrNum = scrNum;
    d.viewNum = viewNum;
    d.bank = bank;
    // The list is kept by pointer and read again during the show, so the caller's array must live
    // until the show is over.
    d.itemList = list;
    d.listCnt = listCnt;
    return;
  }
}

s32 qsItemDataCheck() { return D().listIdx >= 0 ? 1 : 0; }
s32 qsItemDataReadCheck() { return D().dataRead; }
s32 qsItemCheck() { return D().procFg; }

void qsItemDataRead() {
  next(qsItemCtrlDataReadInit);
  D().procFg = 1;
}

void qsItemStart() {
  // Refused until an item is chosen and loading has finished; procFg then stays as it was.
  if (D().listIdx < 0 || !D().dataRead) return;
  next(qsItemCtrlDisp);
  D().procFg = 1;
}

void qsItemFree() {
  // Accepted once the show has dressed the figure, because the clean-up begins by giving its own
  // outfit back.
  if (!D().dataRead || !D().objRead) return;
  next(qsItemCtrlObjReturnInit);
  D().procFg = 1;
}

void qsItemExit() {
  clearObjects();
  qsItemReset();
}

void qsItemCtrl() {
  QsItemDef& d = D();
  if (d.procFg & 1) {
    // The main step goes first: a demonstration started by qsItemCtrlDemoInit gets its first step
    // in the same frame, while its end is noticed by qsItemCtrlDemo a frame later.
    if (d.procFunc) d.procFunc();
    // The moving decorations advance while a stretch is running and the objects exist; they stand
    // still once the fade-out has lowered procFg.
    if (d.dataRead) {
      qsWallCtrl(&d.wall);
      ringStep(d.cbRing[0]);
      ringStep(d.cbRing[1]);
      frameStep();
    }
  }
  if ((d.demoFg & 1) && d.demoFunc) d.demoFunc();
}

// Loading.

void qsItemCtrlDataReadInit() {
  QsItemDef& d = D();
  qsDvdQueue(qsDvdMapDat, kMapWall, qsAnimeItem2dDat, kWallRow, 1, d.bank, kQueWall);
  qsDvdQueue(qsDvdMapDat, kMapModel, nullptr, 0, 0, 0, kQueModel);
  qsDvdQueue(qsDvdMapDat, kMapPics, qsAnimeItem2dDat, 0, 4, d.bank + 1, kQuePics);
  d.dataRead = 0;
  next(qsItemCtrlDataRead);
}

void qsItemCtrlDataRead() {
  // The objects are built from the queued data, so nothing may be created until the queue is idle.
  if (qsDvdDef.procFg != 0) return;
  QsItemDef& d = D();
  qsObj2dDefSet(&d.cbWin, qsAnimeItem2dDat, 0, 0.0f, 0.0f);
  qsObj2dDefSet(&d.cbBack, qsAnimeItem2dDat, 1, 0.0f, 0.0f);
  qsObj2dDefSet(&d.cbFrame, qsAnimeItem2dDat, 2, 320.0f, 240.0f);
  // Both rings use the same picture row and sit at opposite corners of the 640 by 480 screen.
  qsObj2dDefSet(&d.cbRing[0], qsAnimeItem2dDat, 3, 0.0f, 0.0f);
  qsObj2dDefSet(&d.cbRing[1], qsAnimeItem2dDat, 3, 640.0f, 480.0f);
  qsObj3dDefSet(&d.cbEffect, qsAnimeItem3dDat, 0, 0.0f, 0.0f, 0.0f);
  qsWallInit(&d.wall, qsAnimeItem2dDat, kWallRow, 0.0f, 1.0f);
  screen(d.cbWin, 5, d.scrNum);
  screen(d.cbBack, 1, d.scrNum);
  screen(d.cbFrame, 3, d.scrNum);
  screen(d.cbRing[0], 2, d.scrNum);
  screen(d.cbRing[1], 2, d.scrNum);
  for (s32 i = 0; i < d.wall.dispCnt; ++i) screen(d.wall.cbWall[i], 0, d.scrNum);
  screen(d.cbEffect, 7, d.scrNum << 1);
  d.dataRead = 1;
  // Loading ends here and the objects wait for qsItemStart.
  d.procFg = 0;
}

// The show.

void qsItemCtrlDisp() {
  QsItemDef& d = D();
  qsAllViewReset();
  show(d.cbWin, true);
  show(d.cbBack, true);
  qsWallStart(&d.wall);
  closeUp();
  // Must follow the creation of the window, whose position the name is laid out from.
  nameOpen();
  // Alpha 0 keeps the window unseen, though displayed, until qsItemCtrlDemoWin fades it in.
  if (d.cbWin) dtsAnmcgXluSet(d.cbWin, 0, 0);
  show(d.cbFrame, true);
  show(d.cbRing[0], true);
  show(d.cbRing[1], true);
  if (ObjCb* e = d.cbEffect) {
    gimcgLightModeSet(e, 0, -1, 0);
    gimcgMotTimeSet(e, 0, 0.0f);
    gimcgAnimateSet(e, 0, 0);
  }
  qsViewAutoSet(d.viewNum + 1, qsAnimeItem3dDat, 0, QS_ANIME_ONCE);
  d.waitTime = kWaitFrames;
  // The item is given at the start of the show, not at its end, so cutting the show short does not
  // lose it.
  pbClothSet(chosen().type, chosen().num);
  next(qsItemCtrlDispObjRead);
}

void qsItemCtrlDispObjRead() {
  QsItemDef& d = D();
  u8 parts[QS_ITEM_PARTS_NUM];
  for (s32 p = 0; p < QS_ITEM_PARTS_NUM; ++p) parts[p] = kPlain[p];
  // The new item replaces its own part of the plain outfit: legs variant 7 gives 1, 3, 7, 1, 0, 0.
  parts[chosen().type] = static_cast<u8>(chosen().num);
  qsModelDirectSet(d.objNum, static_cast<u8>(uMyInfoKindGet(d.objNum)), parts[0], parts[1], parts[2], parts[3],
                   parts[4], parts[5]);
  qsModelPosSet(d.objNum, QsItemObjPosOut, 0.0f, 0.0f);
  qsModelRotateSet(d.objNum, 0.0f, 0.0f, 0.0f);
  qsModelRead(d.objNum, 0);
  // Stays 0 until qsItemCtrlDispObjSet finds the figure's model loaded.
  d.objRead = 0;
  next(qsItemCtrlFadeInInit);
}

void qsItemCtrlFadeInInit() {
  fade(0);
  next(qsItemCtrlFadeIn);
}

void qsItemCtrlFadeIn() {
  // The fade-in started with type 0 is complete at -2; the fade-out with type 1 is complete at 2.
  if (fadeScrChk() == -2) next(qsItemCtrlDispObjSet);
}

void qsItemCtrlDispObjSet() {
  QsItemDef& d = D();
  // Also the figure's own load: it may not have begun while the disc was busy.
  if (qsModelDef.readFg != 0 || (d.objNum >= 0 && d.objNum < QS_MODEL_NUM && (qsModelDef.tbl[d.objNum].readFg & 1)))
    return;
  qsModelScreen(d.objNum, d.grpNum + 4, d.scrNum);
  qsModelDisp(d.objNum, 0);
  d.objRead = 1;
  next(qsItemCtrlDemoInit);
}

void qsItemCtrlDemoInit() {
  QsItemDef& d = D();
  // If something is missing demoFg stays 0, and qsItemCtrlDemo goes straight on to the fade-out.
  if (d.listIdx >= 0 && d.dataRead && d.objRead) {
    d.demoFg = 1;
    nextDemo(qsItemCtrlDemoChar);
  }
  qsMusicStart(kMusic);
  next(qsItemCtrlDemo);
}

void qsItemCtrlDemo() {
  if (D().demoFg == 0) next(qsItemCtrlFadeOutInit);
}

void qsItemCtrlFadeOutInit() {
  fade(1);
  next(qsItemCtrlFadeOut);
}

void qsItemCtrlFadeOut() {
  // The scene sees the end through qsItemCheck. Objects and data remain until qsItemFree is
  // called.
  if (fadeScrChk() == 2) D().procFg = 0;
}

// The demonstration.

void qsItemCtrlDemoChar() {
  const s32 n = D().objNum;
  // The range test comes first, so a bad figure number never reaches the model table and the slide
  // counts as finished.
  if (n < 0 || n >= QS_MODEL_NUM ||
      gs4MovePos(&qsModelDef.tbl[n].px, QsItemObjPosOut, QsItemObjPosIn, kSlideSpeed * mainCpuFrameRate,
                 GS4_MOVE_TRG_SLOW) != 0)
    nextDemo(qsItemCtrlDemoWin);
}

void qsItemCtrlDemoWin() {
  QsItemDef& d = D();
  // Starting from 0 at a frame rate factor of 1, alpha gains 8 a call and is full on the 32nd. A
  // missing window counts as 255, so the name appears at once.
  s32 a = (d.cbWin ? dtsAnmcgXluGet(d.cbWin, 0) : 255) + static_cast<s32>(kWinFade * mainCpuFrameRate);
  // 256 would become 0 in the cast to u8, so the sum is capped first.
  if (a > 255) a = 255;
  if (d.cbWin) dtsAnmcgXluSet(d.cbWin, 0, static_cast<u8>(a));
  if (msgCtrlIsBlock(d.cbName)) msgCtrlSetAlpha(static_cast<u8>(a), d.cbName);
  if (a >= 255) nextDemo(qsItemCtrlDemoEffectInit);
}

void qsItemCtrlDemoEffectInit() {
  if (D().cbEffect) gimcgDispSet(D().cbEffect, 0, 0);
  nextDemo(qsItemCtrlDemoEffect);
}

void qsItemCtrlDemoEffect() {
  ObjCb* e = D().cbEffect;
  // Once the motion ends the branch below stops the animation; the next call comes in here, hides
  // the model and moves on. A missing effect model skips the stage.
  if (!e || gimcgDispGet(e, 0) || gimcgAnimateGet(e, 0)) {
    if (e) gimcgDispSet(e, 0, 1);
    nextDemo(qsItemCtrlDemoWait);
  } else if (uGimcgMotEndChk(e, 0)) {
    gimcgAnimateSet(e, 0, 1);
  } else {
    gimcgChg(e, 0);
  }
}

void qsItemCtrlDemoWait() {
  QsItemDef& d = D();
  // Zero makes the test below succeed in this same call, so A ends the wait at once.
  if (qsInput(0) & kKeyA) d.waitTime = 0;
  // Counts in elapsed frames: at a factor of 2 the 300 frames take 150 calls.
  d.waitTime = static_cast<s32>(static_cast<f32>(d.waitTime) - mainCpuFrameRate);
  if (d.waitTime <= 0) d.demoFg = 0;
}

// Clean-up.

void qsItemCtrlObjReturnInit() {
  const s32 n = D().objNum;
  // The award outfit was set directly on the model. That override is lifted before the reload so
  // that the parts set by uMyInfoPbPartsSet apply.
  if (n >= 0 && n < QS_MODEL_NUM) qsModelDef.tbl[n].direct.kind = QS_MODEL_NO_DIRECT;
  uMyInfoPbPartsSet(n);
  qsModelRead(n, 0);
  next(qsItemCtrlObjReturn);
}

void qsItemCtrlObjReturn() {
  const s32 n = D().objNum;
  // Holds the clean-up while the figure still has a motion or move under way.
  if (n >= 0 && n < QS_MODEL_NUM && (qsModelDef.tbl[n].motionFg | qsModelDef.tbl[n].moveFg) != 0) return;
  next(qsItemCtrlCdFree);
}

void qsItemCtrlCdFree() {
  D().demoFg = 0;
  // The objects go before the disc data they were built from is released in the next step.
  clearObjects();
  D().objRead = D().dataRead = 0;
  next(qsItemCtrlDataFree);
}

void qsItemCtrlDataFree() {
  qsDvdFree(kQueWall);
  qsDvdFree(kQueModel);
  qsDvdFree(kQuePics);
  next(qsItemCtrlEnd);
}

void qsItemCtrlEnd() {
  // The reset waits for the queue to finish the releases. It also zeroes procFg, which ends the
  // stretch.
  if (qsDvdDef.procFg != 0) return;
  qsItemReset();
}
