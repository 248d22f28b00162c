// Microphone indicators for the quiz scenes: the push button's per-frame state with its
// press and release edges, and the on-screen microphone (picture, glow, base, frame and
// sound lamp) that slides in, switches between idle and listening, pulses faster while the
// button is held and lights its lamp while sound comes in during a recognition request.
#pragma once

#include "common/types.h"

struct ObjCb;

// Button states of qsMicInputBuf.
enum : s32 {
  QS_MIC_INPUT_OFF = 1,      // released
  QS_MIC_INPUT_RELEASE = 2,  // released this step
  QS_MIC_INPUT_PUSH = 4,     // pressed this step
  QS_MIC_INPUT_ON = 8,       // held
};
extern s32 qsMicInputBuf;

// Looks of qsMicVoiceSet.
enum : s32 {
  QS_MIC_VOICE_IN = 10,
  QS_MIC_VOICE_OUT = 20,
  QS_MIC_VOICE_LISTEN = 1200,
  QS_MIC_VOICE_IDLE = 1210,
};

struct QsMicVoiceDef {
  ObjCb* cbVoice;   // the microphone picture
  ObjCb* cbEffect;  // the pulsing glow
  ObjCb* cbBase;    // the base plate
  ObjCb* cbFrame;
  ObjCb* cbLamp;  // lit while sound comes in
  s32 procVoice;  // bit 0: stepped
  s32 typeVoice;  // the look asked for
  s32 addAlpha;   // glow: 1 brightening, 0 dimming
  void (*procFunc)();
  s32 firstFg;    // 1 until the indicator has slid in
  s32 limitTime;  // frame steps the button has been down
};
extern QsMicVoiceDef qsMicVoiceDef;

void qsMicInputReset();
s32 qsMicInputGet();
void qsMicInputCtrl();

void qsMicVoiceInit(s32 grpNum, s32 scrNum, f32 x, f32 y);
void qsMicVoiceExit();
void qsMicVoiceReset();
void qsMicVoicePos(f32 x, f32 y);
void qsMicVoiceSet(s32 type);
void qsMicVoiceCtrl();
