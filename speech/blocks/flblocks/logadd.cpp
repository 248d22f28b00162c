// Log-add by table.
#include "speech/blocks/flblocks/logadd.h"

#include <array>
#include <cmath>

namespace {

// Adds two values held as logarithms without an exp or log per sum: the larger one plus a
// correction looked up by half their difference, in a table filled once at program start.
std::array<float, kLogOnePlusExpEntries> makeTable() {
  std::array<float, kLogOnePlusExpEntries> t{};
  for (u32 k = 0; k < kLogOnePlusExpEntries; k++) {
    const double x = k <= 288 ? -9.5 + k / 32.0 : -0.5 + (k - 288.0) / 128.0;
    const double v = 0.5 * std::log1p(std::exp(2.0 * x));
    t[k] = float(std::nearbyint(v * 134217728.0) / 134217728.0);
  }
  return t;
}

}  // namespace

const std::array<float, kLogOnePlusExpEntries> fLogOnePlusExp_lut = makeTable();

float HLnOnePlusExpHFloat(float x) {
  // Above 0 the table would be left: 0.5 ln(1 + e^(2x)) = x + 0.5 ln(1 + e^(-2x)).
  if (x > 0.0f) return x + HLnOnePlusExpHFloat(-x);
  // The extra 0.5 rounds to the nearest entry: x = -0.25 gives 320.5, so entry 320, which was
  // computed for exactly that x.
  if (x > -0.5f) return fLogOnePlusExp_lut[u32(352.5f + 128.0f * x)];
  if (x >= -9.5f) return fLogOnePlusExp_lut[u32(304.5f + 32.0f * x)];
  return 0.0f;
}

float LogAdd(float a, float b) {
  const float hi = a > b ? a : b;
  const float lo = a > b ? b : a;
  // Equal inputs reach entry 352 and add ln 2; a gap above 19 returns the larger value unchanged.
  return hi + 2.0f * HLnOnePlusExpHFloat(0.5f * (lo - hi));
}
