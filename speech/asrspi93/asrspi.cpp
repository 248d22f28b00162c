// ASR service layer: one recognizer engine behind a handle with its own life cycle, the
// conversions of ids, formats, result types and conditions to the recognizer's and back, the
// recognizer's error ids turned into 0x8004xxxx codes, sample input cut into level intervals,
// and the recognizer's callbacks passed on to the caller's.
#include "speech/asrspi93/asrspi.h"
#include "speech/asrspi93/asrspiint.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "common/byteorder.h"
#include "speech/asrspi93/rec9300/engine.h"
#include "speech/asrspi93/rec9300/uwtrain.h"
#include "speech/ctxdata/ctxdata.h"
#include "speech/heapspi/heapspi.h"
#include "speech/langdata/langdata.h"
#include "speech/rsrc/rsrc.h"
#include "speech/dbgspi/dbgspi.h"

static const char* const s_tagSubMod = "ASRSPI";

namespace {

// Marks a live handle: asrspi_OpenEngine sets it once the recognizer is open, asrspi_CloseEngine
// clears it, and both checkHandle and fromUserData test it.
constexpr s32 kValid = 11111;
constexpr u16 kInitialGain = 49151;
// Given as the word count, it asks asrspi_ActivateWords for the whole vocabulary, and the id list
// may then be null.
constexpr u32 kAllWords = 0xFFFFFFFFu;
constexpr u32 kNotInList = 0xFFFFFFFFu;
constexpr u32 kOldCtxHeaderSize = 24;

// The codes have the top bit set and come out negative as s32: 0x80040001 is -2147221503. Callers
// here test for nonzero.
constexpr s32 code(u32 c) { return static_cast<s32>(c); }
constexpr s32 ASRSPI_BADHANDLE = code(0x80040001u);
constexpr s32 ASRSPI_BADFORMAT = code(0x80040004u);
constexpr s32 ASRSPI_BADLANG = code(0x80040008u);
constexpr s32 ASRSPI_BADCTX = code(0x80040009u);
constexpr s32 ASRSPI_BADSESSION = code(0x8004000Au);
constexpr s32 ASRSPI_NOGENDERWITHOUTLANG = code(0x80040013u);
constexpr s32 ASRSPI_BADPARAM = code(0x80040014u);
constexpr s32 ASRSPI_ZEROINTERVAL = code(0x80040016u);
constexpr s32 ASRSPI_LEVELSNOTPCM = code(0x80040017u);
constexpr s32 ASRSPI_BADWORDID = code(0x80040018u);
constexpr s32 ASRSPI_OLDCTX = code(0x80040026u);
constexpr s32 ASRSPI_OUTOFTABLE = code(0x8004002Eu);
constexpr s32 ASRSPI_NOMEMORY = code(0x8004002Fu);
constexpr s32 ASRSPI_NULL = code(0x80040083u);
constexpr s32 ASRSPI_SMALLBUF = code(0x80040085u);
constexpr s32 ASRSPI_HANDLEFAIL = code(0x80040086u);
// Wrong-state code for USWTRAINED, which the six-state table does not cover.
constexpr s32 ASRSPI_WRONGSTATE_USW = code(0x80040011u);

// Indexed by the handle's state, so the order must follow the first six values of _ASRSPI_STATE.
constexpr s32 g_StateError[6] = {code(0x8004000Bu), code(0x8004000Cu), code(0x8004000Du),
                                 code(0x8004000Eu), code(0x8004000Fu), code(0x80040010u)};

// Recognizer error id to code; 0 marks the two ids that take their code from the handle.
// Every code carries the error bit, ids 35 and 36 included, so no refusal reads as success.
constexpr u32 kErrTable[40] = {
    0x8004002E, 0x8004001A, 0x8004002E, 0x8004002E, 0x8004001D, 0x8004001E, 0x8004001F, 0,
    0x80040021, 0x80040022, 0x80040014, 0x80040001, 0x8004000A, 0x80040024, 0x8004002E, 0x80040026,
    0x8004002E, 0x80040028, 0x8004002B, 0x80040015, 0x80040029, 0x8004002A, 0x8004002C, 0x8004002E,
    0x8004002E, 0x80040018, 0x8004002E, 0,          0x8004002D, 0x80040008, 0x80040009, 0x8004000A,
    0x80040004, 0x80040013, 0x80040034, 0x80040035, 0x80040036, 0x80040038, 0x80040039, 0x8004003A,
};

// Recognizer parameter id per service-layer id; 0 = none.
constexpr u32 kParamToSpi[19] = {1, 2, 3, 5, 15, 0, 10, 13, 12, 11, 14, 17, 16, 4, 6, 7, 8, 9, 18};

// The recognizer's sentences are handed on as they are: both layouts must agree.
static_assert(sizeof(_ASRBASE_SENTENCE) == sizeof(_SENTENCE));
static_assert(offsetof(_ASRBASE_SENTENCE, pWords) == offsetof(_SENTENCE, pWords));
static_assert(offsetof(_ASRBASE_SENTENCE, TimeInfo) == offsetof(_SENTENCE, TimeInfo));
// Words and alternatives are reached through the same cast pointer in ASRSPICBRESULT, so their
// layouts matter as much as the sentence's.
static_assert(sizeof(_ASRBASE_RECWORD) == sizeof(_RECWORD));
static_assert(offsetof(_ASRBASE_RECWORD, pAlternatives) == offsetof(_RECWORD, pAlternatives));
static_assert(sizeof(_ASRBASE_ALTERNATIVE) == sizeof(_ALTERNATIVE));

// The code tells which state the handle is in, not which one the call needed.
s32 stateError(const ASRSPItag* p) {
  return p->State <= ASRBASE_ACCEPT ? g_StateError[p->State] : ASRSPI_WRONGSTATE_USW;
}

// The code of a recognizer refusal: its last logged error converted. A refusal that logged
// nothing converts as id 0 (0x8004002E), not as id 1's out of memory.
s32 refusal(ASRSPItag* p) { return ConvErr(p, casrGetLastError(p->hSpi)); }

// Parameter 3 becomes 5 and parameter 4 becomes 15, while parameter 5 has no counterpart and is
// refused, as is 19 or above.
s32 ConvParamToSpi(u32 id, u32* pSpi) {
  if (id >= 19 || kParamToSpi[id] == 0) return ASRSPI_BADPARAM;
  *pSpi = kParamToSpi[id];
  return 0;
}

// 8 kHz PCM has no case and is refused, although isPcm and the interval arithmetic know it.
s32 ConvFormatToSpi(_ASRBASE_SAMPLEFORMAT f, s32* pSpi) {
  switch (f) {
    case ASRBASE_PCM_16_11KHZ: *pSpi = PCM_16_11KHZ; return 0;
    case ASRBASE_UTTFORMAT_CEPSTRA_11KHZ: *pSpi = UTTFORMAT_CEPSTRA; return 0;
    case ASRBASE_UTTFORMAT_LABELS_11KHZ: *pSpi = UTTFORMAT_LABELS; return 0;
    case ASRBASE_UTTFORMAT_UNKNOWN: *pSpi = UTTFORMAT_UNKNOWN; return 0;
    default: return ASRSPI_BADFORMAT;
  }
}

s32 ConvResType(u32 t, _ASRBASE_RESULTTYPE* pOut) {
  switch (t) {
    case CASRRESULTTYPE_FINAL: *pOut = ASRBASE_RESULTTYPE_FINAL; return 0;
    case CASRRESULTTYPE_PREMATURE: *pOut = ASRBASE_RESULTTYPE_PREMATURE; return 0;
    case CASRRESULTTYPE_TIMEOUT: *pOut = ASRBASE_RESULTTYPE_TIMEOUT; return 0;
    case CASRRESULTTYPE_REJECTED: *pOut = ASRBASE_RESULTTYPE_REJECTED; return 0;
    default: return ASRSPI_OUTOFTABLE;
  }
}

// Conditions keep their numbers; only the upper bound is checked, so both numberings must agree up
// to ASRBASE_POORMIC.
s32 ConvCond(u32 c, u32* pOut) {
  if (c > ASRBASE_POORMIC) return ASRSPI_OUTOFTABLE;
  *pOut = c;
  return 0;
}

bool isPcm(_ASRBASE_SAMPLEFORMAT f) { return f == ASRBASE_PCM_16_11KHZ || f == ASRBASE_PCM_16_8KHZ; }

// Handle and state checks; an empty state list accepts any state.
s32 checkHandle(void* h, ASRSPItag** pp, std::initializer_list<_ASRSPI_STATE> states) {
  // The marker is tested before the state is read. *pp is already set when the state is refused,
  // so callers must go by the return value.
  if (h == nullptr) return ASRSPI_NULL;
  ASRSPItag* p = static_cast<ASRSPItag*>(h);
  if (p->HandleValidityCheck != kValid) return ASRSPI_BADHANDLE;
  *pp = p;
  if (states.size() == 0) return 0;
  for (_ASRSPI_STATE s : states)
    if (p->State == s) return 0;
  return stateError(p);
}

// Recognizing is in neither list, so data, context and parameters cannot change during a run. The
// second list also leaves out boot, because contexts and session data need a language first.
#define ASRSPI_DATA_STATES ASRBASE_BOOT, ASRBASE_LANGREADY, ASRBASE_USWTRAINED, ASRBASE_IDLE
#define ASRSPI_CTX_STATES ASRBASE_LANGREADY, ASRBASE_USWTRAINED, ASRBASE_IDLE

// The buffer is released only in the user-word state, so this must run before the caller changes
// State.
void freeUserWordBuf(ASRSPItag* p) {
  if (p->State != ASRBASE_USWTRAINED) return;
  if (p->pSpiUserWordBuf != nullptr) heap_Free(p->hHeap, p->pSpiUserWordBuf);
  p->pSpiUserWordBuf = nullptr;
  p->SpiUserWordBufSize = 0;
}

// The three fields are cleared together because Context.pCtx points into the copy that the closed
// handle owned. State is left for the caller to set.
s32 forgetContext(ASRSPItag* p) {
  const s32 r = casrCloseContext(p->hSpiCtx);
  p->hSpiCtx = nullptr;
  p->pAsrSpiCtx = nullptr;
  p->Context.pCtx = nullptr;
  return r;
}

// The value is the handle that asrspi_OpenEngine passed to casrOpen. Its marker is set only after
// casrOpen returns, so a callback during the opening finds no handle and does nothing.
ASRSPItag* fromUserData(_USERDATA* pUserData) {
  if (pUserData == nullptr) return nullptr;
  ASRSPItag* p = reinterpret_cast<ASRSPItag*>(pUserData->dwEngineUserData);
  return (p != nullptr && p->HandleValidityCheck == kValid) ? p : nullptr;
}

// ---- Recognizer callbacks ----

s32 ASRSPICBTS(u32 Time, _USERDATA* pUserData) {
  // As in the other signal callbacks, an absent caller callback counts as success, and the
  // caller's return value goes back to the recognizer.
  ASRSPItag* p = fromUserData(pUserData);
  if (p == nullptr || p->SigCallBacks.cbTsDetected == nullptr) return 0;
  return p->SigCallBacks.cbTsDetected(Time, p->dwSigCBUserData);
}

s32 ASRSPICBSTARTDET(u32 Time, _USERDATA* pUserData) {
  ASRSPItag* p = fromUserData(pUserData);
  if (p == nullptr || p->SigCallBacks.cbSpeechDetected == nullptr) return 0;
  return p->SigCallBacks.cbSpeechDetected(Time, p->dwSigCBUserData);
}

s32 ASRSPICBABNORM(u32 Condition, u32 Time, _USERDATA* pUserData) {
  ASRSPItag* p = fromUserData(pUserData);
  if (p == nullptr) return 0;
  u32 cond = 0;
  // A condition the caller has no name for is not handed on.
  if (const s32 r = ConvCond(Condition, &cond)) return r;
  // Tested after the conversion, so an unknown condition is reported to the recognizer even when
  // the caller set no callback.
  if (p->SigCallBacks.cbAbnorm == nullptr) return 0;
  return p->SigCallBacks.cbAbnorm(cond, Time, p->dwSigCBUserData);
}

s32 ASRSPICBAGC(u16 Gain, _USERDATA* pUserData) {
  ASRSPItag* p = fromUserData(pUserData);
  if (p == nullptr || p->SigCallBacks.cbAgc == nullptr) return 0;
  return p->SigCallBacks.cbAgc(Gain, p->dwSigCBUserData);
}

s32 ASRSPICBASKCURRENTGAIN(_USERDATA* pUserData) {
  ASRSPItag* p = fromUserData(pUserData);
  if (p == nullptr) return 0;
  // The caller is not asked: the answer is the gain stored when the engine was opened.
  return casrGainSet(p->hSpi, p->InitialGain);
}

s32 ASRSPICBRESULT(_CASRRESULT* pResult, _USERDATA* pUserData) {
  ASRSPItag* p = fromUserData(pUserData);
  if (p == nullptr) return 0;
  // Set before anything can fail, so that intAcquisition stops feeding samples and
  // asrspi_Acquisition returns to idle even when the result is refused below.
  p->Finished = 1;
  if (pResult == nullptr) return ASRSPI_NULL;
  _ASRBASE_RESULTTYPE type{};
  if (const s32 r = ConvResType(pResult->Type, &type)) return r;
  p->Result.Type = type;
  p->Result.iNbr = pResult->iNbr;
  // The sentences are not copied: the caller's callback sees the recognizer's own array through
  // the layout checked above.
  p->Result.pSentences = reinterpret_cast<_ASRBASE_SENTENCE*>(pResult->pSentences);
  if (p->cbResult == nullptr) return 0;
  return p->cbResult(&p->Result, p->dwSigCBUserData);
}

// User-word training prompts (nothing in this system starts training): START and CONFIRM
// are acknowledged at once, ACCEPT is answered with a cancel while training is aborted.
s32 ASRSPICBTRAIN(u32 PromptType, _USERDATA* pUserData) {
  ASRSPItag* p = fromUserData(pUserData);
  if (p == nullptr) return 0;
  switch (PromptType) {
    case PROMPTTYPE_START:
      casrAcknowledge(p->hSpi, UW_DECISION_OK);
      p->CBTrain_StartOrConfirmAcknowledged = 1;
      return 0;
    case PROMPTTYPE_ACCEPT:
      // Outside an abort, no answer is sent to the recognizer here; Finished makes the feeding
      // loop stop instead.
      if (p->AbortingUsw)
        casrAcknowledge(p->hSpi, UW_DECISION_CANCEL);
      else
        p->Finished = 1;
      return 0;
    case PROMPTTYPE_CONFIRM: {
      const s32 r = casrAcknowledge(p->hSpi, UW_DECISION_OK);
      p->CBTrain_StartOrConfirmAcknowledged = 1;
      return r != 0 ? ConvErr(p, r) : 0;
    }
    case PROMPTTYPE_TRAINEND:
      p->AllUttRecorded = 1;
      // The trained word is handed over only when training ran to its end without an abort.
      if (!p->AbortingUsw && p->cbUswResult != nullptr)
        return p->cbUswResult(p->pSpiUserWordBuf, p->SpiUserWordBufSize, p->dwSigCBUserData);
      return 0;
    default: return 0;
  }
}

// The entries are positional and must follow the member order of _CRECOGCALLBACKS; the fourth has
// no handler.
const _CRECOGCALLBACKS g_APIRecogCallBacks = {ASRSPICBTS,    ASRSPICBSTARTDET, ASRSPICBRESULT, nullptr,
                                              ASRSPICBTRAIN, ASRSPICBABNORM,   ASRSPICBAGC,    ASRSPICBASKCURRENTGAIN};

// Puts the recognizer back on a language it still holds after refusing newData part-way, so
// that closing newData leaves nothing pointing into it. The context went with the attempt.
void undoLanguage(ASRSPItag* p, const _DATAIMPORT* newData) {
  const _ENGINE* e = p->hSpi;
  // If the engine does not point at the new data, nothing has to be undone and the old language
  // and context stay as they were.
  if (e->pLang == nullptr || e->pLang->pLang != newData->pData) return;
  forgetContext(p);
  // Even if the handle was idle before, it comes back only as language-ready, because its context
  // is gone. The caller must activate one again.
  if (p->hSpiLng != nullptr && casrActivateData(p->hSpi, p->hSpiLng) == 0) {
    p->State = ASRBASE_LANGREADY;
    return;
  }
  // With the old language refused too, the recognizer is emptied before that data is closed, so it
  // keeps no pointer into it, and the handle falls back to boot.
  casrActivateData(p->hSpi, nullptr);
  casrCloseData(p->hSpiLng);
  p->hSpiLng = nullptr;
  p->State = ASRBASE_BOOT;
}

s32 intAcquisition(ASRSPItag* p, const u8* pBuf, u32 Size) {
  s32 fmt = 0;
  if (const s32 r = ConvFormatToSpi(p->SampleFormat, &fmt)) return r;
  const bool levels = p->SigCallBacks.cbEnergyLevel != nullptr || p->SigCallBacks.cbSNRLevel != nullptr;
  // Without level callbacks there is no reason to cut, and only PCM has a fixed number of bytes
  // per millisecond; the buffer then goes in whole.
  if (!levels || !isPcm(p->SampleFormat)) {
    if (casrAcquisition(p->hSpi, fmt, pBuf, Size) != 0) return refusal(p);
    return 0;
  }
  // Bytes in one interval: 11 samples of 2 bytes make 22 a millisecond at 11 kHz, 16 at 8 kHz, so
  // 100 ms is 2200 bytes at 11 kHz. In 64 bits a large interval cannot wrap.
  const u64 interval =
      static_cast<u64>(p->CBSignalLevelIntervalInMSEC) * (p->SampleFormat == ASRBASE_PCM_16_11KHZ ? 22 : 16);
  u32 left = Size;
  // The result callback sets Finished, and whatever is left of the buffer is then not fed.
  while (left != 0 && p->Finished == 0) {
    u32 piece;
    bool completed;
    // LoopingIntervalSize carries the started interval from one call to the next. With 2200 bytes
    // an interval and buffers of 1500, the first call stores 1500; the second feeds 700, reports
    // the levels, then feeds 800 and stores that.
    if (static_cast<u64>(left) + p->LoopingIntervalSize < interval) {
      piece = left;
      p->LoopingIntervalSize += left;
      completed = false;
    } else {
      // The carried size stays below the interval, so the piece is at least one byte and no more
      // than what is left. An interval of 0 would give empty pieces and no progress, which is why
      // asrspi_Start refuses it when levels are wanted.
      piece = static_cast<u32>(interval - p->LoopingIntervalSize);
      p->LoopingIntervalSize = 0;
      completed = true;
    }
    if (casrAcquisition(p->hSpi, fmt, pBuf, piece) != 0) return refusal(p);
    if (completed) {
      s16 level = 0, snr = 0;
      // Read after the piece has gone in, so the levels include the interval's last samples.
      if (casrGetSignalLevel(p->hSpi, &level) != 0) return refusal(p);
      if (casrGetSNR(p->hSpi, &snr) != 0) return refusal(p);
      // A nonzero answer from either level callback ends the call with that value, and the rest of
      // the buffer is not fed.
      if (p->SigCallBacks.cbSNRLevel != nullptr)
        if (const s32 r = p->SigCallBacks.cbSNRLevel(snr, p->dwSigCBUserData)) return r;
      if (p->SigCallBacks.cbEnergyLevel != nullptr)
        if (const s32 r = p->SigCallBacks.cbEnergyLevel(level, p->dwSigCBUserData)) return r;
    }
    pBuf += piece;
    left -= piece;
  }
  return 0;
}

// Returns the index of the first match. The list may be null when n is 0.
u32 InList(const u32* list, u32 n, u32 id) {
  for (u32 i = 0; i < n; ++i)
    if (list[i] == id) return i;
  return kNotInList;
}

}  // namespace

