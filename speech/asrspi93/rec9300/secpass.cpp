// Second-pass context builders for non-tonal languages, after the n-best search and after the
// tree search: merge the first-pass word sequences into a prefix tree of (word,
// pronunciation) nodes, insert the language's transcription words on the links whose speech-
// unit junction has phonemes, and flatten the result into a compiled context.
#include "speech/asrspi93/rec9300/secpass.h"

#include <cstring>

#include "speech/asrspi93/rec9300/ctxinfo.h"
#include "speech/asrspi93/rec9300/secpass_build.h"
#include "speech/blocks/isoword.h"
#include "speech/heapspi/heapspi.h"

namespace {

using secpass::_NODE;
using secpass::_VERTEX;
// Kind value in front of a pronunciation's items in the context lexicon; pronItems separates it
// from the items.
constexpr u16 kKindSpeechUnits = 1;
constexpr u16 kKindPhonemes = 2;

// The speech-unit table starts with u32 offsets, one past the last unit included, and unit u's
// record runs from pSU[u] to pSU[u + 1]. Two leading values of the record are classes, not
// phonemes, hence the minus 2: offsets 100 and 105 give three phonemes.
u32 unitPhonemes(const u32* pSU, u32 u) { return pSU[u + 1] - pSU[u] - 2; }
// The offsets count u16 values from the start of the table, so the pointer must be cast before the
// offset is added.
const u16* unitRecord(const u32* pSU, u32 u) { return reinterpret_cast<const u16*>(pSU) + pSU[u]; }

// The units of a kind-1 pronunciation whose phonemes the second pass keeps: all of them for
// up to two units, else all but the outer two (their junctions are the transcription words).
void keptUnits(u32 n, u32* first, u32* last) {
  *first = n > 2 ? 1 : 0;
  *last = n > 2 ? n - 1 : n;
}

// The first-pass n-best context: the kept entries and classes come from its second-pass
// information, the entries themselves from its dictionary.
struct NBestSource {
  _ENGINE* e;
  const _DYNPROG_CTXINFO* fp;
  // Always succeeds; the status exists so that flatten can treat both sources alike.
  u8 info(u32 pron, _SECONDPASSINFO* out) const {
    *out = e->CtxInfo.pSecondPassInfo[pron];
    return 0;
  }
  u16 props(u32 word) const { return fp->pWordProps[word]; }
  void put(u32 pron, u32* pDictIndex, _DICTSTATE** ppState, u32 w) const {
    putWordInDict(&e->CtxInfo.pSecondPassInfo[pron], pDictIndex, ppState, fp->pStateInDict, w);
  }
};

// A tree context: everything from the context's lexicon.
struct TreeSource {
  _ENGINE* e;
  const _ASRSPI_CONTEXT* ctx;
  u8 info(u32 pron, _SECONDPASSINFO* out) const { return GetSecondPassInfo(e, ctx, out, pron); }
  u16 props(u32 word) const { return ctx->contextGetpWordProp(ctx)[word]; }
  void put(u32 pron, u32* pDictIndex, _DICTSTATE** ppState, u32 w) const {
    putWordInDict(e, ctx, pron, pDictIndex, ppState, w);
  }
};

// Links the tree words and the transcription words; the tables must be built.
template <class Source>
u8 flatten(_ENGINE* e, secpass::Tree& t, const Source& src) {
  using secpass::kNone;
  // newRecord has already hung this record on the engine. Each array below is stored in it as soon
  // as it is allocated, so a plain return 1 leaves the cleanup to build.
  _DYNPROG_CTXINFO* ci = e->CtxInfo.pSecondPassDynProgCtxInfo;
  const _LANGUAGE* L = e->pLang;
  const u32 nClass = L->langGetNbrSpeechUnitClass(L);
  const void* tw = L->langGetpTransWord(L);
  const u16* twLex = L->transwGetpTransWordLex(tw);
  // Two-level table: wb[j] to wb[j + 1] is the range of pronunciation entries for class pair j,
  // and those entries, also in wb, are offsets into twLex.
  const u16* wb = L->transwGetpBeginOfTransWords(tw);
  _NODE* nodes = t.pNodeTable;
  _VERTEX* links = t.pVertexTable;

  // The root yields no word: node i becomes second-pass word i - 1, and transcription words take
  // the ids from nNonTrans up.
  const u32 nNonTrans = t.NextNode - 1;
  // Links out of the root are not successors of any word. They only mark start words, so they are
  // taken off the syntax size.
  u32 nStart = 0;
  for (u16 v = nodes[0].iVertex; v != kNone; v = links[v].iVertex) ++nStart;
  u32 nVert = t.NextVertex - nStart, nWords = nNonTrans, nPron = nNonTrans;
  // Summed in 64 bits so that the total cannot wrap before it is compared with the limit.
  u64 dictSize = 0;
  for (u32 i = 1; i <= nNonTrans; ++i) {
    _SECONDPASSINFO from{}, to{};
    if (src.info(nodes[i].OldPronID, &from)) return 1;
    dictSize += from.Size;
    for (u16 v = nodes[i].iVertex; v != kNone; v = links[v].iVertex) {
      if (src.info(nodes[links[v].iNode].OldPronID, &to)) return 1;
      // The row is the right class of the word being left, the column the left class of the word
      // being entered. With 10 classes, right class 3 followed by left class 4 gives junction 34.
      const u16 j = u16(to.LeftSpeechUnitClass + from.RightSpeechUnitClass * nClass);
      // Phonemes of all pronunciations of the junction together, from the first one's offset to
      // the end of the last. Zero means the two words follow each other directly.
      const u32 phonemes = u32(wb[wb[j + 1]]) - wb[wb[j]];
      if (phonemes == 0) {
        links[v].TransWordIndex = kNone;
        continue;
      }
      links[v].TransWordIndex = j;
      dictSize += phonemes;
      // A transcription word T turns the link A to B into A to T and T to B: one more word and one
      // more successor entry. It belongs to this link alone, even if another link has the same
      // junction.
      ++nWords;
      ++nVert;
      nPron += u32(wb[j + 1]) - wb[j];
    }
  }
  // Each pronunciation is followed by two entries holding its word id, low and high half.
  dictSize += 2ull * nPron;
  // Entries take two bytes, so this limit keeps the byte count of the allocation below 2^31.
  if (dictSize > 0x3FFFFFFF) return 1;

  if (CreateMenuMasks(e, ci, nWords)) return 1;
  // Layout: nWords + 1 begin positions, then the successor lists. Word w's successors are
  // syn[syn[w]] up to, but not including, syn[syn[w + 1]].
  u32* syn = static_cast<u32*>(heap_Alloc(e->hHeap, (nWords + nVert + 1) * 4));
  ci->pSyntax = syn;
  // Zeroed because the loops below add bits to the properties and test for a word that has the
  // start bit alone.
  u16* props = static_cast<u16*>(heap_Calloc(e->hHeap, nWords, 2));
  ci->pWordProps = props;
  s16* pen = static_cast<s16*>(heap_Alloc(e->hHeap, nWords * 2));
  ci->pWordPenalties = pen;
  // Layout: nWords + 1 begin positions, nPron dictionary indices, and one closing index that ends
  // the last pronunciation, hence the + 2.
  u32* bw = static_cast<u32*>(heap_Alloc(e->hHeap, (nWords + nPron + 2) * 4));
  ci->pBeginOfWords = bw;
  _DICTSTATE* dict = static_cast<_DICTSTATE*>(heap_Alloc(e->hHeap, u32(dictSize) * 2));
  ci->pStateInDict = dict;
  _NEWID2OLDID* map = static_cast<_NEWID2OLDID*>(heap_Alloc(e->hHeap, nWords * u32(sizeof(_NEWID2OLDID))));
  e->CtxInfo.pNewWordID2OldWordID = map;
  if (!syn || !props || !pen || !bw || !dict || !map) return 1;

  // Must run before the main loop, which recognises start words by this value.
  for (u16 v = nodes[0].iVertex; v != kNone; v = links[v].iVertex) props[links[v].iNode - 1] = CONTEXT_PROP_START;
  u32 synPos = nWords + 1, bwPos = nWords + 1, dictIndex = 0, transId = nNonTrans;
  _DICTSTATE* st = dict;
  for (u32 i = 1; i <= nNonTrans; ++i) {
    const u32 w = i - 1;
    const _NODE& nd = nodes[i];
    map[w] = {nd.OldWordID, nd.OldPronID};
    syn[w] = synPos;
    bw[w] = bwPos;
    bw[bwPos++] = dictIndex;
    src.put(nd.OldPronID, &dictIndex, &st, w);
    // A leaf does not take over the first-pass properties: it ends up with the stop bit, plus the
    // start bit if it also begins a sentence.
    if (nd.iVertex == kNone) {
      props[w] |= CONTEXT_PROP_STOP;
    } else {
      // Start words keep the start bit only; other words with successors take the properties of
      // the word they came from.
      if (props[w] != CONTEXT_PROP_START) props[w] = src.props(nd.OldWordID);
      // A hypothesis that ended here still ends here when a longer one continues it.
      if (nd.bEnd) props[w] |= CONTEXT_PROP_STOP;
    }
    // Without the menu bit, as on start words and leaves, a word costs no penalty.
    pen[w] = (props[w] & CONTEXT_PROP_MENU) ? e->WordPenalty : s16(0);
    // Transcription ids are handed out here in node and link order. The second loop must walk the
    // tables in the same order, or the ids would name the wrong junctions.
    for (u16 v = nd.iVertex; v != kNone; v = links[v].iVertex)
      syn[synPos++] = links[v].TransWordIndex == kNone ? u32(links[v].iNode) - 1 : transId++;
  }
  // Closes the last tree word's successor list and at the same time opens the first transcription
  // word's list; the next line does the same for pronunciations.
  syn[nNonTrans] = synPos;
  bw[nNonTrans] = bwPos;
  transId = nNonTrans;
  // Tree words are complete, so the transcription words can be appended with their ids,
  // pronunciations and successor lists all in rising order.
  for (u32 i = 1; i <= nNonTrans; ++i) {
    for (u16 v = nodes[i].iVertex; v != kNone; v = links[v].iVertex) {
      const u16 j = links[v].TransWordIndex;
      if (j == kNone) continue;
      const u32 id = transId++;
      map[id] = {SECPASS_TRANSWORD, SECPASS_TRANSWORD};
      u32* cursor = bw + bwPos;
      putTransWordInDict(&cursor, &dictIndex, &st, id, wb + wb[j], wb + wb[j + 1], twLex);
      bwPos = u32(cursor - bw);
      bw[id + 1] = bwPos;
      // The only successor of a transcription word is the target of the link it was inserted on.
      syn[synPos++] = u32(links[v].iNode) - 1;
      syn[id + 1] = synPos;
      pen[id] = 0;
    }
  }
  bw[bwPos] = dictIndex;
  // The entries counted through src.info must equal those written through src.put and
  // putTransWordInDict; a difference fails the build.
  if (dictIndex != dictSize) return 1;
  ci->iOptionalSilence = 0;
  ci->uNbrOfWords = nWords;
  ci->uNrStatesInDict = dictIndex;
  return 0;
}

// Fresh zeroed record in the engine at once, so that every later failure frees it.
u8 newRecord(_ENGINE* e) {
  FreeSecondPassContext(e);
  // Zeroed so that FreeSecondPassContext finds null for arrays that a failed build never reached.
  _DYNPROG_CTXINFO* ci = static_cast<_DYNPROG_CTXINFO*>(heap_Calloc(e->hHeap, 1, sizeof(_DYNPROG_CTXINFO)));
  e->CtxInfo.pSecondPassDynProgCtxInfo = ci;
  return ci ? 0 : 1;
}

// Walks the hypotheses twice: first to check the states and measure pronunciations and length,
// then, with the tables allocated, to insert them one by one before flattening.
u8 buildFromNBest(_ENGINE* e, secpass::Tree& t, secpass::SeqWord*& seq) {
  const _DYNPROG_CTXINFO* fp = e->CtxInfo.pDynProgCtxInfo;
  const _DYNPROG_RESULT_NODE* first = e->pRes ? static_cast<const _DYNPROG_RESULT_NODE*>(e->pRes->pResult) : nullptr;
  if (!fp || !first || !e->CtxInfo.pSecondPassInfo) return 1;
  const u32* bw = fp->pBeginOfWords;
  // The state number is tested first because it indexes the dictionary; the word id found there is
  // then tested because it indexes the begin table.
  auto wordOf = [&](const _DYNPROG_RESULT_NODE* w, u32* id) {
    if (w->StateNbr >= fp->uNrStatesInDict) return false;
    *id = dictWordOf(fp->pStateInDict, w->StateNbr);
    return *id < fp->uNbrOfWords;
  };
  // Words shared by several hypotheses are counted each time, so this is an upper bound on the
  // nodes the merged tree needs.
  u64 nProns = 0;
  u32 hiPron = 0, longest = 0;
  for (const _DYNPROG_RESULT_NODE* h = first; h; h = h->pNext) {
    u32 len = 0;
    for (const _DYNPROG_RESULT_NODE* w = h->pInfo; w; w = w->pNext, ++len) {
      u32 id;
      if (!wordOf(w, &id)) return 1;
      const u32 n = bw[id + 1] - bw[id];
      nProns += n;
      if (n > hiPron) hiPron = n;
    }
    if (len > longest) longest = len;
  }
  if (secpass::allocTree(e, t, nProns, hiPron)) return 1;
  seq = static_cast<secpass::SeqWord*>(heap_Alloc(e->hHeap, (longest + 1) * u32(sizeof(secpass::SeqWord))));
  if (!seq) return 1;
  for (const _DYNPROG_RESULT_NODE* h = first; h; h = h->pNext) {
    u32 len = 0;
    for (const _DYNPROG_RESULT_NODE* w = h->pInfo; w; w = w->pNext) {
      u32 id = 0;
      if (!wordOf(w, &id)) return 1;  // checked above already; kept so the index is always known good
      // bw[0] is where the pronunciation entries begin, so the difference is a pronunciation index
      // counted from zero: with bw[0] = 6 and bw[id] = 9 the first pronunciation is 3.
      seq[len++] = {id, bw[id] - bw[0], bw[id + 1] - bw[id]};
    }
    if (secpass::insertSequence(t, seq, len)) return 1;
  }
  return flatten(e, t, NBestSource{e, fp});
}

u8 buildFromTree(_ENGINE* e, secpass::Tree& t, secpass::SeqWord*& seq) {
  _ASRSPI_CONTEXT ctx;
  FillContextV2VirtualTable(&ctx);
  if (!e->ActivatedContext || !e->pRes || !e->pRes->pResult) return 1;
  ctx.pCtx = e->ActivatedContext->pCtx;
  const u32 nWord = ctx.contextGetNbrWord(&ctx);
  const u32* bw = ctx.contextGetpBeginOfWords(&ctx);
  secpass::StartStop ends;
  if (secpass::findStartStop(&ctx, &ends)) return 1;
  const _WORDRESULT* res = static_cast<const _WORDRESULT*>(e->pRes->pResult);
  auto nProns = [&](u32 w) { return bw[w + 1] - bw[w]; };

  u64 total = 0;
  // The framing words join the link groups like any other word, so their pronunciation counts
  // belong in the maximum.
  u32 hiPron = nProns(ends.Start) > nProns(ends.Stop) ? nProns(ends.Start) : nProns(ends.Stop), longest = 0;
  for (u32 k = 0; k < e->NBest; ++k) {
    u32 len = 0;
    secpass::ChainWalk chain(e, res[k].WordID);
    for (u32 w; chain.next(&w); ++len) {
      if (w >= nWord) return 1;
      total += nProns(w);
      if (nProns(w) > hiPron) hiPron = nProns(w);
    }
    // next returns false both at the end of a chain and on a broken one; only this flag tells them
    // apart.
    if (chain.failed) return 1;
    total += nProns(ends.Start) + nProns(ends.Stop);
    if (len > longest) longest = len;
  }
  if (secpass::allocTree(e, t, total, hiPron)) return 1;
  // Sized by the longest chain met, so a chain beyond the sentence limit cannot overrun it.
  seq = static_cast<secpass::SeqWord*>(heap_Alloc(e->hHeap, (longest + 2) * u32(sizeof(secpass::SeqWord))));
  if (!seq) return 1;
  for (u32 k = 0; k < e->NBest; ++k)
    if (secpass::insertSequence(t, seq, secpass::framedSequence(e, bw, ends, res[k].WordID, seq))) return 1;
  return flatten(e, t, TreeSource{e, &ctx});
}

// Owns the working tables: the tree and the sequence buffer are released on success and failure
// alike, while the second-pass context survives only a success.
template <class Build>
u8 build(_ENGINE* e, Build b) {
  if (newRecord(e)) {
    FreeSecondPassContext(e);
    return 1;
  }
  // Zeroed so that freeTree works even when the builder fails before allocating anything.
  secpass::Tree t{};
  secpass::SeqWord* seq = nullptr;
  const u8 r = b(e, t, seq);
  if (seq) heap_Free(e->hHeap, seq);
  secpass::freeTree(e, t);
  if (r) FreeSecondPassContext(e);
  return r;
}

}  // namespace

