// Question contexts: reading questions from the loader's pool for the quiz screens.
#pragma once

#include "common/types.h"

s32 qsContextGenrePullCheck();  // 1 once the loader has been given its genre request
