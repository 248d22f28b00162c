// The game mode that the mode controller dispatches on, and the byte handed over with it.
#pragma once

#include "common/types.h"

extern u32 comMainMode;
extern u8 comMainInFlag;

void comMainSysInit();
void comMainModeChg(u32 mode, u8 inFlag);
u32 comMainModeRead();
u32 comMainModeInFlagRead();
void comMainModeInit();
