// Bingo split screen: the four quadrants around a split point, the expand and shrink of
// one player's quadrant with its answer panel and number, and the reach sparkles.
#include "srcApp/apqsub/qsbingo.h"

#include <algorithm>
#include <cmath>

#include "srcApp/apgsub4/gs4sub.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/cal.h"
#include "srcSys/syssub/drawscr.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"

QsBingoSplitDef qsBingoSplitDef;

namespace {

QsBingoSplitDef& B = qsBingoSplitDef;

// Offsets from the quadrant's frame, which rests at 0, 0. Player 1's number stands at 591, 50;
// with the frame moved out it is at 691, -50, outside the 640 by 480 screen.
constexpr f32 QsBingoSplitNumX[4] = {48, 591, 48, 591};
constexpr f32 QsBingoSplitNumY[4] = {50, 50, 432, 432};
constexpr f32 QsBingoSplitFrameInX[4] = {0, 0, 0, 0};
constexpr f32 QsBingoSplitFrameInY[4] = {0, 0, 0, 0};
constexpr f32 QsBingoSplitFrameOutX[4] = {-100, 100, -100, 100};
constexpr f32 QsBingoSplitFrameOutY[4] = {-100, -100, 100, 100};
constexpr f32 QsBingoSplitEffectX[3] = {30, 93, 105};
constexpr f32 QsBingoSplitEffectY[3] = {45, 30, 57};
constexpr f32 QsBingoSplitReachInX[4] = {252, 386, 252, 386};
constexpr f32 QsBingoSplitReachY[2][4] = {{82, 82, 400, 400}, {74, 74, 409, 409}};
constexpr QsBingoRect QsBingoSplitBaseRect[4] = {
    {0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}, {0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}};

// Far corner of the split point when player p's quadrant covers the frame.
constexpr f32 kFarX[4] = {1.01f, -0.01f, 1.01f, -0.01f};
constexpr f32 kFarY[4] = {1.01f, 1.01f, -0.01f, -0.01f};
// The span is slightly over 1, so the right and bottom quadrants run past the screen edge: a split
// at 0.5 leaves them 1.01 - 0.5 = 0.51 wide or high.
constexpr f32 kSpan = 1.01f, kCentre = 0.5f, kSplitSpeed = 0.07f;

// Answer number pop: the x and y scale of the pop keys.
constexpr s32 kPopKeys = static_cast<s32>(QsAnimeManualPopDat.size());

// Records of the bingo table.
constexpr s32 kRecPanel = 21, kRecPanelBack = 28, kRecEffect = 25, kRecFrame = 32, kRecLength = 36, kRecSide = 37,
              kRecNum = 38, kRecAnsNum = 45, kRecNumEff = 52, kRecReach = 59, kRecSparkle = 63;
// Player 0 to 3 plus this offset gives 0 to 6, which fits the seven-row runs at kRecNum,
// kRecAnsNum and kRecNumEff. Player 3 without it and player 0 with it share a row.
constexpr s32 kComOffset = 3;

s32 trunc(f32 perFrame) { return static_cast<s32>(perFrame * mainCpuFrameRate); }
bool validPlayer(s32 p) { return p >= 0 && p < 4; }
s32 comOffset(s32 p) { return qsParameterHumanCheck(p) ? kComOffset : 0; }
s32 sparkles(s32 p) { return std::clamp(B.reachCnt[p], 0, 3); }

void disp(ObjCb* cb, s32 mode) {
  if (cb) dtsAnmcgDispSet(cb, 0, mode);
}
void alpha(ObjCb* cb, s32 a) {
  if (cb) dtsAnmcgXluSet(cb, 0, static_cast<u8>(std::clamp(a, 0, 255)));
}
// A one-shot that ended in qsAnime2dUpdate is stopped with its speed negated, so the sign has to
// be restored along with the key and the running state.
void restart(ObjCb* cb) {
  if (!cb) return;
  dtsAnmcgDatacntSet(cb, 0, 0);
  dtsAnmcgSpeedSet(cb, 0, std::fabs(dtsAnmcgSpeedGet(cb, 0)));
  dtsAnmcgAnimateSet(cb, 0, 0);
}
void place(ObjCb* cb, f32 x, f32 y) {
  if (!cb) return;
  cb->tx = x;
  cb->ty = y;
}
void make(ObjCb** cb, s32 rec, f32 x, f32 y) { qsObj2dDefSet(cb, qsAnimeBingo2dDat, rec, x, y); }
void clear(ObjCb** cb) {
  if (*cb) objcbClear(*cb);
  *cb = nullptr;
}

// Everything but panel, panel effects and answer number follows mode; those three hide.
void dispAll(s32 mode) {
  disp(B.cbLength, mode);
  disp(B.cbSide, mode);
  for (s32 i = 0; i < 4; ++i) {
    disp(B.cbPlayerFrame[i], mode);
    disp(B.cbPlayerNum[i], mode);
    disp(B.cbPlayerNumEff[i], mode);
    disp(B.cbReach[i], mode);
    for (ObjCb* s : B.cbReachEff[i]) disp(s, mode);
  }
  disp(B.cbPanelAnswer, 1);
  for (ObjCb* e : B.cbPanelEffect) disp(e, 1);
  disp(B.cbPlayerAnsNum, 1);
}

// Alpha level of a picture over its animation: up to the middle key and down again.
f32 triangle(ObjCb* cb) {
  // With 9 keys h is 4: key 2 gives 0.5, key 4 gives 1 and key 8 gives 0.
  const f32 h = static_cast<f32>(dtsAnmcgDatacntKosuGet(cb, 0) - 1) / 2.0f;
  if (h <= 0.0f) return 1.0f;  // a single key stands at full strength
  const f32 k = static_cast<f32>(dtsAnmcgDatacntGet(cb, 0));
  return k < h ? k / h : 1.0f - (k - h) / h;
}

bool framesAndReach() {
  const bool out = B.typeSplit == 10;
  bool done = true;
  for (s32 i = 0; i < 4; ++i) {
    ObjCb* f = B.cbPlayerFrame[i];
    if (!f) continue;
    // The end points are passed in the same order both ways; the move type alone decides whether
    // the frames leave (type 10) or come in.
    const s32 type = out ? GS4_MOVE_SRT : GS4_MOVE_TRG_SLOW;
    const f32 sp = 6.0f * mainCpuFrameRate;
    const bool x = gs4MovePos(&f->tx, QsBingoSplitFrameOutX[i], QsBingoSplitFrameInX[i], sp, type) != 0;
    const bool y = gs4MovePos(&f->ty, QsBingoSplitFrameOutY[i], QsBingoSplitFrameInY[i], sp, type) != 0;
    done &= x && y;
  }
  bool reachDone = true;
  for (s32 i = 0; i < 4; ++i) {
    if (B.missCnt[i] != 0 || B.reachCnt[i] <= 0) continue;
    s32& a = B.reachAlpha[i];
    a = out ? std::max(a - trunc(8.0f), 0) : std::min(a + trunc(8.0f), 255);
    reachDone = a == (out ? 0 : 255);
  }
  return done && reachDone;
}

// A stopped record also returns -1, so a panel that has ended keeps counting as done and
// numberPart gets its turn on the following frames.
bool panelPart() { return qsAnime2dUpdate(B.cbPanelAnswer, 810) < 0; }

bool numberPart() {
  ObjCb* n = B.cbPlayerAnsNum;
  disp(n, 0);
  const bool expand = B.typeSplit == 10;
  s32 key;
  bool done = false;
  if (B.patCnt < kPopKeys) {
    // Shrinking walks the same keys from 24 back to 0, where the width is 0 and the number has
    // vanished.
    key = expand ? B.patCnt : std::max(kPopKeys - 1 - B.patCnt, 0);
    B.patCnt += trunc(1.0f);
  } else {
    key = expand ? kPopKeys - 1 : 0;
    done = true;
  }
  if (n) {
    n->sx = QsAnimeManualPopDat[key].x;
    n->sy = QsAnimeManualPopDat[key].y;
  }
  return done;
}

bool panelAndNumber() {
  // The && sets the sequence: the second part is not called until the first reports done.
  // Expanding opens the panel before the number; shrinking removes the number before the panel.
  if (B.typeSplit == 10) return panelPart() && numberPart();
  return numberPart() && panelPart();
}

void layoutFromSplit(f32 X, f32 Y) {
  B.rect[0] = {0, 0, X, Y};
  B.rect[1] = {X, 0, kSpan - X, Y};
  B.rect[2] = {0, Y, X, kSpan - Y};
  B.rect[3] = {X, Y, kSpan - X, kSpan - Y};
}

}  // namespace