// Ids 12 and 31 both give 0x8004000A, for example. The two zero entries of the table must be
// caught before the lookup, or a refusal would come back as success.
s32 ConvErr(ASRSPItag* p, s32 id) {
  if (id < 0 || id > 39) return ASRSPI_OUTOFTABLE;
  if (id == ERR_WRONG_STATE) return stateError(p);
  if (id == ERR_CALLBACK_ERROR) {
    u32 latched = 0;
    // The latched code is returned as it is, without going through the table.
    casrGetCallbackErr(p->hSpi, &latched);
    // A latch already read must not turn the refusal into a success.
    return latched != 0 ? static_cast<s32>(latched) : ASRSPI_OUTOFTABLE;
  }
  return static_cast<s32>(kErrTable[id]);
}

s32 asrspi_OpenEngine(_YK_SAFEHANDLE_TAG hRsrc, _ASRBASE_SAMPLEFORMAT SampleFormat, void** phApiAsr) {
  DBG_FUNC(nullptr);
  if (phApiAsr == nullptr) return ASRSPI_NULL;
  RSRC_S* pRsrc = nullptr;
  if (const s32 r = InitRsrcFunction(hRsrc, &pRsrc)) return r;
  // Zeroed memory matters: handles and callback pointers that are not set below must read as null,
  // and Finished as 0.
  ASRSPItag* p = static_cast<ASRSPItag*>(heap_Calloc(pRsrc->hHeap, 1, sizeof(ASRSPItag)));
  if (p == nullptr) return ASRSPI_NOMEMORY;
  p->hHeap = pRsrc->hHeap;
  if (SampleFormat != ASRBASE_PCM_16_11KHZ && SampleFormat != ASRBASE_UTTFORMAT_CEPSTRA_11KHZ &&
      SampleFormat != ASRBASE_UTTFORMAT_LABELS_11KHZ) {
    heap_Free(p->hHeap, p);
    return ASRSPI_BADFORMAT;
  }
  // The handle itself goes along as user data, which fromUserData turns back into the handle in
  // every callback.
  p->hSpi = casrOpen(p->hHeap, &g_APIRecogCallBacks, reinterpret_cast<uintptr_t>(p));
  if (p->hSpi == nullptr) {
    heap_Free(p->hHeap, p);
    return ASRSPI_HANDLEFAIL;
  }
  p->State = ASRBASE_BOOT;
  p->HandleValidityCheck = kValid;
  p->SampleFormat = SampleFormat;
  p->uswLastRecordType = 0;
  FillContextV2VirtualTable(&p->Context);
  // No context is active yet; asrspi_ActivateWords tests this pointer before it calls an accessor.
  p->Context.pCtx = nullptr;
  p->InitialGain = kInitialGain;
  *phApiAsr = p;
  return 0;
}

