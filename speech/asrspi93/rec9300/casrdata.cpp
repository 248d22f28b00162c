// Recognizer data: language and session-data handles, language activation, session export
// and import, context handles and activation, the extra-event search, active words and the
// signal services.
#include <cstring>

#include "common/byteorder.h"
#include "speech/asrspi93/rec9300/creatree.h"
#include "speech/asrspi93/rec9300/ctxinfo.h"
#include "speech/asrspi93/rec9300/engine.h"
#include "speech/heapspi/heapspi.h"
#include "speech/dbgspi/dbgspi.h"

// Gives a recognizer engine its language, context and session data, and passes word, gain and
// signal requests on to its processing blocks. The import calls wrap data in heap handles, with
// languages and contexts converted to native copies, and the activation calls point the engine at
// a handle and raise ARCHI events so the blocks follow. A language must be active before a
// context, which is checked against it, and changing the language drops the compiled context. The
// engine keeps pointers into the handles, so a handle must stay open for as long as it is active.
static const char* const s_tagSubMod = "REC";

namespace {

// Longest language version text that is compared or stored. In a session block it fills bytes 24
// to 151.
constexpr u32 kVersionLen = 128;
constexpr u32 kAllGenders = 0x7FFFFFFF;

u8 logErr(_ENGINE* e, u16 code, const char* name) { return _tosErrorLog(&e->Object, code, name); }

// Reads a word in the machine's own byte order, unlike be32. memcpy allows any alignment, but the
// caller must know that four bytes exist at that offset.
u32 hostWord(const void* p, u32 at) {
  u32 v;
  std::memcpy(&v, static_cast<const u8*>(p) + at, 4);
  return v;
}

// States in which a language or session may be changed. casrActivateContext accepts the same ones
// except CASR_BOOT.
bool dataStateAllowed(u16 s) { return s == CASR_BOOT || s == CASR_DATAREADY || s == CASR_IDLE || s == CASR_UWTRAINED; }

// The filled table points into the handle's native data, so it may be used only while the handle
// stays open.
void contextTable(const _CTXIMPORT* h, _ASRSPI_CONTEXT* pCtx) {
  FillContextV2VirtualTable(pCtx);
  pCtx->pCtx = h->pCtx;
}

constexpr u8 kExtraEventSearchID = 36;

}  // namespace

// The blocks are told to let go before FreeCtxInfo releases the memory they point at. If one
// refuses, the function returns 1 with the compiled forms still allocated.
u8 ReleaseCompiledContexts(_ENGINE* e) {
  if (casrRaise(e, ARCHI_CTXDELETED, "ARCHI_CTXDELETED") != 0) return 1;
  // The disable event is raised only when an extra-event record was compiled and the search block
  // exists.
  if (e->CtxInfo.pExEvCtxInfo != nullptr && tosGetBlockPtr(&e->Tos, kExtraEventSearchID) != nullptr &&
      casrRaise(e, ARCHI_DISABLE_EXTRAEVENTDETECTION, "ARCHI_DISABLE_EXTRAEVENTDETECTION") != 0)
    return 1;
  FreeCtxInfo(e);
  return 0;
}

namespace {

// One non-null form is enough, so a context whose build stopped halfway is still found and
// released.
bool holdsCompiled(const _CTXINFO& c) {
  return c.pDynProgCtxInfo != nullptr || c.pSpellingDynProgCtxInfo != nullptr || c.pSecondPassInfo != nullptr ||
         c.pChineseSecondPassInfo != nullptr || c.pSecondPassDynProgCtxInfo != nullptr ||
         c.pNewWordID2OldWordID != nullptr || c.pCtxTree != nullptr || c.pExEvCtxInfo != nullptr;
}

}  // namespace

// With Deactivate, a refusal by the blocks keeps the context active and returns 1. With Lost, the
// context is forgotten even after a refusal, which is still returned. When nothing is active or
// compiled, the call returns 0 without raising an event.
u8 DropContext(_ENGINE* e, ContextDrop how) {
  if (e->ActivatedContext == nullptr && !holdsCompiled(e->CtxInfo)) return 0;
  const u8 refused = ReleaseCompiledContexts(e);
  if (refused && how == ContextDrop::Deactivate) return 1;
  e->ActivatedContext = nullptr;
  // Only CASR_IDLE steps back, since it cannot stand without a context; other states, such as
  // CASR_UWTRAINED, are kept.
  if (how == ContextDrop::Lost && e->Tos.ActiveState == CASR_IDLE) casrEngineSetState(e, CASR_DATAREADY);
  return refused;
}

