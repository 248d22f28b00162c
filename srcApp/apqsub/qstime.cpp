// Answer timer and genre plate. The timer counts frames down and shows whole seconds
// (rounded up); its last five seconds pop or animate the ones digit with a tick.
#include "srcApp/apqsub/qstime.h"

#include "srcApp/apqsub/qsanime.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcApp/apqsub/qsse.h"
#include "srcApp/apqsub/qswin.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"

// Drives a two-digit countdown and the genre plate, both placed relative to the question window.
// qsQuizTimeInit creates the digits through the function set of the current game type,
// qsQuizTimeDisp shows them and qsQuizTimeDec starts the count. From then on qsQuizTimeCtrl takes
// off the elapsed frames, updates the digits and places them, in that order. The answer phase
// borrows the same timer and gives it back with qsQuizTimeAnswerPop. The plate is armed by
// qsQuizGenreSet and animated by qsQuizGenreCtrl.
QsQuizTimeDef qsQuizTimeDef;
QsQuizGenreDef qsQuizGenreDef;

namespace {

// Start row per answer mode; digit 0 is the row after it, so a 7 is row 8 for voice and row 19 for
// pad.
constexpr s32 QsAniSrt2dVoldaneWin[2] = {0, 11};
constexpr f32 QsVoldaneTimeY[2] = {241.0f, 201.0f};
constexpr f32 QsQuizRouletteTimeY[2] = {249.0f, 201.0f};
constexpr f32 QsQuizBingoTimeY = 80.0f;
constexpr s32 kDigitRow = 4;       // bingo and roulette: row of digit 0
// A 5 is row 14 and a 0 is row 19.
constexpr s32 kBingoLastRow = 19;  // bingo: animated digit d is row 19 - d
// At 301 frames seconds() still gives 6, at 300 it gives 5, so the limit falls exactly where the 5
// appears.
constexpr s32 kLastFrames = 301;   // below this: the last five seconds
constexpr s32 kTickSe = 14;
constexpr f32 kPopScale = 2.0f, kShrink = 0.03f;
constexpr s32 kAnswerFrames = 600;

constexpr f32 QsQuizGenrePX = 320.0f;
constexpr f32 QsQuizGenrePY[3][2] = {{346.0f, 292.0f}, {240.0f, 194.0f}, {360.0f, 292.0f}};
constexpr s32 kGenreRow = 33, kGenreMax = 11, kGenreInitRow = 34;

QsQuizTimeDef& T() { return qsQuizTimeDef; }
QsQuizGenreDef& G() { return qsQuizGenreDef; }

// Answer mode as an index: 0 voice, 1 pad (any nonzero mode is pad).
s32 mode() { return gamePrm.xQuizMode != 0 ? 1 : 0; }

void show(ObjCb* o, bool on) {
  if (o) dtsAnmcgDispSet(o, 0, on ? 0 : 1);
}
void place(ObjCb* o, f32 x, f32 y) {
  if (!o) return;
  o->tx = x;
  o->ty = y;
}
void scale(ObjCb* o, f32 s) {
  if (o) o->sx = o->sy = s;
}

// 0 frames give 0, 1 to 60 give 1, and 61 gives 2.
s32 seconds() { return (T().time + 59) / 60; }

void digitsInit(QsAnime2dData* tbl, s32 row0, s32 timeMax) {
  QsQuizTimeDef& t = T();
  qsObj2dDefSet(&t.cbTime10, tbl, row0, 0.0f, 0.0f);
  qsObj2dDefSet(&t.cbTime01, tbl, row0, 0.0f, 0.0f);
  // Only the maximum is set here; the reset that follows in the init functions copies it to time.
  t.timeMax = timeMax * 60;
}

void timeReset() {
  QsQuizTimeDef& t = T();
  t.time = t.timeMax;
  t.oldTime10 = t.oldTime01 = -1;
  show(t.cbTime10, false);
  show(t.cbTime01, false);
  t.typeTime = QS_TIME_NORMAL;
  t.decFg = t.procTime = t.runFg = 0;
}

void timeDisp(void (*num)(), void (*pos)()) {
  QsQuizTimeDef& t = T();
  t.runFg = 1;
  show(t.cbTime10, true);
  show(t.cbTime01, true);
  t.oldTime10 = t.oldTime01 = -1;
  // Digits come before placement, because the ones digit's x depends on whether a tens digit is
  // shown. The -1 above matches no digit, so both get their rows again.
  num();
  pos();
}

void recoveryStep() {
  QsQuizTimeDef& t = T();
  // The refill takes a single step: time jumps to the maximum and procTime drops to 0, which tells
  // qsQuizTimeCheck callers that it is over.
  if ((t.procTime & 1) && t.typeTime == QS_TIME_RECOVERY) {
    t.time = t.timeMax;
    t.procTime = 0;
    t.typeTime = QS_TIME_NORMAL;
  }
}

// A changed tens digit takes its row; a 0 is hidden.
void tensUpdate(QsAnime2dData* tbl, s32 row0, s32 d10) {
  QsQuizTimeDef& t = T();
  if (d10 == t.oldTime10) return;
  t.oldTime10 = d10;
  qsAnime2dSet(&t.cbTime10, tbl, row0 + d10);
  show(t.cbTime10, d10 != 0);
}

// Top show and roulette: the ones digit pops to twice its size at each change in the last
// five seconds and shrinks back.
void popDigits(QsAnime2dData* tbl, s32 row0) {
  QsQuizTimeDef& t = T();
  // During the answer phase time holds the answer time, so the digits keep showing the question's
  // value; a pop already begun still shrinks below.
  if (t.typeTime != QS_TIME_ANSWER) {
    recoveryStep();
    const s32 s = seconds();
    const s32 d10 = s / 10, d01 = s % 10;
    tensUpdate(tbl, row0, d10);
    if (d01 != t.oldTime01) {
      t.oldTime01 = d01;
      qsAnime2dSet(&t.cbTime01, tbl, row0 + d01);
      if (t.typeTime != QS_TIME_RECOVERY && t.time < kLastFrames) {
        scale(t.cbTime01, kPopScale);
        qsSeStart(kTickSe);
      } else {
        scale(t.cbTime01, 1.0f);
      }
    }
  }
  if (ObjCb* o = t.cbTime01; o && o->sx > 1.0f) {
    // From 2.0 this takes 34 calls: 33 leave about 1.01, and the last is held at 1.0.
    const f32 s = o->sx - kShrink;
    scale(o, s < 1.0f ? 1.0f : s);
  }
}

bool tensShown() { return T().oldTime10 > 0; }

void placeDigits(f32 x10, f32 x01, f32 y, f32 shift) {
  QsQuizTimeDef& t = T();
  place(t.cbTime10, x10, y);
  // Without a tens digit the ones digit moves left: in the top show from 558 to 543.
  place(t.cbTime01, tensShown() ? x01 : x01 - shift, y);
}

struct TimeOps {
  void (*init)(s32);
  void (*reset)();
  void (*disp)();
  void (*num)();
  void (*pos)();
};
// Indexed by gameNum, so the order must stay top show, bingo, roulette, like the rows of
// QsQuizGenrePY.
constexpr TimeOps kTimeOps[] = {
    {qsVoldaneTimeInit, qsVoldaneTimeReset, qsVoldaneTimeDisp, qsVoldaneTimeNumUpdate, qsVoldaneTimePosUpdate},
    {qsQuizBingoTimeInit, qsQuizBingoTimeReset, qsQuizBingoTimeDisp, qsQuizBingoTimeNumUpdate,
     qsQuizBingoTimePosUpdate},
    {qsQuizRouletteTimeInit, qsQuizRouletteTimeReset, qsQuizRouletteTimeDisp, qsQuizRouletteTimeNumUpdate,
     qsQuizRouletteTimePosUpdate},
};
s32 gameType() {
  const s32 g = qsGameDef.gameNum;
  return g >= 0 && g < 3 ? g : -1;
}
const TimeOps* timeOps() { return gameType() < 0 ? nullptr : &kTimeOps[gameType()]; }

}  // namespace

