// Name plates and skip indicator. Both fade by 12 alpha levels per frame step; the plate's
// name text follows the frame and takes its alpha.
#include "srcApp/apqsub/qsname.h"

#include "srcApp/apgsub/playerbuf.h"
#include "srcApp/apgsub2/msgctrl.h"
#include "srcApp/apgsub4/gs4sub.h"
#include "srcApp/apqsub/qsanime.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/cal.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"

// Runs two overlays, each from its own global block: a name plate (frame, number picture and text
// block) and a skip sign (text layer over a base). A Set call only chooses the direction and
// raises procFg; the matching Ctrl call, made repeatedly, does the fading. No separate fade
// counter is kept: the progress is the alpha read back from the picture objects. The plate's art
// depends on the game type, so that must be set before qsNameInit, and the Init calls must precede
// the others because they create the pictures.
QsNameDef qsNameDef;
QsSkipDef qsSkipDef;

namespace {

constexpr s32 kNameRows = 26;
// First picture row of each game type's plate set. A set holds 13 rows: the frame, then four ranks
// (+1 to +4), four human seats (+5 to +8) and four computer seats (+9 to +12), so the two sets
// fill the 26 rows.
constexpr s32 kNameBasePat[3] = {0, 0, 13};
constexpr s32 kProgNum = 6;
constexpr s32 QsNameStrSize[kProgNum] = {29, 29, 29, 29, 29, 29};
constexpr s32 QsNameStrIntX[kProgNum] = {-3, -3, -3, -3, -3, -3};
constexpr s32 QsNameStrColor[kProgNum] = {255, 255, 255, 255, 255, 255};
constexpr f32 QsNameStrX[kProgNum] = {326.0f, 320.0f, 326.0f, 326.0f, 326.0f, 326.0f};
constexpr f32 QsNameStrY[kProgNum] = {400.0f, 400.0f, 400.0f, 400.0f, 400.0f, 400.0f};
constexpr s32 kPlayerNameSize = 20;  // bytes of a player record's name
constexpr s32 kFade = 12, kPulse = 3;
constexpr s32 kSkipRows[2][2] = {{30, 31}, {32, 33}};

QsNameDef& N() { return qsNameDef; }
QsSkipDef& S() { return qsSkipDef; }

s32 game() { return qsGameDef.gameNum >= 0 && qsGameDef.gameNum < 3 ? qsGameDef.gameNum : 0; }
s32 prog() { return gamePrm.xQuizNo >= 0 && gamePrm.xQuizNo < kProgNum ? gamePrm.xQuizNo : 0; }

// The display setting is inverted: 0 shows the picture and 1 hides it.
void show(ObjCb* o, bool on) {
  if (o) dtsAnmcgDispSet(o, 0, on ? 0 : 1);
}
// A picture that does not exist counts as hidden, so qsSkipCtrl can still finish without it.
bool hidden(ObjCb* o) { return !o || dtsAnmcgDispGet(o, 0) != 0; }
void alpha(ObjCb* o, s32 a) {
  if (o) dtsAnmcgXluSet(o, 0, static_cast<u8>(a));
}
s32 alphaOf(ObjCb* o) { return o ? dtsAnmcgXluGet(o, 0) : 0; }
void clear(ObjCb** o) {
  if (*o) objcbClear(*o);
  *o = nullptr;
}
s32 step(s32 speed) { return static_cast<s32>(static_cast<f32>(speed) * mainCpuFrameRate); }

// Where the name text starts: centred on the frame's name line.
void namePos(f32* x, f32* y) {
  // A character advances by size plus interval, 29 - 3 = 26, and half the total width is taken off
  // the centre. Four characters with the frame at x 0 start at 326 - 52 = 274.
  const s32 g = prog();
  const f32 fx = N().cbFrame ? N().cbFrame->tx : 0.0f;
  const f32 fy = N().cbFrame ? N().cbFrame->ty : 0.0f;
  *x = fx + QsNameStrX[g] - N().length * static_cast<f32>(QsNameStrSize[g] + QsNameStrIntX[g]) * 0.5f;
  *y = fy + QsNameStrY[g];
}

void nameText(s32 playerNum) {
  QsNameDef& n = N();
  const u8* src = pbNameGet(playerNum);
  // The record's name need not end inside its field: read at most the field.
  calSprintf(n.name, sizeof n.name, "%.*s\x01", kPlayerNameSize, src ? reinterpret_cast<const char*>(src) : "");
  // The count must be stored before namePos runs, since the centring uses it. The end code is
  // appended above so that the text has a terminator to count up to.
  n.length = static_cast<f32>(msgCtrlCharCountGet(reinterpret_cast<u8*>(n.name), 1));
  f32 x, y;
  namePos(&x, &y);
  MsgCb* m = msgCtrlSetDataPtrSize(reinterpret_cast<u8*>(n.name), QS_NAME_LEN, x, y, 0.0f);
  if (!msgCtrlIsBlock(m)) return;
  const s32 g = prog();
  const s32 s = QsNameStrSize[g];
  msgCtrlSetSize(s, s, m);
  msgCtrlSetSize1(s + QsNameStrIntX[g], s + s / 2, m);
  msgCtrlSetSpeed(0, m);
  if (n.cbFrame) {
    msgCtrlSetDispGroup(n.cbFrame->grp + 1, m);
    msgCtrlSetDispScr(n.cbFrame->scr, m);
  }
  const u8 c = static_cast<u8>(QsNameStrColor[g]);
  msgCtrlSetColor(c, c, c, m);
  // Starts invisible like the two plates; qsNameCtrl then gives the text the frame's alpha.
  msgCtrlSetAlpha(0, m);
  msgCtrlSetRubyOffset(10, m);
  msgCtrlSetRubySize(10, 10, m);
  msgCtrlSetKeyCharBase(0.0f, 0.0f, 0.0f, m);
  n.cbName = m;
}

// Number plate row: a rank, or the seat's number in the human or computer set. A seat
// without a contestant counts as a computer.
s32 numberRow(s32 playerNum, s32 dispType, s32 rank) {
  // Ranks count from 0, so rank 0 takes row 1 of the set. For seats, seat 2 gives 7 for a human
  // and 11 for a computer. The caller adds basePat.
  if (dispType == 1) return rank + 1;
  bool human = false;
  if (playerNum >= 0 && playerNum < 4) {
    const s32 k = qsPlayerRunIndex[playerNum];
    human = k >= 0 && k < QS_PLAYER_DATA_NUM && (qsPlayerData[k].type & QS_PLAYER_TYPE_HUMAN) != 0;
  }
  return playerNum + (human ? 5 : 9);
}

}  // namespace

