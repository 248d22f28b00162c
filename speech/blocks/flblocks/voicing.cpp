// Voicing measure of the speech trigger and the 2:1 subsampler that feeds it.
#include <cmath>

#include "speech/blocks/flblocks/blockio.h"
#include "speech/blocks/flblocks/triggerlr.h"
#include "speech/osspi/osspi.h"

namespace {

// Half-band low-pass filter: symmetric, centre tap 0.5, odd-position taps zero.
constexpr double kHalfBand[kSubsamplerTaps] = {
    -0.004469199009689996, 0.0, 0.01155195769851762,  0.0, -0.02413839157945144, 0.0,
    0.04670208572684477,   0.0, -0.09517080679036068, 0.0, 0.3145323335822382,   0.5000000000000008,
    0.3145323335822382,    0.0, -0.09517080679036068, 0.0, 0.04670208572684477,  0.0,
    -0.02413839157945144,  0.0, 0.01155195769851762,  0.0, -0.004469199009689996};

// Wide enough to accept the centre tap as written: 0.5000000000000008 is about 8e-16 away from
// 0.5.
constexpr double kTapTolerance = 1e-15;

// Besides checking h, this sets Nodd and Neven, which Subsampler_Init then uses to size its
// buffers. For n = 23 it gives Nodd = 11 and Neven = 12.
bool checkImpulseResponse(_TRIGGERLR* t, const double* h, u32 n) {
  if (n % 2 == 0) return false;
  t->Nodd = n / 2;
  t->Neven = t->Nodd + 1;
  // Neven must be even so that the even-position taps fold into equal pairs. Nodd must be odd so
  // that the centre tap sits at an odd position, here index 11, and the ring of odd samples has a
  // true middle.
  if (t->Nodd % 2 == 0 || t->Neven % 2 != 0) return false;
  for (u32 k = 0; k < n / 2; k++)
    if (std::fabs(h[k] - h[n - 1 - k]) > kTapTolerance) return false;
  if (std::fabs(h[n / 2] - 0.5) > kTapTolerance) return false;
  // Only the first half is tested because the symmetry check above already covers its mirror
  // image. The bound also keeps the centre tap out of the zero test.
  for (u32 k = 1; k < n / 2; k += 2)
    if (std::fabs(h[k]) > kTapTolerance) return false;
  return true;
}

void* calloc32(_TRIGGERLR* t, u32 count, u32 size) { return heap_Calloc(t->BaseBlock.Object.pTos->hHeap, count, size); }

// The voicing's own rings: samples, squares and stored noise powers.
void resetRings(_TRIGGERLR* t) {
  // Both rings are cleared and rewound together, since Voicing_AddSignal moves their write
  // positions in step and wraps them on one test.
  for (s16* p = t->pSignalBase; p < t->pSignalEnd; p++) *p = 0;
  for (u32* p = t->pSignalSqrBase; p < t->pSignalSqrEnd; p++) *p = 0;
  t->pSignalOldest = t->pSignalBase;
  t->pSignalSqrOldest = t->pSignalSqrBase;
  t->pLogNoiseEnergy = t->pLogNoiseEnergyBase;
  // With the count at zero, the old noise values need no clearing: Voicing_GetMaxVoicing reads
  // only the first nrNoiseEnergies entries.
  t->nrNoiseEnergies = 0;
}

}  // namespace

