// Mel filter bank block.
#include "speech/blocks/flblocks/mel.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "speech/blocks/flblocks/blockio.h"
#include "speech/dbgspi/dbgspi.h"

// Reduces each power spectrum to a few band sums using triangular weights worked out ahead of
// time. Init only sizes the queues; the bank is built by MEL_INIT_BANDS, which brings the warp
// factor and can be sent again to replace the bank. Until a build succeeds, Weights is NULL and
// ProcessMel drops its input. Builder, filter and cleanup share NbOutputBins and the three
// per-band arrays, so these must change together.
static const char* const s_tagSubMod = "Mel";

namespace {

constexpr float kLn2 = 0.693147f;

// Shared exit for every failed allocation: it releases the axis and whatever part of the bank
// exists, so the caller finds Weights NULL.
u8 allocFailed(_MEL* m, float* axis) {
  blockFree(&m->BaseBlock, axis);
  FreeResourcesMel(m);
  _tosErrorLog(&m->BaseBlock.Object, ERR_MEL_ALLOC, "ERR_MEL_ALLOC");
  return 1;
}

// The filter bank as constant tables: first bins, bin counts, and each band's weights as
// 16-bit fractions.
DBG_TAP_FN void tapFilterBank(const _MEL* m, const char* szFunc) {
  const DbgTaps taps(s_tagSubMod, m, szFunc);
  const char* const kDump = "FormattedMelDump";
  taps.S16Table(kDump, "ms_", m->NbOutputBins, [m](u32 i) { return m->StartIdx[i]; });
  taps.S16Table(kDump, "ml_", m->NbOutputBins, [m](u32 i) { return m->Lengths[i]; });
  for (u32 i = 0; i < m->NbOutputBins; i++) {
    char name[16];
    std::snprintf(name, sizeof name, "mw_%u", unsigned(i));
    taps.S16Table(kDump, name, m->Lengths[i], [w = m->Weights[i]](u32 j) { return lroundf(w[j] * 32768.0f); });
  }
}

// The band powers out, and in the tap's override mode in again.
DBG_TAP_FN void tapBands(_MEL* m, const char* szFunc, float* out) {
  const DbgTaps taps(s_tagSubMod, m, szFunc, m->BaseBlock.Object.BlockName);
  taps.Floats("Mel", out, m->NbOutputBins);
  taps.Input("Mel", out, m->NbOutputBins, E_FLOAT);
}

}  // namespace

_BLOCK* ConstructMel(_TOS* pTos, u8 BlockID) {
  return tosIdleBlockConstruct(pTos, BlockID, 1, 1, ProcessMel, InitMel, ControlMel, sizeof(_MEL));
}

u8 InitMel(_BLOCK* pBlock) {
  _OBJECT* o = &pBlock->Object;
  const u32 nIn = u16(_tosGetProfileU32(o, 3, "MEL_NBR_INPUT_BANDS", 0));
  const u32 nOut = u16(_tosGetProfileU32(o, 4, "MEL_NBR_OUTPUT_BANDS", 21));
  pBlock->InputQueues[0].Size = u16(4 * nIn);
  pBlock->OutputQueues[0].Size = u16(4 * nOut);
  return 0;
}

