// Question windows per game type: the plate the question text sits on, slid in and out in
// each show's own way. The question texts follow nowX/nowY every frame.
#include "srcApp/apqsub/qswin.h"

#include "srcApp/apgsub4/gs4sub.h"
#include "srcApp/apqsub/qsanime.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"

QsWinQuizDef qsWinQuizDef;

namespace {

constexpr s32 QsAniSrt2dVoldaneWin[2] = {0, 11};
constexpr f32 QsWinVoldaneYOut[2] = {316.0f, 358.0f};
constexpr s32 kVoldaneSelectRow = 22;
constexpr f32 QsWinQuizBingoDownY[2] = {118.0f, 94.0f};
constexpr f32 QsWinQuizBingoBackY[2] = {16.0f, 0.0f};
constexpr s32 kBingoSelectRow = 2, kBingoBackRow = 20;
constexpr f32 kBingoWinOut = -640.0f, kBingoBackOut = 640.0f;
constexpr s32 kRouletteSelectRow = 2;
constexpr f32 kRouletteYOut = 352.0f;

QsWinQuizDef& def() { return qsWinQuizDef; }

// Answer mode as an index: 0 voice, 1 pad (any nonzero mode is pad).
s32 mode() { return gamePrm.xQuizMode != 0 ? 1 : 0; }
bool padMode() { return mode() == 1; }

void place(ObjCb* o, f32 x, f32 y) {
  if (!o) return;
  o->tx = x;
  o->ty = y;
}
void show(ObjCb* o, bool on) {
  if (o) dtsAnmcgDispSet(o, 0, on ? 0 : 1);
}

// Move kind of an in or out slide; -1 for a type without one.
s32 slideKind(s32 type) { return type == QS_WIN_IN ? GS4_MOVE_TRG_SLOW : type == QS_WIN_OUT ? GS4_MOVE_SRT : -1; }

void startSlide(s32 type, f32 speedX, f32 speedY) {
  QsWinQuizDef& d = def();
  d.speedX = speedX;
  d.speedY = speedY;
  d.procWin = 1;
  d.typeWin = type;
}

// A missing object (pool full) has nothing to move and counts as arrived.
s32 moveObjX(ObjCb* o, f32 srt, f32 trg, f32 speed, s32 kind) {
  return o ? gs4MovePos(&o->tx, srt, trg, speed, kind) : 1;
}

void bingoPlaceAtNow() {
  QsWinQuizDef& d = def();
  place(d.cbWin, d.nowX, d.nowY);
  place(d.cbSelect, d.nowX, d.nowY);
  place(d.cbBack, d.nowX, d.nowY + QsWinQuizBingoBackY[mode()]);
}

void placeAtNow() {
  QsWinQuizDef& d = def();
  place(d.cbWin, d.nowX, d.nowY);
  place(d.cbSelect, d.nowX, d.nowY);
}

// Hidden at the hidden position, at rest, the answer plate with the frame.
void resetAtSrt() {
  QsWinQuizDef& d = def();
  d.nowX = d.srtX;
  d.nowY = d.srtY;
  d.speedX = d.speedY = 0.0f;
  placeAtNow();
  show(d.cbWin, false);
  show(d.cbSelect, false);
  d.procWin = 0;
}

// Shown at once at the shown position.
void showAtTrg(bool select) {
  QsWinQuizDef& d = def();
  show(d.cbWin, true);
  if (select) show(d.cbSelect, true);
  d.nowX = d.trgX;
  d.nowY = d.trgY;
  placeAtNow();
  d.procWin = 0;
  d.typeWin = QS_WIN_IN;
}

}  // namespace

// Top show: the window rises from below the screen.
void qsWinVoldaneInit() {
  QsWinQuizDef& d = def();
  qsObj2dDefSet(&d.cbWin, qsAnimeVoldane2dDat, QsAniSrt2dVoldaneWin[mode()], 0.0f, 0.0f);
  if (padMode()) qsObj2dDefSet(&d.cbSelect, qsAnimeVoldane2dDat, kVoldaneSelectRow, 0.0f, 0.0f);
  d.srtX = 0.0f;
  d.srtY = QsWinVoldaneYOut[mode()];
  d.trgX = d.trgY = 0.0f;
  qsWinVoldaneReset();
}

