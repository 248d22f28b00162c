// The `_LANGUAGE` accessors over a native-order language copy, and their template table.
#include <cstring>

#include "common/byteorder.h"
#include "speech/langdata/langdata.h"
#include "speech/langdata/langlayout.h"

namespace L = langlayout;

namespace {

// Answers questions about a language blob by reading its native-order copy in place, with no
// parsed state kept between calls. Header values come from fixed offsets. Sections of variable
// size are found by a chain of offset functions, each starting from the end of the section before
// it, so a late section costs a walk over the earlier ones. The accessors test no bounds and rely
// on the blob having passed langCheckData(). They are reached through a function table that
// FillLanguageVirtualTable() copies out, while langUnwrapBuffer() works earlier, on the raw
// buffer.
const u8* bytes(const void* p) { return static_cast<const u8*>(p); }

// Copies the bytes out instead of dereferencing a u32 pointer, so the offset need not be aligned.
u32 rd32(const void* p, u32 off) {
  u32 v;
  std::memcpy(&v, bytes(p) + off, sizeof v);
  return v;
}

s16 rds16(const void* p, u32 off) {
  s16 v;
  std::memcpy(&v, bytes(p) + off, sizeof v);
  return v;
}

u16 rd16(const void* p, u32 off) { return ne16(bytes(p) + off); }

u32 hdr(PLANG t, u32 off) { return rd32(t->pLang, off); }
const u8* at(PLANG t, u64 off) { return bytes(t->pLang) + off; }

// Uses the same layout function and the same header counts as the check, so both place the
// sections alike. A change to the arguments here must be made there too.
L::Fixed fixed(PLANG t) {
  return L::fixedOffsets(hdr(t, L::NbrWarpFactors), hdr(t, L::NbrState), hdr(t, L::NbrCodeBook),
                         hdr(t, L::NbrErgodicStates), hdr(t, L::NbrStateErgodicStates), hdr(t, L::NbrErgodicPhenomes),
                         hdr(t, L::NbrStateErgodicPhenomes));
}

// Offsets in the result count from the start of the code book, not of the blob. CompStart is not
// passed because it has no part in the layout.
L::CdbParts parts(u32 bitField, const void* pCdb) {
  return L::cdbParts(rd32(pCdb, L::CdbDim), rd32(pCdb, L::CdbFirstSize), rd32(pCdb, L::CdbNbrInSecSearch),
                     rd32(pCdb, L::CdbSecondSize), rd32(pCdb, L::CdbNbrVennox), bitField);
}

// Offset of code book `cdb` from the blob start: each book before it is stepped over by its
// size rounded up to a multiple of 4.
u64 codeBookOffset(PLANG t, u32 cdb) {
  const u32 bits = hdr(t, L::BitField);
  u64 off = fixed(t).CodeBooks;
  // A book whose End is 1001 moves off by 1004. cdb may equal the number of stored books, which
  // gives the end of the last one; a larger value would read other sections as book headers.
  for (u32 i = 0; i < cdb; ++i) off += L::round4(parts(bits, at(t, off)).End);
  return off;
}

u64 speechUnitOffset(PLANG t) {
  // The gender code book is stored after the regular ones and is not counted in NbrCodeBook. With
  // NbrCodeBook 3 and the flag set, four books are stepped over.
  const u32 extra = (hdr(t, L::BitField) & LANG_BIT_GENDERCDB) ? 1 : 0;
  return codeBookOffset(t, hdr(t, L::NbrCodeBook) + extra);
}

u64 transWordOffset(PLANG t) {
  const u64 su = speechUnitOffset(t);
  // The last begin entry is the end of the records, in 16-bit units from the start of the section.
  // With su 1000 and last 25 the records end at 1050, and the next section starts at 1052.
  const u32 last = rd32(at(t, su), 4 * hdr(t, L::NbrSpeechUnit));
  return L::round4(su + 2ull * last);
}

u64 transWordSizeAt(PLANG t, const void* p) {
  // The section starts with the pronunciation count and then the lexicon length, while
  // transWordSize() takes the lexicon length first.
  return L::transWordSize(rd32(p, 4), hdr(t, L::NbrTransWord), rd32(p, 0));
}

u64 phenUserWordOffset(PLANG t) {
  const u64 tw = transWordOffset(t);
  // No rounding here: the user-word phonemes follow the transcription words directly.
  return tw + transWordSizeAt(t, at(t, tw));
}

u64 toneOffset(PLANG t) {
  const u32 bits = hdr(t, L::BitField);
  u64 off = phenUserWordOffset(t) + 2ull * hdr(t, L::NbrPhenUserWordTraining);
  // With the gender flag a further block, laid out like a code book, lies before the tones. It is
  // stepped over by its exact End, not rounded up as the books in codeBookOffset() are.
  if (bits & LANG_BIT_GENDERCDB) off += parts(bits, at(t, off)).End;
  return off;
}

u64 extraEventOffset(PLANG t) {
  const u64 tone = toneOffset(t);
  // Only the layout without tones pads up to a multiple of 4. With tones, the section is 8 header
  // bytes plus 2 bytes for each matrix entry, and the extra-event context follows at once; the
  // check refuses one that is then misaligned.
  if (hdr(t, L::NbrTones) == 0) return L::round4(tone);
  const u8* d = at(t, tone);
  return tone + 8 + 2 * L::toneMatrixEntries(rd16(d, 0), rd16(d, 2), rd16(d, 4));
}

// Header fields.
u32 _langCheckDataType(PLANG t) { return hdr(t, L::DataType) == LANG_DATATYPE; }
u32 _langGetSize(PLANG t) { return hdr(t, L::Size); }
// Points into the copy, so it is valid only as long as the copy is.
const char* _langGetVersionInfo(PLANG t) { return reinterpret_cast<const char*>(at(t, L::VersionInfo)); }
u32 _langGetNbrCodeBook(PLANG t) { return hdr(t, L::NbrCodeBook); }
u32 _langGetNbrState(PLANG t) { return hdr(t, L::NbrState); }
// The check limits this sum to 16384, so it cannot wrap.
u32 _langGetNbrPhenome(PLANG t) { return hdr(t, L::NbrNonErgodicPhenomes) + hdr(t, L::NbrErgodicPhenomes); }
u32 _langGetAdaptSilState(PLANG t) { return hdr(t, L::AdaptSilState); }
u32 _langGetNbrErgodicStates(PLANG t) { return hdr(t, L::NbrErgodicStates); }
u32 _langGetNbrStateErgodicStates(PLANG t) { return hdr(t, L::NbrStateErgodicStates); }
u32 _langGetNbrErgodicPhenomes(PLANG t) { return hdr(t, L::NbrErgodicPhenomes); }
u32 _langGetNbrStateErgodicPhenomes(PLANG t) { return hdr(t, L::NbrStateErgodicPhenomes); }
u32 _langGetNbrNonErgodicPhenomes(PLANG t) { return hdr(t, L::NbrNonErgodicPhenomes); }
u32 _langGetSilencePhenome(PLANG t) { return hdr(t, L::SilencePhenome); }
u32 _langGetUWSilencePhenome(PLANG t) { return hdr(t, L::UWSilencePhenome); }
u32 _langGetSingleWordGarbagePhenome(PLANG t) { return hdr(t, L::SingleWordGarbagePhenome); }
u32 _langGetSentenceGarbagePhenome(PLANG t) { return hdr(t, L::SentenceGarbagePhenome); }
u32 _langGetAnySpeechGarbagePhenome(PLANG t) { return hdr(t, L::AnySpeechGarbagePhenome); }
u32 _langGetNbrWarpFactors(PLANG t) { return hdr(t, L::NbrWarpFactors); }
u32 _langGetNbrSpeechUnit(PLANG t) { return hdr(t, L::NbrSpeechUnit); }
u32 _langGetNbrSpeechUnitClass(PLANG t) { return hdr(t, L::NbrSpeechUnitClass); }
u32 _langGetNbrTones(PLANG t) { return hdr(t, L::NbrTones); }
u32 _langGetUserWordSpeechUnitClass(PLANG t) { return hdr(t, L::UserWordSpeechUnitClass); }
u32 _langGetNbrTransWord(PLANG t) { return hdr(t, L::NbrTransWord); }
u32 _langGetNbrPhenUserWordTraining(PLANG t) { return hdr(t, L::NbrPhenUserWordTraining); }
s16 _langGetRecogWTP(PLANG t) { return rds16(t->pLang, L::RecogWTP); }
s16 _langGetSpellingWTP(PLANG t) { return rds16(t->pLang, L::SpellingWTP); }
// The cast loses nothing, as the check keeps this phoneme below a count of at most 16384.
u16 _langGetSilPhenome(PLANG t) { return static_cast<u16>(hdr(t, L::SilencePhenome)); }
// Ergodic phonemes take the lowest numbers: with 4 of them, phoneme 3 gives 0 and phoneme 4 gives
// 1. There is no upper limit test.
u32 _langIsNormalPhenome(PLANG t, u16 p) { return p >= hdr(t, L::NbrErgodicPhenomes); }
// Returns the masked bits themselves, not 1, so compare the result with zero.
u32 _langCheckBitField(PLANG t, u32 bit) { return hdr(t, L::BitField) & bit; }

// Sections.
const _WARPINFO* _langGetpWarpFactors(PLANG t) { return reinterpret_cast<const _WARPINFO*>(at(t, L::HeaderEnd)); }
const u16* _langGetpVennox(PLANG t) { return reinterpret_cast<const u16*>(at(t, fixed(t).Vennox)); }
const u16* _langGetpErgodicStates(PLANG t) { return reinterpret_cast<const u16*>(at(t, fixed(t).ErgodicStates)); }
const u16* _langGetpErgodicPhenomes(PLANG t) { return reinterpret_cast<const u16*>(at(t, fixed(t).ErgodicPhenomes)); }
const s16* _langGetpErgodicPenalty(PLANG t) { return reinterpret_cast<const s16*>(at(t, fixed(t).ErgodicPenalty)); }
// Walks over all earlier books on each call; in a loop it pays to keep the pointer.
const void* _langGetpCodeBook(PLANG t, u32 cdb) { return at(t, codeBookOffset(t, cdb)); }
// The begin table and the records share this base: entry u, doubled, is the byte offset of unit
// u's record from here.
const u32* _langGetpSpeechUnit(PLANG t) { return reinterpret_cast<const u32*>(at(t, speechUnitOffset(t))); }
// Counted in 16-bit units and including the begin table, so 25 means 50 bytes.
u32 _langGetSizeSpeechUnits(PLANG t) { return rd32(at(t, speechUnitOffset(t)), 4 * hdr(t, L::NbrSpeechUnit)); }
const void* _langGetpTransWord(PLANG t) { return at(t, transWordOffset(t)); }
const u16* _langGetpPhenUserWordTraining(PLANG t) { return reinterpret_cast<const u16*>(at(t, phenUserWordOffset(t))); }
// The tone section follows unpadded sections and may start at an odd address.
const u16* _langGetpDimensionsOfToneConversionMatrix(PLANG t) {
  return reinterpret_cast<const u16*>(at(t, toneOffset(t)));
}
// Fourth word of the tone header, after the three matrix dimensions. Meaningful only when NbrTones
// is not 0; otherwise this place belongs to whatever follows.
u16 _langGetOffsetForFinals(PLANG t) { return rd16(at(t, toneOffset(t)), 6); }
const u16* _langGetpToneConversionMatrix(PLANG t) { return reinterpret_cast<const u16*>(at(t, toneOffset(t) + 8)); }
const void* _langGetpExtraEventContext(PLANG t) { return at(t, extraEventOffset(t)); }

// Phoneme-to-state begin tables: the list of item n starts at entry Begin[n] of the table.
u16 _GetNbrStatesInPhenome(const u16* pPhenToStat, u16 n) {
  // The table has one entry more than it has items, so n + 1 is valid for the last item. For two
  // items the table 3, 5, 6 gives item 0 two states, at entries 3 and 4, and item 1 one state, at
  // entry 5.
  return static_cast<u16>(pPhenToStat[n + 1] - pPhenToStat[n]);
}
u16 _ConvPhenomesToStates(const u16* pPhenToStat, u16 n, const u16** ppStates) {
  *ppStates = pPhenToStat + pPhenToStat[n];
  return _GetNbrStatesInPhenome(pPhenToStat, n);
}

// Code books.
u32 _cdbGetCodeBookDim(const void* c) { return rd32(c, L::CdbDim); }
u32 _cdbGetFirstCdbSize(const void* c) { return rd32(c, L::CdbFirstSize); }
u32 _cdbGetNbrInSecSearch(const void* c) { return rd32(c, L::CdbNbrInSecSearch); }
u32 _cdbGetSecondCdbSize(const void* c) { return rd32(c, L::CdbSecondSize); }
u32 _cdbGetCompStart(const void* c) { return rd32(c, L::CdbCompStart); }
u32 _cdbGetNbrVennox(const void* c) { return rd32(c, L::CdbNbrVennox); }
// The exact size, without the padding that separates stored books.
u32 _cdbGetCodeBookSize(PLANG t, const void* c) { return static_cast<u32>(parts(hdr(t, L::BitField), c).End); }
u32 _cdbGetProbMatrixSize(PLANG t, const void* c) {
  const L::CdbParts p = parts(hdr(t, L::BitField), c);
  // The matrix's size in bytes, taken as the distance between its two offsets.
  return static_cast<u32>(p.ProbEnd - p.ProbMatrix);
}
u32 _cdbGetSmoothMatrixSize(const void* c) {
  const u32 s = rd32(c, L::CdbSecondSize);
  // A square matrix of 4-byte values: 256 second-level words give 262144 bytes. The smoothing flag
  // is not consulted, so the size is not 0 when the matrix is absent.
  return 4 * s * s;
}
// Without a PLANG the bit field is unknown and 0 is passed. This holds only while no flag moves
// the parts up to and including the start of the probability matrix; a new flag that does would
// break these four accessors.
const f32* _cdbGetpFirstCdb(const void* c) { return reinterpret_cast<const f32*>(bytes(c) + parts(0, c).FirstCdb); }
const u32* _cdbGetpIndexInSecCdb(const void* c) {
  return reinterpret_cast<const u32*>(bytes(c) + parts(0, c).IndexInSecCdb);
}
const f32* _cdbGetpSecondCdb(const void* c) { return reinterpret_cast<const f32*>(bytes(c) + parts(0, c).SecondCdb); }
const u8* _cdbGetpProbMatrix(const void* c) { return bytes(c) + parts(0, c).ProbMatrix; }
const f32* _cdbGetpSmoothMatrix(PLANG t, const void* c) {
  const u32 bits = hdr(t, L::BitField);
  // Callers must expect NULL for a language without smoothing.
  if (!(bits & LANG_BIT_SMOOTHING)) return nullptr;
  return reinterpret_cast<const f32*>(bytes(c) + parts(bits, c).SmoothMatrix);
}

// Transcription words.
u32 _transwGetSize(PLANG t, const void* p) { return static_cast<u32>(transWordSizeAt(t, p)); }
// The 8 bytes skipped are the two counts at the head of the section.
const u16* _transwGetpTransWordLex(const void* p) { return reinterpret_cast<const u16*>(bytes(p) + 8); }
const u16* _transwGetpBeginOfTransWords(const void* p) {
  // The begin table follows the lexicon of 16-bit phonemes: with 10 of them it starts at byte 28.
  return reinterpret_cast<const u16*>(bytes(p) + 8 + 2ull * rd32(p, 4));
}

// Extra-event context.
s32 _exevGetLeading_NBS_penalty(const void* p) { return static_cast<s32>(rd32(p, L::ExevLeadingPenalty)); }
s32 _exevGetTrailing_NBS_penalty(const void* p) { return static_cast<s32>(rd32(p, L::ExevTrailingPenalty)); }
s32 _exevGetRejection_NBS_penalty(const void* p) { return static_cast<s32>(rd32(p, L::ExevRejectionPenalty)); }
s32 _exevGetRejection_NBS_path_penalty(const void* p) { return static_cast<s32>(rd32(p, L::ExevRejectionPathPenalty)); }
u32 _exevGetExtraEventSilencePhenome(const void* p) { return rd32(p, L::ExevSilencePhenome); }
u32 _exevGetNbrItemsInLexicon(const void* p) { return rd32(p, L::ExevNbrItems); }
u32 _exevGetNbrOfPronunciations(const void* p) { return rd32(p, L::ExevNbrProns); }
u32 _exevGetLeading_NBS_WordIndex(const void* p) { return rd32(p, L::ExevLeadingWord); }
u32 _exevGetTrailing_NBS_WordIndex(const void* p) { return rd32(p, L::ExevTrailingWord); }
u32 _exevGetRejection_NBS_WordIndex(const void* p) { return rd32(p, L::ExevRejectionWord); }
const u16* _exevGetpBeginOfItems(const void* p) { return reinterpret_cast<const u16*>(bytes(p) + L::ExevInfoSize); }
const u32* _exevGetpBeginOfWords(const void* p) {
  // The item list is padded to an even count so that the 32-bit table after it stays aligned: 5
  // items take 6 places, 12 bytes.
  return reinterpret_cast<const u32*>(bytes(p) + L::ExevInfoSize + 2 * L::roundEven(rd32(p, L::ExevNbrItems)));
}
// Pronunciation begins have no pointer of their own. They follow the word begins in the table from
// _exevGetpBeginOfWords(), and the word entries are positions in that same table.
const u32* _exevGetpBeginOfProns(const void*) { return nullptr; }

}  // namespace

