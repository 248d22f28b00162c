// Context compiler of the n-best search: dictionary and begin table, marks, masks, penalties,
// second-pass information, the spelling copy, refused contexts, the rejection-word dictionary
// and the pruning target.
#include "tests/speech/nbest_support.h"

using namespace speechdata;

namespace {

using CtxInfo = NBestEngineTest;

// start (silence) -> menu word with two pronunciations -> stop (silence).
Context threeWords() {
  // Followers are indices into Words, so the chain is 0 to 1 to 2. The middle word has one
  // pronunciation in units and one in phonemes, so both forms get compiled.
  Context c;
  c.Words = {{0x01, {units({0})}, {1}}, {0x80, {units({4, 3}), phonemes({5, 4})}, {2}}, {0x02, {units({0})}, {}}};
  return c;
}

TEST_F(CtxInfo, DictionaryBeginsPenaltiesAndMask) {
  ASSERT_EQ(compile(threeWords()), 0);
  const _DYNPROG_CTXINFO* ci = info();
  // Without a tonal language no entry carries the end-backtrace mark (').
  EXPECT_EQ(dict(ci), "p2 e2 #0 p3 p4 p5 e2 #1 p5 p4 e2 #1 p2 e2 #2");
  // A word number takes two entries, the other marks one. The pronunciations therefore need 4 + 6
  // + 5 + 4 = 19 entries.
  EXPECT_EQ(ci->uNrStatesInDict, 19u);
  EXPECT_EQ(ci->uNbrOfWords, 3u);
  EXPECT_EQ(ci->iOptionalSilence, 1);
  // Word begins 4, 5, 7, 8, then the pronunciation begins in the dictionary.
  EXPECT_EQ(std::vector<u32>(ci->pBeginOfWords, ci->pBeginOfWords + 9),
            (std::vector<u32>{4, 5, 7, 8, 0, 4, 10, 15, 19}));
  // The first four values index this same array: word 1 owns slots 5 and 6, whose values 4 and 10
  // are where its pronunciations start. The closing 8 and 19 let a reader take any length as next
  // minus current.
  EXPECT_EQ(std::vector<s16>(ci->pWordPenalties, ci->pWordPenalties + 3), (std::vector<s16>{0, -120, 0}));
  EXPECT_EQ(ci->pucMenuMasks[0], 0xE0);
  // The syntax is the context table's own pointer, not a copy, so the context has to outlive the
  // compiled record.
  EXPECT_EQ(ci->pSyntax, ctx->Table_.contextGetpSyntax(&ctx->Table_));
  EXPECT_EQ(eng.CtxInfo.pSpellingDynProgCtxInfo, nullptr);
}

TEST_F(CtxInfo, WordNumbersAboveSixteenBitsAreWrittenInTwoHalves) {
  // The low half comes first: 0x0001 then 0x0002 reads as 0x20001, while the reverse order would
  // give 0x10002.
  _DICTSTATE d[] = {{3 * 4}, {2 * 4 + 1}, {0x0001}, {0x0002}};
  EXPECT_EQ(dictWordOf(d, 0), 0x20001u);
}

TEST_F(CtxInfo, MenuMasks) {
  _DYNPROG_CTXINFO ci{};
  // Each word takes one bit from the top of the byte down. Eight words fill a byte exactly, and
  // the ninth opens a new one with 0x80.
  for (auto [n, bytes] : std::vector<std::pair<u32, std::vector<u8>>>{
           {9, {0xFF, 0x80}}, {8, {0xFF}}, {3, {0xE0}}, {17, {0xFF, 0xFF, 0x80}}}) {
    ASSERT_EQ(CreateMenuMasks(&eng, &ci, n), 0);
    EXPECT_EQ(std::vector<u8>(ci.pucMenuMasks, ci.pucMenuMasks + bytes.size()), bytes) << n;
    // The same record is reused for each size, so the mask is freed before the next call
    // overwrites its pointer.
    heap_Free(hHeap, ci.pucMenuMasks);
  }
}

TEST_F(CtxInfo, TonalLanguageWithSecondPassMarksLastPhonemes) {
  useLanguage(tonalNBestLanguage());
  ASSERT_EQ(compile(threeWords()), 0);
  EXPECT_EQ(dict(info()), "p2' e2 #0 p3 p4 p5' e2 #1 p5 p4' e2 #1 p2' e2 #2");
  ASSERT_NE(eng.CtxInfo.pChineseSecondPassInfo, nullptr);
  EXPECT_EQ(eng.CtxInfo.pSecondPassInfo, nullptr);
  EXPECT_EQ(eng.CtxInfo.pChineseSecondPassInfo->pCtxLexicon, ctx->Table_.contextGetpLex(&ctx->Table_));
  // The language stays tonal, so the marks vanish on recompiling because of this switch alone.
  eng.ParamList.ArchiParam.SecondPassEnable = 0;
  ASSERT_EQ(compile(threeWords()), 0);
  EXPECT_EQ(dict(info()), "p2 e2 #0 p3 p4 p5 e2 #1 p5 p4 e2 #1 p2 e2 #2");
}

TEST_F(CtxInfo, SecondPassInformation) {
  Context c;
  c.Words = {{0x03, {units({5}), units({5, 4, 4, 6}), units({4, 1}), phonemes({3, 4, 5})}, {}}};
  ASSERT_EQ(compile(c), 0);
  const _SECONDPASSINFO* sp = eng.CtxInfo.pSecondPassInfo;
  // One word needs two word begins (its own and the end), so the pronunciation begins start at
  // slot 2.
  const u32* begin = info()->pBeginOfWords + 2;
  struct Want {
    u32 skip;
    u16 size;
    u8 left, right;
  };
  // The second pronunciation's window starts 3 states in, past unit 5, and spans 4 states. The
  // other windows start at their pronunciation's first state.
  const Want want[] = {{0, 3, 1, 0}, {3, 4, 1, 0}, {0, 3, 1, 0}, {0, 3, 1, 1}};
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(sp[i].StateDictIndex, begin[i] + want[i].skip) << i;
    EXPECT_EQ(sp[i].Size, want[i].size) << i;
    EXPECT_EQ(sp[i].LeftSpeechUnitClass, want[i].left) << i;
    EXPECT_EQ(sp[i].RightSpeechUnitClass, want[i].right) << i;
  }
}