namespace {

// A failed activation: nothing compiled stays behind, and the context is not remembered.
s32 activationFailed(_ENGINE* e) {
  DropContext(e, ContextDrop::Lost);
  return 1;
}

// pLang is allocated once and refilled for each later language, so its address stays the same
// until the language is unloaded. The steps depend on their order: the old context goes first, the
// blocks load the language, and only then are the distance functions fetched and handed to the
// searches.
s32 activateLanguage(_ENGINE* e, _DATAIMPORT* h) {
  if (e->pLang == nullptr) {
    e->pLang = static_cast<_LANGUAGE*>(heap_Calloc(e->hHeap, 1, sizeof(_LANGUAGE)));
    if (e->pLang == nullptr) return 1;
  }
  FillLanguageVirtualTable(e->pLang);
  e->pLang->pLang = h->pData;
  const _LANGUAGE* L = e->pLang;
  if (DropContext(e, ContextDrop::Deactivate) != 0) return 1;
  if (casrRaise(e, ARCHI_LOADLANGUAGE, "ARCHI_LOADLANGUAGE", reinterpret_cast<TOSPARAM>(L)) != 0) return 1;
  const u32 nCdb = L->langGetNbrCodeBook(L);
  const bool labels = e->CSampleFormat == UTTFORMAT_LABELS;
  // A language with fewer than LANG_MAX_CODEBOOKS codebooks runs without pitch. For label input
  // the frame size must follow: going from a pitch language to one without takes FrameSize from 5
  // back to 4, while a size other than 5 is left alone.
  if (nCdb < LANG_MAX_CODEBOOKS) {
    if (casrRaise(e, ARCHI_NO_PITCH_PROCESSING, "ARCHI_NO_PITCH_PROCESSING") != 0) return 1;
    if (labels && e->FrameSize == 5) e->FrameSize = 4;
  } else {
    if (casrRaise(e, ARCHI_DO_PITCH_PROCESSING, "ARCHI_DO_PITCH_PROCESSING") != 0) return 1;
    if (labels) e->FrameSize = 5;
  }
  // The second-pass setting outlives a language change, so it is checked against each new
  // language, which may forbid it.
  if (e->ParamList.ArchiParam.SecondPassEnable && L->langCheckBitField(L, LANG_BIT_NOSECONDPASS))
    return logErr(e, ERR_NO_SECONDPASS_ALLOWED, "ERR_NO_SECONDPASS_ALLOWED");
  // The distance block answers only while enabled (a tree search disables it): start from
  // the interface it gave last, so a disabled block never hands the searches an empty one.
  _DISTCALCFUNCS funcs = e->DistCalcFuncs;
  if (casrRaise(e, ARCHI_GET_DISTCALCFUNCS, "ARCHI_GET_DISTCALCFUNCS", reinterpret_cast<TOSPARAM>(&funcs)) != 0)
    return 1;
  e->DistCalcFuncs = funcs;
  if (casrRaise(e, ARCHI_SET_DISTCALCFUNCS, "ARCHI_SET_DISTCALCFUNCS", reinterpret_cast<TOSPARAM>(&funcs)) != 0)
    return 1;
  // A new language starts with every gender enabled; session data activated later may narrow the
  // mask.
  e->ParamList.GenderParam.EnabledGendersMask = kAllGenders;
  // Entries past the language's own codebooks are set to null, so no smoothing matrix of the
  // previous language remains.
  for (u32 c = 0; c < LANG_MAX_CODEBOOKS; ++c)
    e->ppSmoother[c] = c < nCdb ? L->cdbGetpSmoothMatrix(L, L->langGetpCodeBook(L, c)) : nullptr;
  e->AnySpeechPhenom = L->langGetAnySpeechGarbagePhenome(L);
  e->ActivatedLanguage = h;
  return casrRaise(e, ARCHI_PUT_SESSION, "ARCHI_PUT_SESSION", 0, 0) != 0 ? 1 : 0;
}

// Bytes the blocks' states take in a session block with the branches now built.
bool sessionStateSize(_ENGINE* e, u32* pSize) {
  u32 n = 0;
  // A zero buffer argument asks for the size only, which the blocks report in n. The caller's
  // value is written only on success.
  if (casrRaise(e, ARCHI_GET_SESSION, "ARCHI_GET_SESSION", 0, reinterpret_cast<TOSPARAM>(&n)) != 0) return false;
  *pSize = n;
  return true;
}

// The block holds its type at byte 0, size at 4, three gender flags at 8, 12 and 16, sample format
// at 20 and language version at 24, with the blocks' states after the header. The genders are
// applied before the size check because they decide which branches are built, and so how many
// state bytes to expect.
s32 activateSession(_ENGINE* e, const u8* d) {
  const u32 size = hostWord(d, 4);
  const _LANGUAGE* L = e->pLang;
  // Eight bytes are just the type and size words, which means a request to reset the adaptation.
  if (size == 8) {
    // Without a language nothing has adapted yet (and the table has no reset to send in
    // that state): the next language activation resets every block anyway.
    if (L == nullptr) return 0;
    return casrRaise(e, ARCHI_PUT_SESSION, "ARCHI_PUT_SESSION", 0, 0) != 0 ? 1 : 0;
  }
  if (L == nullptr) return logErr(e, ERR_LANGUAGE_MISMATCH, "ERR_LANGUAGE_MISMATCH");
  // The header must be there before any of it is read.
  if (size < CASR_SESSION_HEADER) return logErr(e, ERR_INCOMPATIBLESESSIONDATA, "ERR_INCOMPATIBLESESSIONDATA");
  const _WARPINFO* w = L->langGetpWarpFactors(L);
  const u32 nWarp = L->langGetNbrWarpFactors(L);
  u32 mask = 0;
  // Flags 1, 0, 1 give the masks of warp factors 0 and 2 combined. A flag beyond the language's
  // warp factors adds nothing here, but the comparison after casrApplyGenders still looks at all
  // three.
  for (u32 i = 0; i < 3 && i < nWarp; ++i)
    if (hostWord(d, 8 + 4 * i) != 0) mask |= w[i].GenderMask;
  e->ParamList.GenderParam.EnabledGendersMask = mask;
  if (casrApplyGenders(e, mask) != 0) return ERR_INVALID_GENDER;
  for (u32 i = 0; i < 3; ++i)
    if ((hostWord(d, 8 + 4 * i) != 0) != (e->GenderActive[i] != 0))
      return logErr(e, ERR_INCOMPATIBLESESSIONDATA, "ERR_INCOMPATIBLESESSIONDATA");
  const u32 fmt = hostWord(d, 20);
  // A cepstra engine refuses stored formats 2 and 3, and an 11 kHz PCM engine refuses 1 to 3.
  // Other pairs pass, such as a stored 0 with either engine.
  if ((e->CSampleFormat == UTTFORMAT_CEPSTRA && (fmt == 2 || fmt == 3)) ||
      (e->CSampleFormat == PCM_16_11KHZ && fmt >= 1 && fmt <= 3))
    return logErr(e, ERR_INCOMPATIBLESESSIONDATA, "ERR_INCOMPATIBLESESSIONDATA");
  if (std::strncmp(reinterpret_cast<const char*>(d + 24), L->langGetVersionInfo(L), kVersionLen) != 0)
    return logErr(e, ERR_LANGUAGE_MISMATCH, "ERR_LANGUAGE_MISMATCH");
  // The blocks read their states without knowing the block's length: it must hold exactly
  // what they will read.
  u32 states = 0;
  if (!sessionStateSize(e, &states)) return 1;
  if (size != CASR_SESSION_HEADER + states)
    return logErr(e, ERR_INCOMPATIBLESESSIONDATA, "ERR_INCOMPATIBLESESSIONDATA");
  u32 offset = 0;
  return casrRaise(e, ARCHI_PUT_SESSION, "ARCHI_PUT_SESSION", reinterpret_cast<TOSPARAM>(d + CASR_SESSION_HEADER),
                   reinterpret_cast<TOSPARAM>(&offset)) != 0
             ? 1
             : 0;
}

// Measures the states, allocates header plus states, then lets the blocks write. On success the
// caller owns the block and must free it from the engine's heap; on failure the outputs are
// untouched.
s32 casrGetSessionData(_ENGINE* e, void** ppData, u32* pSize) {
  u32 states = 0;
  if (!sessionStateSize(e, &states)) return 1;
  const u32 size = CASR_SESSION_HEADER + states;
  u8* d = static_cast<u8*>(heap_Calloc(e->hHeap, 1, size));
  if (d == nullptr) return 1;
  // Six words, 24 bytes, in the order activateSession reads them, so the version text starts right
  // behind at byte 24.
  const u32 head[6] = {CASR_SESSION_DATATYPE, size,
                       e->GenderActive[0],    e->GenderActive[1],
                       e->GenderActive[2],    static_cast<u32>(e->CSampleFormat)};
  std::memcpy(d, head, sizeof(head));
  if (e->pLang != nullptr)
    std::strncpy(reinterpret_cast<char*>(d + 24), e->pLang->langGetVersionInfo(e->pLang), kVersionLen);
  u32 offset = 0;
  // The blocks must write exactly the number of bytes measured before. Otherwise the size in the
  // header would be wrong and activateSession would refuse the block, so it is thrown away.
  if (casrRaise(e, ARCHI_GET_SESSION, "ARCHI_GET_SESSION", reinterpret_cast<TOSPARAM>(d + CASR_SESSION_HEADER),
                reinterpret_cast<TOSPARAM>(&offset)) != 0 ||
      offset != states) {
    heap_Free(e->hHeap, d);
    return 1;
  }
  *ppData = d;
  *pSize = size;
  return 0;
}

u8 activateTree(_ENGINE* e, const _ASRSPI_CONTEXT* ctx, u32* pAccuracy) {
  if (CreateCtxTree(e, ctx) != 0) return 1;
  *pAccuracy = CalcAccuracyCtxTree(e);
  // Static because the engine keeps the pointer after this function returns; a 0 ends the list.
  static const u8 kTreeBlocks[] = {35, 0};
  if (e->CSampleFormat == UTTFORMAT_LABELS || e->CSampleFormat == UTTFORMAT_LABELS_NOSIL)
    e->pActiveBlocks = kTreeBlocks;
  _DISTCALCFUNCS funcs = e->DistCalcFuncs;  // kept when the disabled distance block does not answer
  // Lives on the stack, so its address is good only until this function returns.
  ISOWORD_USERWORD_LNG uw{e->pUserWordLngSpeechUnitLex, e->pFirstPhenomOfUserWordSpeechUnit};
  // The chain stops at the first event that fails. The distance functions are fetched before the
  // switch to the tree search, which disables the block that supplies them, and the context is
  // sent only once the search exists.
  return casrRaise(e, ARCHI_GET_DISTCALCFUNCS, "ARCHI_GET_DISTCALCFUNCS", reinterpret_cast<TOSPARAM>(&funcs)) ||
         casrRaise(e, ARCHI_CONSTRUCTISODPANDLOADLANG, "ARCHI_CONSTRUCTISODPANDLOADLANG",
                   reinterpret_cast<TOSPARAM>(e->pLang)) ||
         casrRaise(e, ARCHI_SET_DISTCALCFUNCS, "ARCHI_SET_DISTCALCFUNCS", reinterpret_cast<TOSPARAM>(&funcs)) ||
         casrRaise(e, ARCHI_SWITCH_TO_TREEDP, "ARCHI_SWITCH_TO_TREEDP") ||
         casrRaise(e, ARCHI_CHANGECTX, "ARCHI_CHANGECTX", reinterpret_cast<TOSPARAM>(e->CtxInfo.pCtxTree),
                   reinterpret_cast<TOSPARAM>(&uw)) ||
         casrRaise(e, ARCHI_NBESTDYNPROG_SET_PARAM, "ARCHI_NBESTDYNPROG_SET_PARAM",
                   reinterpret_cast<TOSPARAM>(&e->ParamList.DynProgParam));
}

u8 activateNBest(_ENGINE* e, const _ASRSPI_CONTEXT* ctx, u32* pAccuracy) {
  if (CreateCtxInfo(e, ctx) != 0) return 1;
  *pAccuracy = CalcAccuracyCtxInfo(e);
  static const u8 kNBestBlocks[] = {31, 32, 0};
  if (e->CSampleFormat == UTTFORMAT_LABELS || e->CSampleFormat == UTTFORMAT_LABELS_NOSIL)
    e->pActiveBlocks = kNBestBlocks;
  // The tree search is taken down before the N-best search takes over, and the context and
  // parameters follow the switch.
  return casrRaise(e, ARCHI_DESTRUCTISODP, "ARCHI_DESTRUCTISODP") ||
         casrRaise(e, ARCHI_SWITCH_TO_NBESTDP, "ARCHI_SWITCH_TO_NBESTDP") ||
         casrRaise(e, ARCHI_CHANGECTX, "ARCHI_CHANGECTX", reinterpret_cast<TOSPARAM>(e->CtxInfo.pDynProgCtxInfo)) ||
         casrRaise(e, ARCHI_NBESTDYNPROG_SET_PARAM, "ARCHI_NBESTDYNPROG_SET_PARAM",
                   reinterpret_cast<TOSPARAM>(&e->ParamList.DynProgParam));
}

}  // namespace

