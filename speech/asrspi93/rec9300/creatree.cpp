// Lexical tree builder.
#include "speech/asrspi93/rec9300/creatree.h"

#include <cstdlib>
#include <cstring>

#include "speech/dbgspi/dbgspi.h"
#include "speech/heapspi/heapspi.h"

// Expands a context's syntax into a prefix tree of speech units, in which sentences that begin
// alike share nodes. The build finds the start and stop words, puts the start word's unit in the
// root, and lets AddFollowers recurse over the syntax from there; pruneDeadEnds then drops
// branches that reached no sentence end. A leaf holds either a word number or the complement of an
// index into the backtrace array, whose entries link each word to the one before it. The tree,
// that array and the user-word unit tables hang off the engine, so a rebuild has to release them
// through FreeTree first.
static const char* const s_tagSubMod = "CreateCtxTree";

namespace {

constexpr u32 kBacktraceStep = 1024;
constexpr u32 kPhenomStep = 256;
// Units of 8, 8 and then 255 phenoms put the longest user word at 16 + 48 * 255 = 12256 phenoms.
constexpr u32 kUserWordUnits = 50;  // pseudo units one user word may take
constexpr u32 kStatLevels = 100;    // bounds of the debug statistics table
constexpr u32 kStatFollowers = 2048;
constexpr u16 kKindSpeechUnits = 1;

// State shared by one build.
struct _ADDFOLL_STATIC {
  u32 LastBacktraceIndex;
  // Unit of the stop word; it serves both as the separator between words and as the unit of the
  // leaves.
  u16 SUSilence;
  _ENGINE* pEngine;
  const u32* pSyntax;
  // Two tables in one array: entry w gives the index, in this same array, of the first
  // pronunciation of word w, and the entry found there gives the pronunciation's offset in
  // pCtxLexicon.
  const u32* pCtxBeginOfWords;
  const u16* pCtxLexicon;
  // Depth of the AddFollowers recursion, counting the start word as 1.
  u32 NbrCurWords;
  u8* pActiveWordMask;
  // Overwritten by each user word. AddFollowers has finished reading it before it recurses, so one
  // buffer serves the whole build.
  u16 UserWordSpeechUnits[kUserWordUnits];
};

// Nodes made while walking a pronunciation carry this mark until the build has seen that
// a word end lies below them; nodes left without followers are then removed, so that a
// path whose continuations are all inactive never looks like a word end to the search.
u8 s_openMark;
// An address to compare against; no token lies behind it, so it must not be dereferenced.
_ISOWORD_TOKEN* const kOpen = reinterpret_cast<_ISOWORD_TOKEN*>(&s_openMark);

// Bits run from the top of each byte: word 10 is bit 0x20 of byte 1.
bool maskBit(const u8* mask, u32 w) { return (mask[w >> 3] & (0x80u >> (w & 7))) != 0; }
void setMaskBit(u8* mask, u32 w) { mask[w >> 3] |= u8(0x80u >> (w & 7)); }

_FASTALLO_INST* smallBlocks(_ENGINE* e) { return &e->Tos.FastAllocHeap; }

// The count alone decides which allocator an array comes from, so freeNodeArray must be given the
// same n that was used here.
_ISOWORD_NODE* allocNodeArray(_ENGINE* e, u32 n) {
  if (n <= ISOWORD_SMALL_ARRAY) return static_cast<_ISOWORD_NODE*>(fastallo_Get(smallBlocks(e), isowordArrayWords(n)));
  return static_cast<_ISOWORD_NODE*>(heap_Alloc(e->hHeap, n * static_cast<u32>(sizeof(_ISOWORD_NODE))));
}

void freeNodeArray(_ENGINE* e, _ISOWORD_NODE* a, u32 n) {
  // A leaf has n == 0 and keeps a word value in u, not an array; testing n keeps that value from
  // being released as a pointer.
  if (a == nullptr || n == 0) return;
  if (n <= ISOWORD_SMALL_ARRAY)
    fastallo_Put(smallBlocks(e), a, isowordArrayWords(n));
  else
    heap_Free(e->hHeap, a);
}

// Replaces *ppArray of n nodes by a copy with one more node at the end (no followers, no
// token); the caller fills it. false when no memory is left.
bool AllocateNodeAndFreePrevious(_ENGINE* e, u32 n, _ISOWORD_NODE** ppArray) {
  // On failure *ppArray and its nodes stay as they were, so the tree can still be released.
  _ISOWORD_NODE* a = allocNodeArray(e, n + 1);
  if (a == nullptr) return false;
  if (n) std::memcpy(a, *ppArray, n * sizeof(_ISOWORD_NODE));
  a[n].u.pFol = nullptr;
  a[n].pToken = nullptr;
  a[n].PhoID = 0;
  a[n].NrFol = 0;
  freeNodeArray(e, *ppArray, n);
  *ppArray = a;
  return true;
}

// Adds one node at the end of N's followers and returns it, or null on failure. The array is
// replaced by a larger one, so pointers to N's earlier followers go stale while their indexes stay
// valid.
_ISOWORD_NODE* appendFollower(_ENGINE* e, _ISOWORD_NODE* N, u16 PhoID) {
  if (N->NrFol == 0xFFFF) return nullptr;  // the count would wrap
  if (!AllocateNodeAndFreePrevious(e, N->NrFol, &N->u.pFol)) return nullptr;
  _ISOWORD_NODE* f = &N->u.pFol[N->NrFol++];
  f->PhoID = PhoID;
  return f;
}

// Index of N's first inner follower with unit PhoID, or -1.
s32 firstInner(const _ISOWORD_NODE* N, u16 PhoID) {
  // Nodes without followers are passed over: a leaf carries a word value, and giving it followers
  // would overwrite that value.
  for (u32 i = 0; i < N->NrFol; ++i)
    if (N->u.pFol[i].NrFol != 0 && N->u.pFol[i].PhoID == PhoID) return static_cast<s32>(i);
  return -1;
}

// First finished leaf below N with unit PhoID. A node still marked open has no followers yet
// either, but its u holds no word value, so it is skipped.
const _ISOWORD_NODE* firstLeaf(const _ISOWORD_NODE* N, u16 PhoID) {
  for (u32 i = 0; i < N->NrFol; ++i) {
    const _ISOWORD_NODE* f = &N->u.pFol[i];
    if (f->NrFol == 0 && f->pToken != kOpen && f->PhoID == PhoID) return f;
  }
  return nullptr;
}

// Records word W with its predecessor P and returns the new entry's index, or ISOWORD_NO_PREV when
// the array can't grow. Following u32PrevWordIdx from an entry yields the sentence from its last
// word to its first.
u32 AddWordToBacktrace(_ADDFOLL_STATIC* st, s32 W, u32 P) {
  _ENGINE* e = st->pEngine;
  if (st->LastBacktraceIndex == e->NbrBacktraceAllocated) {
    const u32 n = e->NbrBacktraceAllocated + kBacktraceStep;
    void* a = nullptr;
    // The cap keeps the byte count below from wrapping. It also keeps indexes small enough that
    // their complement is negative as an s32, which is how a leaf tells an index from a word
    // number.
    if (n < 0x10000000u)
      a = heap_Realloc(e->hHeap, e->pBacktraceArray, n * static_cast<u32>(sizeof(_ISOWORD_BACKTRACE)));
    if (a == nullptr) {
      DBG_TRACEARG(DBG_LEVEL_FAIL, e, "Error allocating memory.\n");
      return ISOWORD_NO_PREV;
    }
    e->pBacktraceArray = static_cast<_ISOWORD_BACKTRACE*>(a);
    e->NbrBacktraceAllocated = n;
  }
  const u32 i = st->LastBacktraceIndex++;
  e->pBacktraceArray[i].s32WordID = W;
  e->pBacktraceArray[i].u32PrevWordIdx = P;
  return i;
}

// Appends the n phenoms of a user word to the engine's pseudo-unit tables, cut into units
// of 8, 8 and then up to 255 phenoms; their numbers go to st->UserWordSpeechUnits.
u8 AddUserWordToLngSpeechUnitLex(_ADDFOLL_STATIC* st, const u16* pPhenoms, u32 n, u32* pNbrUnits) {
  _ENGINE* e = st->pEngine;
  const u32 nSU = e->pLang->langGetNbrSpeechUnit(e->pLang);
  // With n = 300 this gives (300 - 17) / 255 + 3 = 4 units, which the loop below ends at phenoms
  // 8, 16, 271 and 300.
  const u32 c = n <= 8 ? 1 : n <= 16 ? 2 : (n - 17) / 255 + 3;
  // Longer words than the unit list holds, or unit numbers past 16 bits, are refused.
  if (c > kUserWordUnits || nSU + 1u + e->NbrUserWordSpeechUnits + c > 0xFFFFu) {
    DBG_TRACEARG(DBG_LEVEL_FAIL, e, "User word too long for tree expansion.\n");
    return 1;
  }
  const u32 nOld = e->NbrUserWordSpeechUnits;
  // Entry k of the begin table is where unit k starts and unit k - 1 ends, so the last entry is
  // the number of phenoms stored so far.
  const u32 lastEnd = nOld ? e->pFirstPhenomOfUserWordSpeechUnit[nOld] : 0;
  if (e->pUserWordLngSpeechUnitLex == nullptr || lastEnd + 1 + n > e->NbrUserWordPhenomsAllocated) {
    const u32 grow = n + 1 >= kPhenomStep ? n + 1 : kPhenomStep;
    const u32 size = e->NbrUserWordPhenomsAllocated + grow;
    void* a = heap_Realloc(e->hHeap, e->pUserWordLngSpeechUnitLex, size * static_cast<u32>(sizeof(u16)));
    if (a == nullptr) {
      DBG_TRACEARG(DBG_LEVEL_FAIL, e, "Error allocating memory.\n");
      return 1;
    }
    e->pUserWordLngSpeechUnitLex = static_cast<u16*>(a);
    e->NbrUserWordPhenomsAllocated = size;
  }
  // One entry more than there are units, because the last unit needs its end as well.
  void* b = heap_Realloc(e->hHeap, e->pFirstPhenomOfUserWordSpeechUnit, (nOld + c + 1) * static_cast<u32>(sizeof(u32)));
  if (b == nullptr) {
    DBG_TRACEARG(DBG_LEVEL_FAIL, e, "Error allocating memory.\n");
    return 1;
  }
  e->pFirstPhenomOfUserWordSpeechUnit = static_cast<u32*>(b);
  e->pFirstPhenomOfUserWordSpeechUnit[0] = 0;
  std::memcpy(e->pUserWordLngSpeechUnitLex + lastEnd, pPhenoms, n * sizeof(u16));
  u32 end = lastEnd;
  const u32 stop = lastEnd + n;
  for (u32 i = 0; i < c; ++i) {
    const u32 len = i < 2 ? 8 : 255;
    end = stop - end < len ? stop : end + len;
    // Pseudo units are numbered from nSU + 1 upwards; unitStates undoes this with PhoID - nSU - 1.
    // Every call hands out new numbers, so a user word shares no nodes, not even with another
    // occurrence of itself.
    st->UserWordSpeechUnits[i] = static_cast<u16>(nSU + 1 + e->NbrUserWordSpeechUnits);
    e->pFirstPhenomOfUserWordSpeechUnit[++e->NbrUserWordSpeechUnits] = end;
  }
  *pNbrUnits = c;
  return 0;
}

// Adds below N everything that can follow word W, whose pronunciation ends at N; P is the
// backtrace entry of the word before W.
u8 AddFollowers(_ADDFOLL_STATIC* st, _ISOWORD_NODE* N, u32 W, u32 P) {
  _ENGINE* e = st->pEngine;
  // The limit allows the start word plus IsActiveContextIsoWord further words. It also ends the
  // recursion with a failure when the syntax contains a loop of active words.
  if (++st->NbrCurWords > static_cast<u32>(e->IsActiveContextIsoWord) + 1) {
    DBG_TRACEARG(DBG_LEVEL_FAIL, e, "Too many words in a sentence for tree expansion.\n");
    return 1;
  }
  const u32* syn = st->pSyntax;
  const u32* bow = st->pCtxBeginOfWords;
  u32 NewWordIndex = ISOWORD_NO_PREV;
  // An index rather than a pointer, since appending a leaf to N moves its followers to a new
  // array.
  s32 attach = -1;  // the attachment node: N itself, or the silence follower at this index
  for (u32 k = syn[W]; k < syn[W + 1]; ++k) {
    const u32 F = syn[k];
    if (syn[F] == syn[F + 1]) {  // F ends the sentence
      // The first word after the start word, at depth 2, is stored directly. A longer sentence
      // needs its chain: for start, A, B, stop, entry 0 is A without predecessor, entry 1 is B
      // with predecessor 0, and the leaf holds ~1 = -2.
      s32 value = static_cast<s32>(W);
      if (st->NbrCurWords != 2) {
        NewWordIndex = AddWordToBacktrace(st, static_cast<s32>(W), P);
        if (NewWordIndex == ISOWORD_NO_PREV) return 1;
        value = ~static_cast<s32>(NewWordIndex);
      }
      // Two end words after the same first word would give equal leaves, so the second is dropped.
      // A different value gets its own leaf, which keeps words that sound alike apart.
      const _ISOWORD_NODE* leaf = firstLeaf(N, st->SUSilence);
      if (leaf == nullptr || leaf->u.WordID != value) {
        _ISOWORD_NODE* f = appendFollower(e, N, st->SUSilence);
        if (f == nullptr) return 1;
        f->u.WordID = value;
      }
      continue;
    }
    // An inactive word is skipped after the end-of-sentence test, so the mask can't remove a
    // sentence end. What was built up to here stays marked open and is pruned if nothing else
    // continues it.
    if (!maskBit(st->pActiveWordMask, F)) continue;
    // The start word at depth 1 gets no separator and no entry here; its followers hang directly
    // below the root and begin their chains with ISOWORD_NO_PREV.
    if (st->NbrCurWords > 1 && attach < 0) {
      // W is complete: a silence node separates it from the next word.
      NewWordIndex = AddWordToBacktrace(st, static_cast<s32>(W), P);
      if (NewWordIndex == ISOWORD_NO_PREV) return 1;
      attach = firstInner(N, st->SUSilence);
      if (attach < 0) {
        _ISOWORD_NODE* f = appendFollower(e, N, st->SUSilence);
        if (f == nullptr) return 1;
        f->pToken = kOpen;
        attach = N->NrFol - 1;
      }
    }
    for (u32 p = bow[F]; p < bow[F + 1]; ++p) {
      const u16* pron = st->pCtxLexicon + bow[p];
      // The first item of a pronunciation is its kind, so the units or phenoms are one fewer than
      // the record's length.
      const u32 nItems = bow[p + 1] - bow[p] - 1;
      const u16* units = pron + 1;
      u32 nUnits = nItems;
      if (pron[0] != kKindSpeechUnits) {
        if (AddUserWordToLngSpeechUnitLex(st, pron + 1, nItems, &nUnits)) return 1;
        units = st->UserWordSpeechUnits;
      }
      // Followers may move when N grows, so the attachment node is found again each time.
      _ISOWORD_NODE* X = attach < 0 ? N : &N->u.pFol[attach];
      // Walks down as far as existing inner nodes match and branches off at the first unit that
      // differs. Pronunciations 5 7 9 and 5 7 8 therefore share the nodes for 5 and 7.
      for (u32 j = 0; j < nUnits; ++j) {
        const s32 i = firstInner(X, units[j]);
        if (i >= 0) {
          X = &X->u.pFol[i];
          continue;
        }
        X = appendFollower(e, X, units[j]);
        if (X == nullptr) return 1;
        X->pToken = kOpen;
      }
      // X stays valid during this call: the recursion replaces follower arrays at or below X,
      // while X itself lies in its parent's array.
      if (AddFollowers(st, X, F, NewWordIndex)) return 1;
    }
  }
  // Reached on success only; a failure abandons the whole build, and buildTree sets the count back
  // to 0 for the next one.
  st->NbrCurWords--;
  return 0;
}

// Removes the marked nodes that ended up without followers, bottom-up, and clears the marks.
bool pruneDeadEnds(_ENGINE* e, _ISOWORD_NODE* N) {
  u32 keep = 0;
  for (u32 i = 0; i < N->NrFol; ++i) {
    _ISOWORD_NODE* f = &N->u.pFol[i];
    // The followers are cleaned first, so a node whose whole subtree was dead has NrFol 0 by the
    // time it is judged here.
    if (!pruneDeadEnds(e, f)) return false;
    if (f->NrFol != 0 || f->pToken != kOpen) keep++;
  }
  if (keep != N->NrFol) {
    _ISOWORD_NODE* a = keep ? allocNodeArray(e, keep) : nullptr;
    if (keep && a == nullptr) return false;
    u32 j = 0;
    // Nodes are copied by value and keep their follower arrays. The ones left out have no
    // followers, so releasing the old array loses nothing.
    for (u32 i = 0; i < N->NrFol; ++i)
      if (N->u.pFol[i].NrFol != 0 || N->u.pFol[i].pToken != kOpen) a[j++] = N->u.pFol[i];
    freeNodeArray(e, N->u.pFol, N->NrFol);
    N->u.pFol = a;
    N->NrFol = static_cast<u16>(keep);
  }
  // The marks may be cleared only after the selection above, which depends on them. N's own mark
  // is left for its parent to test.
  for (u32 i = 0; i < N->NrFol; ++i) N->u.pFol[i].pToken = nullptr;
  return true;
}

// Debug statistics: nodes per depth and follower count, inside the table's bounds.
u32 s_stats[kStatLevels][kStatFollowers];

void countNode(const _ISOWORD_NODE* N, u32 depth, u32* pMaxLevel) {
  if (depth >= kStatLevels) return;
  if (depth > *pMaxLevel) *pMaxLevel = depth;
  // A node with 2048 or more followers is left out of the table, but its followers are still
  // visited.
  if (N->NrFol < kStatFollowers) s_stats[depth][N->NrFol]++;
  for (u32 i = 0; i < N->NrFol; ++i) countNode(&N->u.pFol[i], depth + 1, pMaxLevel);
}

void CountFollowers(_ENGINE* e, const _ISOWORD_NODE* root) {
  if (!gv_bDBGInitialised) return;  // only the trace reads the table
  std::memset(s_stats, 0, sizeof s_stats);
  u32 maxLevel = 0;
  countNode(root, 0, &maxLevel);
  for (u32 l = 0; l <= maxLevel; ++l) {
    DBG_TRACEARG(DBG_LEVEL_DETAIL, e, "Tree Level %d\n", static_cast<int>(l));
    for (u32 f = 0; f < kStatFollowers; ++f)
      if (s_stats[l][f])
        DBG_TRACEARG(DBG_LEVEL_DETAIL, e, "  Nodes with %d followers: %d\n", static_cast<int>(f),
                     static_cast<int>(s_stats[l][f]));
  }
}

// The single speech unit of the start or stop word w; 0 when it has one, else 1 after the trace.
u8 singleUnit(_ENGINE* e, const u32* bow, const u16* lex, u32 w, bool start, u16* pUnit) {
  const u32 p = bow[w];
  // One pronunciation, whose record has length 2: the kind and a single unit.
  if (bow[w + 1] - p != 1 || bow[p + 1] - bow[p] != 2) {
    if (start)
      DBG_TRACEARG(DBG_LEVEL_FAIL, e, "Start Word In Syntax can have only 1 transcription.\n");
    else
      DBG_TRACEARG(DBG_LEVEL_FAIL, e, "Stop Word In Syntax can have only 1 transcription.\n");
    return 1;
  }
  if (lex[bow[p]] != kKindSpeechUnits) {
    if (start)
      DBG_TRACEARG(DBG_LEVEL_FAIL, e, "No userwords are allowed as start word.\n");
    else
      DBG_TRACEARG(DBG_LEVEL_FAIL, e, "No userwords are allowed as stop word.\n");
    return 1;
  }
  *pUnit = lex[bow[p] + 1];
  return 0;
}

// Keeps pointers into the context's own tables instead of copies, so the context must outlive this
// record.
u8 CreateSecondPassInfo_ForChinese_TreeCtx(_ENGINE* e, const u16* lex, const u32* bow) {
  auto* info = static_cast<_CHINESE_SECONDPASSINFO*>(heap_Alloc(e->hHeap, sizeof(_CHINESE_SECONDPASSINFO)));
  if (info == nullptr) return 1;
  info->pCtxLexicon = lex;
  // bow[0] is the index of the first pronunciation entry, so this skips the word part of the
  // array.
  info->pCtxPronBegin = bow + bow[0];
  if (e->CtxInfo.pChineseSecondPassInfo) heap_Free(e->hHeap, e->CtxInfo.pChineseSecondPassInfo);
  e->CtxInfo.pChineseSecondPassInfo = info;
  return 0;
}

u8 buildTree(_ADDFOLL_STATIC* st, const _ASRSPI_CONTEXT* pCtx, u32 nWords) {
  _ENGINE* e = st->pEngine;
  const u16* props = pCtx->contextGetpWordProp(pCtx);
  // Non-terminal words are always active. The start and stop words are the last ones seen
  // up to the first word by which both kinds have been seen.
  s64 start = -1, stop = -1;
  for (u32 w = 0; w < nWords; ++w) {
    // Goes before the continue below, because the mask has to be completed for all words even
    // after the start and stop words are known.
    if (!(props[w] & CONTEXT_PROP_MENU)) setMaskBit(st->pActiveWordMask, w);
    if (start >= 0 && stop >= 0) continue;
    if (props[w] & CONTEXT_PROP_START) start = w;
    if (props[w] & CONTEXT_PROP_STOP) stop = w;
  }
  if (start < 0 || stop < 0) {
    DBG_TRACEARG(DBG_LEVEL_FAIL, e, "No start or stop word in syntax.\n");
    return 1;
  }
  u16 startUnit = 0;
  if (singleUnit(e, st->pCtxBeginOfWords, st->pCtxLexicon, static_cast<u32>(start), true, &startUnit)) return 1;
  _ISOWORD_NODE* root = allocNodeArray(e, 1);
  if (root == nullptr) return 1;
  *root = {};
  root->PhoID = startUnit;
  // Hooked into the engine before anything else can fail, so that FreeTree can release a partial
  // tree.
  e->CtxInfo.pCtxTree = root;
  if (singleUnit(e, st->pCtxBeginOfWords, st->pCtxLexicon, static_cast<u32>(stop), false, &st->SUSilence)) return 1;
  st->LastBacktraceIndex = 0;
  st->NbrCurWords = 0;
  if (AddFollowers(st, root, static_cast<u32>(start), ISOWORD_NO_PREV)) return 1;
  // Runs before the tree is used: an open node without followers would otherwise be taken for a
  // leaf and its u read as a word value.
  if (!pruneDeadEnds(e, root)) return 1;
  CountFollowers(e, root);
  e->CtxInfo.pDynProgCtxInfo = nullptr;
  e->CtxInfo.pNewWordID2OldWordID = nullptr;
  if (e->pLang->langCheckBitField(e->pLang, LANG_BIT_TONAL) &&
      CreateSecondPassInfo_ForChinese_TreeCtx(e, st->pCtxLexicon, st->pCtxBeginOfWords))
    return 1;
  return 0;
}

// Releases everything below N but not N itself, which is part of its parent's array; FreeTree
// releases the root as an array of one.
void freeSubtree(_ENGINE* e, _ISOWORD_NODE* N) {
  for (u32 i = 0; i < N->NrFol; ++i) freeSubtree(e, &N->u.pFol[i]);
  freeNodeArray(e, N->u.pFol, N->NrFol);
  N->NrFol = 0;
}

// Number of states of a unit. A language unit's record has two class entries besides its phonemes;
// a user-word unit has one state per phenom.
u32 unitStates(const _ENGINE* e, u16 PhoID) {
  const u32 nSU = e->pLang->langGetNbrSpeechUnit(e->pLang);
  if (PhoID < nSU) {
    const u32* su = e->pLang->langGetpSpeechUnit(e->pLang);
    return su[PhoID + 1] - su[PhoID] - 2;
  }
  const u32 k = PhoID - nSU - 1u;
  return e->pFirstPhenomOfUserWordSpeechUnit[k + 1] - e->pFirstPhenomOfUserWordSpeechUnit[k];
}

// Weight of a node reached with `budget` states left in the 12-state window.
const float aNodesFr[13] = {0.135781f, 0.165789f, 0.202428f, 0.247165f, 0.301789f, 0.368485f, 0.44992f,
                            0.549353f, 0.670761f, 0.819f,    1.0f,      1.0f,      1.0f};

// Weighted count of the nodes reachable from N within `budget` states. With N of 3 states and
// budget 12, two followers of 9 states each are reached with 9 left: 1.0 + 2 * 0.819 = 2.638.
float CalcNrNodes(const _ENGINE* e, const _ISOWORD_NODE* N, s32 budget) {
  const float w = aNodesFr[budget];
  const s32 rest = budget - static_cast<s32>(unitStates(e, N->PhoID));
  // Stopping here keeps the budget of the calls below at 1 or more, hence inside the weight table.
  if (rest < 1) return w;
  float sum = w;
  for (u32 i = 0; i < N->NrFol; ++i) sum += CalcNrNodes(e, &N->u.pFol[i], rest);
  return sum;
}

// Finds the largest window count in the tree. To save work, a node is evaluated only if it has
// more than a tenth of the largest follower count met so far: with a maximum of 50 it needs at
// least 6.
void CalcNrNodes10(const _ENGINE* e, const _ISOWORD_NODE* N, u32* pMaxBranch, float* pBest) {
  if (static_cast<double>(N->NrFol) > 0.1 * static_cast<double>(*pMaxBranch)) {
    if (N->NrFol > *pMaxBranch) *pMaxBranch = N->NrFol;
    const float v = CalcNrNodes(e, N, 12);
    if (v > *pBest) *pBest = v;
  }
  for (u32 i = 0; i < N->NrFol; ++i) CalcNrNodes10(e, &N->u.pFol[i], pMaxBranch, pBest);
}

// Number of words a leaf's value stands for: 1 for a plain word number, else the length of the
// chain behind the complemented index.
u32 chainLength(const _ENGINE* e, s32 value) {
  if (value >= 0) return 1;
  u32 n = 0;
  for (u32 i = ~static_cast<u32>(value); i != ISOWORD_NO_PREV; i = e->pBacktraceArray[i].u32PrevWordIdx) n++;
  return n;
}

// Counts words per leaf, repeats included. It must visit and count exactly as _GetWordsInTree
// writes, because its result sizes that method's output array.
u32 _CountWordsInTree(const _ENGINE* e, const _ISOWORD_NODE* N) {
  // A root without followers is an empty tree, not a leaf, so its u is not read as a word.
  if (N->NrFol == 0) return N == e->CtxInfo.pCtxTree ? 0 : chainLength(e, N->u.WordID);
  u32 n = 0;
  for (u32 i = 0; i < N->NrFol; ++i) n += _CountWordsInTree(e, &N->u.pFol[i]);
  return n;
}

// Writes the words of each leaf and returns the next free slot. There is no bounds check; the
// caller must have sized the array with _CountWordsInTree.
u32* _GetWordsInTree(const _ENGINE* e, const _ISOWORD_NODE* N, u32* out) {
  if (N->NrFol == 0) {
    if (N == e->CtxInfo.pCtxTree) return out;
    if (N->u.WordID >= 0) {
      *out++ = static_cast<u32>(N->u.WordID);
      return out;
    }
    for (u32 i = ~static_cast<u32>(N->u.WordID); i != ISOWORD_NO_PREV; i = e->pBacktraceArray[i].u32PrevWordIdx)
      *out++ = static_cast<u32>(e->pBacktraceArray[i].s32WordID);
    return out;
  }
  for (u32 i = 0; i < N->NrFol; ++i) out = _GetWordsInTree(e, &N->u.pFol[i], out);
  return out;
}

int CompareIDs(const void* a, const void* b) {
  const u32 x = *static_cast<const u32*>(a), y = *static_cast<const u32*>(b);
  // Compared rather than subtracted, as the difference of two u32 values need not fit an int.
  return x < y ? -1 : x > y ? 1 : 0;
}

// Fills the caller's object as an interface to the activated context; false if no context is
// activated.
bool activatedContext(const _ENGINE* e, _ASRSPI_CONTEXT* pCtx) {
  if (e->ActivatedContext == nullptr || e->ActivatedContext->pCtx == nullptr) return false;
  FillContextV2VirtualTable(pCtx);
  pCtx->pCtx = e->ActivatedContext->pCtx;
  return true;
}

}  // namespace