s32 asrspi_CloseEngine(void* hAsrSpi) {
  DBG_FUNC(hAsrSpi);
  ASRSPItag* p = nullptr;
  // A running recognition is refused here, so it has to be stopped or finished before closing.
  if (const s32 r = checkHandle(hAsrSpi, &p, {ASRSPI_DATA_STATES})) return r;
  freeUserWordBuf(p);
  // On a refusal the handle stays open and can be closed again, though a user-word buffer is
  // already freed.
  if (casrClose(p->hSpi) != 0) return refusal(p);
  p->hSpi = nullptr;
  // Closed after the recognizer, which works on both until it is gone.
  const s32 c = casrCloseContext(p->hSpiCtx);
  const s32 d = casrCloseData(p->hSpiLng);
  p->HandleValidityCheck = 0;
  heap_Free(p->hHeap, p);
  // The handle is freed even when this reports a failure, so the caller must not use or close it
  // again.
  return (c != 0 || d != 0) ? ASRSPI_HANDLEFAIL : 0;
}

s32 asrspi_GetState(void* hAsrSpi, _ASRSPI_STATE* pState) {
  if (pState == nullptr) return ASRSPI_NULL;
  ASRSPItag* p = nullptr;
  if (const s32 r = checkHandle(hAsrSpi, &p, {})) return r;
  *pState = p->State;
  return 0;
}

