// User-word training: segmentation, choice of the transcription, duration modelling.
#include "speech/asrspi93/rec9300/uwtrain.h"

#include <cmath>

#include "speech/heapspi/heapspi.h"

namespace {

constexpr u32 kSegments = UW_NBRUTT * UW_NBRUTT;

u32 segmentLength(const _ENGINE* e, u32 t) { return e->UserWordUtt[t].NbrPhenoms + 2; }

float gauss(float c, float width) { return std::exp(-c * c / width); }

// Frames between two exit frames of a segment; a segment out of order counts 0.
u32 duration(u16 exit, u16 previousExit) { return exit > previousExit ? (u32)(exit - previousExit) : 0; }

}  // namespace

void casrFreeSegmentation(_ENGINE* pEngine) {
  if (pEngine->ppUserwordSegmentation) heap_Free(pEngine->hHeap, pEngine->ppUserwordSegmentation);
  pEngine->ppUserwordSegmentation = nullptr;
}

// One allocation: the ten pointers, then the segments.
s32 casrInitSegmentation(_ENGINE* pEngine) {
  casrFreeSegmentation(pEngine);
  u32 entries = 0;
  for (u32 t = 0; t < UW_NBRUTT; ++t) entries += UW_NBRUTT * segmentLength(pEngine, t);
  const u32 head = (kSegments + 1) * (u32)sizeof(u16*);
  auto** pp = static_cast<u16**>(heap_Alloc(pEngine->hHeap, head + 2 * entries));
  if (pp == nullptr) return 1;
  pp[0] = reinterpret_cast<u16*>(reinterpret_cast<u8*>(pp) + head);
  for (u32 k = 0; k < kSegments; ++k) pp[k + 1] = pp[k] + segmentLength(pEngine, k / UW_NBRUTT);
  pEngine->ppUserwordSegmentation = pp;
  return 0;
}

u16* casrGetSegmStart(_ENGINE* pEngine, u32 t, u32 u) { return pEngine->ppUserwordSegmentation[t * UW_NBRUTT + u]; }

void casrStoreSegmentation(_ENGINE* pEngine, u32 t, u32 u, const _SCOREUWBACKTRACE* pBacktrace) {
  u16* seg = casrGetSegmStart(pEngine, t, u);
  if (pBacktrace == nullptr) {
    seg[0] = 0xFFFF;
    return;
  }
  const u32 n = segmentLength(pEngine, t);
  u32 i = 0;
  for (const _SCOREUWBACKTRACE* b = pBacktrace; b != nullptr && i < n; b = b->Previous) seg[i++] = (u16)b->ExitTime;
}

s32 FindBestTranscription(_ENGINE*, const float NormScore[3][3], const float Len[3][3], u32* pBest) {
  float F[3], F1[3];
  float X[3][3];
  for (u32 a = 0; a < 3; ++a)
    for (u32 b = 0; b < 3; ++b) {
      X[a][b] = 0.0f;
      for (u32 k = 0; k < 3; ++k)
        if (k != b) X[a][b] += Len[a][k];
    }
  for (u32 i = 0; i < 3; ++i) {
    float lenSum = 0.0f, scoreSum = 0.0f, r = 0.0f;
    for (u32 k = 0; k < 3; ++k) {
      if (k == i) continue;
      lenSum += Len[k][i];
      scoreSum += NormScore[k][i];
      const float q1 = X[k][i] != 0.0f ? X[i][i] / X[k][i] : 0.0f;
      const float q2 = X[i][i] != 0.0f ? X[k][i] / X[i][i] : 0.0f;
      r += q1 < q2 ? q1 : q2;
    }
    float c1 = lenSum == 0.0f ? 1.305f : Len[i][i] / lenSum - 0.5f;
    c1 = c1 < 0.0f ? 0.0f : c1 > 1.305f ? 1.305f : c1;
    F1[i] = gauss(c1, 0.02f);
    r /= 2.0f;
    if (r > 1.923f) r = 1.923f;
    const float f2 = gauss(r - 1.0f, 0.04f);
    float c3 = scoreSum == 0.0f ? -0.9f : 2.0f * NormScore[i][i] / scoreSum - 0.9f;
    if (c3 < -0.923f) c3 = -0.923f;
    F[i] = 2.0f * (F1[i] < f2 ? F1[i] : f2) + gauss(c3, 0.02f);
  }
  u32 candidate = 0;
  for (u32 i = 1; i < 3; ++i)
    if (F[i] > F[candidate]) candidate = i;
  const u32 best = *pBest < 3 ? *pBest : candidate;
  if (F[best] <= 1.4f || F1[best] <= 0.6f) *pBest = candidate;
  else *pBest = best;
  return 0;
}

s32 DoDurationModeling(_ENGINE* pEngine, u32 t) {
  _ENGINE* e = pEngine;
  _USERWORDUTT& w = e->UserWordUtt[t];
  const u32 n = w.NbrPhenoms;
  const u32 len = n + 2;
  void* h = e->hHeap;
  // The old segments and the repeat count of each phoneme.
  u16* old = static_cast<u16*>(heap_Alloc(h, 2 * (UW_NBRUTT * len + n) + 2));
  if (old == nullptr) return 1;
  u16* reps = old + UW_NBRUTT * len;
  for (u32 u = 0; u < UW_NBRUTT; ++u) {
    const u16* s = casrGetSegmStart(e, t, u);
    for (u32 k = 0; k < len; ++k) old[u * len + k] = s[k];
  }
  u32 total = 0;
  for (u32 i = n; i-- > 0;) {
    const u32 k = n - 1 - i;
    u32 m = 10000;
    for (u32 u = 0; u < UW_NBRUTT; ++u) {
      const u32 d = duration(old[u * len + k], old[u * len + k + 1]);
      if (d < m) m = d;
    }
    // A phoneme is never dropped, whatever the segments say.
    u32 r = w.pPhenoms[i] == e->UserWordSilPhenom ? 1 : (m + 1) / 2;
    if (r == 0) r = 1;
    reps[i] = (u16)r;
    total += r;
  }
  u16* list = static_cast<u16*>(heap_Alloc(h, 2 * total + 2));
  if (list == nullptr) {
    heap_Free(h, old);
    return 1;
  }
  for (u32 i = 0, o = 0; i < n; ++i)
    for (u32 r = 0; r < reps[i]; ++r) list[o++] = w.pPhenoms[i];
  u16* oldList = w.pPhenoms;
  w.pPhenoms = list;
  w.NbrPhenoms = total;
  if (casrInitSegmentation(e) != 0) {
    w.pPhenoms = oldList;
    w.NbrPhenoms = n;
    heap_Free(h, list);
    heap_Free(h, old);
    casrInitSegmentation(e);
    return 1;
  }
  if (oldList) heap_Free(h, oldList);
  for (u32 u = 0; u < UW_NBRUTT; ++u) {
    u16* seg = casrGetSegmStart(e, t, u);
    const u16* s = old + u * len;
    u32 o = 0;
    for (u32 k = 0; k < n; ++k) {
      const u32 r = reps[n - 1 - k];
      const u32 part = duration(s[k], s[k + 1]) / r;
      for (u32 j = 0; j < r; ++j) seg[o++] = (u16)(s[k] - j * part);
    }
    seg[o++] = s[n];
    seg[o] = s[n + 1];
  }
  heap_Free(h, old);
  return 0;
}
