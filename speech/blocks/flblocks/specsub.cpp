// Spectral subtraction block (SpecSub).
#include "speech/blocks/flblocks/specsub.h"

#include <cmath>
#include <cstring>

#include "speech/blocks/flblocks/blockio.h"
#include "speech/blocks/flblocks/simd4.h"
#include "speech/dbgspi/dbgspi.h"
#include "speech/osspi/osspi.h"

// Estimates the noise in each band of a spectrum and attenuates the bands in proportion to how
// little they rise above it. Each frame passes through a delay ring; the noise estimate learns
// from the delayed frame, and only after an unbroken run of non-speech frames. From the estimate
// come the signal-to-noise ratios, a smoothed speech likelihood ratio and the gains, in that
// order. The gains and ratios of one frame feed the next, so frames must arrive in sequence. The
// adaptive state can be exported as a flat record and imported again, or reset to neutral values.
static const char* const s_tagSubMod = "SpecSub";

namespace {

constexpr u32 kMaxLrGroups = 3;

// The session record is a sequence of 32-bit words in the machine's order.
struct Words {
  u8* p;
  template <typename T>
  void put(T v) {
    static_assert(sizeof(T) == 4);
    std::memcpy(p, &v, 4);
    p += 4;
  }
  void putFloats(const float* v, u32 n) {
    std::memcpy(p, v, 4 * n);
    p += 4 * n;
  }
};
struct ReadWords {
  const u8* p;
  template <typename T>
  T get() {
    static_assert(sizeof(T) == 4);
    T v;
    std::memcpy(&v, p, 4);
    p += 4;
    return v;
  }
  void getFloats(float* v, u32 n) {
    std::memcpy(v, p, 4 * n);
    p += 4 * n;
  }
};

// One slot more than the delay, so that after a write the next slot to be overwritten is exactly
// Delay frames old. With 21 bands and delay 3 there are 4 slots, 84 floats.
u32 ringFloats(const _SPECSUB* s) { return s->NbOutputBins * (u32(s->Delay) + 1); }

// The order of the words is the format that putSession reads: three scalars, four band arrays, two
// position words, the ring. SpecSubSessionSize must change along with it.
void getSession(const _SPECSUB* s, u8* rec) {
  const u32 nb = s->NbOutputBins;
  Words w{rec};
  w.put(u32(s->DelayCtr));
  w.put(u32(s->NoiseUpdateCtr));
  w.put(s->LR);
  w.putFloats(s->pNoiseSpec, nb);
  w.putFloats(s->pSnrPrio, nb);
  w.putFloats(s->pSnrPost, nb);
  w.putFloats(s->Gain, nb);
  // Stored as an offset in floats, since an address would mean nothing to the importing block.
  w.put(float(s->pFifoBufWr - s->pFifoBufStart));
  w.put(0.0f);  // read position: not used
  w.putFloats(s->pFifoBufStart, ringFloats(s));
}

// The counters and the ring position of an imported record come from outside: the
// position must name a frame slot of the ring, the counters their ranges.
bool putSession(_SPECSUB* s, const u8* rec) {
  const u32 nb = s->NbOutputBins;
  ReadWords r{rec};
  const u32 delayCtr = r.get<u32>();
  const u32 updateCtr = r.get<u32>();
  const float lr = r.get<float>();
  // A second reader jumps over the three scalars and four band arrays to the position word, so all
  // checks finish before any state is changed. With 21 bands that is byte 348.
  ReadWords tail{rec + 4 * (3 + 4 * nb)};
  const float pos = tail.get<float>();
  if (delayCtr > u32(s->Delay) + 1 || updateCtr > 0xFFFF) return false;
  // Written as a negated range test so that a NaN position is refused too.
  if (!(pos >= 0.0f && pos < float(ringFloats(s)))) return false;
  const u32 index = u32(pos);
  if (float(index) != pos || (nb != 0 && index % nb != 0)) return false;

  s->DelayCtr = u16(delayCtr);
  s->NoiseUpdateCtr = u16(updateCtr);
  s->LR = lr;
  r.getFloats(s->pNoiseSpec, nb);
  r.getFloats(s->pSnrPrio, nb);
  r.getFloats(s->pSnrPost, nb);
  r.getFloats(s->Gain, nb);
  tail.get<float>();  // read position: ignored
  tail.getFloats(s->pFifoBufStart, ringFloats(s));
  // The logarithms are not part of the record and are derived again by the formula the noise
  // update uses.
  for (u32 i = 0; i < nb; i++) s->pLogNoiseSpec[i] = 0.5f * logf_check(s->pNoiseSpec[i]);
  s->pFifoBufWr = s->pFifoBufStart + index;
  return true;
}

u8 controlSession(_SPECSUB* s, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam) {
  u8* base = reinterpret_cast<u8*>(CParam);
  u32* pOffset = reinterpret_cast<u32*>(DParam);
  if (ControlId == SPECSUB_GET_SESSION) {
    // With a null base nothing is written and only the offset grows, so a caller can first add up
    // the size it needs.
    if (base) getSession(s, base + *pOffset);
    *pOffset += SpecSubSessionSize(s);
    return 1;
  }
  // An import without a record means a fresh start and leaves the offset alone.
  if (!base) {
    ResetSpecSub(s);
    return 1;
  }
  const u8* rec = base + *pOffset;
  *pOffset += SpecSubSessionSize(s);
  // The offset has already moved past the record, so a refused one does not shift the position for
  // whatever is read next.
  if (!putSession(s, rec)) {
    ResetSpecSub(s);
    _tosErrorLog(&s->BaseBlock.Object, ERR_INCOMPATIBLESESSIONDATA, "ERR_INCOMPATIBLESESSIONDATA");
    return 0;
  }
  return 1;
}

u8 silQueueControl(_BLOCK* b, u8 QueueControl) {
  _INPUTQUEUE& in = b->InputQueues[1];
  // The frame-type input may be unconnected; there is no reader to control then and the call
  // reports 0.
  if (!in.pQ) return 0;
  return qQueueControl(in.pQ, QueueControl, in.ReadPos, 0);
}

DBG_TAP_FN void tapFrame(const _SPECSUB* s, const char* szFunc, float maxMeanSnr, float logEnergy,
                         const float* pOutSpec) {
  const DbgTaps taps(s_tagSubMod, s, szFunc, s->BaseBlock.Object.BlockName);
  const u32 nb = s->NbOutputBins;
  taps.Floats("MaxMeanSNR", &maxMeanSnr, 1);
  taps.Floats("LR", &s->LR, 1);
  taps.Floats("Gain", s->Gain, nb);
  taps.Floats("SnrPrio", s->pSnrPrio, nb);
  taps.Floats("SnrPost", s->pSnrPost, nb);
  taps.Floats("NoiseSpec", s->pNoiseSpec, nb);
  taps.Floats("Energy", &logEnergy, 1);
  taps.Floats("SpecOut", pOutSpec, nb);
  taps.Floats("LogNoiseSpec", s->pLogNoiseSpec, nb);
  taps.Data("DelayCtr", &s->DelayCtr, 1, E_U16);
  taps.Data("NoiseUpdateCtr", &s->NoiseUpdateCtr, 1, E_U16);
}

}  // namespace

