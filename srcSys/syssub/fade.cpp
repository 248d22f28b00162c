// Screen fades and the per-frame fade hook.
#include "srcSys/syssub/fade.h"

#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/task.h"
#include "srcSys/works0/works0.h"

// Runs a full-screen colour fade as a small state machine. The setters only change the shared fade
// state; the per-frame hook, fadeScrCont by default, advances the time, derives the opacity and
// draws.
FadeUsr fadeUsrBuf;
FadeScr fadeScrBuf;

void fadeUsrSysInit() {
  fadeScrInit();
  fadeUsrBuf.func = fadeScrCont;
}

// Replacing the hook, or passing null, also stops fade time unless the new hook calls fadeScrCont.
void fadeUsrFuncSet(void* func) { fadeUsrBuf.func = reinterpret_cast<FadeUsrFunc>(func); }

void fadeUsrCont() {
  if (fadeUsrBuf.func) fadeUsrBuf.func();
}

void fadeScrInit() { fadeScrBuf = FadeScr{0, 0.0f, 30.0f, 0, 0, 0, 0}; }

void fadeScrInSet() {
  // Asking again while fading in or already uncovered does not restart the fade.
  if (fadeScrBuf.status == -1 || fadeScrBuf.status == -2) return;
  fadeScrBuf.status = -1;
  fadeScrBuf.timeNow = 0.0f;
}

void fadeScrOutSet() {
  if (fadeScrBuf.status == 1 || fadeScrBuf.status == 2) return;
  fadeScrBuf.status = 1;
  fadeScrBuf.timeNow = 0.0f;
}

void fadeScrInMake() {
  fadeScrBuf.alpha = 0;
  fadeScrBuf.status = -2;
}

void fadeScrOutMake() {
  fadeScrBuf.alpha = 255;
  fadeScrBuf.status = 2;
}

s32 fadeScrChk() { return fadeScrBuf.status; }

void fadeScrColSet(u8 r, u8 g, u8 b) {
  fadeScrBuf.r = r;
  fadeScrBuf.g = g;
  fadeScrBuf.b = b;
}

void fadeScrTimeSet(f32 time) { fadeScrBuf.timeMax = time; }

namespace {
// 255 x the part of the fade done (fading in: what is left), truncated toward zero. A fade
// of no length counts as done (a pause can hold one at time 0).
u8 fadeAlpha(const FadeScr& f, bool in) {
  const f32 done = f.timeMax > 0.0f && f.timeNow < f.timeMax ? f.timeNow / f.timeMax : 1.0f;
  // At 15 of 30 steps both directions give 127.5, stored as 127.
  const f32 a = in ? 255.0f - 255.0f * done : 255.0f * done;
  return a <= 0.0f ? 0 : static_cast<u8>(a);
}
}  // namespace

void fadeScrCont() {
  FadeScr& f = fadeScrBuf;
  // A pause holds the time, but the cover is still drawn below.
  if ((f.status == 1 || f.status == -1) && taskcbPauseFlag == 0) {
    f.timeNow += mainCpuFrameRate;
    if (f.timeNow >= f.timeMax) f.status = f.status == 1 ? 2 : -2;
  }
  // Uses the status just updated: a finished fade out draws at 255 this frame, a finished fade in
  // draws nothing.
  switch (f.status) {
    case 1: f.alpha = fadeAlpha(f, false); break;
    case -1: f.alpha = fadeAlpha(f, true); break;
    case 2: f.alpha = 255; break;
    default: return;
  }
  fadeScrDisp();
}

void fadeScrDisp() {
  gpView2DInit();
  gpView2DScreenFill(fadeScrBuf.r, fadeScrBuf.g, fadeScrBuf.b, fadeScrBuf.alpha);
  gpView2DExit();
}
