// Microphone indicators: the button state machine and the five-object microphone picture.
#include "srcApp/apqsub/qsmic.h"

#include <cstdint>

#include "srcApp/apgsub/uvrs.h"
#include "srcApp/apqsub/qsanime.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/vrssys/vrssys.h"
#include "srcSys/works0/works0.h"

// Turns the raw microphone button into off, push, on and release states, and animates a
// five-object microphone picture from them. qsMicVoiceSet picks a setup step, qsMicVoiceCtrl runs
// it on its next call, and the setup hands over to animeStep, which gives way to steadyStep once
// the moving objects have stopped. Slide-out instead hides everything and halts the machine.
// qsMicInputCtrl has to run once a frame, because steadyStep takes the glow's pace from the button
// state.
s32 qsMicInputBuf = QS_MIC_INPUT_OFF;
QsMicVoiceDef qsMicVoiceDef;

void qsMicInputReset() { qsMicInputBuf = QS_MIC_INPUT_OFF; }

s32 qsMicInputGet() { return qsMicInputBuf; }

// Push and release each last one call. A button read as 0, 1, 1, 0, 0 gives off, push, on,
// release, off. Pressing again during release goes directly to push, and a held button stays on.
void qsMicInputCtrl() {
  s32& b = qsMicInputBuf;
  if (micnml != 0) {
    if (b == QS_MIC_INPUT_PUSH) {
      b = QS_MIC_INPUT_ON;
    } else if (b == QS_MIC_INPUT_OFF || b == QS_MIC_INPUT_RELEASE) {
      b = QS_MIC_INPUT_PUSH;
    }
  } else if (b == QS_MIC_INPUT_RELEASE) {
    b = QS_MIC_INPUT_OFF;
  } else if (b == QS_MIC_INPUT_PUSH || b == QS_MIC_INPUT_ON) {
    b = QS_MIC_INPUT_RELEASE;
  }
}

