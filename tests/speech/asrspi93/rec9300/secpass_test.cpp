// Second-pass contexts after the n-best search and after the tree search: the merged tree,
// transcription words on the links, props, penalties, dictionary, begin table and word map.
#include "tests/speech/asrspi93/rec9300/secpass_support.h"

using namespace speechdata;

namespace {

using Pairs = std::vector<std::pair<u32, u32>>;

// start -> word with two pronunciations (the second of left class 1) -> stop.
Context chain3(u16 middleProps = 0x80, std::vector<u32> middleFollowers = {2}) {
  Context c;
  c.Words = {{0x01, {units({1})}, {1}},
             {middleProps, {units({1, 2}), units({4})}, middleFollowers},
             {0x02, {units({1, 2, 3})}, {}}};
  return c;
}

TEST_F(SecondPassTest, OneWordOfOnePronunciation) {
  ASSERT_EQ(compile(chain3()), 0);
  nbestResult({{{2, 3}}});
  ASSERT_EQ(CreateSecondPassContext(&eng), 0);
  EXPECT_EQ(sp()->uNbrOfWords, 1u);
  EXPECT_EQ(sp()->iOptionalSilence, 0);
  EXPECT_EQ(props(), (std::vector<u16>{3}));
  EXPECT_EQ(syntax(), (std::vector<u32>{2, 2}));
  // The inner unit of three is kept: one phoneme, the word end on it.
  EXPECT_EQ(begins(), (std::vector<u32>{2, 3, 0, 3}));
  EXPECT_EQ(dict(sp()), "e4 #0");
  EXPECT_EQ(map(), (Pairs{{2, 3}}));
}

TEST_F(SecondPassTest, PronunciationGroupsTranscriptionWordAndRepeatedHypothesis) {
  ASSERT_EQ(compile(chain3()), 0);
  // The second hypothesis differs only in the pronunciation taken: it adds nothing.
  nbestResult({{{0, 0}, {1, 1}, {2, 3}}, {{0, 0}, {1, 2}, {2, 3}}});
  ASSERT_EQ(CreateSecondPassContext(&eng), 0);
  // Words: start, the two pronunciations of the middle word, stop, and the transcription
  // word (class junction 0 -> 1) before the second pronunciation.
  EXPECT_EQ(sp()->uNbrOfWords, 5u);
  EXPECT_EQ(map(), (Pairs{{0, 0}, {1, 1}, {1, 2}, {2, 3}, {kTrans, kTrans}}));
  EXPECT_EQ(props(), (std::vector<u16>{1, 0x80, 0x80, 2, 0}));
  EXPECT_EQ(penalties(), (std::vector<s16>{0, -120, -120, 0, 0}));
  // Newest link first: the start word lists the transcription word, then pronunciation 1.
  EXPECT_EQ(syntax(), (std::vector<u32>{6, 8, 9, 10, 10, 11, 4, 1, 3, 3, 2}));
  EXPECT_EQ(begins(), (std::vector<u32>{6, 7, 8, 9, 10, 11, 0, 3, 7, 11, 14, 17}));
  EXPECT_EQ(dict(sp()), "e3 #0 p3 e4 #1 p3 e4 #2 e4 #3 e3 #4");
  EXPECT_EQ(sp()->uNrStatesInDict, 17u);
  EXPECT_EQ(sp()->pucMenuMasks[0], 0xF8);
}

TEST_F(SecondPassTest, TranscriptionWordPhonemesCarryTheBacktraceMark) {
  speechdata::Language l = nbestLanguage();
  l.TransWords = {{}, {{3, 5}, {4}}, {}, {}};
  useLanguage(l);
  ASSERT_EQ(compile(chain3()), 0);
  nbestResult({{{0, 0}, {1, 2}, {2, 3}}});
  ASSERT_EQ(CreateSecondPassContext(&eng), 0);
  EXPECT_EQ(dict(sp()), "e3 #0 p3 e4 #1 p3 e4 #2 e4 #3 p3' e5 #4 e4 #4");
}

TEST_F(SecondPassTest, SharedPrefixAndSameWordTwice) {
  Context c;
  c.Words = {{0x01, {units({1})}, {1, 2}}, {0x80, {units({2})}, {1, 2}}, {0x82, {units({3})}, {1}}};
  ASSERT_EQ(compile(c), 0);
  nbestResult({{{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {1, 1}, {1, 1}, {2, 2}}});
  ASSERT_EQ(CreateSecondPassContext(&eng), 0);
  // Word 1 appears twice in the tree: two second-pass words with the same map entry; the
  // shared node lists the newer follower first.
  EXPECT_EQ(map(), (Pairs{{0, 0}, {1, 1}, {2, 2}, {1, 1}, {2, 2}}));
  EXPECT_EQ(syntax(), (std::vector<u32>{6, 7, 9, 9, 10, 10, 1, 3, 2, 4}));
  // Words at a sentence end take props 2 alone.
  EXPECT_EQ(props(), (std::vector<u16>{1, 0x80, 2, 0x80, 2}));
}

// A hypothesis that is a prefix of another, in either order: the shorter one still ends at
// its last word and the longer one's continuation stays reachable.
TEST_F(SecondPassTest, PrefixHypothesisKeepsBoth) {
  for (bool shortFirst : {false, true}) {
    SCOPED_TRACE(shortFirst);
    ASSERT_EQ(compile(chain3(0x82)), 0);
    const std::vector<std::pair<u32, u32>> longer = {{0, 0}, {1, 1}, {2, 3}}, shorter = {{0, 0}, {1, 1}};
    nbestResult(shortFirst ? std::vector{shorter, longer} : std::vector{longer, shorter});
    ASSERT_EQ(CreateSecondPassContext(&eng), 0);
    EXPECT_EQ(map(), (Pairs{{0, 0}, {1, 1}, {1, 2}, {2, 3}, {kTrans, kTrans}}));
    EXPECT_EQ(props(), (std::vector<u16>{1, 0x82, 0x82, 2, 0}));
    EXPECT_EQ(syntax(), (std::vector<u32>{6, 8, 9, 10, 10, 11, 4, 1, 3, 3, 2}));
  }
}

TEST_F(SecondPassTest, StartWordEndingASentence) {
  Context c;
  c.Words = {{0x81, {units({1})}, {1}}, {0x82, {units({2})}, {}}};
  ASSERT_EQ(compile(c), 0);
  nbestResult({{{0, 0}, {1, 1}}, {{0, 0}}});
  ASSERT_EQ(CreateSecondPassContext(&eng), 0);
  // A start word with followers has exactly props 1 and no penalty; here it also ends one.
  EXPECT_EQ(props(), (std::vector<u16>{3, 2}));
  EXPECT_EQ(penalties(), (std::vector<s16>{0, 0}));
}

TEST_F(SecondPassTest, RebuildAndFreeLeaveNothingBehind) {
  ASSERT_EQ(compile(chain3()), 0);
  const u32 before = heapUsed();
  nbestResult({{{0, 0}, {1, 1}, {2, 3}}});
  ASSERT_EQ(CreateSecondPassContext(&eng), 0);
  ASSERT_EQ(CreateSecondPassContext(&eng), 0);
  FreeSecondPassContext(&eng);
  EXPECT_EQ(sp(), nullptr);
  EXPECT_EQ(eng.CtxInfo.pNewWordID2OldWordID, nullptr);
  EXPECT_EQ(heapUsed(), before);
  FreeSecondPassContext(&eng);
}

TEST_F(SecondPassTest, FailuresFreeEverything) {
  ASSERT_EQ(compile(chain3()), 0);
  const u32 before = heapUsed();
  // A word node outside the first-pass dictionary.
  nbestResult({{{0, 0}, {1, kAtEntry + 1000}}});
  EXPECT_EQ(CreateSecondPassContext(&eng), 1);
  EXPECT_EQ(sp(), nullptr);
  EXPECT_EQ(heapUsed(), before);
  nbestResult({});
  EXPECT_EQ(CreateSecondPassContext(&eng), 1);
  EXPECT_EQ(heapUsed(), before);
}

TEST_F(SecondPassTest, OutOfMemoryAtEveryStep) {
  buildInGrowingHeaps(
      chain3(), nbestLanguage(),
      [&] {
        nbestResult({{{0, 0}, {1, 1}, {2, 3}}});
      },
      CreateSecondPassContext);
}

// ---- After the tree search ----

// 0 start silence, 1 and 2 menu words, 3 stop silence.
Context treeCtx() {
  Context c;
  c.ContextType = 2;
  c.Words = {{0x01, {units({0})}, {1, 2}},
             {0x80, {units({1, 2})}, {2, 3}},
             {0x80, {units({4}), phonemes({5, 3})}, {1, 3}},
             {0x02, {units({0})}, {}}};
  return c;
}

TEST_F(SecondPassTest, TreeOneWordFramedByStartAndStop) {
  activate(treeCtx());
  treeResult({1});
  ASSERT_EQ(CreateSecondPassTreeContext(&eng), 0);
  EXPECT_EQ(map(), (Pairs{{0, 0}, {1, 1}, {3, 4}}));
  EXPECT_EQ(props(), (std::vector<u16>{1, 0x80, 2}));
  EXPECT_EQ(syntax(), (std::vector<u32>{4, 5, 6, 6, 1, 2}));
  EXPECT_EQ(dict(sp()), "e2 #0 p3 e4 #1 e2 #2");
}

TEST_F(SecondPassTest, TreeChainInSpokenOrderWithUserWordAndTranscriptionWord) {
  activate(treeCtx());
  // Entry ~1: word 1 last, word 2 before it. The repeated entry adds nothing.
  treeResult({~1, ~1}, {{2, ISOWORD_NO_PREV}, {1, 0}});
  ASSERT_EQ(CreateSecondPassTreeContext(&eng), 0);
  // start, word 2 (two pronunciations; the first of class 1 behind a transcription word),
  // word 1 below each, stop below that.
  EXPECT_EQ(map(),
            (Pairs{{0, 0}, {2, 2}, {2, 3}, {1, 1}, {3, 4}, {kTrans, kTrans}, {kTrans, kTrans}, {kTrans, kTrans}}));
  EXPECT_EQ(props(), (std::vector<u16>{1, 0x80, 0x80, 0x80, 2, 0, 0, 0}));
  // The user word's pronunciation (class 1 at both ends) needs transcription words on both
  // sides; the speech-unit one only before it.
  EXPECT_EQ(syntax(), (std::vector<u32>{9, 11, 12, 13, 14, 14, 15, 16, 17, 5, 6, 3, 7, 4, 2, 1, 3}));
}

TEST_F(SecondPassTest, TreeStartAndStopWordScan) {
  Context c = treeCtx();
  c.Words[1].Props = 0x81;  // props 1, 1, 0x80, 2: the later start word is taken
  activate(c);
  treeResult({2});
  ASSERT_EQ(CreateSecondPassTreeContext(&eng), 0);
  EXPECT_EQ(map().front(), (std::pair<u32, u32>{1, 1}));
  EXPECT_EQ(map()[3], (std::pair<u32, u32>{3, 4}));
}

TEST_F(SecondPassTest, TreeRefusals) {
  Context noStop = treeCtx();
  noStop.Words[3].Props = 0;
  activate(noStop);
  treeResult({1});
  EXPECT_EQ(CreateSecondPassTreeContext(&eng), 1);
  activate(treeCtx());
  // A word id outside the context, a history index outside the array, a looping chain.
  for (auto [ids, history] : std::vector<std::pair<std::vector<s32>, std::vector<_ISOWORD_BACKTRACE>>>{
           {{7}, {}}, {{~5}, {{1, ISOWORD_NO_PREV}}}, {{~0}, {{1, 1}, {2, 0}}}}) {
    treeResult(ids, history);
    EXPECT_EQ(CreateSecondPassTreeContext(&eng), 1);
    EXPECT_EQ(sp(), nullptr);
  }
}

TEST_F(SecondPassTest, TreeChainLongerThanTheSentenceLimit) {
  activate(treeCtx());
  eng.MaxNbrWordsInISOWordSentence = 1;
  treeResult({~3}, {{1, ISOWORD_NO_PREV}, {2, 0}, {1, 1}, {2, 2}});
  ASSERT_EQ(CreateSecondPassTreeContext(&eng), 0);
  // Four words in spoken order, then six transcription words (class 1 junctions).
  const Pairs m = map();
  EXPECT_EQ(Pairs(m.begin(), m.begin() + 8), (Pairs{{0, 0}, {1, 1}, {2, 2}, {2, 3}, {1, 1}, {2, 2}, {2, 3}, {3, 4}}));
  EXPECT_EQ(m.size(), 14u);
}

// ---- Result words of a second-pass result ----

struct At {
  u32 State, Exit;
};
struct Span {
  u32 Id, Begin, End;
  bool operator==(const Span&) const = default;
};

class SecondPassResultTest : public SecondPassTest {
 protected:
  // One hypothesis of result nodes at the given dictionary states and exit frames, built into
  // a result of frames relative to the search start; its words as (id, begin, end).
  std::vector<Span> words(const std::vector<At>& at) {
    nodes.clear();
    _DYNPROG_RESULT_NODE& hyp = nodes.emplace_back();
    _DYNPROG_RESULT_NODE* prev = nullptr;
    for (const At& a : at) {
      _DYNPROG_RESULT_NODE& n = nodes.emplace_back();
      n.StateNbr = a.State;
      n.ExitTime = a.Exit;
      n.Score = 100 * a.Exit;
      (prev ? prev->pNext : hyp.pInfo) = &n;
      prev = &n;
    }
    hyp.Score = prev ? prev->Score : 0;
    _DYNPROG_RESULT r{&hyp, 0, nullptr, nullptr};
    eng.ParamList.ArchiParam.TimeOut = 1;  // a time-out result: no extra-event query
    eng.FrameCount = 2;
    _CASRRESULT* out = nullptr;
    EXPECT_EQ(casrCreateResult(&eng, &out, &r, 0), 0);
    std::vector<Span> v;
    if (out == nullptr || out->iNbr != 1) return v;
    const _SENTENCE& sen = out->pSentences[0];
    for (s32 k = 0; k < sen.iNbrWords; ++k) {
      const _RECWORD& w = sen.pWords[k];
      v.push_back({w.pAlternatives[0].idWord, w.TimeInfo.TimeBegin, w.TimeInfo.TimeEnd});
      // The score is the stretch's, less the word penalty (-120) of the middle word.
      const s32 penalty = w.pAlternatives[0].idWord == 1 ? 120 : 0;
      EXPECT_EQ(w.pAlternatives[0].lScore, s32(100 * (w.TimeInfo.TimeEnd - w.TimeInfo.TimeBegin)) + penalty);
    }
    EXPECT_EQ(sen.TimeInfo.TimeEnd, at.back().Exit);
    casrFreeResult(&eng, out);
    return v;
  }
  void setPhoneme(u32 state, u16 phoneme) {
    u16& v = sp()->pStateInDict[state].StateIndex;
    v = u16(phoneme * 4 | (v & 3));
  }
};

// Start word, junction word, the middle word's second pronunciation, stop word. The
// junction's frames end the word before or begin the word after, by the classes and
// phonemes that meet there; a junction of two phonemes is split between the two.
TEST_F(SecondPassResultTest, JunctionFramesGoToTheWordsBesideIt) {
  Language l = nbestLanguage();
  l.TransWords = {{}, {{3, 5}, {4}}, {}, {}};
  useLanguage(l);
  ASSERT_EQ(compile(chain3()), 0);
  nbestResult({{{0, 0}, {1, 2}, {2, 3}}});
  ASSERT_EQ(CreateSecondPassContext(&eng), 0);
  // States: start end 0, middle end 8 (first phoneme at 7), stop end 11, the junction's
  // two-phoneme pronunciation at 14 (marked) and 15, its one-phoneme one at 18.
  ASSERT_EQ(dict(sp()), "e3 #0 p3 e4 #1 p3 e4 #2 e4 #3 p3' e5 #4 e4 #4");
  _SECONDPASSINFO* spi = eng.CtxInfo.pSecondPassInfo;
  ASSERT_EQ(spi[2].LeftSpeechUnitClass, 1);
  const std::vector<At> oneJunction = {{0, 10}, {18, 14}, {8, 30}, {11, 40}};
  const std::vector<Span> before = {{0, 0, 14}, {1, 14, 30}, {2, 30, 40}};
  const std::vector<Span> after = {{0, 0, 10}, {1, 10, 30}, {2, 30, 40}};
  const std::vector<Span> split = {{0, 0, 10}, {1, 14, 30}, {2, 30, 40}};
  struct Case {
    const char* name;
    u8 leftOfNext, rightOfWord;
    u16 junctionPhoneme, nextFirstPhoneme;
    std::vector<Span> want;
  } cases[] = {
      {"next word has a left class", 1, 0, 4, 3, after},
      {"word has a right class", 0, 1, 4, 3, before},
      {"junction repeats the word's last phoneme", 0, 0, 3, 3, before},
      {"junction repeats the next word's first phoneme", 0, 0, 4, 4, after},
      {"otherwise split", 0, 0, 4, 3, split},
  };
  for (const Case& c : cases) {
    spi[2].LeftSpeechUnitClass = c.leftOfNext;
    spi[0].RightSpeechUnitClass = c.rightOfWord;
    setPhoneme(18, c.junctionPhoneme);
    setPhoneme(7, c.nextFirstPhoneme);
    EXPECT_EQ(words(oneJunction), c.want) << c.name;
  }
  // The junction's marked first phoneme closes the word, its end opens the next one.
  EXPECT_EQ(words({{0, 10}, {14, 12}, {15, 14}, {8, 30}, {11, 40}}),
            (std::vector<Span>{{0, 0, 12}, {1, 12, 30}, {2, 30, 40}}));
}

// A tonal first pass ends each word at its marked last phoneme; the optional silence after it
// belongs to no word.
TEST_F(SecondPassResultTest, TonalFirstPassWordsEndBeforeTheirSilence) {
  useLanguage(tonalNBestLanguage());
  ASSERT_EQ(compile(chain3()), 0);
  const u32* dictBegin = info()->pBeginOfWords + info()->uNbrOfWords + 1;
  auto end = [&](u32 pron) { return dictBegin[pron + 1] - 3; };
  ASSERT_NE(info()->pStateInDict[end(0) - 1].StateIndex & DICT_ENDBACKTRACE, 0);
  EXPECT_EQ(words({{end(0) - 1, 8}, {end(0), 10}, {end(2) - 1, 30}, {end(3) - 1, 38}, {end(3), 40}}),
            (std::vector<Span>{{0, 0, 8}, {1, 10, 30}, {2, 30, 38}}));
}

}  // namespace
