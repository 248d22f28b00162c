// Recognizer engine life: opening (the runtime over the recognizer's network, the parameter
// list fetched from the blocks), closing, handle checks, the error and callback-error
// latches and the state.
#include "speech/asrspi93/rec9300/ctxinfo.h"
#include "speech/asrspi93/rec9300/engine.h"
#include "speech/asrspi93/rec9300/uwtrain.h"
#include "speech/heapspi/heapspi.h"
#include "speech/dbgspi/dbgspi.h"

// Creates and destroys a recognizer engine and gives the host its errors and state. casrOpen
// brings up the runtime, reads the parameters out of the blocks and marks the engine valid last;
// casrClose takes the same things down and clears the mark. The other host entry points test that
// mark first. Two latches run through the code: the runtime's ErrorLog for engine errors, and
// CallbackErrLog for what a host callback returned.
static const char* const s_tagSubMod = "REC";

namespace {

constexpr u32 kSegmentationPointers = 10;

// The engine's own train callback: passes the prompt to the host.
s32 engineTrain(_ENGINE* pEngine, u32 PromptType) {
  // A host without a train callback counts as success, so nothing is latched when a prompt is
  // delivered.
  if (pEngine->CRecogCallBacks.cbTrain == nullptr) return 0;
  return pEngine->CRecogCallBacks.cbTrain(PromptType, &pEngine->UserData);
}

// Defaults of the engine's own parameters, then each block's part as the block holds it.
u8 InitParamList(_ENGINE* e) {
  _PARAMLIST& p = e->ParamList;
  p.ArchiParam = {0, 1, 30, -10, -20, 1};
  if (casrRaise(e, ARCHI_VAD_GET_PARAM, "ARCHI_VAD_GET_PARAM", reinterpret_cast<TOSPARAM>(&p.VadParam))) return 1;
  if (casrRaise(e, ARCHI_TRIGGER_GET_PARAM, "ARCHI_TRIGGER_GET_PARAM", reinterpret_cast<TOSPARAM>(&p.TriggerParam)))
    return 1;
  if (casrRaise(e, ARCHI_GENDER_GET_PARAM, "ARCHI_GENDER_GET_PARAM", reinterpret_cast<TOSPARAM>(&p.GenderParam)))
    return 1;
  if (casrRaise(e, ARCHI_DISTCALC_GET_PARAM, "ARCHI_DISTCALC_GET_PARAM", reinterpret_cast<TOSPARAM>(&p.DistParam)))
    return 1;
  if (casrRaise(e, ARCHI_NBESTDYNPROG_GET_PARAM, "ARCHI_NBESTDYNPROG_GET_PARAM",
                reinterpret_cast<TOSPARAM>(&p.DynProgParam)))
    return 1;
  return 0;
}

void freeLabelBuffers(_ENGINE* e) {
  for (u32 i = 0; i < 3; ++i) {
    if (e->UtteranceLabels[i] != nullptr) heap_Free(e->hHeap, e->UtteranceLabels[i]);
    // All three pointers go null together, because storeLabel computes used and free space from
    // their differences and takes a null write pointer as "no buffer yet".
    e->UtteranceLabels[i] = e->pWriteLab[i] = e->pEndLab[i] = nullptr;
  }
}

}  // namespace

u8 casrRaise(_ENGINE* pEngine, u8 ControlID, const char* Name, TOSPARAM CParam1, TOSPARAM CParam2) {
  return _tosControl(&pEngine->Object, ControlID, Name, CParam1, CParam2);
}

// A logged code wins even when Refused is 0; a refusal that logged nothing becomes 1. With
// ErrorLog 0, Refused 1 gives 1 and Refused 0 gives 0.
s32 casrLastError(const _ENGINE* pEngine, u8 Refused) {
  if (pEngine->Tos.ErrorLog != 0) return static_cast<s32>(pEngine->Tos.ErrorLog);
  return Refused ? 1 : 0;
}

void casrLatchCallbackErr(_ENGINE* pEngine, s32 Result) {
  // The first failure is kept: with 5 latched, a later 7 is ignored until the latch is cleared.
  if (Result == 0 || pEngine->CallbackErrLog != 0) return;
  pEngine->CallbackErrLog = Result;
  _tosErrorLog(&pEngine->Object, ERR_CALLBACK_ERROR, "ERR_CALLBACK_ERROR");
}