void qsWinVoldaneReset() { resetAtSrt(); }

void qsWinVoldaneDirectDisp() { showAtTrg(true); }

void qsWinVoldaneSet(s32 type, f32 speed) {
  QsWinQuizDef& d = def();
  show(d.cbWin, true);
  show(d.cbSelect, true);
  startSlide(type, speed, speed);
}

// A slide type other than in or out ends at once where the window stands.
void qsWinVoldaneCtrl() {
  QsWinQuizDef& d = def();
  if (!(d.procWin & 1)) return;
  const s32 kind = slideKind(d.typeWin);
  if (kind < 0) {
    d.procWin = 0;
    return;
  }
  const s32 x = gs4MovePos(&d.nowX, d.srtX, d.trgX, d.speedX, kind);
  const s32 y = gs4MovePos(&d.nowY, d.srtY, d.trgY, d.speedY, kind);
  if (x && y) d.procWin = 0;
  placeAtNow();
}

// Bingo: the frame comes in from the left and its back plate from the right; the whole
// window can also be lowered and raised again.
void qsWinQuizBingoInit() {
  QsWinQuizDef& d = def();
  qsObj2dDefSet(&d.cbWin, qsAnimeBingo2dDat, mode(), 0.0f, 0.0f);
  qsObj2dDefSet(&d.cbSelect, qsAnimeBingo2dDat, kBingoSelectRow, 0.0f, 0.0f);
  qsObj2dDefSet(&d.cbBack, qsAnimeBingo2dDat, kBingoBackRow, 0.0f, 0.0f);
  qsWinQuizBingoReset();
}

void qsWinQuizBingoReset() {
  QsWinQuizDef& d = def();
  d.nowX = d.nowY = 0.0f;
  d.speedX = d.speedY = 0.0f;
  place(d.cbWin, kBingoWinOut, 0.0f);
  place(d.cbSelect, kBingoWinOut, 0.0f);
  place(d.cbBack, kBingoBackOut, QsWinQuizBingoBackY[mode()]);
  show(d.cbWin, false);
  show(d.cbSelect, false);
  show(d.cbBack, false);
  d.procWin = 0;
}

void qsWinQuizBingoDirectDisp() {
  QsWinQuizDef& d = def();
  show(d.cbWin, true);
  if (padMode()) show(d.cbSelect, true);
  show(d.cbBack, true);
  d.nowY = 0.0f;
  bingoPlaceAtNow();
  d.procWin = 0;
  d.typeWin = QS_WIN_IN;
}

void qsWinQuizBingoSet(s32 type, f32 speed) {
  QsWinQuizDef& d = def();
  show(d.cbWin, true);
  if (padMode()) show(d.cbSelect, true);
  show(d.cbBack, true);
  startSlide(type, speed, speed);
}

void qsWinQuizBingoCtrl() {
  QsWinQuizDef& d = def();
  if (!(d.procWin & 1)) return;
  switch (d.typeWin) {
    case QS_WIN_IN:
    case QS_WIN_OUT: {
      const s32 kind = slideKind(d.typeWin);
      const f32 step = d.speedX * mainCpuFrameRate;
      const s32 win = moveObjX(d.cbWin, kBingoWinOut, 0.0f, step, kind);
      const s32 back = moveObjX(d.cbBack, kBingoBackOut, 0.0f, step, kind);
      if (d.cbWin && d.cbSelect) d.cbSelect->tx = d.cbWin->tx;
      if (win && back) d.procWin = 0;
      break;
    }
    case QS_WIN_UP:
    case QS_WIN_DOWN: {
      const f32 down = QsWinQuizBingoDownY[mode()];
      const f32 step = d.speedY * mainCpuFrameRate;
      const s32 done = d.typeWin == QS_WIN_UP ? gs4MovePos(&d.nowY, down, 0.0f, step, GS4_MOVE_TRG_SLOW)
                                              : gs4MovePos(&d.nowY, 0.0f, down, step, GS4_MOVE_TRG_SLOW);
      bingoPlaceAtNow();
      if (done) d.procWin = 0;
      break;
    }
    default: d.procWin = 0; break;
  }
}