// Top show.
void qsVoldaneTimeInit(s32 timeMax) {
  digitsInit(qsAnimeVoldane2dDat, QsAniSrt2dVoldaneWin[mode()] + 1, timeMax);
  qsVoldaneTimeReset();
}
void qsVoldaneTimeReset() { timeReset(); }
void qsVoldaneTimeDisp() { timeDisp(qsVoldaneTimeNumUpdate, qsVoldaneTimePosUpdate); }
void qsVoldaneTimeNumUpdate() { popDigits(qsAnimeVoldane2dDat, QsAniSrt2dVoldaneWin[mode()] + 1); }
void qsVoldaneTimePosUpdate() {
  const QsWinQuizDef& w = qsWinQuizDef;
  placeDigits(w.nowX + 525.0f, w.nowX + 558.0f, w.nowY + QsVoldaneTimeY[mode()], 15.0f);
}

// Bingo: in the last five seconds a large animated digit stands alone.
void qsQuizBingoTimeInit(s32 timeMax) {
  digitsInit(qsAnimeBingo2dDat, kDigitRow, timeMax);
  qsQuizBingoTimeReset();
}
void qsQuizBingoTimeReset() { timeReset(); }
void qsQuizBingoTimeDisp() { timeDisp(qsQuizBingoTimeNumUpdate, qsQuizBingoTimePosUpdate); }
void qsQuizBingoTimeNumUpdate() {
  QsQuizTimeDef& t = T();
  recoveryStep();
  const s32 s = seconds();
  const s32 d10 = s / 10, d01 = s % 10;
  const bool last = t.time < kLastFrames;
  tensUpdate(qsAnimeBingo2dDat, kDigitRow, d10);
  if (d01 != t.oldTime01) {
    t.oldTime01 = d01;
    if (last) {
      show(t.cbTime10, false);
      qsAnime2dSet(&t.cbTime01, qsAnimeBingo2dDat, kBingoLastRow - d01);
      // The tick needs a running countdown, so merely showing the timer stays silent.
      if (t.decFg & 1) qsSeStart(kTickSe);
    } else {
      qsAnime2dSet(&t.cbTime01, qsAnimeBingo2dDat, kDigitRow + d01);
    }
  }
  // Called on each pass, not just when the digit changes, so that the animation moves on between
  // seconds.
  if (last) qsAnime2dUpdate(t.cbTime01, QS_ANIME_ONCE);
}
void qsQuizBingoTimePosUpdate() {
  const ObjCb* back = qsWinQuizDef.cbBack;
  const f32 bx = back ? back->tx : 0.0f, by = back ? back->ty : 0.0f;
  if (T().time < kLastFrames) {
    place(T().cbTime10, bx + 534.0f, by + QsQuizBingoTimeY);
    place(T().cbTime01, bx + 569.0f + 3.0f, by + QsQuizBingoTimeY + 24.0f);
    return;
  }
  placeDigits(bx + 534.0f, bx + 569.0f, by + QsQuizBingoTimeY, 18.0f);
}

