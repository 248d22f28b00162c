// Recognizer parameters: reading and writing the parameter list by id and sending each
// changed part to the block that owns it; the gender branches.
#include <cstring>

#include "speech/asrspi93/rec9300/engine.h"
#include "speech/blocks/dynprogctx.h"
#include "speech/dbgspi/dbgspi.h"

static const char* const s_tagSubMod = "REC";

namespace {

bool setParamAllowed(u16 s) {
  switch (s) {
    case CASR_BOOT:
    case CASR_DATAREADY:
    case CASR_IDLE:
    case CASR_RECOVER:
    case CASR_SECONDPASS:
    case CASR_SPELLRECOVER:
    case CASR_SPELLSECONDPASS:
    case CASR_ISOWORDRECOVER:
    case CASR_ISOWORDSECONDPASS:
    case CASR_UWTRAINED: return true;
    default: return false;
  }
}

u8 sendTrigger(_ENGINE* e) {
  return casrRaise(e, ARCHI_TRIGGER_SET_PARAM, "ARCHI_TRIGGER_SET_PARAM",
                   reinterpret_cast<TOSPARAM>(&e->ParamList.TriggerParam));
}
u8 sendDynProg(_ENGINE* e) {
  return casrRaise(e, ARCHI_NBESTDYNPROG_SET_PARAM, "ARCHI_NBESTDYNPROG_SET_PARAM",
                   reinterpret_cast<TOSPARAM>(&e->ParamList.DynProgParam));
}
u8 sendDist(_ENGINE* e) {
  return casrRaise(e, ARCHI_DISTCALC_SET_PARAM, "ARCHI_DISTCALC_SET_PARAM",
                   reinterpret_cast<TOSPARAM>(&e->ParamList.DistParam));
}
u8 sendVad(_ENGINE* e) {
  return casrRaise(e, ARCHI_VAD_SET_PARAM, "ARCHI_VAD_SET_PARAM", reinterpret_cast<TOSPARAM>(&e->ParamList.VadParam));
}

const _WARPINFO* warpInfos(const _ENGINE* e) { return e->pLang->langGetpWarpFactors(e->pLang); }

// The warp factor travels as the bits of its float in the low word of a control parameter.
TOSPARAM warpParam(const _WARPINFO* pWarp, u32 i) {
  u32 bits;
  std::memcpy(&bits, &pWarp[i].WarpingFactor, sizeof(bits));
  return bits;
}

// Whether every block and queue that the enable command of branch i constructs exists.
bool branchBuilt(_ENGINE* e, u32 i) {
  for (const _CTRL* c = BranchEnableControls(i); c->ControlID != 0; ++c)
    if (c->ControlID == CTRL_BLOCK_CONSTRUCT && tosGetBlockPtr(&e->Tos, c->BlockID) == nullptr &&
        tosGetQueuePtr(&e->Tos, c->BlockID) == nullptr)
      return false;
  return true;
}

// Builds (on) or removes (off) gender branch i with its queues. A branch that could not be
// built whole (a block or queue failed its set-up and was taken out again) is removed again:
// it would feed the Gender block nothing, and the Gender block would wait on it for ever.
u8 casrEnableGender(_ENGINE* e, const _WARPINFO* pWarp, u32 i, u8 On) {
  const TOSPARAM warp = warpParam(pWarp, i);
  u8 r = On ? casrRaise(e, static_cast<u8>(ARCHI_ENABLE_M + i), "ARCHI_ENABLE", i, warp)
            : casrRaise(e, static_cast<u8>(ARCHI_DISABLE_M + i), "ARCHI_DISABLE", i, warp);
  if (On) e->GenderInputLive[i] = 1;
  if (On && !branchBuilt(e, i)) {
    casrRaise(e, static_cast<u8>(ARCHI_DISABLE_M + i), "ARCHI_DISABLE", i, warp);
    On = 0;
    r = 1;
  }
  e->GenderActive[i] = On;
  return r;
}

u8 casrDisableGenderInput(_ENGINE* e, const _WARPINFO* pWarp, u32 i, u8 Value) {
  const u8 r = casrRaise(e, static_cast<u8>(ARCHI_DISABLE_INPUT_M + i), "ARCHI_DISABLE_INPUT", i, warpParam(pWarp, i));
  e->GenderActive[i] = Value;
  e->GenderInputLive[i] = 0;
  return r;
}

constexpr u8 kCepstraQueue = 64;  // branch i's cepstra queue is 64 + i
constexpr u8 GenderID = 19;

// The Gender block's final decision destroys the losing branches' cepstra queues, which the
// branch controls never build again. They are rebuilt here, in branch order, so that each
// lands in its own input slot of the Gender block, with the element size that slot reads
// (the writer is built later); a rebuilt queue's reader is live.
void rebuildCepstraQueues(_ENGINE* e, u32 nBranch) {
  _BLOCK* g = tosGetBlockPtr(&e->Tos, GenderID);
  if (g == nullptr) return;
  for (u32 i = 0; i < nBranch && i + 1 < g->NrInputs; ++i) {
    const u8 id = static_cast<u8>(kCepstraQueue + i);
    if (tosGetQueuePtr(&e->Tos, id) != nullptr) continue;
    tosConstructLater(&e->Tos, id);
    if (_QUEUE* Q = tosGetQueuePtr(&e->Tos, id)) qQueueReDimension(Q, g->InputQueues[i + 1].Size);
    e->GenderInputLive[i] = 1;
  }
}

// Marks (or unmarks) the last phoneme state of every pronunciation of the compiled n-best
// context for the boundary backtrace that a tonal second pass needs.
void Set_EndBackTraceMask_In_StateDict(_ENGINE* e, bool On) {
  _DYNPROG_CTXINFO* ci = e->CtxInfo.pDynProgCtxInfo;
  if (ci == nullptr || ci->pBeginOfWords == nullptr || ci->pStateInDict == nullptr) return;
  const u32 nWords = ci->uNbrOfWords;
  const u32* dictBegin = ci->pBeginOfWords + nWords + 1;
  const u32 nPron = ci->pBeginOfWords[nWords] - (nWords + 1);
  _DICTSTATE* d = ci->pStateInDict;
  // A pronunciation ends with its last phoneme state, the word end and the word's two halves.
  auto lastState = [&](u32 p) -> _DICTSTATE* {
    const u32 end = dictBegin[p];
    return end >= 4 && end <= ci->uNrStatesInDict ? &d[end - 4] : nullptr;
  };
  if (nPron == 0) return;
  if (const _DICTSTATE* f = lastState(1); f == nullptr || ((f->StateIndex & DICT_ENDBACKTRACE) != 0) == On) return;
  for (u32 p = 1; p <= nPron; ++p)
    if (_DICTSTATE* s = lastState(p))
      s->StateIndex = On ? static_cast<u16>(s->StateIndex | DICT_ENDBACKTRACE)
                         : static_cast<u16>(s->StateIndex & ~DICT_ENDBACKTRACE);
}

s32 getParam(_ENGINE* e, u32 Id, u32* pValue) {
  if (pValue == nullptr) return _tosErrorLog(&e->Object, ERR_NULL_POINTER, "ERR_NULL_POINTER");
  const _PARAMLIST& p = e->ParamList;
  switch (Id) {
    case 1: *pValue = p.TriggerParam.DoStopDetection; break;
    case 2: *pValue = p.TriggerParam.DoStartDetection; break;
    case 3: *pValue = p.DynProgParam.PremRes; break;
    case 4: *pValue = p.TriggerParam.TSCount; break;
    case 5: *pValue = p.ArchiParam.TimeOut / 100; break;
    case 6: *pValue = p.DynProgParam.Accuracy; break;
    case 7: *pValue = static_cast<u32>(50 - p.DistParam.RejectionPenalty); break;
    case 8: *pValue = static_cast<u32>(50 - p.DistParam.AnySpeechPenalty); break;
    case 9: *pValue = p.TriggerParam.Sensitivity; break;
    case 10: *pValue = p.TriggerParam.MinSpeechDur; break;
    case 11: *pValue = p.VadParam.On; break;
    case 12: *pValue = p.VadParam.FarTalk; break;
    case 13: *pValue = p.DynProgParam.MaxNBest; break;
    case 14: *pValue = p.GenderParam.EnabledGendersMask; break;
    case 15: *pValue = p.ArchiParam.SecondPassEnable; break;
    case 16: *pValue = e->MaxNbrWordsInISOWordSentence; break;
    case 17: *pValue = static_cast<u32>(p.TriggerParam.AbsTriggThreshold); break;
    case 18: *pValue = p.ArchiParam.ExtraEventEnable; break;
    default: return _tosErrorLog(&e->Object, ERR_UNKNOWN_PARAM, "ERR_UNKNOWN_PARAM");
  }
  return 0;
}

s32 setParam(_ENGINE* e, u32 Id, u32 Value) {
  if (!setParamAllowed(e->Tos.ActiveState)) return _tosErrorLog(&e->Object, ERR_WRONG_STATE, "ERR_WRONG_STATE");
  if (Id == 0 || Id > 18) return _tosErrorLog(&e->Object, ERR_UNKNOWN_PARAM, "ERR_UNKNOWN_PARAM");
  e->Tos.ErrorLog = 0;
  _PARAMLIST& p = e->ParamList;
  u8 r = 0;
  switch (Id) {
    case 1:
      p.TriggerParam.DoStopDetection = Value;
      p.DynProgParam.TSEnable = Value;
      r = sendTrigger(e);
      if (r == 0) r = sendDynProg(e);
      break;
    case 2:
      p.TriggerParam.DoStartDetection = Value;
      r = sendTrigger(e);
      break;
    case 3:
      p.DynProgParam.PremRes = Value;
      r = sendDynProg(e);
      break;
    case 4:
      p.TriggerParam.TSCount = Value;
      p.DynProgParam.TSCount = 2 * Value;
      r = sendTrigger(e);
      if (r == 0) r = sendDynProg(e);
      break;
    case 5: p.ArchiParam.TimeOut = Value * 100; break;
    case 6:
      p.DynProgParam.Accuracy = Value;
      r = sendDynProg(e);
      break;
    // Penalty 50 - Value kept to 16 bits; counted unsigned so that any Value (a context's
    // field included) wraps instead of overflowing.
    case 7:
      p.DistParam.RejectionPenalty = static_cast<s16>(50u - Value);
      r = sendDist(e);
      break;
    case 8:
      p.DistParam.AnySpeechPenalty = static_cast<s16>(50u - Value);
      r = sendDist(e);
      break;
    case 9:
      p.TriggerParam.Sensitivity = Value;
      r = sendTrigger(e);
      break;
    case 10:
      p.TriggerParam.MinSpeechDur = Value;
      r = sendTrigger(e);
      break;
    case 11:
      p.VadParam.On = Value;
      r = sendVad(e);
      break;
    case 12:
      p.VadParam.FarTalk = Value;
      r = sendVad(e);
      break;
    case 13:
      p.DynProgParam.MaxNBest = Value;
      r = sendDynProg(e);
      break;
    case 14:
      if (e->Tos.ActiveState == CASR_BOOT) return _tosErrorLog(&e->Object, ERR_NOLANGACTIVE, "ERR_NOLANGACTIVE");
      if (casrApplyGenders(e, Value) != 0) return ERR_INVALID_GENDER;
      p.GenderParam.EnabledGendersMask = Value;
      r = casrRaise(e, ARCHI_GENDER_SET_PARAM, "ARCHI_GENDER_SET_PARAM", reinterpret_cast<TOSPARAM>(&p.GenderParam));
      if (r == 0) r = casrRaise(e, ARCHI_PUT_SESSION, "ARCHI_PUT_SESSION", 0, 0);
      break;
    case 15:
      if (Value != 0 && e->pLang != nullptr && e->pLang->langCheckBitField(e->pLang, LANG_BIT_NOSECONDPASS))
        return _tosErrorLog(&e->Object, ERR_NO_SECONDPASS_ALLOWED, "ERR_NO_SECONDPASS_ALLOWED");
      if (e->pLang != nullptr && e->pLang->langCheckBitField(e->pLang, LANG_BIT_TONAL))
        Set_EndBackTraceMask_In_StateDict(e, Value != 0);
      p.ArchiParam.SecondPassEnable = Value;
      break;
    case 16: {
      const u32 old = e->MaxNbrWordsInISOWordSentence;
      e->MaxNbrWordsInISOWordSentence = Value;
      _CTXIMPORT* ctx = e->ActivatedContext;
      if (ctx == nullptr || e->IsActiveContextSpelling || casrContextIsIsoWord(e)) break;
      // The tree's word limit is taken at activation.
      if (treeWordLimit(Value) == e->IsActiveContextIsoWord) break;
      const s32 first = casrActivateContext(e, ctx, e->bSetOptimalParameters);
      if (first == 0) return casrLastError(e, 0);
      e->MaxNbrWordsInISOWordSentence = old;
      const s32 second = casrActivateContext(e, ctx, e->bSetOptimalParameters);
      return second == 0 ? first : second;
    }
    case 17:
      p.TriggerParam.AbsTriggThreshold = static_cast<s32>(Value);
      r = sendTrigger(e);
      break;
    case 18:
      p.ArchiParam.ExtraEventEnable = Value;
      if (e->ActivatedContext != nullptr && UpdateExevStatus(e) != 0) return casrLastError(e, 1);
      break;
  }
  return casrLastError(e, r);
}

}  // namespace

