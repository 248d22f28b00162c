// Answer cursors of pad mode: the position each player decided on.
#pragma once

#include "common/types.h"

s32 qsCommandResultGet(s32 index);  // the decided position 0..3, negative while none
