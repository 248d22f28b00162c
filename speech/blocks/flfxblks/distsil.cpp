// Silence model adaptation of the distance block: per code book an adapted silence
// distribution over the label values, moved toward the labels of silence frames every
// FramesToBulk such frames through a precomputed table, renormalised every 20th step, and
// kept as the block's session data.
#include <cmath>
#include <cstring>

#include "speech/blocks/flblocks/blockio.h"
#include "speech/blocks/flfxblks/dist93.h"
#include "speech/osspi/osspi.h"

namespace {

constexpr u32 kMinProbBits = 0xC11391A7u;  // -9.2230597: the least log-probability of a byte

// The adaptation step of code book c: every value moves by the lookup row of its count, and
// the counts start again.
void AdaptSilence(DISTSIL* d, u32 c) {
  _PROBMATRIX& m = d->SIMatrices[c];
  u8* sil = d->ppAdaptSil[c];
  for (u32 i = 0; i < m.Rows; ++i) {
    sil[i] = d->ppLookUp[m.pHisto[i]][sil[i]];
    m.pHisto[i] = 0;
  }
}

// Shifts the distribution of code book c on the byte scale so that its probabilities sum to 1.
void NormCorrection(DISTSIL* d, u32 c) {
  const u32 rows = d->SIMatrices[c].Rows;
  u8* sil = d->ppAdaptSil[c];
  float s = 0.0f;
  for (u32 i = 0; i < rows; ++i) s += d->ExpTable[sil[i]];
  const float x = 255.0f * logf_check(s) / (d->MaxProb - d->MinProb);
  const s32 k = s32(std::lroundf(x));
  for (u32 i = 0; i < rows; ++i) {
    const s32 v = s32(sil[i]) + k;
    sil[i] = u8(v < 0 ? 0 : v > 255 ? 255 : v);
  }
}

u32 sumRows(const DISTSIL* d) {
  u32 n = 0;
  for (u32 c = 0; c < d->NbrSIMatrices; ++c) n += d->SIMatrices[c].Rows;
  return n;
}

}  // namespace

