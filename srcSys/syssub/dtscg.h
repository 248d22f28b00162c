// 2D cell graphics: tile-screen and cell-animation display slots.
#pragma once

#include "common/types.h"

void dtscgSysInit(s32 scrNum, s32 anmNum);
void dtscgSysExit();
