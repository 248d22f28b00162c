// Acoustic distance block: construction, language loading, the distance interface of the
// searches, the queue process of the user-word blocks and the block's controls. All distance
// arithmetic is integer.
#include "speech/blocks/flfxblks/dist93.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "speech/blocks/flblocks/blockio.h"

namespace {

DISTSIL* self(_BLOCK* b) { return reinterpret_cast<DISTSIL*>(b); }

void* dcAlloc(DISTSIL* d, u32 count, u32 size) { return heap_Calloc(d->BaseBlock.Object.pTos->hHeap, count, size); }

void dcFree(DISTSIL* d, void* p) { blockFree(&d->BaseBlock, p); }

// Installs a Process; while the block is disabled it is the one that enabling restores.
void setProcess(DISTSIL* d, TOSPROCESSFUNC f) {
  if (d->BaseBlock.Enabled)
    d->BaseBlock.Process = f;
  else
    d->BaseBlock.SavedProcess = f;
}

bool hasQueues(const DISTSIL* d) { return d->BaseBlock.NrInputs >= 2; }

// Value of tied-state column col of the current frame's row: a byte, or the selected nibble
// times 16 (an even column is the high nibble).
template <bool FourBit>
inline u32 colValue(const u8* row, u16 col) {
  if constexpr (FourBit)
    return u32((col & 1) ? row[col >> 1] << 4 : row[col >> 1]) & 0xF0u;
  else
    return row[col];
}

template <bool FourBit>
inline u32 stateSum(const DISTSIL* d, const u16* cols, u32 nCdb) {
  u32 sum = 0;
  for (u32 c = 0; c < nCdb; ++c) sum += colValue<FourBit>(d->Ptrs[c], cols[c]);
  return sum;
}

// The filler pass: each ergodic state's distance is the smallest over its members, read
// from the members' column rows laid out at language load. Specialised for the code-book
// count so that each member costs nCdb loads and adds with no inner loop.
template <bool FourBit, u32 N>
u32 bestMember(const DISTSIL* d, const u16* cols, const u16* end, u32 best) {
  const u8* P[N];
  for (u32 c = 0; c < N; ++c) P[c] = d->Ptrs[c];
  for (; cols < end; cols += N) {
    u32 sum = colValue<FourBit>(P[0], cols[0]);
#pragma GCC unroll 10
    for (u32 c = 1; c < N; ++c) sum += colValue<FourBit>(P[c], cols[c]);
    best = sum < best ? sum : best;
  }
  return best;
}

template <bool FourBit>
u32 bestMemberAnyCount(const DISTSIL* d, const u16* cols, const u16* end, u32 nCdb, u32 best) {
  for (; cols < end; cols += nCdb) {
    const u32 sum = stateSum<FourBit>(d, cols, nCdb);
    best = sum < best ? sum : best;
  }
  return best;
}

template <bool FourBit>
void sumErgodicStates(DISTSIL* d, u32 nCdb, u16* out) {
  for (u32 s = 0; s < d->NbrErgodicStates; ++s) {
    u32 best = nCdb * 255;
    const u16* cols = d->pErgodicCols + d->pErgodicColsBegin[s] * nCdb;
    const u16* end = d->pErgodicCols + d->pErgodicColsBegin[s + 1] * nCdb;
    switch (nCdb) {
      case 2: best = bestMember<FourBit, 2>(d, cols, end, best); break;
      case 3: best = bestMember<FourBit, 3>(d, cols, end, best); break;
      case 4: best = bestMember<FourBit, 4>(d, cols, end, best); break;
      case 5: best = bestMember<FourBit, 5>(d, cols, end, best); break;
      default: best = bestMemberAnyCount<FourBit>(d, cols, end, nCdb, best); break;
    }
    out[s] = u16(best);
  }
}

u32 memoHash(const u8* labels, u32 nCdb) {
  u32 h = 2166136261u;
  for (u32 c = 0; c < nCdb; ++c) h = (h ^ labels[c]) * 16777619u;
  return h ^ (h >> 15);
}

// The frame's filler distances without the adapted silence state: from the memo when these
// labels were seen before, else summed and remembered in place of the oldest of the slots
// tried. The distances depend on the labels alone (the matrices change only with the
// language, which empties the memo).
template <bool FourBit>
const u16* ergodicStatesOfLabels(DISTSIL* d, const u8* labels, u32 nCdb) {
  u8* memo = d->pErgodicMemo;
  const u32 bytes = d->MemoEntryBytes;
  const u32 home = memoHash(labels, nCdb);
  u8* victim = nullptr;
  u32 oldest = 0xFFFFFFFFu;
  for (u32 i = 0; i < DISTCALC_MEMO_PROBES; ++i) {
    u8* e = memo + ((home + i) & (DISTCALC_MEMO_SLOTS - 1)) * bytes;
    u32 stamp;
    std::memcpy(&stamp, e, 4);
    if (stamp != 0 && std::memcmp(e + 4, labels, nCdb) == 0)
      return reinterpret_cast<const u16*>(e + bytes - 2u * d->NbrErgodicStates);
    if (stamp < oldest) {
      oldest = stamp;
      victim = e;
    }
  }
  if (++d->MemoStamp == 0) {  // the stamps wrapped: start over
    std::memset(memo, 0, DISTCALC_MEMO_SLOTS * bytes);
    d->MemoStamp = 1;
  }
  std::memcpy(victim, &d->MemoStamp, 4);
  std::memcpy(victim + 4, labels, nCdb);
  u16* dist = reinterpret_cast<u16*>(victim + bytes - 2u * d->NbrErgodicStates);
  sumErgodicStates<FourBit>(d, nCdb, dist);
  return dist;
}

// The ergodic states' distances of the frame into pErgodicDist; labels null: summed without
// the memo. Without a language there are none.
template <bool FourBit>
void ergodicStates(DISTSIL* d, const u8* labels, u32 nCdb, u32 adaptSilDist) {
  if (d->NbrErgodicStates == 0 || !d->pErgodicMemo) return;
  const u16* dist = d->pErgodicDist;
  if (labels)
    dist = ergodicStatesOfLabels<FourBit>(d, labels, nCdb);
  else
    sumErgodicStates<FourBit>(d, nCdb, d->pErgodicDist);
  for (u32 s = 0; s < d->NbrErgodicStates; ++s) {
    u32 best = dist[s];
    if (d->pErgodicHasAdaptSil[s] && adaptSilDist < best) best = adaptSilDist;
    d->pErgodicDist[s] = u16(best);
  }
}

// Lays the ergodic states' members out for the filler pass; false when out of memory.
bool layOutErgodicMembers(DISTSIL* d) {
  const u16* es = d->pErgodicStates;
  const u16* ven = d->SIVennoxMatrix.Matrix;
  const u32 nCdb = d->NbrCodeBooks, nStates = d->NbrErgodicStates;
  const u32 nMembers = nStates ? u32(es[nStates] - es[0]) : 0;
  d->pErgodicCols = static_cast<u16*>(dcAlloc(d, nMembers * nCdb + 1, sizeof(u16)));
  d->pErgodicColsBegin = static_cast<u32*>(dcAlloc(d, nStates + 1, sizeof(u32)));
  d->pErgodicHasAdaptSil = static_cast<u8*>(dcAlloc(d, nStates + 1, 1));
  // Memo entries: stamp, labels, distances on a 2-byte boundary.
  d->MemoEntryBytes = (4 + nCdb + 1) / 2 * 2 + 2 * nStates;
  d->MemoStamp = 0;
  d->pErgodicMemo = static_cast<u8*>(dcAlloc(d, DISTCALC_MEMO_SLOTS, d->MemoEntryBytes));
  if (!d->pErgodicCols || !d->pErgodicColsBegin || !d->pErgodicHasAdaptSil || !d->pErgodicMemo) return false;
  u32 n = 0;
  for (u32 s = 0; s < nStates; ++s) {
    d->pErgodicColsBegin[s] = n;
    for (u32 j = es[s]; j < es[s + 1]; ++j) {
      const u16 m = es[j];
      if (m == d->AdaptSilState) {
        d->pErgodicHasAdaptSil[s] = 1;
        continue;
      }
      std::memcpy(d->pErgodicCols + n * nCdb, ven + u32(m) * nCdb, nCdb * sizeof(u16));
      ++n;
    }
  }
  d->pErgodicColsBegin[nStates] = n;
  return true;
}

// Best penalty plus state distance of ergodic phenom e. A phenom without members scores as
// the worst state distance, never better than a real model.
s32 ergodicPhenom(const DISTSIL* d, u32 e, u32 nCdb) {
  const u16* ep = d->pErgodicPhenoms;
  if (ep[e] == ep[e + 1]) return s32(nCdb * 255);
  s32 best = INT_MAX;
  for (u32 j = ep[e]; j < ep[e + 1]; ++j) {
    const s32 v = s32(d->pLocalErgodicPenalty[j - ep[0]]) + s32(d->pErgodicDist[ep[j]]);
    if (v < best) best = v;
  }
  return best;
}

// Per-frame label handling: adaptation first, then the matrix row of every code book's label
// and the distance of the adapted silence state. A label beyond a code book's values (label
// input comes from outside) reads a zero row and adds nothing.
u32 frameLabels(DISTSIL* d, const u8* labels, u8 speech) {
  SilAdaptFrame(d, labels, speech);
  u32 adaptSilDist = 0;
  for (u32 c = 0; c < d->NbrCodeBooks; ++c) {
    const u8 L = labels[c];
    const _PROBMATRIX& m = d->ActiveMatrices[c];
    if (L < m.Rows) {
      d->Ptrs[c] = m.Matrix[L];
      adaptSilDist += d->ppAdaptSil[c][L];
    } else {
      d->Ptrs[c] = d->pNoLabelRow;
    }
  }
  return adaptSilDist;
}

// An on-demand distance as the searches keep it: within 16 bits and below the cache's
// not-computed mark, which a language's penalties and a frame's offset could otherwise reach
// (or wrap past).
s16 onDemand(s32 distance) { return s16(std::clamp<s32>(distance, SHRT_MIN, DISTFUNCS_NOT_COMPUTED - 1)); }

template <bool FourBit>
void initCalculate(DISTSIL* d, s16* pDistances, const u8* pLabels, u8 Speech, s32 sOffset) {
  const u32 nCdb = d->NbrCodeBooks;
  const u32 adaptSilDist = frameLabels(d, pLabels, Speech);
  ergodicStates<FourBit>(d, pLabels, nCdb, adaptSilDist);
  for (u32 e = 0; e < d->NbrErgodicPhenoms; ++e) pDistances[e] = onDemand(ergodicPhenom(d, e, nCdb) - sOffset);
  d->sOffset = sOffset;
}

// A normal phenom's distance. An ergodic one (no tied-state row) gets its ergodic distance of
// the frame and a phenom past the models the worst distance, rather than a read outside the
// tied-state table.
template <bool FourBit>
s16 calculate(DISTSIL* d, u32 p) {
  if (!d->VenPtr) return s16(-d->sOffset);
  const u32 nCdb = d->NbrCodeBooks;
  if (p - d->NbrErgodicPhenoms >= d->NbrNonErgodicPhenoms) {
    const s32 D = p < d->NbrErgodicPhenoms ? ergodicPhenom(d, p, nCdb) : s32(nCdb * 255);
    return onDemand(D - d->sOffset);
  }
  const u16* cols = d->VenPtr + (p - d->NbrErgodicPhenoms) * nCdb;
  return onDemand(s32(stateSum<FourBit>(d, cols, nCdb)) - d->sOffset);
}

// Queue-mode routine: the requested normal phenoms, then every ergodic phenom (clamped
// below at 0); no offset; entries not computed keep their content. A request lists at most
// the entries before its flags; a listed id that is no normal phenom is passed over.
template <bool FourBit>
void distCalcRoutine(DISTSIL* d, u16* pDistances, u16 nLabels, u32 adaptSilDist) {
  const u16 n = d->ActiveDist[0];
  const u16* ven = d->SIVennoxMatrix.Matrix;
  const u32 nErg = d->NbrErgodicPhenoms;
  auto one = [&](u32 p) { pDistances[p] = u16(stateSum<FourBit>(d, ven + (p - nErg) * nLabels, nLabels)); };
  if (n == d->NbrPhenoms) {
    for (u32 p = nErg; p < d->NbrPhenoms; ++p) one(p);
    std::memset(d->ActiveBoolDist + nErg, 0, d->NbrPhenoms - nErg);
  } else {
    const u32 last = std::min<u32>(n, d->NbrPhenoms - 1u);
    for (u32 i = nErg + 1; i <= last; ++i) {
      const u16 p = d->ActiveDist[i];
      if (p < nErg || p >= d->NbrPhenoms) continue;
      one(p);
      d->ActiveBoolDist[p] = 0;
    }
  }
  ergodicStates<FourBit>(d, nullptr, nLabels, adaptSilDist);
  for (u32 e = 0; e < nErg; ++e) {
    const s32 D = ergodicPhenom(d, e, nLabels);
    pDistances[e] = u16(D >= 1 ? D : 0);
  }
}

void UpdateRejectionAnySpeech(DISTSIL* d) {
  if (!d->pErgodicPhenoms) return;
  const u32 n = u32(d->pErgodicPhenoms[d->NbrErgodicPhenoms] - d->pErgodicPhenoms[0]);
  for (u32 k = 0; k < n; ++k) {
    const s16 v = d->pErgodicPenalty[k];
    s32 local = v >> 2;
    if (v & 1) local += d->RejectionPenalty;
    if (v & 2) local += d->AnySpeechPenalty;
    d->pLocalErgodicPenalty[k] = s16(local);
  }
}

void freeMatrices(DISTSIL* d) {
  if (d->SIMatrices) {
    for (u32 c = 0; c < d->NbrSIMatrices; ++c) {
      dcFree(d, d->SIMatrices[c].Matrix);
      dcFree(d, d->SIMatrices[c].pHisto);
    }
    dcFree(d, d->SIMatrices);
  }
  d->SIMatrices = d->ActiveMatrices = nullptr;
  d->NbrSIMatrices = d->NbrActiveMatrices = 0;
}

// Releases the models and forgets the language: afterwards the distance interface and the
// session controls see no code book and no ergodic model.
void FreeLanguage(DISTSIL* d) {
  freeMatrices(d);
  for (u8*& a : d->ppAdaptSil) {
    dcFree(d, a);
    a = nullptr;
  }
  dcFree(d, d->pErgodicDist);
  dcFree(d, d->pLocalErgodicPenalty);
  dcFree(d, d->pCachedDistances);
  dcFree(d, d->pNoLabelRow);
  dcFree(d, d->pErgodicCols);
  dcFree(d, d->pErgodicColsBegin);
  dcFree(d, d->pErgodicHasAdaptSil);
  dcFree(d, d->pErgodicMemo);
  d->pErgodicMemo = nullptr;
  d->pErgodicCols = nullptr;
  d->pErgodicColsBegin = nullptr;
  d->pErgodicHasAdaptSil = nullptr;
  d->pErgodicDist = nullptr;
  d->pLocalErgodicPenalty = nullptr;
  d->pCachedDistances = nullptr;
  d->pNoLabelRow = nullptr;
  d->pErgodicStates = d->pErgodicPhenoms = nullptr;
  d->pErgodicPenalty = nullptr;
  d->NbrErgodicStates = d->NbrPhenoms = d->NbrErgodicPhenoms = d->NbrNonErgodicPhenoms = 0;
  d->OffsetPhenToStat = 0;
  d->NbrCodeBooks = 0;
  d->SIVennoxMatrix = {};
  d->ActiveVennoxMatrix = nullptr;
  d->VenPtr = nullptr;
  d->DistCalc = nullptr;
  d->FourBit = 0;
  for (const u8*& p : d->Ptrs) p = nullptr;
}

// Sizes the distance output and the active-distance input for n phenoms; 0 on success.
u8 ResizeQueues(DISTSIL* d, u32 n) {
  _BLOCK* b = &d->BaseBlock;
  if (!hasQueues(d)) return 0;
  if (_QUEUE* q = d->OutQueue->pQ; q && q->Size != 2 * n) {
    d->OutQueue->Size = u16(2 * n);
    if (!qQueueReDimension(q, u16(2 * n))) return 1;
  }
  if (b->NrInputs == 3) {
    _INPUTQUEUE& in = b->InputQueues[DISTCALC_IN_ACTIVEDIST];
    if (in.pQ) {
      if (in.pQ->Size != 3 * n) {
        in.Size = u16(3 * n);
        if (!qQueueReDimension(in.pQ, u16(3 * n))) return 1;
      }
      qDeQueueOne(in.pQ, in.ReadPos);
    }
  }
  return 0;
}

// 0 on success; on failure the block holds no language.
u8 loadLanguageModels(DISTSIL* d, const _LANGUAGE* L) {
  _OBJECT* o = &d->BaseBlock.Object;
  FreeLanguage(d);
  const u32 nCdb = L->langGetNbrCodeBook(L);
  const u32 nPhen = L->langGetNbrPhenome(L);
  // The per-code-book slots and the label element bound the code books a language may have.
  if (nCdb == 0 || nCdb > DISTCALC_MAX_CDB_SLOTS || (hasQueues(d) && nCdb > d->MaxNbrCodeBooks) || nPhen > 0xFFFF) {
    _tosErrorLog(o, ERR_WRONG_DATA, "ERR_WRONG_DATA");
    return 1;
  }
  const u8 fourBit = L->langCheckBitField(L, LANG_BIT_PROB4BIT) ? 1 : 0;

  d->AdaptSilState = u16(L->langGetAdaptSilState(L));
  d->NbrErgodicStates = u16(L->langGetNbrErgodicStates(L));
  d->NbrPhenoms = u16(nPhen);
  d->NbrNonErgodicPhenoms = u16(L->langGetNbrNonErgodicPhenomes(L));
  d->NbrErgodicPhenoms = u16(L->langGetNbrErgodicPhenomes(L));
  d->pErgodicStates = L->langGetpErgodicStates(L);
  d->pErgodicPhenoms = L->langGetpErgodicPhenomes(L);
  d->pErgodicPenalty = L->langGetpErgodicPenalty(L);
  d->OffsetPhenToStat = s16(-s32(d->NbrErgodicPhenoms));

  const u32 nMembers = u32(d->pErgodicPhenoms[d->NbrErgodicPhenoms] - d->pErgodicPhenoms[0]);
  d->pErgodicDist = static_cast<u16*>(dcAlloc(d, d->NbrErgodicStates + 1, sizeof(u16)));
  d->pLocalErgodicPenalty = static_cast<s16*>(dcAlloc(d, nMembers + 1, sizeof(s16)));
  if (!d->pErgodicDist || !d->pLocalErgodicPenalty) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  UpdateRejectionAnySpeech(d);

  d->SIVennoxMatrix = {L->langGetpVennox(L), u16(L->langGetNbrState(L)), u16(nCdb)};
  d->ActiveVennoxMatrix = &d->SIVennoxMatrix;
  d->NbrCodeBooks = u16(nCdb);
  if (!layOutErgodicMembers(d)) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }

