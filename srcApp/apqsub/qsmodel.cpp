// Player and host figures: appearance, serialised loading and freeing, the motion-code
// sequences, reservations, keyed movement and the per-frame step.
#include "srcApp/apqsub/qsmodel.h"

#include "srcApp/apgsub/myinfo.h"
#include "srcApp/apgsub/playerbuf.h"
#include "srcApp/apgsub/warning.h"
#include "srcApp/apgsub2/quizdvd.h"
#include "srcApp/apgsub4/gs4sub.h"
#include "srcApp/apqsub/chairmouth.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcApp/apqsub/qsstream.h"
#include "srcSys/works0/works0.h"

// Runs each figure through four independent state machines, for loading, reservations, motion and
// movement, each a function pointer gated by bit 0 of its own flag. The public calls mostly store
// a first state; qsModelCtrl then calls the current state once per frame, and a state moves on by
// replacing the pointer or stops by clearing the flag. Position, rotation and scale live in the
// table and are copied to the avatar at the end of each step. The global readFg lets one figure at
// a time use the disc. Run qsModelInit first, and show a figure with qsModelDisp after its load,
// because motion codes are refused while it is hidden.
QsModelDef qsModelDef;

const PlayerParts qsModelChairPartsTbl[5] = {
    {U_MY_HOST_KIND, 1, 1, 1, 1, 0, 1, 0}, {U_MY_HOST_KIND, 1, 3, 3, 1, 0, 5, 0}, {U_MY_HOST_KIND, 1, 1, 1, 1, 0, 1, 0},
    {U_MY_HOST_KIND, 1, 1, 1, 1, 0, 1, 0}, {U_MY_HOST_KIND, 2, 2, 2, 1, 0, 2, 0},
};

namespace {

constexpr s32 kSaluteFrames = 30, kFlashFrames = 60;
constexpr s32 kMotFlash = 25;

// Null for a number outside 0 to 4, which is how the public calls ignore a bad figure. F() has no
// such check and is for numbers already known to be in range.
QsModelWork* fig(s32 objNum) { return objNum >= 0 && objNum < QS_MODEL_NUM ? &qsModelDef.tbl[objNum] : nullptr; }
QsModelWork& F(s32 objNum) { return qsModelDef.tbl[objNum]; }
// Also null until the avatar has been entered, so motions, movements, stops and display changes
// asked for before the load is through are dropped, not kept.
QsModelWork* loaded(s32 objNum) {
  QsModelWork* w = fig(objNum);
  return w && w->modelFg ? w : nullptr;
}

void next(s32 n, QsModelFunc f) { F(n).motionFunc = f; }

// Clearing seFg here makes a request for silence last for one sequence; it has to be set again for
// the next. motionFunc keeps its old value, which is harmless as qsModelCtrl tests motionFg first.
void end(s32 n) {
  F(n).seFg = 0;
  F(n).motionFg = 0;
}

// Repeated after each motion a sequence starts, so that the silence covers its later motions as
// well as the first.
void quiet(s32 n) {
  if (F(n).seFg) uMyInfoNoSeSet(n);
}
// A motion played once, waited for with uMyInfoMotEndCk.
void once(s32 n, s32 mot) {
  uMyInfoMotEndSet(n, mot);
  quiet(n);
}
// A repeating motion; the sequence ends with it.
void repeat(s32 n, s32 mot) {
  uMyInfoMotSet2(n, mot);
  quiet(n);
  end(n);
}
bool ended(s32 n) { return uMyInfoMotEndCk(n) != 0; }

// The countdown steps by the frame step, truncated; true once it has run out.
bool countDown(s32 n) {
  QsModelWork& w = F(n);
  // For a positive count the truncation turns a fractional step into the next whole number: a step
  // of 0.5 takes 30 to 29, a step of 1.5 takes it to 28.
  w.correction = static_cast<s32>(static_cast<f32>(w.correction) - mainCpuFrameRate);
  return w.correction <= 0;
}

void flashStart(s32 n, QsModelFunc after) {
  // A flash already playing is neither restarted nor timed afresh. If code 2100 replaces 2000 with
  // 40 frames left, those 40 are counted down and speech B follows instead of speech A.
  if (uMyInfoMotGet(n) != kMotFlash) {
    once(n, kMotFlash);
    F(n).correction = kFlashFrames;
  }
  next(n, after);
}

// The last test also fails for the figure that holds the flag itself, so a state that calls this
// must not have readFg set on its own behalf.
bool discFree() { return qsStreamCheck() == 0 && quizDvdAccessBusyChk() == 0 && qsModelDef.readFg == 0; }

void toAvatar(s32 n) {
  const QsModelWork& w = F(n);
  uMyInfoPosSet(n, w.px, w.py, w.pz);
  uMyInfoRotSet(n, w.rx, w.ry, w.rz);
  uMyInfoScaleSet(n, w.sx, w.sy, w.sz);
}

// Appearance for the coming load; false when the avatar keeps the parts it has.
bool appearance(s32 n, PlayerParts* p) {
  const QsModelWork& w = F(n);
  if (n == QS_MODEL_HOST) {
    // The host ignores any explicit appearance; a programme outside the table leaves it the parts
    // it has.
    if (gamePrm.xQuizNo < 0 || gamePrm.xQuizNo >= 5) return false;
    *p = qsModelChairPartsTbl[gamePrm.xQuizNo];
    return true;
  }
  const Gs4PlayerInfo* src = nullptr;
  // An explicit appearance comes before the character row, and any kind except 255 counts as one.
  if (w.direct.kind < QS_MODEL_NO_DIRECT) {
    src = &w.direct;
  } else if (qsParameterHumanCheck(n) != 0 && gamePrm.xGameMode == 0 && w.index >= 0 && w.index < GS4_PLAYER_INFO_NUM) {
    src = &gs4PlayerInfoBuf[w.index];
  }
  if (!src) return false;
  *p = PlayerParts{src->kind, src->head, src->body, src->legs, src->foot, src->aitm, src->fitm, 0};
  return true;
}

// Starts loading or freeing figure n, from its first state.
void readStart(QsModelWork& w, QsModelFunc first) {
  w.readFunc = first;
  w.readFg = 1;
}

}  // namespace