u8 intCreateCtxTree(_ENGINE* pEngine, const _ASRSPI_CONTEXT* pCtx, const u32* pidWords, u32 NbrWords) {
  _ADDFOLL_STATIC st{};
  st.pEngine = pEngine;
  st.pSyntax = pCtx->contextGetpSyntax(pCtx);
  st.pCtxLexicon = pCtx->contextGetpLex(pCtx);
  st.pCtxBeginOfWords = pCtx->contextGetpBeginOfWords(pCtx);
  const u32 nWords = pCtx->contextGetNbrWord(pCtx);
  if (nWords == 0) return 1;
  // Rounds up to whole bytes: 8 words take 1 byte, 9 take 2. The subtraction is why 0 words are
  // refused first.
  const u32 maskBytes = (nWords - 1) / 8 + 1;
  st.pActiveWordMask = static_cast<u8*>(heap_Alloc(pEngine->hHeap, maskBytes));
  if (st.pActiveWordMask == nullptr) {
    DBG_TRACEARG(DBG_LEVEL_FAIL, pEngine, "Error allocating memory.\n");
    return 1;
  }
  if (pidWords) {
    std::memset(st.pActiveWordMask, 0, maskBytes);
    for (u32 i = 0; i < NbrWords; ++i)
      if (pidWords[i] < nWords) setMaskBit(st.pActiveWordMask, pidWords[i]);  // others name no word
  } else {
    std::memset(st.pActiveWordMask, 0xFF, maskBytes);
  }
  const u8 r = buildTree(&st, pCtx, nWords);
  heap_Free(pEngine->hHeap, st.pActiveWordMask);
  return r;
}

