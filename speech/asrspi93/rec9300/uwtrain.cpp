// User-word training: segmentation, choice of the transcription, duration modelling.
#include "speech/asrspi93/rec9300/uwtrain.h"

#include <cmath>

#include "speech/dbgspi/dbgspi.h"
#include "speech/heapspi/heapspi.h"

// Scores the three transcriptions of a new word against its three repetitions, picks one and
// stretches it for training. A scoring raises controls and replays labels;
// cbScoreUserWordResultAvailable puts the result in LastUserWordRes, which the caller must read
// before the next scoring clears it. ScoreTranscriptions comes first, because it lays out the
// segmentation table and fills the score and length matrices that FindBestTranscription compares.
// DoDurationModeling then turns the stored exit frames into repeat counts and rebuilds the table.
// CheckConsistency scores one transcription again with phoneme skipping off.
static const char* const s_tagSubMod = "REC";

namespace {

constexpr u32 kSegments = UW_NBRUTT * UW_NBRUTT;

// The phoneme exits come first, last phoneme first; the two extra entries are the exit before the
// first phoneme and the node behind it.
u32 segmentLength(const _ENGINE* e, u32 t) { return e->UserWordUtt[t].NbrPhenoms + 2; }

// Not normalised: 1 at c = 0, and e^-0.5, about 0.61, for c = 0.1 and width 0.02.
float gauss(float c, float width) { return std::exp(-c * c / width); }

// Frames between two exit frames of a segment; a segment out of order counts 0.
u32 duration(u16 exit, u16 previousExit) { return exit > previousExit ? static_cast<u32>(exit - previousExit) : 0; }

// How well the repetitions agree: the mean and the lowest measure, and the mean score of a
// transcription on the other repetitions over the largest score on its own.
DBG_TAP_FN void tapAgreement(const _ENGINE* e, const char* szFunc, const float F[3], const float NormScore[3][3]) {
  // A measure is at most 2 x 1 + 1 = 3, so 3 can start the minimum.
  float sum = 0.0f, minF = 3.0f, offDiagonal = 0.0f, maxDiagonal = 0.0f;
  for (u32 i = 0; i < 3; ++i) {
    sum += F[i];
    if (F[i] < minF) minF = F[i];
    if (i == 0 || NormScore[i][i] > maxDiagonal) maxDiagonal = NormScore[i][i];
    for (u32 k = 0; k < 3; ++k)
      if (k != i) offDiagonal += NormScore[i][k];
  }
  const float meanF = sum / 3.0f;
  const float meanScore = maxDiagonal != 0.0f ? offDiagonal / 6.0f / maxDiagonal : 0.0f;
  dbg_TraceArg(DBG_LEVEL_DETAIL, dbg_GetRegisteredModule(dbgInstance(e)), s_tagSubMod, dbgInstance(e), szFunc, __FILE__,
               __LINE__, "meanF %f minF %f meanScore %f\n", double(meanF), double(minF), double(meanScore));
  const DbgTaps taps(s_tagSubMod, e, szFunc);
  taps.Floats("userWord_meanF", &meanF, 1);
  taps.Floats("userWord_minF", &minF, 1);
  taps.Floats("userWord_meanScore", &meanScore, 1);
}

}  // namespace

void casrFreeSegmentation(_ENGINE* pEngine) {
  if (pEngine->ppUserwordSegmentation) heap_Free(pEngine->hHeap, pEngine->ppUserwordSegmentation);
  pEngine->ppUserwordSegmentation = nullptr;
}