namespace {

// Rows 12 to 18 of the shared 2D picture table are the indicator's pictures.
enum : s32 {
  kBase = 12,
  kFrame = 13,
  kVoiceIdle = 14,
  kVoiceListen = 15,
  kGlowIdle = 16,
  kGlowListen = 17,
  kLamp = 18
};

constexpr u8 kBaseAlpha = 191;
constexpr s32 kGlowMax = 216, kGlowMin = 63;
constexpr s32 kLampFall = 8;
constexpr s32 kAnimePasses = 3;

QsMicVoiceDef& def() { return qsMicVoiceDef; }

// The five objects in step order; the first four are the animated ones.
constexpr ObjCb* QsMicVoiceDef::*kObjs[] = {&QsMicVoiceDef::cbVoice, &QsMicVoiceDef::cbEffect, &QsMicVoiceDef::cbBase,
                                            &QsMicVoiceDef::cbFrame, &QsMicVoiceDef::cbLamp};
constexpr s32 kObjNum = 5;
// Counts from the front of kObjs, so the lamp must stay last there.
constexpr s32 kAnimatedNum = 4;  // picture, glow, base and frame
ObjCb*& obj(s32 i) { return qsMicVoiceDef.*kObjs[i]; }

void setRow(ObjCb** obj, s32 row) { qsAnime2dSet(obj, qsAnimeBase2dDat, row); }

void defSet(ObjCb** obj, s32 row) { qsObj2dDefSet(obj, qsAnimeBase2dDat, row, 0.0f, 0.0f); }

void place(ObjCb* o, s32 grp, s32 scr, f32 x, f32 y) {
  if (!o) return;
  o->grp = grp;
  o->scr = scr;
  o->tx = x;
  o->ty = y;
}

// Rewinds a cell animation and sets it running forwards at speed 1.
void restart(ObjCb* o) {
  // Speed is set back to 1 because animeStep leaves a finished animation with its speed negated.
  if (!o) return;
  dtsAnmcgDatacntSet(o, 0, 0);
  dtsAnmcgSpeedSet(o, 0, 1.0f);
  dtsAnmcgAnimateSet(o, 0, 0);
}

bool stopped(ObjCb* o) {
  const auto* a = static_cast<const DtsAnmCb*>(objcbSlotRecord(o, 0, OBJCB_TYPE_DTSANM));
  // An object without an animation record counts as stopped, so it cannot keep animeStep waiting.
  return !a || (a->flag & DTSANMCB_FLAG_STOP) != 0;
}

bool playing(ObjCb* o) { return !stopped(o) && dtsAnmcgDispGet(o, 0) == 0 && dtsAnmcgModeChk(o, 0) == 0; }

void verticalScale(ObjCb* o) {
  if (o) o->sy = 1.0f;
}

void steadyStep();

// Plays picture, glow, base and frame to the end of their modes, each stopping on its last
// key; then the steady step takes over.
void animeStep() {
  // Up to three animation steps are taken per call; an object that stops in one pass is skipped in
  // the next.
  for (s32 pass = 0; pass < kAnimePasses; ++pass) {
    for (s32 i = 0; i < kAnimatedNum; ++i) {
      ObjCb* o = obj(i);
      if (!playing(o)) continue;
      dtsAnmcgChg(o, 0);
      if (dtsAnmcgTimeEndChk(o, 0)) {
        // The end has been passed at this point, so one step at the reversed speed brings the
        // picture back before it is stopped.
        dtsAnmcgSpeedSet(o, 0, -dtsAnmcgSpeedGet(o, 0));
        dtsAnmcgChg(o, 0);
        dtsAnmcgAnimateSet(o, 0, 1);
      }
    }
  }
  for (s32 i = 0; i < kAnimatedNum; ++i) {
    if (playing(obj(i))) return;
  }
  def().procFunc = steadyStep;
}

void steadyStep() {
  QsMicVoiceDef& d = def();
  // limitTime measures how long the button has been held, in frames, and falls to 0 on release.
  if (qsMicInputBuf == QS_MIC_INPUT_PUSH || qsMicInputBuf == QS_MIC_INPUT_ON) {
    d.limitTime = static_cast<s32>(static_cast<f32>(d.limitTime) + mainCpuFrameRate);
  } else {
    d.limitTime = 0;
  }
  if (ObjCb* glow = d.cbEffect) {
    // The glow pulses faster the longer the button is held: 5 alpha units per frame at first, 30 /
    // 3 + 5 = 15 after 30 frames.
    const s32 speed = d.limitTime / 3 + 5;
    const f32 step = mainCpuFrameRate * static_cast<f32>(speed);
    const f32 now = static_cast<f32>(dtsAnmcgXluGet(glow, 0));
    // Worked out as s32 because a large step can leave the u8 range; the limits 63 and 216 then
    // clamp it and reverse the direction.
    s32 alpha = static_cast<s32>(d.addAlpha == 1 ? now + step : now - step);
    if (alpha > kGlowMax) {
      alpha = kGlowMax;
      d.addAlpha = 0;
    } else if (alpha < kGlowMin) {
      alpha = kGlowMin;
      d.addAlpha = 1;
    }
    dtsAnmcgXluSet(glow, 0, static_cast<u8>(alpha));
  }
  ObjCb* lamp = d.cbLamp;
  if (d.typeVoice != QS_MIC_VOICE_LISTEN || !lamp) return;
  // An unrefreshed lamp falls from 255 by 8 a call and is hidden on the 32nd.
  s32 alpha = dtsAnmcgXluGet(lamp, 0) - kLampFall;
  if (alpha < 0) {
    alpha = 0;
    dtsAnmcgDispSet(lamp, 0, 1);
  }
  dtsAnmcgXluSet(lamp, 0, static_cast<u8>(alpha));
  // Comes after the fall, so sound during an active recognition request holds the lamp at full
  // alpha.
  if (uVrsMicLevelGet() > 1 && uVrsReqCk() != 0) {
    dtsAnmcgDispSet(lamp, 0, 0);
    dtsAnmcgXluSet(lamp, 0, 255);
  }
}

void slideInSet() {
  QsMicVoiceDef& d = def();
  setRow(&d.cbVoice, kVoiceIdle);
  setRow(&d.cbEffect, kGlowIdle);
  for (s32 i = 0; i < kAnimatedNum; ++i) {
    if (!obj(i)) continue;
    dtsAnmcgDispSet(obj(i), 0, 0);
    restart(obj(i));
  }
  if (d.cbLamp) dtsAnmcgDispSet(d.cbLamp, 0, 1);
  verticalScale(d.cbVoice);
  verticalScale(d.cbEffect);
  d.addAlpha = 1;
  // The arrival counts as the idle look, so a later idle request is dropped as a repeat while a
  // listen request is accepted.
  d.typeVoice = QS_MIC_VOICE_IDLE;
  d.firstFg = 0;
  d.procFunc = animeStep;
}

// A look change: the picture and glow restart from their first key. Before the first
// slide-in the indicator slides in instead, arriving idle.
void lookSet(s32 voiceRow, s32 glowRow, bool listening) {
  QsMicVoiceDef& d = def();
  // A listen request made here ends in the idle look and has to be made again after the slide-in.
  if (d.firstFg) {
    d.procFunc = slideInSet;
    return;
  }
  setRow(&d.cbVoice, voiceRow);
  setRow(&d.cbEffect, glowRow);
  restart(d.cbVoice);
  restart(d.cbEffect);
  verticalScale(d.cbVoice);
  verticalScale(d.cbEffect);
  if (d.cbLamp) dtsAnmcgDispSet(d.cbLamp, 0, 1);
  // Listening starts with the slowest glow, whatever the earlier hold time.
  if (listening) d.limitTime = 0;
  d.procFunc = animeStep;
}

void listenSet() { lookSet(kVoiceListen, kGlowListen, true); }
void idleSet() { lookSet(kVoiceIdle, kGlowIdle, false); }

void slideOutSet() {
  QsMicVoiceDef& d = def();
  // Makes the next listen or idle request bring the whole indicator back through slideInSet.
  d.firstFg = 1;
  for (s32 i = 0; i < kObjNum; ++i) {
    if (obj(i)) dtsAnmcgDispSet(obj(i), 0, 1);
  }
  // Stops qsMicVoiceCtrl and lets qsMicVoiceSet accept the same type again.
  d.procVoice = 0;
}

}  // namespace