// The entries are matched by position, so their order must be the member order of _LANGUAGE.
// Swapping two with the same signature still compiles and silently returns the wrong field. Test
// the nullptr slots before calling through them.
static const _LANGUAGE _LangVirtualTable = {
    nullptr,
    _langCheckDataType,
    _langGetSize,
    _langGetVersionInfo,
    _langGetNbrCodeBook,
    _langGetNbrState,
    _langGetNbrPhenome,
    nullptr,  // langGetNbrSilPhenome
    _langGetAdaptSilState,
    _langGetNbrErgodicStates,
    _langGetNbrStateErgodicStates,
    _langGetNbrErgodicPhenomes,
    _langGetNbrStateErgodicPhenomes,
    _langGetNbrNonErgodicPhenomes,
    _langGetSilencePhenome,
    _langGetUWSilencePhenome,
    _langGetSingleWordGarbagePhenome,
    _langGetSentenceGarbagePhenome,
    _langGetAnySpeechGarbagePhenome,
    _langGetNbrWarpFactors,
    _langGetNbrSpeechUnit,
    _langGetNbrSpeechUnitClass,
    _langGetNbrTones,
    _langGetUserWordSpeechUnitClass,
    _langGetNbrTransWord,
    _langGetNbrPhenUserWordTraining,
    _langGetRecogWTP,
    _langGetSpellingWTP,
    _cdbGetCodeBookDim,
    _cdbGetFirstCdbSize,
    _cdbGetNbrInSecSearch,
    _cdbGetSecondCdbSize,
    _cdbGetCompStart,
    _cdbGetNbrVennox,
    _langGetpWarpFactors,
    _langGetpVennox,
    nullptr,  // langGetpSilPhenome
    _langGetSilPhenome,
    _langGetpErgodicStates,
    _langGetpErgodicPhenomes,
    _langGetpErgodicPenalty,
    _langGetpCodeBook,
    _langGetpSpeechUnit,
    _langGetpTransWord,
    _langGetSizeSpeechUnits,
    nullptr,  // langGetCDPhenoms
    _langGetpPhenUserWordTraining,
    _langGetpDimensionsOfToneConversionMatrix,
    _langGetOffsetForFinals,
    _langGetpToneConversionMatrix,
    _langGetpExtraEventContext,
    _langIsNormalPhenome,
    _langCheckBitField,
    _GetNbrStatesInPhenome,
    _ConvPhenomesToStates,
    _cdbGetCodeBookSize,
    _cdbGetProbMatrixSize,
    _cdbGetSmoothMatrixSize,
    _cdbGetpFirstCdb,
    _cdbGetpIndexInSecCdb,
    _cdbGetpSecondCdb,
    _cdbGetpProbMatrix,
    _cdbGetpSmoothMatrix,
    _transwGetSize,
    _transwGetpTransWordLex,
    _transwGetpBeginOfTransWords,
    _exevGetLeading_NBS_penalty,
    _exevGetTrailing_NBS_penalty,
    _exevGetRejection_NBS_penalty,
    _exevGetRejection_NBS_path_penalty,
    _exevGetExtraEventSilencePhenome,
    _exevGetNbrItemsInLexicon,
    _exevGetNbrOfPronunciations,
    _exevGetLeading_NBS_WordIndex,
    _exevGetTrailing_NBS_WordIndex,
    _exevGetRejection_NBS_WordIndex,
    _exevGetpBeginOfWords,
    _exevGetpBeginOfProns,
    _exevGetpBeginOfItems,
};

// Overwrites the whole struct, so set the blob pointer after this call, not before.
void FillLanguageVirtualTable(_LANGUAGE* pLang) { *pLang = _LangVirtualTable; }

// Steps over an optional header in front of the blob, recognised by its big-endian magic. The
// result points into pBuf, and nothing is copied or allocated. A NULL, short or unmarked buffer
// comes back unchanged with its full length.
const void* langUnwrapBuffer(const void* pBuf, u32 u32BufLen, u32* pu32BlobLen) {
  const u8* b = bytes(pBuf);
  // The length test must come before be32() reads the magic.
  if (b && u32BufLen >= LANG_HDEC_SIZE) {
    if (be32(b) == LANG_HDEC_MAGIC) {
      if (pu32BlobLen) *pu32BlobLen = u32BufLen - LANG_HDEC_SIZE;
      return b + LANG_HDEC_SIZE;
    }
  }
  if (pu32BlobLen) *pu32BlobLen = u32BufLen;
  return pBuf;
}
