// Numbered data groups: archives of items addressed as (group, item).
#pragma once

#include "common/types.h"

void ecdExSysInit();
