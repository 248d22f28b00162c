// Font and text: the direct text renderer and the debug font.
#pragma once

#include "common/types.h"

void dbgFontInit(s32 a, s32 b, s32 c);
