// Dataflow runtime construction: the whole architecture from the constant tables at
// tosInit, single blocks and queues built later by control 248, the base-block services and
// tosDestruct.
#include <cstring>

#include "speech/dbgspi/dbgspi.h"
#include "speech/heapspi/heapspi.h"
#include "speech/tos/tos.h"

// Turns the block, queue and reader tables into connected objects, then checks and starts them.
// tosInit takes everything down again when a stage fails. Row order carries meaning: it decides
// which output slot a writer row fills and which read position a reader row gets, and later
// construction repeats that numbering. Ids become array slots by subtracting BlockOffset or
// QueueOffset, so a disabled block that has a constructor, or a disabled queue, still takes a
// slot, left NULL until tosConstructLater fills it.
static const char* const s_tagSubMod = "TOS";

namespace {

// Per-id counts from the writer and reader tables (ids are 8-bit, so 256 entries cover all).
struct IdCounts {
  u16 outputs[256];  // writer rows per source id
  u16 inputs[256];   // reader rows per target id
  u16 readers[256];  // reader rows per queue id
};

// Both tables end at a row with StopID. The readers counts are also counted down to hand out read
// positions, so code that numbers positions starts from a fresh copy.
void countRows(const _TOS* pTos, IdCounts* c) {
  std::memset(c, 0, sizeof *c);
  for (const _QDESCRIP* w = pTos->pInitialQueues; w->BlockID != StopID; ++w) c->outputs[w->SourceID]++;
  for (const _QTARGETDESCRIP* r = pTos->pQueueReaders; r->BlockID != StopID; ++r) {
    c->readers[r->BlockID]++;
    c->inputs[r->TargetID]++;
  }
}

// The last byte is forced to zero, so a source that fills all 100 characters is cut to 99 and
// still ends as a string.
void copyName(char (&dst)[100], const char (&src)[100]) {
  std::memcpy(dst, src, sizeof dst);
  dst[sizeof dst - 1] = '\0';
}

// With offset 1 and 5 slots, ids 1 to 5 pass. A match says that the slot exists, not that it is
// filled.
bool inBlockRange(const _TOS* t, u8 id) { return id >= t->BlockOffset && id - t->BlockOffset < t->NrProces; }
bool inQueueRange(const _TOS* t, u8 id) { return id >= t->QueueOffset && id - t->QueueOffset < t->NrQueues; }

// Puts a queue into the first free input slot of a block; false when none is free.
bool connectFirstFreeInput(_BLOCK* b, _QUEUE* Q, u16 pos) {
  for (u32 k = 0; k < b->NrInputs; ++k) {
    if (b->InputQueues[k].pQ == nullptr) {
      b->InputQueues[k].pQ = Q;
      b->InputQueues[k].ReadPos = pos;
      return true;
    }
  }
  return false;
}

// Connects one reader row of a queue that exists (Q may be NULL when it is not built).
bool connectReader(_TOS* t, u8 targetID, _QUEUE* Q, u16 pos) {
  // Rows that target the architecture go to its callback; without a callback they count as
  // connected.
  if (targetID == ArchitectureID) return !t->TosData.cbRegInput || t->TosData.cbRegInput(t, Q, pos) == 0;
  _BLOCK* b = tosGetBlockPtr(t, targetID);
  // The position of an absent block must be disabled. Left active, it would point at the next
  // element written and, with nobody reading there, hold that element and all later ones in the
  // queue.
  if (b == nullptr) return Q == nullptr || qQueueControl(Q, QUE_DISABLE_READER, pos, 0);
  if (Q == nullptr) return true;
  if (!connectFirstFreeInput(b, Q, pos)) return false;
  return qQueueControl(Q, QUE_CONNECT_READER, pos, 0);
}

// Stops at the first problem and leaves what sits in the slot arrays for destructArchitecture; an
// object not yet in a slot is freed on the spot. Blocks must exist before queues can go into their
// output slots, and queues before the reader rows are connected.
bool constructArchitecture(_TOS* t) {
  // 1. Rows and distinct queues.
  u32 blockRows = 0;
  for (const _PROCDESCRIP* p = t->pInitialBlocks; p->BlockID != StopID; ++p) ++blockRows;
  u32 queueCount = 0;
  // A queue with several writers has several rows, and a change of id marks a new queue, so the
  // rows of one queue must stand together. Ids 20, 20, 21 count as two queues.
  for (const _QDESCRIP* w = t->pInitialQueues; w->BlockID != StopID; ++w)
    if (w == t->pInitialQueues || w->BlockID != w[-1].BlockID) ++queueCount;
  // The second row gives the id that belongs to slot 0, since the first is passed over; a shorter
  // table falls back to 1.
  t->BlockOffset = blockRows >= 2 ? t->pInitialBlocks[1].BlockID : 1;
  t->QueueOffset = queueCount > 0 ? t->pInitialQueues[0].BlockID : StopID;

  // 2. Slot arrays.
  t->AllProcesses = static_cast<_BLOCK**>(heap_Calloc(t->hHeap, blockRows ? blockRows : 1, sizeof(_BLOCK*)));
  t->AllQueues = static_cast<_QUEUE**>(heap_Calloc(t->hHeap, queueCount ? queueCount : 1, sizeof(_QUEUE*)));
  if (t->AllProcesses == nullptr || t->AllQueues == nullptr) return false;

  // 3. Counts.
  IdCounts counts;
  countRows(t, &counts);

  // 4. Blocks, in table order.
  u32 maxInputs = 0;
  t->NrProces = 0;
  for (const _PROCDESCRIP* p = t->pInitialBlocks; p->BlockID != StopID; ++p) {
    // Taken before the architecture row is skipped, so its inputs count towards the size of the
    // shared array too.
    if (counts.inputs[p->BlockID] > maxInputs) maxInputs = counts.inputs[p->BlockID];
    if (p->BlockID == ArchitectureID) {
      if (t->TosData.cbInitQueues &&
          t->TosData.cbInitQueues(t, static_cast<u8>(counts.inputs[0]), static_cast<u8>(counts.outputs[0])) != 0)
        return false;
      continue;
    }
    // A row without a constructor takes no slot, unlike a disabled row with one, which reaches the
    // slot code below with b still NULL.
    if (p->Constructor == nullptr) continue;
    _BLOCK* b = nullptr;
    if (p->Enabled) {
      b = p->Constructor(t, p->BlockID);
      if (b == nullptr) return false;
      // The constructor fixes the number of slots, and the tables must use exactly that many, or
      // rows and slots would not pair up.
      const bool inputsOk = b->NrInputs == counts.inputs[p->BlockID];
      const bool outputsOk = b->NrOutputs == counts.outputs[p->BlockID];
      if (!inputsOk)
        DBG_TRACEARG(DBG_LEVEL_FAIL, t, "Wrong number of inputs (%d in stead of %d) for block %s(%d)\n", b->NrInputs,
                     counts.inputs[p->BlockID], p->BlockName, p->BlockID);
      if (!outputsOk)
        DBG_TRACEARG(DBG_LEVEL_FAIL, t, "Wrong number of outputs (%d in stead of %d) for block %s(%d)\n", b->NrOutputs,
                     counts.outputs[p->BlockID], p->BlockName, p->BlockID);
      if (!inputsOk || !outputsOk) {
        b->Control(b, CTRL_DESTRUCT, 0, 0);  // not in a slot yet: free it here
        return false;
      }
      copyName(b->Object.BlockName, p->BlockName);
    }
    // Lookups go by id, so the id a block carries must lead back to the slot it is about to get:
    // with offset 1, slot 3 needs id 4.
    if ((b != nullptr && b->Object.BlockID - t->BlockOffset != t->NrProces) || t->NrProces >= blockRows) {
      if (b != nullptr) b->Control(b, CTRL_DESTRUCT, 0, 0);
      return false;
    }
    t->AllProcesses[t->NrProces++] = b;
    // After the increment the count must equal the row's id, so ids run 1, 2, 3 without gaps,
    // disabled rows included. The block is in its slot by now, so the teardown in tosInit destroys
    // it.
    if (t->NrProces != p->BlockID) return false;
  }

  // 5. Queues and their writers.
  u16 outputRank[256] = {};
  t->NrQueues = 0;
  _QUEUE* Q = nullptr;
  for (const _QDESCRIP* w = t->pInitialQueues; w->BlockID != StopID; ++w) {
    if (w == t->pInitialQueues || w->BlockID != w[-1].BlockID) {
      // Q stays NULL for a disabled queue, but the slot is taken all the same, so later ids still
      // match their slots.
      Q = nullptr;
      if (w->Enabled) {
        Q = qQueueConstruct(t, w->BlockID, static_cast<u8>(counts.readers[w->BlockID]));
        if (Q == nullptr) return false;
        copyName(Q->Object.BlockName, w->BlockName);
        if (w->BlockID - t->QueueOffset != t->NrQueues) {
          heap_Free(t->hHeap, Q);
          return false;
        }
      }
      if (t->NrQueues >= queueCount) return false;
      t->AllQueues[t->NrQueues++] = Q;
    }
    // The rank picks the output slot: the third writer row of a block goes to OutputQueues[2]. It
    // grows even when the queue or block is absent, so the remaining rows keep their slots.
    const u16 rank = outputRank[w->SourceID]++;
    if (w->SourceID == ArchitectureID) {
      // The callback is also called for a disabled queue, with Q NULL.
      if (t->TosData.cbRegOutput && t->TosData.cbRegOutput(t, Q) != 0) return false;
    } else if (_BLOCK* b = tosGetBlockPtr(t, w->SourceID); b != nullptr && Q != nullptr && rank < b->NrOutputs) {
      b->OutputQueues[rank].pQ = Q;
      // A provisional size from the first writer that has one; setAndControlQSizes settles it
      // after the blocks' Init.
      if (Q->Size == 0) Q->Size = b->OutputQueues[rank].Size;
    }
  }

  // 6. Readers.
  for (const _QTARGETDESCRIP* r = t->pQueueReaders; r->BlockID != StopID; ++r) {
    if (!inQueueRange(t, r->BlockID)) {
      DBG_TRACEARG(DBG_LEVEL_FAIL, t, "Invalid ID %d(+offset:%d) of a queue during in QueueReaders.\n",
                   r->BlockID - t->QueueOffset, t->QueueOffset);
      return false;
    }
    // Positions are handed out from the top: with three reader rows the first gets 2, the next 1,
    // the last 0. constructBlockLater and constructQueueLater number them the same way, and the
    // three must stay in step.
    const u16 pos = --counts.readers[r->BlockID];
    if (!connectReader(t, r->TargetID, t->AllQueues[r->BlockID - t->QueueOffset], pos)) return false;
  }

  // 7. The shared input array.
  t->pInputsToBlocks = static_cast<void**>(heap_Calloc(t->hHeap, maxInputs ? maxInputs : 1, sizeof(void*)));
  return t->pInputsToBlocks != nullptr;
}

// The first slot holding a queue gives its element size; every other must agree.
bool setAndControlQSizes(_TOS* t) {
  for (u32 q = 0; q < t->NrQueues; ++q) {
    _QUEUE* Q = t->AllQueues[q];
    if (Q == nullptr) continue;
    // A separate flag, because 0 is a possible slot size and takes part in the comparison like any
    // other.
    bool found = false;
    u16 size = 0;
    // One slot of block b that may hold Q; false on a size that disagrees.
    auto agree = [&](const _BLOCK* b, const _QUEUE* slotQ, u16 slotSize, const char* role) {
      if (slotQ != Q) return true;
      if (found && slotSize != size) {
        DBG_TRACEARG(DBG_LEVEL_FAIL, t,
                     "Fatal error!!! Queue Size not consistent, queue %s (size=%d) %s %s (size=%d)\n",
                     Q->Object.BlockName, size, role, b->Object.BlockName, slotSize);
        return false;
      }
      size = slotSize;
      found = true;
      return true;
    };
    for (u32 i = 0; i < t->NrProces; ++i) {
      const _BLOCK* b = t->AllProcesses[i];
      if (b == nullptr) continue;
      for (u32 k = 0; k < b->NrInputs; ++k)
        if (!agree(b, b->InputQueues[k].pQ, b->InputQueues[k].Size, "reader")) return false;
      for (u32 k = 0; k < b->NrOutputs; ++k)
        if (!agree(b, b->OutputQueues[k].pQ, b->OutputQueues[k].Size, "writer")) return false;
    }
    // A built queue needs at least one block slot, since its size comes from there; being known to
    // the architecture callbacks is not enough.
    if (!found) {
      DBG_TRACEARG(DBG_LEVEL_FAIL, t, "Fatal error!!! Queue %s(%d) not found on any of the blocks!!!\n",
                   Q->Object.BlockName, Q->Object.BlockID);
      return false;
    }
    Q->Size = size;
  }
  return true;
}

// Block Init runs first, so that sizes set there are seen by the size check. Queues come last,
// because qQueueInit compares the profile size with the one settled before it.
bool initializeArchitecture(_TOS* t) {
  for (u32 i = 0; i < t->NrProces; ++i) {
    _BLOCK* b = t->AllProcesses[i];
    if (b != nullptr && b->Init(b) != 0) return false;
  }
  if (!setAndControlQSizes(t)) return false;
  for (u32 q = 0; q < t->NrQueues; ++q)
    if (t->AllQueues[q] != nullptr && qQueueInit(t->AllQueues[q]) == nullptr) return false;
  return true;
}

// Row n of the table must carry id n, up to the last id in use. With queue offset 20 and three
// queues, rows 0 to 22 are checked, including ids between the blocks and the queues.
bool checkProfileTable(const _TOS* t) {
  if (t->IniArray == nullptr) return false;
  u32 lastId = t->BlockOffset + t->NrProces - 1u;
  if (t->NrQueues > 0) lastId = t->QueueOffset + t->NrQueues - 1u;
  for (u32 id = 0; id <= lastId && id < StopID; ++id) {
    if (t->IniArray[id].BlockID != id) {
      DBG_TRACEARG(DBG_LEVEL_FAIL, t, "Key Values of BlockID %d are in the wrong place in the IniArray\n",
                   static_cast<int>(id));
      return false;
    }
  }
  return true;
}

// The table is a NULL-ended list of modes, each a list of states ended by a NULL pState. A state
// must stand at the index equal to its StateID; having no table is accepted.
bool checkControlTable(const _TOS* t) {
  if (t->ControlTable == nullptr) return true;
  for (const _STATE* const* mode = t->ControlTable; *mode != nullptr; ++mode) {
    for (u32 i = 0; (*mode)[i].pState != nullptr; ++i) {
      if ((*mode)[i].StateID != i) {
        DBG_TRACEARG(DBG_LEVEL_FAIL, t, "State %s in wrong place in control table.\n", (*mode)[i].StateName);
        return false;
      }
    }
  }
  return true;
}

// Sends 255 to every block and queue and frees the slot arrays; false when one refused.
bool destructArchitecture(_TOS* t) {
  bool ok = true;
  // Blocks go first, because tosBaseBlockDestruct disables their read positions in queues that
  // must still exist. A refusal is remembered but does not stop the loop.
  for (u32 i = 0; i < t->NrProces; ++i) {
    _BLOCK* b = t->AllProcesses[i];
    if (b != nullptr && b->Control != nullptr && !b->Control(b, CTRL_DESTRUCT, 0, 0)) ok = false;
  }
  // Destroying a queue walks the block slots to clear references to it, so the slot arrays can be
  // freed only after this loop.
  for (u32 q = 0; q < t->NrQueues; ++q) {
    _QUEUE* Q = t->AllQueues[q];
    if (Q != nullptr && !qQueueControl(Q, CTRL_DESTRUCT, 0, 0)) ok = false;
  }
  if (t->AllProcesses) heap_Free(t->hHeap, t->AllProcesses);
  if (t->AllQueues) heap_Free(t->hHeap, t->AllQueues);
  if (t->pInputsToBlocks) heap_Free(t->hHeap, t->pInputsToBlocks);
  // With pointers and counts cleared, a second call finds nothing to do and reports success.
  t->AllProcesses = nullptr;
  t->AllQueues = nullptr;
  t->pInputsToBlocks = nullptr;
  t->NrProces = 0;
  t->NrQueues = 0;
  return ok;
}

// Goes on after a refusal, so the other inputs still get the control. Returns 0 for success, the
// reverse of qQueueControl, which is why tosBaseBlockControl compares the result with 0.
u8 applyToInputs(_BLOCK* b, u8 control, u32 param) {
  u8 refused = 0;
  for (u32 k = 0; k < b->NrInputs; ++k) {
    _QUEUE* Q = b->InputQueues[k].pQ;
    if (Q != nullptr && !qQueueControl(Q, control, b->InputQueues[k].ReadPos, param)) refused = 1;
  }
  return refused;
}

}  // namespace

