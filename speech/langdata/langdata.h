// Language data: the accessor table `_LANGUAGE` over one language blob, the checks a blob
// passes before use, and the native-order copy that the accessors read.
//
// The blob arrives big-endian from the disc. Before the engine uses it, langMakeNativeCopy
// checks it whole (langCheckData) and converts it field by field into host order, in a
// buffer of the blob's Size that the caller owns (4-byte aligned; the kit heap's blocks are).
// The table's `pLang` names that copy: every accessor, and every array they hand out (code
// books, probability matrices, tied states, speech units...), reads native values in place.
// Positions are recomputed from the header counts on every call; nothing is cached.
#pragma once

#include "common/types.h"
#include "speech/langdata/datacheck.h"

enum {
  LANG_DATATYPE = 4099,
  LANG_HEADER_SIZE = 224,
  LANG_HDEC_MAGIC = 0x00091874,  // first word of a language buffer with a 16-byte wrapper
  LANG_HDEC_SIZE = 16,
  LANG_MAX_CODEBOOKS = 5,  // one label byte per code book in a 5-byte label element
  LANG_STACKED_DIM = 43,   // floats of the stacked feature vector the code books quantise
  LANG_NBR_GENDERS = 3,    // warp entries 0 to 2 drive the male, female, child branches
};

// `BitField` flags.
enum {
  LANG_BIT_PROB4BIT = 1,       // probability matrices hold two 4-bit entries per byte
  LANG_BIT_SMOOTHING = 2,      // every code book carries a smoothing matrix
  LANG_BIT_GENDERCDB = 4,      // gender code book after the regular ones, block 12 after section 11
  LANG_BIT_TONAL = 8,          // the second pass uses the tone conversion data
  LANG_BIT_NOSECONDPASS = 16,  // the language allows no second pass
  LANG_BIT_EXTRAEVENT = 64,    // extra-event (rejection word) data present
};

typedef struct _WARPINFO {
  u32 GenderMask;
  f32 WarpingFactor;
} _WARPINFO;

typedef struct _LANGUAGE _LANGUAGE;
typedef const _LANGUAGE* PLANG;