// One allocation: the ten pointers, then the segments.
s32 casrInitSegmentation(_ENGINE* pEngine) {
  // Pointers got from casrGetSegmStart die here, and on failure the engine is left without a
  // table.
  casrFreeSegmentation(pEngine);
  u32 entries = 0;
  for (u32 t = 0; t < UW_NBRUTT; ++t) entries += UW_NBRUTT * segmentLength(pEngine, t);
  // The extra pointer marks the end of the last segment. Phoneme counts 4, 5 and 6 give lengths 6,
  // 7 and 8, so 3 x 21 = 63 entries, or 126 bytes, follow the pointers.
  const u32 head = (kSegments + 1) * static_cast<u32>(sizeof(u16*));
  auto** pp = static_cast<u16**>(heap_Calloc(pEngine->hHeap, 1, head + 2 * entries));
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
  // A path shorter than the segment leaves the tail untouched, which is zero in a new table.
  for (const _SCOREUWBACKTRACE* b = pBacktrace; b != nullptr && i < n; b = b->Previous)
    seg[i++] = static_cast<u16>(b->ExitTime);
}

// F[i] joins three likenesses: own length against the other transcriptions on repetition i, length
// totals over the other repetitions, and scores. *pBest is an input too: a value of 3 or more
// means no preference.
s32 FindBestTranscription(_ENGINE* pEngine, const float NormScore[3][3], const float Len[3][3], u32* pBest) {
  float F[3], F1[3];
  float X[3][3];
  for (u32 a = 0; a < 3; ++a)
    for (u32 b = 0; b < 3; ++b) {
      // Speech length of transcription a summed over the repetitions other than b.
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
      // The two ratios are reciprocal, so the smaller one measures likeness whichever total is
      // longer: 100 and 80 give 0.8.
      const float q1 = X[k][i] != 0.0f ? X[i][i] / X[k][i] : 0.0f;
      const float q2 = X[i][i] != 0.0f ? X[k][i] / X[i][i] : 0.0f;
      r += q1 < q2 ? q1 : q2;
    }
    // Zero when the own length equals the mean of the other two. 60 against 50 and 50 gives 0.6 -
    // 0.5 = 0.1, so F1 is 0.61; a shorter own length is clamped to 0 and costs nothing.
    float c1 = lenSum == 0.0f ? 1.305f : Len[i][i] / lenSum - 0.5f;
    c1 = c1 < 0.0f ? 0.0f : c1 > 1.305f ? 1.305f : c1;
    F1[i] = gauss(c1, 0.02f);
    r /= 2.0f;
    if (r > 1.923f) r = 1.923f;
    const float f2 = gauss(r - 1.0f, 0.04f);
    // Best when the own score is 0.9 of the others' mean: 90 against 100 and 100 gives 180 / 200 -
    // 0.9 = 0.
    float c3 = scoreSum == 0.0f ? -0.9f : 2.0f * NormScore[i][i] / scoreSum - 0.9f;
    if (c3 < -0.923f) c3 = -0.923f;
    F[i] = 2.0f * (F1[i] < f2 ? F1[i] : f2) + gauss(c3, 0.02f);
  }
  if (gv_bDBGInitialised) tapAgreement(pEngine, __func__, F, NormScore);
  u32 candidate = 0;
  for (u32 i = 1; i < 3; ++i)
    if (F[i] > F[candidate]) candidate = i;
  const u32 best = *pBest < 3 ? *pBest : candidate;
  // The preferred transcription must pass both limits to stand; otherwise the highest F wins, the
  // lowest index on a tie.
  if (F[best] <= 1.4f || F1[best] <= 0.6f)
    *pBest = candidate;
  else
    *pBest = best;
  return 0;
}