namespace secpass {

u8 allocTree(_ENGINE* e, Tree& t, u64 nProns, u32 hiPron) {
  // Node and link indices are 16-bit with 0xFFFF reserved.
  t.NodeCap = u32(nProns + 1 < kNone ? nProns + 1 : kNone);
  // A new node gets one link from each pronunciation of the word before it, at most hiPron of
  // them. A word with two pronunciations after one with three takes six links.
  const u64 links = nProns * hiPron;
  t.VertexCap = u32(links < kNone ? links : kNone);
  t.pNodeTable = static_cast<_NODE*>(heap_Alloc(e->hHeap, t.NodeCap * u32(sizeof(_NODE))));
  t.pVertexTable = static_cast<_VERTEX*>(heap_Alloc(e->hHeap, (t.VertexCap + !t.VertexCap) * u32(sizeof(_VERTEX))));
  if (!t.pNodeTable || !t.pVertexTable) return 1;
  t.pNodeTable[0] = {0, 0, kNone, 0};
  t.NextNode = 1;
  t.NextVertex = 0;
  return 0;
}

// Clears the pointers, so a second call does nothing. The tonal builder relies on this: it frees
// the tree early and its build function frees it again.
void freeTree(_ENGINE* e, Tree& t) {
  if (t.pNodeTable) heap_Free(e->hHeap, t.pNodeTable);
  if (t.pVertexTable) heap_Free(e->hHeap, t.pVertexTable);
  t.pNodeTable = nullptr;
  t.pVertexTable = nullptr;
}

// Following first pronunciations is enough for the plain tree, because insertSequence gives all
// pronunciations of a word the same successors.
u32 descend(const Tree& t, const SeqWord* seq, u32 n, u32* pCur) {
  const _NODE* nodes = t.pNodeTable;
  const _VERTEX* links = t.pVertexTable;
  u32 cur = 0, i = 0;
  for (; i < n; ++i) {
    u32 found = 0;  // the root is never a link target
    for (u16 v = nodes[cur].iVertex; v != kNone; v = links[v].iVertex) {
      if (nodes[links[v].iNode].OldPronID == seq[i].FirstPron) {
        found = links[v].iNode;
        break;
      }
    }
    if (!found) break;
    cur = found;
  }
  *pCur = cur;
  return i;
}

// Keeps the matched prefix and appends the rest as groups, one per word, with the word's
// pronunciations in consecutive nodes. Every node of a group is linked to every node of the next,
// so the group is fully described by its first node and size.
u8 insertSequence(Tree& t, const SeqWord* seq, u32 n) {
  _NODE* nodes = t.pNodeTable;
  _VERTEX* links = t.pVertexTable;
  u32 cur;
  const u32 i = descend(t, seq, n, &cur);
  // descend stops on a word's first pronunciation, which is also the first node of its group. The
  // root is a group of one, and seq[i - 1] is not read when nothing matched.
  u32 groupFirst = cur, groupSize = cur == 0 ? 1 : seq[i - 1].NbrProns;
  for (u32 a = i; a < n; ++a) {
    const u32 np = seq[a].NbrProns;
    // Tested before this word is written. Words of the sequence added earlier stay in the tables,
    // so the caller has to give up the whole build.
    if (np == 0 || t.NextNode + np > t.NodeCap || t.NextVertex + u64(np) * groupSize > t.VertexCap) return 1;
    const u32 first = t.NextNode, firstLink = t.NextVertex;
    for (u32 k = 0; k < np; ++k) {
      nodes[first + k] = {seq[a].WordID, seq[a].FirstPron + k, kNone, 0};
      for (u32 p = 0; p < groupSize; ++p) {
        _VERTEX& v = links[firstLink + k * groupSize + p];
        v.iNode = u16(first + k);
        v.TransWordIndex = kNone;
        // The newest link heads the list: node k continues from node k - 1's link.
        v.iVertex = k > 0 ? u16(firstLink + (k - 1) * groupSize + p) : nodes[groupFirst + p].iVertex;
      }
    }
    // Done after the loop because the links of node 0 still need the old list heads. With
    // firstLink 10, groupSize 2 and np 3, source 0 gets head 14, followed by 12, 10 and its former
    // list.
    for (u32 p = 0; p < groupSize; ++p) nodes[groupFirst + p].iVertex = u16(firstLink + (np - 1) * groupSize + p);
    t.NextNode += np;
    t.NextVertex += np * groupSize;
    groupFirst = first;
    groupSize = np;
  }
  // The last word's nodes end a sentence. They are marked rather than given an empty link
  // list: a hypothesis that is a prefix of an earlier one would otherwise cut the earlier
  // one's continuation off, and one that extends an earlier one would lose the earlier end.
  for (u32 p = 0; p < groupSize; ++p) nodes[groupFirst + p].bEnd = 1;
  return 0;
}

const u16* pronItems(const _ASRSPI_CONTEXT* ctx, u32 PronID, u16* pKind, u32* pN) {
  const u16* lex = ctx->contextGetpLex(ctx);
  const u32* bw = ctx->contextGetpBeginOfWords(ctx);
  // The entry after a pronunciation's begin is its end, and one value goes to the kind: begin 40
  // and end 44 mean the kind at 40 and three items from 41.
  const u32 b = bw[bw[0] + PronID];
  *pKind = lex[b];
  *pN = bw[bw[0] + PronID + 1] - b - 1;
  return lex + b + 1;
}

u8 findStartStop(const _ASRSPI_CONTEXT* ctx, StartStop* out) {
  const u32 nWord = ctx->contextGetNbrWord(ctx);
  const u16* props = ctx->contextGetpWordProp(ctx);
  const u32* bw = ctx->contextGetpBeginOfWords(ctx);
  out->Start = out->Stop = 0xFFFFFFFFu;
  // Stops once both are found. Until then a later match replaces an earlier one, so of several
  // start words ahead of the first stop word the last is taken.
  for (u32 w = 0; w < nWord; ++w) {
    if (props[w] & CONTEXT_PROP_START) out->Start = w;
    if (props[w] & CONTEXT_PROP_STOP) out->Stop = w;
    if (out->Start != 0xFFFFFFFFu && out->Stop != 0xFFFFFFFFu) break;
  }
  // Every sequence is framed by the two; neither may be missing or without pronunciation.
  if (out->Start == 0xFFFFFFFFu || out->Stop == 0xFFFFFFFFu) return 1;
  return bw[out->Start + 1] == bw[out->Start] || bw[out->Stop + 1] == bw[out->Stop];
}

// The chain yields the last word first, so one walk counts and a second fills backwards from
// position len. Chain c, b, a becomes start, a, b, c, stop, and 5 is returned; seq needs room for
// two more words than the chain has.
u32 framedSequence(const _ENGINE* e, const u32* bw, const StartStop& ends, s32 WordID, SeqWord* seq) {
  auto word = [&](u32 w) { return SeqWord{w, bw[w] - bw[0], bw[w + 1] - bw[w]}; };
  u32 len = 0;
  ChainWalk count(e, WordID);
  for (u32 w; count.next(&w);) ++len;
  ChainWalk chain(e, WordID);
  seq[0] = word(ends.Start);
  for (u32 w, pos = len; chain.next(&w); --pos) seq[pos] = word(w);
  seq[len + 1] = word(ends.Stop);
  return len + 2;
}

ChainWalk::ChainWalk(const _ENGINE* e, s32 id) : e_(e) {
  // A non-negative id is itself the only word. A negative one encodes an index into the word
  // history: -1 is entry 0, -5 is entry 4.
  if (id >= 0) {
    word_ = u32(id);
    single_ = true;
  } else {
    idx_ = u32(-1 - id);
  }
}

bool ChainWalk::next(u32* w) {
  if (single_) {
    if (done_) return false;
    done_ = true;
    *w = word_;
    return true;
  }
  if (idx_ == ISOWORD_NO_PREV) return false;
  // The word history is the tree builder's; a chain leaving it or looping is refused.
  if (idx_ >= e_->NbrBacktraceAllocated || steps_++ >= e_->NbrBacktraceAllocated ||
      e_->pBacktraceArray[idx_].s32WordID < 0) {
    failed = true;
    return false;
  }
  *w = u32(e_->pBacktraceArray[idx_].s32WordID);
  idx_ = e_->pBacktraceArray[idx_].u32PrevWordIdx;
  return true;
}

}  // namespace secpass

