// Up effect and answer cursors.
#include "srcApp/apqsub/qscommand.h"

#include "srcApp/apgsub4/gs4sub.h"
#include "srcApp/apgsub4/pause.h"
#include "srcApp/apqsub/qsanime.h"
#include "srcApp/apqsub/qsinput.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcApp/apqsub/qsse.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"

// Drives two sets of screen sprites: a four-step flashing effect, and the cursors with which pad
// players pick an answer. Each has its own Ctrl function that advances it, gated by flag bits that
// its Start function sets and its Reset function clears. For the cursors, qsCommandInit comes
// first, then qsCommandPos and qsCommandReset, then qsCommandStart; after that qsCommandCtrl turns
// pad keys into a selection and qsCommandResultGet hands out the decision. Sprite pointers can be
// null, so they are tested before an object is touched.
QsUpEffectDef qsUpEffectDef;
QsCommandDef qsCommandDef;

const QsCommandPos QsCommandDefPos[3][4] = {
    {{194.0f, 389.0f}, {474.0f, 389.0f}, {194.0f, 429.0f}, {474.0f, 429.0f}},
    {{62.0f, 365.0f}, {357.0f, 365.0f}, {62.0f, 402.0f}, {357.0f, 402.0f}},
    {{197.0f, 388.0f}, {490.0f, 388.0f}, {197.0f, 428.0f}, {490.0f, 428.0f}},
};

namespace {

constexpr f32 kUpEffectX = 320.0f, kUpEffectY = 144.0f;
constexpr s32 kUpEffectRow[2] = {4, 5};
constexpr s32 kUpEffectTime = 4;

constexpr s32 kGameNum = 3;
constexpr s32 kCursorRow = 3;      // bingo and roulette
constexpr s32 kCursorTopRow = 23;  // top show
constexpr u8 kBingoAlpha = 204;
constexpr f32 kSpeedX = 25.0f, kSpeedY = 5.0f;
constexpr s32 kDecideSe = 1, kMoveSe = 3;

constexpr u16 kKeyA = 0x0100, kKeyLeft = 0x0001, kKeyRight = 0x0002, kKeyDown = 0x0004, kKeyUp = 0x0008;

void show(ObjCb* o, bool on) {
  if (o) dtsAnmcgDispSet(o, 0, on ? 0 : 1);
}

void clear(ObjCb** o) {
  if (*o) objcbClear(*o);
  *o = nullptr;
}

QsUpEffectDef& U() { return qsUpEffectDef; }

void upEffectHideAll() {
  for (ObjCb* o : U().cbUpEf) show(o, false);
}

// The game type when it has cursor pictures, else -1.
s32 gameType() { return qsGameDef.gameNum >= 0 && qsGameDef.gameNum < kGameNum ? qsGameDef.gameNum : -1; }

QsAnime2dData* cursorRow(s32 game, s32* row) {
  *row = game == 0 ? kCursorTopRow : kCursorRow;
  return game == 0 ? qsAnimeVoldane2dDat : game == 1 ? qsAnimeBingo2dDat : qsAnimeRoulette2dDat;
}

// Cursor index when it is one of those in use.
QsCommandWork* cursor(s32 index) {
  return index >= 0 && index < qsCommandDef.count ? &qsCommandDef.tbl[index] : nullptr;
}

void place(QsCommandWork& c, s32 sel) {
  if (!c.cbCommand) return;
  c.cbCommand->tx = c.pos[sel].x;
  c.cbCommand->ty = c.pos[sel].y;
}

// The position being left is kept because cursorGlide measures the movement from oldSel to nowSel.
void moveTo(QsCommandWork& c, s32 sel) {
  c.oldSel = c.nowSel;
  c.nowSel = sel;
}

// Pad keys move the selection; true when A decided.
bool cursorInput(QsCommandWork& c, s32 pad) {
  const s32 keys = qsInputMerged(pad);
  // A is tested before the directions, so a direction pressed in the same frame is ignored and the
  // choice is the position already selected, even if the picture is still gliding there.
  if (keys & kKeyA) {
    qsSeStart(kDecideSe);
    c.decide = c.nowSel;
    return true;
  }
  const s32 before = c.nowSel;
  if (c.typeSel == QS_COMMAND_LIST) {
    if (keys & kKeyUp) {
      // Adding 3 modulo 4 steps back by one without going negative: 0 wraps to 3, and 2 goes to 1.
      moveTo(c, (c.nowSel + 3) % 4);
    } else if (keys & kKeyDown) {
      moveTo(c, (c.nowSel + 1) % 4);
    }
  } else if (c.typeSel == QS_COMMAND_GRID) {
    // Flipping a bit wraps by itself, so opposite keys do the same thing; Left with Down from 0
    // passes through 1 and ends on 3.
    if (keys & (kKeyLeft | kKeyRight)) moveTo(c, c.nowSel ^ 1);  // within the row
    if (keys & (kKeyUp | kKeyDown)) moveTo(c, c.nowSel ^ 2);     // to the other row
  }
  if (c.nowSel != before) qsSeStart(kMoveSe);
  return false;
}

void cursorGlide(QsCommandWork& c) {
  ObjCb* o = c.cbCommand;
  if (!o) return;
  gs4MovePos(&o->tx, c.pos[c.oldSel].x, c.pos[c.nowSel].x, kSpeedX * mainCpuFrameRate, GS4_MOVE_TRG_SLOW);
  gs4MovePos(&o->ty, c.pos[c.oldSel].y, c.pos[c.nowSel].y, kSpeedY * mainCpuFrameRate, GS4_MOVE_TRG_SLOW);
  qsAnime2dUpdate(o, QS_ANIME_LOOP);
}

}  // namespace

