// Context blob: accessor offsets and values over the native copy, the checks that refuse
// corrupt blobs, and the check of a context's items against its language.
#include <gtest/gtest.h>

#include <functional>

#include "common/byteorder.h"
#include "speech/ctxdata/ctxdata.h"
#include "tests/speech/langdata_support.h"
#include "tools/speechdata/speechdata.h"

using namespace speechdata;

namespace {

// The sections follow one another, so each offset depends on the sizes before it: 184 + 12 * 2 =
// 208 for the begin table, 208 + 9 * 4 = 244 for the word properties, 244 + 4 * 2 = 252 for the
// syntax and 252 + 6 * 4 = 276 for the end.
TEST(CtxData, SmallContextAccessors) {
  ContextLayout lay;
  const std::vector<u8> blob = writeContext(smallContext(), &lay);
  NativeCtx n(blob);
  const _ASRSPI_CONTEXT* t = &n.Table_;

  // 7 items + 4 kind words = 11 entries, padded to 12; 3 word properties padded to 4.
  EXPECT_EQ(n.off(t->contextGetpLex(t)), 184u);
  EXPECT_EQ(n.off(t->contextGetpBeginOfWords(t)), 208u);
  EXPECT_EQ(n.off(t->contextGetpWordProp(t)), 244u);
  EXPECT_EQ(n.off(t->contextGetpSyntax(t)), 252u);
  EXPECT_EQ(t->contextGetSize(t), 276u);
  EXPECT_EQ(blob.size(), 276u);

  EXPECT_TRUE(t->contextCheckDataType(t));
  EXPECT_STREQ(t->contextGetLanguageVersionInfo(t), "test language 1.0");
  EXPECT_EQ(t->contextGetTS(t), 200u);
  EXPECT_EQ(t->contextGetAccuracy(t), 300u);
  EXPECT_EQ(t->contextGetRejection(t), 40u);
  EXPECT_EQ(t->contextGetGarbage(t), 40u);
  EXPECT_EQ(t->contextGetNbrItem(t), 7u);
  EXPECT_EQ(t->contextGetNbrWord(t), 3u);
  EXPECT_EQ(t->contextGetNbrPron(t), 4u);
  EXPECT_EQ(t->contextGetNbrFollower(t), 2u);
  EXPECT_EQ(t->contextGetNbrStartWord(t), 1u);
  EXPECT_EQ(t->contextGetNbrStopWord(t), 1u);
  EXPECT_EQ(t->contextGetGarbageWordID(t), 2u);

  // One table with two levels. The first 4 entries index the table itself: word 1 owns entries 5
  // and 6, so it has two pronunciations. The last 5 index the lexicon: the pronunciation at entry
  // 5 runs from lex[2] up to lex[5].
  const u32 begins[] = {4, 5, 7, 8, 0, 2, 5, 9, 11};
  for (u32 i = 0; i < 9; ++i) EXPECT_EQ(t->contextGetpBeginOfWords(t)[i], begins[i]) << i;
  // A pronunciation starts with its kind word and its items follow, so {1, 1, 2} is kind 1 with
  // items 1 and 2. The four kinds here are 1, 1, 2 and 1.
  const u16 lex[] = {1, 0, 1, 1, 2, 2, 3, 4, 5, 1, 0};
  for (u32 i = 0; i < 11; ++i) EXPECT_EQ(t->contextGetpLex(t)[i], lex[i]) << i;
  EXPECT_EQ(t->contextGetpWordProp(t)[1], CONTEXT_PROP_MENU);
  EXPECT_EQ(t->contextGetpWordProp(t)[2], CONTEXT_PROP_STOP);
  // Same scheme as the begin table: 4 index entries, then the follower lists. Word 0 has syntax[4]
  // = 1, word 1 has syntax[5] = 2, and word 2 has an empty list from 6 to 6.
  const u32 syntax[] = {4, 5, 6, 6, 1, 2};
  for (u32 i = 0; i < 6; ++i) EXPECT_EQ(t->contextGetpSyntax(t)[i], syntax[i]) << i;
}

TEST(CtxData, EvenCountsNeedNoPadding) {
  Context c = smallContext();
  c.Words.pop_back();  // two words; 7 items and 3 kind words with the item below
  c.Words[0].Prons[0].Items.push_back(1);
  // Word 1 was followed by word 2, which no longer exists, so its follower has to go as well.
  c.Words[1].Followers.clear();
  NativeCtx n(writeContext(c));
  const _ASRSPI_CONTEXT* t = &n.Table_;
  EXPECT_EQ(n.off(t->contextGetpBeginOfWords(t)), 184u + 2 * 10);
  EXPECT_EQ(n.off(t->contextGetpWordProp(t)), 204u + 4 * 3 + 4 * 4);
  EXPECT_EQ(n.off(t->contextGetpSyntax(t)), 232u + 2 * 2);
}

TEST(CtxData, ContextTypes) {
  struct Case {
    u32 Type;
    u8 Spelling, IsoWord;
  };
  for (const Case& k : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 0, 1}, Case{3, 0, 0}}) {
    Context c = smallContext();
    c.ContextType = k.Type;
    NativeCtx n(writeContext(c));
    EXPECT_EQ(n.Table_.contextIsSpellingContext(&n.Table_), k.Spelling) << k.Type;
    EXPECT_EQ(n.Table_.contextIsIsoWordContext(&n.Table_), k.IsoWord) << k.Type;
  }
}

