// Draw list.
#pragma once

#include "common/types.h"

void gpcgSortInit(u32 num);
void gpcgSortExit();