u8 InitSilAdaptation(DISTSIL* d) {
  _BLOCK* b = &d->BaseBlock;
  _OBJECT* o = &b->Object;
  // A step needs at least one frame.
  d->FramesToBulk = u16(_tosGetProfileU32(o, 19, "DISTCALC_FRAMESTOBULK", 4));
  if (d->FramesToBulk == 0) d->FramesToBulk = 1;
  d->MaxProb = 0.0f;
  std::memcpy(&d->MinProb, &kMinProbBits, sizeof d->MinProb);
  const float range = d->MaxProb - d->MinProb;

  d->ExpTable = blockCallocFloats(b, 256);
  if (!d->ExpTable) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  for (u32 q = 0; q < 256; ++q) {
    const float product = float(q) * range;
    d->ExpTable[q] = std::exp(float(double(d->MaxProb) - double(product) / 255.0));
  }

  d->Epsilon = _tosGetProfileFloat(o, 18, "DISTCALC_EPSILON", 0.002f);
  const u32 nRows = d->FramesToBulk + 1;
  void* hHeap = o->pTos->hHeap;
  d->ppLookUp = static_cast<u8**>(heap_Calloc(hHeap, nRows, sizeof(u8*)));
  u8* rows = d->ppLookUp ? static_cast<u8*>(heap_Alloc(hHeap, nRows * 256)) : nullptr;
  if (!rows) {
    blockFree(b, d->ppLookUp);
    d->ppLookUp = nullptr;
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  // A value of probability p seen n times in a step gets (p + n eps) / (1 + FramesToBulk eps),
  // quantised back to the byte scale with rounding.
  const float L0 = logf_check(1.0f + float(d->FramesToBulk) * d->Epsilon);
  for (u32 n = 0; n < nRows; ++n) {
    d->ppLookUp[n] = rows + n * 256;
    for (u32 q = 0; q < 256; ++q) {
      const float v = d->ExpTable[q] + float(n) * d->Epsilon;
      const float l = logf_check(v) - L0;
      double x = 0.5 - double(255.0f * (l - d->MaxProb) / range);
      x = x < 0.0 ? 0.0 : x > 255.0 ? 255.0 : x;
      d->ppLookUp[n][q] = u8(x);
    }
  }
  d->Frame = d->Frame2 = 0;
  d->NeverAdapt = u8(_tosGetProfileU32(o, 20, "DISTCALC_NEVERADAPT", 0));
  d->SilAdaptOn = 1;
  return 0;
}

void FreeSilAdaptation(DISTSIL* d) {
  if (d->ppLookUp) blockFree(&d->BaseBlock, d->ppLookUp[0]);
  blockFree(&d->BaseBlock, d->ppLookUp);
  blockFree(&d->BaseBlock, d->ExpTable);
  d->ppLookUp = nullptr;
  d->ExpTable = nullptr;
}

u8 SilAdaptEnable(DISTSIL* d, u8 On) {
  d->SilAdaptOn = On;
  _BLOCK* b = &d->BaseBlock;
  if (b->NrInputs < 2) return 0;
  const _INPUTQUEUE& in = b->InputQueues[DISTCALC_IN_SILENCE];
  if (!in.pQ) return 0;
  return qQueueControl(in.pQ, On ? QUE_START_READER : QUE_DISABLE_READER, in.ReadPos, 0) ? 0 : 1;
}

void ResetSilenceAdaptation(DISTSIL* d) {
  d->Frame = d->Frame2 = 0;
  for (u32 c = 0; c < d->NbrSIMatrices; ++c) std::memset(d->SIMatrices[c].pHisto, 0, d->SIMatrices[c].Rows);
}

void CopySilProbs(DISTSIL* d) {
  if (!d->SIVennoxMatrix.Matrix) return;
  const u32 nCdb = d->NbrCodeBooks;
  for (u32 c = 0; c < d->NbrSIMatrices; ++c) {
    const u16 col = d->SIVennoxMatrix.Matrix[u32(d->AdaptSilState) * nCdb + c];
    const _PROBMATRIX& m = d->SIMatrices[c];
    for (u32 i = 0; i < m.Rows; ++i) {
      const u8 b = m.Matrix[i][d->FourBit ? col / 2 : col];
      // A nibble scales by 17 here so that 15 maps to 255.
      d->ppAdaptSil[c][i] = d->FourBit ? u8(((col & 1) ? b & 0x0F : b >> 4) * 17) : b;
    }
  }
}

void SilAdaptFrame(DISTSIL* d, const u8* pLabels, u8 Speech) {
  if (!d->SilAdaptOn || d->NeverAdapt || Speech == 1) return;
  bool step = false;
  if (++d->Frame % d->FramesToBulk == 0) {
    d->Frame = 0;
    d->Frame2++;
    step = true;
  }
  const bool norm = step && d->Frame2 >= DISTCALC_STEPS_PER_NORM;
  for (u32 c = 0; c < d->NbrSIMatrices; ++c) {
    _PROBMATRIX& m = d->SIMatrices[c];
    if (pLabels[c] < m.Rows) m.pHisto[pLabels[c]]++;
    if (step) AdaptSilence(d, c);
    if (norm) NormCorrection(d, c);
  }
  if (norm) d->Frame2 = 0;
}

u32 DistCalcAdaptSilStateSize(const DISTSIL* d) { return sumRows(d); }

u32 DistCalcSessionSize(const DISTSIL* d) { return 8 + 2 * sumRows(d); }

void DistCalcGetSession(const DISTSIL* d, u8* p) {
  std::memcpy(p, &d->Frame, 4);
  std::memcpy(p + 4, &d->Frame2, 4);
  p += 8;
  for (u32 c = 0; c < d->NbrSIMatrices; ++c)
    for (u32 i = 0; i < d->SIMatrices[c].Rows; ++i) {
      *p++ = d->ppAdaptSil[c][i];
      *p++ = d->SIMatrices[c].pHisto[i];
    }
}

u8 DistCalcPutSession(DISTSIL* d, const u8* p) {
  u32 frame, frame2;
  std::memcpy(&frame, p, 4);
  std::memcpy(&frame2, p + 4, 4);
  // Between two steps fewer than FramesToBulk frames are counted, and every count is one of
  // them: larger values would index past the lookup rows at the next step.
  if (frame >= d->FramesToBulk) return FALSE;
  const u8* pairs = p + 8;
  for (u32 k = 0, n = sumRows(d); k < n; ++k)
    if (pairs[2 * k + 1] > frame) return FALSE;
  d->Frame = frame;
  d->Frame2 = frame2;
  for (u32 c = 0; c < d->NbrSIMatrices; ++c)
    for (u32 i = 0; i < d->SIMatrices[c].Rows; ++i) {
      d->ppAdaptSil[c][i] = *pairs++;
      d->SIMatrices[c].pHisto[i] = *pairs++;
    }
  return TRUE;
}

void DistCalcGetAdaptSilState(const DISTSIL* d, u8* p) {
  for (u32 c = 0; c < d->NbrSIMatrices; ++c) {
    std::memcpy(p, d->ppAdaptSil[c], d->SIMatrices[c].Rows);
    p += d->SIMatrices[c].Rows;
  }
}