// Forgets loaded avatars without releasing them, so qsModelExit has to come before a second call.
void qsModelInit() {
  for (s32 n = 0; n < QS_MODEL_NUM; ++n) {
    QsModelWork& w = F(n);
    w = QsModelWork{};
    w.sx = w.sy = w.sz = 1.0f;
    // A kind of 0 would be taken for an explicit appearance, so the empty record needs this mark.
    w.direct.kind = QS_MODEL_NO_DIRECT;
    w.disp = 1;
    // The zeroed slots would read as taken, since any code from 0 up marks a reservation; -1 frees
    // them.
    for (s32 r = 0; r < QS_MODEL_RESERVE_NUM; ++r) qsModelReserveClear(n, r);
  }
  qsChairMouthStateInit();
  qsModelDef.readFg = 0;
}

// Only stores the parts. They are used by the next load, so a figure already loaded keeps its look
// until qsModelRead is called again.
void qsModelDirectSet(s32 objNum, u8 kind, u8 head, u8 body, u8 legs, u8 foot, u8 aitm, u8 fitm) {
  QsModelWork* w = fig(objNum);
  if (!w) return;
  Gs4PlayerInfo& d = w->direct;
  d.kind = kind;
  d.head = head;
  d.face = 0;
  d.body = body;
  d.legs = legs;
  d.foot = foot;
  d.aitm = aitm;
  d.fitm = fitm;
}

void qsModelReserveClear(s32 objNum, s32 index) {
  QsModelWork* w = fig(objNum);
  if (w && index >= 0 && index < QS_MODEL_RESERVE_NUM) w->reserve[index] = QsModelReserve{-1, 0.0f};
}

void qsModelScreen(s32 objNum, s32 grpNum, s32 scrNum) {
  QsModelWork* w = fig(objNum);
  if (!w) return;
  w->grpNum = grpNum;
  w->srcNum = scrNum;
  if (w->modelFg) uMyInfoDrawSet(objNum, grpNum, scrNum);
}

// Read when the avatar is entered in qsModelCtrlRead_01; a later change waits for the next load,
// unlike the group and screen above.
void qsModelTask(s32 objNum, s32 taskNum, u16 taskPrio) {
  if (QsModelWork* w = fig(objNum)) {
    w->taskNum = taskNum;
    w->taskPrio = taskPrio;
  }
}

