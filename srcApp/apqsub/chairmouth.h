// Host mouth sync: the stream manager reports played samples; the host figure's mouth
// follows whether the stream's line is still being spoken.
#pragma once

#include "common/types.h"

void qsChairMouthClear();
void qsChairMouthCheck(u32 len1, u32 len2, u32 sample, u32 total);