s32 asrspi_ActivateLng(void* hAsrSpi, const void* pAsrSpiLng) {
  DBG_FUNC(hAsrSpi);
  ASRSPItag* p = nullptr;
  if (const s32 r = checkHandle(hAsrSpi, &p, {ASRSPI_DATA_STATES})) return r;
  freeUserWordBuf(p);
  _DATAIMPORT* hData = nullptr;
  // A null language unloads the present one and takes the handle back to boot.
  if (pAsrSpiLng != nullptr) {
    const u32 type = be32(pAsrSpiLng);
    if (type != LANG_DATATYPE && type != LANG_DATATYPE + 1) return ASRSPI_BADLANG;
    hData = casrImportData(p->hHeap, pAsrSpiLng);
    if (hData == nullptr) return ASRSPI_HANDLEFAIL;
  }
  // The new language is activated while the old one is still open, so that undoLanguage can go
  // back to it after a refusal.
  if (const s32 r = casrActivateData(p->hSpi, hData)) {
    s32 err = refusal(p);
    // casrActivateData takes languages and session data alike; the caller passed a language here,
    // so a session error is reported as a language error.
    if (err == ASRSPI_BADSESSION) err = ASRSPI_BADLANG;
    // Must come before the close, since the recognizer may already point into the new data.
    if (hData != nullptr) undoLanguage(p, hData);
    casrCloseData(hData);
    return err;
  }
  // A change of language also drops the context, so the handle is language-ready at best and needs
  // a new context before it can start.
  const s32 c = forgetContext(p);
  const s32 d = casrCloseData(p->hSpiLng);
  p->hSpiLng = hData;
  p->State = hData != nullptr ? ASRBASE_LANGREADY : ASRBASE_BOOT;
  // The change has taken effect even when this reports a failure to close the old data.
  return (c != 0 || d != 0) ? ASRSPI_HANDLEFAIL : 0;
}

