// Dataflow queues: fixed-size elements, one read position per reader, optional history.
#include <cstring>

#include "speech/dbgspi/dbgspi.h"
#include "speech/heapspi/heapspi.h"
#include "speech/tos/tos.h"

// Keeps each queue as a singly linked list, oldest element first, with one read position per
// reader. A position is NULL when stopped, one of two marks when disabled or caught up, or else
// the next element to read. Writing appends at the tail and wakes caught-up positions; reading
// moves a position but frees nothing. Elements go later, in qFreeUnusedElements or, for queues
// with history, when a write trims the list. Settled records that there is nothing to free, so
// code that moves a position or adds elements clears it.
static const char* const s_tagSubMod = "TOS";

namespace {

// Reader-position encodings besides "next element to read".
_QUEUEELEM* disabledMark(_QUEUE* Q) { return reinterpret_cast<_QUEUEELEM*>(&Q->pElements); }
// Both marks are addresses inside the queue itself, so they cannot equal an element, and they must
// not be followed as one. They differ as long as pElements is not the first member of _QUEUE.
_QUEUEELEM* caughtUpMark(_QUEUE* Q) { return reinterpret_cast<_QUEUEELEM*>(Q); }

// Caught up counts as active: such a reader waits for data, while a stopped or disabled one takes
// no part.
bool isActive(_QUEUE* Q, const _QUEUEELEM* p) { return p != nullptr && p != disabledMark(Q); }
bool hasData(_QUEUE* Q, const _QUEUEELEM* p) { return isActive(Q, p) && p != caughtUpMark(Q); }

bool anyActive(_QUEUE* Q) {
  for (u32 i = 0; i < Q->NbrReaders; ++i)
    if (isActive(Q, Q->pReadPtrs[i])) return true;
  return false;
}

bool pointedAt(_QUEUE* Q, const _QUEUEELEM* e) {
  for (u32 i = 0; i < Q->NbrReaders; ++i)
    if (Q->pReadPtrs[i] == e) return true;
  return false;
}

u32 elemBytes(u16 size) { return static_cast<u32>(size) + static_cast<u32>(sizeof(_QUEUEELEM)); }

// Small elements come from the shared FastAllocHeap, larger ones from the queue's spares and then
// from the heap. Size makes the choice, so it must not change while elements or spares are held.
// The data part is not cleared.
_QUEUEELEM* allocElem(_QUEUE* Q) {
  _TOS* t = Q->Object.pTos;
  if (Q->Size < TOS_SMALL_ELEMENT_LIMIT)
    return static_cast<_QUEUEELEM*>(fastallo_Get(&t->FastAllocHeap, fastallo_Words(elemBytes(Q->Size))));
  if (_QUEUEELEM* e = Q->pSpare) {
    Q->pSpare = e->pNext;
    --Q->NbrSpares;
    return e;
  }
  return static_cast<_QUEUEELEM*>(heap_Alloc(t->hHeap, elemBytes(Q->Size)));
}

// Elements go back where they came from, by the element size they were taken with; a kit
// heap element waits in the queue's spares for the next enqueue.
void freeElem(_QUEUE* Q, _QUEUEELEM* e) {
  _TOS* t = Q->Object.pTos;
  if (Q->Size < TOS_SMALL_ELEMENT_LIMIT) {
    fastallo_Put(&t->FastAllocHeap, e, fastallo_Words(elemBytes(Q->Size)));
  } else if (Q->NbrSpares < TOS_QUEUE_SPARES) {
    e->pNext = Q->pSpare;
    Q->pSpare = e;
    ++Q->NbrSpares;
  } else {
    heap_Free(t->hHeap, e);
  }
}

void releaseSpares(_QUEUE* Q) {
  while (_QUEUEELEM* e = Q->pSpare) {
    Q->pSpare = e->pNext;
    heap_Free(Q->Object.pTos->hHeap, e);
  }
  Q->NbrSpares = 0;
}

// Frees every element; positions that pointed at one become caught up.
void freeAllElements(_QUEUE* Q) {
  // Positions move first, so none is left pointing at a freed element; stopped and disabled ones
  // stay as they are.
  for (u32 i = 0; i < Q->NbrReaders; ++i)
    if (hasData(Q, Q->pReadPtrs[i])) Q->pReadPtrs[i] = caughtUpMark(Q);
  while (Q->pElements != nullptr) {
    _QUEUEELEM* next = Q->pElements->pNext;
    freeElem(Q, Q->pElements);
    Q->pElements = next;
  }
}

_QUEUEELEM* newest(_QUEUE* Q) {
  _QUEUEELEM* e = Q->pElements;
  while (e != nullptr && e->pNext != nullptr) e = e->pNext;
  return e;
}

// The n-th newest element (1 = newest); the queue holds at least n >= 1 elements.
_QUEUEELEM* nthNewest(_QUEUE* Q, u32 n) {
  // With 5 elements and n = 2 it skips 3 and lands on the fourth. A larger n than the count would
  // wrap the unsigned skip, so callers compare first.
  _QUEUEELEM* e = Q->pElements;
  for (u32 skip = qQueueNbrElements(Q) - n; skip > 0; --skip) e = e->pNext;
  return e;
}

// Appends a chain of new elements (ended by a NULL link): caught-up positions point at its
// first, the history is trimmed, and one enqueue is counted.
void append(_QUEUE* Q, _QUEUEELEM* first) {
  if (_QUEUEELEM* tail = newest(Q))
    tail->pNext = first;
  else
    Q->pElements = first;
  Q->Settled = 0;
  for (u32 i = 0; i < Q->NbrReaders; ++i)
    if (Q->pReadPtrs[i] == caughtUpMark(Q)) Q->pReadPtrs[i] = first;
  // History: keep at most the newest MaxJumpBack elements that nobody points at.
  if (Q->MaxJumpBack != 0) {
    u32 count = qQueueNbrElements(Q);
    // With MaxJumpBack 2 and 5 elements that nobody points at, 3 are freed. A reader still at the
    // oldest element stops the trimming, so the list can grow past the limit. At least the newest
    // element stays, which keeps the pointer returned by qEnQueueOne valid.
    while (count > Q->MaxJumpBack && !pointedAt(Q, Q->pElements)) {
      _QUEUEELEM* next = Q->pElements->pNext;
      freeElem(Q, Q->pElements);
      Q->pElements = next;
      --count;
    }
  }
  Q->Object.pTos->NbrOfEnqueues++;
}

// A stopped queue with history still takes data, so that a reader started later can jump back into
// it.
bool writable(_QUEUE* Q) { return !(Q->State == QUE_STATE_STOPPED && Q->MaxJumpBack == 0); }

void setAll(_QUEUE* Q, _QUEUEELEM* mark, bool activeOnly) {
  Q->Settled = 0;
  for (u32 i = 0; i < Q->NbrReaders; ++i)
    if (!activeOnly || isActive(Q, Q->pReadPtrs[i])) Q->pReadPtrs[i] = mark;
}

// Disabled positions are started as well, and unread elements are skipped, because all positions
// move to caught up.
void start(_QUEUE* Q) {
  Q->State = QUE_STATE_STARTED;
  setAll(Q, caughtUpMark(Q), false);
}

// Stopped or disabled position becomes caught up; an active one keeps its place.
bool startReader(_QUEUE* Q, u32 pos) {
  // The queue counts as started even if the position was active already; the false result then
  // tells the caller not to jump back.
  Q->State = QUE_STATE_STARTED;
  if (isActive(Q, Q->pReadPtrs[pos])) return false;
  Q->pReadPtrs[pos] = caughtUpMark(Q);
  Q->Settled = 0;
  return true;
}

void stopOrDisableReader(_QUEUE* Q, u32 pos, _QUEUEELEM* mark) {
  Q->pReadPtrs[pos] = mark;
  Q->Settled = 0;
  // When the last active reader goes, the whole queue stops, and without history it then refuses
  // writes.
  if (!anyActive(Q)) Q->State = QUE_STATE_STOPPED;
}

// Removes the queue from the runtime: from its writers' and readers' slots and its own slot.
void destructQueue(_QUEUE* Q) {
  _TOS* t = Q->Object.pTos;
  // Elements must be given back before the queue that describes their size is freed.
  qQueueReset(Q);
  const bool architecture = Q->Object.BlockID != StopID;
  for (u32 i = 0; i < t->NrProces; ++i) {
    _BLOCK* b = t->AllProcesses[i];
    if (b == nullptr) continue;
    if (architecture)
      for (u32 k = 0; k < b->NrOutputs; ++k)
        if (b->OutputQueues[k].pQ == Q) b->OutputQueues[k].pQ = nullptr;
    for (u32 k = 0; k < b->NrInputs; ++k) {
      if (b->InputQueues[k].pQ == Q) {
        b->InputQueues[k].pQ = nullptr;
        break;
      }
    }
  }
  // The slot is cleared only if it holds this queue, so another one with the same id stays
  // registered.
  if (architecture && tosGetQueuePtr(t, Q->Object.BlockID) == Q)
    t->AllQueues[Q->Object.BlockID - t->QueueOffset] = nullptr;
  releaseSpares(Q);
  heap_Free(t->hHeap, Q);
}

}  // namespace

