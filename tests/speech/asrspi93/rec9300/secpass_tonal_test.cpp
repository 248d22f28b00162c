// Tonal second-pass contexts: one item word per speech unit, finals swapped through the tone
// conversion matrix by the tones of their neighbouring finals, silences the first pass took,
// finals split where their right neighbour branches, and the tree-search form.
#include <algorithm>

#include "tests/speech/asrspi93/rec9300/secpass_support.h"

using namespace speechdata;

namespace {

using Pairs = std::vector<std::pair<u32, u32>>;
constexpr u32 kInner = SECPASS_INNERITEM, kSil = SECPASS_SILENCE;

// Three tones; units 0 silence {2}, 1 an initial {3}, finals 2 {4} and 3 {4} of tone 3 and
// 4 {5} of tone 1; the matrix maps final f (from unit 2) under right tone R and left tone L to
// unit 5 + f + 3L + 15R, whose single phoneme is 6 + f + 3L + 15R.
Language tonalLanguage() {
  Language l = minimalLanguage();
  l.BitField = LANG_BIT_TONAL;
  l.NbrTones = 3;
  l.NbrNonErgodicPhenomes = 85;
  l.TiedStates.resize(85, {0, 0});
  l.SpeechUnits = {{0, 0, {2}}, {0, 0, {3}}, {0, 3, {4}}, {0, 3, {4}}, {0, 1, {5}}};
  l.Tones = {5, 5, 3, 2, {}};
  for (u16 k = 0; k < 75; ++k) {
    l.SpeechUnits.push_back({0, 0, {u16(6 + k)}});
    l.Tones.Matrix.push_back(u16(5 + k));
  }
  return l;
}

// The phoneme of the replacement of final unit u under right tone r and left tone l.
std::string swapped(u32 r, u32 l, u32 u) { return "e" + std::to_string(6 + (u - 2) + 3 * l + 15 * r); }

class TonalSecondPass : public SecondPassTest {
 protected:
  void SetUp() override {
    SecondPassTest::SetUp();
    useLanguage(tonalLanguage());
  }
  struct Node {
    u32 Pron;
    bool Silence;  // the pronunciation's optional silence, else its last phoneme
    u32 Exit;
  };
  void tonalResult(const std::vector<std::vector<Node>>& hyps) {
    std::vector<std::vector<std::pair<u32, u32>>> plain;
    const _DYNPROG_CTXINFO* ci = info();
    const u32* dictBegin = ci->pBeginOfWords + ci->uNbrOfWords + 1;
    for (const auto& h : hyps) {
      plain.emplace_back();
      for (const Node& n : h) plain.back().push_back({0, kAtEntry + dictBegin[n.Pron + 1] - (n.Silence ? 3 : 4)});
    }
    nbestResult(plain);
    auto it = nodes.begin();
    for (const auto& h : hyps) {
      ++it;
      for (const Node& n : h) (it++)->ExitTime = n.Exit;
    }
  }
};

// The same language with a gender code book of 339 bytes before the tone data: they start
// at an odd offset (the sections before them are unpadded).
Language oddToneLanguage() {
  Language l = tonalLanguage();
  l.GenderCodeBook = makeCodeBook(12, 2, 3, 1, 3, 1, 0);
  return l;
}

TEST_F(TonalSecondPass, TwoSyllablesOfOneWord) {
  LanguageLayout lay;
  writeLanguage(oddToneLanguage(), &lay);
  ASSERT_EQ(lay.Tones % 2, 1u);
  for (const Language& l : {tonalLanguage(), oddToneLanguage()}) {
    SCOPED_TRACE(l.GenderCodeBook ? "tone data at an odd offset" : "no gender code book");
    useLanguage(l);
    Context c;
    c.Words = {{0x03, {units({1, 2, 1, 2})}, {}}};
    ASSERT_EQ(compile(c), 0);
    tonalResult({{{0, false, 30}}});
    ASSERT_EQ(CreateSecondPassContext_ForChinese(&eng), 0);
    EXPECT_EQ(sp()->iOptionalSilence, 0);
    EXPECT_EQ(map(), (Pairs{{kInner, kInner}, {kInner, kInner}, {kInner, kInner}, {0, 0}}));
    EXPECT_EQ(props(), (std::vector<u16>{1, 0, 0, 2}));
    EXPECT_EQ(syntax(), (std::vector<u32>{5, 6, 7, 8, 8, 1, 2, 3}));
    // The first final sees tone 3 on its right and nothing on its left, the second the reverse.
    EXPECT_EQ(dict(sp()), "e3 #0 " + swapped(3, 0, 2) + " #1 e3 #2 " + swapped(0, 3, 2) + " #3");
    EXPECT_EQ(begins(), (std::vector<u32>{5, 6, 7, 8, 9, 0, 3, 6, 9, 12}));
  }
}

// A silence the first pass took between two words: kept when it lasted, left out otherwise.
TEST_F(TonalSecondPass, SilenceBetweenWords) {
  Context c;
  c.Words = {{0x01, {units({1, 2})}, {1}}, {0x02, {units({1, 4})}, {}}};
  struct Case {
    u32 SilenceExit;
    Pairs Map;
    std::string Dict;
  } cases[] = {
      {20,
       {{kInner, kInner}, {0, 0}, {kSil, kSil}, {kInner, kInner}, {1, 1}},
       "e3 #0 " + swapped(0, 0, 2) + " #1 e2 #2 e3 #3 " + swapped(0, 0, 4) + " #4"},
      {10,
       {{kInner, kInner}, {0, 0}, {kInner, kInner}, {1, 1}},
       "e3 #0 " + swapped(1, 0, 2) + " #1 e3 #2 " + swapped(0, 3, 4) + " #3"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.SilenceExit);
    ASSERT_EQ(compile(c), 0);
    tonalResult({{{0, false, 10}, {0, true, k.SilenceExit}, {1, false, 30}}});
    ASSERT_EQ(CreateSecondPassContext_ForChinese(&eng), 0);
    EXPECT_EQ(map(), k.Map);
    EXPECT_EQ(dict(sp()), k.Dict);
    if (k.Map.size() == 5) {
      EXPECT_EQ(props(), (std::vector<u16>{1, 0x80, 0, 0, 2}));
      EXPECT_EQ(penalties(), (std::vector<s16>{0, -120, 0, 0, 0}));
    }
  }
}

TEST_F(TonalSecondPass, FinalBeforeTwoWordsIsSplit) {
  Context c;
  c.Words = {{0x01, {units({1, 2})}, {1, 2}}, {0x02, {units({1, 4})}, {}}, {0x02, {units({1, 2})}, {}}};
  ASSERT_EQ(compile(c), 0);
  tonalResult({{{0, false, 10}, {1, false, 20}}, {{0, false, 10}, {2, false, 20}}});
  ASSERT_EQ(CreateSecondPassContext_ForChinese(&eng), 0);
  EXPECT_EQ(map(), (Pairs{{kInner, kInner}, {0, 0}, {kInner, kInner}, {2, 2}, {0, 0}, {kInner, kInner}, {1, 1}}));
  EXPECT_EQ(syntax(), (std::vector<u32>{8, 10, 11, 12, 12, 13, 14, 14, 1, 4, 2, 3, 5, 6}));
  EXPECT_EQ(props(), (std::vector<u16>{1, 0x80, 0, 2, 0x80, 0, 2}));
  EXPECT_EQ(dict(sp()), "e3 #0 " + swapped(3, 0, 2) + " #1 e3 #2 " + swapped(0, 3, 2) + " #3 " + swapped(1, 0, 2) +
                            " #4 e3 #5 " + swapped(0, 3, 4) + " #6");
}

TEST_F(TonalSecondPass, EachPronunciationPathHasItsOwnNodes) {
  Context c;
  c.Words = {{0x01, {units({1, 2}), units({1, 4})}, {1}}, {0x02, {units({1, 2})}, {}}};
  ASSERT_EQ(compile(c), 0);
  tonalResult({{{0, false, 10}, {2, false, 20}}});
  ASSERT_EQ(CreateSecondPassContext_ForChinese(&eng), 0);
  // Newest pronunciation first; the second word below each, converted by the final above it.
  EXPECT_EQ(
      map(),
      (Pairs{{kInner, kInner}, {0, 1}, {kInner, kInner}, {1, 2}, {kInner, kInner}, {0, 0}, {kInner, kInner}, {1, 2}}));
  EXPECT_EQ(props(), (std::vector<u16>{1, 0x80, 0, 2, 1, 0x80, 0, 2}));
  EXPECT_EQ(dict(sp()), "e3 #0 " + swapped(3, 0, 4) + " #1 e3 #2 " + swapped(0, 1, 2) + " #3 e3 #4 " +
                            swapped(3, 0, 2) + " #5 e3 #6 " + swapped(0, 3, 2) + " #7");
}

// A hypothesis that is a prefix of another still ends at its last word.
TEST_F(TonalSecondPass, PrefixHypothesisKeepsBoth) {
  Context c;
  c.Words = {{0x03, {units({1, 2})}, {1}}, {0x02, {units({1, 4})}, {}}};
  ASSERT_EQ(compile(c), 0);
  tonalResult({{{0, false, 10}, {1, false, 20}}, {{0, false, 10}}});
  ASSERT_EQ(CreateSecondPassContext_ForChinese(&eng), 0);
  EXPECT_EQ(map(), (Pairs{{kInner, kInner}, {0, 0}, {kInner, kInner}, {1, 1}}));
  EXPECT_EQ(props(), (std::vector<u16>{1, 0x82, 0, 2}));
  EXPECT_EQ(syntax(), (std::vector<u32>{5, 6, 7, 8, 8, 1, 2, 3}));
}

TEST_F(TonalSecondPass, PhonemeItemsHaveUnknownTone) {
  Context c;
  c.Words = {{0x01, {units({1, 2})}, {1}}, {0x02, {phonemes({3, 4})}, {}}};
  ASSERT_EQ(compile(c), 0);
  tonalResult({{{0, false, 10}, {1, false, 20}}});
  ASSERT_EQ(CreateSecondPassContext_ForChinese(&eng), 0);
  EXPECT_EQ(dict(sp()), "e3 #0 " + swapped(4, 0, 2) + " #1 e3 #2 e4 #3");
  EXPECT_EQ(map().back(), (std::pair<u32, u32>{1, 1}));
}

TEST_F(TonalSecondPass, FailuresFreeEverything) {
  Context c;
  c.Words = {{0x03, {units({1, 2})}, {}}};
  ASSERT_EQ(compile(c), 0);
  const u32 before = heapUsed();
  nbestResult({});
  EXPECT_EQ(CreateSecondPassContext_ForChinese(&eng), 1);
  tonalResult({{{0, false, 5}}});
  nodes[1].StateNbr = 1000;
  EXPECT_EQ(CreateSecondPassContext_ForChinese(&eng), 1);
  EXPECT_EQ(sp(), nullptr);
  EXPECT_EQ(heapUsed(), before);
}

TEST_F(TonalSecondPass, OutOfMemoryAtEveryStep) {
  Context c;
  c.Words = {{0x01, {units({1, 2})}, {1, 2}}, {0x02, {units({1, 4})}, {}}, {0x02, {units({1, 2})}, {}}};
  buildInGrowingHeaps(
      c, tonalLanguage(),
      [&] {
        tonalResult({{{0, false, 10}, {1, false, 20}}, {{0, false, 10}, {2, false, 20}}});
      },
      CreateSecondPassContext_ForChinese);
}

// ---- After the tree search ----

class TonalTreeSecondPass : public TonalSecondPass {
 protected:
  // Builds the lexical tree of the context, which keeps its pronunciations for this pass.
  void activateTree(const Context& c) {
    ASSERT_EQ(tb.build(c, 1), 0);
    ASSERT_NE(eng.CtxInfo.pChineseSecondPassInfo, nullptr);
  }
};

TEST_F(TonalTreeSecondPass, WordsFramedByStartAndStop) {
  Context c;
  c.ContextType = 2;
  c.Words = {{0x01, {units({0})}, {1, 2}},
             {0x80, {units({1, 2})}, {3}},
             {0x80, {units({1, 4})}, {3}},
             {0x02, {units({0})}, {}}};
  activateTree(c);
  treeResult({1, 2});
  ASSERT_EQ(CreateSecondPassTreeContext_ForChinese(&eng), 0);
  EXPECT_EQ(map(), (Pairs{{0, 0}, {kInner, kInner}, {2, 2}, {3, 3}, {kInner, kInner}, {1, 1}, {3, 3}}));
  EXPECT_EQ(props(), (std::vector<u16>{1, 0, 0x80, 2, 0, 0x80, 2}));
  EXPECT_EQ(dict(sp()), "e2 #0 e3 #1 " + swapped(0, 0, 4) + " #2 e2 #3 e3 #4 " + swapped(0, 0, 2) + " #5 e2 #6");
}

TEST_F(TonalTreeSecondPass, UserWordPhonemesAreNotReadAsSpeechUnits) {
  Context c;
  // Phoneme 84 is no speech unit of the language. Two-word sentences: a word chain.
  c.Words = {{0x01, {units({0})}, {1}},
             {0x80, {units({1, 2})}, {2}},
             {0x80, {phonemes({84, 3})}, {3}},
             {0x02, {units({0})}, {}}};
  ASSERT_EQ(tb.build(c, 2), 0);
  treeResult({~1}, {{1, ISOWORD_NO_PREV}, {2, 0}});
  ASSERT_EQ(CreateSecondPassTreeContext_ForChinese(&eng), 0);
  EXPECT_EQ(dict(sp()), "e2 #0 e3 #1 " + swapped(4, 0, 2) + " #2 e84 #3 e3 #4 e2 #5");
  EXPECT_EQ(map(), (Pairs{{0, 0}, {kInner, kInner}, {1, 1}, {kInner, kInner}, {2, 2}, {3, 3}}));
}

// A start word that is a final before two different words is split in the tree form too,
// one copy per word, each converted by its own right neighbour. The start word's own
// pronunciation decides, not the pronunciation that has the start word's number (here
// word 0's second, which holds no final).
TEST_F(TonalTreeSecondPass, StartFinalBeforeTwoWordsIsSplit) {
  Context c;
  c.ContextType = 2;
  c.Words = {{0x80, {units({1}), units({1})}, {4}},
             {0x01, {units({2})}, {2, 3}},
             {0x80, {units({4})}, {4}},
             {0x80, {units({1, 2})}, {4}},
             {0x02, {units({0})}, {}}};
  activateTree(c);
  treeResult({2, 3});
  ASSERT_EQ(CreateSecondPassTreeContext_ForChinese(&eng), 0);
  // Newest entry first: the copy before word 3 (its final of tone 3 after an initial), then
  // the copy before word 2 (a final of tone 1).
  EXPECT_EQ(dict(sp()), swapped(3, 0, 2) + " #0 e3 #1 " + swapped(0, 3, 2) + " #2 e2 #3 " + swapped(1, 0, 2) + " #4 " +
                            swapped(0, 3, 4) + " #5 e2 #6");
  const std::vector<u16> p = props();
  EXPECT_EQ(std::count(p.begin(), p.end(), u16(1)), 2);
}

}  // namespace