// The outputs stay unwritten when the figure number is out of range.
void qsModelPosGet(s32 objNum, f32* x, f32* y, f32* z) {
  if (QsModelWork* w = fig(objNum)) *x = w->px, *y = w->py, *z = w->pz;
}
void qsModelPosSet(s32 objNum, f32 x, f32 y, f32 z) {
  if (QsModelWork* w = fig(objNum)) w->px = x, w->py = y, w->pz = z;
}
void qsModelPosAdd(s32 objNum, f32 x, f32 y, f32 z) {
  if (QsModelWork* w = fig(objNum)) w->px += x, w->py += y, w->pz += z;
}
void qsModelRotateGet(s32 objNum, f32* x, f32* y, f32* z) {
  if (QsModelWork* w = fig(objNum)) *x = w->rx, *y = w->ry, *z = w->rz;
}
void qsModelRotateSet(s32 objNum, f32 x, f32 y, f32 z) {
  if (QsModelWork* w = fig(objNum)) w->rx = x, w->ry = y, w->rz = z;
}

void qsModelRead(s32 objNum, s32 index) {
  QsModelWork* w = fig(objNum);
  if (!w) return;
  w->index = index;
  if (w->readFg & 1) {
    // A load that has not started yet takes the new index as it is. One that runs may
    // hold the global flag, and restarting it would wait for that flag for ever: it
    // finishes first, then the figure is freed and loaded again.
    if (w->readFunc != qsModelCtrlRead) w->after = 1;
    return;
  }
  if (w->modelFg) {
    // With after set, the chain is free, wait for the disc, then load: qsModelCtrlFree_00 goes on
    // to qsModelCtrlRead instead of stopping.
    w->after = 1;
    readStart(*w, qsModelCtrlFree);
  } else {
    readStart(*w, qsModelCtrlRead);
  }
}

void qsModelMotSet(s32 objNum, s32 mot) {
  QsModelWork* w = loaded(objNum);
  // The same code twice in a row is ignored, even when its sequence has long ended;
  // qsModelOldMotClear makes it playable again. A different code replaces the running sequence at
  // once.
  if (!w || w->disp != 0 || mot == w->oldMotNum) return;
  w->oldMotNum = mot;
  QsModelFunc first = nullptr;
  switch (mot) {
    case 100:
    case 200:
      // These two codes need no later state: the motion is set directly and any running sequence
      // is cut off.
      if (mot == 100) {
        uMyInfoMotSet4(objNum, 0);
      } else {
        uMyInfoMotSet2(objNum, 0);
      }
      w->motionFg = 0;
      return;
    case 300: first = qsModelCtrlMotionBingo; break;
    case 400: first = qsModelCtrlMotionWin; break;
    case 500: first = qsModelCtrlMotionLose; break;
    case 600: first = qsModelCtrlMotionThink; break;
    case 700: first = qsModelCtrlMotionSalute; break;
    case 800: first = qsModelCtrlMotionAnswer; break;
    case 900: first = qsModelCtrlMotionMiss; break;
    case 1000: first = qsModelCtrlMotionAward; break;
    case 1100: first = qsModelCtrlMotionWalk; break;
    case 1200: first = qsModelCtrlMotionSpeechA; break;
    case 1300: first = qsModelCtrlMotionSpeechB; break;
    case 1400: first = qsModelCtrlMotionSpeechWalk; break;
    case 1500: first = qsModelCtrlMotionInterview; break;
    case 1600: first = qsModelCtrlMotionPose; break;
    case 1700: first = qsModelCtrlMotionPushWait; break;
    case 1800: first = qsModelCtrlMotionPush; break;
    case 1900: first = qsModelCtrlMotionAmaze; break;
    case 2000: first = qsModelCtrlMotionFlashA; break;
    case 2100: first = qsModelCtrlMotionFlashB; break;
    // Enters the lose sequence at its last state, so motion 7 repeats at once without motion 6
    // before it.
    case 2200: first = qsModelCtrlMotionLose_02; break;
    default: return;  // remembered, nothing else
  }
  w->motionFunc = first;
  w->motionFg = 1;
}

