// Voice answer judge: turns the outcome of one recognition request into the verdict on a
// spoken quiz answer, and counts the unclear answers of the current question.
#pragma once

#include "common/types.h"
#include "srcApp/apgsub/uvrs.h"

struct QuestWork;

// Verdicts.
enum : s32 {
  QS_VOICE_NONE = 0,
  QS_VOICE_RIGHT = 1,
  QS_VOICE_WRONG = 2,
  QS_VOICE_PASS = 4,
  QS_VOICE_UNKNOWN = 0x10,
  QS_VOICE_LOUD = 0x20,
  QS_VOICE_TIMEOUT = 0x40,
};

// Answer types.
enum : s32 { QS_VOICE_ANSWER = 900, QS_VOICE_ANSWER_PASS = 910 };

struct QsVicAnsDef {
  s32 unknownCnt;
  s32 unknownA;  // the answer word on top, other words heard too
  s32 unknownB;  // another word on top, the answer word scored high
  s32 unknownC;  // another word on top, a pass-on word scored high
  s32 unknownD;  // a pass-on word on top, other words heard too
};

extern QsVicAnsDef qsVicAnsDef;

s32 qsVoiceAnswerCheck(QuestWork* context, s32 type);
void qsVoiceAnswerReset();
void qsVoiceAnswerDebugClear();

// vrp: the three results best first; recCnt: how many of them count (at most 3).
s32 qsVoiceAnswerCorrectA(UVrsResult** vrp, s32 wordSrt, s32 wordEnd, s32 score);
s32 qsVoiceAnswerCorrectB(UVrsResult** vrp, s32 recCnt, s32 wordSrt, s32 wordEnd, s32 score);
s32 qsVoiceAnswerCorrectC(UVrsResult** vrp, s32 recCnt, s32 wordSrt, s32 wordEnd, s32 score);
s32 qsVoiceAnswerUnknownA(UVrsResult** vrp, s32 recCnt, s32 wordSrt, s32 wordEnd, s32 score);
s32 qsVoiceAnswerUnknownB(UVrsResult** vrp, s32 recCnt, s32 wordSrt, s32 wordEnd, s32 score);
