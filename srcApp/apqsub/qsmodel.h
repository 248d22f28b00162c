// Stage figures: the players and the host.
#pragma once

#include "common/types.h"

s32 qsModelReadCheck();  // 1 while a figure loads or frees