u8 CreateCtxTree(_ENGINE* pEngine, const _ASRSPI_CONTEXT* pCtx) { return intCreateCtxTree(pEngine, pCtx, nullptr, 0); }

u8 CreateActiveWordsCtxTree(_ENGINE* pEngine, const u32* pidWords, u32 NbrWords) {
  _ASRSPI_CONTEXT ctx;
  if (!activatedContext(pEngine, &ctx)) return 1;
  // A null list means every word to the common builder, so an empty selection needs a real pointer
  // with count 0.
  static const u32 kNoWords[1] = {0};
  return intCreateCtxTree(pEngine, &ctx, pidWords ? pidWords : kNoWords, pidWords ? NbrWords : 0);
}

void FreeTree(_ENGINE* pEngine) {
  if (_ISOWORD_NODE* root = pEngine->CtxInfo.pCtxTree) {
    freeSubtree(pEngine, root);
    freeNodeArray(pEngine, root, 1);
    pEngine->CtxInfo.pCtxTree = nullptr;
  }
  if (pEngine->pBacktraceArray) heap_Free(pEngine->hHeap, pEngine->pBacktraceArray);
  pEngine->pBacktraceArray = nullptr;
  pEngine->NbrBacktraceAllocated = 0;
  if (pEngine->pUserWordLngSpeechUnitLex) heap_Free(pEngine->hHeap, pEngine->pUserWordLngSpeechUnitLex);
  pEngine->pUserWordLngSpeechUnitLex = nullptr;
  pEngine->NbrUserWordPhenomsAllocated = 0;
  if (pEngine->pFirstPhenomOfUserWordSpeechUnit) heap_Free(pEngine->hHeap, pEngine->pFirstPhenomOfUserWordSpeechUnit);
  pEngine->pFirstPhenomOfUserWordSpeechUnit = nullptr;
  // The counts must return to 0 with the arrays: the next build numbers its pseudo units and
  // places its phenoms from them.
  pEngine->NbrUserWordSpeechUnits = 0;
}

