// Context data: the accessor record `_ASRSPI_CONTEXT` over one recognition-context blob, the
// checks a blob passes before use, and the native-order copy the accessors read.
//
// As with the language (speech/langdata/langdata.h), the big-endian blob from the disc is
// checked whole and converted into a host-order copy of its Size (contextMakeNativeCopy); the
// record's `pCtx` names that copy, and the lexicon, begin table, word properties and syntax
// handed out are native arrays inside it.
#pragma once

#include "common/types.h"
#include "speech/langdata/datacheck.h"
#include "speech/langdata/langdata.h"

enum {
  CONTEXT_DATATYPE = 6,
  CONTEXT_HEADER_SIZE = 184,
  CONTEXT_TYPE_SPELLING = 1,
  CONTEXT_TYPE_ISOWORD = 2,
};

// Word property bits.
enum {
  CONTEXT_PROP_START = 0x01,
  CONTEXT_PROP_STOP = 0x02,
  CONTEXT_PROP_MENU = 0x80,
};

typedef struct _ASRSPI_CONTEXT _ASRSPI_CONTEXT;
typedef const _ASRSPI_CONTEXT* PCTX;

struct _ASRSPI_CONTEXT {
  const void* pCtx;  // the native-order copy of the context blob
  u32 (*contextCheckDataType)(PCTX);
  u32 (*contextGetSize)(PCTX);
  const char* (*contextGetLanguageVersionInfo)(PCTX);
  u32 (*contextGetTS)(PCTX);
  u32 (*contextGetAccuracy)(PCTX);
  u32 (*contextGetRejection)(PCTX);
  u32 (*contextGetGarbage)(PCTX);
  u32 (*contextGetNbrItem)(PCTX);
  u32 (*contextGetNbrWord)(PCTX);
  u32 (*contextGetNbrPron)(PCTX);
  u32 (*contextGetNbrFollower)(PCTX);
  u32 (*contextGetNbrStartWord)(PCTX);
  u32 (*contextGetNbrStopWord)(PCTX);
  u32 (*contextGetGarbageWordID)(PCTX);
  u8 (*contextIsSpellingContext)(PCTX);
  const u16* (*contextGetpLex)(PCTX);
  const u32* (*contextGetpBeginOfWords)(PCTX);
  const u16* (*contextGetpWordProp)(PCTX);
  const u32* (*contextGetpSyntax)(PCTX);
  u8 (*contextIsIsoWordContext)(PCTX);
};

// Copies the accessor template into *pCtx (with a NULL `pCtx`); the caller then sets `pCtx`
// to a native copy made by contextMakeNativeCopy.
void FillContextV2VirtualTable(_ASRSPI_CONTEXT* pCtx);

// Checks a big-endian context blob of u32BufLen bytes: header, DataType, Size, the lexicon,
// begin table (words cover every pronunciation in order; each pronunciation holds its kind
// word and at least one item), word properties and syntax (follower lists inside the blob,
// follower ids below NbrWord). Returns 0 or a DATACHECK_ERR_* code.
s32 contextCheckData(const void* pBuf, u32 u32BufLen, _DATACHECK* pCheck);

// Checks the blob and, when it passes, writes its native-order copy of Size bytes to pDst.
s32 contextMakeNativeCopy(const void* pBuf, u32 u32BufLen, void* pDst, u32 u32DstLen, _DATACHECK* pCheck);

// Checks a (native, checked) context against the language it is used with: the items of a
// kind-1 pronunciation are speech units below NbrSpeechUnit, those of any other kind phonemes
// below NbrPhenome. The version texts are the recognizer's own check and are not looked at.
s32 contextCheckForLanguage(PCTX pCtx, PLANG pLang, _DATACHECK* pCheck);

// Checks the blob and makes its native copy in a block of the kit heap hHeap, as
// langImportNative does for a language.
s32 contextImportNative(void* hHeap, const void* pBuf, u32 u32BufLen, void** ppNative, _DATACHECK* pCheck);