// Needs frameSize, so InitVoicing must compute its sizes before calling this. Returns 0 on success
// and 1 after logging an error.
u8 Subsampler_Init(_TRIGGERLR* t) {
  _OBJECT* o = &t->BaseBlock.Object;
  double h[kSubsamplerTaps];
  for (u32 k = 0; k < kSubsamplerTaps; k++) h[k] = kHalfBand[k];
  t->N = kSubsamplerTaps;
  if (!checkImpulseResponse(t, h, t->N)) {
    _tosErrorLog(o, ERR_TRIGGERLR_SUBSAMPLER_INVALID_IMPRESP, "ERR_TRIGGERLR_SUBSAMPLER_INVALID_IMPRESP");
    return 1;
  }
  // The default of 110 input samples gives 55 outputs, which matches the default frameSize of 55.
  t->NrInSamples = _tosGetProfileU32(o, 30, "TRIGGERLR_SUBSAMPLER_NRINSAMPLES", 110) & 0xFFFF;
  // The frame's output lands in a buffer of frameSize samples, all of which the voicing
  // appends: other sizes would write past it or append stale samples.
  if (t->NrInSamples / 2 != t->frameSize) {
    _tosErrorLog(o, ERR_TRIGGERLR_SUBSAMPLER_FRAMESIZE, "ERR_TRIGGERLR_SUBSAMPLER_FRAMESIZE");
    return 1;
  }
  t->pSubSampledSignal = static_cast<s16*>(calloc32(t, t->frameSize, sizeof(s16)));
  t->nrBitsInTabCoeff = 12;
  t->pOddSamplesBase = static_cast<s32*>(calloc32(t, t->Nodd, sizeof(s32)));
  t->pEvenSamples = static_cast<s32*>(calloc32(t, 2 * t->Neven, sizeof(s32)));
  t->pEvenTaps = static_cast<s32*>(calloc32(t, t->Neven, sizeof(s32)));
  const u32 nTaps = t->Neven / 2;
  t->pFilterResponse = static_cast<s32*>(calloc32(t, nTaps, sizeof(s32)));
  if (!t->pSubSampledSignal || !t->pOddSamplesBase || !t->pEvenSamples || !t->pEvenTaps || !t->pFilterResponse) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  t->pOddSamplesEnd = t->pOddSamplesBase + t->Nodd;
  t->pFilterEnd = t->pFilterResponse + nTaps;
  // Taps become integers scaled by 4096, truncated toward zero: 0.31453 * 4096 = 1288.3 becomes
  // 1288. Only even positions are kept, as the centre tap is applied by a shift.
  for (u32 i = 0; i < nTaps; i++) t->pFilterResponse[i] = s32(h[2 * i] * double(1 << t->nrBitsInTabCoeff));
  // The even taps are symmetric: the oldest and the newest sample meet the first.
  for (u32 i = 0; i < nTaps; i++) t->pEvenTaps[i] = t->pEvenTaps[t->Neven - 1 - i] = t->pFilterResponse[i];
  // The centre tap 0.5 in the same scale is 2048, or 1 << 11, hence one bit less than the tap
  // scale.
  t->centerTabShift = t->nrBitsInTabCoeff - 1;
  Subsampler_Reset(t);
  return 0;
}

void Subsampler_Reset(_TRIGGERLR* t) {
  for (s32* p = t->pOddSamplesBase; p < t->pOddSamplesEnd; p++) *p = 0;
  t->pOddSamplesOldest = t->pOddSamplesBase;
  // The centre pointer stays Nodd / 2 slots ahead of the oldest one. With 11 slots that is the
  // sixth newest odd sample, 11 input samples before the newest even one, which is where the
  // centre tap belongs.
  t->pOddSamplesCenter = t->pOddSamplesBase + t->Nodd / 2;
  if (t->pEvenSamples)
    for (u32 j = 0; j < 2 * t->Neven; j++) t->pEvenSamples[j] = 0;
  t->EvenOldest = 0;
  t->SubSampState = SUBSAMP_STATE_EVEN;
}

// Each output: the odd centre sample plus the last Neven even samples, oldest first, each
// times its tap. The even ring stores every sample twice so that the Neven newest are always
// one contiguous run.
u8 Subsampler_Process(_TRIGGERLR* t, const s16* x) {
  // A null frame changes neither the filter state nor the output buffer, and still returns 0.
  if (!x) return 0;
  const u32 neven = t->Neven;
  const s32* tap = t->pEvenTaps;
  const s32 centerShift = t->centerTabShift, outShift = t->nrBitsInTabCoeff;
  s32* const oddBase = t->pOddSamplesBase;
  s32* const oddEnd = t->pOddSamplesEnd;
  s32* oddOldest = t->pOddSamplesOldest;
  s32* oddCenter = t->pOddSamplesCenter;
  s32* const even = t->pEvenSamples;
  u32 oldest = t->EvenOldest;
  u32 state = t->SubSampState;
  s16* out = t->pSubSampledSignal;
  for (u32 n = 0; n < t->NrInSamples; n++) {
    const s32 s = x[n];
    // An odd sample yields no output. It meets only the centre tap, the other odd taps being zero,
    // so it is stored already multiplied by that tap.
    if (state == SUBSAMP_STATE_ODD) {
      *oddOldest = s * (1 << centerShift);
      if (++oddOldest == oddEnd) oddOldest = oddBase;
      if (++oddCenter == oddEnd) oddCenter = oddBase;
      state = SUBSAMP_STATE_EVEN;
      continue;
    }
    even[oldest] = even[oldest + neven] = s;
    if (++oldest == neven) oldest = 0;
    // After the step, oldest marks the oldest sample of the run. With neven = 12, a sample written
    // to slots 3 and 15 is followed by the window 4 to 15, which ends on that sample.
    const s32* window = even + oldest;
    // 32 bits suffice: the absolute taps add up to 6110, and 6110 * 32768 is about 2.0e8. A
    // constant input of 1000 gives 4090000 >> 12 = 998, slightly low because the taps were
    // truncated.
    s32 sum = 0;
    for (u32 k = 0; k < neven; k++) sum += window[k] * tap[k];
    sum += *oddCenter;
    *out++ = s16(sum >> outShift);
    state = SUBSAMP_STATE_ODD;
  }
  // Saving the positions and the phase lets the next frame continue the filter without a break at
  // the frame boundary.
  t->pOddSamplesOldest = oddOldest;
  t->pOddSamplesCenter = oddCenter;
  t->EvenOldest = oldest;
  t->SubSampState = _SUBSAMPSTATE(state);
  return 0;
}