// Roulette: the window rises from below, the two axes sharing the speed by their distances.
void qsWinQuizRouletteInit() {
  QsWinQuizDef& d = def();
  qsObj2dDefSet(&d.cbWin, qsAnimeRoulette2dDat, mode(), 0.0f, 0.0f);
  qsObj2dDefSet(&d.cbSelect, qsAnimeRoulette2dDat, kRouletteSelectRow, 0.0f, 0.0f);
  d.srtX = 0.0f;
  d.srtY = kRouletteYOut;
  d.trgX = d.trgY = 0.0f;
  qsWinQuizRouletteReset();
}

// The answer plate is hidden with the frame: one shown by DirectDisp in pad mode would
// otherwise stay on screen with the window gone.
void qsWinQuizRouletteReset() { resetAtSrt(); }

void qsWinQuizRouletteDirectDisp() { showAtTrg(padMode()); }

void qsWinQuizRouletteSet(s32 type, f32 speed) {
  QsWinQuizDef& d = def();
  show(d.cbWin, true);
  if (padMode()) show(d.cbSelect, true);
  f32 rx = 0.0f, ry = 0.0f;
  gs4PosRatioGet(&rx, &ry, d.trgX, d.trgY, d.srtX, d.srtY);
  startSlide(type, rx * speed, ry * speed);
}

void qsWinQuizRouletteCtrl() {
  QsWinQuizDef& d = def();
  if (!(d.procWin & 1)) return;
  const s32 kind = slideKind(d.typeWin);
  if (kind < 0 || gs4MovePos(&d.nowY, d.srtY, d.trgY, d.speedY, kind)) d.procWin = 0;
  placeAtNow();
}

namespace {
struct WinOps {
  void (*init)();
  void (*reset)();
  void (*directDisp)();
  void (*set)(s32, f32);
  void (*ctrl)();
};
constexpr WinOps kOps[] = {
    {qsWinVoldaneInit, qsWinVoldaneReset, qsWinVoldaneDirectDisp, qsWinVoldaneSet, qsWinVoldaneCtrl},
    {qsWinQuizBingoInit, qsWinQuizBingoReset, qsWinQuizBingoDirectDisp, qsWinQuizBingoSet, qsWinQuizBingoCtrl},
    {qsWinQuizRouletteInit, qsWinQuizRouletteReset, qsWinQuizRouletteDirectDisp, qsWinQuizRouletteSet,
     qsWinQuizRouletteCtrl},
};
const WinOps* ops() {
  const s32 g = qsGameDef.gameNum;
  return g >= 0 && g < 3 ? &kOps[g] : nullptr;
}
}  // namespace

void qsWinQuizInit() {
  QsWinQuizDef& d = def();
  d.cbWin = d.cbBack = d.cbSelect = nullptr;
  if (const WinOps* o = ops()) o->init();
}

void qsWinQuizExit() {
  QsWinQuizDef& d = def();
  for (ObjCb** o : {&d.cbWin, &d.cbBack, &d.cbSelect}) {
    if (*o) objcbClear(*o);
    *o = nullptr;
  }
}

void qsWinQuizReset() {
  if (const WinOps* o = ops()) o->reset();
}
void qsWinQuizDirectDisp() {
  if (const WinOps* o = ops()) o->directDisp();
}
void qsWinQuizSet(s32 type, f32 speed) {
  if (const WinOps* o = ops()) o->set(type, speed);
}
s32 qsWinQuizCtrl() {
  if (const WinOps* o = ops()) o->ctrl();
  return def().procWin;
}
s32 qsWinQuizCheck() { return def().procWin; }
