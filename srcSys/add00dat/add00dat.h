// The built-in data group 0 (the system font archive), made by the build from its items.
#pragma once

#include "common/types.h"

extern const u8 add00datData[];  // 32-byte aligned archive
extern const u32 add00datDataSize;