_DATAIMPORT* casrImportData(void* hHeap, const void* pData) {
  if (pData == nullptr) return nullptr;
  _DATAIMPORT* h = static_cast<_DATAIMPORT*>(heap_Calloc(hHeap, 1, sizeof(_DATAIMPORT)));
  if (h == nullptr) return nullptr;
  h->hHeap = hHeap;
  const u8* p = static_cast<const u8*>(pData);
  // The wrapper header is optional; when its magic is found, the real data starts LANG_HDEC_SIZE
  // bytes further on.
  if (be32(p) == LANG_HDEC_MAGIC) p += LANG_HDEC_SIZE;
  if (be32(p) == LANG_DATATYPE) {
    // A language comes big-endian from the disc: the engine reads its checked native copy.
    void* native = nullptr;
    if (langImportNative(hHeap, p, be32(p + 4), &native, nullptr) != DATACHECK_OK) {
      heap_Free(hHeap, h);
      return nullptr;
    }
    h->pData = h->pNative = native;
  } else {
    // Other data is read in place and not copied, so the caller's buffer must outlive the handle.
    // pNative stays null, which tells casrCloseData not to free it.
    h->pData = pData;
  }
  return h;
}

s32 casrCloseData(_DATAIMPORT* hData) {
  if (hData == nullptr) return 0;
  if (hData->pNative != nullptr) heap_Free(hData->hHeap, hData->pNative);
  heap_Free(hData->hHeap, hData);
  return 0;
}