void qsBingoSplitInit() {
  make(&B.cbLength, kRecLength, 0, 0);
  make(&B.cbSide, kRecSide, 0, 0);
  const s32 mode = gamePrm.xQuizMode == 0 ? 0 : 1;
  for (s32 i = 0; i < 4; ++i) {
    make(&B.cbPlayerFrame[i], kRecFrame + i, 0, 0);
    make(&B.cbPlayerNum[i], kRecNum + i + comOffset(i), 0, 0);
    make(&B.cbPlayerNumEff[i], kRecNumEff + i + comOffset(i), 0, 0);
    alpha(B.cbPlayerNumEff[i], 128);
    make(&B.cbReach[i], kRecReach + i, QsBingoSplitReachInX[i], QsBingoSplitReachY[mode][i]);
    alpha(B.cbReach[i], 0);
    for (ObjCb*& s : B.cbReachEff[i]) {
      make(&s, kRecSparkle, -100, -100);
      alpha(s, 0);
    }
  }
  make(&B.cbPanelAnswer, kRecPanel, 0, -6);
  for (s32 j = 0; j < 3; ++j) {
    make(&B.cbPanelEffect[j], kRecEffect + j, QsBingoSplitEffectX[j], QsBingoSplitEffectY[j]);
    alpha(B.cbPanelEffect[j], 0);
  }
  make(&B.cbPlayerAnsNum, kRecAnsNum, 60, 40);
  for (s32& r : B.reachCnt) r = 0;
  qsBingoSplitReset();
  // The reset ends by hiding the pictures, so the two dividing lines are shown after it.
  disp(B.cbLength, 0);
  disp(B.cbSide, 0);
}