  d->SIMatrices = static_cast<_PROBMATRIX*>(dcAlloc(d, nCdb, sizeof(_PROBMATRIX)));
  if (!d->SIMatrices) return 1;
  d->NbrSIMatrices = u16(nCdb);
  u32 widest = 1;
  for (u32 c = 0; c < nCdb; ++c) {
    const void* cdb = L->langGetpCodeBook(L, c);
    const u32 G = L->cdbGetNbrVennox(cdb);
    _PROBMATRIX& m = d->SIMatrices[c];
    m.Rows = u16(L->cdbGetSecondCdbSize(cdb));
    m.Columns = u16(fourBit ? (G + 1) / 2 : G);
    const u8* data = L->cdbGetpProbMatrix(cdb);
    m.Matrix = static_cast<const u8**>(dcAlloc(d, m.Rows, sizeof(u8*)));
    m.pHisto = static_cast<u8*>(dcAlloc(d, m.Rows, 1));
    d->ppAdaptSil[c] = static_cast<u8*>(dcAlloc(d, m.Rows, 1));
    if (!m.Matrix || !m.pHisto || !d->ppAdaptSil[c]) {
      _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
      return 1;
    }
    for (u32 i = 0; i < m.Rows; ++i) m.Matrix[i] = data + i * m.Columns;
    if (m.Columns > widest) widest = m.Columns;
  }
  d->pNoLabelRow = static_cast<u8*>(dcAlloc(d, widest, 1));
  if (!d->pNoLabelRow) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  d->ActiveMatrices = d->SIMatrices;
  d->NbrActiveMatrices = d->NbrSIMatrices;

