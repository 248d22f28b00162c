// Runtime records: block and queue lookup, the error and warning log, profile keys.
#include <cmath>

#include "speech/dbgspi/dbgspi.h"
#include "speech/tos/tos.h"

static const char* const s_tagSubMod = "TOS";

_BLOCK* tosGetBlockPtr(_TOS* pTos, u8 BlockID) {
  if (BlockID < pTos->BlockOffset || BlockID - pTos->BlockOffset >= pTos->NrProces) return nullptr;
  return pTos->AllProcesses[BlockID - pTos->BlockOffset];
}

_QUEUE* tosGetQueuePtr(_TOS* pTos, u8 BlockID) {
  if (BlockID < pTos->QueueOffset || BlockID - pTos->QueueOffset >= pTos->NrQueues) return nullptr;
  return pTos->AllQueues[BlockID - pTos->QueueOffset];
}

u8 _tosErrorLog(_OBJECT* pObject, u16 ErrorCode, const char* ErrorName) {
  _TOS* t = pObject->pTos;
  DBG_TRACEARG(DBG_LEVEL_FAIL, t, "Error %s(%d) in %s\n", ErrorName, ErrorCode, pObject->BlockName);
  if (t->ErrorLog == 0) t->ErrorLog = static_cast<u32>(pObject->BlockID) * 65536u + ErrorCode;
  if (t->TosData.cbError) t->TosData.cbError(t, t->ErrorLog);
  return static_cast<u8>(ErrorCode);
}

u8 _tosWarningLog(_OBJECT* pObject, u16 WarningCode, const char* WarningName) {
  _TOS* t = pObject->pTos;
  DBG_TRACEARG(DBG_LEVEL_FAIL, t, "Warning %s(%d) in %s\n", WarningName, WarningCode, pObject->BlockName);
  if (t->WarningLog == 0) t->WarningLog = static_cast<u32>(pObject->BlockID) * 65536u + WarningCode;
  if (t->TosData.cbWarning) t->TosData.cbWarning(t, t->WarningLog);
  return static_cast<u8>(WarningCode);
}

namespace {

// Searches a KeyID-0-ended list; the first matching pair wins.
template <typename KV>
const KV* findKey(const KV* list, u16 KeyID) {
  if (list == nullptr || KeyID == 0) return nullptr;
  for (; list->KeyID != 0; ++list)
    if (list->KeyID == KeyID) return list;
  return nullptr;
}

// Truncation toward zero; values below 0 (and NaN) give 0, values beyond the range the largest.
u32 floatToU32(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 4294967296.0f) return 0xFFFFFFFFu;
  return static_cast<u32>(v);
}

// The profile row of pObject; NULL for a runtime without profile table and for a private
// queue (id 255), which has no row: those read their defaults.
const _KEYVALS* rowOf(const _OBJECT* pObject) {
  const _KEYVALS* table = pObject->pTos->IniArray;
  if (table == nullptr || pObject->BlockID == StopID) return nullptr;
  return &table[pObject->BlockID];
}

}  // namespace

u32 _tosGetProfileU32(_OBJECT* pObject, u16 KeyID, const char* KeyName, u32 RetVal) {
  const _KEYVALS* row = rowOf(pObject);
  if (row == nullptr) return RetVal;
  if (const _KEYVAL_U32* kv = findKey(row->pKeyValU32, KeyID)) return kv->Val;
  if (const _KEYVAL_FLT* kv = findKey(row->pKeyValFLT, KeyID)) {
    DBG_TRACEARG(DBG_LEVEL_DETAIL, pObject, "Key %s found as float\n", KeyName);
    return floatToU32(kv->Val);
  }
  return RetVal;
}

float _tosGetProfileFloat(_OBJECT* pObject, u16 KeyID, const char* KeyName, float RetVal) {
  const _KEYVALS* row = rowOf(pObject);
  if (row == nullptr) return RetVal;
  if (const _KEYVAL_FLT* kv = findKey(row->pKeyValFLT, KeyID)) return kv->Val;
  if (const _KEYVAL_U32* kv = findKey(row->pKeyValU32, KeyID)) {
    DBG_TRACEARG(DBG_LEVEL_DETAIL, pObject, "Key %s found as u32\n", KeyName);
    return static_cast<float>(kv->Val);
  }
  return RetVal;
}