// Needs the segments of t filled for its current phoneme list. The rebuilt table starts zeroed and
// only t's segments are written back, so those of the other transcriptions are lost.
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
    // Phonemes run forwards and segments backwards: with n = 4, phoneme 3 lies between entries 0
    // and 1.
    const u32 k = n - 1 - i;
    // The shortest duration over the repetitions decides: 7, 9 and 8 frames give (7 + 1) / 2 = 4
    // copies. Silence keeps a single copy.
    u32 m = 10000;
    for (u32 u = 0; u < UW_NBRUTT; ++u) {
      const u32 d = duration(old[u * len + k], old[u * len + k + 1]);
      if (d < m) m = d;
    }
    // A phoneme is never dropped, whatever the segments say.
    u32 r = w.pPhenoms[i] == e->UserWordSilPhenom ? 1 : (m + 1) / 2;
    if (r == 0) r = 1;
    reps[i] = static_cast<u16>(r);
    total += r;
  }
  u16* list = static_cast<u16*>(heap_Alloc(h, 2 * total + 2));
  if (list == nullptr) {
    heap_Free(h, old);
    return 1;
  }
  for (u32 i = 0, o = 0; i < n; ++i)
    for (u32 r = 0; r < reps[i]; ++r) list[o++] = w.pPhenoms[i];
  // The old list is kept until the new table exists, so that a failure can put it back.
  u16* oldList = w.pPhenoms;
  w.pPhenoms = list;
  w.NbrPhenoms = total;
  if (casrInitSegmentation(e) != 0) {
    w.pPhenoms = oldList;
    w.NbrPhenoms = n;
    heap_Free(h, list);
    heap_Free(h, old);
    // The failed call has already freed the table, so one is laid out again for the restored
    // count, with zeroed segments.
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
      // Division leaves its remainder to the earliest copy. Exits 40 and 33 with 4 copies give
      // part 1 and new exits 40, 39, 38 and 37, so the earliest copy spans 4 frames.
      const u32 part = duration(s[k], s[k + 1]) / r;
      for (u32 j = 0; j < r; ++j) seg[o++] = static_cast<u16>(s[k] - j * part);
    }
    seg[o++] = s[n];
    seg[o] = s[n + 1];
  }
  heap_Free(h, old);
  return 0;
}

namespace {

constexpr u8 ARCHI_INITSCOREUSERWORD = 19;
constexpr u8 ARCHI_SILADAPTOFF = 17;
constexpr u8 ARCHI_SETPARAMSCOREUSERWORD = 23;
constexpr u8 ARCHI_START_ARCHI_CONTROL = 34;
constexpr u8 ARCHI_SWITCH_TO_SCOREUWDP = 89;
constexpr u8 kReplayBlocks[] = {31, 32, 33, 34, 0};

// Scores transcription t on repetition u; the result is in LastUserWordRes.
s32 scoreOne(_ENGINE* e, u32 t, u32 u) {
  const _USERWORDUTT& w = e->UserWordUtt[t];
  _INITSCOREWUSERWORDDATA d{w.NbrPhenoms, 1, w.pPhenoms, &e->UserWordSilPhenom};
  // Cleared so that a replay without a result cannot pass off the previous one as its own.
  e->LastUserWordRes = {};
  if (casrRaise(e, ARCHI_INITSCOREUSERWORD, "ARCHI_INITSCOREUSERWORD", reinterpret_cast<TOSPARAM>(&d),
                2 * (w.NbrPhenoms + 1) + 16))
    return 1;
  if (DoLabelStart(e) != 0) return 1;
  const s32 sent = SendLabelsToEngine(e, kReplayBlocks, u);
  // Runs even when sending failed, so that a started replay is also stopped.
  const s32 stopped = DoLabelStop(e, kReplayBlocks);
  return sent != 0 || stopped != 0 ? 1 : 0;
}

u8 optionalPath(_ENGINE* e, u32 on) {
  return casrRaise(e, ARCHI_SETPARAMSCOREUSERWORD, "ARCHI_SETPARAMSCOREUSERWORD", on);
}

// Phonemes of the last result's path in time order (the exit from the leading silence is
// not one), at most `room`; their count.
u32 pathPhonemes(const _ENGINE* e, u16* out, u32 room) {
  const u32 n = e->LastUserWordRes.NbrPhenoms >= 2 ? e->LastUserWordRes.NbrPhenoms - 2 : 0;
  u32 i = 0;
  // The backtrace runs from the last phoneme to the first, so the output is filled from its end.
  for (const _SCOREUWBACKTRACE* b = e->LastUserWordRes.pBackTrace; b && b->Previous && i < n; b = b->Previous, ++i)
    if (n - 1 - i < room) out[n - 1 - i] = b->State;
  return n < room ? n : room;
}

}  // namespace