s32 asrspi_ActivateCtx(void* hAsrSpi, const void* pAsrSpiCtx, s32 bSetOptimalParameters) {
  DBG_FUNC(hAsrSpi);
  ASRSPItag* p = nullptr;
  if (const s32 r = checkHandle(hAsrSpi, &p, {ASRSPI_CTX_STATES})) return r;
  freeUserWordBuf(p);
  _CTXIMPORT* hCtx = nullptr;
  if (pAsrSpiCtx != nullptr) {
    const u8* c = static_cast<const u8*>(pAsrSpiCtx);
    // Checked before the import so that an outdated block gets its own code rather than the
    // general ASRSPI_BADCTX.
    if (be32(c + 4) == kOldCtxHeaderSize && be32(c) != 2) return ASRSPI_OLDCTX;
    hCtx = casrImportContext(p->hHeap, pAsrSpiCtx);
    if (hCtx == nullptr) return ASRSPI_BADCTX;
  }
  if (const s32 r = casrActivateContext(p->hSpi, hCtx, bSetOptimalParameters)) {
    // Converted before the clean-up, so that an error logged by those calls cannot take its place.
    const s32 err = refusal(p);
    casrCloseContext(hCtx);
    // A refused activation can have taken the old context out of the recognizer already:
    // then it is gone here too, and the recognizer is told so.
    if (p->hSpiCtx != nullptr && p->hSpi->ActivatedContext == nullptr) {
      forgetContext(p);
      casrActivateContext(p->hSpi, nullptr, 0);
      casrGetLastError(p->hSpi);
      p->State = ASRBASE_LANGREADY;
    }
    return err;
  }
  // The old context is closed only now that the recognizer has accepted the new one, or none when
  // the caller passed null.
  casrCloseContext(p->hSpiCtx);
  p->hSpiCtx = hCtx;
  p->pAsrSpiCtx = hCtx != nullptr ? pAsrSpiCtx : nullptr;
  // The accessors read the checked native copy that the context handle owns.
  p->Context.pCtx = hCtx != nullptr ? hCtx->pCtx : nullptr;
  p->State = hCtx != nullptr ? ASRBASE_IDLE : ASRBASE_LANGREADY;
  return 0;
}