TEST_F(CtxInfo, SpellingCopySharesTheDictionary) {
  Context c = threeWords();
  c.ContextType = 1;
  ASSERT_EQ(compile(c), 0);
  const _DYNPROG_CTXINFO* m = info();
  const _DYNPROG_CTXINFO* s = eng.CtxInfo.pSpellingDynProgCtxInfo;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pStateInDict, m->pStateInDict);
  EXPECT_EQ(s->pBeginOfWords, m->pBeginOfWords);
  EXPECT_EQ(s->pucMenuMasks, m->pucMenuMasks);
  // 0x83 is the menu word's own 0x80 joined with the 0x01 and 0x02 that threeWords gives its first
  // and last words, which hold 0 here.
  EXPECT_EQ(std::vector<u16>(s->pWordProps, s->pWordProps + 3), (std::vector<u16>{0, 0x83, 0}));
  EXPECT_EQ(std::vector<s16>(s->pWordPenalties, s->pWordPenalties + 3), (std::vector<s16>{0, 0, 0}));
  EXPECT_EQ(std::vector<u32>(s->pSyntax, s->pSyntax + 4), (std::vector<u32>{0, 0, 0, 0}));
  // 0x5DC is 1500, against 300 for the same words compiled without a spelling copy.
  EXPECT_EQ(CalcAccuracyCtxInfo(&eng), 0x5DCu);
  FreeCtxInfo(&eng);  // the shared arrays go once (the sanitizer checks)
  EXPECT_EQ(eng.CtxInfo.pSpellingDynProgCtxInfo, nullptr);
  EXPECT_EQ(eng.CtxInfo.pDynProgCtxInfo, nullptr);
}