// Each transcription gets up to two rounds. If no repetition skips phonemes, its total stands. If
// two skip alike, the list is shortened and scored again; if just one skips, the second round runs
// with skipping off.
s32 ScoreTranscriptions(_ENGINE* pEngine, float NormScore[3][3], float Len[3][3], u32* pBest, u8 Rejected[3],
                        u8* pAnyRejected) {
  _ENGINE* e = pEngine;
  const _LANGUAGE* L = e->pLang;
  u32 bestTotal = 0xFFFFFFFFu;
  *pAnyRejected = 0;
  for (u32 u = 0; u < UW_NBRUTT; ++u) Rejected[u] = 0;
  if (L == nullptr) return 1;
  if (casrRaise(e, ARCHI_SWITCH_TO_SCOREUWDP, "ARCHI_SWITCH_TO_SCOREUWDP", reinterpret_cast<TOSPARAM>(L)) ||
      casrRaise(e, ARCHI_SILADAPTOFF, "ARCHI_SILADAPTOFF") ||
      casrRaise(e, ARCHI_START_ARCHI_CONTROL, "ARCHI_START_ARCHI_CONTROL"))
    return 1;
  u32 maxCount = 1;
  for (u32 t = 0; t < UW_NBRUTT; ++t)
    if (e->UserWordUtt[t].NbrPhenoms > maxCount) maxCount = e->UserWordUtt[t].NbrPhenoms;
  u16* reduced = static_cast<u16*>(heap_Alloc(e->hHeap, 2 * maxCount));
  u16* path = static_cast<u16*>(heap_Alloc(e->hHeap, 2 * maxCount));
  s32 result = reduced && path ? casrInitSegmentation(e) : 1;
  e->UserWordSilPhenom = static_cast<u16>(L->langGetSilencePhenome(L));
  const u16 uwSil = static_cast<u16>(L->langGetUWSilencePhenome(L));
  for (u32 t = 0; t < UW_NBRUTT && result == 0; ++t) {
    _USERWORDUTT& w = e->UserWordUtt[t];
    // Both silences become one phenom, the one that DoDurationModeling compares with when it
    // decides what not to repeat.
    for (u32 i = 0; i < w.NbrPhenoms; ++i)
      if (w.pPhenoms[i] == uwSil) w.pPhenoms[i] = e->UserWordSilPhenom;
    u32 uScore[UW_NBRUTT] = {0, 0, 0};
    u32 uCount[UW_NBRUTT] = {0, 0, 0};
    // The transcription before may have left skipping off.
    if (optionalPath(e, 1)) {
      result = 1;
      break;
    }
    u32 total = 0;
    bool done = false;
    for (u32 round = 0; round < 2 && !done && result == 0; ++round) {
      total = 0;
      s32 shownBy = -1;  // repetition that first skipped phonemes
      u32 nReduced = 0;
      bool confirmed = false;
      for (u32 u = 0; u < UW_NBRUTT; ++u) {
        // A path that already has the current phoneme count keeps its score. If repetitions 0 and
        // 2 cut a list of 10 to the same 8, the counts are 8, 10 and 8, and round two scores
        // repetition 1 alone.
        if (w.NbrPhenoms == uCount[u]) {
          total += uScore[u];
          continue;
        }
        if (scoreOne(e, t, u) != 0) {
          result = 1;
          break;
        }
        const _SCOREUSERWORDRES& r = e->LastUserWordRes;
        uScore[u] = r.UWScore;
        total += r.UWScore;
        NormScore[t][u] = r.NormScore;
        Len[t][u] = static_cast<float>(r.SpeechLength);
        casrStoreSegmentation(e, t, u, r.pBackTrace);
        uCount[u] = r.NbrPhenoms >= 2 ? r.NbrPhenoms - 2 : 0;
        if (r.NbrPhenoms >= w.NbrPhenoms + 2) continue;
        // Phonemes were skipped.
        if (shownBy < 0) {
          shownBy = static_cast<s32>(u);
          nReduced = pathPhonemes(e, reduced, maxCount);
          continue;
        }
        const u32 n = pathPhonemes(e, path, maxCount);
        bool same = n == nReduced;
        for (u32 i = 0; same && i < n; ++i) same = path[i] == reduced[i];
        if (!same) {
          DBG_TRACEARG(DBG_LEVEL_DETAIL, e, "Training utterances are not consistent.\n");
          for (u32 k = 0; k < UW_NBRUTT; ++k) Rejected[k] = 1;
          *pAnyRejected = 1;
          // Ends the loop over transcriptions too, so later rows of NormScore and Len stay as the
          // caller passed them.
          done = true;
          break;
        }
        confirmed = true;
      }
      if (result != 0 || done) break;
      if (shownBy < 0) break;  // nothing skipped: t is scored
      if (round == 1) {
        Rejected[shownBy] = 1;
        *pAnyRejected = 1;
        // The largest total can never be below bestTotal, so this transcription is not chosen.
        total = 0xFFFFFFFFu;
        break;
      }
      if (confirmed) {
        if (nReduced == 0) {
          Rejected[t] = 1;
          *pAnyRejected = 1;
          total = 0xFFFFFFFFu;
          break;
        }
        // Shortened in place; the segments were laid out for the longer list, so they still have
        // room.
        for (u32 i = 0; i < nReduced; ++i) w.pPhenoms[i] = reduced[i];
        w.NbrPhenoms = nReduced;
      } else if (optionalPath(e, 0)) {
        result = 1;
      }
    }
    if (done) break;  // scoring ends
    if (result == 0 && total < bestTotal) {
      bestTotal = total;
      *pBest = t;
    }
  }
  if (reduced) heap_Free(e->hHeap, reduced);
  if (path) heap_Free(e->hHeap, path);
  return result;
}