s32 asrspi_SetParamList(void* hAsrSpi, const _ASRBASE_PARAM* pParamList, u32 Nbr) {
  DBG_FUNC(hAsrSpi);
  if (pParamList == nullptr) return ASRSPI_NULL;
  ASRSPItag* p = nullptr;
  if (const s32 r = checkHandle(hAsrSpi, &p, {ASRSPI_DATA_STATES})) return r;
  // A first pass over the whole list, so that one unknown id leaves every parameter unchanged.
  for (u32 i = 0; i < Nbr; ++i) {
    u32 id = 0;
    if (const s32 r = ConvParamToSpi(pParamList[i].ID, &id)) return r;
    // Choosing a gender needs a loaded language, which the boot state does not have.
    if (pParamList[i].ID == ASRBASE_PARAM_SELECTGENDER && p->State == ASRBASE_BOOT) return ASRSPI_NOGENDERWITHOUTLANG;
  }
  for (u32 i = 0; i < Nbr; ++i) {
    u32 id = 0;
    ConvParamToSpi(pParamList[i].ID, &id);
    // A value refused here ends the call, but the parameters before it in the list stay set.
    if (casrSetParam(p->hSpi, id, pParamList[i].Value) != 0) return refusal(p);
  }
  return 0;
}

// Adds words to the active set, except with kAllWords, which activates the whole vocabulary. The
// recognizer takes a complete list, so the additions are merged with the present one first.
s32 asrspi_ActivateWords(void* hAsrSpi, const u32* pWordIDs, u32 cNewWords) {
  DBG_FUNC(hAsrSpi);
  if (pWordIDs == nullptr && cNewWords != kAllWords) return ASRSPI_NULL;
  ASRSPItag* p = nullptr;
  if (const s32 r = checkHandle(hAsrSpi, &p, {ASRBASE_IDLE})) return r;
  const u32 nWords = p->Context.pCtx != nullptr ? p->Context.contextGetNbrWord(&p->Context) : 0;
  u32* cur = nullptr;
  u32 nCur = 0;
  u32* list = nullptr;
  u32 n = 0;
  if (cNewWords == kAllWords) {
    if (nWords != 0) {
      list = static_cast<u32*>(heap_Alloc(p->hHeap, nWords * static_cast<u32>(sizeof(u32))));
      if (list == nullptr) return ASRSPI_NOMEMORY;
      for (u32 w = 0; w < nWords; ++w) list[w] = w;
      n = nWords;
    }
  } else {
    // The recognizer's list becomes this function's to free, which each way out below does.
    if (casrGetActiveWords(p->hSpi, &cur, &nCur) != 0) return refusal(p);
    for (u32 i = 0; i < cNewWords; ++i) {
      // All ids are checked before anything is merged, so one bad id leaves the active set
      // unchanged.
      if (pWordIDs[i] >= nWords) {
        if (cur != nullptr) heap_Free(p->hHeap, cur);
        return ASRSPI_BADWORDID;
      }
    }
    const u64 cap = static_cast<u64>(nCur) + cNewWords;
    if (cap != 0) {
      // heap_Alloc takes a 32-bit size; a larger list stays null and is reported as out of memory
      // just below.
      if (cap * sizeof(u32) <= 0xFFFFFFFFu)
        list = static_cast<u32*>(heap_Alloc(p->hHeap, static_cast<u32>(cap * sizeof(u32))));
      if (list == nullptr) {
        if (cur != nullptr) heap_Free(p->hHeap, cur);
        return ASRSPI_NOMEMORY;
      }
      if (nCur != 0) std::memcpy(list, cur, nCur * sizeof(u32));
      n = nCur;
      // Words already active are not added again: 2 and 5 active with 5 and 7 asked for gives 2,
      // 5, 7, in a list allocated for 4.
      for (u32 i = 0; i < cNewWords; ++i)
        if (InList(cur, nCur, pWordIDs[i]) == kNotInList) list[n++] = pWordIDs[i];
    }
  }
  const s32 r = casrSetActiveWords(p->hSpi, n != 0 ? list : nullptr, n);
  if (cur != nullptr) heap_Free(p->hHeap, cur);
  if (list != nullptr) heap_Free(p->hHeap, list);
  return r != 0 ? refusal(p) : 0;
}

