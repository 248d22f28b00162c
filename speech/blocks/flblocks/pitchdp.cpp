// Pitch tracker block.
#include "speech/blocks/flblocks/pitchdp.h"

#include <cmath>
#include <cstring>

#include "speech/blocks/flblocks/blockio.h"
#include "speech/blocks/flblocks/simd4.h"

namespace {

// Weights from candidate k outwards in direction dir until one would turn negative; that
// one and all beyond stay 0.
void jumpWalk(_PITCHDP* p, s32 k, s32 dir, float maxJump) {
  const float* f = p->pIndexPitch;
  float* J = p->ppJumpFactor[k];
  for (s32 j = k + dir; j >= 0 && j < p->Maxk; j += dir) {
    const float r = (f[k] - f[j]) / maxJump;
    const float v = 1.0f - r * r;
    if (v < 0.0f) return;
    J[j] = v;
  }
}

void InitJumpFactors(_PITCHDP* p) {
  const float maxJump = float(p->MaxPitchChange) * p->FrameDuration;
  for (s32 k = 0; k < p->Maxk; k++) {
    p->ppJumpFactor[k][k] = 1.0f;
    jumpWalk(p, k, -1, maxJump);
    jumpWalk(p, k, +1, maxJump);
  }
  // The search from k looks at cells [k - Neighbours, k + Neighbours) (less at the ends)
  // and passes over those with no positive weight: keep the span of those it can reach.
  const s32 maxk = p->Maxk, nb = p->Neighbours;
  for (s32 k = 0; k < maxk; k++) {
    s32 lo = k - nb > 0 ? k - nb : 0;
    s32 hi = maxk - k < nb ? maxk - 1 : k + nb;
    const float* J = p->ppJumpFactor[k];
    while (lo < hi && !(J[lo] > 0.0f)) lo++;
    while (hi > lo && !(J[hi - 1] > 0.0f)) hi--;
    p->pJumpRange[2 * k] = lo;
    p->pJumpRange[2 * k + 1] = hi;
  }
}

void PitchDPReset(_PITCHDP* p) {
  p->BufferOverlap = u8(_tosGetProfileU32(&p->BaseBlock.Object, 5, "PITCHDP_BUF_OVERLAP", 6));
  p->NbrOfTotalFrames = p->NbrOfFreshFrames = u16(p->BufferLength + p->BufferOverlap);
  p->NbrOfFreshFrames_AllreadyFilledIn = 0;
  p->BufferID = 1.0f;
  p->NbrOfOldFrames_AllreadyFilledIn = 0;
  p->NbrToFlush = 0;
  p->FlushFlag = 0;
  p->FirstFlush = 1;
  p->FirstDP = 1;
  p->FlushCounter = 0;
  p->NbrOfColumnsDone = 0;
  // Sums only: amplitudes and back pointers stay.
  std::memset(p->pAmplSum, 0, sizeof(float) * p->Maxk * p->LineLength);
}

// Stores the frame's summation spectrum in its column; returns the column.
u32 PreDP(_PITCHDP* p, const float* shs) {
  if (p->BufferID == 2.0f) {
    p->NbrOfTotalFrames = u16(p->BufferLength + 2 * p->BufferOverlap);
    p->NbrOfFreshFrames = p->BufferLength;
    p->NbrOfOldFrames_AllreadyFilledIn = u8(2 * p->BufferOverlap);
  }
  const u32 col = u32(p->NbrOfFreshFrames_AllreadyFilledIn) + p->NbrOfOldFrames_AllreadyFilledIn;
  std::memcpy(p->pAmpl + col * p->Maxk, shs, sizeof(float) * p->Maxk);
  return col;
}

// 90 % (with a beam of 10) of the best score in column t, at least 0.
float ThresholdDetermination(const _PITCHDP* p, u32 t) {
  const float* sum = p->pAmplSum + t * p->Maxk;
  float m = 0.0f;
  for (u32 k = 0; k < p->Maxk; k++)
    if (sum[k] > m) m = sum[k];
  return m - m / float(p->Beam);
}

// Paths from candidate k of the previous column (score `from`) into cells [lo, hi) of
// column t. Each cell is independent of the others, so four go at once; each takes the
// same single-precision sum and the same strict comparison as one at a time.
inline void relax(const float* J, const float* ampl, float* sum, s32* back, s32 k, float from, s32 lo, s32 hi) {
  s32 j = lo;
  const F32x4 from4 = {from, from, from, from};
  const S32x4 k4 = {k, k, k, k};
  const F32x4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
  for (; j + 4 <= hi; j += 4) {
    const F32x4 Jv = load4<F32x4>(J + j);
    const F32x4 s = load4<F32x4>(sum + j);
    const F32x4 v = from4 + Jv * load4<F32x4>(ampl + j);
    const S32x4 take = (Jv > zero) & (v > s);
    const S32x4 newSum = (take & S32x4(v)) | (~take & S32x4(s));
    const S32x4 newBack = (take & k4) | (~take & load4<S32x4>(back + j));
    store4(sum + j, newSum);
    store4(back + j, newBack);
  }
  for (; j < hi; j++) {
    if (!(J[j] > 0.0f)) continue;
    const float v = from + J[j] * ampl[j];
    if (v > sum[j]) {
      sum[j] = v;
      back[j] = k;
    }
  }
}

// Searches columns [first, T) from their predecessors. A column searched once from a final
// predecessor is final: searching it again changes nothing, so done columns are skipped.
void Actual_DP(_PITCHDP* p, u32 first, u32 T) {
  const s32 maxk = p->Maxk;
  for (u32 t = first > 1 ? first : 1; t < T; t++) {
    const float thr = ThresholdDetermination(p, t - 1);
    const float* prev = p->pAmplSum + (t - 1) * maxk;
    const float* ampl = p->pAmpl + t * maxk;
    float* sum = p->pAmplSum + t * maxk;
    s32* back = p->pBackTrack + t * maxk;
    for (s32 k = 0; k < maxk; k++) {
      const float from = prev[k];
      if (!(from > thr)) continue;
      relax(p->ppJumpFactor[k], ampl, sum, back, k, from, p->pJumpRange[2 * k], p->pJumpRange[2 * k + 1]);
    }
  }
}

void BackTracking(_PITCHDP* p, u32 T) {
  if (T == 0) return;
  u32 best = 0;
  if (T == 1) {
    for (u32 k = 1; k < p->Maxk; k++)
      if (p->pAmpl[k] > p->pAmpl[best]) best = k;
    p->pOutDummy[0] = p->pIndexPitch[best];
    return;
  }
  const float* last = p->pAmplSum + (T - 1) * p->Maxk;
  for (u32 k = 1; k < p->Maxk; k++)
    if (last[k] > last[best]) best = k;
  p->pOutDummy[T - 1] = p->pIndexPitch[best];
  for (u32 t = T - 1; t-- > 0;) {
    best = u32(p->pBackTrack[(t + 1) * p->Maxk + best]);
    p->pOutDummy[t] = p->pIndexPitch[best];
  }
}

void Output(_PITCHDP* p) {
  const u32 first = p->BufferID == 1.0f ? 0 : p->BufferOverlap;
  for (u32 i = 0; i < p->BufferLength; i++) blockOut(&p->BaseBlock, 0, &p->pOutDummy[first + i]);
}

void PostDP(_PITCHDP* p) {
  const u32 shift = p->BufferID == 1.0f ? u32(p->BufferLength - p->BufferOverlap) : p->BufferLength;
  const u32 cells = 2u * p->BufferOverlap * p->Maxk, from = shift * p->Maxk;
  std::memmove(p->pAmpl, p->pAmpl + from, sizeof(float) * cells);
  std::memmove(p->pAmplSum, p->pAmplSum + from, sizeof(float) * cells);
  std::memmove(p->pBackTrack, p->pBackTrack + from, sizeof(s32) * cells);
  p->NbrOfColumnsDone = u16(2 * p->BufferOverlap);
}

void startColumn0(_PITCHDP* p, bool sums) {
  if (sums) std::memcpy(p->pAmplSum, p->pAmpl, sizeof(float) * p->Maxk);
  std::memset(p->pBackTrack, 0, sizeof(s32) * p->Maxk);
}

// The column of the frame just stored: searched now when its predecessor is final.
void searchArrivedColumn(_PITCHDP* p, u32 col) {
  if (col != p->NbrOfColumnsDone) return;
  if (col == 0) {
    if (p->FirstDP) startColumn0(p, true);
  } else {
    Actual_DP(p, col, col + 1);
  }
  p->NbrOfColumnsDone = u16(col + 1);
}

// One flush tick; 1 while more flush output follows.
u8 FlushPitchDP(_PITCHDP* p) {
  if (p->FirstFlush) {
    const bool firstPass = p->BufferID == 1.0f;
    p->NbrToFlush = u16(p->NbrOfFreshFrames_AllreadyFilledIn + (firstPass ? 0 : p->BufferOverlap));
    if (p->NbrToFlush == 0) {
      p->FlushFlag = 0;
      return 0;
    }
    startColumn0(p, p->FirstDP != 0);
    const u32 T = firstPass ? p->NbrToFlush : u32(p->NbrToFlush) + p->BufferOverlap;
    Actual_DP(p, p->NbrOfColumnsDone, T);
    if (T > p->NbrOfColumnsDone) p->NbrOfColumnsDone = u16(T);
    BackTracking(p, T);
    if (firstPass) p->BufferOverlap = 0;
    p->FirstFlush = 0;
  }
  // A second flush without a new utterance has nothing left to hand out.
  if (p->FlushCounter >= p->NbrToFlush) {
    p->FlushFlag = 0;
    return 0;
  }
  blockOut(&p->BaseBlock, 0, &p->pOutDummy[p->BufferOverlap + p->FlushCounter]);
  if (++p->FlushCounter == p->NbrToFlush) {
    p->FlushFlag = 0;
    return 0;
  }
  return 1;
}

void freeArrays(_PITCHDP* p) {
  _BLOCK* b = &p->BaseBlock;
  if (p->ppJumpFactor)
    for (u32 k = 0; k < p->Maxk; k++) blockFree(b, p->ppJumpFactor[k]);
  blockRelease(b, p->ppJumpFactor);
  blockRelease(b, p->pJumpRange);
  blockRelease(b, p->pAmpl);
  blockRelease(b, p->pAmplSum);
  blockRelease(b, p->pBackTrack);
  blockRelease(b, p->pIndexPitch);
  blockRelease(b, p->pOutDummy);
}

}  // namespace