void qsBingoSplitExit() {
  clear(&B.cbLength);
  clear(&B.cbSide);
  for (s32 i = 0; i < 4; ++i) {
    clear(&B.cbPlayerFrame[i]);
    clear(&B.cbPlayerNum[i]);
    clear(&B.cbPlayerNumEff[i]);
    clear(&B.cbReach[i]);
    for (ObjCb*& s : B.cbReachEff[i]) clear(&s);
  }
  clear(&B.cbPanelAnswer);
  for (ObjCb*& e : B.cbPanelEffect) clear(&e);
  clear(&B.cbPlayerAnsNum);
}

void qsBingoSplitReset() {
  for (s32 i = 0; i < 4; ++i) {
    B.rect[i] = QsBingoSplitBaseRect[i];
    place(B.cbPlayerFrame[i], QsBingoSplitFrameOutX[i], QsBingoSplitFrameOutY[i]);
    B.reachAlpha[i] = 0;
    B.missCnt[i] = 0;
  }
  // Type 20 is set just for the layout: it makes the centre the target, where the base rectangles
  // already put the split, and qsBingoSplitScreen lays the quadrants out again with the 1.01 span.
  B.typeSplit = 20;
  qsBingoSplitScreen();
  qsBingoSplitPosUpdate();
  B.typeSplit = B.patCnt = B.procSplit = B.playerNum = 0;
  for (s32& e : B.procEffect) e = 0;
  qsBingoSplitDisp(1);
}

// A quadrant outside 0..3 has no screen or pictures: the request is ignored.
void qsBingoSplitSet(s32 playerNum, s32 type) {
  if (!validPlayer(playerNum)) return;
  dispAll(0);
  B.procSplit = 1;
  for (s32& e : B.procEffect) e = 2;
  B.patCnt = 0;
  B.typeSplit = type;
  B.playerNum = playerNum;
  // Each direction has its own run of panels: player 2 uses row 23 to expand and row 30 to shrink.
  // Another type keeps the row already set.
  if (type == 10) qsAnime2dSet(&B.cbPanelAnswer, qsAnimeBingo2dDat, kRecPanel + playerNum);
  if (type == 20) qsAnime2dSet(&B.cbPanelAnswer, qsAnimeBingo2dDat, kRecPanelBack + playerNum);
  qsAnime2dSet(&B.cbPlayerAnsNum, qsAnimeBingo2dDat, kRecAnsNum + playerNum + comOffset(playerNum));
}