u8 CreateSecondPassContext(_ENGINE* pEngine) { return build(pEngine, buildFromNBest); }

u8 CreateSecondPassTreeContext(_ENGINE* pEngine) { return build(pEngine, buildFromTree); }

// May be called at any stage of a build or twice in a row: missing parts are skipped and the
// engine's pointers are cleared.
void FreeSecondPassContext(_ENGINE* pEngine) {
  _CTXINFO& c = pEngine->CtxInfo;
  if (c.pNewWordID2OldWordID) {
    heap_Free(pEngine->hHeap, c.pNewWordID2OldWordID);
    c.pNewWordID2OldWordID = nullptr;
  }
  if (_DYNPROG_CTXINFO* ci = c.pSecondPassDynProgCtxInfo) {
    void* arrays[] = {ci->pBeginOfWords,
                      ci->pStateInDict,
                      const_cast<u32*>(ci->pSyntax),
                      ci->pWordPenalties,
                      const_cast<u16*>(ci->pWordProps),
                      ci->pucMenuMasks};
    // The arrays go before the record, since their pointers live in it.
    for (void* p : arrays)
      if (p) heap_Free(pEngine->hHeap, p);
    heap_Free(pEngine->hHeap, ci);
    c.pSecondPassDynProgCtxInfo = nullptr;
  }
}

