// Microphone warning.
#pragma once

#include "common/types.h"

void uWarningEntry();
s32 uWarningDispCk();  // nonzero while the warning is shown
