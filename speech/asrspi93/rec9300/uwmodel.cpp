// User-word model training.
#include "speech/asrspi93/rec9300/uwmodel.h"

#include <array>
#include <cmath>

#include "speech/asrspi93/rec9300/uwtrain.h"
#include "speech/heapspi/heapspi.h"

namespace {

// Probabilities are stored as bytes b = -kScale * ln(p): 0 stands for p = 1, and 255 for about
// 0.0001.
constexpr double kScale = 255.0 / 9.2230597;
constexpr u16 kCountStep = 50;  // one frame's weight in a count

// Tabulates -p * ln(p) for each probability byte in fixed point with 24 fractional bits, so
// entropies can be summed as integers. Byte 0, a probability of 1, contributes 0.
std::array<u32, 256> makePLogP() {
  std::array<u32, 256> t{};
  for (u32 b = 0; b < 256; ++b) {
    const double p = std::exp(-static_cast<double>(b) / kScale);
    t[b] = static_cast<u32>(std::lround(16777216.0 * p * -std::log(p)));
  }
  return t;
}

// Gives the correction that turns byte p into the byte of the mean of two probabilities p and q,
// indexed by d = q - p. For p = 0 and q = 255 it is 19; for p = 255 and q = 0 it is -236, and both
// lead to 19.
std::array<s16, 511> makeLogPAverage() {
  std::array<s16, 511> t{};
  for (s32 d = -255; d <= 255; ++d)
    t[static_cast<u32>(d + 255)] =
        static_cast<s16>(std::lround(-kScale * std::log((1.0 + std::exp(-static_cast<double>(d) / kScale)) / 2.0)));
  return t;
}

// A full count stays at 65535 instead of wrapping to a small one: 65500 + 50 gives 65535.
u16 addSat(u16 a, u32 b) { return a + b > 0xFFFFu ? static_cast<u16>(0xFFFF) : static_cast<u16>(a + b); }

// The language's probability byte of code word a for tied-state column v of code book c.
u32 langProb(const _LANGUAGE* L, const void* cdb, u32 a, u32 v, bool fourBit) {
  const u8* m = L->cdbGetpProbMatrix(cdb);
  const u32 cols = L->cdbGetNbrVennox(cdb);
  if (!fourBit) return m[a * cols + v];
  // Two columns share a byte, the even one in the high half, and each row is rounded up to whole
  // bytes. With 5 columns a row takes 3 bytes, and column 3 is the low half of byte 1. Multiplying
  // by 16 brings the value to the 8-bit scale, at most 240.
  const u8 byte = m[a * ((cols + 1) / 2) + v / 2];
  return static_cast<u32>((v & 1) ? (byte & 15) : (byte >> 4)) * 16;
}

}  // namespace

const u32* uwPLogP() {
  static const std::array<u32, 256> t = makePLogP();
  return t.data();
}

const s16* uwLogPAverage() {
  static const std::array<s16, 511> t = makeLogPAverage();
  // The pointer is set to the middle of the table so that callers can index it directly from -255
  // to 255.
  return t.data() + 255;
}

// Copes with a partly built list and resets the pointers, so TrainInit can call it both to start
// afresh and to undo a failed allocation.
void TrainFree(_ENGINE* pEngine) {
  _ENGINE* e = pEngine;
  for (_COUNTMATRIX* m = e->Counts; m != nullptr;) {
    _COUNTMATRIX* next = m->Next;
    if (m->Counts) heap_Free(e->hHeap, m->Counts);
    if (m->SumCounts) heap_Free(e->hHeap, m->SumCounts);
    heap_Free(e->hHeap, m);
    m = next;
  }
  e->Counts = nullptr;
  if (e->TmpProbs) heap_Free(e->hHeap, e->TmpProbs);
  if (e->pSmoothedState) heap_Free(e->hHeap, e->pSmoothedState);
  e->TmpProbs = e->pSmoothedState = nullptr;
}