u8 GetSecondPassInfo(_ENGINE* pEngine, const _ASRSPI_CONTEXT* pCtx, _SECONDPASSINFO* pSecondPassInfo, u32 PronID) {
  const u32* pSU = pEngine->pLang->langGetpSpeechUnit(pEngine->pLang);
  u16 kind;
  u32 n;
  const u16* items = secpass::pronItems(pCtx, PronID, &kind, &n);
  // A phoneme pronunciation has no units to take classes from, so both ends get the language's
  // class for user words, and all its phonemes count.
  if (kind == kKindPhonemes) {
    pSecondPassInfo->LeftSpeechUnitClass = pSecondPassInfo->RightSpeechUnitClass =
        u8(pEngine->pLang->langGetUserWordSpeechUnitClass(pEngine->pLang));
    pSecondPassInfo->Size = u16(n);
    return 0;
  }
  if (kind != kKindSpeechUnits) return 1;
  // The classes come from the outermost units even when keptUnits drops their phonemes, because
  // the junction with the neighbouring word depends on them.
  pSecondPassInfo->LeftSpeechUnitClass = u8(unitRecord(pSU, items[0])[0]);
  pSecondPassInfo->RightSpeechUnitClass = u8(unitRecord(pSU, items[n - 1])[1]);
  u32 first, last;
  keptUnits(n, &first, &last);
  u16 size = 0;
  // Units of 2, 3, 1 and 2 phonemes give 3 + 1 = 4, the outer two being left out.
  for (u32 k = first; k < last; ++k) size = u16(size + unitPhonemes(pSU, items[k]));
  pSecondPassInfo->Size = size;
  return 0;
}

