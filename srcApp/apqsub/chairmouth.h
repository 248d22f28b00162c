// Host mouth sync: the stream manager reports played samples; the host figure's mouth
// follows whether the stream's line is still being spoken.
#pragma once

#include "common/types.h"

struct QsChairMouthDef {
  u32 bufPos;  // last play position reported by the stream manager
  s32 now;     // estimated bytes played so far (compared unsigned)
  s32 state;   // mouth state, below
};

extern QsChairMouthDef qsChairMouthDef;

// Mouth states.
enum : s32 {
  QS_CHAIR_MOUTH_CLOSE = 1,
  QS_CHAIR_MOUTH_OPENING = 2,
  QS_CHAIR_MOUTH_OPEN = 4,
  QS_CHAIR_MOUTH_CLOSING = 8,
};

void qsChairMouthClear();
void qsChairMouthCheck(u32 len1, u32 len2, u32 sample, u32 total);

void qsChairMouthStateInit();
void qsChairMouthStateExit();
s32 qsChairMouthStateGet();
void qsChairMouthStateCtrl();