s32 asrspi_Start(void* hAsrSpi, u32 Interval, const _ASRSPI_RECOGCALLBACKS* pCallBacks, uintptr_t dwUserData) {
  DBG_FUNC(hAsrSpi);
  if (pCallBacks == nullptr) return ASRSPI_NULL;
  const _ASRBASE_SIGNALCALLBACKS* sig = pCallBacks->pSignalCallbacks;
  const bool levels = sig != nullptr && (sig->cbEnergyLevel != nullptr || sig->cbSNRLevel != nullptr);
  // Without level callbacks the interval is not used, so 0 is accepted then.
  if (levels && Interval == 0) return ASRSPI_ZEROINTERVAL;
  ASRSPItag* p = nullptr;
  if (const s32 r = checkHandle(hAsrSpi, &p, {ASRBASE_IDLE})) return r;
  if (levels && !isPcm(p->SampleFormat)) return ASRSPI_LEVELSNOTPCM;
  // The run's fields are filled in before casrStart, so that a callback arriving during the start
  // finds the new settings and not the last run's.
  p->Finished = 0;
  p->CBSignalLevelIntervalInMSEC = Interval;
  p->LoopingIntervalSize = 0;
  p->dwSigCBUserData = p->dwFeatCBUserData = dwUserData;
  // A missing set is stored as empty callbacks, or those of the previous run would still be
  // called.
  p->SigCallBacks = sig != nullptr ? *sig : _ASRBASE_SIGNALCALLBACKS{};
  p->cbResult = pCallBacks->cbResult;
  if (casrStart(p->hSpi) != 0) return refusal(p);
  p->State = ASRBASE_RECOGNIZING;
  return 0;
}