void qsMicVoiceInit(s32 grpNum, s32 scrNum, f32 x, f32 y) {
  QsMicVoiceDef& d = def();
  // The pointers are dropped without clearing their objects, so qsMicVoiceExit must come before a
  // second init.
  for (s32 i = 0; i < kObjNum; ++i) obj(i) = nullptr;
  defSet(&d.cbVoice, kVoiceListen);
  defSet(&d.cbEffect, kGlowListen);
  defSet(&d.cbBase, kBase);
  defSet(&d.cbFrame, kFrame);
  defSet(&d.cbLamp, kLamp);
  place(d.cbVoice, grpNum + 2, scrNum, x, y);
  place(d.cbEffect, grpNum + 3, scrNum, x, y);
  place(d.cbBase, grpNum, scrNum, x, y);
  place(d.cbFrame, grpNum + 1, scrNum, x, y);
  place(d.cbLamp, grpNum + 1, scrNum, x, y);
  if (d.cbBase) dtsAnmcgXluSet(d.cbBase, 0, kBaseAlpha);
  // Last, because it hides the objects just made; they stay hidden until a look is requested.
  qsMicVoiceReset();
}

void qsMicVoiceExit() {
  for (s32 i = 0; i < kObjNum; ++i) {
    // objcbClear needs the pointer, so it is nulled afterwards.
    if (obj(i)) objcbClear(obj(i));
    obj(i) = nullptr;
  }
}

void qsMicVoiceReset() {
  QsMicVoiceDef& d = def();
  for (s32 i = 0; i < kObjNum; ++i) {
    if (obj(i)) dtsAnmcgDispSet(obj(i), 0, 1);
  }
  d.procFunc = nullptr;
  d.addAlpha = 1;
  d.firstFg = 1;
  d.limitTime = 0;
  d.procVoice = 0;
  d.typeVoice = 0;
}

void qsMicVoicePos(f32 x, f32 y) {
  for (s32 i = 0; i < kObjNum; ++i) {
    if (!obj(i)) continue;
    obj(i)->tx = x;
    obj(i)->ty = y;
  }
}

void qsMicVoiceSet(s32 type) {
  QsMicVoiceDef& d = def();
  // A repeated request would restart the animation each time. The procVoice test lets a type
  // through that merely equals the value left by a reset.
  if (d.procVoice != 0 && type == d.typeVoice) return;
  d.typeVoice = type;
  switch (type) {
    case QS_MIC_VOICE_IN: d.procFunc = slideInSet; break;
    case QS_MIC_VOICE_LISTEN: d.procFunc = listenSet; break;
    case QS_MIC_VOICE_IDLE: d.procFunc = idleSet; break;
    case QS_MIC_VOICE_OUT: d.procFunc = slideOutSet; break;
    default: break;
  }
  // Set for every type; an unknown one keeps the step already in place.
  d.procVoice = 1;
}

// With no step yet (a look other than the four right after a reset) there is nothing to run.
void qsMicVoiceCtrl() {
  QsMicVoiceDef& d = def();
  if ((d.procVoice & 1) && d.procFunc) d.procFunc();
}
