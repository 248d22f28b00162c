// Pause menu.
#pragma once

#include "common/types.h"

void uPauseFirstClear();
s32 uPauseEndStateGet();  // nonzero once quitting or retrying has started