void qsUpEffectInit(s32 grpNum, s32 scrNum) {
  for (s32 i = 0; i < 4; ++i) {
    ObjCb** o = &U().cbUpEf[i];
    *o = nullptr;
    qsObj2dDefSet(o, qsAnimeBase2dDat, kUpEffectRow[i % 2], kUpEffectX, kUpEffectY);
    if (*o) qsObjScreenChange(*o, grpNum, scrNum);
  }
  qsUpEffectReset();
}

void qsUpEffectExit() {
  for (ObjCb*& o : U().cbUpEf) clear(&o);
}

void qsUpEffectReset() {
  U().efCnt = 0;
  U().time = kUpEffectTime;
  upEffectHideAll();
  U().procUpEf = 0;
}

void qsUpEffectSize(f32 size) {
  for (ObjCb* o : U().cbUpEf) {
    if (!o) continue;
    o->sy = size;
    // The y position shrinks with the height: size 0.5 puts the sprites at 72 instead of 144.
    o->ty = kUpEffectY * size;
  }
}

void qsUpEffectStart() {
  if (U().procUpEf & 1) return;
  U().efCnt = 0;
  // With time at 0 the next qsUpEffectCtrl switches at once, and as it advances efCnt before
  // showing, sprite 1 appears first, then 2, 3 and 0.
  U().time = 0;
  U().procUpEf = 1;
}

void qsUpEffectStop() {
  if (!(U().procUpEf & 1)) return;
  qsUpEffectReset();
}

s32 qsUpEffectCtrl() {
  QsUpEffectDef& u = U();
  if (u.procUpEf & 1) {
    // The countdown follows mainCpuFrameRate, truncated to whole frames: from 4, a rate of 1.0
    // switches on every fourth call and 2.0 on every second.
    u.time = static_cast<s32>(static_cast<f32>(u.time) - mainCpuFrameRate);
    if (u.time < 1) {
      show(u.cbUpEf[u.efCnt], false);
      u.time = kUpEffectTime;
      u.efCnt = (u.efCnt + 1) % 4;
      show(u.cbUpEf[u.efCnt], true);
    }
  }
  return u.procUpEf;
}

void qsCommandInit(s32 count) {
  QsCommandDef& d = qsCommandDef;
  for (QsCommandWork& c : d.tbl) {
    // Old pointers are dropped without clearing their objects, so qsCommandExit has to run before
    // a second init.
    c.cbCommand = nullptr;
    c.runFg = c.procSel = 0;
  }
  // Zeroed before the early return, so that without pad mode cursor() yields null and the calls
  // relying on it do nothing.
  d.count = 0;
  const s32 game = gameType();
  if (gamePrm.xQuizMode != 1 || game < 0) return;
  d.count = count < 0 ? 0 : count > QS_COMMAND_NUM ? QS_COMMAND_NUM : count;
  s32 row = 0;
  QsAnime2dData* tbl = cursorRow(game, &row);
  for (s32 i = 0; i < d.count; ++i) qsObj2dDefSet(&d.tbl[i].cbCommand, tbl, row, 0.0f, 0.0f);
}

void qsCommandExit() {
  for (s32 i = 0; i < qsCommandDef.count; ++i) clear(&qsCommandDef.tbl[i].cbCommand);
  // qsCommandStart registered a cursor object with the pause message; it has just been cleared, so
  // the reference must go too.
  uPauseMsgCursor1Set(nullptr);
  uPauseMsgCursor2Set(nullptr);
}

void qsCommandReset(s32 index) {
  QsCommandWork* c = cursor(index);
  if (!c) return;
  c->nowSel = c->oldSel = 0;
  c->decide = -1;
  c->procSel = c->runFg = 0;
  place(*c, 0);
  show(c->cbCommand, false);
}

void qsCommandPos(s32 index, s32 type) {
  QsCommandWork* c = cursor(index);
  const s32 game = gameType();
  if (!c || game < 0) return;
  c->typeSel = type;
  for (s32 k = 0; k < 4; ++k) c->pos[k] = QsCommandDefPos[game][k];
  place(*c, 0);
}

void qsCommandScreen(s32 index, s32 grpNum, s32 scrNum) {
  QsCommandWork* c = cursor(index);
  if (c && c->cbCommand) qsObjScreenChange(c->cbCommand, grpNum, scrNum);
}

// Leaves nowSel and decide as they are, so qsCommandReset must run before each new question or the
// last answer would still be reported.
void qsCommandStart(s32 index) {
  QsCommandWork* c = cursor(index);
  if (!c) return;
  c->runFg = c->procSel = 1;
  show(c->cbCommand, true);
  if (c->cbCommand && gameType() == 1) dtsAnmcgXluSet(c->cbCommand, 0, kBingoAlpha);
  uPauseMsgCursor1Set(c->cbCommand);
  uPauseMsgCursor2Set(nullptr);
}

// Closes only the input: runFg stays set, so the cursor finishes its glide and keeps animating.
void qsCommandWait(s32 index) {
  if (index >= 0 && index < QS_COMMAND_NUM) qsCommandDef.tbl[index].procSel = 0;
}

s32 qsCommandResultGet(s32 index) { return index >= 0 && index < QS_COMMAND_NUM ? qsCommandDef.tbl[index].decide : -1; }

void qsCommandCtrl() {
  for (s32 i = 0; i < qsCommandDef.count; ++i) {
    QsCommandWork& c = qsCommandDef.tbl[i];
    // The glide comes before the input, so a new selection starts to move on the next call. After
    // a decision, cursors with a higher index wait until then too, and procSel stays set until
    // qsCommandWait or qsCommandReset clears it.
    if (!(c.runFg & 1)) continue;
    cursorGlide(c);
    if ((c.procSel & 1) && cursorInput(c, i)) return;  // a decision ends the step
  }
}