  if (ResizeQueues(d, nPhen)) return 1;
  d->FourBit = fourBit;
  d->DistCalc = fourBit ? distCalcRoutine<true> : distCalcRoutine<false>;
  CopySilProbs(d);
  d->pCachedDistances = static_cast<s16*>(dcAlloc(d, nPhen + 1, sizeof(s16)));
  if (!d->pCachedDistances) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  d->VenPtr = d->ActiveVennoxMatrix->Matrix;
  return 0;
}

u8 LoadLanguage(DISTSIL* d, const _LANGUAGE* L) {
  if (loadLanguageModels(d, L) == 0) return 0;
  FreeLanguage(d);
  return 1;
}

u8 queueOnSilence(DISTSIL* d, u8 queueControl, TOSPARAM frames) {
  if (!hasQueues(d)) return TRUE;
  const _INPUTQUEUE& in = d->BaseBlock.InputQueues[DISTCALC_IN_SILENCE];
  if (!in.pQ) return TRUE;
  return qQueueControl(in.pQ, queueControl, in.ReadPos, frames);
}

void FreeDistCalc(DISTSIL* d) {
  FreeSilAdaptation(d);
  FreeLanguage(d);
  tosBaseBlockDestruct(&d->BaseBlock);
}

}  // namespace

_BLOCK* ConstructDistCalc(_TOS* pTos, u8 BlockID) {
  _OBJECT o{pTos, BlockID, {0}};
  u8 nIn = 0, nOut = 0;
  if (_tosGetProfileU32(&o, 35, "DISTCALC_NOQUEUES", 0) == 0) {
    nIn = _tosGetProfileU32(&o, 34, "DISTCALC_ACTIVEDISTQUEUE", 1) ? 3 : 2;
    nOut = 1;
  }
  return tosIdleBlockConstruct(pTos, BlockID, nIn, nOut, IdleDistCalcProcess, InitDistSilProcess, ControlDistSilProcess,
                               sizeof(DISTSIL));
}