namespace {
// Runs after the phonemes are written, as it flags the entry just before the cursor. The cursor
// and the index advance by the same amount, so the index stays the cursor's distance from the
// dictionary start. Id 0x00012345 is stored as 0x2345, then 0x0001.
void endWord(u32 count, u32* pDictIndex, _DICTSTATE** ppState, u32 WordID) {
  _DICTSTATE* s = *ppState;
  s[-1].StateIndex |= DICT_PRON_END;
  s[0].StateIndex = u16(WordID & 0xFFFF);
  s[1].StateIndex = u16(WordID >> 16);
  *ppState = s + 2;
  *pDictIndex += count + 2;
}
}  // namespace

void putWordInDict(const _SECONDPASSINFO* pSecondPassInfo, u32* pDictIndex, _DICTSTATE** ppState,
                   const _DICTSTATE* pOldDict, u32 WordID) {
  const u32 n = pSecondPassInfo->Size;
  std::memcpy(*ppState, pOldDict + pSecondPassInfo->StateDictIndex, n * sizeof(_DICTSTATE));
  *ppState += n;
  endWord(n, pDictIndex, ppState, WordID);
}

void putWordInDict(_ENGINE* pEngine, const _ASRSPI_CONTEXT* pCtx, u32 PronID, u32* pDictIndex, _DICTSTATE** ppState,
                   u32 WordID) {
  const u32* pSU = pEngine->pLang->langGetpSpeechUnit(pEngine->pLang);
  u16 kind;
  u32 n;
  const u16* items = secpass::pronItems(pCtx, PronID, &kind, &n);
  _DICTSTATE* s = *ppState;
  if (kind == kKindSpeechUnits) {
    u32 first, last;
    keptUnits(n, &first, &last);
    // Must select the same units as GetSecondPassInfo, whose size flatten has already counted.
    for (u32 k = first; k < last; ++k) {
      const u16* rec = unitRecord(pSU, items[k]);
      // Skips the two class values of the record. Multiplying by 4 leaves the two low bits of the
      // entry for flags.
      for (u32 j = 0; j < unitPhonemes(pSU, items[k]); ++j) (s++)->StateIndex = u16(rec[2 + j] * 4);
    }
  } else {
    // The kind is not tested again: flatten calls GetSecondPassInfo on each pronunciation first,
    // and that refuses other kinds.
    for (u32 k = 0; k < n; ++k) (s++)->StateIndex = u16(items[k] * 4);
  }
  const u32 count = u32(s - *ppState);
  *ppState = s;
  endWord(count, pDictIndex, ppState, WordID);
}

void putTransWordInDict(u32** ppBeginOfPron, u32* pDictIndex, _DICTSTATE** ppState, u32 WordID, const u16* pIndex,
                        const u16* pIndexEnd, const u16* pTransWordLex) {
  for (const u16* p = pIndex; p < pIndexEnd; ++p) {
    *(*ppBeginOfPron)++ = *pDictIndex;
    // The end is read from the following index entry, so for the last pronunciation the entry at
    // pIndexEnd must exist as well. Offsets 20 and 23 give three phonemes and, with the word id,
    // five dictionary entries.
    const u32 n = u32(p[1]) - p[0];
    _DICTSTATE* s = *ppState;
    for (u32 k = 0; k < n; ++k)
      s[k].StateIndex = u16(pTransWordLex[p[0] + k] * 4 + (k + 1 < n ? DICT_ENDBACKTRACE : DICT_PRON_END));
    s[n].StateIndex = u16(WordID & 0xFFFF);
    s[n + 1].StateIndex = u16(WordID >> 16);
    *ppState = s + n + 2;
    *pDictIndex += n + 2;
  }
}