_BLOCK* ConstructPitchDP(_TOS* pTos, u8 BlockID) {
  return tosBaseBlockConstruct(pTos, BlockID, 1, 1, ProcessPitchDP, InitPitchDP, ControlPitchDP, sizeof(_PITCHDP));
}

u8 InitPitchDP(_BLOCK* pBlock) {
  _PITCHDP* p = reinterpret_cast<_PITCHDP*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  const u32 ppo = _tosGetProfileU32(o, 1, "PTS_PER_OCT", 50);
  const u32 octaves = _tosGetProfileU32(o, 10, "NBR_OF_OCTS", 5);
  const u32 maxPitch = _tosGetProfileU32(o, 2, "MAXIMUM_PITCH", 500);
  const u32 minPitch = _tosGetProfileU32(o, 3, "MINIMUM_PITCH", 50);
  p->Beam = _tosGetProfileU32(o, 6, "BEAM_PARAM", 10);
  p->Neighbours = u16(_tosGetProfileU32(o, 7, "NEIGHBOURS_PARAM", 10));
  p->MaxPitchChange = u16(_tosGetProfileU32(o, 8, "MAX_PITCHCHANGE", 2000));
  p->BufferLength = u8(_tosGetProfileU32(o, 4, "PITCHDP_BUF_LENGTH", 15));
  p->FrameDuration = _tosGetProfileFloat(o, 9, "FRAME_DURATION", 0.01f);
  const u32 points = ppo * octaves;
  pBlock->InputQueues[0].Size = u16(4 * points);
  pBlock->OutputQueues[0].Size = 4;

  p->BufferOverlap = u8(_tosGetProfileU32(o, 5, "PITCHDP_BUF_OVERLAP", 6));
  p->LineLength = u16(p->BufferLength + 2 * p->BufferOverlap);
  const u32 maxk = u32(truncToS32(float(ppo) * logf(float(maxPitch) / float(minPitch)) / logf(2.0f)));
  // Candidates are points of the input spectrum: never more than it has.
  p->Maxk = u16(maxk < points ? maxk : points);

  const u32 rows = p->Maxk;
  void* h = o->pTos->hHeap;
  const u32 cells = rows * p->LineLength;
  p->pAmpl = static_cast<float*>(heap_Calloc(h, cells, sizeof(float)));
  p->pAmplSum = static_cast<float*>(heap_Calloc(h, cells, sizeof(float)));
  p->pBackTrack = static_cast<s32*>(heap_Calloc(h, cells, sizeof(s32)));
  p->pIndexPitch = blockCallocFloats(pBlock, rows);
  p->ppJumpFactor = static_cast<float**>(heap_Calloc(h, rows, sizeof(float*)));
  p->pJumpRange = static_cast<s32*>(heap_Calloc(h, 2 * rows, sizeof(s32)));
  p->pOutDummy = blockCallocFloats(pBlock, p->LineLength);
  bool ok =
      p->pAmpl && p->pAmplSum && p->pBackTrack && p->pJumpRange && p->pIndexPitch && p->ppJumpFactor && p->pOutDummy;
  for (u32 k = 0; ok && k < rows; k++) {
    p->pIndexPitch[k] = float(minPitch) * powf(2.0f, float(k) / float(ppo));
    ok = (p->ppJumpFactor[k] = blockCallocFloats(pBlock, rows)) != nullptr;
  }
  if (!ok) {
    freeArrays(p);
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  InitJumpFactors(p);
  PitchDPReset(p);
  return 0;
}

void ProcessPitchDP(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _PITCHDP* p = reinterpret_cast<_PITCHDP*>(pBlock);
  const float* shs = static_cast<const float*>(pInputs[0]);
  if (!shs) {
    if (p->FlushFlag) FlushPitchDP(p);
    return;
  }
  const u32 T = p->NbrOfTotalFrames;  // the layout this pass was filled with
  searchArrivedColumn(p, PreDP(p, shs));
  if (p->NbrOfFreshFrames_AllreadyFilledIn + 1 < p->NbrOfFreshFrames) {
    p->NbrOfFreshFrames_AllreadyFilledIn++;
    return;
  }
  if (p->FirstDP) {
    startColumn0(p, true);
    p->FirstDP = 0;
  }
  Actual_DP(p, p->NbrOfColumnsDone, T);
  BackTracking(p, T);
  Output(p);
  PostDP(p);
  p->NbrOfFreshFrames_AllreadyFilledIn = 0;
  p->BufferID += 1.0f;
}

u8 ControlPitchDP(_BLOCK* pBlock, u8 ControlId, TOSPARAM, TOSPARAM) {
  _PITCHDP* p = reinterpret_cast<_PITCHDP*>(pBlock);
  switch (ControlId) {
    case PITCHDP_FLUSH: p->FlushFlag = 1; return 1;
    case PITCHDP_NEW_UTTERANCE: PitchDPReset(p); return 1;
    case CTRL_DESTRUCT:
      freeArrays(p);
      tosBaseBlockDestruct(pBlock);
      return 1;
    default: return 0;
  }
}