// Returns 0 on success and 1 on failure. TosData is copied, but the tables are kept by pointer and
// read again by tosConstructLater, so they must live as long as the runtime.
u8 tosInit(_TOS* pTos, void* hHeap, const _TOSDATA* pTosData, const _KEYVALS* IniArray,
           const _PROCDESCRIP* InitialProcs, const _QDESCRIP* InitialQueues, const _QTARGETDESCRIP* QueueReaders,
           const _STATE* const* ControlTable, u16 InitialMode, u16 InitialState) {
  DBG_FUNC(pTos);
  pTos->hHeap = hHeap;
  fastallo_Init(&pTos->FastAllocHeap, hHeap, TOS_FASTALLO_CHUNKSIZE);
  pTos->IniArray = IniArray;
  pTos->ControlTable = ControlTable;
  pTos->ErrorLog = 0;
  pTos->TosData = *pTosData;
  pTos->ActiveMode = InitialMode;
  pTos->ActiveState = InitialState;
  pTos->pInitialBlocks = InitialProcs;
  pTos->pInitialQueues = InitialQueues;
  pTos->pQueueReaders = QueueReaders;
  // The order matters: the profile check needs the offsets and counts found by construction, and
  // no block's Init runs until both tables have passed.
  if (constructArchitecture(pTos) && checkProfileTable(pTos) && checkControlTable(pTos) && initializeArchitecture(pTos))
    return 0;
  // Take down what was built, so that nothing of a failed runtime stays allocated and a
  // later tosDestruct finds nothing left to do.
  destructArchitecture(pTos);
  fastallo_Terminate(&pTos->FastAllocHeap);
  return 1;
}

