// Second-pass context builders for tonal languages: one tree node per pronunciation path of
// the first-pass hypotheses (with the optional silences the first pass took), expanded into
// one item word per speech unit, finals duplicated where their right neighbour branches, and
// every final with a known tone replaced through the tone conversion matrix by the variant
// for the tones of its neighbouring finals.
#include <cstring>

#include "common/byteorder.h"
#include "speech/asrspi93/rec9300/ctxinfo.h"
#include "speech/asrspi93/rec9300/secpass.h"
#include "speech/asrspi93/rec9300/secpass_build.h"
#include "speech/blocks/isoword.h"
#include "speech/heapspi/heapspi.h"

namespace {

using secpass::kNone;
// The pronunciation tree's links: the shared builders' links, their junction field unused.
using _CHINESE_VERTEX = secpass::_VERTEX;
using secpass::SeqWord;
using secpass::Tree;

constexpr u16 kKindSpeechUnits = 1;
constexpr u32 kNoLink = 0xFFFFFFFFu;
constexpr u16 kNoTone = 0xFFFF;  // left tone before any final: the utterance start

struct _TRANSLATED_NODE {
  u16 Type;  // 1 a speech unit, 0 a phoneme or silence item
  u32 OldWordID;
  u32 OldPronID;
  u16 Item;
  u16 Tone;
  u32 iVertex;  // first link, kNoLink for none
  u32 iTail;    // last link while the tree is built
  u8 bEnd;      // a hypothesis ends at this item
};

struct _TRANSLATED_VERTEX {
  u32 iNode;
  u32 iVertex;
};

// An item tree (translated or split) with its fill counters.
struct ItemTree {
  _TRANSLATED_NODE* pNodeTable;
  _TRANSLATED_VERTEX* pVertexTable;
  u32 NodeCap, LinkCap, NextNode, NextLink;
};

struct _GROUPED_ARGUMENTS_FOR_RECURSIVE_FUNCTIONS {
  _ENGINE* pEngine;
  Tree Prons;                        // pNodeTable, pVertexTable: the pronunciation tree
  ItemTree Translated;               // pTranslated_NodeTable, pTranslated_VertexTable
  ItemTree FinalSwapped_Translated;  // pFinalSwapped_Translated_NodeTable, _VertexTable
  const u16* pCtxLexicon;
  const u32* pCtxPronBegin;
  const u32* pSpeechUnitLex;
  const u8* pTCM;       // the tone conversion matrix, which may start at an odd address
  u16 OffsetForFinals;  // speech-unit id of the matrix's first final
  u16 NbrOfFinals;
  u16 NbrOfFinals_x_NbrOfLeftTones;
  u16 UnknownTone;
};
using Args = _GROUPED_ARGUMENTS_FOR_RECURSIVE_FUNCTIONS;

u32 unitPhonemes(const u32* pSU, u32 u) { return pSU[u + 1] - pSU[u] - 2; }
const u16* unitRecord(const u32* pSU, u32 u) { return reinterpret_cast<const u16*>(pSU) + pSU[u]; }

u8 allocItems(_ENGINE* e, ItemTree& t, u64 nodes, u64 links) {
  if (nodes >= kNoLink || links >= kNoLink || nodes * sizeof(_TRANSLATED_NODE) > 0x7FFFFFFF ||
      links * sizeof(_TRANSLATED_VERTEX) > 0x7FFFFFFF)
    return 1;
  t.NodeCap = u32(nodes);
  t.LinkCap = u32(links);
  t.pNodeTable = static_cast<_TRANSLATED_NODE*>(heap_Alloc(e->hHeap, u32(nodes * sizeof(_TRANSLATED_NODE))));
  t.pVertexTable =
      static_cast<_TRANSLATED_VERTEX*>(heap_Alloc(e->hHeap, u32((links + 1) * sizeof(_TRANSLATED_VERTEX))));
  t.NextNode = t.NextLink = 0;
  return t.pNodeTable && t.pVertexTable ? 0 : 1;
}

void freeItems(_ENGINE* e, ItemTree& t) {
  if (t.pNodeTable) heap_Free(e->hHeap, t.pNodeTable);
  if (t.pVertexTable) heap_Free(e->hHeap, t.pVertexTable);
  t.pNodeTable = nullptr;
  t.pVertexTable = nullptr;
}

u32 newItem(ItemTree& t, const _TRANSLATED_NODE& fields) {
  const u32 i = t.NextNode++;
  t.pNodeTable[i] = fields;
  t.pNodeTable[i].iVertex = t.pNodeTable[i].iTail = kNoLink;
  return i;
}

// Appends a link from -> to at the end of from's list.
void addLink(ItemTree& t, u32 from, u32 to) {
  const u32 l = t.NextLink++;
  t.pVertexTable[l] = {to, kNoLink};
  _TRANSLATED_NODE& n = t.pNodeTable[from];
  if (n.iTail == kNoLink)
    n.iVertex = l;
  else
    t.pVertexTable[n.iTail].iVertex = l;
  n.iTail = l;
}

u32 linkCount(const ItemTree& t, u32 n) {
  u32 k = 0;
  for (u32 l = t.pNodeTable[n].iVertex; l != kNoLink; l = t.pVertexTable[l].iVertex) ++k;
  return k;
}

// Merges one sequence into the pronunciation tree, every pronunciation path with nodes of its
// own (called per hypothesis, in list order; the tree form's sequences are framed by the
// start and stop word). 0, or 1 when the tables would overflow.
u8 Build_Tree_ForChinese(Tree& t, const SeqWord* seq, u32 n) {
  secpass::_NODE* nodes = t.pNodeTable;
  _CHINESE_VERTEX* links = t.pVertexTable;
  u32 cur;
  const u32 i = secpass::descend(t, seq, n, &cur);
  // The receiving group: the matched node and its pronunciation siblings.
  u32 groupFirst = cur, groupSize = cur == 0 ? 1 : seq[i - 1].NbrProns;
  for (u32 a = i; a < n; ++a) {
    const u32 np = seq[a].NbrProns;
    const u64 added = u64(np) * groupSize;
    if (np == 0 || t.NextNode + added > t.NodeCap || t.NextVertex + added > t.VertexCap) return 1;
    const u32 first = t.NextNode, firstLink = t.NextVertex;
    for (u32 q = 0; q < groupSize; ++q) {
      for (u32 p = 0; p < np; ++p) {
        const u32 k = q * np + p;
        nodes[first + k] = {seq[a].WordID, seq[a].FirstPron + p, kNone, 0};
        links[firstLink + k] = {u16(first + k), p == 0 ? nodes[groupFirst + q].iVertex : u16(firstLink + k - 1), kNone};
      }
      nodes[groupFirst + q].iVertex = u16(firstLink + q * np + np - 1);
    }
    t.NextNode += u32(added);
    t.NextVertex += u32(added);
    groupFirst = first;
    groupSize = u32(added);
  }
  // Marked, not emptied: a prefix of an earlier hypothesis keeps the earlier continuation
  // (as in the plain builder).
  for (u32 p = 0; p < groupSize; ++p) nodes[groupFirst + p].bEnd = 1;
  return 0;
}

u32 pronLinks(const Tree& t, u32 n) {
  u32 k = 0;
  for (u16 v = t.pNodeTable[n].iVertex; v != kNone; v = t.pVertexTable[v].iVertex) ++k;
  return k;
}

u16 unitTone(const Args& a, u16 unit) { return unitRecord(a.pSpeechUnitLex, unit)[1]; }

// One item per unit of the node's pronunciation (one for a silence), chained; the last links
// to the first item of each child.
void Translate_Prons_Into_Items_And_Tones(Args& a, u32 pronNode, u32 lastOfParent) {
  const secpass::_NODE& pn = a.Prons.pNodeTable[pronNode];
  ItemTree& it = a.Translated;
  u32 last = 0;
  if (pronNode != 0) {
    if (pn.OldPronID == SECPASS_SILENCE) {
      const _LANGUAGE* L = a.pEngine->pLang;
      last = newItem(it, {0, SECPASS_SILENCE, SECPASS_SILENCE, L->langGetSilPhenome(L), 0, 0, 0, 0});
      addLink(it, lastOfParent, last);
    } else {
      const u32 b = a.pCtxPronBegin[pn.OldPronID], e = a.pCtxPronBegin[pn.OldPronID + 1];
      const u16 type = a.pCtxLexicon[b] == kKindSpeechUnits ? 1 : 0;
      u32 prev = lastOfParent;
      for (u32 k = b + 1; k < e; ++k) {
        const u16 unit = a.pCtxLexicon[k];
        const bool lastUnit = k + 1 == e;
        // Phoneme items have no speech-unit record: their tone is unknown.
        const u16 tone = type == 1 ? unitTone(a, unit) : a.UnknownTone;
        const u32 id = lastUnit ? pn.OldWordID : SECPASS_INNERITEM;
        const u32 pron = lastUnit ? pn.OldPronID : SECPASS_INNERITEM;
        last = newItem(it, {type, id, pron, unit, tone, 0, 0, 0});
        addLink(it, prev, last);
        prev = last;
      }
    }
    it.pNodeTable[last].bEnd = pn.bEnd;
  }
  for (u16 v = pn.iVertex; v != kNone; v = a.Prons.pVertexTable[v].iVertex)
    Translate_Prons_Into_Items_And_Tones(a, a.Prons.pVertexTable[v].iNode, last);
}

u8 Tone_Of_Final_(const Args& a, const _TRANSLATED_NODE& n) {
  return n.Type == 1 && Tone_Of_Final(n.Tone, a.UnknownTone);
}

void Copy_All_Fields_Except_iVertex(_TRANSLATED_NODE* dst, const _TRANSLATED_NODE& src) {
  dst->Type = src.Type;
  dst->OldWordID = src.OldWordID;
  dst->OldPronID = src.OldPronID;
  dst->Item = src.Item;
  dst->Tone = src.Tone;
  dst->bEnd = src.bEnd;
}

// Copies the item tree below src under dstParent; a final with a known tone and k >= 2 links
// becomes k copies, one per link.
void SplitUp_Finals(Args& a, u32 src, u32 dstParent) {
  const ItemTree& in = a.Translated;
  ItemTree& out = a.FinalSwapped_Translated;
  const _TRANSLATED_NODE& s = in.pNodeTable[src];
  auto copy = [&]() {
    const u32 c = newItem(out, {});
    Copy_All_Fields_Except_iVertex(&out.pNodeTable[c], s);
    if (src != 0) addLink(out, dstParent, c);
    return c;
  };
  if (src != 0 && Tone_Of_Final_(a, s) && linkCount(in, src) >= 2) {
    for (u32 l = s.iVertex; l != kNoLink; l = in.pVertexTable[l].iVertex)
      SplitUp_Finals(a, in.pVertexTable[l].iNode, copy());
    return;
  }
  const u32 c = copy();
  for (u32 l = s.iVertex; l != kNoLink; l = in.pVertexTable[l].iVertex) SplitUp_Finals(a, in.pVertexTable[l].iNode, c);
}

u16 tcm(const Args& a, u16 right, u16 left, u16 final_) {
  const u32 entry =
      u32(final_) - a.OffsetForFinals + u32(a.NbrOfFinals) * left + u32(a.NbrOfFinals_x_NbrOfLeftTones) * right;
  return ne16(a.pTCM + 2 * entry);
}

constexpr u32 kNoPending = kNoLink;

u8 Swap_Finals(Args& a, ItemTree& t, u16 L, u32 P, u16 SU, u32 N) {
  _TRANSLATED_NODE* nd = t.pNodeTable;
  u32 X = N;
  for (;;) {
    _TRANSLATED_NODE& x = nd[X];
    const u32 k = linkCount(t, X);
    if (k == 0) break;
    if (Tone_Of_Final_(a, x)) {
      if (P != kNoPending) {
        nd[P].Item = tcm(a, x.Tone, L, SU);
        L = nd[P].Tone;
      } else if (L == kNoTone) {
        L = 0;
      }
      P = X;
      SU = x.Item;
    } else if (x.Type == 0 && x.Tone == 0) {
      if (P != kNoPending) nd[P].Item = tcm(a, 0, L, SU);
      P = kNoPending;
      L = 0;
    } else if (x.Type == 0 && x.Tone != 0 && X != 0) {
      if (P != kNoPending) nd[P].Item = tcm(a, a.UnknownTone, L, SU);
      P = kNoPending;
      L = a.UnknownTone;
    }
    if (k >= 2) {
      bool firstBranch = true;
      for (u32 l = x.iVertex; l != kNoLink; l = t.pVertexTable[l].iVertex) {
        if (!firstBranch && P != kNoPending) {
          L = nd[P].Tone;
          P = kNoPending;
        }
        firstBranch = false;
        Swap_Finals(a, t, L, P, SU, t.pVertexTable[l].iNode);
      }
      return 0;
    }
    X = t.pVertexTable[x.iVertex].iNode;
  }
  _TRANSLATED_NODE& y = nd[X];
  if (!Tone_Of_Final_(a, y)) {
    if (P != kNoPending) nd[P].Item = tcm(a, (y.Type == 0 && y.Tone != 0) ? a.UnknownTone : 0, L, SU);
  } else if (P == kNoPending) {
    y.Item = tcm(a, 0, L == kNoTone ? 0 : L, y.Item);
  } else {
    nd[P].Item = tcm(a, y.Tone, L, SU);
    y.Item = tcm(a, 0, nd[P].Tone, y.Item);
  }
  return 0;
}

u32 itemStates(const Args& a, const _TRANSLATED_NODE& n) {
  return n.Type == 1 ? unitPhonemes(a.pSpeechUnitLex, n.Item) : 1;
}

void putWordInDict_ForChinese(const Args& a, const _TRANSLATED_NODE& n, u32* pDictIndex, _DICTSTATE** ppState,
                              u32 WordID) {
  _DICTSTATE* s = *ppState;
  const u32 count = itemStates(a, n);
  if (n.Type == 1) {
    const u16* rec = unitRecord(a.pSpeechUnitLex, n.Item);
    for (u32 j = 0; j < count; ++j) s[j].StateIndex = u16(rec[2 + j] * 4);
  } else {
    s[0].StateIndex = u16(n.Item * 4);
  }
  s[count - 1].StateIndex |= DICT_PRON_END;
  s[count].StateIndex = u16(WordID & 0xFFFF);
  s[count + 1].StateIndex = u16(WordID >> 16);
  *ppState = s + count + 2;
  *pDictIndex += count + 2;
}

// Dictionary entries of the flat context: each item's phonemes and its two word-id entries.
u64 Calculate_NbrOfStatesInDict_ForChinese(const Args& a, const ItemTree& t) {
  u64 dictSize = 0;
  for (u32 i = 1; i < t.NextNode; ++i) dictSize += itemStates(a, t.pNodeTable[i]) + 2;
  return dictSize;
}

u8 FillOut_Syntax_Statedict_And_Wordprops_ForChinese(Args& a, const ItemTree& t) {
  _ENGINE* e = a.pEngine;
  _DYNPROG_CTXINFO* ci = e->CtxInfo.pSecondPassDynProgCtxInfo;
  const u32 N = t.NextNode - 1;
  const u64 dictSize = Calculate_NbrOfStatesInDict_ForChinese(a, t);
  const u32 followers = t.NextLink - linkCount(t, 0);
  if (dictSize > 0x3FFFFFFF || N == 0) return 1;
  if (CreateMenuMasks(e, ci, N)) return 1;
  u16* props = static_cast<u16*>(heap_Calloc(e->hHeap, N, 2));
  ci->pWordProps = props;
  s16* pen = static_cast<s16*>(heap_Alloc(e->hHeap, N * 2));
  ci->pWordPenalties = pen;
  _NEWID2OLDID* map = static_cast<_NEWID2OLDID*>(heap_Alloc(e->hHeap, N * u32(sizeof(_NEWID2OLDID))));
  e->CtxInfo.pNewWordID2OldWordID = map;
  u32* syn = static_cast<u32*>(heap_Alloc(e->hHeap, (N + followers + 1) * 4));
  ci->pSyntax = syn;
  u32* bw = static_cast<u32*>(heap_Alloc(e->hHeap, (2 * N + 2) * 4));
  ci->pBeginOfWords = bw;
  _DICTSTATE* dict = static_cast<_DICTSTATE*>(heap_Alloc(e->hHeap, u32(dictSize) * 2));
  ci->pStateInDict = dict;
  if (!props || !pen || !map || !syn || !bw || !dict) return 1;

  for (u32 l = t.pNodeTable[0].iVertex; l != kNoLink; l = t.pVertexTable[l].iVertex)
    props[t.pVertexTable[l].iNode - 1] = CONTEXT_PROP_START;
  u32 synPos = N + 1, bwPos = N + 1, dictIndex = 0;
  _DICTSTATE* st = dict;
  for (u32 i = 1; i <= N; ++i) {
    const u32 w = i - 1;
    const _TRANSLATED_NODE& n = t.pNodeTable[i];
    map[w] = {n.OldWordID, n.OldPronID};
    syn[w] = synPos;
    bw[w] = bwPos;
    bw[bwPos++] = dictIndex;
    putWordInDict_ForChinese(a, n, &dictIndex, &st, w);
    if (n.iVertex == kNoLink) {
      props[w] |= CONTEXT_PROP_STOP;
    } else {
      if (props[w] != CONTEXT_PROP_START && n.OldPronID != SECPASS_INNERITEM && n.OldPronID != SECPASS_SILENCE)
        props[w] |= CONTEXT_PROP_MENU;
      if (n.bEnd) props[w] |= CONTEXT_PROP_STOP;
    }
    pen[w] = (props[w] & CONTEXT_PROP_MENU) ? e->WordPenalty : s16(0);
    for (u32 l = n.iVertex; l != kNoLink; l = t.pVertexTable[l].iVertex) syn[synPos++] = t.pVertexTable[l].iNode - 1;
  }
  syn[N] = synPos;
  bw[N] = bwPos;
  bw[bwPos] = dictIndex;
  ci->iOptionalSilence = 0;
  ci->uNbrOfWords = N;
  ci->uNrStatesInDict = dictIndex;
  return 0;
}

// Items the pronunciation tree expands into (one per unit, one per silence) and the most
// links any of its nodes has, the root's included.
void Calculate_NbrOfItems_In_Words_Of_SecPass(const Args& a, u64* pNbrOfItems, u64* pMaxNbr_Of_OutputVertices) {
  const Tree& pt = a.Prons;
  u64 nItems = 0, maxOut = pronLinks(pt, 0);
  for (u32 n = 1; n < pt.NextNode; ++n) {
    const secpass::_NODE& pn = pt.pNodeTable[n];
    nItems +=
        pn.OldPronID == SECPASS_SILENCE ? 1 : a.pCtxPronBegin[pn.OldPronID + 1] - a.pCtxPronBegin[pn.OldPronID] - 1;
    if (pronLinks(pt, n) > maxOut) maxOut = pronLinks(pt, n);
  }
  *pNbrOfItems = nItems;
  *pMaxNbr_Of_OutputVertices = maxOut;
}

// The copies the split adds: k - 1 for every final of known tone with k >= 2 links.
u64 Calculate_NbrOfItemNodes_In_FinalSwappedTranslatedTree(const Args& a) {
  u64 extra = 0;
  for (u32 n = 1; n < a.Translated.NextNode; ++n) {
    const u32 k = linkCount(a.Translated, n);
    if (k >= 2 && Tone_Of_Final_(a, a.Translated.pNodeTable[n])) extra += k - 1;
  }
  return extra;
}

// Stages 2 to 4 over a built pronunciation tree.
//
// Both forms split every final of known tone that has several successors. The tree form's
// own rule splits only when StartWordsContainFinals finds a final with known tone among the
// pronunciations numbered like the start words (pronunciation number w, not word w's), so it
// looks at the wrong pronunciations and never at the stop word's branches; without the split
// a final before two different words gets the tone context of one of them only.
u8 itemsAndFlatten(Args& a) {
  _ENGINE* e = a.pEngine;
  const Tree& pt = a.Prons;
  u64 nItems = 0, maxOut = 0;
  Calculate_NbrOfItems_In_Words_Of_SecPass(a, &nItems, &maxOut);
  // Chain links inside the pronunciations plus one per link of the pronunciation tree.
  if (allocItems(e, a.Translated, nItems + 1, nItems - (pt.NextNode - 1) + pt.NextVertex)) return 1;
  newItem(a.Translated, {0, 0, 0, 0, kNoTone, 0, 0, 0});
  Translate_Prons_Into_Items_And_Tones(a, 0, 0);
  secpass::freeTree(e, a.Prons);

  const u64 extra = Calculate_NbrOfItemNodes_In_FinalSwappedTranslatedTree(a);
  ItemTree* t = &a.Translated;
  if (extra) {
    if (allocItems(e, a.FinalSwapped_Translated, a.Translated.NextNode + extra, a.Translated.NextLink + extra))
      return 1;
    SplitUp_Finals(a, 0, 0);
    freeItems(e, a.Translated);
    t = &a.FinalSwapped_Translated;
  }
  Swap_Finals(a, *t, kNoTone, kNoPending, 0, 0);
  return FillOut_Syntax_Statedict_And_Wordprops_ForChinese(a, *t);
}

u8 prepare(_ENGINE* e, Args& a) {
  FreeSecondPassContext(e);
  _DYNPROG_CTXINFO* ci = static_cast<_DYNPROG_CTXINFO*>(heap_Calloc(e->hHeap, 1, sizeof(_DYNPROG_CTXINFO)));
  e->CtxInfo.pSecondPassDynProgCtxInfo = ci;
  const _LANGUAGE* L = e->pLang;
  const _CHINESE_SECONDPASSINFO* info = e->CtxInfo.pChineseSecondPassInfo;
  if (!ci || !info || !e->pRes || !e->pRes->pResult || L->langGetNbrTones(L) == 0) return 1;
  // The tone section follows unpadded sections: its values are copied out, never read
  // through a u16 pointer.
  const u8* dims = reinterpret_cast<const u8*>(L->langGetpDimensionsOfToneConversionMatrix(L));
  const u16 nFinals = ne16(dims + 4), nLeftTones = ne16(dims + 2);
  a.pEngine = e;
  a.pCtxLexicon = info->pCtxLexicon;
  a.pCtxPronBegin = info->pCtxPronBegin;
  a.pSpeechUnitLex = L->langGetpSpeechUnit(L);
  a.pTCM = reinterpret_cast<const u8*>(L->langGetpToneConversionMatrix(L));
  a.OffsetForFinals = L->langGetOffsetForFinals(L);
  a.NbrOfFinals = nFinals;
  a.NbrOfFinals_x_NbrOfLeftTones = u16(nFinals * nLeftTones);
  a.UnknownTone = u16(L->langGetNbrTones(L) + 1);
  return 0;
}

// An upper bound of the pronunciation-tree nodes of the n-best result, the most
// pronunciations of one of its words and its longest hypothesis. 0, or 1 for a node outside
// the first-pass dictionary.
u8 CountNbrOfPronsInResult_ForChinese(const _ENGINE* e, u64* pCount, u32* pHiPron, u32* pLongest) {
  const _DYNPROG_CTXINFO* fp = e->CtxInfo.pDynProgCtxInfo;
  const u32* bw = fp->pBeginOfWords;
  const _DICTSTATE* d = fp->pStateInDict;
  u64 count = 0;
  u32 hiPron = 1, longest = 0;
  for (auto* h = static_cast<const _DYNPROG_RESULT_NODE*>(e->pRes->pResult); h; h = h->pNext) {
    u64 m = 1;
    u32 n = 1, len = 0;
    for (const _DYNPROG_RESULT_NODE* w = h->pInfo; w; w = w->pNext, ++len) {
      if (w->StateNbr >= fp->uNrStatesInDict) return 1;
      if (!(d[w->StateNbr].StateIndex & DICT_PRON_END)) {
        const u32 id = dictWordOf(d, w->StateNbr);
        if (id >= fp->uNbrOfWords) return 1;
        n = bw[id + 1] - bw[id];
        if (n > hiPron) hiPron = n;
        count += n * m;
      } else {
        count += m;
      }
      m = m * n < 0x10000 ? m * n : 0x10000;
      if (count > 0x10000) count = 0x10000;
    }
    if (len > longest) longest = len;
  }
  *pCount = count;
  *pHiPron = hiPron;
  *pLongest = longest;
  return 0;
}

u8 fromNBest(_ENGINE* e, Args& a, SeqWord*& seq) {
  const _DYNPROG_CTXINFO* fp = e->CtxInfo.pDynProgCtxInfo;
  if (!fp) return 1;
  const u32* bw = fp->pBeginOfWords;
  const _DICTSTATE* d = fp->pStateInDict;
  const auto* first = static_cast<const _DYNPROG_RESULT_NODE*>(e->pRes->pResult);
  u64 count = 0;
  u32 hiPron = 1, longest = 0;
  if (CountNbrOfPronsInResult_ForChinese(e, &count, &hiPron, &longest)) return 1;
  if (secpass::allocTree(e, a.Prons, count, hiPron)) return 1;
  seq = static_cast<SeqWord*>(heap_Alloc(e->hHeap, (longest + 1) * u32(sizeof(SeqWord))));
  if (!seq) return 1;
  for (const _DYNPROG_RESULT_NODE* h = first; h; h = h->pNext) {
    u32 len = 0, prevExit = h->pInfo ? h->pInfo->ExitTime : 0;
    for (const _DYNPROG_RESULT_NODE* w = h->pInfo; w; w = w->pNext) {
      const u16 entry = d[w->StateNbr].StateIndex;
      if (!(entry & DICT_PRON_END)) {
        const u32 id = dictWordOf(d, w->StateNbr);
        seq[len++] = {id, bw[id] - bw[0], bw[id + 1] - bw[id]};
        prevExit = w->ExitTime;
        continue;
      }
      // A silence of no duration, or one next to a unit of the silence phoneme, is left out.
      const u16 phen = entry >> 2;
      if (w->ExitTime == prevExit || (w->StateNbr > 0 && (d[w->StateNbr - 1].StateIndex >> 2) == phen) ||
          (w->pNext && (d[w->pNext->StateNbr].StateIndex >> 2) == phen))
        continue;
      seq[len++] = {SECPASS_SILENCE, SECPASS_SILENCE, 1};
    }
    if (len && Build_Tree_ForChinese(a.Prons, seq, len)) return 1;
  }
  return itemsAndFlatten(a);
}

// The tree form's count: every entry framed by the start and stop word, each pronunciation
// path counted. 0, or 1 for a word outside the context or a broken chain.
u8 CountNbrOfPronsInResult_ForChinese_TreeCtx(const _ENGINE* e, const u32* bw, u32 nWord,
                                              const secpass::StartStop& ends, u64* pCount, u32* pHiPron,
                                              u32* pLongest) {
  auto prons = [&](u32 w) { return bw[w + 1] - bw[w]; };
  const auto* res = static_cast<const _WORDRESULT*>(e->pRes->pResult);
  const u64 s = prons(ends.Start), t = prons(ends.Stop);
  u64 count = s;
  u32 hiPron = u32(s > t ? s : t), longest = 0;
  for (u32 k = 0; k < e->NBest; ++k) {
    u64 m = s;
    u32 len = 0;
    secpass::ChainWalk chain(e, res[k].WordID);
    for (u32 w; chain.next(&w); ++len) {
      if (w >= nWord) return 1;
      if (prons(w) > hiPron) hiPron = prons(w);
      m = m * prons(w) < 0x10000 ? m * prons(w) : 0x10000;
      count += m;
    }
    if (chain.failed) return 1;
    count += m * t;
    if (count > 0x10000) count = 0x10000;
    if (len > longest) longest = len;
  }
  *pCount = count;
  *pHiPron = hiPron;
  *pLongest = longest;
  return 0;
}

// Every result entry as start word, its words, stop word, merged into the pronunciation tree.
u8 Build_Tree_ForChinese_TreeCtx(const _ENGINE* e, Args& a, const u32* bw, const secpass::StartStop& ends,
                                 SeqWord* seq) {
  const auto* res = static_cast<const _WORDRESULT*>(e->pRes->pResult);
  for (u32 k = 0; k < e->NBest; ++k)
    if (Build_Tree_ForChinese(a.Prons, seq, secpass::framedSequence(e, bw, ends, res[k].WordID, seq))) return 1;
  return 0;
}

u8 fromTree(_ENGINE* e, Args& a, SeqWord*& seq) {
  if (!e->ActivatedContext) return 1;
  _ASRSPI_CONTEXT ctx;
  FillContextV2VirtualTable(&ctx);
  ctx.pCtx = e->ActivatedContext->pCtx;
  const u32 nWord = ctx.contextGetNbrWord(&ctx);
  const u32* bw = ctx.contextGetpBeginOfWords(&ctx);
  secpass::StartStop ends;
  if (secpass::findStartStop(&ctx, &ends)) return 1;
  u64 count = 0;
  u32 hiPron = 1, longest = 0;
  if (CountNbrOfPronsInResult_ForChinese_TreeCtx(e, bw, nWord, ends, &count, &hiPron, &longest)) return 1;
  if (secpass::allocTree(e, a.Prons, count, hiPron)) return 1;
  seq = static_cast<SeqWord*>(heap_Alloc(e->hHeap, (longest + 2) * u32(sizeof(SeqWord))));
  if (!seq || Build_Tree_ForChinese_TreeCtx(e, a, bw, ends, seq)) return 1;
  // The item, split, tone and flat stages are the same for both forms.
  return itemsAndFlatten(a);
}

template <class Build>
u8 build(_ENGINE* e, Build b) {
  Args* a = static_cast<Args*>(heap_Calloc(e->hHeap, 1, sizeof(Args)));
  SeqWord* seq = nullptr;
  u8 r = 1;
  if (a) {
    r = prepare(e, *a);
    if (r == 0) r = b(e, *a, seq);
    if (seq) heap_Free(e->hHeap, seq);
    secpass::freeTree(e, a->Prons);
    freeItems(e, a->Translated);
    freeItems(e, a->FinalSwapped_Translated);
    heap_Free(e->hHeap, a);
  }
  if (r) FreeSecondPassContext(e);
  return r;
}

}  // namespace

u8 Tone_Of_Final(u16 Tone, u16 UnknownTone) { return Tone != 0 && Tone < UnknownTone; }

u8 CreateSecondPassContext_ForChinese(_ENGINE* pEngine) { return build(pEngine, fromNBest); }

u8 CreateSecondPassTreeContext_ForChinese(_ENGINE* pEngine) { return build(pEngine, fromTree); }

void FreeSecondPassContext_ForChinese(_ENGINE* pEngine) { FreeSecondPassContext(pEngine); }

void FreeSecondPassContext_ForChinese_TreeCtx(_ENGINE* pEngine) { FreeSecondPassContext(pEngine); }