void qsNameInit() {
  QsNameDef& n = N();
  n.basePat = kNameBasePat[game()];
  qsObj2dDefSet(&n.cbFrame, qsAnimeName2dDat, n.basePat, 0.0f, 0.0f);
  qsObj2dDefSet(&n.cbNum, qsAnimeName2dDat, n.basePat + 1, 0.0f, 0.0f);
  // Must come before qsNameReset, which releases any text block that cbName still points to.
  n.cbName = nullptr;
  qsNameReset();
}

void qsNameExit() {
  clear(&N().cbFrame);
  clear(&N().cbNum);
  qsNameClear();
}

void qsNameClear() {
  if (N().cbName) msgCtrlSetClearForce(N().cbName);
  N().cbName = nullptr;
}

void qsNameReset() {
  show(N().cbFrame, false);
  show(N().cbNum, false);
  qsNameClear();
  N().procFg = N().procType = 0;
}

void qsNameScreen(s32 grpNum, s32 scrNum) {
  for (ObjCb* o : {N().cbFrame, N().cbNum}) {
    if (o) qsObjScreenChange(o, grpNum, scrNum);
  }
}

// A row outside the plate table (a rank or seat out of range) leaves the number plate as it was.
void qsNameSet(s32 playerNum, s32 dispType, s32 rank, s32 type) {
  QsNameDef& n = N();
  n.procType = type;
  if (type == 10) {
    // nameText overwrites both the name buffer and the block pointer, so the old block has to be
    // released first.
    qsNameClear();
    nameText(playerNum);
    const s32 row = n.basePat + numberRow(playerNum, dispType, rank);
    if (row >= 0 && row < kNameRows) qsAnime2dSet(&n.cbNum, qsAnimeName2dDat, row);
    // Alpha goes to 0 before the pictures are shown, so the plate does not flash up; qsNameCtrl
    // counts up from this value. A fade-out skips all this and starts from the present alpha.
    for (ObjCb* o : {n.cbFrame, n.cbNum}) {
      alpha(o, 0);
      show(o, true);
    }
  }
  n.procFg = 1;
}

s32 qsNameCheck() { return N().procFg; }

