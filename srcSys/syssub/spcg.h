// Sprite display slots.
#pragma once

#include "common/types.h"

void spcgSysInit(s32 num);
void spcgSysExit();