// Roulette.
void qsQuizRouletteTimeInit(s32 timeMax) {
  digitsInit(qsAnimeRoulette2dDat, kDigitRow, timeMax);
  qsQuizRouletteTimeReset();
}
void qsQuizRouletteTimeReset() { timeReset(); }
void qsQuizRouletteTimeDisp() { timeDisp(qsQuizRouletteTimeNumUpdate, qsQuizRouletteTimePosUpdate); }
void qsQuizRouletteTimeNumUpdate() { popDigits(qsAnimeRoulette2dDat, kDigitRow); }
void qsQuizRouletteTimePosUpdate() {
  const QsWinQuizDef& w = qsWinQuizDef;
  placeDigits(w.nowX + 540.0f, w.nowX + 581.0f, w.nowY + QsQuizRouletteTimeY[mode()], 18.0f);
}

void qsQuizTimeInit(s32 timeMax) {
  T().cbTime10 = T().cbTime01 = nullptr;
  if (const TimeOps* o = timeOps()) o->init(timeMax);
}

void qsQuizTimeExit() {
  for (ObjCb** o : {&T().cbTime10, &T().cbTime01}) {
    if (*o) objcbClear(*o);
    *o = nullptr;
  }
}

void qsQuizTimeReset() {
  if (const TimeOps* o = timeOps()) o->reset();
}
void qsQuizTimeDisp() {
  if (const TimeOps* o = timeOps()) o->disp();
}
void qsQuizTimeDec() {
  T().runFg = 1;
  T().decFg = 1;
}
// runFg stays set, so qsQuizTimeCtrl goes on drawing and placing the halted digits.
void qsQuizTimeStop() { T().decFg = 0; }
s32 qsQuizTimeGet() { return T().time; }
// The running time is untouched; the new maximum is used at the next reset or recovery.
void qsQuizTimeMaxSet(s32 time) { T().timeMax = time * 60; }

// Saves the question's time and runs 600 frames, ten seconds, in its place. There is room for one
// saved time, so call qsQuizTimeAnswerPop before setting an answer time again.
s32 qsQuizTimeAnswerSet() {
  QsQuizTimeDef& t = T();
  t.stackTime = t.time;
  t.stackTimeMax = t.timeMax;
  t.time = t.timeMax = kAnswerFrames;
  t.typeTime = QS_TIME_ANSWER;
  return kAnswerFrames;
}

