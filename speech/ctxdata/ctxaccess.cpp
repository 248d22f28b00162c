// The `_ASRSPI_CONTEXT` accessors over a native-order context copy, and their template.
#include <cstring>

#include "speech/ctxdata/ctxdata.h"
#include "speech/ctxdata/ctxlayout.h"

namespace C = ctxlayout;

namespace {

// Every accessor below reads the blob through this base pointer, so `pCtx` has to name the checked
// native copy before any of them runs. Header values come out through hdr(), and the array
// accessors return pointers into the same block, which stay usable only as long as that block
// does.
const u8* bytes(PCTX t) { return static_cast<const u8*>(t->pCtx); }

// memcpy reads the field without asking for alignment or type punning. The value is taken in host
// order.
u32 hdr(PCTX t, u32 off) {
  u32 v;
  std::memcpy(&v, bytes(t) + off, sizeof v);
  return v;
}

// Section offsets are not stored in the blob; each call works them out from three header counts.
// With 5 items, 1 word and 2 pronunciations the lexicon's 7 entries are padded to 8, so the begin
// table starts at 184 + 16 = 200, the word properties at 220 and the syntax at 224.
C::Sections sections(PCTX t) { return C::sections(hdr(t, C::NbrItem), hdr(t, C::NbrWord), hdr(t, C::NbrPron)); }

u32 _contextCheckDataType(PCTX t) { return hdr(t, C::DataType) == CONTEXT_DATATYPE; }
u32 _contextGetSize(PCTX t) { return hdr(t, C::Size); }
// The version text is bytes, which the native conversion copies without swapping.
const char* _contextGetLanguageVersionInfo(PCTX t) { return reinterpret_cast<const char*>(bytes(t) + C::VersionInfo); }
u32 _contextGetTS(PCTX t) { return hdr(t, C::TS); }
u32 _contextGetAccuracy(PCTX t) { return hdr(t, C::Accuracy); }
u32 _contextGetRejection(PCTX t) { return hdr(t, C::Rejection); }
u32 _contextGetGarbage(PCTX t) { return hdr(t, C::Garbage); }
u32 _contextGetNbrItem(PCTX t) { return hdr(t, C::NbrItem); }
u32 _contextGetNbrWord(PCTX t) { return hdr(t, C::NbrWord); }
u32 _contextGetNbrPron(PCTX t) { return hdr(t, C::NbrPron); }
u32 _contextGetNbrFollower(PCTX t) { return hdr(t, C::NbrFollower); }
u32 _contextGetNbrStartWord(PCTX t) { return hdr(t, C::NbrStartWord); }
u32 _contextGetNbrStopWord(PCTX t) { return hdr(t, C::NbrStopWord); }
u32 _contextGetGarbageWordID(PCTX t) { return hdr(t, C::GarbageWordID); }
u8 _contextIsSpellingContext(PCTX t) { return hdr(t, C::ContextType) == CONTEXT_TYPE_SPELLING ? 1 : 0; }
u8 _contextIsIsoWordContext(PCTX t) { return hdr(t, C::ContextType) == CONTEXT_TYPE_ISOWORD ? 1 : 0; }
const u16* _contextGetpLex(PCTX t) { return reinterpret_cast<const u16*>(bytes(t) + C::Lexicon); }
const u32* _contextGetpBeginOfWords(PCTX t) {
  return reinterpret_cast<const u32*>(bytes(t) + sections(t).BeginOfWords);
}
const u16* _contextGetpWordProp(PCTX t) { return reinterpret_cast<const u16*>(bytes(t) + sections(t).WordProp); }
const u32* _contextGetpSyntax(PCTX t) { return reinterpret_cast<const u32*>(bytes(t) + sections(t).Syntax); }

// The initializers are matched by position, so their order must follow the struct. Many entries
// share one signature, and two of them swapped would still compile.
const _ASRSPI_CONTEXT _ContextV2VirtualTable = {
    nullptr,
    _contextCheckDataType,
    _contextGetSize,
    _contextGetLanguageVersionInfo,
    _contextGetTS,
    _contextGetAccuracy,
    _contextGetRejection,
    _contextGetGarbage,
    _contextGetNbrItem,
    _contextGetNbrWord,
    _contextGetNbrPron,
    _contextGetNbrFollower,
    _contextGetNbrStartWord,
    _contextGetNbrStopWord,
    _contextGetGarbageWordID,
    _contextIsSpellingContext,
    _contextGetpLex,
    _contextGetpBeginOfWords,
    _contextGetpWordProp,
    _contextGetpSyntax,
    _contextIsIsoWordContext,
};

}  // namespace

// The whole record is overwritten, so a `pCtx` set before this call is lost.
void FillContextV2VirtualTable(_ASRSPI_CONTEXT* pCtx) { *pCtx = _ContextV2VirtualTable; }