// A null handle unloads the language and its context, and does nothing when no language is active.
// Otherwise the first word of the data selects language or session activation.
s32 casrActivateData(_ENGINE* pEngine, _DATAIMPORT* hData) {
  DBG_FUNC(pEngine);
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  _ENGINE* e = pEngine;
  e->Tos.ErrorLog = 0;
  if (!dataStateAllowed(e->Tos.ActiveState)) return logErr(e, ERR_WRONG_STATE, "ERR_WRONG_STATE");
  if (hData == nullptr) {
    if (e->ActivatedLanguage == nullptr) return 0;
    e->ActivatedLanguage = nullptr;
    heap_Free(e->hHeap, e->pLang);
    e->pLang = nullptr;
    if (DropContext(e, ContextDrop::Deactivate) != 0) return 1;
    return casrRaise(e, ARCHI_UNLOADLANGUAGE, "ARCHI_UNLOADLANGUAGE") != 0 ? 1 : 0;
  }
  // Read in host order: a language is already a native copy here, and casrGetSessionData writes
  // session blocks in host order too.
  const u32 type = hostWord(hData->pData, 0);
  if (type == LANG_DATATYPE && hData->pNative != nullptr) return activateLanguage(e, hData);
  if (type == CASR_SESSION_DATATYPE) return activateSession(e, static_cast<const u8*>(hData->pData));
  return logErr(e, ERR_WRONG_DATA, "ERR_WRONG_DATA");
}

