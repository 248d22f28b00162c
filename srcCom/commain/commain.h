// Mode controller (task 0): game defaults at the first run, the boot in mode 1, and in every
// scene mode the right scene module loaded, linked and started, the others unloaded.
#pragma once

#include "common/types.h"

extern const s32 comMainVsModelInitTbl[4];

void comMainCtrl();
// Plugs the mode controller and the quiz services into the system library (task 0's
// function, key repeat, mouth sync); called before mainSysInit.
void comMainHooksInstall();
void comMainBootInit();
// Scene module of a mode (NULL for a mode without one); sets xQuizNo where the mode says.
const char* comMainModuleNameGet(u32 mode);