// The small-element heap goes last, because destroyed queues give elements back to it. If a block
// or queue refuses, it is kept and the result is 1.
u8 tosDestruct(_TOS* pTos) {
  DBG_FUNC(pTos);
  if (!destructArchitecture(pTos)) return 1;
  fastallo_Terminate(&pTos->FastAllocHeap);
  return 0;
}

// One zeroed allocation holds the state record, the input slots and the output slots, so a single
// heap_Free releases them all. BlockSize must cover the whole record, which starts with a _BLOCK.
// Entering the block in AllProcesses and running Init are left to the caller.
_BLOCK* tosBaseBlockConstruct(_TOS* pTos, u8 BlockID, u8 NbrInputs, u8 NbrOutputs, TOSPROCESSFUNC Process,
                              TOSINITFUNC Init, TOSCONTROLFUNC Control, u32 BlockSize) {
  // The slots follow the state record, aligned for their pointers.
  const u32 state = (BlockSize + alignof(_INPUTQUEUE) - 1) & ~static_cast<u32>(alignof(_INPUTQUEUE) - 1);
  // state is BlockSize rounded up to the slot alignment: with an alignment of 8, a record of 100
  // bytes puts the first slot at 104.
  const u32 total =
      state + NbrInputs * static_cast<u32>(sizeof(_INPUTQUEUE)) + NbrOutputs * static_cast<u32>(sizeof(_OUTPUTQUEUE));
  u8* mem = static_cast<u8*>(heap_Calloc(pTos->hHeap, 1, total));
  if (mem == nullptr) {
    _OBJECT o = {pTos, BlockID, {0}};
    _tosErrorLog(&o, ERR_ALLOC, "ERR_ALLOC");
    return nullptr;
  }
  _BLOCK* b = reinterpret_cast<_BLOCK*>(mem);
  b->Object.pTos = pTos;
  b->Object.BlockID = BlockID;
  b->NrInputs = NbrInputs;
  b->NrOutputs = NbrOutputs;
  b->InputQueues = reinterpret_cast<_INPUTQUEUE*>(mem + state);
  b->OutputQueues = reinterpret_cast<_OUTPUTQUEUE*>(mem + state + NbrInputs * sizeof(_INPUTQUEUE));
  b->Init = Init;
  b->Process = Process;
  b->Control = Control;
  b->Enabled = 1;
  return b;
}