_QUEUE* qQueueConstruct(_TOS* pTos, u8 BlockID, u8 NbrReaders) {
  // The position array sits behind the queue in the same allocation. Room for one position is kept
  // even without readers, while NbrReaders stays 0.
  const u32 positions = NbrReaders > 0 ? NbrReaders : 1;
  _QUEUE* Q = static_cast<_QUEUE*>(
      heap_Calloc(pTos->hHeap, 1, static_cast<u32>(sizeof(_QUEUE) + positions * sizeof(_QUEUEELEM*))));
  if (Q == nullptr) {
    _OBJECT o = {pTos, BlockID, {0}};
    _tosErrorLog(&o, ERR_ALLOC, "ERR_ALLOC");
    return nullptr;
  }
  Q->Object.pTos = pTos;
  Q->Object.BlockID = BlockID;
  Q->NbrReaders = NbrReaders;
  Q->pReadPtrs = reinterpret_cast<_QUEUEELEM**>(Q + 1);  // all NULL: stopped
  return Q;
}

_QUEUE* qQueueInit(_QUEUE* Q) {
  // 0xFFFFFFFF is the default for a missing profile value and switches the comparison off.
  const u32 size = _tosGetProfileU32(&Q->Object, 2, "QUEUESIZE", 0xFFFFFFFFu);
  if (size != 0xFFFFFFFFu && size != Q->Size) {
    DBG_TRACEARG(DBG_LEVEL_FAIL, Q, "Fatal error!!! Queue Size not consistent!!!\n");
    return nullptr;
  }
  qQueueReset(Q);
  // Initial state 0 turns all positions into stopped ones, undoing what the reset has just set.
  if (static_cast<u8>(_tosGetProfileU32(&Q->Object, 3, "QUE_INITIALSTATE", 1)) == 0) setAll(Q, nullptr, false);
  Q->MaxJumpBack = static_cast<u8>(_tosGetProfileU32(&Q->Object, 4, "QUE_NBR_TO_JUMPBACK", 0));
  Q->Settled = 0;
  return Q;
}

