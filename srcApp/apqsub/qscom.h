// Computer rivals: planning, before each question, whether each computer seat answers right,
// picks a wrong choice or stays silent, and when; the pad-mode correction after a human
// chose.
#pragma once

#include "common/types.h"

struct QsComDef {
  s32 answer[4];  // per seat: 0 right, 1-3 a wrong choice, 4 none
  s32 time[4];    // answer countdown value in frames; larger is earlier
};
extern QsComDef qsComDef;

constexpr s32 QS_COM_ANSWER_NONE = 4;
extern const s32 QsComSpeedTable[8][16];

void qsComAnswerCal();
void qsComAnswerCut(s32 playerNum);
