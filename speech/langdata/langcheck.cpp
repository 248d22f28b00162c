// Checks of a big-endian language blob before use, and its conversion into a native copy.
// The check walks every section in blob order; each read is preceded by a bounds check
// against the blob's Size (itself checked against the buffer's length).
#include <cstring>

#include "common/byteorder.h"
#include "speech/langdata/blobcheck.h"
#include "speech/langdata/langdata.h"
#include "speech/langdata/langlayout.h"

namespace L = langlayout;

namespace {

// Positions found by the check, used by the conversion.
struct Layout {
  u32 Size = 0;
  u32 BitField = 0;
  u32 NbrCodeBooksStored = 0;  // regular books plus the gender book
  u32 NbrSpeechUnit = 0;
  L::Fixed Fixed{};
  u64 CodeBook[LANG_MAX_CODEBOOKS + 1] = {};
  u64 SpeechUnit = 0, SpeechUnitEnd = 0;
  u64 TransWord = 0, TransWordEnd = 0;
  u64 PhenUserWord = 0, PhenUserWordEnd = 0;
  bool HasBlock12 = false;
  u64 Block12 = 0;
  bool HasTones = false;
  u64 Tone = 0, ToneEnd = 0;
  bool HasExtraEvent = false;
  u64 ExtraEvent = 0, ExtraEventTable = 0, ExtraEventEnd = 0;
};

struct CdbFields {
  u32 D, F, N, S, CompStart, G;
};

class LangCheck : public blobcheck::Checker {
 public:
  using Checker::Checker;
  s32 run(Layout& lay);

 private:
  s32 header();
  s32 ergodicTable(u64 off, u32 nItems, u32 nMembers, u32 memberLimit, const char* what);
  s32 codeBook(u64 off, bool regular, CdbFields& f, L::CdbParts& parts);
  s32 speechUnits(Layout& lay);
  s32 transWords(Layout& lay);
  s32 tones(Layout& lay);
  s32 extraEvent(Layout& lay);

  u32 h(u32 off) const { return r32(off); }