s32 casrGetParam(_ENGINE* pEngine, u32 Id, u32* pValue) {
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  return getParam(pEngine, Id, pValue);
}

s32 casrSetParam(_ENGINE* pEngine, u32 Id, u32 Value) {
  DBG_FUNC(pEngine);
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  return setParam(pEngine, Id, Value);
}

s32 casrGetParamNoClearErrorLog(_ENGINE* pEngine, u32 Id, u32* pValue) {
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  const u32 kept = pEngine->Tos.ErrorLog;
  const s32 r = getParam(pEngine, Id, pValue);
  pEngine->Tos.ErrorLog = kept;
  return r;
}

s32 casrSetParamNoClearErrorLog(_ENGINE* pEngine, u32 Id, u32 Value) {
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  const u32 kept = pEngine->Tos.ErrorLog;
  const s32 r = setParam(pEngine, Id, Value);
  pEngine->Tos.ErrorLog = kept;
  return r;
}

s32 casrApplyGenders(_ENGINE* pEngine, u32 Mask) {
  if (casrEnableGenders(pEngine, Mask) == 0) return 0;
  pEngine->Tos.ErrorLog = 0;
  return _tosErrorLog(&pEngine->Object, ERR_INVALID_GENDER, "ERR_INVALID_GENDER");
}