// Once both output pointers are known to be valid they are cleared, so a later failure leaves null
// and 0. CASR_BOOT is refused, and CASR_ACCEPT is allowed although activation refuses it.
s32 casrExportData(_ENGINE* pEngine, u32 Type, void** ppData, u32* pSize) {
  DBG_FUNC(pEngine);
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  _ENGINE* e = pEngine;
  e->Tos.ErrorLog = 0;
  if (ppData == nullptr || pSize == nullptr) return logErr(e, ERR_NULL_POINTER, "ERR_NULL_POINTER");
  *ppData = nullptr;
  *pSize = 0;
  if (Type != CASR_SESSION_DATATYPE) return logErr(e, ERR_WRONG_DATA, "ERR_WRONG_DATA");
  const u16 s = e->Tos.ActiveState;
  if (s != CASR_DATAREADY && s != CASR_IDLE && s != CASR_ACCEPT && s != CASR_UWTRAINED)
    return logErr(e, ERR_WRONG_STATE, "ERR_WRONG_STATE");
  return casrGetSessionData(e, ppData, pSize) != 0 ? 1 : 0;
}

_CTXIMPORT* casrImportContext(void* hHeap, const void* pCtx) {
  if (pCtx == nullptr || be32(pCtx) != CONTEXT_DATATYPE) return nullptr;
  void* native = nullptr;
  if (contextImportNative(hHeap, pCtx, be32(static_cast<const u8*>(pCtx) + 4), &native, nullptr) != DATACHECK_OK)
    return nullptr;
  _CTXIMPORT* h = static_cast<_CTXIMPORT*>(heap_Calloc(hHeap, 1, sizeof(_CTXIMPORT)));
  // No handle exists to own the native copy, so it has to be freed here.
  if (h == nullptr) {
    heap_Free(hHeap, native);
    return nullptr;
  }
  h->pCtx = native;
  h->hHeap = hHeap;
  return h;
}

