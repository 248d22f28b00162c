// Model display slots.
#pragma once

#include "common/types.h"

void gimcgSysInit(s32 num);
void gimcgSysExit();
