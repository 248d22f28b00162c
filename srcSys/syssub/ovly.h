// Scene-module loader: module slots, reading, linking, prolog and epilog.
#pragma once

#include "common/types.h"

void ovlySysInit();
void ovlyBufAlloc(s32 num);
void ovlyBufAllInit();