s32 casrCloseContext(_CTXIMPORT* hCtx) {
  if (hCtx == nullptr) return 0;
  // The data goes first, because both its pointer and its heap are read from the handle.
  heap_Free(hCtx->hHeap, const_cast<void*>(hCtx->pCtx));
  heap_Free(hCtx->hHeap, hCtx);
  return 0;
}

// Asks the context itself instead of reading IsActiveContextIsoWord, which casrActivateContext may
// also set for other contexts that it searches with the tree.
bool casrContextIsIsoWord(const _ENGINE* pEngine) {
  if (pEngine->ActivatedContext == nullptr) return false;
  _ASRSPI_CONTEXT ctx;
  contextTable(pEngine->ActivatedContext, &ctx);
  return ctx.contextIsIsoWordContext(&ctx) != 0;
}

// Brings the extra-event search in line with the parameter and the language. With the parameter
// on, a language must be active, because pLang is read without a null check.
s32 UpdateExevStatus(_ENGINE* pEngine) {
  _ENGINE* e = pEngine;
  if (!e->ParamList.ArchiParam.ExtraEventEnable || !e->pLang->langCheckBitField(e->pLang, LANG_BIT_EXTRAEVENT))
    return casrRaise(e, ARCHI_DISABLE_EXTRAEVENTDETECTION, "ARCHI_DISABLE_EXTRAEVENTDETECTION") != 0 ? 1 : 0;
  if (casrRaise(e, ARCHI_ENABLE_EXTRAEVENTDETECTION, "ARCHI_ENABLE_EXTRAEVENTDETECTION") != 0) return 1;
  // The search just enabled needs the distance functions before it receives its context.
  if (casrRaise(e, ARCHI_SET_DISTCALCFUNCS, "ARCHI_SET_DISTCALCFUNCS", reinterpret_cast<TOSPARAM>(&e->DistCalcFuncs)) !=
      0)
    return 1;
  // The compile replaces the record the extra-event search may still point at: whenever the
  // new one does not reach the search, the search goes.
  if (CreateExEvCtxInfo(e) != 0) {
    // The context's other compiled forms stay, heard without the extra-event search.
    casrRaise(e, ARCHI_DISABLE_EXTRAEVENTDETECTION, "ARCHI_DISABLE_EXTRAEVENTDETECTION");
    return 1;
  }
  if (casrRaise(e, ARCHI_SETEXEVCTX, "ARCHI_SETEXEVCTX", reinterpret_cast<TOSPARAM>(e->CtxInfo.pExEvCtxInfo)) == 0)
    return 0;
  // A refused record frees the compiled contexts: the context is lost.
  casrRaise(e, ARCHI_DISABLE_EXTRAEVENTDETECTION, "ARCHI_DISABLE_EXTRAEVENTDETECTION");
  DropContext(e, ContextDrop::Lost);
  return 1;
}

