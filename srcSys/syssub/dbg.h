// Debug aids: the silent debug print, the frame-time gauge and the debug pause.
#pragma once

#include "common/types.h"

void debugPrintf(const char* fmt, ...);
void dbgJobGaugeInit();
void dbgJobGaugeCPUCheckStart();
void dbgJobGaugeCont();
void dbgPauseInit();
void dbgPauseKeySet();
void dbgPauseCont();
