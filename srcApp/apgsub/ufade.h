// Fade helpers of the quiz services.
#pragma once

#include "common/types.h"

void ufadeInit();
void ufadeSet(s32 type);  // 1 fade out, 0 fade in
s32 ufadeChk();           // 1 until the fade has arrived
