// Black full-screen fades of the quiz services, with their own completion check.
#pragma once

#include "common/types.h"

struct UFadeBuf {
  s32 type;  // last fade started here: 1 fade-out, 0 fade-in, other none
};
extern UFadeBuf ufadeBuf;

void ufadeInit();          // removes the fade hook
void ufadeSet(s32 type);   // 1 fade out, 0 fade in, over the fade time
void ufadeMake(s32 type);  // the same, arriving at once
s32 ufadeChk();            // 1 until the fade has arrived
