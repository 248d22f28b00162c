// Hand-held link library.
#pragma once

#include "common/types.h"

void LYXInit();