_ENGINE* casrOpen(void* hHeap, const _CRECOGCALLBACKS* pCallBacks, uintptr_t UserData) {
  DBG_FUNC(nullptr);
  if (pCallBacks == nullptr) return nullptr;
  // Zeroed memory matters here: the failure path below relies on untouched pointers being null.
  _ENGINE* e = static_cast<_ENGINE*>(heap_Calloc(hHeap, 1, sizeof(_ENGINE)));
  if (e == nullptr) return nullptr;
  e->hHeap = hHeap;
  // Controls and error logging go through Object, so it must point at the runtime before anything
  // is raised.
  e->Object.pTos = &e->Tos;
  e->Object.BlockID = ArchitectureID;
  e->CRecogCallBacks = *pCallBacks;
  e->UserData.dwSPIUserData = 0;
  e->CSampleFormat = UTTFORMAT_UNKNOWN;
  bool built = false;
  bool ok = tosInit(&e->Tos, hHeap, &EngineTosData, IniFile, InitialProcs, QueueWriters, QueueReaders, ControlTable, 0,
                    CASR_BOOT) == 0;
  // A failed construction leaves what it built; take it down with the runtime.
  built = e->Tos.AllProcesses != nullptr || e->Tos.AllQueues != nullptr;
  if (ok) {
    e->cbTrain = engineTrain;
    e->DoPrompt = PROMPTTYPE_NOPROMPT;
    e->NbrUttForTrain = 3;
    e->CurrUttIdx = 0;
    e->ppUserwordSegmentation = static_cast<u16**>(heap_Calloc(hHeap, kSegmentationPointers, sizeof(u16*)));
    e->Epsilon = 0.0001f;
    // The chain stops at the first failure, so InitParamList runs only once the earlier steps have
    // succeeded.
    ok = e->ppUserwordSegmentation != nullptr &&
         casrRaise(e, ARCHI_GET_PSIGNALLEVEL, "ARCHI_GET_PSIGNALLEVEL", reinterpret_cast<TOSPARAM>(&e->pSignalLevel)) ==
             0 &&
         casrRaise(e, ARCHI_GET_PBEGINTIME, "ARCHI_GET_PBEGINTIME", reinterpret_cast<TOSPARAM>(&e->pBeginTime)) == 0 &&
         InitParamList(e) == 0;
  }
  if (!ok) {
    casrFreeSegmentation(e);
    if (built) tosDestruct(&e->Tos);
    heap_Free(hHeap, e);
    return nullptr;
  }
  e->UserData.dwEngineUserData = UserData;
  e->ValidEngine = CASR_VALID_ENGINE;
  for (u8& g : e->GenderActive) g = 0;
  // Inputs start live although no branch is active, so that casrEnableGenders later disables the
  // input of each branch that stays off.
  for (u8& g : e->GenderInputLive) g = 1;
  return e;
}

s32 casrCheckHandle(const _ENGINE* pEngine) {
  if (pEngine == nullptr) return CASR_HANDLE_NULL;
  if (pEngine->ValidEngine != CASR_VALID_ENGINE) return CASR_HANDLE_INVALID;
  return 0;
}

s32 casrClose(_ENGINE* pEngine) {
  DBG_FUNC(pEngine);
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  _ENGINE* e = pEngine;
  e->Tos.ErrorLog = 0;
  const u16 s = e->Tos.ActiveState;
  // Any other state, listening included, is refused and the engine stays open.
  if (s != CASR_BOOT && s != CASR_DATAREADY && s != CASR_IDLE && s != CASR_UWTRAINED)
    return _tosErrorLog(&e->Object, ERR_WRONG_STATE, "ERR_WRONG_STATE");
  // A failure here returns before the language, buffers and runtime are released, so the handle
  // remains valid.
  if (DropContext(e, ContextDrop::Deactivate) != 0) return casrLastError(e, 1);
  if (e->pLang != nullptr) {
    heap_Free(e->hHeap, e->pLang);
    e->pLang = nullptr;
    e->ActivatedLanguage = nullptr;
  }
  freeLabelBuffers(e);
  casrFreeUserWordTraining(e);  // transcriptions, segmentation and counts of a training left open
  if (tosDestruct(&e->Tos) != 0) return 1;
  e->ValidEngine = 0;
  heap_Free(e->hHeap, e);
  return 0;
}

s32 casrGetLastError(_ENGINE* pEngine) {
  if (casrCheckHandle(pEngine) != 0) return CASR_HANDLE_INVALID;
  const s32 err = static_cast<s32>(pEngine->Tos.ErrorLog);
  // Reading clears the latch: a second call in a row returns 0.
  pEngine->Tos.ErrorLog = 0;
  return err;
}

s32 casrGetCallbackErr(_ENGINE* pEngine, u32* pErr) {
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  if (pErr == nullptr) return _tosErrorLog(&pEngine->Object, ERR_NULL_POINTER, "ERR_NULL_POINTER");
  *pErr = static_cast<u32>(pEngine->CallbackErrLog);
  pEngine->CallbackErrLog = 0;
  return 0;
}

s32 casrGetState(_ENGINE* pEngine, _CASRSTATE* pState) {
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  if (pState == nullptr) return _tosErrorLog(&pEngine->Object, ERR_NULL_POINTER, "ERR_NULL_POINTER");
  *pState = static_cast<_CASRSTATE>(pEngine->Tos.ActiveState);
  return 0;
}

s32 casrEngineSetState(_ENGINE* pEngine, u32 State) {
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  // Setting the current state again does not call the host.
  if (pEngine->Tos.ActiveState == State) return 0;
  // Stored before the callback, so a host asking for the state from inside it gets the new one. A
  // callback error is latched, but the change stands.
  pEngine->Tos.ActiveState = static_cast<u16>(State);
  if (pEngine->CRecogCallBacks.cbState != nullptr)
    casrLatchCallbackErr(pEngine, pEngine->CRecogCallBacks.cbState(State, 0, &pEngine->UserData));
  return 0;
}
