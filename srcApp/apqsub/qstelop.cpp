// Telops. Start arms a caption; the step waits up to 60 frames for the stream to be
// requested, shows the caption once the stream runs and plays its animation once.
#include "srcApp/apqsub/qstelop.h"

#include "srcApp/apqsub/qsanime.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcApp/apqsub/qsplay.h"
#include "srcApp/apqsub/qsstream.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"

QsTelopDef qsTelopDef;

namespace {

constexpr s32 kBasePat[3] = {196, 0, 92};
constexpr s32 kPatCount[3] = {90, 92, 104};
constexpr s32 kStreamWait = 60;

QsTelopDef& T() { return qsTelopDef; }

// Game type as a table index; an unknown type is treated as the top show.
s32 game() { return qsGameDef.gameNum >= 0 && qsGameDef.gameNum < 3 ? qsGameDef.gameNum : 0; }

void hide() {
  if (T().cbTelop) dtsAnmcgDispSet(T().cbTelop, 0, 1);
}

}  // namespace

void qsTelopInit() {
  QsTelopDef& t = T();
  t.basePat = kBasePat[game()];
  t.patNum = 0;
  qsObj2dDefSet(&t.cbTelop, qsAnimeTelop2dDat, t.basePat, 0.0f, 0.0f);
  t.grpNum = t.scrNum = t.erase = 0;
  t.posX = t.posY = 0.0f;
  t.wait = 0;
  t.directDisp = 0;
  t.procFunc = nullptr;
  t.procFg = 0;
}

void qsTelopExit() {
  if (T().cbTelop) objcbClear(T().cbTelop);
  T().cbTelop = nullptr;
  T().procFg = 0;
}

// A caption number outside the game type's block is refused: it would read another
// game type's row or past the table.
void qsTelopStart(s32 pat, f32 x, f32 y, s32 erase) {
  if (!qsPlayFadedInChk()) return;
  if (pat < 0 || pat >= kPatCount[game()]) return;
  QsTelopDef& t = T();
  t.procFg = 1;
  t.procFunc = qsTelopCtrlDispInit;
  t.patNum = pat;
  t.posX = x;
  t.posY = y;
  t.wait = kStreamWait;
  t.directDisp = 0;
  t.erase = erase;
}

void qsTelopStop() {
  hide();
  T().procFg = 0;
}

void qsTelopReset() { qsTelopStop(); }

s32 qsTelopCheck() { return T().procFg; }

s32 qsTelopPatCntGet() {
  if ((T().procFg & 1) == 0 || !T().cbTelop) return 0;
  return dtsAnmcgDatacntGet(T().cbTelop, 0);
}

void qsTelopScreen(s32 grpNum, s32 scrNum) {
  T().grpNum = grpNum;
  T().scrNum = scrNum;
}

void qsTelopDispDisableSet() {
  if ((T().procFg & 1) != 0 && T().cbTelop) dtsAnmcgXluSet(T().cbTelop, 0, 0);
}

void qsTelopDirectDispSet() { T().directDisp = 1; }

void qsTelopCtrl() {
  if ((T().procFg & 1) != 0 && T().procFunc) T().procFunc();
}

void qsTelopCtrlDispInit() {
  QsTelopDef& t = T();
  t.wait = static_cast<s32>(static_cast<f32>(t.wait) - mainCpuFrameRate);
  const bool running = qsStreamDef.runFg != 0;
  if (t.wait <= 0 && qsStreamDef.listUseMax <= 0 && !running && t.directDisp == 0) {
    t.procFg = 0;
    return;
  }
  if (!running && t.directDisp == 0) return;
  qsAnime2dSet(&t.cbTelop, qsAnimeTelop2dDat, t.basePat + t.patNum);
  ObjCb* o = t.cbTelop;
  if (!o) {  // no object to show it on
    t.procFg = 0;
    return;
  }
  o->tx = t.posX;
  o->ty = t.posY;
  qsObjScreenChange(o, t.grpNum, t.scrNum);
  dtsAnmcgXluSet(o, 0, 255);
  dtsAnmcgDispSet(o, 0, 0);
  t.procFunc = qsTelopCtrlDispWait;
}

void qsTelopCtrlDispWait() {
  QsTelopDef& t = T();
  if (qsAnime2dUpdate(t.cbTelop, QS_ANIME_ONCE) >= 0) return;
  if (t.erase != 0) hide();
  t.procFg = 0;
}
