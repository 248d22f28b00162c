// Pointer checks and the logarithm that accepts 0.
#include "speech/osspi/osspi.h"

#include <cmath>
#include <limits>

// Tests pointers against null alone, leaving the size unused, so a freed or too-short block passes
// like a good one.
s32 osspi_IsGoodReadPtr(void* ptr, u32) { return ptr == nullptr ? OSSPI_ERR_NULLPOINTER : 0; }
s32 osspi_IsGoodWritePtr(void* ptr, u32) { return ptr == nullptr ? OSSPI_ERR_NULLPOINTER : 0; }

float logf_check(float x) {
  if (x == 0.0f) return -std::numeric_limits<float>::infinity();
  return logf(x);
}