// In words: 3 scalars, 4 band arrays, 2 position words and Delay + 1 ring slots. For 21 bands and
// delay 3 that is 8 x 21 + 5 = 173 words, 692 bytes.
u32 SpecSubSessionSize(const _SPECSUB* s) { return ((u32(s->Delay) + 5) * s->NbOutputBins + 5) * 4; }

_BLOCK* ConstructSpecSub(_TOS* pTos, u8 BlockID) {
  return tosIdleBlockConstruct(pTos, BlockID, 2, 4, ProcessSpecSub, InitSpecSub, ControlSpecSub, sizeof(_SPECSUB));
}

// Ring and gains keep their contents. The ring is not read until Delay + 1 new frames have
// replaced each slot, and until the first noise update every frame sets the gains to 1.
void ResetSpecSub(_SPECSUB* s) {
  for (u32 i = 0; i < s->NbOutputBins; i++) {
    s->pNoiseSpec[i] = 1.0f;
    s->pLogNoiseSpec[i] = 1.0f;
    s->pSnrPrio[i] = 1.0f;
    s->pSnrPost[i] = 1.0f;
  }
  s->NoiseUpdateCtr = 0;
  s->DelayCtr = 0;
  s->LR = 1.0f;
}

u8 InitSpecSub(_BLOCK* pBlock) {
  _SPECSUB* s = reinterpret_cast<_SPECSUB*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  const u32 nb = _tosGetProfileU32(o, 8, "SPECSUB_NBR_BANDS", 21);
  s->NbOutputBins = nb;
  pBlock->InputQueues[0].Size = u16(4 * nb);
  pBlock->InputQueues[1].Size = 1;
  pBlock->OutputQueues[0].Size = 4;
  pBlock->OutputQueues[1].Size = u16(4 * nb);
  pBlock->OutputQueues[2].Size = u16(4 * nb);
  pBlock->OutputQueues[3].Size = 4;

  // The profile counts bands from 1, the code from 0: the default 1 becomes index 0.
  s->FirstBandEnergy = u16(u16(_tosGetProfileU32(o, 6, "SPECSUB_FIRSTBANDENERGY", 1)) - 1);
  s->Delay = u16(_tosGetProfileU32(o, 1, "SPECSUB_DELAY", 3));
  s->GainFloor = _tosGetProfileFloat(o, 2, "SPECSUB_GAINFLOOR", 0.01f);
  s->OverEstimate = _tosGetProfileFloat(o, 3, "SPECSUB_OVERESTIMFACTOR", 1.0f);
  s->NoiseWindow = _tosGetProfileFloat(o, 4, "SPECSUB_NEWNOISEWINDOW", 40.0f);
  s->LambdaSnr = _tosGetProfileFloat(o, 7, "SPECSUB_LAMBDASNR", 0.99f);

  const u32 ring = ringFloats(s);
  // One allocation holds the ring followed by five arrays of nb floats, 84 + 105 = 189 by default.
  // Only its start is ever freed. An empty configuration still asks for one float.
  float* mem = blockCallocFloats(pBlock, ring + 5 * nb ? ring + 5 * nb : 1);
  if (!mem) {
    _tosErrorLog(o, ERR_SPECSUB_ALLOC, "ERR_SPECSUB_ALLOC");
    return 1;
  }
  s->pFifoBufStart = mem;
  s->pFifoBufEnd = mem + ring;
  s->pFifoBufWr = mem;
  s->pNoiseSpec = s->pFifoBufEnd;
  s->pLogNoiseSpec = s->pNoiseSpec + nb;
  s->pSnrPrio = s->pLogNoiseSpec + nb;
  s->pSnrPost = s->pSnrPrio + nb;
  s->Gain = s->pSnrPost + nb;

  s->LR_a00 = 0.8f;
  s->LR_a01 = 0.2f;
  s->LR_a10 = 0.1f;
  s->LR_a11 = 0.9f;
  const float r1 = s->LR_a11 / s->LR_a10;
  const float r2 = s->LR_a01 / s->LR_a00;
  // The largest exponent for which exp times the chain's ratio still fits a float. The ratio lies
  // between 0.2 / 0.8 = 0.25 and 0.9 / 0.1 = 9, so the limit is about 88.7 - 2.2 = 86.5.
  s->InfTest_CritValue = logf(3.4027999e38f / (r1 > r2 ? r1 : r2));
  s->LR = 1.0f;
  s->LR_term = -logf(11.0f);
  s->LR_factor = 0.9090909f;

  s->Nbr_LR_Bands = u16(_tosGetProfileU32(o, 30, "SPECSUB_NBR_FREQ_BANDS", 1));
  s->LR_FreqBoundary =
      static_cast<u32*>(heap_Calloc(o->pTos->hHeap, s->Nbr_LR_Bands ? s->Nbr_LR_Bands : 1, sizeof(u32)));
  if (!s->LR_FreqBoundary) {
    _tosErrorLog(o, ERR_SPECSUB_ALLOC, "ERR_SPECSUB_ALLOC");
    return 1;
  }
  static const char* const kBoundaryNames[kMaxLrGroups] = {"SPECSUB_END_OF_BAND_0", "SPECSUB_END_OF_BAND_1",
                                                           "SPECSUB_END_OF_BAND_2"};
  for (u32 g = 0; g < s->Nbr_LR_Bands; g++) {
    if (g >= kMaxLrGroups) {
      _tosErrorLog(o, ERR_TOO_MANY_LR_FREQBOUNDARIES, "ERR_TOO_MANY_LR_FREQBOUNDARIES");
      return 1;
    }
    const u32 end = u16(_tosGetProfileU32(o, u16(31 + g), kBoundaryNames[g], nb));
    // Limited to the number of bands, as the group sums index the band arrays up to this value.
    // The default is one group over all bands.
    s->LR_FreqBoundary[g] = end < nb ? end : nb;
  }
  ResetSpecSub(s);
  return 0;
}

