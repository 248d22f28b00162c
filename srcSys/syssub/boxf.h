// Screen boxes and box display slots.
#pragma once

#include "common/types.h"

void gpBoxfSysInit(u32 num);
void gpBoxfSysExit();
void boxfcgSysInit(s32 num);
void boxfcgSysExit();