_BLOCK* tosIdleBlockConstruct(_TOS* pTos, u8 BlockID, u8 NbrInputs, u8 NbrOutputs, TOSPROCESSFUNC Process,
                              TOSINITFUNC Init, TOSCONTROLFUNC Control, u32 BlockSize) {
  _BLOCK* b = tosBaseBlockConstruct(pTos, BlockID, NbrInputs, NbrOutputs, Process, Init, Control, BlockSize);
  if (b != nullptr) b->IdleWithoutInput = 1;
  return b;
}

// Read positions are disabled while the slots still name their queues, so no elements are held for
// a reader that is gone. The array entry is cleared only if it holds this very block, as one
// rejected during construction was not entered.
void tosBaseBlockDestruct(_BLOCK* pBlock) {
  _TOS* t = pBlock->Object.pTos;
  tosBaseBlockDisableInputQueues(pBlock);
  if (tosGetBlockPtr(t, pBlock->Object.BlockID) == pBlock)
    t->AllProcesses[pBlock->Object.BlockID - t->BlockOffset] = nullptr;
  heap_Free(t->hHeap, pBlock);
}

u8 tosBaseBlockStartInputQueues(_BLOCK* pBlock, u32 JumpBack) {
  if (JumpBack != 0) return applyToInputs(pBlock, QUE_START_READER_JUMPBACK, JumpBack);
  return applyToInputs(pBlock, QUE_START_READER, 0);
}