u8 InitDistSilProcess(_BLOCK* pBlock) {
  DISTSIL* d = self(pBlock);
  _OBJECT* o = &pBlock->Object;
  d->Process = 1;
  d->MaxNbrCodeBooks = u16(_tosGetProfileU32(o, 32, "DISTCALC_MAX_NBRCODEBOOKS", 4));
  const u32 initPhenoms = _tosGetProfileU32(o, 33, "DISTCALC_INITNBRPHENOMS", 1);
  d->AnySpeechPenalty = s16(_tosGetProfileU32(o, 30, "DISTCALC_ANYSPEECHPENALTY", 0));
  d->RejectionPenalty = s16(_tosGetProfileU32(o, 31, "DISTCALC_REJECTIONPENALTY", 0));
  if (hasQueues(d)) {
    d->OutQueue = &pBlock->OutputQueues[0];
    pBlock->InputQueues[DISTCALC_IN_SILENCE].Size = 1;
    pBlock->InputQueues[DISTCALC_IN_LABELS].Size = d->MaxNbrCodeBooks;
    d->OutQueue->Size = u16(2 * initPhenoms);
    if (pBlock->NrInputs == 3) pBlock->InputQueues[DISTCALC_IN_ACTIVEDIST].Size = u16(3 * initPhenoms);
  }
  if (InitSilAdaptation(d)) return 1;
  d->pCachedDistances = nullptr;
  return 0;
}

