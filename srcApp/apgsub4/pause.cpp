// Pause menu: task 13 watches START while closed; open, it stops sound, pauses the task
// system and the voice front end, dims the registered quiz elements and runs the menu's
// state steps until the player continues, retries or quits.
#include "srcApp/apgsub4/pause.h"

#include <initializer_list>

#include "srcApp/apgsub/ufade.h"
#include "srcApp/apgsub/usound.h"
#include "srcApp/apgsub/uvrs.h"
#include "srcApp/apgsub/warning.h"
#include "srcApp/apgsub2/msgctrl.h"
#include "srcApp/apgsub2/quizdvd.h"
#include "srcApp/apgsub4/gs4sub.h"
#include "srcApp/apqsub/qsinput.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/boxf.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/fade.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/pad.h"
#include "srcSys/syssub/task.h"
#include "srcSys/vrssys/vrssys.h"
#include "srcSys/works0/works0.h"

// Runs the pause menu as a chain of step functions: uPauseCtrl calls D.procFunc once a frame, and
// a step picks its successor through go(). Boot and opening lead to selection; from there the path
// either closes the menu, waits and returns to watching, or fades to black and ends in a caller's
// callback. All steps share uPauseDef, called D here, including the alphas saved at opening that
// closing restores. uPauseEntry must come first because it wipes that state, so quiz elements are
// registered after it.
UPauseDef uPauseDef;
// Cursor offsets from the frame's centre, by menu type and item. The two-item menu never selects
// its third entry.
const f32 uPauseCursorY[2][3] = {{-15.0f, 40.0f, 0.0f}, {-23.0f, 21.0f, 64.0f}};