  u32 bits_ = 0, nCdb_ = 0, nState_ = 0, nPhen_ = 0, nSU_ = 0, nClass_ = 0, nTones_ = 0;
  CdbFields cdb_[LANG_MAX_CODEBOOKS + 1] = {};
};

s32 LangCheck::header() {
  if (size_ < L::HeaderEnd) return fail(DATACHECK_ERR_TRUNCATED, 0, "shorter than the header");
  if (h(L::DataType) != LANG_DATATYPE) return fail(DATACHECK_ERR_DATATYPE, 0, "DataType");
  RET(checkSize(L::HeaderEnd));
  bits_ = h(L::BitField);
  nCdb_ = h(L::NbrCodeBook);
  nState_ = h(L::NbrState);
  nSU_ = h(L::NbrSpeechUnit);
  nClass_ = h(L::NbrSpeechUnitClass);
  nTones_ = h(L::NbrTones);
  const u64 nPhen = u64(h(L::NbrNonErgodicPhenomes)) + h(L::NbrErgodicPhenomes);

  if (nCdb_ == 0 || nCdb_ > LANG_MAX_CODEBOOKS)
    return fail(DATACHECK_ERR_COUNT, L::NbrCodeBook, "NbrCodeBook not in 1 to 5");
  // Without its own gender code book, gender selection uses code book 1.
  if (!(bits_ & LANG_BIT_GENDERCDB) && nCdb_ < 2)
    return fail(DATACHECK_ERR_COUNT, L::NbrCodeBook, "NbrCodeBook below 2 without gender code book");
  // The tonal second pass reads the tone conversion data, which only a language with tones has.
  if ((bits_ & LANG_BIT_TONAL) && nTones_ == 0)
    return fail(DATACHECK_ERR_COUNT, L::NbrTones, "tonal second pass without tones");
  if (h(L::NbrWarpFactors) < LANG_NBR_GENDERS)
    return fail(DATACHECK_ERR_COUNT, L::NbrWarpFactors, "NbrWarpFactors below 3");
  if (nState_ > 0xFFFF) return fail(DATACHECK_ERR_COUNT, L::NbrState, "NbrState above 65535");
  if (h(L::NbrErgodicStates) > 0xFFFF)
    return fail(DATACHECK_ERR_COUNT, L::NbrErgodicStates, "NbrErgodicStates above 65535");
  // Search dictionaries store a phoneme as phoneme x 4 in 16 bits.
  if (nPhen > 16384) return fail(DATACHECK_ERR_COUNT, L::NbrNonErgodicPhenomes, "more than 16384 phonemes");
  nPhen_ = static_cast<u32>(nPhen);
  // Every normal phoneme is scored by its own tied-state row.
  if (h(L::NbrNonErgodicPhenomes) > nState_)
    return fail(DATACHECK_ERR_COUNT, L::NbrNonErgodicPhenomes, "more normal phonemes than states");
  if (nSU_ > 0xFFFF) return fail(DATACHECK_ERR_COUNT, L::NbrSpeechUnit, "NbrSpeechUnit above 65535");
  if (nClass_ == 0 || nClass_ > 256)
    return fail(DATACHECK_ERR_COUNT, L::NbrSpeechUnitClass, "NbrSpeechUnitClass not in 1 to 256");
  if (h(L::UserWordSpeechUnitClass) >= nClass_)
    return fail(DATACHECK_ERR_INDEX, L::UserWordSpeechUnitClass, "UserWordSpeechUnitClass");
  // The second pass picks transcription word left + right x classes for every class pair.
  if (!(bits_ & (LANG_BIT_TONAL | LANG_BIT_NOSECONDPASS)) && h(L::NbrTransWord) < u64(nClass_) * nClass_)
    return fail(DATACHECK_ERR_COUNT, L::NbrTransWord, "NbrTransWord below NbrSpeechUnitClass squared");

  static const u32 phenFields[] = {L::SilencePhenome, L::UWSilencePhenome, L::SingleWordGarbagePhenome,
                                   L::SentenceGarbagePhenome, L::AnySpeechGarbagePhenome};
  for (u32 off : phenFields)
    if (h(off) >= nPhen_) return fail(DATACHECK_ERR_INDEX, off, "phoneme field not below NbrPhenome");
  if (h(L::AdaptSilState) >= nState_)
    return fail(DATACHECK_ERR_INDEX, L::AdaptSilState, "AdaptSilState not below NbrState");
  return DATACHECK_OK;
}

// A u16 begin table of nItems + 1 entries followed by nMembers members, each below memberLimit.
s32 LangCheck::ergodicTable(u64 off, u32 nItems, u32 nMembers, u32 memberLimit, const char* what) {
  const u64 entries = u64(nItems) + 1 + nMembers;
  RET(need(off, 2 * entries, what));
  RET(beginTable16(off, nItems, u64(nItems) + 1, entries, 0, true, what));
  for (u64 i = u64(nItems) + 1; i < entries; ++i)
    if (r16(off + 2 * i) >= memberLimit) return fail(DATACHECK_ERR_INDEX, off + 2 * i, what);
  return DATACHECK_OK;
}

s32 LangCheck::codeBook(u64 off, bool regular, CdbFields& f, L::CdbParts& p) {
  if (off % 4) return fail(DATACHECK_ERR_ALIGN, off, "code book");
  RET(need(off, L::CdbInfoSize, "code book header"));
  f = {r32(off + L::CdbDim),        r32(off + L::CdbFirstSize), r32(off + L::CdbNbrInSecSearch),
       r32(off + L::CdbSecondSize), r32(off + L::CdbCompStart), r32(off + L::CdbNbrVennox)};
  // Label bytes index the second-level words; the quantiser keeps sizes in bytes.
  if (f.D == 0 || f.D > LANG_STACKED_DIM) return fail(DATACHECK_ERR_COUNT, off + L::CdbDim, "CodeBookDim");
  if (f.F == 0 || f.F > 255) return fail(DATACHECK_ERR_COUNT, off + L::CdbFirstSize, "FirstCdbSize");
  if (f.S == 0 || f.S > 256) return fail(DATACHECK_ERR_COUNT, off + L::CdbSecondSize, "SecondCdbSize");
  if (f.N > 255 || f.N > f.S) return fail(DATACHECK_ERR_COUNT, off + L::CdbNbrInSecSearch, "NbrInSecSearch");
  if (f.G > 0xFFFF) return fail(DATACHECK_ERR_COUNT, off + L::CdbNbrVennox, "NbrVennox");
  if (regular) {
    if (u64(f.CompStart) + f.D > LANG_STACKED_DIM)
      return fail(DATACHECK_ERR_COUNT, off + L::CdbCompStart, "CompStart + CodeBookDim above 43");
    if (f.G == 0) return fail(DATACHECK_ERR_COUNT, off + L::CdbNbrVennox, "NbrVennox is 0");
    // Without a second stage the first-stage index is the label.
    if (f.N == 0 && f.F > f.S)
      return fail(DATACHECK_ERR_COUNT, off + L::CdbFirstSize, "FirstCdbSize above SecondCdbSize");
  }
  p = L::cdbParts(f.D, f.F, f.N, f.S, f.G, bits_);
  RET(need(off, p.End, "code book"));
  const u64 stride = u64(f.D) + 1;
  for (u64 i = 0; i < u64(f.F) * f.N; ++i) {
    const u64 e = off + p.IndexInSecCdb + 4 * i;
    const u32 v = r32(e);
    if (v % stride || v / stride >= f.S) return fail(DATACHECK_ERR_INDEX, e, "second-level search index");
  }
  if (regular) {
    for (u64 s = 0; s < f.S; ++s) {
      const u64 e = off + p.SecondCdb + 4 * (s * stride + f.D);
      if ((r32(e) & 0xFF) >= f.S) return fail(DATACHECK_ERR_INDEX, e, "label not below SecondCdbSize");
    }
  }
  return DATACHECK_OK;
}

s32 LangCheck::speechUnits(Layout& lay) {
  const u64 su = lay.SpeechUnit;
  const u64 nEntries = u64(nSU_) + 1;
  RET(need(su, 4 * nEntries, "speech-unit begin table"));
  const u64 first = 2 * nEntries;  // records follow the table, counted in 16-bit units
  RET(beginTable32(su, nSU_, first, blobcheck::kAny, 3, false, "speech-unit begin table"));
  const u64 last = r32(su + 4 * nSU_);
  RET(need(su, 2 * last, "speech-unit records"));
  const bool tonal = bits_ & LANG_BIT_TONAL;
  for (u32 u = 0; u < nSU_; ++u) {
    const u64 b = su + 2ull * r32(su + 4ull * u), e = su + 2ull * r32(su + 4ull * (u + 1));
    if (r16(b) >= nClass_) return fail(DATACHECK_ERR_INDEX, b, "left speech-unit class");
    // A tonal language keeps the unit's tone in the second entry.
    if (!tonal && r16(b + 2) >= nClass_) return fail(DATACHECK_ERR_INDEX, b + 2, "right speech-unit class");
    for (u64 q = b + 4; q < e; q += 2)
      if (r16(q) >= nPhen_) return fail(DATACHECK_ERR_INDEX, q, "speech-unit phoneme");
  }
  lay.SpeechUnitEnd = su + 2 * last;
  return DATACHECK_OK;
}

s32 LangCheck::transWords(Layout& lay) {
  const u64 tw = L::round4(lay.SpeechUnitEnd);
  lay.TransWord = tw;
  RET(need(tw, 8, "transcription-word header"));
  const u32 nPron = r32(tw), nLex = r32(tw + 4), nWord = h(L::NbrTransWord);
  const u64 size = L::transWordSize(nLex, nWord, nPron);
  RET(need(tw, size, "transcription words"));
  for (u64 i = 0; i < nLex; ++i)
    if (r16(tw + 8 + 2 * i) >= nPhen_) return fail(DATACHECK_ERR_INDEX, tw + 8 + 2 * i, "transcription-word phoneme");
  const u64 table = tw + 8 + 2ull * nLex;
  const u64 pronStart = u64(nWord) + 1;
  // Word begins are positions of pronunciation-begin entries in the same table; every
  // pronunciation has at least one phoneme.
  RET(beginTable16(table, nWord, pronStart, pronStart + nPron, 0, false, "transcription-word begins"));
  RET(beginTable16(table + 2 * pronStart, nPron, blobcheck::kAny, nLex, 1, false,
                   "transcription pronunciation begins"));
  lay.TransWordEnd = tw + size;
  return DATACHECK_OK;
}

s32 LangCheck::tones(Layout& lay) {
  const u64 t = lay.Tone;
  RET(need(t, 8, "tone conversion header"));
  const u16 d0 = r16(t), d1 = r16(t + 2), d2 = r16(t + 4), offFinals = r16(t + 6);
  const u64 stored = L::toneMatrixEntries(d0, d1, d2);
  RET(need(t + 8, 2 * stored, "tone conversion matrix"));
  lay.ToneEnd = t + 8 + 2 * stored;
  if (!(bits_ & LANG_BIT_TONAL)) return DATACHECK_OK;
  // The tonal second pass indexes the matrix by right tone and left tone (0 to NbrTones + 1)
  // and by final minus OffsetForFinals, and expands the entries as speech units.
  const u64 used = u16(u32(d0) * d1 * d2);
  if (used != u64(d0) * d1 * d2 || d0 < u64(nTones_) + 2 || d1 < u64(nTones_) + 2)
    return fail(DATACHECK_ERR_COUNT, t, "tone conversion dimensions");
  for (u64 i = 0; i < used; ++i)
    if (r16(t + 8 + 2 * i) >= nSU_) return fail(DATACHECK_ERR_INDEX, t + 8 + 2 * i, "tone conversion entry");
  for (u32 u = 0; u < nSU_; ++u) {
    const u64 rec = lay.SpeechUnit + 2ull * r32(lay.SpeechUnit + 4ull * u);
    const u16 tone = r16(rec + 2);
    const bool knownFinal = tone != 0 && tone <= nTones_;
    if (knownFinal && (u < offFinals || u - offFinals >= d2))
      return fail(DATACHECK_ERR_INDEX, rec + 2, "final outside the tone conversion matrix");
  }
  return DATACHECK_OK;
}

s32 LangCheck::extraEvent(Layout& lay) {
  const u64 x = lay.ExtraEvent;
  if (x % 4) return fail(DATACHECK_ERR_ALIGN, x, "extra-event context");
  RET(need(x, L::ExevInfoSize, "extra-event header"));
  const u32 nItems = r32(x + L::ExevNbrItems), nProns = r32(x + L::ExevNbrProns);
  if (r32(x + L::ExevSilencePhenome) >= nPhen_)
    return fail(DATACHECK_ERR_INDEX, x + L::ExevSilencePhenome, "ExtraEventSilencePhenome");
  const u64 items = x + L::ExevInfoSize;
  RET(need(items, 2 * L::roundEven(nItems), "extra-event items"));
  for (u64 i = 0; i < nItems; ++i)
    if (r16(items + 2 * i) >= nSU_) return fail(DATACHECK_ERR_INDEX, items + 2 * i, "extra-event item");
  // Index table: word begins first (entry 0 is the word count + 1), then the pronunciation
  // begins, then the end of the last pronunciation.
  const u64 table = items + 2 * L::roundEven(nItems);
  lay.ExtraEventTable = table;
  RET(need(table, 4, "extra-event index table"));
  const u64 wordsPlus1 = r32(table);
  if (wordsPlus1 == 0) return fail(DATACHECK_ERR_BEGINTABLE, table, "extra-event word begins");
  const u64 nWords = wordsPlus1 - 1;
  const u64 entries = wordsPlus1 + u64(nProns) + 1;
  RET(need(table, 4 * entries, "extra-event index table"));
  static const u32 wordFields[] = {L::ExevLeadingWord, L::ExevTrailingWord, L::ExevRejectionWord};
  for (u32 off : wordFields)
    if (r32(x + off) >= nWords) return fail(DATACHECK_ERR_INDEX, x + off, "extra-event word index");
  RET(beginTable32(table, nWords, wordsPlus1, wordsPlus1 + nProns, 0, false, "extra-event word begins"));
  RET(beginTable32(table + 4 * wordsPlus1, nProns, blobcheck::kAny, nItems, 0, false,
                   "extra-event pronunciation begins"));
  lay.ExtraEventEnd = table + 4 * entries;
  return DATACHECK_OK;
}

s32 LangCheck::run(Layout& lay) {
  RET(header());
  lay.Size = static_cast<u32>(size_);
  lay.BitField = bits_;
  lay.NbrSpeechUnit = nSU_;
  const L::Fixed fx =
      L::fixedOffsets(h(L::NbrWarpFactors), nState_, nCdb_, h(L::NbrErgodicStates), h(L::NbrStateErgodicStates),
                      h(L::NbrErgodicPhenomes), h(L::NbrStateErgodicPhenomes));
  lay.Fixed = fx;
  RET(need(fx.Warp, fx.Vennox - fx.Warp, "warp table"));
  RET(need(fx.Vennox, fx.ErgodicStates - fx.Vennox, "tied-state table"));
  RET(ergodicTable(fx.ErgodicStates, h(L::NbrErgodicStates), h(L::NbrStateErgodicStates), nState_, "ergodic states"));
  RET(ergodicTable(fx.ErgodicPhenomes, h(L::NbrErgodicPhenomes), h(L::NbrStateErgodicPhenomes), h(L::NbrErgodicStates),
                   "ergodic phonemes"));
  RET(need(fx.ErgodicPenalty, 2ull * h(L::NbrStateErgodicPhenomes), "ergodic penalties"));

  lay.NbrCodeBooksStored = nCdb_ + ((bits_ & LANG_BIT_GENDERCDB) ? 1 : 0);
  u64 off = fx.CodeBooks;
  for (u32 i = 0; i < lay.NbrCodeBooksStored; ++i) {
    L::CdbParts p{};
    lay.CodeBook[i] = off;
    RET(codeBook(off, i < nCdb_, cdb_[i], p));
    off += L::round4(p.End);
  }
  // Every tied-state entry names a column of its code book's probability matrix.
  for (u64 s = 0; s < nState_; ++s)
    for (u32 c = 0; c < nCdb_; ++c) {
      const u64 e = fx.Vennox + 2 * (s * nCdb_ + c);
      if (r16(e) >= cdb_[c].G) return fail(DATACHECK_ERR_INDEX, e, "tied state not below NbrVennox");
    }

  lay.SpeechUnit = off;
  RET(speechUnits(lay));
  RET(transWords(lay));
  lay.PhenUserWord = lay.TransWordEnd;
  lay.PhenUserWordEnd = lay.PhenUserWord + 2ull * h(L::NbrPhenUserWordTraining);
  RET(need(lay.PhenUserWord, lay.PhenUserWordEnd - lay.PhenUserWord, "user-word training phonemes"));
  u64 next = lay.PhenUserWordEnd;
  if (bits_ & LANG_BIT_GENDERCDB) {
    // Block 12 is only stepped over: its fields must keep it inside the blob.
    lay.HasBlock12 = true;
    lay.Block12 = next;
    RET(need(next, L::CdbInfoSize, "block 12"));
    u32 fld[6];
    for (u32 i = 0; i < 6; ++i) {
      fld[i] = r32(next + 4 * i);
      if (fld[i] > 0x10000) return fail(DATACHECK_ERR_COUNT, next + 4 * i, "block 12 field");
    }
    const L::CdbParts p = L::cdbParts(fld[0], fld[1], fld[2], fld[3], fld[5], bits_);
    RET(need(next, p.End, "block 12"));
    next += p.End;
  }
  if (nTones_ != 0) {
    lay.HasTones = true;
    lay.Tone = next;
    RET(tones(lay));
    lay.ExtraEvent = lay.ToneEnd;
  } else {
    lay.ExtraEvent = L::round4(next);
  }
  if (bits_ & LANG_BIT_EXTRAEVENT) {
    lay.HasExtraEvent = true;
    RET(extraEvent(lay));
  }
  return DATACHECK_OK;
}

// Conversion: the copy starts as the blob's bytes; every multi-byte field is then rewritten
// in host order. A field of src is read before its own place is rewritten, so that src and
// dst may be the same buffer; counts come from the layout, never from the rewritten header.
void convert(const u8* src, u8* dst, const Layout& lay) {
  using blobcheck::swap16;
  using blobcheck::swap32;
  if (dst != src) std::memcpy(dst, src, lay.Size);  // a copy in place needs only the swaps
  swap32(src, dst, L::DataType, 8);
  swap32(src, dst, L::NbrCodeBook, L::RecogWTP - L::NbrCodeBook);
  swap16(src, dst, L::RecogWTP, 4);
  const L::Fixed& fx = lay.Fixed;
  swap32(src, dst, fx.Warp, fx.Vennox - fx.Warp);
  swap16(src, dst, fx.Vennox, fx.CodeBooks - fx.Vennox);  // tied states, ergodic tables, padding
  auto book = [&](u64 off) {
    const L::CdbParts p = L::cdbParts(be32(src + off + L::CdbDim), be32(src + off + L::CdbFirstSize),
                                      be32(src + off + L::CdbNbrInSecSearch), be32(src + off + L::CdbSecondSize),
                                      be32(src + off + L::CdbNbrVennox), lay.BitField);
    swap32(src, dst, off, p.ProbMatrix);
    swap32(src, dst, off + p.SmoothMatrix, p.End - p.SmoothMatrix);
  };
  for (u32 i = 0; i < lay.NbrCodeBooksStored; ++i) book(lay.CodeBook[i]);
  const u64 nSU = lay.NbrSpeechUnit;
  swap32(src, dst, lay.SpeechUnit, 4 * (nSU + 1));
  swap16(src, dst, lay.SpeechUnit + 4 * (nSU + 1), lay.SpeechUnitEnd - lay.SpeechUnit - 4 * (nSU + 1));
  swap32(src, dst, lay.TransWord, 8);
  swap16(src, dst, lay.TransWord + 8, lay.TransWordEnd - lay.TransWord - 8);
  swap16(src, dst, lay.PhenUserWord, lay.PhenUserWordEnd - lay.PhenUserWord);
  if (lay.HasBlock12) book(lay.Block12);
  if (lay.HasTones) swap16(src, dst, lay.Tone, lay.ToneEnd - lay.Tone);
  if (lay.HasExtraEvent) {
    swap32(src, dst, lay.ExtraEvent, L::ExevInfoSize);
    swap16(src, dst, lay.ExtraEvent + L::ExevInfoSize, lay.ExtraEventTable - lay.ExtraEvent - L::ExevInfoSize);
    swap32(src, dst, lay.ExtraEventTable, lay.ExtraEventEnd - lay.ExtraEventTable);
  }
}

}  // namespace

s32 langCheckData(const void* pBuf, u32 u32BufLen, _DATACHECK* pCheck) {
  Layout lay;
  LangCheck c(pBuf, u32BufLen, pCheck);
  s32 r = c.start();
  if (r == DATACHECK_OK) r = c.run(lay);
  return c.finish(r);
}

s32 langMakeNativeCopy(const void* pBuf, u32 u32BufLen, void* pDst, u32 u32DstLen, _DATACHECK* pCheck) {
  Layout lay;
  LangCheck c(pBuf, u32BufLen, pCheck);
  s32 r = c.start();
  if (r == DATACHECK_OK) r = c.run(lay);
  if (r == DATACHECK_OK && (!pDst || u32DstLen < lay.Size))
    r = c.fail(DATACHECK_ERR_OUTBUF, 0, "native copy buffer too small");
  if (r == DATACHECK_OK) convert(static_cast<const u8*>(pBuf), static_cast<u8*>(pDst), lay);
  return c.finish(r);
}
