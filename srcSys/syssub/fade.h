// Screen fades and the per-frame fade hook.
#pragma once

#include "common/types.h"

void fadeUsrSysInit();
void fadeUsrCont();
void fadeScrInMake();
void fadeScrColSet(u8 r, u8 g, u8 b);
void fadeScrTimeSet(f32 time);