TEST_F(CtxInfo, RefusedContextsLeaveNothingCompiled) {
  const u32 before = heapUsed();
  for (Pron bad : {Pron{3, {3}}, units({7}), phonemes({6})}) {
    Context c = threeWords();
    // The bad pronunciation comes last in its word, after valid ones.
    c.Words[1].Prons.push_back(bad);
    EXPECT_EQ(compile(c), 1);
    EXPECT_EQ(info(), nullptr);
    EXPECT_EQ(eng.CtxInfo.pSecondPassInfo, nullptr);
    EXPECT_EQ(heapUsed(), before);
  }
}

TEST_F(CtxInfo, OutOfMemoryReleasesEverything) {
  bool succeeded = false;
  for (u32 size = 512; size < 16384 && !succeeded; size += 128) {
    useHeapOfSize(size);
    // Each round has a new heap, so the engine must be pointed at it before the usage baseline is
    // taken.
    eng.hHeap = hHeap;
    const u32 before = heapUsed();
    succeeded = compile(threeWords()) == 0;
    if (!succeeded) {
      EXPECT_EQ(heapUsed(), before) << size;
    }
    // This also runs after a failed compile, so freeing has to cope with nothing being compiled.
    FreeCtxInfo(&eng);
  }
  EXPECT_TRUE(succeeded);
}

TEST_F(CtxInfo, RejectionWordDictionary) {
  Language l = nbestLanguage();
  ExtraEventData x;
  x.SilencePhenome = 2;
  x.RejectionWord = 1;
  x.RejectionPenalty = 70;
  x.RejectionPathPenalty = -5;
  x.Words = {{{1}}, {{4, 3}, {5}}, {{2}}};
  l.ExtraEvent = x;
  useLanguage(l);
  ASSERT_EQ(CreateExEvCtxInfo(&eng), 0);
  const _DYNPROG_EXEV_CTXINFO* e = eng.CtxInfo.pExEvCtxInfo;
  ASSERT_NE(e, nullptr);
  std::vector<u16> d;
  for (u32 i = 0; i < e->uNrStatesInDict; ++i) d.push_back(e->pStateInDict[i].StateIndex);
  // Unlike the main dictionary, this one holds states only, with no end marks or word numbers.
  // Units 4 and 3 together give 3, 4, 5, and so does unit 5 alone.
  EXPECT_EQ(d, (std::vector<u16>{2, 3, 4, 5, 3, 4, 5, 2}));
  EXPECT_EQ(std::vector<u16>(e->pBeginOfPronunciationsInDict, e->pBeginOfPronunciationsInDict + 4),
            (std::vector<u16>{0, 1, 4, 7}));
  EXPECT_EQ(e->NbrOfPronunciations_RejectionWord, 2u);
  EXPECT_EQ(e->Rejection_NBS_penalty, 70);
  EXPECT_EQ(e->Rejection_NBS_path_penalty, -5);
}

TEST_F(CtxInfo, AccuracyFromTheSyntax) {
  EXPECT_EQ((compile(threeWords()), CalcAccuracyCtxInfo(&eng)), 300u);
  // 60 words that all follow each other: 60 followers each, mean term 3000.
  Context c;
  for (u32 w = 0; w < 60; ++w) {
    c.Words.push_back({0x03, {units({1})}, {}});
    // Every word also follows itself, which makes the count a full 60.
    for (u32 f = 0; f < 60; ++f) c.Words.back().Followers.push_back(f);
  }
  ASSERT_EQ(compile(c), 0);
  EXPECT_EQ(CalcAccuracyCtxInfo(&eng), 3000u);
  // One word of 60 followers among 60 words without: 6 x 60 wins.
  for (u32 w = 1; w < 60; ++w) c.Words[w].Followers.clear();
  // Clearing leaves word 0 as the only one with followers, so the mean falls to 60 / 60 = 1. The
  // accuracy is read from the compiled syntax, hence the new compile.
  ASSERT_EQ(compile(c), 0);
  EXPECT_EQ(CalcAccuracyCtxInfo(&eng), 360u);
}

}  // namespace