s32 TrainInit(_ENGINE* pEngine) {
  _ENGINE* e = pEngine;
  const _LANGUAGE* L = e->pLang;
  TrainFree(e);
  if (L == nullptr || e->NbrStates == 0) return 1;
  e->MaxCodebookSize = 0;
  e->MaxDist = 0.0f;
  _COUNTMATRIX** tail = &e->Counts;
  const u32 nCdb = L->langGetNbrCodeBook(L);
  for (u32 c = 0; c < nCdb; ++c) {
    const u32 size = L->cdbGetSecondCdbSize(L->langGetpCodeBook(L, c));
    if (size > e->MaxCodebookSize) e->MaxCodebookSize = static_cast<u16>(size);
    auto* m = static_cast<_COUNTMATRIX*>(heap_Calloc(e->hHeap, 1, sizeof(_COUNTMATRIX)));
    if (m == nullptr) return TrainFree(e), 1;
    *tail = m;
    // The node is already linked before its arrays are allocated, so TrainFree also releases it if
    // one of them fails.
    tail = &m->Next;
    m->CountsSize = size * e->NbrStates;
    m->SumCountsSize = e->NbrStates;
    m->Counts = static_cast<u16*>(heap_Calloc(e->hHeap, m->CountsSize, sizeof(u16)));
    m->SumCounts = static_cast<u16*>(heap_Calloc(e->hHeap, m->SumCountsSize, sizeof(u16)));
    if (m->Counts == nullptr || m->SumCounts == nullptr) return TrainFree(e), 1;
    // This is the distance of a code word that was never counted, using the same floor as
    // TrainProbsFromCounts. The largest value over the code books becomes the common scale for the
    // distance bytes.
    const float d = -std::log(e->Epsilon / (1.0f + static_cast<float>(size) * e->Epsilon));
    if (d > e->MaxDist) e->MaxDist = d;
  }
  e->TmpProbs = static_cast<float*>(heap_Calloc(e->hHeap, e->MaxCodebookSize + 1u, sizeof(float)));
  e->pSmoothedState = static_cast<float*>(heap_Calloc(e->hHeap, e->MaxCodebookSize + 1u, sizeof(float)));
  if (e->TmpProbs == nullptr || e->pSmoothedState == nullptr) return TrainFree(e), 1;
  return 0;
}

// Adds the frames of repetition u to the counts, as segmented against transcription t. Boundaries
// are walked from the end of the word: with seg = {40, 30, 12}, state 0 takes frames 39 to 30 and
// state 1 takes 29 to 12. State 0 is therefore the last phoneme.
void TrainCountsFromAcq(_ENGINE* pEngine, u32 u, u32 t) {
  _ENGINE* e = pEngine;
  const _LANGUAGE* L = e->pLang;
  const u16* seg = casrGetSegmStart(e, t, u);
  const u32 frameSize = e->LabelOutQueue.pQ ? e->LabelOutQueue.pQ->Size : 0;
  if (frameSize == 0 || e->UtteranceLabels[u] == nullptr) return;
  // Frames and labels come from the stored repetition: only those it holds are counted.
  const u32 stored = static_cast<u32>(e->pWriteLab[u] - e->UtteranceLabels[u]) / frameSize;
  const u32 segLen = e->UserWordUtt[t].NbrPhenoms + 2;
  // The limit keeps seg[j + 1] within segLen entries. With 5 phonemes segLen is 7, so at most 6
  // states are visited.
  const u32 nStates = e->NbrStates + 1 < segLen ? e->NbrStates : segLen - 1;
  u32 c = 0;
  for (_COUNTMATRIX* m = e->Counts; m != nullptr && c < frameSize; m = m->Next, ++c) {
    const u32 size = L->cdbGetSecondCdbSize(L->langGetpCodeBook(L, c));
    s32 f = static_cast<s32>(seg[0]) - 1;
    for (u32 j = 0; j < nStates; ++j) {
      for (; f >= static_cast<s32>(seg[j + 1]); --f) {
        // The unsigned comparison skips negative frame numbers as well as those beyond the
        // recording.
        if (static_cast<u32>(f) >= stored) continue;
        const u32 label = e->UtteranceLabels[u][static_cast<u32>(f) * frameSize + c];
        if (label >= size) continue;
        m->Counts[label * e->NbrStates + j] = addSat(m->Counts[label * e->NbrStates + j], kCountStep);
        m->SumCounts[j] = addSat(m->SumCounts[j], kCountStep);
      }
    }
  }
}

