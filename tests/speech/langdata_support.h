// Test helpers for language and context blobs: exact-size buffers (so that the sanitizer
// sees any read past the end), native copies with their accessor tables, and a walk over
// every array the accessors describe.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "speech/ctxdata/ctxdata.h"
#include "speech/langdata/langdata.h"

// A heap block of exactly the blob's bytes.
class ExactBuffer {
 public:
  // The allocation adds one byte only when the blob is empty, so a zero-length blob still owns a
  // real block while size() reports 0.
  explicit ExactBuffer(const std::vector<u8>& b) : size_(static_cast<u32>(b.size())), p_(new u8[b.size() + !b.size()]) {
    std::copy(b.begin(), b.end(), p_.get());
  }
  const u8* data() const { return p_.get(); }
  u32 size() const { return size_; }

 private:
  u32 size_;
  std::unique_ptr<u8[]> p_;
};

// A checked native copy of a blob with its accessor table bound to it.
template <class Table, s32 (*Check)(const void*, u32, _DATACHECK*),
          s32 (*Copy)(const void*, u32, void*, u32, _DATACHECK*), void (*Fill)(Table*), const void* Table::*Data>
struct Native {
  // The check runs first because it yields the size the copy's buffer must have. Failures are
  // recorded with EXPECT, so the constructor carries on after one; pass a blob that should be
  // accepted.
  explicit Native(const std::vector<u8>& blob) {
    _DATACHECK check{};
    EXPECT_EQ(Check(blob.data(), static_cast<u32>(blob.size()), &check), DATACHECK_OK) << check.pWhat;
    Mem.reset(new u8[check.Size + !check.Size]);
    EXPECT_EQ(Copy(blob.data(), static_cast<u32>(blob.size()), Mem.get(), check.Size, nullptr), DATACHECK_OK);
    Fill(&Table_);
    // Stored after Fill, which receives the whole table and so could otherwise overwrite it. The
    // table points into Mem and is usable only while this object lives.
    Table_.*Data = Mem.get();
  }
  size_t off(const void* p) const { return static_cast<const u8*>(p) - Mem.get(); }
  std::unique_ptr<u8[]> Mem;
  Table Table_{};
};

using NativeLang = Native<_LANGUAGE, langCheckData, langMakeNativeCopy, FillLanguageVirtualTable, &_LANGUAGE::pLang>;
using NativeCtx =
    Native<_ASRSPI_CONTEXT, contextCheckData, contextMakeNativeCopy, FillContextV2VirtualTable, &_ASRSPI_CONTEXT::pCtx>;

