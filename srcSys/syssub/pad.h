// Pads: per-frame state of the four ports, first-pad copies, rumble.
#pragma once

#include "common/types.h"

extern u16 padnml;  // buttons held on the first controller this frame

void mainPadInit(s32 recalibrate);
void mainPadRead();
void vibrateInit();
void vibrateCont();
void vibrateExit();