// A higher ConfValue is worse here. With limits of 50 and 30, values 60, 10 and 20 reject only the
// first repetition, while 60, 35 and 10 reject all three.
s32 CheckConsistency(_ENGINE* pEngine, u32 t, u8 Rejected[3], u8* pAnyRejected) {
  _ENGINE* e = pEngine;
  *pAnyRejected = 0;
  for (u32 u = 0; u < UW_NBRUTT; ++u) Rejected[u] = 0;
  if (optionalPath(e, 0)) return 1;
  s32 highest = -1000, second = -1000;
  u32 worst = 0;
  for (u32 u = 0; u < UW_NBRUTT; ++u) {
    if (scoreOne(e, t, u) != 0) return 1;
    const s32 c = e->LastUserWordRes.ConfValue;
    if (gv_bDBGInitialised) DbgTaps(s_tagSubMod, e, __func__).Data("confValue", &c, 1, E_S32);
    if (c > highest) {
      second = highest;
      highest = c;
      worst = u;
    } else if (c > second) {
      second = c;
    }
  }
  if (highest > e->ParamList.ArchiParam.UWConfThres1) {
    *pAnyRejected = 1;
    if (second >= e->ParamList.ArchiParam.UWConfThres2) {
      for (u32 u = 0; u < UW_NBRUTT; ++u) Rejected[u] = 1;
    } else {
      Rejected[worst] = 1;
    }
  }
  return 0;
}

u8 cbScoreUserWordResultAvailable(_TOS* pTos, u8, u8, TOSPARAM CParam1, TOSPARAM) {
  _ENGINE* e = reinterpret_cast<_ENGINE*>(pTos);
  if (CParam1 == 0) return 1;
  // The record is copied, but pBackTrace is copied as a pointer, without the nodes behind it.
  e->LastUserWordRes = *reinterpret_cast<const _SCOREUSERWORDRES*>(CParam1);
  return 0;
}