namespace {

constexpr s32 kTaskNum = 13;
constexpr u16 kTaskPrio = 0xFFFE;
constexpr s32 kVoiceTask = 10, kWarningTask = 12;
// Menu pictures: bank 0, resident items of data group 1.
constexpr s32 kBank = 0, kDatGrp = 1, kPatDat = 59, kTimDat = 64;
constexpr s32 kPatFrame = 7, kPatCursor = 9, kPatEffect = 11;
constexpr f32 kFrameX = 320.0f, kFrameY = 220.0f, kCursorX = 316.0f;

// kKeyClose contains the kKeyStart bit, so START closes the menu as well as opening it.
constexpr u16 kKeyStart = 0x1000, kKeyA = 0x100, kKeyClose = 0x1200, kKeyUp = 8, kKeyDown = 4;
constexpr s32 kSeOpen = 16, kSeMove = 3, kSeClose = 2, kSeDecision = 19;
constexpr s32 kBlindAlpha = 128, kEffectHigh = 191, kEffectLow = 89;
constexpr s32 kEndWait = 30;

UPauseDef& D = uPauseDef;

// Scales a per-frame amount by the frame step and drops the fraction: 12 at a step of 2 gives 24.
s32 step(f32 perFrame) { return static_cast<s32>(perFrame * mainCpuFrameRate); }
bool voiceMode() { return gamePrm.xQuizMode == 0; }
// A set bit in xVsModeFlg takes the pad out of the menu's input.
bool humanPad(s32 p) { return (gamePrm.xVsModeFlg & (1u << p)) == 0; }
s32 itemCount() { return D.typeMenu == 0 ? 2 : 3; }
bool quitItem() { return D.selNow == itemCount() - 1; }

void go(void (*f)()) { D.procFunc = f; }

// Moves a towards goal by d, stopping on it; true once it stands there.
bool approach(s32* a, s32 goal, s32 d) {
  // Clamping keeps alphas in range: 250 raised by 12 towards 255 stops at 255. A d of 0 moves
  // nothing.
  if (*a < goal)
    *a = *a + d > goal ? goal : *a + d;
  else if (*a > goal)
    *a = *a - d < goal ? goal : *a - d;
  return *a == goal;
}

// One step of a cell animation played once: -1 when it did not run (stopped, hidden or a
// fixed pattern) or has just reached its end, where it is turned round and stopped;
// otherwise the key it stands on.
s32 animOnce(ObjCb* cb) {
  const DtsAnmCb* a = static_cast<const DtsAnmCb*>(objcbSlotRecord(cb, 0, OBJCB_TYPE_DTSANM));
  if (!a || (a->flag & (DTSANMCB_FLAG_STOP | DTSANMCB_FLAG_HIDE)) || a->timp == nullptr) return -1;
  dtsAnmcgChg(cb, 0);
  if (dtsAnmcgTimeEndChk(cb, 0)) {
    // The speed stays negated after the run, which is why uPauseCtrlDecisionInit sets it to 1
    // again before the next flash.
    dtsAnmcgSpeedSet(cb, 0, -dtsAnmcgSpeedGet(cb, 0));
    dtsAnmcgChg(cb, 0);
    dtsAnmcgAnimateSet(cb, 0, 1);
    return -1;
  }
  return dtsAnmcgDatacntGet(cb, 0);
}

s32 boxAlpha(ObjCb* cb) {
  u8 a[4] = {};
  return cb ? boxfcgXluGet(cb, 0, &a[0], &a[1], &a[2], &a[3]) : 0;
}
void boxAlphaSet(ObjCb* cb, s32 a) {
  // Callers must keep a within 0 to 255, since the cast would wrap anything else.
  const u8 v = static_cast<u8>(a);
  if (cb) boxfcgXluSet(cb, 0, v, v, v, v);
}

// Registered elements: a text block's alpha, or a cursor picture's (0 when hidden).
s32 msgAlpha(MsgCb* m) { return m ? m->alpha : 0; }
// A hidden cursor reports 0, which the fades read as "leave alone".
s32 curAlpha(ObjCb* c) { return c && dtsAnmcgDispGet(c, 0) == 0 ? dtsAnmcgXluGet(c, 0) : 0; }

// One frame of a registered element's fade towards goal (0, or its saved alpha); true when
// the element is left alone or stands on goal.
bool fadeMsg(MsgCb* m, s32 saved, bool in, s32 d) {
  // An element that was invisible at opening counts as arrived, so it neither appears on closing
  // nor holds up the menu.
  if (!m || saved == 0) return true;
  s32 a = m->alpha;
  const bool done = approach(&a, in ? saved : 0, d);
  msgCtrlSetAlpha(static_cast<u8>(a), m);
  return done;
}
bool fadeCur(ObjCb* c, s32 saved, bool in, s32 d) {
  if (!c || saved == 0) return true;
  s32 a = dtsAnmcgXluGet(c, 0);
  const bool done = approach(&a, in ? saved : 0, d);
  dtsAnmcgXluSet(c, 0, static_cast<u8>(a));
  return done;
}

// One frame of dimming the quiz elements and unfolding the menu (in = false), or the
// reverse; true when every part has arrived.
bool fadeStep(bool in) {
  // When the second cursor was visible, it and the question share one time slot, so both fade at
  // double speed: 255 takes about 11 frames each at 24, against 22 at 12 for the answers.
  const s32 s = D.msgDipCur[1] != 0 && D.msgCur[1] ? 2 : 1;
  const s32 dFast = step(12.0f * static_cast<f32>(s)), d = step(12.0f);
  bool done = true;
  // The question and the second cursor go one after the other: out question first, in
  // second cursor first.
  if (!in) {
    const bool q = fadeMsg(D.msgQuest, D.msgDipQue, false, dFast);
    // The && holds the second cursor back until the question has reached 0.
    done &= q && fadeCur(D.msgCur[1], D.msgDipCur[1], false, q ? dFast : 0);
  } else {
    const bool c = fadeCur(D.msgCur[1], D.msgDipCur[1], true, dFast);
    done &= c && fadeMsg(D.msgQuest, D.msgDipQue, true, c ? dFast : 0);
  }
  // The calls stand to the right of &=, which always evaluates them; with && the first unfinished
  // part would stop the rest from moving.
  for (s32 i = 0; i < 4; ++i) done &= fadeMsg(D.msgAns[i], D.msgDipAns[i], in, d);
  done &= fadeCur(D.msgCur[0], D.msgDipCur[0], in, d);
  if (D.cbBlind) {
    s32 blind = boxAlpha(D.cbBlind);
    done &= approach(&blind, in ? 0 : kBlindAlpha, d);
    boxAlphaSet(D.cbBlind, blind);
  }
  // The frame unfolds by its vertical scale, 0 to 1 on opening and back on closing, slowing over
  // the last 30 % either way.
  if (D.cbFrame)
    done &= gs4MovePos(&D.cbFrame->sy, in ? 1.0f : 0.0f, in ? 0.0f : 1.0f, 0.09f * mainCpuFrameRate,
                       GS4_MOVE_TRG_SLOW) != 0;
  return done;
}

// Mode 0 shows and 1 hides, here and in dispBox.
void dispAnm(ObjCb* cb, s32 mode) {
  if (cb) dtsAnmcgDispSet(cb, 0, mode);
}
void dispBox(ObjCb* cb, s32 mode) {
  if (cb) boxfcgDispSet(cb, 0, mode);
}

// Undoes the pause set by uPauseCtrlBoot, under the same voice mode test, so the mode must not
// change while the menu is open.
void taskPauseRelease() {
  taskcbSysPauseSet(0);
  if (voiceMode()) uVrsPauseClear();
}

// Input of the closed menu: pad 0 in story mode, else every human pad together.
s32 watchInput() {
  if (gamePrm.xGameMode == 0) return qsInputMerged(0);
  s32 in = 0;
  for (s32 p = 0; p < MAIN_PAD_MAX; ++p)
    if (humanPad(p)) in |= qsInputMerged(p);
  return in;
}
// Input of the open menu: pad 0 in story mode, else the first human pad that pressed.
s32 menuInput() {
  if (gamePrm.xGameMode == 0) return qsInputMerged(0);
  for (s32 p = 0; p < MAIN_PAD_MAX; ++p) {
    if (!humanPad(p)) continue;
    // A lower-numbered pad wins when two press at once, so one frame's input never mixes two
    // players.
    if (const s32 in = qsInputMerged(p)) return in;
  }
  return 0;
}

bool openRefused() {
  // endState stays set after a retry or quit was chosen, so START cannot reopen the menu until
  // uPauseFirstClear or uPauseEntry clears it.
  if (ufadeChk() != 0 || ufadeBuf.type != 0 || mainLoopBreak != 0 || D.endState != 0 || uWarningDispCk() != 0)
    return true;
  // In voice mode a pending recognition request also blocks opening while micnml is set.
  return voiceMode() && uVrsReqCk() != 0 && micnml != 0;
}

void uPauseCtrlSleep() {}
void uPauseCtrlEnd();
void uPauseCtrlSysFadeOut();
void uPauseCtrlSysFadeOutInit();
void uPauseCtrlFadeOut();
void uPauseCtrlFadeOutInit();
void uPauseCtrlDecision();
void uPauseCtrlDecisionInit();
void uPauseCtrlSelect();
void uPauseCtrlOpen();
void uPauseCtrlOpenInit();
void uPauseCtrlCloseInit();
void uPauseCtrlClose();
void uPauseCtrlEndWaitInit();
void uPauseCtrlEndWait();

void uPauseCtrlBoot() {
  uSoundSeAllStop();
  uSoundStreamStop();
  if (voiceMode()) uVrsPauseSet();
  taskcbSysPauseSet(1);
  // This task must keep running to drive the menu, and the voice task goes on beside it; the
  // warning task is held explicitly.
  taskcbPauseSet(kTaskNum, 0);
  taskcbPauseSet(kVoiceTask, 0);
  taskcbPauseSet(kWarningTask, 1);
  uWarningExceptTaskSet();
  // While this is 1, uPauseCtrl stops the stream again each frame, so nothing started meanwhile
  // keeps playing.
  D.strmStop = 1;
  go(uPauseCtrlOpenInit);
}

void uPauseCtrlOpenInit() {
  D.selOld = D.selNow = 0;
  dispAnm(D.cbFrame, 0);
  dispBox(D.cbBlind, 0);
  dispAnm(D.cbCursor, 0);
  dispAnm(D.cbEffect, 0);
  if (D.cbEffect) dtsAnmcgXluSet(D.cbEffect, 0, 0);
  D.effectFg = 0;
  if (D.cbFrame) {
    D.cbFrame->sx = 1.0f;
    // The frame starts folded flat, and uPauseCtrl passes this scale on to the cursor and its
    // effect.
    D.cbFrame->sy = 0.0f;
  }
  uSoundSeStart(kSeOpen);
  // The alphas must be saved before the first fadeStep lowers them, because closing fades back to
  // these values.
  D.msgDipQue = msgAlpha(D.msgQuest);
  for (s32 i = 0; i < 4; ++i) D.msgDipAns[i] = msgAlpha(D.msgAns[i]);
  for (s32 i = 0; i < 2; ++i) D.msgDipCur[i] = curAlpha(D.msgCur[i]);
  go(uPauseCtrlOpen);
}

void uPauseCtrlOpen() {
  // Input is not read until every part has arrived.
  if (!fadeStep(false)) return;
  dispAnm(D.cbDecision, 1);
  go(uPauseCtrlSelect);
}

void uPauseCtrlSelect() {
  const s32 in = menuInput();
  const s32 n = itemCount();
  // When several keys arrive together, A wins over closing, and closing over moving.
  if (in & kKeyA) {
    go(uPauseCtrlDecisionInit);
  } else if (in & kKeyClose) {
    uSoundSeStart(kSeClose);
    go(uPauseCtrlCloseInit);
  } else if (in & (kKeyUp | kKeyDown)) {
    uSoundSeStart(kSeMove);
    D.selOld = D.selNow;
    // Adding n - 1 moves up without going negative: with three items, up from 0 gives 2 and down
    // from 2 gives 0. selOld is kept as the start of the cursor's glide.
    D.selNow = (D.selNow + ((in & kKeyUp) ? n - 1 : 1)) % n;
  }
}

void uPauseCtrlDecisionInit() {
  if (ObjCb* f = D.cbDecision) {
    // The flash appears at the cursor's present height, even if the cursor is still gliding.
    if (D.cbCursor) f->ty = D.cbCursor->ty;
    dtsAnmcgDispSet(f, 0, 0);
    dtsAnmcgDatacntSet(f, 0, 0);
    dtsAnmcgSpeedSet(f, 0, 1.0f);
    dtsAnmcgAnimateSet(f, 0, 0);
    dtsAnmcgXluSet(f, 0, 0);
  }
  uSoundSeStart(kSeDecision);
  go(uPauseCtrlDecision);
}

void uPauseCtrlDecision() {
  ObjCb* f = D.cbDecision;
  if (f) {
    // A flash of a single key has nothing to fade over: it shows at full strength.
    const s32 last = dtsAnmcgDatacntKosuGet(f, 0) - 1;
    // The flash fades as its keys advance: with last = 4, key 1 gives 0.75 and an alpha of 191.
    const f32 level = last > 0 ? 1.0f - static_cast<f32>(dtsAnmcgDatacntGet(f, 0)) / static_cast<f32>(last) : 1.0f;
    dtsAnmcgXluSet(f, 0, static_cast<u8>(level < 0.0f ? 0 : level > 1.0f ? 255 : static_cast<s32>(255.0f * level)));
  }
  // Waits for the end of the flash. A picture that cannot animate also gives -1, so the menu does
  // not hang on it.
  if (animOnce(f) >= 0) return;
  dispAnm(f, 1);
  // Item 0 continues the quiz; the other items leave it.
  go(D.selNow == 0 ? uPauseCtrlCloseInit : uPauseCtrlFadeOutInit);
}

void uPauseCtrlFadeOutInit() {
  // From here uPauseEndStateGet tells callers that the player is leaving.
  D.endState = 1;
  dispBox(D.cbFade, 0);
  boxAlphaSet(D.cbFade, 0);
  uSoundFadeSet(30, 0, 7);
  go(uPauseCtrlFadeOut);
}

void uPauseCtrlFadeOut() {
  // At a frame step of 1 the alpha grows by 4 and passes 255 on the 64th call.
  const s32 a = boxAlpha(D.cbFade) + step(4.0f);
  boxAlphaSet(D.cbFade, a > 255 ? 255 : a);
  // Without a box the alpha would stay at one step's worth and never pass 255, so a missing box
  // moves on at once.
  if (a > 255 || !D.cbFade) go(uPauseCtrlSysFadeOutInit);
}

void uPauseCtrlSysFadeOutInit() {
  // The tasks resume only now, with the black box already at full alpha over the picture.
  taskPauseRelease();
  // Only quitting stops the warning; a retry keeps it.
  if (quitItem()) uWarningStop();
  fadeScrColSet(0, 0, 0);
  fadeScrTimeSet(30.0f);
  ufadeSet(1);
  go(uPauseCtrlSysFadeOut);
}

void uPauseCtrlSysFadeOut() {
  if (fadeScrChk() == 2) go(uPauseCtrlEnd);
}

void uPauseCtrlEnd() {
  // Holds the callback back until the disc queue is idle, so it does not start among unfinished
  // reads.
  if (quizDvdAccessBusyChk() != 0) return;
  // Retry exists only in the three-item menu; the last item always quits.
  UPauseFunc cb = quitItem() ? D.funcEnd : D.funcReset;
  // The menu is marked closed before the callback runs. The callback may therefore call
  // uPauseEntry or uPauseExit, and nothing here overwrites the state afterwards.
  D.procMenu = 0;
  go(uPauseCtrlSleep);
  if (cb) cb();
}

void uPauseCtrlCloseInit() { go(uPauseCtrlClose); }

void uPauseCtrlClose() {
  // The tasks stay paused until the quiz elements are back at their saved alphas.
  if (!fadeStep(true)) return;
  dispAnm(D.cbFrame, 1);
  dispAnm(D.cbCursor, 1);
  dispAnm(D.cbEffect, 1);
  dispBox(D.cbBlind, 1);
  taskPauseRelease();
  D.strmStop = 0;
  go(uPauseCtrlEndWaitInit);
}

void uPauseCtrlEndWaitInit() {
  // The quiz already runs again, but procMenu stays set during this wait, so START cannot reopen
  // the menu at once.
  D.wait = kEndWait;
  go(uPauseCtrlEndWait);
}

void uPauseCtrlEndWait() {
  D.wait -= step(1.0f);
  if (D.wait <= 0) D.procMenu = 0;
}

ObjCb* menuPicture(s32 pat, s32 grpOff, f32 x) {
  ObjCb* cb = dtsAnmcgInitPatAdd(nullptr, 0, kBank, kDatGrp, kPatDat, pat);
  if (!cb) return nullptr;
  cb->grp = D.grp + grpOff;
  cb->scr = D.scr;
  cb->tx = x;
  cb->ty = kFrameY;
  // Pictures are created hidden; uPauseCtrlOpenInit shows those the menu needs.
  dtsAnmcgDispSet(cb, 0, 1);
  return cb;
}

ObjCb* blackBox(s32 grpOff) {
  ObjCb* cb = boxfcgInitBoxFill(nullptr, 0, 640, 480, 0, 0, 0, 0);
  if (!cb) return nullptr;
  cb->grp = D.grp + grpOff;
  cb->scr = D.scr;
  cb->tx = cb->ty = 0.0f;
  boxfcgDispSet(cb, 0, 1);
  return cb;
}

void clearObj(ObjCb** cb) {
  // The pointer is cleared because the other functions test it to see whether the object exists.
  if (*cb) objcbClear(*cb);
  *cb = nullptr;
}

}  // namespace