void IdleDistCalcProcess(_BLOCK*, void*[], int) {}

void DistSilProcess(_BLOCK* pBlock, void* pInputs[], int NbrInputs) {
  DISTSIL* d = self(pBlock);
  if (NbrInputs < 2 || !pInputs[DISTCALC_IN_LABELS]) return;
  d->FrameCounter++;
  d->ActiveDist = NbrInputs > 2 ? static_cast<u16*>(pInputs[DISTCALC_IN_ACTIVEDIST]) : nullptr;
  d->ActiveBoolDist = d->ActiveDist ? reinterpret_cast<u8*>(d->ActiveDist) + 2u * d->NbrPhenoms : nullptr;
  // Without its silence flag a frame counts as speech, as in the searches.
  const u8* flag = static_cast<const u8*>(pInputs[DISTCALC_IN_SILENCE]);
  const u8 speech = d->SilAdaptOn && flag ? *flag : 1;
  const u32 adaptSilDist = frameLabels(d, static_cast<const u8*>(pInputs[DISTCALC_IN_LABELS]), speech);
  if (d->ActiveDist && d->OutQueue) {
    if (void* out = blockOutElem(pBlock, 0)) d->DistCalc(d, static_cast<u16*>(out), d->NbrActiveMatrices, adaptSilDist);
  }
}