s32 casrEnableGenders(_ENGINE* pEngine, u32 Mask) {
  DBG_FUNC(pEngine);
  _ENGINE* e = pEngine;
  if (e->pLang == nullptr) return 0;
  const _WARPINFO* w = warpInfos(e);
  const u32 nWarp = e->pLang->langGetNbrWarpFactors(e->pLang);
  const u32 nBranch = nWarp < 3 ? nWarp : 3;
  u32 langMask = 0;
  for (u32 i = 0; i < nWarp; ++i) langMask |= w[i].GenderMask;
  if ((Mask & langMask) == 0) return 1;
  if (Mask != 0x7FFFFFFF && Mask != 0xFFFFFFFF && (Mask & ~(langMask | 0x80000000u)) != 0) return 1;
  rebuildCepstraQueues(e, nBranch);
  u8 r = 0;
  for (u32 i = 0; i < nBranch; ++i) {
    const u8 wanted = (Mask & w[i].GenderMask) != 0 ? 1 : 0;
    if (wanted != e->GenderActive[i]) r |= casrEnableGender(e, w, i, wanted);
  }
  // Every branch that is off stops being read: the ones just removed and the ones never built.
  for (u32 i = 0; i < nBranch; ++i)
    if (e->GenderActive[i] == 0 && e->GenderInputLive[i]) r |= casrDisableGenderInput(e, w, i, 0);
  return r ? 1 : 0;
}