void uPauseEntry(s8 type, s32 grp, s32 scr, void* funcEnd, void* funcReset) {
  // This also drops all registered elements and saved alphas.
  D = UPauseDef{};
  // The type indexes uPauseCursorY and selects the frame pattern, so any non-zero value is reduced
  // to 1.
  D.typeMenu = type == 0 ? 0 : 1;
  D.grp = grp;
  D.scr = scr;
  D.funcEnd = reinterpret_cast<UPauseFunc>(funcEnd);
  D.funcReset = reinterpret_cast<UPauseFunc>(funcReset);
  // The menu starts locked: it opens only after uPauseEnable(0).
  D.enable = 1;
  taskcbExec(kTaskNum, taskFuncPtr(uPauseInit), kTaskPrio);
}

void uPauseExit() {
  if (taskcbCheck(kTaskNum) == 0) return;
  for (ObjCb** cb : {&D.cbFrame, &D.cbCursor, &D.cbEffect, &D.cbDecision, &D.cbBlind, &D.cbFade}) clearObj(cb);
  D.enable = 1;
  D.endState = 0;
  taskcbKill(kTaskNum);
}

// Mode 0 allows opening and any other value forbids it. An open menu is not affected, as
// uPauseCtrl tests this only while closed.
void uPauseEnable(s32 mode) { D.enable = mode; }
s32 uPauseEnableStateGet() { return D.enable; }
s32 uPauseEndStateGet() { return D.endState; }
void uPauseFirstClear() { D.endState = 0; }