void InitCalculateDistances(void* pThis, s16* pDistances, u8* pLabels, u8 Speech, s32 sOffset) {
  DISTSIL* d = static_cast<DISTSIL*>(pThis);
  if (d->FourBit)
    initCalculate<true>(d, pDistances, pLabels, Speech, sOffset);
  else
    initCalculate<false>(d, pDistances, pLabels, Speech, sOffset);
}

s16 CalculateDistance(void* pThis, u32 Phenom) { return calculate<false>(static_cast<DISTSIL*>(pThis), Phenom); }
s16 CalculateDistance4Bit(void* pThis, u32 Phenom) { return calculate<true>(static_cast<DISTSIL*>(pThis), Phenom); }
s16* GetpCachedDistances(void* pThis) { return static_cast<DISTSIL*>(pThis)->pCachedDistances; }
s32 GetDistanceOffset(void* pThis) { return static_cast<DISTSIL*>(pThis)->sOffset; }

u8 ControlDistSilProcess(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam1, TOSPARAM CParam2) {
  DISTSIL* d = self(pBlock);
  // A control that reads or writes through a parameter refuses a missing one.
  switch (ControlId) {
    case DISTCALC_ADAPTSILSTATE:
    case DISTCALC_STOPADAPTSILSTATE: return SilAdaptEnable(d, ControlId == DISTCALC_ADAPTSILSTATE) == 0;
    case DISTCALC_PUT_SESSION: {
      u32* pOffset = reinterpret_cast<u32*>(CParam2);
      if (!CParam1) {
        ResetSilenceAdaptation(d);
        CopySilProbs(d);
        return TRUE;
      }
      if (!pOffset) return FALSE;
      const u8 ok = DistCalcPutSession(d, reinterpret_cast<const u8*>(CParam1) + *pOffset);
      *pOffset += DistCalcSessionSize(d);
      return ok;
    }
    case DISTCALC_GET_SESSION: {
      u32* pOffset = reinterpret_cast<u32*>(CParam2);
      if (!pOffset) return FALSE;
      if (CParam1) DistCalcGetSession(d, reinterpret_cast<u8*>(CParam1) + *pOffset);
      *pOffset += DistCalcSessionSize(d);
      return TRUE;
    }
    case DISTCALC_GET_PARAM: {
      _DISTPARAM* p = reinterpret_cast<_DISTPARAM*>(CParam1);
      if (!p) return FALSE;
      p->AnySpeechPenalty = d->AnySpeechPenalty;
      p->RejectionPenalty = d->RejectionPenalty;
      return TRUE;
    }
    case DISTCALC_SET_PARAM: {
      const _DISTPARAM* p = reinterpret_cast<const _DISTPARAM*>(CParam1);
      if (!p) return FALSE;
      d->AnySpeechPenalty = p->AnySpeechPenalty;
      d->RejectionPenalty = p->RejectionPenalty;
      if (d->VenPtr) UpdateRejectionAnySpeech(d);
      return TRUE;
    }
    case DISTCALC_LOAD_LANGUAGE:
      // A failed load leaves no language, and says so: the engine's language activation
      // must not go on to hand the searches a distance block without models.
      setProcess(d, IdleDistCalcProcess);
      if (LoadLanguage(d, reinterpret_cast<const _LANGUAGE*>(CParam1))) return FALSE;
      ResetSilenceAdaptation(d);
      if (hasQueues(d) && d->Process) setProcess(d, DistSilProcess);
      return TRUE;
    case DISTCALC_RESET_SILADAPT: ResetSilenceAdaptation(d); return TRUE;
    case DISTCALC_START_SIL_QUEUE: return queueOnSilence(d, QUE_START_READER_JUMPBACK, CParam1);
    case DISTCALC_STOP_SIL_QUEUE: return queueOnSilence(d, QUE_STOP_READER, 0);
    case DISTCALC_CLEAR_ACTIVEDIST:
      if (pBlock->NrInputs == 3) {
        const _INPUTQUEUE& in = pBlock->InputQueues[DISTCALC_IN_ACTIVEDIST];
        if (in.pQ) {
          while (qDeQueueOne(in.pQ, in.ReadPos)) {
          }
          qFreeUnusedElemements(in.pQ);
        }
      }
      d->FrameCounter = 0;
      return TRUE;
    case DISTCALC_GET_ADAPTSILSTATE: {
      u32* pOffset = reinterpret_cast<u32*>(CParam2);
      if (!pOffset) return FALSE;
      if (CParam1) DistCalcGetAdaptSilState(d, reinterpret_cast<u8*>(CParam1) + *pOffset);
      *pOffset = DistCalcAdaptSilStateSize(d);
      return TRUE;
    }
    case DISTCALC_GET_DISTCALCFUNCS: {
      _DISTCALCFUNCS* f = reinterpret_cast<_DISTCALCFUNCS*>(CParam1);
      if (!f) return FALSE;
      f->pThis = d;
      f->CalculateDistance = d->FourBit ? CalculateDistance4Bit : CalculateDistance;
      f->InitCalculateDistances = InitCalculateDistances;
      f->GetpCachedDistances = GetpCachedDistances;
      f->GetDistanceOffset = GetDistanceOffset;
      return TRUE;
    }
    case DISTCALC_PROCESS_OFF:
      setProcess(d, IdleDistCalcProcess);
      d->Process = 0;
      return TRUE;
    case DISTCALC_PROCESS_ON:
      d->Process = 1;
      if (d->VenPtr && hasQueues(d)) setProcess(d, DistSilProcess);
      return TRUE;
    case DISTCALC_UNLOAD_LANGUAGE:
      setProcess(d, IdleDistCalcProcess);
      FreeLanguage(d);
      return TRUE;
    case DISTCALC_RESIZEQUEUES: {
      const _LANGUAGE* L = reinterpret_cast<const _LANGUAGE*>(CParam1);
      if (!L) return FALSE;
      return ResizeQueues(d, L->langGetNbrPhenome(L)) == 0;
    }
    case CTRL_DESTRUCT: FreeDistCalc(d); return TRUE;
    default: return FALSE;
  }
}