// State, language version and contents are all checked before the old context is dropped, so a
// context refused by these checks leaves the current one working. A null handle only deactivates
// and sets CASR_DATAREADY.
s32 casrActivateContext(_ENGINE* pEngine, _CTXIMPORT* hCtx, s32 bSetOptimalParameters) {
  DBG_FUNC(pEngine);
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  _ENGINE* e = pEngine;
  const u16 s = e->Tos.ActiveState;
  if (s != CASR_IDLE && s != CASR_DATAREADY && s != CASR_UWTRAINED)
    return logErr(e, ERR_WRONG_STATE, "ERR_WRONG_STATE");
  e->Tos.ErrorLog = 0;
  _ASRSPI_CONTEXT ctx;
  if (hCtx != nullptr) {
    const _LANGUAGE* L = e->pLang;
    contextTable(hCtx, &ctx);
    if (L == nullptr ||
        std::strncmp(ctx.contextGetLanguageVersionInfo(&ctx), L->langGetVersionInfo(L), kVersionLen) != 0)
      return logErr(e, ERR_LANGUAGE_MISMATCH, "ERR_LANGUAGE_MISMATCH");
    // Its units and phonemes must exist in this language before anything compiles them.
    if (contextCheckForLanguage(&ctx, L, nullptr) != DATACHECK_OK) return logErr(e, ERR_WRONG_DATA, "ERR_WRONG_DATA");
  }
  if (DropContext(e, ContextDrop::Deactivate) != 0) return casrLastError(e, 1);
  if (hCtx == nullptr) {
    casrEngineSetState(e, CASR_DATAREADY);
    return 0;
  }
  e->bSetOptimalParameters = bSetOptimalParameters;
  e->IsActiveContextSpelling = ctx.contextIsSpellingContext(&ctx) ? 1 : 0;
  e->IsActiveContextIsoWord = ctx.contextIsIsoWordContext(&ctx) ? 1 : 0;
  // A context that is neither spelling nor isolated-word may still use the tree search, if
  // treeWordLimit accepts the engine's word limit.
  if (!e->IsActiveContextSpelling && !e->IsActiveContextIsoWord)
    e->IsActiveContextIsoWord = treeWordLimit(e->MaxNbrWordsInISOWordSentence);
  const _LANGUAGE* L = e->pLang;
  e->WordPenalty = e->IsActiveContextSpelling ? L->langGetSpellingWtp(L) : L->langGetRecogWtp(L);
  if (casrRaise(e, ARCHI_GET_DISTCALCFUNCS, "ARCHI_GET_DISTCALCFUNCS", reinterpret_cast<TOSPARAM>(&e->DistCalcFuncs)) !=
      0)
    return 1;
  // The builders find the context through the engine.
  e->ActivatedContext = hCtx;
  u32 accuracy = 0;
  const u8 failed = e->IsActiveContextIsoWord ? activateTree(e, &ctx, &accuracy) : activateNBest(e, &ctx, &accuracy);
  if (failed) return activationFailed(e);
  if (bSetOptimalParameters) {
    // The accuracy was calculated from the compiled context, while the other three values are read
    // from the context data. A failure in any of them gives up the whole activation.
    if (casrSetParam(e, 6, accuracy) != 0 || casrSetParam(e, 7, ctx.contextGetRejection(&ctx)) != 0 ||
        casrSetParam(e, 4, ctx.contextGetTS(&ctx)) != 0 || casrSetParam(e, 8, ctx.contextGetGarbage(&ctx)) != 0)
      return activationFailed(e);
  }
  // UpdateExevStatus may already have dropped the context. The second drop then finds nothing to
  // do, or tries again a release that was refused.
  if (UpdateExevStatus(e) != 0) return activationFailed(e);
  return casrLastError(e, 0);
}