s32 asrspi_Stop(void* hAsrSpi) {
  DBG_FUNC(hAsrSpi);
  ASRSPItag* p = nullptr;
  if (const s32 r = checkHandle(hAsrSpi, &p, {ASRBASE_RECOGNIZING})) return r;
  if (const s32 r = casrStop(p->hSpi)) {
    const s32 err = refusal(p);
    // A refused stop may still have ended the run, so the recognizer is asked. If it is not idle,
    // the handle stays recognizing and can be stopped again.
    _CASRSTATE s = CASR_BOOT;
    if (casrGetState(p->hSpi, &s) == 0 && s == CASR_IDLE) p->State = ASRBASE_IDLE;
    return err;
  }
  p->State = ASRBASE_IDLE;
  return 0;
}

s32 asrspi_Acquisition(void* hAsrSpi, const void* pSampleBuf, u32 dwBufSize, s32* pFinished) {
  DBG_FUNC(hAsrSpi);
  // Cleared ahead of every check, so that a refused call does not leave an old flag with the
  // caller.
  if (pFinished != nullptr) *pFinished = 0;
  if (pFinished == nullptr || pSampleBuf == nullptr) return ASRSPI_NULL;
  ASRSPItag* p = nullptr;
  if (const s32 r = checkHandle(hAsrSpi, &p, {ASRBASE_RECOGNIZING})) return r;
  const s32 r = intAcquisition(p, static_cast<const u8*>(pSampleBuf), dwBufSize);
  *pFinished = p->Finished;
  // Done even when r is an error, since the run is over once a result has come. During the
  // callbacks the handle still counts as recognizing, so a new start has to wait until this call
  // returns.
  if (p->Finished) p->State = ASRBASE_IDLE;
  return r;
}

s32 asrspi_ExportSessionData(void* hAsrSpi, _ASRBASE_DATATYPE, void* pBuf, u32* pSize) {
  DBG_FUNC(hAsrSpi);
  if (pSize == nullptr) return ASRSPI_NULL;
  // A null buffer turns the call into a size query, as does a size of 0: the data is exported and
  // freed again, and only its size is returned.
  if (pBuf == nullptr) *pSize = 0;
  ASRSPItag* p = nullptr;
  if (const s32 r = checkHandle(hAsrSpi, &p, {})) return r;
  void* pTemp = nullptr;
  u32 size = 0;
  if (casrExportData(p->hSpi, CASR_SESSION_DATATYPE, &pTemp, &size) != 0) return refusal(p);
  if (*pSize != 0) {
    // The size needed is not returned in this case: with 300 bytes to export and *pSize at 200, it
    // stays 200, and the caller has to make a size query.
    if (*pSize < size) {
      heap_Free(p->hHeap, pTemp);
      return ASRSPI_SMALLBUF;
    }
    std::memcpy(pBuf, pTemp, size);
  }
  *pSize = size;
  heap_Free(p->hHeap, pTemp);
  return 0;
}

s32 asrspi_ActivateSessionData(void* hAsrSpi, const void* pBuf, u32 u32Size) {
  DBG_FUNC(hAsrSpi);
  ASRSPItag* p = nullptr;
  if (const s32 r = checkHandle(hAsrSpi, &p, {ASRSPI_CTX_STATES})) return r;
  // Session data is the engine's own, in host order; no block stands for "reset everything".
  static const u32 kReset[2] = {CASR_SESSION_DATATYPE, 8};
  const void* data = pBuf != nullptr ? pBuf : kReset;
  const u32 have = pBuf != nullptr ? u32Size : sizeof kReset;
  u32 head[2] = {};
  if (have < sizeof head) return ASRSPI_BADSESSION;
  // Copied out because the caller's buffer need not be aligned for u32.
  std::memcpy(head, data, sizeof head);
  // The recognizer reads as far as the block's own size says: it must lie in the buffer.
  if (head[0] != CASR_SESSION_DATATYPE || head[1] > have) return ASRSPI_BADSESSION;
  _DATAIMPORT* hData = casrImportData(p->hHeap, data);
  if (hData == nullptr) return ASRSPI_HANDLEFAIL;
  // Session data leaves the handle's state, language and context as they are, and its import is
  // closed again at once, accepted or not.
  const s32 a = casrActivateData(p->hSpi, hData);
  const s32 err = a != 0 ? refusal(p) : 0;
  // A failed close is reported only when the activation succeeded, so it does not hide the
  // recognizer's own error.
  if (casrCloseData(hData) != 0 && err == 0) return ASRSPI_HANDLEFAIL;
  return err;
}
