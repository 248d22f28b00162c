// Median block.
#include "speech/blocks/flblocks/median.h"

#include "speech/blocks/flblocks/blockio.h"
#include "speech/blocks/flblocks/vad.h"
#include "speech/dbgspi/dbgspi.h"

// Keeps a sliding median without sorting the window for each frame. The nodes live in one array
// reused as a ring in arrival order, while their links run in order of value. Each new energy
// unlinks the oldest node once the window is full, refills it, links it in at its sorted place and
// then finds the middle again.
static const char* const s_tagSubMod = "Median";

namespace {

void unlink(_MEDIAN* m, _MEDIANLIST* n) {
  if (n->pNext)
    n->pNext->pPrevious = n->pPrevious;
  else
    m->pLast = n->pPrevious;
  if (n->pPrevious)
    n->pPrevious->pNext = n->pNext;
  else
    m->pFirst = n->pNext;
  m->NrElements--;
  // insert starts its search at pMedian, so it must point to a node still in the list. With Depth
  // 1 both neighbours are NULL, but then pFirst is NULL too and insert takes its empty-list path.
  if (n == m->pMedian) m->pMedian = n->pNext ? n->pNext : n->pPrevious;
}

void insertAfter(_MEDIAN* m, _MEDIANLIST* at, _MEDIANLIST* n) {  // at NULL: at the head
  n->pPrevious = at;
  n->pNext = at ? at->pNext : m->pFirst;
  if (n->pNext)
    n->pNext->pPrevious = n;
  else
    m->pLast = n;
  if (at)
    at->pNext = n;
  else
    m->pFirst = n;
}

void insert(_MEDIAN* m, _MEDIANLIST* n) {
  const float x = n->Value;
  if (!m->pFirst) {
    n->pNext = n->pPrevious = nullptr;
    m->pFirst = m->pLast = m->pMedian = n;
    return;
  }
  // Starting from the previous median means only one side of the list is searched.
  if (x < m->pMedian->Value) {
    _MEDIANLIST* p = m->pMedian->pPrevious;
    while (p && x < p->Value) p = p->pPrevious;
    insertAfter(m, p, n);
  } else {
    // Equal values go after the ones already present.
    _MEDIANLIST* p = m->pMedian->pNext;
    while (p && !(x < p->Value)) p = p->pNext;
    // When the walk runs off the end, the new value is the largest or ties with it, so it goes
    // behind pLast.
    insertAfter(m, p ? p->pPrevious : m->pLast, n);
  }
}

}  // namespace

void Median_Reset(_MEDIAN* m) {
  m->pFirst = m->pLast = m->pMedian = nullptr;
  m->IndexOldestElem = 0;
  m->NrElements = 0;
}

float Median_Add(_MEDIAN* m, float x) {
  _MEDIANLIST* n = &m->pMedianList[m->IndexOldestElem];
  // The node has to leave the list before insert rewrites its links. While the window is still
  // filling, the index points to an unused node and nothing is unlinked.
  if (m->NrElements == m->Depth) unlink(m, n);
  n->Value = x;
  insert(m, n);
  if (++m->IndexOldestElem == m->Depth) m->IndexOldestElem = 0;
  m->NrElements++;
  _MEDIANLIST* med = m->pFirst;
  // Counting from the smallest value, 5 elements take 2 steps to the third; 4 elements also take
  // 2, which gives the upper middle one.
  for (u32 i = m->NrElements / 2; i > 0; i--) med = med->pNext;
  m->pMedian = med;
  return med->Value;
}

_BLOCK* ConstructMedian(_TOS* pTos, u8 BlockID) {
  return tosIdleBlockConstruct(pTos, BlockID, 1, 1, ProcessMedian, InitMedian, ControlMedian, sizeof(_MEDIAN));
}

u8 InitMedian(_BLOCK* pBlock) {
  _MEDIAN* m = reinterpret_cast<_MEDIAN*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  // Cleared before the checks below, so an early return leaves no stray pointer for CTRL_DESTRUCT
  // to free.
  m->Depth = m->NrElements = m->IndexOldestElem = 0;
  m->pMedianList = m->pFirst = m->pLast = m->pMedian = nullptr;
  pBlock->InputQueues[0].Size = sizeof(_VADLEVELS);
  pBlock->OutputQueues[0].Size = 4;
  m->Depth = _tosGetProfileU32(o, 1, "MEDIAN_FILTER_LENGTH", 1);
  // This also turns away a length of 0, for which Median_Add would have no node to fill.
  if (m->Depth % 2 == 0) {
    _tosErrorLog(o, 200, "ERR_MEDIAN_FILTERLENGTH_NOT_ODD");
    return 1;
  }
  m->pMedianList = static_cast<_MEDIANLIST*>(heap_Calloc(o->pTos->hHeap, m->Depth, sizeof(_MEDIANLIST)));
  if (!m->pMedianList) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  Median_Reset(m);
  return 0;
}

void ProcessMedian(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _MEDIAN* m = reinterpret_cast<_MEDIAN*>(pBlock);
  const auto* levels = static_cast<const _VADLEVELS*>(pInputs[0]);
  if (!levels) return;
  const float median = Median_Add(m, levels->LogE);
  blockOut(pBlock, 0, &median);
  if (gv_bDBGInitialised) dbgTapFloats(s_tagSubMod, m, __func__, nullptr, "Output", &median, 1);
}

u8 ControlMedian(_BLOCK* pBlock, u8 ControlId, TOSPARAM, TOSPARAM) {
  _MEDIAN* m = reinterpret_cast<_MEDIAN*>(pBlock);
  if (ControlId != CTRL_DESTRUCT) return 0;
  blockFree(pBlock, m->pMedianList);
  tosBaseBlockDestruct(pBlock);
  return 1;
}