void qsBingoSplitCtrl() {
  if (B.procSplit & 1) {
    bool done = true;
    // Expanding moves the frames out first and opens the panel once they are gone; shrinking runs
    // the two in the opposite order. Type 50 steps the frames in both phases, so twice per frame.
    const s32 t = B.typeSplit;
    // Phase 0.
    if (t == 10 || t == 50)
      done &= framesAndReach();
    else if (t == 20)
      done &= panelAndNumber();
    // Phase 1.
    if (t == 10 && done)
      done &= panelAndNumber();
    else if (t == 20 && done)
      done &= framesAndReach();
    else if (t == 50)
      done &= framesAndReach();
    // The split point moves during both phases, since this call does not wait for done. The
    // request stays open until the pictures and the split have both arrived.
    done &= qsBingoSplitScreen() != 0;
    qsBingoSplitPosUpdate();
    if (done) B.procSplit = 0;
  }
  for (s32 i = 0; i < 4; ++i) {
    qsAnime2dUpdate(B.cbPlayerNum[i], 800);
    qsAnime2dUpdate(B.cbReach[i], 800);
  }
  qsBingoSplitPanelEffect();
  qsBingoSplitReachEffect();
}

s32 qsBingoSplitCheck() { return B.procSplit; }

void qsBingoSplitMissCntSet(s32 playerNum, s32 count) {
  if (validPlayer(playerNum)) B.missCnt[playerNum] = count;
}

void qsBingoSplitReachCntSet(s32 playerNum, s32 count) {
  // A count at or below the stored one is ignored. qsBingoSplitInit clears the counts;
  // qsBingoSplitReset keeps them.
  if (validPlayer(playerNum) && count > B.reachCnt[playerNum]) B.reachCnt[playerNum] = count;
}

void qsBingoSplitDirectDisp() {
  dispAll(0);
  for (s32 i = 0; i < 4; ++i) {
    place(B.cbPlayerFrame[i], QsBingoSplitFrameInX[i], QsBingoSplitFrameInY[i]);
    if (B.missCnt[i] != 0) continue;
    // Allows full strength at once, as if the fade-in were over. The pictures themselves start at
    // alpha 0, and qsBingoSplitReachEffect raises them along with the restarted animation.
    B.reachAlpha[i] = 255;
    restart(B.cbReach[i]);
    alpha(B.cbReach[i], 0);
    for (s32 j = 0; j < sparkles(i); ++j) {
      restart(B.cbReachEff[i][j]);
      alpha(B.cbReachEff[i][j], 0);
    }
  }
  B.playerNum = 0;
  B.typeSplit = 50;
  B.procSplit = 0;
  qsBingoSplitPosUpdate();
}

void qsBingoSplitDisp(s32 mode) { dispAll(mode); }

void qsBingoSplitPosUpdate() {
  for (s32 i = 0; i < 4; ++i) {
    const QsBingoRect& r = B.rect[i];
    gpDrawscrViewportSet(i, r.x, r.y, r.w, r.h);
    gpDrawscrScissorSet(i, r.x, r.y, r.w, r.h);
    gpDrawscrProjMtxPerspSet(i, i, 34.70805f, 1.3333334f, 20.0f, 20000.0f);
    if (const ObjCb* f = B.cbPlayerFrame[i]) {
      place(B.cbPlayerNum[i], f->tx + QsBingoSplitNumX[i], f->ty + QsBingoSplitNumY[i]);
      place(B.cbPlayerNumEff[i], f->tx + QsBingoSplitNumX[i], f->ty + QsBingoSplitNumY[i]);
    }
  }
  qsBingoSplitLine(0, B.rect[3].y, B.rect[3].x, 0);
}

void qsBingoSplitLine(f32 sx, f32 sy, f32 lx, f32 ly) {
  // The extra shift is 0 at the centre and 8 at the edges: sy 0.5 gives 232, 1 gives 480 and 0
  // gives -16, so the line travels past the screen at both ends.
  place(B.cbSide, 640.0f * sx, 480.0f * sy + 8.0f * (sy - 0.5f) / 0.5f - 8.0f);
  place(B.cbLength, 640.0f * lx + 8.0f * (lx - 0.5f) / 0.5f - 8.0f, 480.0f * ly);
}