struct _LANGUAGE {
  const void* pLang;  // the native-order copy of the blob
  u32 (*langCheckDataType)(PLANG);
  u32 (*langGetSize)(PLANG);
  const char* (*langGetVersionInfo)(PLANG);
  u32 (*langGetNbrCodeBook)(PLANG);
  u32 (*langGetNbrState)(PLANG);
  u32 (*langGetNbrPhenome)(PLANG);
  u32 (*langGetNbrSilPhenome)(PLANG);  // empty slot
  u32 (*langGetAdaptSilState)(PLANG);
  u32 (*langGetNbrErgodicStates)(PLANG);
  u32 (*langGetNbrStateErgodicStates)(PLANG);
  u32 (*langGetNbrErgodicPhenomes)(PLANG);
  u32 (*langGetNbrStateErgodicPhenomes)(PLANG);
  u32 (*langGetNbrNonErgodicPhenomes)(PLANG);
  u32 (*langGetSilencePhenome)(PLANG);
  u32 (*langGetUWSilencePhenome)(PLANG);
  u32 (*langGetSingleWordGarbagePhenome)(PLANG);
  u32 (*langGetSentenceGarbagePhenome)(PLANG);
  u32 (*langGetAnySpeechGarbagePhenome)(PLANG);
  u32 (*langGetNbrWarpFactors)(PLANG);
  u32 (*langGetNbrSpeechUnit)(PLANG);
  u32 (*langGetNbrSpeechUnitClass)(PLANG);
  u32 (*langGetNbrTones)(PLANG);
  u32 (*langGetUserWordSpeechUnitClass)(PLANG);
  u32 (*langGetNbrTransWord)(PLANG);
  u32 (*langGetNbrPhenUserWordTraining)(PLANG);
  s16 (*langGetRecogWtp)(PLANG);
  s16 (*langGetSpellingWtp)(PLANG);
  u32 (*cdbGetCodeBookDim)(const void* pCdb);
  u32 (*cdbGetFirstCdbSize)(const void* pCdb);
  u32 (*cdbGetNbrInSecSearch)(const void* pCdb);
  u32 (*cdbGetSecondCdbSize)(const void* pCdb);
  u32 (*cdbGetCompStart)(const void* pCdb);
  u32 (*cdbGetNbrVennox)(const void* pCdb);
  const _WARPINFO* (*langGetpWarpFactors)(PLANG);
  const u16* (*langGetpVennox)(PLANG);
  const u16* (*langGetpSilPhenome)(PLANG);  // empty slot
  u16 (*langGetSilPhenome)(PLANG);
  const u16* (*langGetpErgodicStates)(PLANG);
  const u16* (*langGetpErgodicPhenomes)(PLANG);
  const s16* (*langGetpErgodicPenalty)(PLANG);
  const void* (*langGetpCodeBook)(PLANG, u32 Cdb);
  const u32* (*langGetpSpeechUnit)(PLANG);
  const void* (*langGetpTransWord)(PLANG);
  u32 (*langGetSizeSpeechUnits)(PLANG);
  const u16* (*langGetCDPhenoms)(PLANG);  // empty slot
  const u16* (*langGetpPhenUserWordTraining)(PLANG);
  const u16* (*langGetpDimensionsOfToneConversionMatrix)(PLANG);
  u16 (*langGetOffsetForFinals)(PLANG);
  const u16* (*langGetpToneConversionMatrix)(PLANG);
  const void* (*langGetpExtraEventContext)(PLANG);
  u32 (*langIsNormalPhenome)(PLANG, u16 Phenome);
  u32 (*langCheckBitField)(PLANG, u32 Bit);
  u16 (*GetNbrStatesInPhenome)(const u16* pPhenToStat, u16 n);
  u16 (*ConvPhenomesToStates)(const u16* pPhenToStat, u16 n, const u16** ppStates);
  u32 (*cdbGetCodeBookSize)(PLANG, const void* pCdb);
  u32 (*cdbGetProbMatrixSize)(PLANG, const void* pCdb);
  u32 (*cdbGetSmoothMatrixSize)(const void* pCdb);
  const f32* (*cdbGetpFirstCdb)(const void* pCdb);
  const u32* (*cdbGetpIndexInSecCdb)(const void* pCdb);
  const f32* (*cdbGetpSecondCdb)(const void* pCdb);
  const u8* (*cdbGetpProbMatrix)(const void* pCdb);
  const f32* (*cdbGetpSmoothMatrix)(PLANG, const void* pCdb);
  u32 (*transwGetSize)(PLANG, const void* pTransWord);
  const u16* (*transwGetpTransWordLex)(const void* pTransWord);
  const u16* (*transwGetpBeginOfTransWords)(const void* pTransWord);
  s32 (*exevGetLeading_NBS_penalty)(const void* pExev);
  s32 (*exevGetTrailing_NBS_penalty)(const void* pExev);
  s32 (*exevGetRejection_NBS_penalty)(const void* pExev);
  s32 (*exevGetRejection_NBS_path_penalty)(const void* pExev);
  u32 (*exevGetExtraEventSilencePhenome)(const void* pExev);
  u32 (*exevGetNbrItemsInLexicon)(const void* pExev);
  u32 (*exevGetNbrOfPronunciations)(const void* pExev);
  u32 (*exevGetLeading_NBS_WordIndex)(const void* pExev);
  u32 (*exevGetTrailing_NBS_WordIndex)(const void* pExev);
  u32 (*exevGetRejection_NBS_WordIndex)(const void* pExev);
  const u32* (*exevGetpBeginOfWords)(const void* pExev);
  const u32* (*exevGetpBeginOfPronunciations)(const void* pExev);  // always NULL
  const u16* (*exevGetpBeginOfItems)(const void* pExev);
};

// Copies the accessor template into *pLang (with a NULL `pLang`); the caller then sets
// `pLang` to a native copy made by langMakeNativeCopy.
void FillLanguageVirtualTable(_LANGUAGE* pLang);

// A language buffer may start with a 16-byte wrapper whose first big-endian word is
// LANG_HDEC_MAGIC; the blob then follows at byte 16. Returns the blob's start and stores its
// length (the buffer's rest) in *pu32BlobLen; a buffer without the wrapper is returned as is.
const void* langUnwrapBuffer(const void* pBuf, u32 u32BufLen, u32* pu32BlobLen);

// Checks a big-endian language blob of u32BufLen bytes completely: header, DataType, Size,
// every count, begin table, offset, index and section against Size and the limits the
// consumers rely on. Returns 0 or a DATACHECK_ERR_* code; pCheck (optional) gets the detail.
s32 langCheckData(const void* pBuf, u32 u32BufLen, _DATACHECK* pCheck);

// Checks the blob (langCheckData) and, when it passes, writes its native-order copy of Size
// bytes to pDst (u32DstLen at least Size, 4-byte aligned; pDst may be pBuf itself, which is
// then converted in place). Nothing is written on failure.
s32 langMakeNativeCopy(const void* pBuf, u32 u32BufLen, void* pDst, u32 u32DstLen, _DATACHECK* pCheck);

// Checks the blob and makes its native copy in a block of the kit heap hHeap; *ppNative gets
// the block (to be given back with heap_Free) or NULL on failure. No memory:
// DATACHECK_ERR_OUTOFMEMORY.
s32 langImportNative(void* hHeap, const void* pBuf, u32 u32BufLen, void** ppNative, _DATACHECK* pCheck);