// Takes the first free slot. With all five taken the new request is dropped and the older ones
// keep counting.
void qsModelMotReserve(s32 objNum, s32 mot, f32 time) {
  QsModelWork* w = loaded(objNum);
  if (!w) return;
  for (QsModelReserve& r : w->reserve) {
    if (r.mot >= 0) continue;
    r = QsModelReserve{mot, time};
    break;
  }
  w->reserveFunc = qsModelCtrlReserve;
  w->reserveFg = 1;
}

void qsModelMoveSet(s32 objNum, Gs4PointKey* moveDat, s32 datCnt, s32 loop) {
  QsModelWork* w = loaded(objNum);
  if (!w) return;
  // The pointer is kept and read at every step, so the points must stay valid until the movement
  // ends or is replaced.
  w->moveDat = moveDat;
  w->moveCnt = datCnt;
  w->moveLoop = loop;
  w->moveTime = 0.0f;
  w->moveFunc = qsModelCtrlMove;
  w->moveFg = 1;
}

// Stops the sequencing only: the avatar keeps the motion it is playing, oldMotNum stays, and a
// load or free goes on.
void qsModelStop(s32 objNum) {
  QsModelWork* w = loaded(objNum);
  if (!w) return;
  for (s32 r = 0; r < QS_MODEL_RESERVE_NUM; ++r) qsModelReserveClear(objNum, r);
  w->reserveFg = 0;
  w->moveFg = 0;
  w->motionFg = 0;
}

s32 qsModelCheck(s32 objNum) {
  const QsModelWork* w = fig(objNum);
  // Reservations are not counted, so a figure that only waits for a reserved motion reads as idle.
  return w ? (w->motionFg | w->moveFg) : 0;
}

s32 qsModelDataCheck(s32 objNum) {
  const QsModelWork* w = fig(objNum);
  return w ? w->modelFg : 0;
}

s32 qsModelReadCheck() { return qsModelDef.readFg; }

void qsModelSeEnableSet(s32 objNum, s32 enable) {
  // A nonzero value silences the motions, since quiet() takes seFg as a request for no sound.
  if (QsModelWork* w = fig(objNum)) w->seFg = enable;
}

void qsModelOldMotClear(s32 objNum) {
  if (QsModelWork* w = fig(objNum)) w->oldMotNum = 0;
}

// Nonzero hides and 0 shows. The stored mode is also what qsModelMotSet tests before it accepts a
// code.
void qsModelDisp(s32 objNum, s32 mode) {
  QsModelWork* w = loaded(objNum);
  if (!w) return;
  if (mode) {
    uMyInfoNoDispSet(objNum);
  } else {
    uMyInfoDispSet(objNum);
  }
  w->disp = mode;
}

s32 qsModelDispState(s32 objNum) {
  const QsModelWork* w = fig(objNum);
  return w ? w->disp : 1;
}

void qsModelExit() {
  for (s32 n = 0; n < QS_MODEL_NUM; ++n) {
    if (!F(n).modelFg) continue;
    uMyModelExit(n);
    uMyModelClear(n);
  }
  qsChairMouthStateExit();
}

void qsModelCtrl() {
  for (s32 n = 0; n < QS_MODEL_NUM; ++n) {
    QsModelWork& w = F(n);
    // Stands before the warning test so that loading and freeing go on while a warning is
    // displayed; everything below it is frozen.
    if ((w.readFg & 1) && w.readFunc) w.readFunc(n);
    if (uWarningDispCk() != 0) continue;
    // Comes before the motion step, so a reserved code that falls due starts its sequence in the
    // same frame.
    if ((w.reserveFg & 1) && w.reserveFunc) w.reserveFunc(n);
    if ((w.motionFg & 1) && w.motionFunc) w.motionFunc(n);
    if (!w.modelFg) continue;
    if (n == QS_MODEL_HOST) qsChairMouthStateCtrl();
    // Moving before the copy to the avatar shows the new position in this frame, not the next.
    if ((w.moveFg & 1) && w.moveFunc) w.moveFunc(n);
    toAvatar(n);
  }
}

// Loading.