// Blob fields are big-endian, so patches must go through putBe32 and not through a plain 32-bit
// store.
void set32(std::vector<u8>& b, u32 off, u32 v) { putBe32(&b[off], v); }

TEST(CtxDataCheck, RefusesCorruptBlobs) {
  struct Case {
    const char* Name;
    std::function<void(std::vector<u8>&, const ContextLayout&)> Patch;
    s32 Expected;
  };
  // Each patch breaks one rule of the small context. The huge counts would wrap in 32-bit
  // arithmetic: 0x40000000 words * 4 bytes gives 0. Among the begin tables, 7 in the last word
  // entry leaves out the pronunciation at entry 7, 1 as the second pronunciation begin leaves the
  // first with its kind word alone, and 12 passes the 11 lexicon entries into the padding.
  const std::vector<Case> cases = {
      {"wrong DataType", [](auto& b, auto&) { set32(b, 0, 4099); }, DATACHECK_ERR_DATATYPE},
      {"Size past the buffer", [](auto& b, auto&) { set32(b, 4, 280); }, DATACHECK_ERR_TRUNCATED},
      {"no words", [](auto& b, auto&) { set32(b, 156, 0); }, DATACHECK_ERR_COUNT},
      {"item count too large", [](auto& b, auto&) { set32(b, 152, 0x7FFFFFFF); }, DATACHECK_ERR_PASTEND},
      {"word count too large", [](auto& b, auto&) { set32(b, 156, 0x40000000); }, DATACHECK_ERR_PASTEND},
      {"word begins backwards", [](auto& b, auto& l) { set32(b, l.BeginOfWords + 8, 4); }, DATACHECK_ERR_BEGINTABLE},
      {"a pronunciation left out", [](auto& b, auto& l) { set32(b, l.BeginOfWords + 12, 7); },
       DATACHECK_ERR_BEGINTABLE},
      {"pronunciation without items", [](auto& b, auto& l) { set32(b, l.BeginOfWords + 16 + 4, 1); },
       DATACHECK_ERR_BEGINTABLE},
      {"pronunciation past the lexicon", [](auto& b, auto& l) { set32(b, l.BeginOfWords + 16 + 16, 12); },
       DATACHECK_ERR_BEGINTABLE},
      {"syntax list past the end", [](auto& b, auto& l) { set32(b, l.Syntax + 12, 100); }, DATACHECK_ERR_PASTEND},
      {"syntax goes backwards", [](auto& b, auto& l) { set32(b, l.Syntax + 8, 4); }, DATACHECK_ERR_BEGINTABLE},
      {"syntax overlaps its index entries", [](auto& b, auto& l) { set32(b, l.Syntax, 3); }, DATACHECK_ERR_BEGINTABLE},
      {"follower not a word", [](auto& b, auto& l) { set32(b, l.Syntax + 20, 3); }, DATACHECK_ERR_INDEX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ContextLayout lay;
    std::vector<u8> blob = writeContext(smallContext(), &lay);
    c.Patch(blob, lay);
    ExactBuffer buf(blob);
    _DATACHECK check;
    EXPECT_EQ(contextCheckData(buf.data(), buf.size(), &check), c.Expected) << check.pWhat;
    // The marker bytes show that a refused blob is turned down before the copy writes its first
    // byte.
    std::vector<u8> dst(blob.size(), 0xAB);
    EXPECT_EQ(contextMakeNativeCopy(buf.data(), buf.size(), dst.data(), static_cast<u32>(dst.size()), nullptr),
              c.Expected);
    EXPECT_EQ(dst[0], 0xAB);
  }
  EXPECT_EQ(contextCheckData(nullptr, 300, nullptr), DATACHECK_ERR_NULL);
}

// Damaged bytes or a cut blob: refused, or every list the accessors describe stays inside.
TEST(CtxDataCheck, DamagedOrCutBlobsNeverLeadOutOfBounds) {
  const std::vector<u8> blob = writeContext(smallContext());
  // Returns false for a refused blob. For an accepted one it follows the lists as a reader would,
  // and the sum makes the result depend on the values read.
  auto walk = [](const std::vector<u8>& b) {
    ExactBuffer buf(b);
    if (contextCheckData(buf.data(), buf.size(), nullptr) != DATACHECK_OK) return false;
    NativeCtx n(b);
    const _ASRSPI_CONTEXT* t = &n.Table_;
    const u32 nWord = t->contextGetNbrWord(t);
    const u32* wb = t->contextGetpBeginOfWords(t);
    const u16* lex = t->contextGetpLex(t);
    const u32* syn = t->contextGetpSyntax(t);
    u64 sum = 0;
    for (u32 w = 0; w < nWord; ++w) {
      sum += t->contextGetpWordProp(t)[w];
      // p is an index into the same begin table, so wb[p] and wb[p + 1] bound one pronunciation,
      // kind word included.
      for (u32 p = wb[w]; p < wb[w + 1]; ++p)
        for (u32 k = wb[p]; k < wb[p + 1]; ++k) sum += lex[k];
      for (u32 f = syn[w]; f < syn[w + 1]; ++f) EXPECT_LT(syn[f], nWord);
    }
    return sum != 0;
  };
  for (u32 len = 0; len < blob.size(); ++len) {
    std::vector<u8> cut(blob.begin(), blob.begin() + len);
    // Size is set to the cut length, so the blob agrees with its buffer and the refusal has to
    // come from the counts and tables. Below 8 bytes the field is not complete.
    if (len >= 8) set32(cut, 4, len);
    EXPECT_FALSE(walk(cut)) << "length " << len;
  }
  // The result of walk is not checked here, because some changed bytes still leave a valid blob.
  // What counts is that an accepted one keeps its followers below the word count.
  for (size_t i = 0; i < blob.size(); ++i)
    for (u8 v : {u8(0x00), u8(0xFF), u8(blob[i] + 1)}) {
      std::vector<u8> b = blob;
      b[i] = v;
      walk(b);
    }
}

TEST(CtxDataCheck, ItemsAreCheckedAgainstTheLanguage) {
  NativeLang lang(writeLanguage(minimalLanguage()));
  struct Case {
    const char* Name;
    u16 Kind;
    u16 Item;
    s32 Expected;
  };
  for (const Case& k : {Case{"last speech unit", 1, 2, DATACHECK_OK}, Case{"speech unit 3", 1, 3, DATACHECK_ERR_INDEX},
                        Case{"last phoneme", 2, 5, DATACHECK_OK}, Case{"phoneme 6", 2, 6, DATACHECK_ERR_INDEX},
                        Case{"other kinds are phonemes", 7, 6, DATACHECK_ERR_INDEX}}) {
    Context c = smallContext();
    // Replaces word 1's second pronunciation. Item 0 is valid for either kind, so only the last
    // item can be refused.
    c.Words[1].Prons[1] = {k.Kind, {0, k.Item}};
    NativeCtx ctx(writeContext(c));
    _DATACHECK check;
    EXPECT_EQ(contextCheckForLanguage(&ctx.Table_, &lang.Table_, &check), k.Expected) << k.Name;
    if (k.Expected) {
      // The bad item is lexicon entry 7: two entries for the first pronunciation, three for the
      // second, then the kind word and item 0.
      EXPECT_EQ(check.Offset, 184u + 2 * 7) << k.Name;
    }
  }
}

}  // namespace