void qsNameCtrl() {
  QsNameDef& n = N();
  if ((n.procFg & 1) == 0) return;
  if (n.cbName) {
    f32 x, y;
    namePos(&x, &y);
    gs4CtrlBasePos(x, y, n.cbName);
  }
  // The frame's alpha leads, and the number plate and text copy it, so the three stay in step. At
  // a frame rate factor of 1 a full fade takes 22 calls: 21 reach 252, and the next passes 255 and
  // is capped.
  s32 a = alphaOf(n.cbFrame);
  if (n.procType == 10) {
    a += step(kFade);
    if (a > 255) {
      a = 255;
      n.procFg = 0;
    }
  } else {
    a -= step(kFade);
    if (a < 0) {
      n.procFg = 0;
      show(n.cbFrame, false);
      show(n.cbNum, false);
      qsNameClear();
      // Leaves before the alpha writes below: the value is negative here, and the cast to u8 would
      // turn -9 into 247.
      return;
    }
  }
  alpha(n.cbFrame, a);
  alpha(n.cbNum, a);
  if (n.cbName) msgCtrlSetAlpha(static_cast<u8>(a), n.cbName);
}

void qsSkipInit() {
  qsObj2dDefSet(&S().cbStr, qsAnimeBase2dDat, kSkipRows[0][0], 0.0f, 0.0f);
  qsObj2dDefSet(&S().cbBase, qsAnimeBase2dDat, kSkipRows[0][1], 0.0f, 0.0f);
}

void qsSkipExit() {
  clear(&S().cbStr);
  clear(&S().cbBase);
}

void qsSkipReset() {
  S().alphaDir = 1;
  show(S().cbStr, false);
  show(S().cbBase, false);
  S().procFg = S().procType = 0;
}

void qsSkipScreen(s32 grpNum, s32 scrNum) {
  // The text goes one display group past the base so that the two layers stay apart.
  if (S().cbStr) qsObjScreenChange(S().cbStr, grpNum + 1, scrNum);
  if (S().cbBase) qsObjScreenChange(S().cbBase, grpNum, scrNum);
}

void qsSkipPos(f32 x, f32 y) {
  for (ObjCb* o : {S().cbStr, S().cbBase}) {
    if (!o) continue;
    o->tx = x;
    o->ty = y;
  }
}

// Modes other than 1 and 2 have no pictures: the layers keep theirs.
void qsSkipMode(s32 mode) {
  if (mode != 1 && mode != 2) return;
  qsAnime2dSet(&S().cbStr, qsAnimeBase2dDat, kSkipRows[mode - 1][0]);
  qsAnime2dSet(&S().cbBase, qsAnimeBase2dDat, kSkipRows[mode - 1][1]);
}

// Fading in restarts both layers from alpha 0 with the base rising; any other type fades out from
// wherever the layers stand.
void qsSkipSet(s32 type) {
  QsSkipDef& k = S();
  k.procFg = 1;
  k.procType = type;
  if (type == 10) {
    for (ObjCb* o : {k.cbStr, k.cbBase}) {
      alpha(o, 0);
      show(o, true);
    }
    k.alphaDir = 1;
  }
}

s32 qsSkipCheck() { return S().procFg; }

// Unlike the name plate, procFg stays set after the fade-in because the base keeps pulsing, so
// qsSkipCheck stays nonzero until the sign has gone.
void qsSkipCtrl() {
  QsSkipDef& k = S();
  if ((k.procFg & 1) != 0) {
    s32 t = alphaOf(k.cbStr);
    s32 b = alphaOf(k.cbBase);
    const bool in = k.procType == 10;
    if (in) {
      t += step(kFade);
      if (t > 255) t = 255;
    } else {
      t -= step(kFade);
      if (t < 0) {
        t = 0;
        show(k.cbStr, false);
      }
    }
    alpha(k.cbStr, t);
    if (!in) {
      b -= step(kFade);
      if (b < 0) {
        b = 0;
        show(k.cbBase, false);
      }
    } else if (k.alphaDir == 1) {
      b += step(kPulse);
      const s32 top = static_cast<s32>(0.85f * static_cast<f32>(t));
      if (b > top) {
        b = top;
        k.alphaDir = 0;
      }
    } else {
      b -= step(kPulse);
      const s32 low = static_cast<s32>(0.25f * static_cast<f32>(t));
      if (b < low) {
        b = low;
        k.alphaDir = 1;
      }
    }
    alpha(k.cbBase, b);
  }
  // The layers fade out separately and the dimmer base usually goes first, so the run ends only
  // when both are hidden.
  if (hidden(k.cbStr) && hidden(k.cbBase)) k.procFg = 0;
}
