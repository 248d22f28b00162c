// Game parameter helpers and player records.
#pragma once

#include "common/types.h"

void gpEtcInit();
void gpCfgDefaultVsNameSet();
void pbInit(s32 playerNum);