void TrainSmoothCounts(_ENGINE* pEngine) {
  _ENGINE* e = pEngine;
  const _LANGUAGE* L = e->pLang;
  const u32 S = e->NbrStates;
  u32 c = 0;
  for (_COUNTMATRIX* m = e->Counts; m != nullptr && c < 5; m = m->Next, ++c) {
    const float* M = e->ppSmoother[c];
    // A code book without a smoothing matrix keeps its raw counts.
    if (M == nullptr) continue;
    const u32 n = L->cdbGetSecondCdbSize(L->langGetpCodeBook(L, c));
    // The smoothed column is built aside because each result needs the whole unsmoothed column;
    // writing in place would mix old and new counts.
    float* tmp = e->pSmoothedState;
    for (u32 j = 0; j < S; ++j) {
      for (u32 a = 0; a < n; ++a) {
        tmp[a] = 0.0f;
        for (u32 b = 0; b < n; ++b) tmp[a] += M[a * n + b] * static_cast<float>(m->Counts[b * S + j]);
      }
      u32 sum = 0;
      for (u32 a = 0; a < n; ++a) {
        const float v = tmp[a] + 0.5f;
        // A count past the 16-bit range saturates (a float out of range has no u16 value).
        const u16 cnt = v >= 65535.0f ? static_cast<u16>(0xFFFF) : v > 0.0f ? static_cast<u16>(v) : static_cast<u16>(0);
        m->Counts[a * S + j] = cnt;
        sum += cnt;
      }
      m->SumCounts[j] = static_cast<u16>(sum);
    }
  }
}

// Replaces the counts in place by distance bytes, so after this call Counts no longer holds counts
// and must not be smoothed or added to.
void TrainProbsFromCounts(_ENGINE* pEngine) {
  _ENGINE* e = pEngine;
  const _LANGUAGE* L = e->pLang;
  const u32 S = e->NbrStates;
  u32 c = 0;
  for (_COUNTMATRIX* m = e->Counts; m != nullptr; m = m->Next, ++c) {
    const u32 n = L->cdbGetSecondCdbSize(L->langGetpCodeBook(L, c));
    // Adding Epsilon to each of n relative frequencies raises their sum to 1 + n * Epsilon;
    // dividing by D brings it back to 1. T then corrects whatever remains, such as saturated sums
    // or a state without frames.
    const float D = 1.0f + e->Epsilon * static_cast<float>(n);
    float* q = e->TmpProbs;
    for (u32 j = 0; j < S; ++j) {
      // A state without frames gets the flat distribution rather than a division by zero.
      const float sum = static_cast<float>(m->SumCounts[j]);
      float T = 0.0f;
      for (u32 a = 0; a < n; ++a) {
        q[a] = (e->Epsilon + (sum > 0.0f ? static_cast<float>(m->Counts[a * S + j]) / sum : 0.0f)) / D;
        T += q[a];
      }
      for (u32 a = 0; a < n; ++a)
        m->Counts[a * S + j] = static_cast<u16>(0.5 + 255.0 * (-std::log(q[a] / T)) / e->MaxDist);
    }
  }
}