u32 CalcAccuracyCtxTree(_ENGINE* pEngine) {
  u32 maxBranch = 0;
  float best = 0.0f;
  if (pEngine->CtxInfo.pCtxTree) CalcNrNodes10(pEngine, pEngine->CtxInfo.pCtxTree, &maxBranch, &best);
  // Rounds the count to the nearest integer and adds a base of 135: a best count of 2.638 gives
  // 138, and no tree gives 135.
  return static_cast<u32>(0.5f + best) + 135;
}

s32 GetIsolatedWordDpActiveWords(_ENGINE* pEngine, u32** ppidWords, u32* pNbrWords) {
  _ASRSPI_CONTEXT ctx;
  const _ISOWORD_NODE* root = pEngine->CtxInfo.pCtxTree;
  if (root == nullptr || !activatedContext(pEngine, &ctx))
    return _tosErrorLog(&pEngine->Object, ERR_CONTEXT_WRONG_HANDLE, "ERR_CONTEXT_WRONG_HANDLE");
  const u32 nWords = ctx.contextGetNbrWord(&ctx);
  const u16* props = ctx.contextGetpWordProp(&ctx);
  u32 nonTerm = 0;  // GetNbrNonTermWords
  for (u32 w = 0; w < nWords; ++w) nonTerm += (props[w] & CONTEXT_PROP_MENU) ? 0 : 1;
  // An upper bound on the result, since a word occurring in several sentences is counted once for
  // each.
  const u64 total = static_cast<u64>(nonTerm) + _CountWordsInTree(pEngine, root);
  u32* ids = nullptr;
  if (total) {
    if (total * sizeof(u32) <= 0xFFFFFFFFu)
      ids = static_cast<u32*>(heap_Alloc(pEngine->hHeap, static_cast<u32>(total * sizeof(u32))));
    if (ids == nullptr) return _tosErrorLog(&pEngine->Object, ERR_MALLOC, "ERR_MALLOC");
    u32* out = ids;
    for (u32 w = 0; w < nWords; ++w)  // CopyNonTerminalWords
      if (!(props[w] & CONTEXT_PROP_MENU)) *out++ = w;
    _GetWordsInTree(pEngine, root, out);
    std::qsort(ids, static_cast<size_t>(total), sizeof(u32), CompareIDs);
  }
  // After sorting, repeats are adjacent and are squeezed out in place: 3 3 5 becomes 3 5. With a
  // total of 0 the caller gets a null array, count 0 and success.
  u32 n = 0;
  for (u64 i = 0; i < total; ++i)
    if (n == 0 || ids[n - 1] != ids[i]) ids[n++] = ids[i];
  *ppidWords = ids;
  *pNbrWords = n;
  return 0;
}