// The cursors and end pointers are cleared with their buffers, so none is left pointing into freed
// memory.
void Subsampler_Free(_TRIGGERLR* t) {
  _BLOCK* b = &t->BaseBlock;
  blockFree(b, t->pFilterResponse);
  blockFree(b, t->pOddSamplesBase);
  blockFree(b, t->pEvenSamples);
  blockFree(b, t->pEvenTaps);
  blockFree(b, t->pSubSampledSignal);
  t->pFilterResponse = t->pFilterEnd = nullptr;
  t->pOddSamplesBase = t->pOddSamplesEnd = t->pOddSamplesOldest = t->pOddSamplesCenter = nullptr;
  t->pEvenSamples = t->pEvenTaps = nullptr;
  t->pSubSampledSignal = nullptr;
}

// Sets up the rings first and the subsampler last, because Subsampler_Init checks its output count
// against frameSize.
u8 InitVoicing(_TRIGGERLR* t) {
  _OBJECT* o = &t->BaseBlock.Object;
  t->minLag = t->maxLag = t->frameSize = t->totalBufferSize = 0;
  t->pSignalBase = t->pSignalOldest = t->pSignalEnd = nullptr;
  t->pSignalSqrBase = t->pSignalSqrOldest = t->pSignalSqrEnd = nullptr;
  t->pLogNoiseEnergy = t->pLogNoiseEnergyBase = t->pLogNoiseEnergyEnd = nullptr;
  t->nrNoiseEnergies = 0;
  t->maxNrNoiseEnergies = kVoicingNoiseRing;
  const float minLag = _tosGetProfileFloat(o, 24, "TRIGGERLR_VOICING_MINLAG", 0.005f);
  const float maxLag = _tosGetProfileFloat(o, 25, "TRIGGERLR_VOICING_MAXLAG", 0.014f);
  const float frame = _tosGetProfileFloat(o, 26, "TRIGGERLR_VOICING_AUTOCORRFRAMESIZE", 0.01f);
  const float fs = _tosGetProfileFloat(o, 27, "TRIGGERLR_VOICING_FS", 11000.0f);
  t->voicingMinEnergy = _tosGetProfileFloat(o, 29, "TRIGGERLR_VOICING_VOICINGMINENERGY", -1000.0f);
  // The factor is ln(10) / 10, which turns decibels into the natural log of a power ratio: 6 dB
  // becomes 1.38, a ratio of about 4.
  t->voicingMinSNR = _tosGetProfileFloat(o, 28, "TRIGGERLR_VOICING_VOICINGMINSNR", 6.0f) * 0.23025851f;
  // The factor 0.5 is there because the rings hold the signal at half of fs. Rounding outward
  // keeps the whole lag range: the defaults give lags 27 to 77 and a frame of 55 samples.
  t->minLag = u32(truncToS32(floorf(minLag * fs * 0.5f)));
  t->maxLag = u32(truncToS32(ceilf(maxLag * fs * 0.5f)));
  t->frameSize = u32(truncToS32(ceilf(frame * fs * 0.5f)));
  // Exactly the reach of the longest lag: with 77 + 55 = 132 slots, the farthest sample read lies
  // 54 + 77 = 131 behind the newest.
  t->totalBufferSize = t->maxLag + t->frameSize;
  t->pSignalBase = static_cast<s16*>(calloc32(t, t->totalBufferSize, sizeof(s16)));
  t->pSignalSqrBase = static_cast<u32*>(calloc32(t, t->totalBufferSize, sizeof(u32)));
  t->pLogNoiseEnergyBase = blockCallocFloats(&t->BaseBlock, t->maxNrNoiseEnergies);
  if (!t->pSignalBase || !t->pSignalSqrBase || !t->pLogNoiseEnergyBase) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  t->pSignalEnd = t->pSignalBase + t->totalBufferSize;
  t->pSignalSqrEnd = t->pSignalSqrBase + t->totalBufferSize;
  t->pLogNoiseEnergyEnd = t->pLogNoiseEnergyBase + t->maxNrNoiseEnergies;
  resetRings(t);
  return Subsampler_Init(t);
}

void Voicing_Reset(_TRIGGERLR* t) {
  resetRings(t);
  Subsampler_Reset(t);
}

