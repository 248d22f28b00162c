// Display objects: pooled records with transform, draw group, screen and four typed slots.
#pragma once

#include "common/types.h"

void objcbSysInit();
