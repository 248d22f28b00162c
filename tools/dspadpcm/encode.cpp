#include "tools/dspadpcm/encode.h"

#include <algorithm>
#include <cmath>

#include "common/byteorder.h"
#include "common/dspadpcm.h"

namespace dspadpcm {
namespace {

constexpr u32 kPairs = 8, kShifts = 16;
constexpr u32 kFit = 3 * kDspAdpcmFrameSamples;  // samples around a frame its predictor is fitted on

struct Pair {
  double a1, a2;
  double weight;  // how much the fit counts: the loudness of its stretch
};

s32 at(const std::vector<s16>& pcm, s64 i) { return i >= 0 && i < static_cast<s64>(pcm.size()) ? pcm[i] : 0; }

// The least-squares second-order predictor of each audible stretch of kFit samples, one per
// frame: x[n] ~ a1 x[n-1] + a2 x[n-2].
std::vector<Pair> framePredictors(const std::vector<s16>& pcm, u32 frames) {
  std::vector<Pair> out;
  for (u32 f = 0; f < frames; ++f) {
    const s64 first = static_cast<s64>(f) * kDspAdpcmFrameSamples - kDspAdpcmFrameSamples;
    double r11 = 0, r22 = 0, r12 = 0, r01 = 0, r02 = 0, energy = 0;
    for (s64 n = first; n < first + kFit; ++n) {
      const double x0 = at(pcm, n), x1 = at(pcm, n - 1), x2 = at(pcm, n - 2);
      r11 += x1 * x1, r22 += x2 * x2, r12 += x1 * x2, r01 += x0 * x1, r02 += x0 * x2, energy += x0 * x0;
    }
    const double det = r11 * r22 - r12 * r12;
    if (energy < kFit * 64.0 * 64.0 || det <= 1e-9 * r11 * r22) continue;  // silence or no second order
    const double a1 = (r01 * r22 - r02 * r12) / det, a2 = (r02 * r11 - r01 * r12) / det;
    out.push_back({std::clamp(a1, -1.99, 1.99), std::clamp(a2, -0.99, 0.99), std::sqrt(energy)});
  }
  return out;
}

// Seven pairs for the sound (weighted k-means over the frames' predictors, started from
// their quantiles by the first coefficient) after pair 0, which stays zero.
void fitPairs(std::vector<Pair> fits, s16 (&coef)[kPairs][2]) {
  Pair centre[kPairs - 1];
  for (u32 k = 0; k < kPairs - 1; ++k) centre[k] = {1.0 - 0.25 * k, 0.0, 0.0};  // without fits: plain ones
  std::sort(fits.begin(), fits.end(), [](const Pair& a, const Pair& b) { return a.a1 < b.a1; });
  for (u32 k = 0; k < kPairs - 1 && !fits.empty(); ++k)
    centre[k] = fits[(2 * k + 1) * fits.size() / (2 * (kPairs - 1))];
  for (int round = 0; round < 24 && !fits.empty(); ++round) {
    double sum1[kPairs - 1] = {}, sum2[kPairs - 1] = {}, weight[kPairs - 1] = {};
    for (const Pair& p : fits) {
      u32 best = 0;
      double bestD = 1e30;
      for (u32 k = 0; k < kPairs - 1; ++k) {
        const double d = (p.a1 - centre[k].a1) * (p.a1 - centre[k].a1) + (p.a2 - centre[k].a2) * (p.a2 - centre[k].a2);
        if (d < bestD) bestD = d, best = k;
      }
      sum1[best] += p.a1 * p.weight, sum2[best] += p.a2 * p.weight, weight[best] += p.weight;
    }
    for (u32 k = 0; k < kPairs - 1; ++k) {
      if (weight[k] > 0) centre[k] = {sum1[k] / weight[k], sum2[k] / weight[k], 0.0};
    }
  }
  coef[0][0] = coef[0][1] = 0;
  for (u32 k = 0; k < kPairs - 1; ++k) {
    coef[k + 1][0] = static_cast<s16>(std::lround(centre[k].a1 * 2048));
    coef[k + 1][1] = static_cast<s16>(std::lround(centre[k].a2 * 2048));
  }
}

// Codes one frame of `x` (14 samples) after `h`: the pair and scale whose decoding comes
// closest, each residual rounded to the nearest step. Writes the 8 bytes, advances `h`.
void encodeFrame(const s32* x, const s16 (&coef)[kPairs][2], DspAdpcmHistory& h, u8* out) {
  s64 bestErr = -1;
  u32 bestPair = 0, bestShift = 0;
  s32 bestNibbles[kDspAdpcmFrameSamples] = {};
  for (u32 p = 0; p < kPairs; ++p) {
    for (u32 shift = 0; shift < kShifts; ++shift) {
      DspAdpcmHistory t = h;
      s32 nibbles[kDspAdpcmFrameSamples];
      s64 err = 0;
      for (u32 n = 0; n < kDspAdpcmFrameSamples && (bestErr < 0 || err < bestErr); ++n) {
        const s32 residual = x[n] - dspAdpcmPredict(0, shift, coef[p], t);
        nibbles[n] = std::clamp((residual + ((1 << shift) >> 1)) >> shift, -8, 7);
        const s16 y = dspAdpcmPredict(nibbles[n], shift, coef[p], t);
        err += s64{x[n] - y} * (x[n] - y);
        dspAdpcmPush(t, y);
      }
      if (bestErr >= 0 && err >= bestErr) continue;
      bestErr = err, bestPair = p, bestShift = shift;
      std::copy(nibbles, nibbles + kDspAdpcmFrameSamples, bestNibbles);
    }
  }
  out[0] = static_cast<u8>(bestPair << 4 | bestShift);
  for (u32 n = 0; n < kDspAdpcmFrameSamples; n += 2) {
    out[1 + n / 2] = static_cast<u8>((bestNibbles[n] & 0x0F) << 4 | (bestNibbles[n + 1] & 0x0F));
  }
  for (u32 n = 0; n < kDspAdpcmFrameSamples; ++n) {
    dspAdpcmSample(out, n, coef, h);
  }
}

}  // namespace

std::vector<u8> encode(const std::vector<s16>& pcm, u32 rate) {
  const u32 frames = (static_cast<u32>(pcm.size()) + kDspAdpcmFrameSamples - 1) / kDspAdpcmFrameSamples;
  const u32 padded = (frames + 3) / 4 * 4;
  const u32 nibbles = padded * 2 * kDspAdpcmFrameBytes;
  s16 coef[kPairs][2];
  fitPairs(framePredictors(pcm, frames), coef);

  std::vector<u8> b(kDspAdpcmHeaderBytes + padded * kDspAdpcmFrameBytes, 0);
  putBe32(&b[0], padded * kDspAdpcmFrameSamples);
  putBe32(&b[4], nibbles);
  putBe32(&b[8], rate);
  putBe32(&b[16], 2);            // start address: past frame 0's header nibbles
  putBe32(&b[20], nibbles - 1);  // end address
  for (u32 k = 0; k < kPairs; ++k) {
    putBe16(&b[28 + 4 * k], static_cast<u16>(coef[k][0]));
    putBe16(&b[30 + 4 * k], static_cast<u16>(coef[k][1]));
  }
  DspAdpcmHistory h;
  for (u32 f = 0; f < frames; ++f) {
    s32 x[kDspAdpcmFrameSamples];
    for (u32 n = 0; n < kDspAdpcmFrameSamples; ++n) x[n] = at(pcm, static_cast<s64>(f) * kDspAdpcmFrameSamples + n);
    encodeFrame(x, coef, h, &b[kDspAdpcmHeaderBytes + f * kDspAdpcmFrameBytes]);
  }
  if (frames > 0) putBe16(&b[62], b[kDspAdpcmHeaderBytes]);  // predictor and scale of the first frame
  return b;
}

}  // namespace dspadpcm
