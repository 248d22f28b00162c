// Vector quantiser block.
#include "speech/blocks/flblocks/vq.h"

#include <cstring>

#include "speech/blocks/flblocks/blockio.h"

namespace {

// Starting value of a nearest-word search, so that the first ordinary distance replaces it.
constexpr float kFltMax = 3.4028235e38f;

// Installs the block's working Process; a disabled block gets it back when it is enabled.
void setProcess(_BLOCK* b, TOSPROCESSFUNC p) {
  if (b->Process == DisabledProcess)
    b->SavedProcess = p;
  else
    b->Process = p;
}

void FreeCodeBooks(_TOS* pTos, _VQ9100* This) {
  if (This->pTheCodeBooks) heap_Free(pTos->hHeap, This->pTheCodeBooks);
  This->pTheCodeBooks = nullptr;
  // A zero count makes Vq9100Process loop over no books, so the null table is never read.
  This->NbrOfCodeBooks = 0;
}

void FreeVq9100(_VQ9100* This) { FreeCodeBooks(This->BaseBlock.Object.pTos, This); }

// The label byte stored after a second-stage code word.
inline u8 wordLabel(const float* after) {
  u32 word;
  // Copies the bits unchanged, since the slot in the float table holds an integer. Converting the
  // float's value would give a different number.
  std::memcpy(&word, after, sizeof word);
  return static_cast<u8>(word);
}

// Reads the language's code books. Beyond the language's own checks, every book must fit the
// element sizes this block agreed with its queues: one label byte per book in the output
// element, and each book's part of the vector inside the input element.
u8 LoadCodeBooks(_VQ9100* This, const _LANGUAGE* pLang) {
  _BLOCK* b = &This->BaseBlock;
  _OBJECT* o = &b->Object;
  // The old books go before any check, so a load that fails leaves the block with none.
  FreeCodeBooks(o->pTos, This);
  if (!pLang || !pLang->pLang) {
    _tosErrorLog(o, ERR_NULL_POINTER, "ERR_NULL_POINTER");
    return 1;
  }
  const u32 n = pLang->langGetNbrCodeBook(pLang);
  // Queue sizes are in bytes: the default 152 bytes hold 38 floats. A book starting at 26 with 12
  // dimensions just fits, while one starting at 27 is refused.
  const u32 inFloats = static_cast<u32>(b->InputQueues[0].Size / sizeof(float));
  if (n > b->OutputQueues[0].Size) {
    _tosErrorLog(o, ERR_WRONG_DATA, "ERR_WRONG_DATA");
    return 1;
  }
  for (u32 i = 0; i < n; ++i) {
    const void* c = pLang->langGetpCodeBook(pLang, i);
    if (pLang->cdbGetCompStart(c) + pLang->cdbGetCodeBookDim(c) > inFloats) {
      _tosErrorLog(o, ERR_WRONG_DATA, "ERR_WRONG_DATA");
      return 1;
    }
  }
  // A language without books counts as a successful load; the working process then writes no
  // labels.
  if (n == 0) return 0;
  auto* books = static_cast<_CODEBOOK*>(heap_Calloc(o->pTos->hHeap, n, sizeof(_CODEBOOK)));
  if (!books) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  // Runs only after every book has passed. The records point at the language's tables without
  // copying them, so the language must stay loaded while the books are in use.
  for (u32 i = 0; i < n; ++i) cdbFillCodeBook(pLang, pLang->langGetpCodeBook(pLang, i), &books[i]);
  This->pTheCodeBooks = books;
  This->NbrOfCodeBooks = static_cast<u8>(n);
  return 0;
}

}  // namespace

VqInputTap g_vqInputTap = nullptr;

void cdbFillCodeBook(const _LANGUAGE* pLang, const void* pBook, _CODEBOOK* pCdb) {
  pCdb->CodeBookDim = static_cast<u8>(pLang->cdbGetCodeBookDim(pBook));
  pCdb->FirstCdbSize = static_cast<u8>(pLang->cdbGetFirstCdbSize(pBook));
  pCdb->NbrInSecSearch = static_cast<u8>(pLang->cdbGetNbrInSecSearch(pBook));
  pCdb->SecondCdbSize = static_cast<u8>(pLang->cdbGetSecondCdbSize(pBook));
  pCdb->CompStart = static_cast<u8>(pLang->cdbGetCompStart(pBook));
  pCdb->pFirstCdb = pLang->cdbGetpFirstCdb(pBook);
  pCdb->pIndexInSecCdb = pLang->cdbGetpIndexInSecCdb(pBook);
  pCdb->pSecondCdb = pLang->cdbGetpSecondCdb(pBook);
}

