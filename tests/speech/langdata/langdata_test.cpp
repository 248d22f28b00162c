// Language blob: accessor offsets and values over the native copy, and the checks that
// refuse corrupt blobs without reading past them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "common/byteorder.h"
#include "speech/langdata/langdata.h"
#include "tests/speech/langdata_support.h"
#include "tools/speechdata/speechdata.h"

using namespace speechdata;

namespace {

// Writes language blobs, makes native copies of them and compares what the _LANGUAGE accessors
// return with hand-computed offsets or with the layout the writer recorded. Sections lie one
// behind another, so a size change in one moves those after it. The later tests damage or cut
// blobs and expect langCheckData to refuse them, or any accepted blob to stay within its bounds.
// Blobs are big-endian until copied, so patches go in before the copy and accessors are used after
// it.
TEST(LangData, MinimalLanguageAccessorOffsetsAndValues) {
  LanguageLayout lay;
  const std::vector<u8> blob = writeLanguage(minimalLanguage(), &lay);
  ASSERT_EQ(blob.size(), 1084u);
  NativeLang n(blob);
  const _LANGUAGE* t = &n.Table_;

  // Section positions, worked out by hand for this language.
  EXPECT_EQ(n.off(t->langGetpWarpFactors(t)), 224u);
  // Three warp entries of 8 bytes each follow the 224-byte header: 224 + 24 = 248.
  EXPECT_EQ(n.off(t->langGetpVennox(t)), 248u);
  // One u16 for each of 4 states and 2 code books takes 16 bytes: 248 + 16 = 264.
  EXPECT_EQ(n.off(t->langGetpErgodicStates(t)), 264u);
  // Two groups need three begin entries, and four members follow: 7 * 2 = 14 bytes, so 264 + 14 =
  // 278.
  EXPECT_EQ(n.off(t->langGetpErgodicPhenomes(t)), 278u);
  EXPECT_EQ(n.off(t->langGetpErgodicPenalty(t)), 290u);
  EXPECT_EQ(n.off(t->langGetpCodeBook(t, 0)), 296u);
  EXPECT_EQ(n.off(t->langGetpCodeBook(t, 1)), 652u);
  EXPECT_EQ(n.off(t->langGetpSpeechUnit(t)), 1008u);
  // Four u32 begin entries and 18 bytes of unit records make 34 bytes, rounded up to 36: 1008 + 36
  // = 1044.
  EXPECT_EQ(n.off(t->langGetpTransWord(t)), 1044u);
  EXPECT_EQ(n.off(t->langGetpPhenUserWordTraining(t)), 1078u);
  EXPECT_EQ(n.off(t->langGetpDimensionsOfToneConversionMatrix(t)), 1082u);
  // The two user-word phonemes end at 1082, and the context position is rounded up to a multiple
  // of 4.
  EXPECT_EQ(n.off(t->langGetpExtraEventContext(t)), 1084u);

  EXPECT_TRUE(t->langCheckDataType(t));
  EXPECT_EQ(t->langGetSize(t), 1084u);
  EXPECT_STREQ(t->langGetVersionInfo(t), "test language 1.0");
  EXPECT_EQ(t->langGetNbrCodeBook(t), 2u);
  EXPECT_EQ(t->langGetNbrState(t), 4u);
  EXPECT_EQ(t->langGetNbrPhenome(t), 6u);
  EXPECT_EQ(t->langGetNbrErgodicStates(t), 2u);
  EXPECT_EQ(t->langGetNbrStateErgodicStates(t), 4u);
  EXPECT_EQ(t->langGetNbrErgodicPhenomes(t), 2u);
  EXPECT_EQ(t->langGetNbrStateErgodicPhenomes(t), 3u);
  // The six phonemes less the two ergodic ones.
  EXPECT_EQ(t->langGetNbrNonErgodicPhenomes(t), 4u);
  EXPECT_EQ(t->langGetSilencePhenome(t), 2u);
  EXPECT_EQ(t->langGetSilPhenome(t), 2u);
  EXPECT_EQ(t->langGetSentenceGarbagePhenome(t), 1u);
  EXPECT_EQ(t->langGetNbrWarpFactors(t), 3u);
  EXPECT_EQ(t->langGetNbrSpeechUnit(t), 3u);
  EXPECT_EQ(t->langGetNbrSpeechUnitClass(t), 2u);
  EXPECT_EQ(t->langGetUserWordSpeechUnitClass(t), 1u);
  EXPECT_EQ(t->langGetNbrTransWord(t), 4u);
  EXPECT_EQ(t->langGetNbrPhenUserWordTraining(t), 2u);
  EXPECT_EQ(t->langGetNbrTones(t), 0u);
  EXPECT_EQ(t->langGetRecogWtp(t), -120);
  EXPECT_EQ(t->langGetSpellingWtp(t), 35);
  EXPECT_FALSE(t->langIsNormalPhenome(t, 1));
  EXPECT_TRUE(t->langIsNormalPhenome(t, 2));
  EXPECT_EQ(t->langCheckBitField(t, 0xFF), 0u);
  // These three entries stay null in the filled table, so a caller must not call through them.
  EXPECT_EQ(t->langGetNbrSilPhenome, nullptr);
  EXPECT_EQ(t->langGetpSilPhenome, nullptr);
  EXPECT_EQ(t->langGetCDPhenoms, nullptr);

  // Arrays come out in host order.
  EXPECT_EQ(t->langGetpWarpFactors(t)[2].GenderMask, 4u);
  EXPECT_EQ(t->langGetpWarpFactors(t)[1].WarpingFactor, 1.1f);
  // Rows are states and columns are code books: state 3 in book 1 uses index 2, the highest one
  // allowed when NbrVennox is 3.
  EXPECT_EQ(t->langGetpVennox(t)[3 * 2 + 1], 2);
  EXPECT_EQ(t->langGetpErgodicPenalty(t)[2], -8);
  const u16* states = nullptr;
  // Begin entries count from the start of the table itself. The three entries hold 3, 4 and 7, so
  // group 1 covers indexes 4 to 6, which gives three states and a pointer to table + 4.
  EXPECT_EQ(t->ConvPhenomesToStates(t->langGetpErgodicStates(t), 1, &states), 3);
  EXPECT_EQ(states, t->langGetpErgodicStates(t) + 4);
  EXPECT_EQ(states[0], 1);
  EXPECT_EQ(states[2], 3);
  EXPECT_EQ(t->GetNbrStatesInPhenome(t->langGetpErgodicPhenomes(t), 0), 1);

  const void* c = t->langGetpCodeBook(t, 1);
  EXPECT_EQ(t->cdbGetCodeBookDim(c), 12u);
  EXPECT_EQ(t->cdbGetCompStart(c), 12u);
  EXPECT_EQ(t->cdbGetSecondCdbSize(c), 4u);
  EXPECT_EQ(t->cdbGetNbrVennox(c), 3u);
  // The 24-byte header, 96 bytes of first-level words, 16 of indexes, 208 of second-level records
  // and 12 of probabilities add up to 356.
  EXPECT_EQ(t->cdbGetCodeBookSize(t, c), 356u);
  EXPECT_EQ(t->cdbGetProbMatrixSize(t, c), 12u);
  // The size is computed from the 4 * 4 floats even though this language has no smoothing matrix,
  // so only the null pointer on the next line tells that it is absent.
  EXPECT_EQ(t->cdbGetSmoothMatrixSize(c), 64u);
  EXPECT_EQ(t->cdbGetpSmoothMatrix(t, c), nullptr);
  EXPECT_EQ(n.off(t->cdbGetpFirstCdb(c)), 652u + 24);
  // Two first-level words of 12 floats take 96 bytes, so the index table starts at 24 + 96 = 120.
  EXPECT_EQ(n.off(t->cdbGetpIndexInSecCdb(c)), 652u + 120);
  EXPECT_EQ(n.off(t->cdbGetpSecondCdb(c)), 652u + 136);
  // Four second-level records of 13 four-byte values take 208 bytes: 136 + 208 = 344.
  EXPECT_EQ(n.off(t->cdbGetpProbMatrix(c)), 652u + 344);
  EXPECT_EQ(t->cdbGetpFirstCdb(c)[12 + 3], 1.03f);
  EXPECT_EQ(t->cdbGetpIndexInSecCdb(c)[3], 2u * 13);  // first-level word 1, candidate 1
  u32 label;
  // Each second-level record is 12 floats followed by an integer label. Copying the bytes keeps
  // the label's bit pattern, where reading it as a float and converting would change the value.
  std::memcpy(&label, t->cdbGetpSecondCdb(c) + 3 * 13 + 12, 4);
  EXPECT_EQ(label, 3u);
  EXPECT_EQ(t->cdbGetpProbMatrix(c)[2 * 3 + 1], 2 * 16 + 3 + 1);

  EXPECT_EQ(t->langGetSizeSpeechUnits(t), 18u);
  // Unit begins count in u16 steps from the start of the table. Four u32 entries fill steps 0 to
  // 7, so unit 0 starts at 8 and, with its class, tone and one phoneme, ends at 11.
  EXPECT_EQ(t->langGetpSpeechUnit(t)[1], 11u);
  const void* tw = t->langGetpTransWord(t);
  // An 8-byte header, 4 lexicon entries, 5 word begins and 4 pronunciation begins make 8 + 8 + 10
  // + 8 = 34 bytes.
  EXPECT_EQ(t->transwGetSize(t, tw), 34u);
  EXPECT_EQ(n.off(t->transwGetpTransWordLex(tw)), 1052u);
  EXPECT_EQ(t->transwGetpTransWordLex(tw)[3], 5);
  EXPECT_EQ(t->transwGetpBeginOfTransWords(tw)[3], 8);  // word 3 starts at entry 8
  // The pronunciation begins follow the five word begins. The last of them is 4, the end of the
  // four-entry lexicon.
  EXPECT_EQ(t->transwGetpBeginOfTransWords(tw)[5 + 3], 4);
  EXPECT_EQ(t->langGetpPhenUserWordTraining(t)[1], 4);
}

TEST(LangData, FourBitProbabilitiesPackTwoColumnsPerByte) {
  Language l = minimalLanguage();
  l.BitField = LANG_BIT_PROB4BIT;
  l.CodeBooks = {makeCodeBook(12, 0, 2, 2, 4, 5, 1), makeCodeBook(12, 12, 2, 2, 4, 5, 1)};
  // Both indexes must stay below the new NbrVennox of 5, because the import checks them against
  // each book.
  for (auto& row : l.TiedStates) row = {4, 3};
  LanguageLayout lay;
  NativeLang n(writeLanguage(l, &lay));
  const _LANGUAGE* t = &n.Table_;
  const void* c = t->langGetpCodeBook(t, 0);
  EXPECT_EQ(t->cdbGetProbMatrixSize(t, c), 4u * 3);  // odd NbrVennox of 5: 3 bytes a row
  // Packing does not alter the parts before the matrix: they still end at 344, and four rows of 3
  // bytes follow.
  EXPECT_EQ(t->cdbGetCodeBookSize(t, c), 344u + 12);
  EXPECT_EQ(n.off(t->langGetpCodeBook(t, 1)), lay.CodeBooks[1]);
  EXPECT_EQ(n.off(t->langGetpSpeechUnit(t)), lay.SpeechUnits);
  EXPECT_TRUE(t->langCheckBitField(t, LANG_BIT_PROB4BIT));
}

TEST(LangData, SmoothingMatrixFollowsTheRoundedProbabilityMatrix) {
  Language l = minimalLanguage();
  l.BitField = LANG_BIT_SMOOTHING;
  // Book 0: three rows of five probability bytes end on an odd offset, so the smoothing
  // matrix starts at the next multiple of 4.
  l.CodeBooks = {makeCodeBook(12, 0, 2, 2, 3, 5, 2), makeCodeBook(12, 12, 2, 2, 4, 3, 2)};
  // The entries are the last valid index of each book: 4 of 5 in book 0 and 2 of 3 in book 1.
  for (auto& row : l.TiedStates) row = {4, 2};
  LanguageLayout lay;
  NativeLang n(writeLanguage(l, &lay));
  const _LANGUAGE* t = &n.Table_;
  const void* c = t->langGetpCodeBook(t, 0);
  const u32 probEnd = 24 + 4 * 12 * 2 + 4 * 2 * 2 + 4 * 3 * 13 + 15;  // 307
  // The matrix of 3 * 3 floats adds 36 bytes behind the rounded offset 308.
  EXPECT_EQ(t->cdbGetCodeBookSize(t, c), 308u + 36);
  EXPECT_EQ(reinterpret_cast<const u8*>(t->cdbGetpSmoothMatrix(t, c)) - static_cast<const u8*>(c), 308);
  // The probability matrix itself still ends at 307; the one byte of padding belongs to neither
  // matrix.
  EXPECT_EQ(t->cdbGetpProbMatrix(c) + t->cdbGetProbMatrixSize(t, c) - static_cast<const u8*>(c), probEnd);
  EXPECT_EQ(t->cdbGetpSmoothMatrix(t, c)[0], 1.0f);
  EXPECT_EQ(t->cdbGetpSmoothMatrix(t, c)[1], 0.125f);
  EXPECT_EQ(n.off(t->langGetpCodeBook(t, 1)), lay.CodeBooks[1]);
  EXPECT_EQ(n.off(t->langGetpSpeechUnit(t)), lay.SpeechUnits);
}

TEST(LangData, GenderCodeBookAndBlock12AreSteppedOver) {
  Language l = minimalLanguage();
  l.GenderCodeBook = makeCodeBook(12, 2, 3, 1, 3, 1, 0);
  l.Block12 = makeCodeBook(4, 0, 1, 1, 2, 3, 0);
  LanguageLayout lay;
  NativeLang n(writeLanguage(l, &lay));
  const _LANGUAGE* t = &n.Table_;
  EXPECT_TRUE(t->langCheckBitField(t, LANG_BIT_GENDERCDB));
  // The gender book is laid out as a third book behind the two ordinary ones, so index 2 reaches
  // it.
  ASSERT_EQ(lay.CodeBooks.size(), 3u);
  EXPECT_EQ(n.off(t->langGetpCodeBook(t, 2)), lay.CodeBooks[2]);
  EXPECT_EQ(t->cdbGetFirstCdbSize(t->langGetpCodeBook(t, 2)), 3u);
  EXPECT_EQ(n.off(t->langGetpSpeechUnit(t)), lay.SpeechUnits);
  // The size is 24 + 144 + 12 + 156 + 3 = 339 bytes. The padding to 340 keeps the u32 begin
  // entries of the speech units aligned.
  EXPECT_EQ(lay.SpeechUnits, lay.CodeBooks[2] + 340);  // 339 bytes rounded up
  // Block 12 (24 + 16 + 4 + 40 + 6 = 90 bytes) lies between the user-word phonemes and the
  // place of the tone data; the extra-event context starts at its end rounded up.
  EXPECT_EQ(n.off(t->langGetpPhenUserWordTraining(t)), lay.PhenUserWordTraining);
  // The 4 bytes are the two u16 user-word phonemes, and the 90 bytes are block 12.
  EXPECT_EQ(n.off(t->langGetpDimensionsOfToneConversionMatrix(t)), lay.PhenUserWordTraining + 4 + 90);
  EXPECT_EQ(n.off(t->langGetpExtraEventContext(t)), (lay.PhenUserWordTraining + 4 + 90 + 3) & ~3u);
}

TEST(LangData, TonesPadTheMatrixAndPlaceTheExtraEventContextBehindIt) {
  Language l = minimalLanguage();
  l.NbrTones = 2;
  // The first three values are the matrix dimensions, so it needs 3 * 2 * 3 = 18 entries. The
  // fourth is the offset for finals.
  l.Tones = {3, 2, 3, 7, {}};
  for (u16 i = 0; i < 18; ++i) l.Tones.Matrix.push_back(static_cast<u16>(100 + i));
  l.PhenUserWordTraining = {3, 4, 5};  // the tone data start on a multiple of 4
  LanguageLayout lay;
  NativeLang n(writeLanguage(l, &lay));
  const _LANGUAGE* t = &n.Table_;
  const u16* dims = t->langGetpDimensionsOfToneConversionMatrix(t);
  EXPECT_EQ(n.off(dims), lay.Tones);
  EXPECT_EQ(dims[0], 3);
  EXPECT_EQ(dims[2], 3);
  EXPECT_EQ(t->langGetOffsetForFinals(t), 7);
  EXPECT_EQ(n.off(t->langGetpToneConversionMatrix(t)), lay.Tones + 8);
  EXPECT_EQ(t->langGetpToneConversionMatrix(t)[17], 117);
  EXPECT_EQ(t->langGetpToneConversionMatrix(t)[18], 0);  // padding to 20 entries
  // Four u16 values make the 8 bytes in front of the matrix. Its 18 entries would fill 36 bytes,
  // already a multiple of 4, but the section still runs to 20 entries, or 40 bytes.
  EXPECT_EQ(n.off(t->langGetpExtraEventContext(t)), lay.Tones + 8 + 40);
}

// Builds on the minimal language and adds tone data that pass the checks. Several corruption cases
// start from it, so its values sit close to the limits they test.
Language tonalLanguage() {
  Language l = minimalLanguage();
  l.BitField = LANG_BIT_TONAL;
  l.NbrTones = 2;
  // Units 1 and 2 are finals with tones 1 and 2; unit 0 has none.
  l.SpeechUnits = {{0, 0, {2}}, {0, 1, {3, 4}}, {1, 2, {5}}};
  // The dimensions 4 * 4 * 2 ask for exactly 32 entries. Each holds 2, the last valid index among
  // the three speech units, so a 3 is already refused.
  l.Tones = {4, 4, 2, 1, std::vector<u16>(32, 2)};
  // Three phonemes instead of two end the section at 1078 + 6 = 1084, which puts the tone data on
  // a multiple of 4.
  l.PhenUserWordTraining = {3, 4, 5};
  return l;
}

// Makes a three-word context to attach to a tonal language. Word 1 alone has several
// pronunciations, which lets the tests tell word begins from pronunciation begins.
ExtraEventData extraEvent() {
  ExtraEventData x;
  x.LeadingPenalty = -5;
  x.TrailingPenalty = 6;
  x.RejectionPenalty = 700;
  x.RejectionPathPenalty = -80;
  x.SilencePhenome = 2;
  x.LeadingWord = 0;
  x.TrailingWord = 2;
  x.RejectionWord = 1;
  // The words hold 1 + 3 + 1 = 5 pronunciations and 1 + 4 + 1 = 6 items. Every item must be a
  // speech-unit index below 3.
  x.Words = {{{0}}, {{1, 2}, {2}, {1}}, {{0}}};
  return x;
}

TEST(LangData, ExtraEventContextAccessors) {
  Language l = tonalLanguage();
  l.ExtraEvent = extraEvent();
  LanguageLayout lay;
  NativeLang n(writeLanguage(l, &lay));
  const _LANGUAGE* t = &n.Table_;
  EXPECT_TRUE(t->langCheckBitField(t, LANG_BIT_EXTRAEVENT | LANG_BIT_TONAL));
  const void* x = t->langGetpExtraEventContext(t);
  EXPECT_EQ(n.off(x), lay.ExtraEvent);
  // The 32 matrix entries need no padding here: 8 + 64 bytes lead straight to the context.
  EXPECT_EQ(n.off(x), lay.Tones + 8 + 2 * 32);
  EXPECT_EQ(t->exevGetLeading_NBS_penalty(x), -5);
  EXPECT_EQ(t->exevGetTrailing_NBS_penalty(x), 6);
  EXPECT_EQ(t->exevGetRejection_NBS_penalty(x), 700);
  EXPECT_EQ(t->exevGetRejection_NBS_path_penalty(x), -80);
  EXPECT_EQ(t->exevGetExtraEventSilencePhenome(x), 2u);
  EXPECT_EQ(t->exevGetNbrItemsInLexicon(x), 6u);
  EXPECT_EQ(t->exevGetNbrOfPronunciations(x), 5u);
  EXPECT_EQ(t->exevGetLeading_NBS_WordIndex(x), 0u);
  EXPECT_EQ(t->exevGetTrailing_NBS_WordIndex(x), 2u);
  EXPECT_EQ(t->exevGetRejection_NBS_WordIndex(x), 1u);
  // There is no separate pronunciation table: those begins stand behind the word begins in the
  // array that exevGetpBeginOfWords returns.
  EXPECT_EQ(t->exevGetpBeginOfPronunciations(x), nullptr);
  const u16* items = t->exevGetpBeginOfItems(x);
  EXPECT_EQ(n.off(items), lay.ExtraEvent + 40);
  EXPECT_EQ(items[2], 2);
  const u32* words = t->exevGetpBeginOfWords(x);
  // The 40-byte header is followed by six u16 items, 12 bytes, and then the u32 begin entries.
  EXPECT_EQ(n.off(words), lay.ExtraEvent + 40 + 12);
  // Word 1 owns pronunciation-begin entries 5 to 7; its second pronunciation is items 3 to 4.
  EXPECT_EQ(words[1], 5u);
  EXPECT_EQ(words[2], 8u);
  EXPECT_EQ(words[6], 3u);
  EXPECT_EQ(words[7], 4u);
  // The last begin entry equals the number of items and closes the last pronunciation. Four word
  // begins at 0 to 3 and six pronunciation begins at 4 to 9 fill the array.
  EXPECT_EQ(words[9], 6u);
}

TEST(LangData, WrappedBufferIsReadFromByte16) {
  const std::vector<u8> blob = writeLanguage(minimalLanguage());
  const std::vector<u8> wrapped = wrapLanguage(blob);
  u32 len = 0;
  const void* p = langUnwrapBuffer(wrapped.data(), static_cast<u32>(wrapped.size()), &len);
  // Unwrapping copies nothing: the result points into the caller's buffer, which must therefore
  // outlive it.
  EXPECT_EQ(p, wrapped.data() + 16);
  EXPECT_EQ(len, blob.size());
  EXPECT_EQ(langCheckData(p, len, nullptr), DATACHECK_OK);
  // A buffer without the wrapper comes back unchanged with its full length, so callers need not
  // know which kind they hold.
  EXPECT_EQ(langUnwrapBuffer(blob.data(), static_cast<u32>(blob.size()), &len), blob.data());
  EXPECT_EQ(len, blob.size());
}

// Turns on tones, the extra-event context and smoothing together, so that the in-place conversion
// passes over these optional sections as well.
TEST(LangData, CopyInPlaceMatchesASeparateCopy) {
  Language l = tonalLanguage();
  l.ExtraEvent = extraEvent();
  l.BitField |= LANG_BIT_SMOOTHING;
  l.CodeBooks = {makeCodeBook(12, 0, 2, 2, 4, 3, 2), makeCodeBook(12, 12, 2, 2, 4, 3, 2)};
  std::vector<u8> blob = writeLanguage(l);
  std::vector<u8> separate(blob.size());
  ASSERT_EQ(langMakeNativeCopy(blob.data(), static_cast<u32>(blob.size()), separate.data(),
                               static_cast<u32>(separate.size()), nullptr),
            DATACHECK_OK);
  // This must come after the separate copy, because converting in place overwrites the big-endian
  // source that the first call reads.
  ASSERT_EQ(langMakeNativeCopy(blob.data(), static_cast<u32>(blob.size()), blob.data(), static_cast<u32>(blob.size()),
                               nullptr),
            DATACHECK_OK);
  EXPECT_EQ(blob, separate);
}

// ---- Checks ----

struct Corruption {
  const char* Name;
  // A function instead of a finished language, so each case builds a fresh one that no earlier
  // case has touched.
  std::function<Language()> Make;
  // Runs on the written blob and takes the layout, so that most patches find their field by
  // section start instead of by a fixed offset.
  std::function<void(std::vector<u8>&, const LanguageLayout&)> Patch;
  s32 Expected;
};

// Offsets are in bytes, and values go in big-endian because the blob has not been converted yet.
void set32(std::vector<u8>& b, u32 off, u32 v) { putBe32(&b[off], v); }
void set16(std::vector<u8>& b, u32 off, u16 v) { putBe16(&b[off], v); }

Language withExtraEvent() {
  Language l = tonalLanguage();
  l.ExtraEvent = extraEvent();
  return l;
}

// Two user-word phonemes put the tone data, and the extra-event context behind them, on an
// odd multiple of 2.
Language misalignedExtraEvent() {
  Language l = withExtraEvent();
  // Now the phonemes end at 1082, and 8 + 64 bytes of tone data end at 1154, which leaves a
  // remainder of 2 when divided by 4.
  l.PhenUserWordTraining = {3, 4};
  return l;
}

TEST(LangDataCheck, RefusesCorruptBlobs) {
  // Many values lie just past a limit. Second-level records start at multiples of 13, so 14 falls
  // inside a record and 4 * 13 = 52 is one past the last of four. Speech-unit begin 10 is below
  // its predecessor 11, and a pronunciation end of 5 exceeds the four lexicon entries. Counts such
  // as 0x7FFFFFF0 are large enough to overflow 32-bit size arithmetic.
  const std::vector<Corruption> cases = {
      {"wrong DataType", minimalLanguage, [](auto& b, auto&) { set32(b, 0, 4098); }, DATACHECK_ERR_DATATYPE},
      {"Size past the buffer", minimalLanguage, [](auto& b, auto&) { set32(b, 4, static_cast<u32>(b.size()) + 4); },
       DATACHECK_ERR_TRUNCATED},
      {"Size below the header", minimalLanguage, [](auto& b, auto&) { set32(b, 4, 200); }, DATACHECK_ERR_TRUNCATED},
      {"six code books", minimalLanguage, [](auto& b, auto&) { set32(b, 136, 6); }, DATACHECK_ERR_COUNT},
      {"two warp entries", minimalLanguage, [](auto& b, auto&) { set32(b, 204, 2); }, DATACHECK_ERR_COUNT},
      {"state count too large", minimalLanguage, [](auto& b, auto&) { set32(b, 140, 0x10000000); },
       DATACHECK_ERR_COUNT},
      {"ergodic member count too large", minimalLanguage, [](auto& b, auto&) { set32(b, 152, 0x7FFFFFF0); },
       DATACHECK_ERR_PASTEND},
      {"silence phoneme out of range", minimalLanguage, [](auto& b, auto&) { set32(b, 164, 6); }, DATACHECK_ERR_INDEX},
      {"ergodic begin table backwards", minimalLanguage, [](auto& b, auto& l) { set16(b, l.ErgodicStates + 2, 2); },
       DATACHECK_ERR_BEGINTABLE},
      {"ergodic member not a state", minimalLanguage, [](auto& b, auto& l) { set16(b, l.ErgodicStates + 6, 4); },
       DATACHECK_ERR_INDEX},
      {"tied state past NbrVennox", minimalLanguage, [](auto& b, auto& l) { set16(b, l.Vennox + 2, 3); },
       DATACHECK_ERR_INDEX},
      {"code book past the stacked vector", minimalLanguage,
       [](auto& b, auto& l) { set32(b, l.CodeBooks[1] + 16, 32); }, DATACHECK_ERR_COUNT},
      {"code book dimension 0", minimalLanguage, [](auto& b, auto& l) { set32(b, l.CodeBooks[0], 0); },
       DATACHECK_ERR_COUNT},
      {"second-level index between words", minimalLanguage,
       [](auto& b, auto& l) { set32(b, l.CodeBooks[0] + 24 + 96, 14); }, DATACHECK_ERR_INDEX},
      {"second-level index past the book", minimalLanguage,
       [](auto& b, auto& l) { set32(b, l.CodeBooks[0] + 24 + 96, 4 * 13); }, DATACHECK_ERR_INDEX},
      {"label past SecondCdbSize", minimalLanguage, [](auto& b, auto& l) { set32(b, l.CodeBooks[0] + 136 + 48, 4); },
       DATACHECK_ERR_INDEX},
      {"speech-unit begins backwards", minimalLanguage, [](auto& b, auto& l) { set32(b, l.SpeechUnits + 8, 10); },
       DATACHECK_ERR_BEGINTABLE},
      {"speech-unit records past the end", minimalLanguage,
       [](auto& b, auto& l) { set32(b, l.SpeechUnits + 12, 0x40000000); }, DATACHECK_ERR_PASTEND},
      {"speech-unit phoneme out of range", minimalLanguage,
       [](auto& b, auto& l) { set16(b, l.SpeechUnits + 16 + 4, 6); }, DATACHECK_ERR_INDEX},
      {"speech-unit class out of range", minimalLanguage, [](auto& b, auto& l) { set16(b, l.SpeechUnits + 16, 2); },
       DATACHECK_ERR_INDEX},
      {"transcription lexicon past the end", minimalLanguage,
       [](auto& b, auto& l) { set32(b, l.TransWord + 4, 0x7FFFFFFF); }, DATACHECK_ERR_PASTEND},
      {"transcription pronunciation past its lexicon", minimalLanguage,
       [](auto& b, auto& l) { set16(b, l.TransWord + 8 + 8 + 10 + 6, 5); }, DATACHECK_ERR_BEGINTABLE},
      {"too few transcription words", minimalLanguage, [](auto& b, auto&) { set32(b, 208, 3); }, DATACHECK_ERR_COUNT},
      {"user-word phonemes past the end", minimalLanguage, [](auto& b, auto&) { set32(b, 212, 0x1000); },
       DATACHECK_ERR_PASTEND},
      {"tone entry not a speech unit", tonalLanguage, [](auto& b, auto& l) { set16(b, l.Tones + 8 + 4, 3); },
       DATACHECK_ERR_INDEX},
      {"final outside the tone matrix", tonalLanguage, [](auto& b, auto& l) { set16(b, l.Tones + 6, 2); },
       DATACHECK_ERR_INDEX},
      {"tonal second pass without tones", minimalLanguage, [](auto& b, auto&) { set32(b, 216, LANG_BIT_TONAL); },
       DATACHECK_ERR_COUNT},
      {"misaligned extra-event context", misalignedExtraEvent, [](auto&, auto&) {}, DATACHECK_ERR_ALIGN},
      {"extra-event word index out of range", withExtraEvent, [](auto& b, auto& l) { set32(b, l.ExtraEvent + 36, 3); },
       DATACHECK_ERR_INDEX},
      {"extra-event items past the end", withExtraEvent,
       [](auto& b, auto& l) { set32(b, l.ExtraEvent + 20, 0x10000000); }, DATACHECK_ERR_PASTEND},
      {"extra-event item not a speech unit", withExtraEvent, [](auto& b, auto& l) { set16(b, l.ExtraEvent + 40, 3); },
       DATACHECK_ERR_INDEX},
      {"extra-event begins backwards", withExtraEvent, [](auto& b, auto& l) { set32(b, l.ExtraEvent + 52 + 4 * 6, 0); },
       DATACHECK_ERR_BEGINTABLE},
  };
  for (const Corruption& c : cases) {
    // Names the case in each failure message, since all cases share the same expectations.
    SCOPED_TRACE(c.Name);
    LanguageLayout lay;
    std::vector<u8> blob = writeLanguage(c.Make(), &lay);
    c.Patch(blob, lay);
    ExactBuffer buf(blob);
    _DATACHECK check;
    EXPECT_EQ(langCheckData(buf.data(), buf.size(), &check), c.Expected) << check.pWhat;
    // The result is reported both as the return value and in the struct, and the two must agree.
    EXPECT_EQ(check.Result, c.Expected);
    std::vector<u8> dst(blob.size(), 0xAB);
    // The copy has to run the same checks before it writes, so it must return the same code.
    EXPECT_EQ(langMakeNativeCopy(buf.data(), buf.size(), dst.data(), static_cast<u32>(dst.size()), nullptr),
              c.Expected);
    EXPECT_EQ(dst[0], 0xAB);  // nothing written
  }
}

TEST(LangDataCheck, RefusesNullShortAndTruncatedBuffers) {
  const std::vector<u8> blob = writeLanguage(minimalLanguage());
  // The length is plausible, so the null pointer alone has to cause the refusal.
  EXPECT_EQ(langCheckData(nullptr, 2000, nullptr), DATACHECK_ERR_NULL);
  // 100 bytes do not even cover the 224-byte header.
  ExactBuffer head(std::vector<u8>(blob.begin(), blob.begin() + 100));
  EXPECT_EQ(langCheckData(head.data(), head.size(), nullptr), DATACHECK_ERR_TRUNCATED);
  ExactBuffer whole(blob);
  // The blob is whole, but the length passed in is one byte less than its Size field claims.
  EXPECT_EQ(langCheckData(whole.data(), whole.size() - 1, nullptr), DATACHECK_ERR_TRUNCATED);
  std::vector<u8> small(blob.size() - 4);
  // The input is valid here; an output buffer 4 bytes too small has its own error code.
  EXPECT_EQ(langMakeNativeCopy(whole.data(), whole.size(), small.data(), static_cast<u32>(small.size()), nullptr),
            DATACHECK_ERR_OUTBUF);
}

// A blob cut anywhere before its last section, with Size saying so, is refused.
TEST(LangDataCheck, EveryCutBeforeTheEndIsRefused) {
  for (const Language& l : {minimalLanguage(), withExtraEvent()}) {
    LanguageLayout lay;
    const std::vector<u8> blob = writeLanguage(l, &lay);
    // Without an extra-event context the last needed byte belongs to the two user-word phonemes.
    // The blob then ends in padding, 1082 to 1084 in the minimal language, and cutting only that
    // need not be refused.
    const u32 lastNeeded = l.ExtraEvent ? lay.End : lay.PhenUserWordTraining + 4;
    for (u32 len = 0; len < lastNeeded; ++len) {
      std::vector<u8> cut(blob.begin(), blob.begin() + len);
      // Matching Size to the cut length keeps the plain length comparison from catching every
      // case, so the section checks have to find the missing data. Below 8 bytes there is no
      // complete Size field to set.
      if (len >= 8) set32(cut, 4, len);
      ExactBuffer buf(cut);
      ASSERT_NE(langCheckData(buf.data(), buf.size(), nullptr), DATACHECK_OK) << "length " << len;
    }
  }
}

// Whatever single byte is damaged, the check either refuses the blob or every array the
// accessors describe lies inside the native copy.
TEST(LangDataCheck, DamagedBytesNeverLeadOutOfBounds) {
  // Adds a third code book, so damage to its header and tables is covered too.
  Language gendered = minimalLanguage();
  gendered.GenderCodeBook = makeCodeBook(12, 2, 3, 1, 3, 1, 0);
  for (const Language& l : {minimalLanguage(), withExtraEvent(), gendered}) {
    const std::vector<u8> blob = writeLanguage(l);
    // Each byte is tried as 0, as 255 and raised by one, where 255 wraps to 0. When the byte
    // already has the value, the undamaged blob is walked.
    for (size_t i = 0; i < blob.size(); ++i)
      for (u8 v : {u8(0x00), u8(0xFF), u8(blob[i] + 1)}) {
        // Starting from a fresh copy keeps the damage to a single byte at a time.
        std::vector<u8> b = blob;
        b[i] = v;
        // No particular error code is expected, because some damage, such as a changed penalty,
        // still leaves a valid blob.
        walkIfAccepted(b);
      }
  }
}

}  // namespace