void qsModelCtrlRead(s32 n) {
  // Tried again each frame. Until it succeeds readFunc stays on this state, which is how
  // qsModelRead recognises a load that has not begun.
  if (!discFree()) return;
  // Taken at once, so figures later in the same qsModelCtrl loop already wait. When several are
  // asked for together, the lowest number goes first.
  qsModelDef.readFg = 1;
  PlayerParts p;
  if (appearance(n, &p)) {
    uMyInfoSet(n, p.kind, p.head, p.body, p.legs, p.foot, p.aitm, p.fitm);
    if (F(n).defaultFg) pbDefaultPartsSet(n, p.kind);
  }
  uMyModelLoad(n);
  F(n).readFunc = qsModelCtrlRead_00;
}

void qsModelCtrlRead_00(s32 n) {
  if (uMyModelLoadEndCk(n)) F(n).readFunc = qsModelCtrlRead_01;
}

void qsModelCtrlRead_01(s32 n) {
  QsModelWork& w = F(n);
  uMyInfoPosSet(n, w.px, w.py, w.pz);
  uMyModelEntry(n, w.taskNum, w.taskPrio, w.grpNum, w.srcNum, 0);
  w.modelFg = 1;
  w.readFunc = qsModelCtrlRead_02;
}

void qsModelCtrlRead_02(s32 n) {
  QsModelWork& w = F(n);
  // While a warning is up qsModelCtrl skips its own copy, so rotation and scale are passed on
  // here.
  toAvatar(n);
  // Has to be cleared before a move to qsModelCtrlFree, which waits for this very flag through
  // discFree().
  qsModelDef.readFg = 0;
  if (w.after) {
    w.readFunc = qsModelCtrlFree;  // read again while this load ran
  } else {
    w.readFg = 0;
  }
}

void qsModelCtrlFree(s32 n) {
  if (!discFree()) return;
  QsModelWork& w = F(n);
  if (w.modelFg) {
    qsModelDef.readFg = 1;
    uMyModelExit(n);
  }
  w.readFunc = qsModelCtrlFree_00;
}

void qsModelCtrlFree_00(s32 n) {
  if (quizDvdAccessBusyChk() != 0) return;
  QsModelWork& w = F(n);
  // The global flag is this figure's only when it had a model to free.
  if (w.modelFg) {
    uMyModelClear(n);
    w.modelFg = 0;
    qsModelDef.readFg = 0;
  }
  if (w.after) {
    w.readFunc = qsModelCtrlRead;
  } else {
    w.readFg = 0;
  }
  // Cleared on both paths; a request that arrives during the following load sets it again and
  // causes one more round.
  w.after = 0;
}

// Reservations and movement.

void qsModelCtrlReserve(s32 n) {
  QsModelWork& w = F(n);
  bool used = false;
  for (s32 r = 0; r < QS_MODEL_RESERVE_NUM; ++r) {
    QsModelReserve& v = w.reserve[r];
    if (v.mot < 0) continue;
    used = true;
    // With a step of 1.0 a delay of 2.0 fires on the second step, when the time reaches 0.
    v.time -= mainCpuFrameRate;
    if (v.time > 0.0f) continue;
    const s32 mot = v.mot;
    // The slot is emptied whether or not the code is accepted, so one that falls due while the
    // figure is hidden is lost. Codes due in the same step start in slot order and the last
    // accepted one wins.
    qsModelReserveClear(n, r);
    qsModelMotSet(n, mot);
  }
  if (!used) w.reserveFg = 0;
}

void qsModelCtrlMove(s32 n) {
  QsModelWork& w = F(n);
  // The point mover writes position, turn about y and elapsed time straight into the table; a
  // nonzero result or missing points end the movement.
  if (!w.moveDat || gs4PointsMove(&w.px, &w.py, &w.pz, &w.ry, &w.moveTime, w.moveDat, w.moveCnt, w.moveLoop) != 0)
    w.moveFg = 0;
}

// Motion sequences.

void qsModelCtrlMotionWait(s32 n) {
  if (!ended(n)) return;
  uMyInfoMotSet(n, 0);
  quiet(n);
  end(n);
}

void qsModelCtrlMotionBingo(s32 n) {
  once(n, 2);
  next(n, qsModelCtrlMotionWait);
}

// Spends one step before motion 3 starts. The lose and amaze sequences open the same way.
void qsModelCtrlMotionWin(s32 n) { next(n, qsModelCtrlMotionWin_00); }
void qsModelCtrlMotionWin_00(s32 n) {
  once(n, 3);
  next(n, qsModelCtrlMotionWin_01);
}
void qsModelCtrlMotionWin_01(s32 n) {
  if (ended(n)) repeat(n, 4);
}