s32 qsBingoSplitScreen() {
  f32 X = B.rect[3].x, Y = B.rect[3].y;
  s32 arrived = 1;
  const s32 p = B.playerNum;
  if (validPlayer(p) && (B.typeSplit == 10 || B.typeSplit == 20 || B.typeSplit == 50)) {
    const bool expand = B.typeSplit == 10;
    // Expanding player 2 heads for 1.01, -0.01, where rect[2] starts at 0, -0.01 and measures 1.01
    // by 1.02.
    const f32 sx = expand ? kCentre : kFarX[p], tx = expand ? kFarX[p] : kCentre;
    const f32 sy = expand ? kCentre : kFarY[p], ty = expand ? kFarY[p] : kCentre;
    const s32 ax = gs4MovePos(&X, sx, tx, kSplitSpeed, GS4_MOVE_TRG_SLOW);
    const s32 ay = gs4MovePos(&Y, sy, ty, kSplitSpeed, GS4_MOVE_TRG_SLOW);
    arrived = ax && ay;
  }
  layoutFromSplit(X, Y);
  return arrived;
}

void qsBingoSplitPanelEffect() {
  if ((B.procSplit & 1) == 0 && B.typeSplit == 10) {
    for (s32 j = 0; j < 3; ++j) {
      ObjCb* e = B.cbPanelEffect[j];
      if (B.procEffect[j] == 0) continue;
      if (B.procEffect[j] == 2) {
        alpha(e, 192);
        B.procEffect[j] = 1;
      }
      disp(e, 0);
      const s32 a = std::max(static_cast<s32>(e ? dtsAnmcgXluGet(e, 0) : 0) - trunc(6.0f), 0);
      alpha(e, a);
      // The break holds back the later effects until this one has both played out and faded. From
      // 192 in steps of 6 the fade takes 32 frames at a frame rate of 1.0.
      if (qsAnime2dUpdate(e, 810) >= 0 || a != 0) break;
      B.procEffect[j] = 0;
    }
    // With the third effect over, the three are armed again, so the sequence repeats while the
    // quadrant stays expanded.
    if (B.procEffect[2] == 0) {
      for (s32 j = 0; j < 3; ++j) {
        B.procEffect[j] = 2;
        restart(B.cbPanelEffect[j]);
      }
    }
    return;
  }
  for (ObjCb* e : B.cbPanelEffect)
    if (e) alpha(e, std::max(static_cast<s32>(dtsAnmcgXluGet(e, 0)) - trunc(12.0f), 0));
}

void qsBingoSplitReachEffect() {
  for (s32 i = 0; i < 4; ++i) {
    ObjCb* r = B.cbReach[i];
    // A player with a miss, or not yet one number away, shows no reach pictures.
    if (B.missCnt[i] != 0 || B.reachCnt[i] <= 0) {
      alpha(r, 0);
      for (ObjCb* s : B.cbReachEff[i]) alpha(s, 0);
      continue;
    }
    // reachAlpha is a ceiling moved by the split animation, so the picture keeps pulsing while it
    // fades in or out.
    alpha(r, std::min(static_cast<s32>(255.0f * triangle(r)), B.reachAlpha[i]));
    for (s32 j = 0; j < sparkles(i); ++j) {
      ObjCb* s = B.cbReachEff[i][j];
      if (!s) continue;
      const s32 a = std::min(static_cast<s32>(255.0f * triangle(s)), B.reachAlpha[i]);
      alpha(s, a);
      // A sparkle changes place just while it is invisible, so its jump to a new spot around the
      // reach picture is not seen.
      if (a == 0 && r) {
        place(s, r->tx + static_cast<f32>(calRandom(96) - 48), r->ty + static_cast<f32>(calRandom(48) - 24));
        s->work[0] = calRandom(2) + 2;  // animation steps per frame
      }
      const DtsAnmCb* an = static_cast<const DtsAnmCb*>(objcbSlotRecord(s, 0, OBJCB_TYPE_DTSANM));
      for (s32 k = 0; k < s->work[0]; ++k) {
        if (!an || (an->flag & (DTSANMCB_FLAG_STOP | DTSANMCB_FLAG_HIDE)) || an->timp == nullptr) break;
        dtsAnmcgChg(s, 0);
      }
    }
  }
}