u8 tosBaseBlockStopInputQueues(_BLOCK* pBlock) { return applyToInputs(pBlock, QUE_STOP_READER, 0); }

u8 tosBaseBlockDisableInputQueues(_BLOCK* pBlock) { return applyToInputs(pBlock, QUE_DISABLE_READER, 0); }

// Besides doing nothing, it serves as a mark: tosBaseBlockControl recognises a disabled block by
// this address in Process.
void DisabledProcess(_BLOCK*, void*[], int) {}

// TRUE means done, FALSE refused or unknown. Destruction is not handled here, so a block's own
// Control has to deal with it.
u8 tosBaseBlockControl(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam) {
  switch (ControlId) {
    case CTRL_BLOCK_CONSTRUCT: return TRUE;
    case CTRL_BLOCK_START_INPUTQUEUES:
      if (!pBlock->Enabled) return FALSE;
      return tosBaseBlockStartInputQueues(pBlock, static_cast<u32>(CParam)) == 0;
    case CTRL_BLOCK_STOP_INPUTQUEUES:
      if (!pBlock->Enabled) return FALSE;
      return tosBaseBlockStopInputQueues(pBlock) == 0;
    case CTRL_BLOCK_ENABLE:
      pBlock->Enabled = 1;
      if (pBlock->Process == DisabledProcess) pBlock->Process = pBlock->SavedProcess;
      return tosBaseBlockStartInputQueues(pBlock, 0) == 0;
    case CTRL_BLOCK_DISABLE:
      // A second disable must be refused: it would store DisabledProcess in SavedProcess, and
      // enabling could no longer bring back the real function.
      if (!pBlock->Enabled) return FALSE;
      pBlock->Enabled = 0;
      pBlock->SavedProcess = pBlock->Process;
      pBlock->Process = DisabledProcess;
      return tosBaseBlockDisableInputQueues(pBlock) == 0;
    default: return FALSE;
  }
}