// Reads every element the counts of an accepted language describe, the way the consumers
// index them; a slip in the checks shows up as a sanitizer report here.
inline u64 walkLanguage(const _LANGUAGE* t) {
  // Folding each value into the sum gives the reads a result that depends on them; the total has
  // no meaning of its own. Floats add only whether they differ from zero.
  u64 sum = 0;
  const u32 nCdb = t->langGetNbrCodeBook(t), nState = t->langGetNbrState(t);
  for (u32 i = 0; i < t->langGetNbrWarpFactors(t); ++i) sum += t->langGetpWarpFactors(t)[i].GenderMask;
  const u16* ven = t->langGetpVennox(t);
  // The gender codebook, when its bit is set, is one more after the nCdb ordinary ones. It has no
  // column in ven, hence the c < nCdb test further down.
  const u32 books = nCdb + (t->langCheckBitField(t, LANG_BIT_GENDERCDB) ? 1 : 0);
  for (u32 c = 0; c < books; ++c) {
    const void* cdb = t->langGetpCodeBook(t, c);
    const u32 D = t->cdbGetCodeBookDim(cdb), F = t->cdbGetFirstCdbSize(cdb), N = t->cdbGetNbrInSecSearch(cdb);
    const u32 S = t->cdbGetSecondCdbSize(cdb);
    for (u32 k = 0; k < F * D; ++k) sum += static_cast<u64>(t->cdbGetpFirstCdb(cdb)[k] != 0.0f);
    for (u32 k = 0; k < F * N; ++k) {
      // The index holds a float offset into the second codebook, not an entry number, so pos is
      // used without multiplying by the entry length.
      const u32 pos = t->cdbGetpIndexInSecCdb(cdb)[k];
      // The bound is inclusive because an entry is D values followed by one label word, D + 1
      // slots in total.
      for (u32 j = 0; j <= D; ++j) sum += static_cast<u64>(t->cdbGetpSecondCdb(cdb)[pos + j] != 0.0f);
    }
    const u8* prob = t->cdbGetpProbMatrix(cdb);
    for (u32 k = 0; k < t->cdbGetProbMatrixSize(t, cdb); ++k) sum += prob[k];
    // The smoothing matrix is optional: a null pointer skips it, otherwise it is S by S.
    if (const f32* sm = t->cdbGetpSmoothMatrix(t, cdb))
      for (u32 k = 0; k < S * S; ++k) sum += static_cast<u64>(sm[k] != 0.0f);
    if (c < nCdb) {
      // One row per state, one column per codebook: with 2 codebooks, state 3 and codebook 1 are
      // at index 7.
      for (u32 s = 0; s < nState; ++s) EXPECT_LT(ven[s * nCdb + c], t->cdbGetNbrVennox(cdb));
      const u32 row = t->cdbGetProbMatrixSize(t, cdb) / S;
      for (u32 s = 0; s < S; ++s) {
        u32 label;
        // The label is an integer stored in a float slot, so its bits are copied rather than
        // converted. With D = 2, entry 4 starts at 12 and its label is at 14.
        std::memcpy(&label, t->cdbGetpSecondCdb(cdb) + s * (D + 1) + D, 4);
        // Only the low byte of the label picks the matrix row; a label of 0x0203 reads the start
        // of row 3.
        sum += prob[(label & 0xFF) * row];
      }
    }
  }
  const u16* es = t->langGetpErgodicStates(t);
  for (u32 s = 0; s < t->langGetNbrErgodicStates(t); ++s) {
    const u16* m;
    // Here the mapped numbers are states, so each one selects a row of ven.
    for (u16 k = 0, n = t->ConvPhenomesToStates(es, static_cast<u16>(s), &m); k < n; ++k) sum += ven[m[k] * nCdb];
  }
  const u16* ep = t->langGetpErgodicPhenomes(t);
  for (u32 p = 0; p < t->langGetNbrErgodicPhenomes(t); ++p) {
    const u16* m;
    // One level higher than the loop above: the mapped numbers index the ergodic state table, not
    // ven.
    for (u16 k = 0, n = t->ConvPhenomesToStates(ep, static_cast<u16>(p), &m); k < n; ++k) sum += es[m[k]];
  }
  for (u32 k = 0; k < t->langGetNbrStateErgodicPhenomes(t); ++k)
    sum += static_cast<u16>(t->langGetpErgodicPenalty(t)[k]);
  // Phonemes past the ergodic ones stand for one state each, numbered from 0: with 3 ergodic
  // phonemes, phoneme 5 reads the row of state 2.
  for (u32 p = t->langGetNbrErgodicPhenomes(t); p < t->langGetNbrPhenome(t); ++p)
    sum += ven[(p - t->langGetNbrErgodicPhenomes(t)) * nCdb];
  const u32* su = t->langGetpSpeechUnit(t);
  // The same table is read in two widths. It opens with u32 offsets, one more than there are
  // units, and these count u16 steps from the table's start; with 2 units the offsets fill su16[0]
  // to su16[5].
  const u16* su16 = reinterpret_cast<const u16*>(su);
  for (u32 u = 0; u < t->langGetNbrSpeechUnit(t); ++u)
    for (u32 k = su[u]; k < su[u + 1]; ++k) sum += su16[k];
  const void* tw = t->langGetpTransWord(t);
  const u16* lex = t->transwGetpTransWordLex(tw);
  const u16* wb = t->transwGetpBeginOfTransWords(tw);
  // wb is indexed through itself: wb[j] to wb[j + 1] bounds a word's pronunciations, and the
  // entries found there bound the ranges in lex.
  for (u32 j = 0; j < t->langGetNbrTransWord(t); ++j)
    for (u32 p = wb[j]; p < wb[j + 1]; ++p)
      for (u32 k = wb[p]; k < wb[p + 1]; ++k) sum += lex[k];
  for (u32 k = 0; k < t->langGetNbrPhenUserWordTraining(t); ++k) sum += t->langGetpPhenUserWordTraining(t)[k];
  if (t->langGetNbrTones(t)) {
    const u16* d = t->langGetpDimensionsOfToneConversionMatrix(t);
    // The product is cut to 16 bits; dimensions 4, 4 and 2 give 32 entries.
    const u32 n = static_cast<u16>(d[0] * d[1] * d[2]);
    for (u32 k = 0; k < n; ++k) sum += t->langGetpToneConversionMatrix(t)[k];
  }
  if (t->langCheckBitField(t, LANG_BIT_EXTRAEVENT)) {
    const void* x = t->langGetpExtraEventContext(t);
    const u32* wbx = t->exevGetpBeginOfWords(x);
    const u16* items = t->exevGetpBeginOfItems(x);
    const u32 r = t->exevGetRejection_NBS_WordIndex(x);
    // Only the rejection word is walked. Its items are speech unit numbers, so each must be a
    // valid index into su.
    for (u32 p = wbx[r]; p < wbx[r + 1]; ++p)
      for (u32 k = wbx[p]; k < wbx[p + 1]; ++k) sum += su[items[k]];
  }
  return sum;
}

// The check reads an exact-size block, so an overrun shows even for a blob that ends up rejected.
// An accepted blob is checked again and copied by Native before the walk, whose sum is dropped.
inline void walkIfAccepted(const std::vector<u8>& blob) {
  _DATACHECK check{};
  ExactBuffer buf(blob);
  if (langCheckData(buf.data(), buf.size(), &check) != DATACHECK_OK) return;
  NativeLang n(blob);
  walkLanguage(&n.Table_);
}
