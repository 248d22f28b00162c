// Countdown. It keeps no time of its own: it reads the answer timer's frames left.
#include "srcApp/apqsub/qsremain.h"

#include "srcApp/apgsub4/gs4sub.h"
#include "srcApp/apqsub/qsanime.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcApp/apqsub/qsse.h"
#include "srcApp/apqsub/qstime.h"
#include "srcApp/apqsub/qswin.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"

// Slides a frame and a digit in and out beside the quiz window and shows the answer time left in
// whole seconds. qsRemainderMove starts a slide and repeated qsRemainderCtrl calls carry it out.
// Both pictures are placed anew on each of those calls from the window's position plus posX, so
// they follow the window.
QsRemainderDef qsRemainderDef;

namespace {

constexpr f32 QsRemainderFrameOutX[3] = {710.0f, 710.0f, 710.0f};
constexpr f32 QsRemainderFrameInX[3] = {543.0f, 561.0f, 561.0f};
constexpr f32 QsRemainderFrameY[3][2] = {{228.0f, 188.0f}, {110.0f, 92.0f}, {240.0f, 192.0f}};
// Digit rows run backwards: 10 is row 46 and 0 is row 56.
constexpr s32 kFrameRow = 45, kDigitRow = 46, kZeroRow = 56;
constexpr s32 kTickSe = 14;

QsRemainderDef& R() { return qsRemainderDef; }
s32 game() { return qsGameDef.gameNum >= 0 && qsGameDef.gameNum < 3 ? qsGameDef.gameNum : 0; }
s32 mode() { return gamePrm.xQuizMode != 0 ? 1 : 0; }

void show(ObjCb* o, bool on) {
  if (o) dtsAnmcgDispSet(o, 0, on ? 0 : 1);
}

// Bingo places the frame by its back plate instead of the window.
f32 windowX() {
  if (game() == 1 && qsWinQuizDef.cbBack) return qsWinQuizDef.cbBack->tx;
  return qsWinQuizDef.nowX;
}

void place() {
  QsRemainderDef& r = R();
  const f32 x = windowX() + r.posX;
  const f32 y = qsWinQuizDef.nowY + QsRemainderFrameY[game()][mode()];
  for (ObjCb* o : {r.cbFrame, r.cbTime}) {
    if (!o) continue;
    o->tx = x;
    o->ty = y;
  }
}

}  // namespace

void qsRemainderInit() {
  qsObj2dDefSet(&R().cbFrame, qsAnimeBase2dDat, kFrameRow, 0.0f, 0.0f);
  qsObj2dDefSet(&R().cbTime, qsAnimeBase2dDat, kDigitRow, 0.0f, 0.0f);
  qsRemainderReset();
}

void qsRemainderExit() {
  for (ObjCb** o : {&R().cbFrame, &R().cbTime}) {
    if (*o) objcbClear(*o);
    *o = nullptr;
  }
}

void qsRemainderScreen(s32 grpNum, s32 scrNum) {
  for (ObjCb* o : {R().cbFrame, R().cbTime}) {
    if (o) qsObjScreenChange(o, grpNum, scrNum);
  }
}

void qsRemainderReset() {
  QsRemainderDef& r = R();
  r.posX = QsRemainderFrameOutX[game()];
  place();
  // Matches no real second, so the next update within 0 to 10 sets the digit.
  r.oldTime = -1;
  show(r.cbFrame, false);
  show(r.cbTime, false);
  r.procFg = r.procType = 0;
}

void qsRemainderMove(s32 type) {
  QsRemainderDef& r = R();
  r.procType = type;
  if (type == 10) {
    show(r.cbFrame, true);
    show(r.cbTime, true);
    // qsRemainderCtrl leaves the digit alone during a slide, so it is set here first.
    qsRemainderTimeUpdate();
  }
  r.procFg = 1;
}

void qsRemainderTimeUpdate() {
  QsRemainderDef& r = R();
  // Rounds up, so 0 appears only when no time is left: 541 frames give 10, 540 give 9 and 1 gives
  // 1.
  const s32 s = (qsQuizTimeDef.time + 59) / 60;
  // Above 10 seconds the picture stays as it was. Testing for a change makes the tick sound once
  // per second, from 5 down to 0.
  if (s >= 0 && s <= 10 && s != r.oldTime) {
    r.oldTime = s;
    qsAnime2dSet(&r.cbTime, qsAnimeBase2dDat, kZeroRow - s);
    if (s <= 5) qsSeStart(kTickSe);
  }
  qsAnime2dUpdate(r.cbTime, QS_ANIME_ONCE);
}

void qsRemainderCtrl() {
  QsRemainderDef& r = R();
  if ((r.procFg & 1) != 0) {
    const s32 g = game();
    const bool in = r.procType == 10;
    const f32 speed = 12.0f * mainCpuFrameRate;
    if (gs4MovePos(&r.posX, QsRemainderFrameOutX[g], QsRemainderFrameInX[g], speed,
                   in ? GS4_MOVE_TRG_SLOW : GS4_MOVE_SRT) != 0) {
      r.procFg = 0;
      // The pictures are hidden only after the slide out has ended.
      if (!in) {
        show(r.cbFrame, false);
        show(r.cbTime, false);
      }
    }
  } else if (r.cbFrame && dtsAnmcgDispGet(r.cbFrame, 0) == 0) {
    qsRemainderTimeUpdate();
  }
  place();
}