// Takes out a block built later that could not be connected or initialised, so that no pass
// runs it half set up: its own destruction frees what Init got and disables its reader
// positions; a block that refuses is left disabled.
static bool dropBlockLater(_TOS* t, _BLOCK* b) {
  // Read before the destruction, which may free b; after it, b is used again only if the slot
  // still holds it.
  const u8 id = b->Object.BlockID;
  if (b->Control != nullptr) b->Control(b, CTRL_DESTRUCT, 0, 0);
  if (tosGetBlockPtr(t, id) == b) tosBaseBlockControl(b, CTRL_BLOCK_DISABLE, 0);
  return false;
}

// Builds a block whose slot is empty, connects it to the queues that exist and runs its Init.
static bool constructBlockLater(_TOS* t, u8 id) {
  // The row's Enabled flag is not looked at, so a block switched off in the table can be built
  // here.
  const _PROCDESCRIP* row = t->pInitialBlocks;
  while (row->BlockID != StopID && !(row->BlockID == id && row->Constructor != nullptr)) ++row;
  if (row->BlockID == StopID) return false;
  _BLOCK* b = row->Constructor(t, id);
  if (b == nullptr) return false;
  copyName(b->Object.BlockName, row->BlockName);
  // Entered before the first step that can fail, because dropBlockLater finds a block that refused
  // destruction through this slot.
  t->AllProcesses[id - t->BlockOffset] = b;
  // Outputs by rank among the block's writer rows.
  u32 rank = 0;
  for (const _QDESCRIP* w = t->pInitialQueues; w->BlockID != StopID; ++w) {
    if (w->SourceID != id) continue;
    if (rank < b->NrOutputs)
      if (_QUEUE* Q = tosGetQueuePtr(t, w->BlockID)) b->OutputQueues[rank].pQ = Q;
    ++rank;
  }
  // Input slot k is the block's k-th reader row.
  IdCounts counts;
  countRows(t, &counts);
  u32 k = 0;
  for (const _QTARGETDESCRIP* r = t->pQueueReaders; r->BlockID != StopID; ++r) {
    // Counted down for other blocks' rows too, since a position depends on all reader rows of the
    // queue: of two rows, the first has 1 and the second 0.
    const u16 pos = --counts.readers[r->BlockID];
    if (r->TargetID != id) continue;
    _QUEUE* Q = tosGetQueuePtr(t, r->BlockID);
    if (k < b->NrInputs) {
      // An absent queue leaves the slot NULL, so connectFirstFreeInput can fill it when that queue
      // is built.
      b->InputQueues[k].pQ = Q;
      b->InputQueues[k].ReadPos = pos;
      if (Q != nullptr && !qQueueControl(Q, QUE_CONNECT_READER, pos, 0)) return dropBlockLater(t, b);
    }
    ++k;
  }
  if (b->Init(b) != 0) return dropBlockLater(t, b);
  b->Enabled = 1;
  return true;
}