// The pointers are kept, not copied from, so an element must outlive its registration or be
// replaced by null, which the fades skip.
void uPauseMsgQuestSet(MsgCb* quest) { D.msgQuest = quest; }
void uPauseMsgAnswerSet(MsgCb* ans1, MsgCb* ans2, MsgCb* ans3, MsgCb* ans4) {
  D.msgAns[0] = ans1;
  D.msgAns[1] = ans2;
  D.msgAns[2] = ans3;
  D.msgAns[3] = ans4;
}
void uPauseMsgCursor1Set(ObjCb* cur1) { D.msgCur[0] = cur1; }
void uPauseMsgCursor2Set(ObjCb* cur2) { D.msgCur[1] = cur2; }

void uPauseInit() {
  // Group offsets 0 to 5 give the blind, frame, effect, cursor, flash and fade box separate groups
  // in that order.
  D.cbBlind = blackBox(0);
  D.cbFrame = menuPicture(kPatFrame + D.typeMenu, 1, kFrameX);
  D.cbEffect = menuPicture(kPatEffect, 2, kCursorX);
  D.cbCursor = menuPicture(kPatCursor, 3, kCursorX);
  D.cbDecision = dtsAnmcgInitPatTimeAdd(nullptr, 0, kBank, kDatGrp, kPatDat, kTimDat, 0);
  if (ObjCb* f = D.cbDecision) {
    f->grp = D.grp + 4;
    f->scr = D.scr;
    f->tx = kCursorX;
    f->ty = kFrameY;
    dtsAnmcgDispSet(f, 0, 1);
  }
  D.cbFade = blackBox(5);
  // Runs once: the task's function is replaced, so later frames go to uPauseCtrl.
  taskcbFuncSet(kTaskNum, taskFuncPtr(uPauseCtrl));
}