void qsQuizTimeAnswerPop() {
  QsQuizTimeDef& t = T();
  t.time = t.stackTime;
  t.timeMax = t.stackTimeMax;
  // Shown while typeTime is still QS_TIME_ANSWER, so popDigits starts no new pop or tick. The old
  // digits are then filled in by hand, or the next update would take them as changed.
  qsQuizTimeDisp();
  const s32 s = seconds();
  t.oldTime10 = s / 10;
  t.oldTime01 = s % 10;
  if (t.time < kLastFrames && t.cbTime01) {
    // Puts the ones digit's animation on its last count, so that it does not play again for a
    // second already announced.
    dtsAnmcgDatacntSet(t.cbTime01, 0, static_cast<s16>(dtsAnmcgDatacntKosuGet(t.cbTime01, 0) - 1));
  }
  t.typeTime = QS_TIME_NORMAL;
}

void qsQuizTimeRecovery() {
  QsQuizTimeDef& t = T();
  t.runFg = 1;
  t.procTime = 1;
  t.typeTime = QS_TIME_RECOVERY;
  t.oldTime10 = t.oldTime01 = -1;
  // The countdown stays off after the refill until qsQuizTimeDec is called again.
  t.decFg = 0;
}

s32 qsQuizTimeCheck() { return T().procTime; }

s32 qsQuizTimeCtrl() {
  QsQuizTimeDef& t = T();
  if (!(t.runFg & 1)) return t.procTime;
  if (t.decFg & 1) {
    t.time = static_cast<s32>(static_cast<f32>(t.time) - mainCpuFrameRate);
    // At rate 1 the count stops one step after time reaches 0, when it would become -1.
    if (t.time < 0) {
      t.time = 0;
      t.decFg = 0;
    }
  }
  if (const TimeOps* o = timeOps()) {
    o->num();
    o->pos();
  }
  return t.procTime;
}

// Genre plate.
void qsQuizGenreInit() {
  qsObj2dDefSet(&G().cbGenre, qsAnimeBase2dDat, kGenreInitRow, 0.0f, 0.0f);
  qsQuizGenreReset();
}

void qsQuizGenreExit() {
  if (G().cbGenre) objcbClear(G().cbGenre);
  G().cbGenre = nullptr;
}

// An unknown game type keeps the offsets it had.
void qsQuizGenreReset() {
  QsQuizGenreDef& g = G();
  if (gameType() >= 0) {
    g.genreX = QsQuizGenrePX;
    g.genreY = QsQuizGenrePY[gameType()][mode()];
  }
  qsQuizGenrePosUpdate();
  show(g.cbGenre, false);
  g.patCnt = 0;
  g.procGenre = 0;
  // No zoom type is -1, so the next qsQuizGenreSet with type 10 or 20 is accepted.
  g.typeGenre = -1;
  g.grpNum = g.scrNum = 0;
}

// Only stored here; qsQuizGenreSet applies it. Call this after qsQuizGenreReset, which sets both
// back to 0.
void qsQuizGenreScreen(s32 grpNum, s32 scrNum) {
  G().grpNum = grpNum;
  G().scrNum = scrNum;
}

// The genre comes from the question record: one outside 0 to 11 shows the nearest plate.
void qsQuizGenreSet(s32 type, s32 genreNum) {
  QsQuizGenreDef& g = G();
  // A repeated type is ignored even if the genre differs; a new plate needs a reset or another
  // type in between.
  if (type == g.typeGenre) return;
  g.procGenre = 1;
  g.typeGenre = type;
  g.patCnt = g.animeCnt = 0;
  if (type == 10) {
    // Genre 5 gives row 38, 15 is held at 11 and gives row 44, and -2 gives row 33.
    const s32 genre = genreNum < 0 ? 0 : genreNum > kGenreMax ? kGenreMax : genreNum;
    qsAnime2dSet(&g.cbGenre, qsAnimeBase2dDat, kGenreRow + genre);
    show(g.cbGenre, true);
  }
  if (g.cbGenre) qsObjScreenChange(g.cbGenre, g.grpNum, g.scrNum);
}

s32 qsQuizGenreCheck() { return G().procGenre; }

s32 qsQuizGenreCtrl() {
  QsQuizGenreDef& g = G();
  if (g.procGenre & 1) {
    // A missing plate ends the run at once, as otherwise qsQuizGenreCheck would go on returning 1.
    if (g.cbGenre == nullptr ||
        qsAnimeManualUpdate(g.cbGenre, QsAnimeManualWinDat.data(), &g.animeCnt, 20, g.typeGenre) == 0) {
      g.procGenre = 0;
    }
    // The plate follows the window here only while its animation runs; afterwards a moving window
    // needs separate calls of qsQuizGenrePosUpdate.
    qsQuizGenrePosUpdate();
  }
  return g.procGenre;
}

void qsQuizGenrePosUpdate() { place(G().cbGenre, qsWinQuizDef.nowX + G().genreX, qsWinQuizDef.nowY + G().genreY); }