s32 casrSetActiveWords(_ENGINE* pEngine, const u32* pIds, u32 Count) {
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  _ENGINE* e = pEngine;
  if (pIds == nullptr && Count != 0) return logErr(e, ERR_NULL_POINTER, "ERR_NULL_POINTER");
  if (e->IsActiveContextIsoWord) return SetIsolatedWordDpActiveWords(e, pIds, Count);
  const _DYNPROG_CTXINFO* ci = e->CtxInfo.pDynProgCtxInfo;
  if (ci == nullptr) return logErr(e, ERR_WRONG_STATE, "ERR_WRONG_STATE");
  // Every id is checked before any is sent, so one bad id leaves the active set as it was. With 10
  // words the valid ids are 0 to 9.
  for (u32 i = 0; i < Count; ++i)
    if (pIds[i] >= ci->uNbrOfWords) return logErr(e, ERR_INVALID_WORDID, "ERR_INVALID_WORDID");
  e->Tos.ErrorLog = 0;
  const u8 r =
      casrRaise(e, ARCHI_SETACTWORDS, "ARCHI_SETACTWORDS", reinterpret_cast<TOSPARAM>(Count ? pIds : nullptr), Count);
  return casrLastError(e, r);
}

// The id array comes from the engine's heap and passes to the caller. With no active words the
// result is null and a count of 0.
s32 casrGetActiveWords(_ENGINE* pEngine, u32** ppIds, u32* pCount) {
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  _ENGINE* e = pEngine;
  if (ppIds == nullptr || pCount == nullptr) return logErr(e, ERR_NULL_POINTER, "ERR_NULL_POINTER");
  if (e->IsActiveContextIsoWord) return GetIsolatedWordDpActiveWords(e, ppIds, pCount);
  e->Tos.ErrorLog = 0;
  const u8* mask = nullptr;
  u32 bytes = 0;
  if (casrRaise(e, ARCHI_GETACTWORDS, "ARCHI_GETACTWORDS", reinterpret_cast<TOSPARAM>(&mask),
                reinterpret_cast<TOSPARAM>(&bytes)) != 0)
    return 1;
  u32 n = 0;
  // Counts the set bits first, so the array can be allocated at its exact size.
  for (u32 k = 0; mask != nullptr && k < bytes; ++k) n += static_cast<u32>(__builtin_popcount(mask[k]));
  u32* ids = nullptr;
  if (n != 0) {
    ids = static_cast<u32*>(heap_Alloc(e->hHeap, n * static_cast<u32>(sizeof(u32))));
    if (ids == nullptr) return logErr(e, ERR_MALLOC, "ERR_MALLOC");
    u32 j = 0;
    // The highest bit of each byte is the lowest id. A value of 0x41 in byte 1 has bits 1 and 7
    // set from the top, which gives ids 9 and 15.
    for (u32 k = 0; k < bytes; ++k)
      for (u32 b = 0; b < 8; ++b)
        if (mask[k] & (0x80u >> b)) ids[j++] = 8 * k + b;
  }
  *ppIds = ids;
  *pCount = n;
  return 0;
}

s32 casrGainSet(_ENGINE* pEngine, u16 Gain) {
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  pEngine->Tos.ErrorLog = 0;
  return casrLastError(pEngine, casrRaise(pEngine, ARCHI_MIKE_SET, "ARCHI_MIKE_SET", Gain));
}

// Reads the level straight from the engine without raising an event, and gives 0 while no level
// source is connected.
s32 casrGetSignalLevel(_ENGINE* pEngine, s16* pLevel) {
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  if (pLevel == nullptr) return logErr(pEngine, ERR_NULL_POINTER, "ERR_NULL_POINTER");
  *pLevel = pEngine->pSignalLevel != nullptr ? *pEngine->pSignalLevel : 0;
  return 0;
}

// The block writes the value through pSNR while the event is handled, so the pointer is checked
// before raising it.
s32 casrGetSNR(_ENGINE* pEngine, s16* pSNR) {
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  pEngine->Tos.ErrorLog = 0;
  if (pSNR == nullptr) return logErr(pEngine, ERR_NULL_POINTER, "ERR_NULL_POINTER");
  return casrLastError(pEngine, casrRaise(pEngine, ARCHI_GET_SNR, "ARCHI_GET_SNR", reinterpret_cast<TOSPARAM>(pSNR)));
}
