// Maths helpers and the random number generator.
#pragma once

#include "common/types.h"

void calRandomInit(s16 rnd);
s32 calRandom(s16 rnd_max);