void qsModelCtrlMotionLose(s32 n) { next(n, qsModelCtrlMotionLose_00); }
void qsModelCtrlMotionLose_00(s32 n) {
  once(n, 6);
  next(n, qsModelCtrlMotionLose_01);
}
void qsModelCtrlMotionLose_01(s32 n) {
  if (ended(n)) next(n, qsModelCtrlMotionLose_02);
}
void qsModelCtrlMotionLose_02(s32 n) { repeat(n, 7); }

void qsModelCtrlMotionThink(s32 n) {
  // Lets the current motion finish first: the next state waits for its end before motion 8 leads
  // into the repeating motion 9.
  uMyInfoMotEndReq(n);
  next(n, qsModelCtrlMotionThink_00);
}
void qsModelCtrlMotionThink_00(s32 n) {
  if (!ended(n)) return;
  once(n, 8);
  next(n, qsModelCtrlMotionThink_01);
}
void qsModelCtrlMotionThink_01(s32 n) {
  if (ended(n)) repeat(n, 9);
}

void qsModelCtrlMotionSalute(s32 n) {
  once(n, 10);
  F(n).correction = kSaluteFrames;
  next(n, qsModelCtrlMotionSalute_00);
}
void qsModelCtrlMotionSalute_00(s32 n) {
  // Counted before the test, so the countdown also advances on steps where the motion has ended.
  // Motion 12 follows when motion 10 ends or 30 frames are used up, whichever comes first.
  const bool out = countDown(n);
  if (!ended(n) && !out) return;
  once(n, 12);
  next(n, qsModelCtrlMotionWait);
}

void qsModelCtrlMotionAnswer(s32 n) {
  uMyInfoMotSet2(n, 13);
  quiet(n);
  next(n, qsModelCtrlMotionWait);
}

void qsModelCtrlMotionMiss(s32 n) {
  once(n, 5);
  next(n, qsModelCtrlMotionWait);
}

void qsModelCtrlMotionAward(s32 n) {
  once(n, 14);
  next(n, qsModelCtrlMotionAward_00);
}
void qsModelCtrlMotionAward_00(s32 n) {
  if (ended(n)) end(n);  // the avatar stands on the last frame
}

void qsModelCtrlMotionWalk(s32 n) { repeat(n, 1); }
void qsModelCtrlMotionSpeechA(s32 n) { repeat(n, 23); }
void qsModelCtrlMotionSpeechB(s32 n) { repeat(n, 24); }
void qsModelCtrlMotionSpeechWalk(s32 n) { repeat(n, 19); }
void qsModelCtrlMotionInterview(s32 n) { repeat(n, 20); }
void qsModelCtrlMotionPushWait(s32 n) { repeat(n, 17); }

void qsModelCtrlMotionPose(s32 n) {
  once(n, 21);
  next(n, qsModelCtrlMotionPose_00);
}
void qsModelCtrlMotionPose_00(s32 n) {
  if (ended(n)) repeat(n, 22);
}

void qsModelCtrlMotionPush(s32 n) {
  once(n, 18);
  next(n, qsModelCtrlMotionWait);
}

void qsModelCtrlMotionAmaze(s32 n) { next(n, qsModelCtrlMotionAmaze_00); }
void qsModelCtrlMotionAmaze_00(s32 n) {
  once(n, 15);
  next(n, qsModelCtrlMotionAmaze_01);
}
void qsModelCtrlMotionAmaze_01(s32 n) {
  if (ended(n)) repeat(n, 16);
}

void qsModelCtrlMotionFlashA(s32 n) { flashStart(n, qsModelCtrlMotionFlashA_00); }
void qsModelCtrlMotionFlashA_00(s32 n) {
  // The speech state is only installed here; its repeating motion starts on the next step.
  if (countDown(n)) next(n, qsModelCtrlMotionSpeechA);
}
void qsModelCtrlMotionFlashB(s32 n) { flashStart(n, qsModelCtrlMotionFlashB_00); }
void qsModelCtrlMotionFlashB_00(s32 n) {
  if (countDown(n)) next(n, qsModelCtrlMotionSpeechB);
}