// Takes its values from the caller, with 0 for the size, 255 for the pass-through and 0xFFFF for
// the history each meaning the profile value. Unlike qQueueInit it sets the size instead of
// comparing it.
_QUEUE* qQueueInitEx(_QUEUE* Q, u16 NewSize, u8 PassThrough, u16 NumberToJumpBack) {
  if (NewSize == 0) NewSize = static_cast<u16>(_tosGetProfileU32(&Q->Object, 2, "QUEUESIZE", 0xFFFFFFFFu));
  qQueueReDimension(Q, NewSize);
  qQueueReset(Q);
  if (PassThrough == 255) PassThrough = static_cast<u8>(_tosGetProfileU32(&Q->Object, 3, "QUE_INITIALSTATE", 1));
  setAll(Q, PassThrough ? caughtUpMark(Q) : nullptr, false);
  if (NumberToJumpBack == 0xFFFF)
    NumberToJumpBack = static_cast<u16>(_tosGetProfileU32(&Q->Object, 4, "QUE_NBR_TO_JUMPBACK", 0));
  Q->MaxJumpBack = NumberToJumpBack;
  Q->Settled = 0;
  return Q;
}

_QUEUE* qQueueReDimension(_QUEUE* Q, u16 NewSize) {
  // Elements and spares must go while Size still has its old value, because freeElem uses it to
  // decide where an element goes back.
  freeAllElements(Q);
  releaseSpares(Q);
  if (NewSize == 0) NewSize = static_cast<u16>(_tosGetProfileU32(&Q->Object, 2, "QUEUESIZE", 0xFFFFFFFFu));
  Q->Size = NewSize;
  return Q;
}

// Disabled positions survive a reset, so readers disabled while the architecture was connected are
// not woken by it; stopped ones become caught up.
void qQueueReset(_QUEUE* Q) {
  freeAllElements(Q);
  for (u32 i = 0; i < Q->NbrReaders; ++i)
    if (Q->pReadPtrs[i] != disabledMark(Q)) Q->pReadPtrs[i] = caughtUpMark(Q);
  Q->Settled = 0;
  Q->State = QUE_STATE_STARTED;
}