// Overwrites the bank pointers without freeing them, so an existing bank must go through
// FreeResourcesMel first, as ControlMel does.
u8 MelInitBands(_MEL* m, float Warp) {
  _BLOCK* b = &m->BaseBlock;
  _OBJECT* o = &b->Object;
  const float fNyquist = _tosGetProfileFloat(o, 2, "MEL_FNYQUIST", 4000.0f);
  const u32 firstBand = u16(_tosGetProfileU32(o, 5, "MEL_FIRST_BAND", 0));
  const u32 inputSize = u16(_tosGetProfileU32(o, 3, "MEL_NBR_INPUT_BANDS", 0));
  const u32 wanted = u16(_tosGetProfileU32(o, 4, "MEL_NBR_OUTPUT_BANDS", 21));
  m->Warp = Warp;
  // A bin width needs at least two bins.
  if (inputSize < 2) return 1;

  float* axis = blockCallocFloats(b, inputSize);
  if (!axis) return allocFailed(m, nullptr);
  // The bins run from 0 to the Nyquist frequency inclusive, hence one interval fewer than bins:
  // 129 bins up to 4000 Hz lie 31.25 Hz apart.
  const float df = fNyquist / float(inputSize - 1);
  // The axis is linear below 1000 Hz, one unit per 100 Hz, and gains 5 units per octave above; at
  // Warp 1 both parts meet at 10.
  const float fBreak = fNyquist > 1000.0f ? 1000.0f : fNyquist;
  float f = 0.0f;
  for (u32 k = 0; k < inputSize; k++, f += df) {
    if (f < fBreak)
      axis[k] = f / (100.0f * Warp);
    else
      axis[k] = 10.0f + 5.0f * (logf(f / (1000.0f * Warp)) / kLn2);
  }

  // The count comes from the unwarped axis at the frequency after the last bin.
  const float top = fNyquist < 1000.0f ? fNyquist / 100.0f : 10.0f + 5.0f * logf(f / 1000.0f) / kLn2;
  // For 129 bins up to 4000 Hz, f ends at 4031.25 and top is about 20.06, so the count is 19 with
  // a first band of 0. The configured number of bands has to match this exactly, or no bank is
  // built.
  const s32 count = truncToS32(double(top) - 0.95) - s32(firstBand);
  if (count != s32(wanted)) {
    blockFree(b, axis);
    return 1;
  }

  // Set before the allocations because FreeResourcesMel uses it to walk Weights; the zeroed array
  // lets that walk cover a bank built only in part.
  m->NbOutputBins = wanted;
  m->Weights = static_cast<float**>(heap_Calloc(o->pTos->hHeap, wanted ? wanted : 1, sizeof(float*)));
  m->StartIdx = static_cast<u32*>(heap_Calloc(o->pTos->hHeap, wanted ? wanted : 1, sizeof(u32)));
  m->Lengths = static_cast<u32*>(heap_Calloc(o->pTos->hHeap, wanted ? wanted : 1, sizeof(u32)));
  if (!m->Weights || !m->StartIdx || !m->Lengths) return allocFailed(m, axis);

  for (u32 i = 0; i < wanted; i++) {
    // Band centres sit on whole units starting at 1, so each triangle reaches to the centres of
    // its neighbours.
    const float c = float(i + firstBand + 1);
    u32 len = 0;
    u32 start = 0xFFFFFFFFu;
    // Bin 0 lies at 0 on the axis and could never pass the strict lower bound, since the lowest
    // centre is 1.
    for (u32 k = 1; k < inputSize; k++) {
      if (double(c) - 1.0 < double(axis[k]) && double(axis[k]) < double(c) + 1.0) {
        if (len == 0) start = k;
        len++;
      }
    }
    m->Lengths[i] = len;
    m->StartIdx[i] = start;
    // A band without bins keeps its NULL weights; the filter reads none of them.
    if (len == 0) continue;
    float* w = blockCallocFloats(b, len);
    // A half-built bank is never used: the filter would read the missing weights.
    if (!w) return allocFailed(m, axis);
    m->Weights[i] = w;
    for (u32 j = 0; j < len; j++) {
      const float v = axis[start + j];
      // The weight is 1 minus the distance to the centre: a bin at 4.8 gets 0.8 in the band
      // centred on 5 and 0.2 in the one centred on 4.
      w[j] = v < c ? (1.0f - c) + v : (1.0f - v) + c;
    }
  }
  blockFree(b, axis);
  if (gv_bDBGInitialised) tapFilterBank(m, __func__);
  return 0;
}

void Mel(const _MEL* m, const float* in, float* out) {
  for (u32 i = 0; i < m->NbOutputBins; i++) {
    const float* w = m->Weights[i];
    // An empty band stores 0xFFFFFFFF as its start, which must not be added to the pointer; its
    // output is exactly 10.
    const float* x = in + (m->Lengths[i] ? m->StartIdx[i] : 0);
    float sum = 10.0f;
    for (u32 j = 0; j < m->Lengths[i]; j++) sum += w[j] * x[j];
    out[i] = sum;
  }
}

void FreeResourcesMel(_MEL* m) {
  _BLOCK* b = &m->BaseBlock;
  if (m->Weights) {
    // Needs the old NbOutputBins, so the count is reset last. Clearing the pointers as well makes
    // a second call harmless.
    for (u32 i = 0; i < m->NbOutputBins; i++) blockFree(b, m->Weights[i]);
    blockFree(b, m->Weights);
  }
  blockFree(b, m->StartIdx);
  blockFree(b, m->Lengths);
  m->Weights = nullptr;
  m->StartIdx = m->Lengths = nullptr;
  m->NbOutputBins = 0;
}

void ProcessMel(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _MEL* m = reinterpret_cast<_MEL*>(pBlock);
  const float* in = static_cast<const float*>(pInputs[0]);
  // Without a filter bank there is nothing to write: no element goes out unfilled.
  if (!in || !m->Weights) return;
  float* out = static_cast<float*>(blockOutElem(pBlock, 0));
  if (!out) return;
  Mel(m, in, out);
  if (gv_bDBGInitialised) tapBands(m, __func__, out);
}

u8 ControlMel(_BLOCK* pBlock, u8 ControlId, TOSPARAM, TOSPARAM CParam2) {
  _MEL* m = reinterpret_cast<_MEL*>(pBlock);
  switch (ControlId) {
    case MEL_INIT_BANDS: {
      // The old bank goes first, so a failed rebuild leaves none, and ProcessMel then writes
      // nothing.
      FreeResourcesMel(m);
      const u32 bits = u32(CParam2);
      float warp;
      // The parameter carries the float's bit pattern; a plain cast would convert the integer's
      // value instead.
      std::memcpy(&warp, &bits, sizeof warp);
      // The builder reports 0 for success while a control returns 1, so the result is inverted
      // here.
      return MelInitBands(m, warp) == 0 ? 1 : 0;
    }
    case CTRL_DESTRUCT:
      FreeResourcesMel(m);
      tosBaseBlockDestruct(pBlock);
      return 1;
    default: return 0;
  }
}
