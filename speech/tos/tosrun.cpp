// Dataflow runtime scheduling and control dispatch.
#include "speech/dbgspi/dbgspi.h"
#include "speech/tos/tos.h"

static const char* const s_tagSubMod = "TOS";

namespace {

// Gathers the block's inputs (all NULL when they are not complete: the flush tick), runs its
// Process, then frees what its input queues no longer need. The slots are read after
// Process, so a queue disconnected meanwhile is not touched. A block idle without input
// is not called on the flush tick.
void callBlockProcessFunction(_TOS* t, _BLOCK* b) {
  const u32 n = b->NrInputs;
  void** in = t->pInputsToBlocks;
  const bool complete = qCheckInputQueues(b->InputQueues, n) != 0;
  if (complete) {
    for (u32 k = 0; k < n; ++k) {
      _QUEUE* Q = b->InputQueues[k].pQ;
      in[k] = Q != nullptr ? qDeQueueOne(Q, b->InputQueues[k].ReadPos) : nullptr;
    }
  } else {
    for (u32 k = 0; k < n; ++k) in[k] = nullptr;
  }
  if (complete || !b->IdleWithoutInput) b->Process(b, in, n);
  // Settled queues (or empty ones) have nothing to free.
  for (u32 k = 0; k < b->NrInputs; ++k) {
    _QUEUE* Q = b->InputQueues[k].pQ;
    if (Q != nullptr && !Q->Settled && Q->pElements != nullptr) qFreeUnusedElemements(Q);
  }
}

const _CNTRL* findReaction(const _TOS* t, u8 source, u8 control) {
  if (t->ControlTable == nullptr) return nullptr;
  const _INBLOCK* in = t->ControlTable[t->ActiveMode][t->ActiveState].pState;
  if (in == nullptr) return nullptr;
  for (; in->ppInControl != nullptr; ++in) {
    if (in->BlockID != source) continue;
    for (const _CNTRL* const* r = in->ppInControl; *r != nullptr; ++r)
      if ((*r)->ControlID == control) return *r;
    return nullptr;  // only the first entry for the source counts
  }
  return nullptr;
}

}  // namespace

u8 tosRun(_TOS* pTos, const u8* pBlockIDs) {
  DBG_FUNC(pTos);
  const u32 slots = pTos->NrProces;
  do {
    pTos->NbrOfEnqueues = 0;
    if (pBlockIDs == nullptr) {
      for (u32 i = 0; i < slots; ++i)
        if (_BLOCK* b = pTos->AllProcesses[i]) callBlockProcessFunction(pTos, b);
    } else {
      for (const u8* id = pBlockIDs; *id != 0; ++id)
        if (_BLOCK* b = tosGetBlockPtr(pTos, *id)) callBlockProcessFunction(pTos, b);
    }
  } while (pTos->NbrOfEnqueues > 0);
  return 0;
}

u8 _tosControl(_OBJECT* pObject, u8 ControlID, const char* ControlName, TOSPARAM CParam1, TOSPARAM CParam2) {
  DBG_FUNC(pObject);
  _TOS* t = pObject->pTos;
  const u8 source = pObject->BlockID;
  const _CNTRL* r = findReaction(t, source, ControlID);
  if (r == nullptr) {
    DBG_TRACEARG(DBG_LEVEL_FAIL, t, "No reaction to %s(%d) from %s(%d)\n", ControlName, ControlID, pObject->BlockName,
                 source);
    return _tosErrorLog(pObject, ERR_CONTROLTABLE, "ERR_CONTROLTABLE");
  }
  if (r->NextState != TOS_STATE_STAY && r->NextState != t->ActiveState) {
    t->ActiveState = r->NextState == TOS_STATE_NEXT ? static_cast<u16>(t->ActiveState + 1) : r->NextState;
    if (const u8 refused = t->TosData.cbState(t, t->ActiveState)) return refused;
  }
  u8 result = 0;
  if (r->OutputControl != nullptr) {
    for (const _CTRL* c = r->OutputControl; c->ControlID != 0; ++c) {
      if (!tosCallControlFunc(t, c, CParam1, CParam2)) result = 1;
      if (r->SyncBlock) tosRun(t, nullptr);
    }
  }
  if (r->CallBackFunc != nullptr) result |= r->CallBackFunc(t, source, ControlID, CParam1, CParam2);
  return result;
}

u8 tosCallControlFunc(_TOS* pTos, const _CTRL* pControl, TOSPARAM CParam, TOSPARAM DParam) {
  const u8 id = pControl->ControlID;
  if (_BLOCK* b = tosGetBlockPtr(pTos, pControl->BlockID)) {
    const bool enabled = b->Enabled != 0;
    u8 result = FALSE;
    // 255 frees the block in its own Control: nothing touches it afterwards.
    if (enabled || id == CTRL_DESTRUCT) result = b->Control(b, id, CParam, DParam);
    if (id >= CTRL_BLOCK_CONSTRUCT && id < CTRL_DESTRUCT) result |= tosBaseBlockControl(b, id, CParam);
    if (!enabled && !result) {
      DBG_TRACEARG(DBG_LEVEL_CONTROL, pTos,
                   "!! Suppressed OutputControl %s(%d) for Block %s(%d) : block is disabled.\n", pControl->ControlName,
                   id, b->Object.BlockName, pControl->BlockID);
      result = TRUE;
    }
    return result;
  }
  if (_QUEUE* Q = tosGetQueuePtr(pTos, pControl->BlockID)) return qQueueControl(Q, id, CParam, DParam);
  if (id == CTRL_BLOCK_CONSTRUCT) tosConstructLater(pTos, pControl->BlockID);
  return TRUE;
}