u8 Voicing_AddSignal(_TRIGGERLR* t, const s16* pSamples) {
  const u8 r = Subsampler_Process(t, pSamples);
  for (u32 i = 0; i < t->frameSize; i++) {
    const s32 s = t->pSubSampledSignal[i];
    *t->pSignalOldest = s16(s);
    *t->pSignalSqrOldest = u32(s * s);
    // Both rings have the same length, so one wrap test serves both and a square keeps the index
    // of its sample.
    if (++t->pSignalOldest == t->pSignalEnd) {
      t->pSignalOldest = t->pSignalBase;
      t->pSignalSqrOldest = t->pSignalSqrBase;
    } else {
      t->pSignalSqrOldest++;
    }
  }
  return r;
}

float Voicing_GetLogPowerInFrame(_TRIGGERLR* t, u32 Lag) {
  const u32 size = t->totalBufferSize;
  // Adding size - 1 steps back from the oldest slot to the newest and keeps the unsigned index
  // from going below zero, provided Lag is at most maxLag: at worst 131 - 77 - 54 = 0.
  const u32 newest = u32(t->pSignalSqrOldest - t->pSignalSqrBase) + size - 1;
  float sum = 0.0f;
  for (u32 s = 0; s < t->frameSize; s++) sum += float(t->pSignalSqrBase[(newest - Lag - s) % size]);
  return logf_check(sum);
}

// Stores the current frame's log power as noise, overwriting the oldest entry once the ring is
// full. It must follow Voicing_AddSignal for the frame to be counted.
void Voicing_MaintainNoiseEner(_TRIGGERLR* t) {
  *t->pLogNoiseEnergy = Voicing_GetLogPowerInFrame(t, 0);
  if (++t->pLogNoiseEnergy == t->pLogNoiseEnergyEnd) t->pLogNoiseEnergy = t->pLogNoiseEnergyBase;
  if (t->nrNoiseEnergies < t->maxNrNoiseEnergies) t->nrNoiseEnergies++;
}

float Voicing_GetMaxVoicing(_TRIGGERLR* t) {
  float nz = 0.0f;
  // The mean is taken over powers, not over their logs, so each entry is converted back first.
  for (u32 i = 0; i < t->nrNoiseEnergies; i++) nz += expf(t->pLogNoiseEnergyBase[i]);
  if (t->nrNoiseEnergies > 0) nz /= float(t->nrNoiseEnergies);
  const float lnz = logf_check(nz);

  const float p0 = Voicing_GetLogPowerInFrame(t, 0);
  // A frame too close to the noise or below the energy floor skips the lag search.
  if (p0 < lnz + t->voicingMinSNR || p0 < t->voicingMinEnergy) return 0.0f;

  const u32 size = t->totalBufferSize;
  const u32 newest = u32(t->pSignalOldest - t->pSignalBase) + size - 1;
  const s16* x = t->pSignalBase;
  float best = 0.0f;
  u32 bestLag = 0;
  // Only a strictly larger sum replaces the best, so equal sums keep the shorter lag. If no sum is
  // positive, bestLag stays 0.
  for (u32 lag = t->minLag; lag <= t->maxLag; lag++) {
    float r = 0.0f;
    // Four interleaved passes; a sum already negative after one ends the lag early.
    for (u32 pass = 0; pass < 4; pass++) {
      for (u32 s = pass; s < t->frameSize; s += 4)
        r += float(s32(x[(newest - s) % size]) * s32(x[(newest - s - lag) % size]));
      if (r < 0.0f) break;
    }
    if (r > best) {
      best = r;
      bestLag = lag;
    }
  }

  const float pl = Voicing_GetLogPowerInFrame(t, bestLag);
  if (pl < lnz + t->voicingMinSNR || pl < t->voicingMinEnergy) return 0.0f;
  // Log of the correlation normalised by both frames' powers, each with the mean noise removed.
  // For best = 80, both powers 110 and nz = 10, the result is ln(80 / 100), about -0.22.
  return logf_check(best) - 0.5f * logf_check(expf(p0) - nz) - 0.5f * logf_check(expf(pl) - nz);
}

void Voicing_Free(_TRIGGERLR* t) {
  _BLOCK* b = &t->BaseBlock;
  blockFree(b, t->pSignalBase);
  blockFree(b, t->pSignalSqrBase);
  blockFree(b, t->pLogNoiseEnergyBase);
  t->pSignalBase = t->pSignalOldest = t->pSignalEnd = nullptr;
  t->pSignalSqrBase = t->pSignalSqrOldest = t->pSignalSqrEnd = nullptr;
  t->pLogNoiseEnergy = t->pLogNoiseEnergyBase = t->pLogNoiseEnergyEnd = nullptr;
  Subsampler_Free(t);
}