// CParam is the read position for controls on one reader, but the jump-back count for
// QUE_START_JUMPBACK. The range test below relies on the reader controls having consecutive ids.
u8 qQueueControl(_QUEUE* Q, u8 ControlID, TOSPARAM CParam, TOSPARAM DParam) {
  DBG_TRACEARG(DBG_LEVEL_CONTROL, Q, "Queue %s control %d\n", Q->Object.BlockName, ControlID);
  // Controls on one position refuse a position the queue does not have.
  const bool onePosition =
      (ControlID >= QUE_START_READER && ControlID <= QUE_DISABLE_READER) || ControlID == QUE_CONNECT_READER;
  if (onePosition && CParam >= Q->NbrReaders) return FALSE;
  const u32 pos = static_cast<u32>(CParam);
  switch (ControlID) {
    case QUE_START:
    case QUE_ENABLE: start(Q); return TRUE;
    case QUE_START_JUMPBACK_MAX: start(Q); return qQueueJumpBack(Q, Q->MaxJumpBack);
    case QUE_START_JUMPBACK: start(Q); return Q->MaxJumpBack != 0 ? qQueueJumpBack(Q, static_cast<u16>(CParam)) : TRUE;
    case QUE_STOP:
      Q->State = QUE_STATE_STOPPED;
      setAll(Q, nullptr, true);
      return TRUE;
    case QUE_START_READER:
    case QUE_CONNECT_READER: startReader(Q, pos); return TRUE;
    case QUE_STOP_READER: stopOrDisableReader(Q, pos, nullptr); return TRUE;
    case QUE_START_READER_JUMPBACK:
      // Only a position that was stopped or disabled jumps back; an active reader keeps its place
      // and would otherwise read elements twice.
      if (startReader(Q, pos) && Q->MaxJumpBack != 0)
        return qQueueJumpBackOne(Q, static_cast<u16>(pos), static_cast<u16>(DParam));
      return TRUE;
    case QUE_DISABLE_READER: stopOrDisableReader(Q, pos, disabledMark(Q)); return TRUE;
    case QUE_DISABLE:
      Q->State = QUE_STATE_STOPPED;
      setAll(Q, disabledMark(Q), false);
      return TRUE;
    case CTRL_BLOCK_CONSTRUCT: return TRUE;
    case CTRL_DESTRUCT: destructQueue(Q); return TRUE;
    default: return FALSE;
  }
}

// Moves all active positions to the same element, then frees what became older than any of them.
// Returns FALSE and moves nothing when fewer than JumpBack elements are held.
u8 qQueueJumpBack(_QUEUE* Q, u16 JumpBack) {
  if (JumpBack == 0) return TRUE;
  if (qQueueNbrElements(Q) < JumpBack) return FALSE;
  setAll(Q, nthNewest(Q, JumpBack), true);
  qFreeUnusedElemements(Q);
  return TRUE;
}

u8 qQueueJumpBackOne(_QUEUE* Q, u16 ReadPos, u16 JumpBack) {
  if (JumpBack == 0) return TRUE;
  if (ReadPos >= Q->NbrReaders || qQueueNbrElements(Q) < JumpBack) return FALSE;
  Q->pReadPtrs[ReadPos] = nthNewest(Q, JumpBack);
  Q->Settled = 0;
  return TRUE;
}

u8 qEnQueue(_QUEUE* Q, const void* pData, u32 NbrOfElements) {
  if (!writable(Q)) return FALSE;
  if (NbrOfElements == 0) return TRUE;
  // Take every element first, so that running out of memory leaves the queue as it was.
  _QUEUEELEM* first = nullptr;
  _QUEUEELEM* last = nullptr;
  const u8* src = static_cast<const u8*>(pData);
  for (u32 n = 0; n < NbrOfElements; ++n) {
    _QUEUEELEM* e = allocElem(Q);
    if (e == nullptr) {
      while (first != nullptr) {
        _QUEUEELEM* next = first->pNext;
        freeElem(Q, first);
        first = next;
      }
      return FALSE;
    }
    e->pNext = nullptr;
    // The offset is computed in size_t, because count times size can exceed 32 bits: 70000
    // elements of 65000 bytes make 4.55 billion.
    std::memcpy(qElemData(e), src + static_cast<size_t>(n) * Q->Size, Q->Size);
    if (last)
      last->pNext = e;
    else
      first = e;
    last = e;
  }
  append(Q, first);
  return TRUE;
}