// Builds a queue whose slot is empty, connects its writers and readers, and initialises it.
static bool constructQueueLater(_TOS* t, u8 id) {
  const _QDESCRIP* first = t->pInitialQueues;
  // Counts each source's writer rows ahead of this queue, so that ranks go on from there: a block
  // with two earlier rows gets the queue in OutputQueues[2].
  u16 before[256] = {};
  while (first->BlockID != StopID && first->BlockID != id) before[(first++)->SourceID]++;
  if (first->BlockID == StopID) return false;
  u32 nReaders = 0;
  for (const _QTARGETDESCRIP* r = t->pQueueReaders; r->BlockID != StopID; ++r)
    if (r->BlockID == id) ++nReaders;
  _QUEUE* Q = qQueueConstruct(t, id, static_cast<u8>(nReaders));
  if (Q == nullptr) return false;
  copyName(Q->Object.BlockName, first->BlockName);
  t->AllQueues[id - t->QueueOffset] = Q;
  for (const _QDESCRIP* w = first; w->BlockID == id; ++w) {
    const u16 rank = before[w->SourceID]++;
    if (w->SourceID == ArchitectureID) {
      if (t->TosData.cbRegOutput) t->TosData.cbRegOutput(t, Q);
    } else if (_BLOCK* b = tosGetBlockPtr(t, w->SourceID); b != nullptr && rank < b->NrOutputs) {
      b->OutputQueues[rank].pQ = Q;
      // The size must be in place before qQueueInit, which compares it with the profile; a slot
      // without a size leaves it unchanged.
      if (b->OutputQueues[rank].Size != 0) Q->Size = b->OutputQueues[rank].Size;
    }
  }
  u16 left = static_cast<u16>(nReaders);
  bool connected = true;
  for (const _QTARGETDESCRIP* r = t->pQueueReaders; connected && r->BlockID != StopID; ++r)
    if (r->BlockID == id) connected = connectReader(t, r->TargetID, Q, --left);
  if (connected && qQueueInit(Q) != nullptr) return true;
  // Not connected or not initialised: destroyed again, out of its writers' and readers' slots.
  qQueueControl(Q, CTRL_DESTRUCT, 0, 0);
  return false;
}

// An id in neither range is ignored, and the outcome is not reported to the caller. The slot must
// be empty, because construction overwrites it.
void tosConstructLater(_TOS* pTos, u8 id) {
  if (inBlockRange(pTos, id))
    constructBlockLater(pTos, id);
  else if (inQueueRange(pTos, id))
    constructQueueLater(pTos, id);
}
