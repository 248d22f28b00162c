// Stream requests of the host's spoken lines.
#pragma once

#include "common/types.h"

s32 qsStreamCheck();  // 1 while requests are listed or a stream runs, else 0