// Processes one frame. FrameType 0 lets the noise estimate learn and any other value blocks it;
// the gains are computed either way. Both output pointers may be null, and the state still
// advances.
void SpectralSubtraction(_SPECSUB* s, u8 FrameType, const float* X, float* pOutSpec, float* pEnergyOut) {
  const u32 nb = s->NbOutputBins;
  float* N = s->pNoiseSpec;
  float* lnN = s->pLogNoiseSpec;
  float* xi = s->pSnrPrio;
  float* gamma = s->pSnrPost;
  float* G = s->Gain;

  // The ring: afterwards the write position holds the frame of Delay frames ago.
  std::memcpy(s->pFifoBufWr, X, 4 * nb);
  s->pFifoBufWr += nb;
  if (s->pFifoBufWr >= s->pFifoBufEnd) s->pFifoBufWr = s->pFifoBufStart;

  if (FrameType != 0) {
    // Speech restarts the count, so learning resumes only after another full run of non-speech
    // frames.
    s->DelayCtr = 0;
  } else {
    // Until the first real update the estimate is simply the latest non-speech frame, which gives
    // that update a starting point.
    if (s->NoiseUpdateCtr == 0) {
      for (u32 i = 0; i < nb; i++) {
        N[i] = X[i];
        lnN[i] = 0.5f * logf_check(X[i]);
      }
    }
    if (s->DelayCtr <= s->Delay) s->DelayCtr++;
    // The count stops at Delay + 1. With delay 3 the fourth non-speech frame in a row is the first
    // to update, and it learns from the first of the four, so the delayed frame was itself
    // classified as non-speech.
    if (s->DelayCtr == s->Delay + 1) {
      float w;
      if (float(s->NoiseUpdateCtr) >= s->NoiseWindow) {
        w = 1.0f / s->NoiseWindow;
      } else {
        s->NoiseUpdateCtr++;
        // Weights 1, 1/2, 1/3 and so on form a running mean, apart from the cap on d below. Once
        // the counter reaches the window, 40 by default, the weight stays at 1/40 and old noise
        // fades out.
        w = 1.0f / float(s->NoiseUpdateCtr);
      }
      const float* D = s->pFifoBufWr;
      for (u32 i = 0; i < nb; i++) {
        float d = D[i] - N[i];
        if (d > N[i]) d = N[i];  // at most doubles the estimate
        N[i] += w * d;
        lnN[i] = 0.5f * logf_check(N[i]);
      }
    }
  }

  const float lambda = s->LambdaSnr;
  // The bins are independent: four at a time, each with the operations of one.
  if (s->NoiseUpdateCtr != 0) {
    const F32x4 lam = splat4(lambda), one = splat4(1.0f), eps = splat4(0.000001f);
    const F32x4 over = splat4(s->OverEstimate), rest = splat4(1.0f - lambda);
    u32 i = 0;
    for (; i + 4 <= nb; i += 4) {
      // Must use the ratio and gain of the previous frame, hence before gamma is overwritten and
      // before the new gains are made.
      F32x4 x = lam * (one + load4<F32x4>(gamma + i) * load4<F32x4>(G + i));
      // The small constant keeps the division defined in empty bands: zero signal over zero noise
      // gives 1.
      const F32x4 g = (eps + load4<F32x4>(X + i)) / (eps + over * load4<F32x4>(N + i));
      x += rest * g;
      store4(xi + i, x);
      store4(gamma + i, g);
    }
    for (; i < nb; i++) {
      xi[i] = lambda * (1.0f + gamma[i] * G[i]);
      gamma[i] = (0.000001f + X[i]) / (0.000001f + s->OverEstimate * N[i]);
      xi[i] += (1.0f - lambda) * gamma[i];
    }
  }

  // Likelihood ratio from the largest group mean of the a posteriori SNR.
  float maxMean = 0.0f;
  u32 start = 0;
  for (u32 g = 0; g < s->Nbr_LR_Bands; g++) {
    const u32 end = s->LR_FreqBoundary[g];
    // An empty group is skipped, which also avoids a division by zero.
    if (end > start) {
      float sum = 0.0f;
      for (u32 i = start; i < end; i++) sum += gamma[i];
      const float mean = sum / float(end - start);
      if (mean > maxMean) maxMean = mean;
    }
    start = end;
  }
  // The exponent is linear in the mean ratio and crosses zero near 2.64. For a mean of 1 and a
  // previous LR of 1 it is -1.49, and the new LR is 0.226 x 1.1 / 0.9, about 0.276.
  float a = s->LR_term + maxMean * s->LR_factor;
  if (a > s->InfTest_CritValue) a = s->InfTest_CritValue;
  // The chain's ratio first: it stays below 9, so with the limited exponent the product
  // stays finite (exp(a) times the numerator alone would overflow for a large LR).
  s->LR = expf(a) * ((s->LR_a01 + s->LR_a11 * s->LR) / (s->LR_a00 + s->LR_a10 * s->LR));

  u32 bin = 0;
  if (s->NoiseUpdateCtr != 0) {
    const F32x4 one = splat4(1.0f), floor = splat4(s->GainFloor);
    for (; bin + 4 <= nb; bin += 4) {
      const F32x4 x = load4<F32x4>(xi + bin);
      // The comparison gives all-ones or all-zero lanes. Masking the quotient with it yields 0
      // where x is not above 1, whatever the division produced there.
      F32x4 g = F32x4((x > one) & S32x4(one - one / x));
      g = g * g;
      const S32x4 low = g <= floor;
      // Lane-wise choice by bit masks: the floor where g is at or below it, otherwise g.
      store4(G + bin, F32x4((low & S32x4(floor)) | (~low & S32x4(g))));
    }
  }
  // Finishes the last one to three bands, or handles all of them when no noise has been learnt
  // yet, in which case the signal passes unchanged.
  for (; bin < nb; bin++) {
    if (s->NoiseUpdateCtr == 0) {
      G[bin] = 1.0f;
      continue;
    }
    // A smoothed ratio of 1.99 gives (1 - 1 / 1.99) squared, about 0.25. A ratio of 1.01 gives
    // about 0.0001, which the default floor raises to 0.01.
    float g = xi[bin] > 1.0f ? 1.0f - 1.0f / xi[bin] : 0.0f;
    g = g * g;
    G[bin] = g <= s->GainFloor ? s->GainFloor : g;
  }

  float energy = 0.0f;
  for (u32 i = 0; i < nb; i++) {
    const float y = G[i] * X[i];
    if (pOutSpec) pOutSpec[i] = 0.5f * logf_check(y);
    // Lower bands are still written to the spectrum and are left out of the energy only.
    if (i >= s->FirstBandEnergy) energy += y;
  }
  if (pEnergyOut) *pEnergyOut = logf_check(energy);
  if (gv_bDBGInitialised) tapFrame(s, __func__, maxMean, logf_check(energy), pOutSpec);
}

