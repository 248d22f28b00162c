// Kit operating-system services: pointer checks (NULL tests only) and a natural logarithm
// that gives minus infinity for 0.
#pragma once

#include "common/types.h"

constexpr s32 OSSPI_ERR_NULLPOINTER = static_cast<s32>(0x80060183u);

s32 osspi_IsGoodReadPtr(void* ptr, u32 size);
s32 osspi_IsGoodWritePtr(void* ptr, u32 size);

// ln(x); minus infinity for +0 and -0 (no domain error), logf(x) for everything else.
float logf_check(float x);