s32 SetIsolatedWordDpActiveWords(_ENGINE* pEngine, const u32* pidWords, u32 NbrWords) {
  if (pEngine->CtxInfo.pCtxTree == nullptr)
    return _tosErrorLog(&pEngine->Object, ERR_CONTEXT_WRONG_HANDLE, "ERR_CONTEXT_WRONG_HANDLE");
  // The searches must be told that the context is gone before FreeTree releases the nodes they may
  // still point to.
  if (_tosControl(&pEngine->Object, ARCHI_CTXDELETED, "ARCHI_CTXDELETED", 0, 0))
    return static_cast<s32>(pEngine->Tos.ErrorLog);
  FreeTree(pEngine);
  static const u32 kNoWords[1] = {0};
  // A failed build leaves its partial tree on the engine, and the searches are not given it.
  if (CreateActiveWordsCtxTree(pEngine, NbrWords ? pidWords : kNoWords, NbrWords)) return 1;
  // A local, so the pointer sent along with the message is valid only while the call lasts.
  ISOWORD_USERWORD_LNG uw{pEngine->pUserWordLngSpeechUnitLex, pEngine->pFirstPhenomOfUserWordSpeechUnit};
  if (_tosControl(&pEngine->Object, ARCHI_CHANGECTX, "ARCHI_CHANGECTX",
                  reinterpret_cast<TOSPARAM>(pEngine->CtxInfo.pCtxTree), reinterpret_cast<TOSPARAM>(&uw))) {
    // The searches did not all accept the new tree, so the context is dropped rather than left
    // half installed.
    DropContext(pEngine, ContextDrop::Lost);
    return static_cast<s32>(pEngine->Tos.ErrorLog);
  }
  return 0;
}