u8 GetLabel(const _CODEBOOK* c, const float* x) {
  const u32 D = c->CodeBookDim;
  float m = kFltMax, d = 0.0f;
  u32 first = 0;
  u32 f = 0;
  // Whole groups of four go through the lanes and the rest singly: 10 words take two groups, then
  // words 8 and 9.
  for (; f + 4 <= c->FirstCdbSize; f += 4) {
    const float* w = c->pFirstCdb + f * D;
    const F32x4 d4 = distances4(x, w, w + D, w + 2 * D, w + 3 * D, D);
    // Lanes are visited in index order with a strict comparison, so the lowest index wins a tie.
    for (u32 l = 0; l < 4; ++l)
      if (d4[l] < m) {
        m = d4[l];
        first = f + l;
      }
  }
  // cdbDistance also returns true for a distance equal to m, hence the extra test that keeps the
  // earlier word.
  for (; f < c->FirstCdbSize; ++f)
    if (cdbDistance(x, c->pFirstCdb + f * D, D, m, &d) && d < m) {
      m = d;
      first = f;
    }
  if (c->NbrInSecSearch == 0) return static_cast<u8>(first);
  u8 label = 0;
  // The second stage compares other words, so the first-stage distance must not limit it.
  m = kFltMax;
  // Each first-stage word owns one row of candidates: with 8 per row, word 3 starts at entry 24.
  const u32* cand = c->pIndexInSecCdb + first * c->NbrInSecSearch;
  const float* second = c->pSecondCdb;
  u32 k = 0;
  for (; k + 4 <= c->NbrInSecSearch; k += 4) {
    // Entries are float offsets, not word numbers, because each word takes D + 1 floats with its
    // label.
    const float* w[4] = {second + cand[k], second + cand[k + 1], second + cand[k + 2], second + cand[k + 3]};
    const F32x4 d4 = distances4(x, w[0], w[1], w[2], w[3], D);
    for (u32 l = 0; l < 4; ++l)
      if (d4[l] < m) {
        m = d4[l];
        label = wordLabel(w[l] + D);
      }
  }
  for (; k < c->NbrInSecSearch; ++k) {
    const float* w = second + cand[k];
    if (cdbDistance(x, w, D, m, &d) && d < m) {
      m = d;
      label = wordLabel(w + D);
    }
  }
  return label;
}

// The block is built with the idle process; Vq9100Process is installed by a successful
// VQ_LOADCODEBOOKS.
_BLOCK* ConstructVq(_TOS* pTos, u8 BlockID) {
  return tosIdleBlockConstruct(pTos, BlockID, 1, 1, IdleVq9100Process, InitVq9100Process, ControlVq9100Process,
                               sizeof(_VQ9100));
}

u8 InitVq9100Process(_BLOCK* pBlock) {
  _OBJECT* o = &pBlock->Object;
  // These sizes are the limits that LoadCodeBooks later holds the books to, so they must be set
  // before a load.
  pBlock->InputQueues[0].Size = static_cast<u16>(4 * _tosGetProfileU32(o, 1, "VQ_MAX_INPUTDIMENSION", 38));
  pBlock->OutputQueues[0].Size = static_cast<u8>(_tosGetProfileU32(o, 2, "VQ_MAX_NBRCODEBOOKS", 4));
  return 0;
}

void IdleVq9100Process(_BLOCK*, void*[], int) {}

void Vq9100Process(_BLOCK* pBlock, void* pInputs[], int) {
  _VQ9100* This = reinterpret_cast<_VQ9100*>(pBlock);
  const auto* v = static_cast<const float*>(pInputs[0]);
  if (!v) return;
  // The observer runs before the output element is requested, so it sees the vector even when no
  // output is available.
  if (g_vqInputTap) g_vqInputTap(v, static_cast<u32>(pBlock->InputQueues[0].Size / sizeof(float)));
  auto* labels = static_cast<u8*>(blockOutElem(pBlock, 0));
  if (!labels) return;
  // Label i belongs to book i; bytes past NbrOfCodeBooks are left as they were.
  for (u32 i = 0; i < This->NbrOfCodeBooks; ++i) {
    const _CODEBOOK* c = &This->pTheCodeBooks[i];
    labels[i] = GetLabel(c, v + c->CompStart);
  }
}

// Returns 1 for a handled command, even when loading failed. A failed load shows only in the error
// log and in the idle process being installed.
u8 ControlVq9100Process(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam1, TOSPARAM) {
  _VQ9100* This = reinterpret_cast<_VQ9100*>(pBlock);
  switch (ControlId) {
    case VQ_LOADCODEBOOKS:
      setProcess(pBlock, LoadCodeBooks(This, reinterpret_cast<const _LANGUAGE*>(CParam1)) == 0 ? Vq9100Process
                                                                                               : IdleVq9100Process);
      return 1;
    case CTRL_DESTRUCT:
      // The books go first, because freeing them needs the heap reached through the block itself.
      FreeVq9100(This);
      tosBaseBlockDestruct(pBlock);
      return 1;
    default: return 0;
  }
}