// Replaces each non-silence phoneme of transcription t by the language state whose distributions
// lie closest to the trained ones. Closeness is the entropy of the averaged distribution minus
// half the language state's entropy. The trained state's own entropy is the same for every
// candidate, so leaving it out does not change the winner.
void TrainSelectPhenom(_ENGINE* pEngine, u32 t) {
  _ENGINE* e = pEngine;
  const _LANGUAGE* L = e->pLang;
  _USERWORDUTT& w = e->UserWordUtt[t];
  const u32 S = e->NbrStates < w.NbrPhenoms ? e->NbrStates : w.NbrPhenoms;
  // One block holds the three arrays of S entries, so a single heap_Free releases them. If it
  // cannot be had, the transcription stays unchanged.
  u32* best = static_cast<u32*>(heap_Alloc(e->hHeap, 3 * S * static_cast<u32>(sizeof(u32))));
  if (best == nullptr) return;  // "Memory Allocation Failure"
  u32* E = best + S;
  // Which states are silence is fixed by the transcription before any is replaced: a state
  // given the silence's own language state stays open to a better one.
  u32* silence = E + S;
  for (u32 j = 0; j < S; ++j) {
    best[j] = 0xFFFFFFFFu;
    E[j] = 0;
    // States count from the end of the word, hence the reversed index.
    silence[j] = w.pPhenoms[S - 1 - j] == e->UserWordSilPhenom;
  }
  const u32* pLogP = uwPLogP();
  const s16* avg = uwLogPAverage();
  const u32 nCdb = L->langGetNbrCodeBook(L);
  const u32 nStates = L->langGetNbrState(L);
  const u16* vennox = L->langGetpVennox(L);
  const u32 ergodic = L->langGetNbrErgodicPhenomes(L);
  const bool fourBit = L->langCheckBitField(L, LANG_BIT_PROB4BIT) != 0;
  for (u32 s = 0; s < nStates; ++s) {
    u32 H = 0;
    _COUNTMATRIX* m = e->Counts;
    for (u32 c = 0; c < nCdb && m != nullptr; ++c, m = m->Next) {
      const void* cdb = L->langGetpCodeBook(L, c);
      const u32 n = L->cdbGetSecondCdbSize(cdb);
      const u32 v = vennox[s * nCdb + c];
      for (u32 a = 0; a < n; ++a) {
        const s32 p = static_cast<s32>(langProb(L, cdb, a, v, fourBit));
        H += pLogP[p];
        for (u32 j = 0; j < S; ++j) {
          // The cap keeps q - p within the range of the average table.
          const s32 q = m->Counts[a * e->NbrStates + j] > 255 ? 255 : m->Counts[a * e->NbrStates + j];
          s32 mean = p + avg[q - p];
          mean = mean < 0 ? 0 : mean > 255 ? 255 : mean;
          E[j] += pLogP[mean];
        }
      }
    }
    for (u32 j = 0; j < S; ++j) {
      u16& entry = w.pPhenoms[S - 1 - j];
      // The strict comparison keeps the lowest-numbered state on a tie.
      if (!silence[j] && E[j] - (H >> 1) < best[j]) {
        best[j] = E[j] - (H >> 1);
        // State numbers are stored above the ergodic phonemes: with 40 of those, state 7 is
        // written as 47.
        entry = static_cast<u16>(s + ergodic);
      }
      E[j] = 0;
    }
  }
  heap_Free(e->hHeap, best);
}

// Needs a successful TrainInit before each call, since it frees the matrices at the end. Counts
// from all repetitions are gathered against the same transcription, then smoothed while they are
// still counts, and only then turned into distances for the selection. A null first smoothing
// matrix turns smoothing off for all code books.
void TrainModels(_ENGINE* pEngine, u32 t) {
  _ENGINE* e = pEngine;
  for (u32 u = 0; u < UW_NBRUTT; ++u) TrainCountsFromAcq(e, u, t);
  if (e->ppSmoother[0] != nullptr) TrainSmoothCounts(e);
  TrainProbsFromCounts(e);
  TrainSelectPhenom(e, t);
  TrainFree(e);
}