void uPauseCtrl() {
  if ((D.procMenu & 1) == 0) {
    if (D.enable != 0) return;
    if ((watchInput() & kKeyStart) == 0 || openRefused()) return;
    D.endState = 0;
    D.procMenu = 1;
    // No return follows, so the boot step runs in the same frame as the START press.
    go(uPauseCtrlBoot);
  }
  if (D.procFunc) D.procFunc();
  // The step may just have closed the menu, and its callback may have cleared the pictures, so
  // nothing below may run.
  if ((D.procMenu & 1) == 0) return;
  const f32* row = uPauseCursorY[D.typeMenu];
  // In the three-item menu a move from item 0 to 1 glides from -23 to 21, at 8 per frame until the
  // slowdown. Reopening sets both items to 0, so a leftover height glides back at full speed.
  gs4MovePos(&D.curPosY, row[D.selOld], row[D.selNow], 8.0f * mainCpuFrameRate, GS4_MOVE_TRG_SLOW);
  if (ObjCb* fr = D.cbFrame) {
    for (ObjCb* c : {D.cbCursor, D.cbEffect}) {
      if (!c) continue;
      // Scaling the offset keeps the cursor on its row while the frame unfolds: at scale 0.5 an
      // offset of 64 becomes 32.
      c->ty = fr->ty + D.curPosY * fr->sy;
      c->sy = fr->sy;
    }
  }
  if (ObjCb* e = D.cbEffect) {
    s32 a = dtsAnmcgXluGet(e, 0);
    // effectFg holds the direction of the pulse between 89 and 191; at 4 per frame each way takes
    // 26 frames.
    if (D.effectFg == 0) {
      if (approach(&a, kEffectHigh, step(4.0f))) D.effectFg = 1;
    } else if (approach(&a, kEffectLow, step(4.0f))) {
      D.effectFg = 0;
    }
    dtsAnmcgXluSet(e, 0, static_cast<u8>(a));
  }
  if (D.strmStop == 1) uSoundStreamStop();
}