void* qEnQueueOne(_QUEUE* Q) {
  if (!writable(Q)) return nullptr;
  _QUEUEELEM* e = allocElem(Q);
  if (e == nullptr) return nullptr;
  e->pNext = nullptr;
  // The element is visible to readers before the caller has filled it, so the data must be written
  // through the returned pointer before anyone dequeues.
  append(Q, e);
  return qElemData(e);
}

// The returned data still belongs to the queue and stays there until the element is freed, so use
// it before qFreeUnusedElements, a reset or a write that trims history.
void* qDeQueueOne(_QUEUE* Q, u32 Pos) {
  if (Pos >= Q->NbrReaders) return nullptr;
  _QUEUEELEM* e = Q->pReadPtrs[Pos];
  if (!hasData(Q, e)) return nullptr;
  Q->pReadPtrs[Pos] = e->pNext != nullptr ? e->pNext : caughtUpMark(Q);
  Q->Settled = 0;
  return qElemData(e);
}

// Stopped, disabled and missing inputs are passed over. Two inputs with data and one disabled give
// TRUE; one caught-up input gives FALSE, and so does having no active input.
u8 qCheckInputQueues(const _INPUTQUEUE* InputQueues, u32 NbrQueues) {
  bool any = false;
  for (u32 i = 0; i < NbrQueues; ++i) {
    _QUEUE* Q = InputQueues[i].pQ;
    if (Q == nullptr || InputQueues[i].ReadPos >= Q->NbrReaders) continue;
    _QUEUEELEM* p = Q->pReadPtrs[InputQueues[i].ReadPos];
    if (!isActive(Q, p)) continue;
    if (!hasData(Q, p)) return FALSE;
    any = true;
  }
  return any ? TRUE : FALSE;
}

u8 qCheckDeQueueOne(const _INPUTQUEUE* InputQueues, u32 NbrQueues, void** ppData) {
  // All inputs are checked before one is read, so an incomplete set consumes nothing and ppData is
  // filled with NULL. In a complete set, inputs that are not active also yield NULL.
  const u8 complete = qCheckInputQueues(InputQueues, NbrQueues);
  for (u32 i = 0; i < NbrQueues; ++i) {
    _QUEUE* Q = InputQueues[i].pQ;
    ppData[i] = complete && Q != nullptr ? qDeQueueOne(Q, InputQueues[i].ReadPos) : nullptr;
  }
  return complete;
}

void qFreeUnusedElemements(_QUEUE* Q) {
  if (Q->Settled || Q->pElements == nullptr) return;
  // A stopped reader of a queue with history keeps everything (trimmed on writing).
  if (Q->MaxJumpBack != 0)
    for (u32 i = 0; i < Q->NbrReaders; ++i)
      if (Q->pReadPtrs[i] == nullptr) {
        Q->Settled = 1;  // nothing to free until a position or the elements change
        return;
      }
  // Frees from the oldest up to the first element a reader points at: with readers at the third
  // and fourth of four, two go. If all readers have caught up, the list is emptied, so data
  // already dequeued must be finished with by then.
  while (Q->pElements != nullptr && !pointedAt(Q, Q->pElements)) {
    _QUEUEELEM* next = Q->pElements->pNext;
    freeElem(Q, Q->pElements);
    Q->pElements = next;
  }
  Q->Settled = 1;
}

u32 qQueueNbrElements(_QUEUE* Q) {
  u32 n = 0;
  for (const _QUEUEELEM* e = Q->pElements; e != nullptr; e = e->pNext) ++n;
  return n;
}

void QueueReport(_TOS* pTos, _QUEUEREPORT Report) {
  if (!gv_bDBGInitialised || Report != CHECK_EMPTINESS) return;
  for (u32 q = 0; q < pTos->NrQueues; ++q) {
    _QUEUE* Q = pTos->AllQueues[q];
    if (Q == nullptr) continue;
    for (u32 i = 0; i < Q->NbrReaders; ++i)
      if (hasData(Q, Q->pReadPtrs[i]))
        DBG_TRACEARG(DBG_LEVEL_DETAIL, pTos, "! Not empty : queue %s reader %d\n", Q->Object.BlockName,
                     static_cast<int>(i));
    if (Q->pElements != nullptr)
      DBG_TRACEARG(DBG_LEVEL_DETAIL, pTos, "%s : %u elements\n", Q->Object.BlockName, qQueueNbrElements(Q));
  }
}