void ProcessSpecSub(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _SPECSUB* s = reinterpret_cast<_SPECSUB*>(pBlock);
  const float* spec = static_cast<const float*>(pInputs[0]);
  // Without a spectrum neither ring nor counters move and nothing is put out.
  if (!spec) return;
  // A spectrum while the frame-type input is stopped counts as speech: the noise
  // estimate is never updated from a frame nobody classified.
  const u8* frameType = static_cast<const u8*>(pInputs[1]);
  const u8 t = frameType ? *frameType : 1;
  float* energy = static_cast<float*>(blockOutElem(pBlock, 0));
  float* cleaned = static_cast<float*>(blockOutElem(pBlock, 1));
  float* noise = static_cast<float*>(blockOutElem(pBlock, 2));
  float* lr = static_cast<float*>(blockOutElem(pBlock, 3));
  SpectralSubtraction(s, t, spec, cleaned, energy);
  // Copied after the subtraction, so it includes what this frame taught the estimate.
  if (noise) std::memcpy(noise, s->pLogNoiseSpec, 4 * s->NbOutputBins);
  if (lr) *lr = logf_check(s->LR);
}

u8 ControlSpecSub(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam) {
  _SPECSUB* s = reinterpret_cast<_SPECSUB*>(pBlock);
  switch (ControlId) {
    case SPECSUB_GET_SESSION:
    case SPECSUB_PUT_SESSION: return controlSession(s, ControlId, CParam, DParam);
    case SPECSUB_START_SIL_QUEUE: return silQueueControl(pBlock, QUE_START_READER);
    case SPECSUB_STOP_SIL_QUEUE: return silQueueControl(pBlock, QUE_STOP_READER);
    case CTRL_DESTRUCT:
      // This start address also covers the noise, ratio and gain arrays, which must not be freed
      // on their own.
      blockFree(pBlock, s->pFifoBufStart);
      blockFree(pBlock, s->LR_FreqBoundary);
      tosBaseBlockDestruct(pBlock);
      return 1;
    default: return 0;
  }
}
