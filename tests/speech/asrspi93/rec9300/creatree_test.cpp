// Lexical tree builder: tree shapes over small contexts, sentences of several words through
// the backtrace array, user-word pseudo units, refused contexts, the pruning estimate, and
// listing and changing the active words.
#include "tests/speech/tree_support.h"

using namespace speechdata;

namespace {

using CreateTree = TreeEngineTest;

Pron su(std::vector<u16> units) { return {1, units}; }

// The active-word list of the engine's tree, or {0xFFFFFFFF, code} on failure.
std::vector<u32> activeWords(_ENGINE* e, void* hHeap) {
  u32* ids = nullptr;
  u32 n = 0;
  const s32 r = GetIsolatedWordDpActiveWords(e, &ids, &n);
  if (r) return {0xFFFFFFFFu, (u32)r};
  std::vector<u32> v(ids, ids + n);
  if (ids) heap_Free(hHeap, ids);
  return v;
}

TEST_F(CreateTree, SharedPrefixesAndPrefixWords) {
  // Words 1 "1 2", 2 "1 3", 3 "1 2 4"; 4 is the stop word.
  ASSERT_EQ(build(treeContext({{su({1, 2})}, {su({1, 3})}, {su({1, 2, 4})}})), 0);
  EXPECT_EQ(render(root()), "0(1(2(#1,4(#3)),3(#2)))");
  EXPECT_EQ(eng.CtxInfo.pDynProgCtxInfo, nullptr);
  EXPECT_EQ(eng.CtxInfo.pChineseSecondPassInfo, nullptr);
}

TEST_F(CreateTree, SeveralPronunciationsOfOneWordEndOnce) {
  // Two pronunciations ending in the same node give one leaf.
  ASSERT_EQ(build(treeContext({{su({1}), su({1, 2})}, {su({1})}})), 0);
  EXPECT_EQ(render(root()), "0(1(#1,2(#1),#2))");
  EXPECT_EQ(activeWords(&eng, hHeap), (std::vector<u32>{0, 1, 2, 3}));
}

TEST_F(CreateTree, TwoWordSentencesGoThroughTheBacktrace) {
  // start -> 1 -> 2 -> stop, and start -> 2 -> stop.
  Context c = treeContext({{su({1})}, {su({2})}}, {{2}});
  ASSERT_EQ(build(c, 1), 1);  // an isolated-word context allows one word
  FreeCtxInfo(&eng);
  ASSERT_EQ(build(c, 2), 0);
  // 1's end is followed by a silence node, then word 2 and its leaf.
  ASSERT_EQ(render(root()), "0(1(0(2(#-2))),2(#2))");
  const _ISOWORD_BACKTRACE* bt = eng.pBacktraceArray;
  EXPECT_EQ(bt[1].s32WordID, 2);
  EXPECT_EQ(bt[bt[1].u32PrevWordIdx].s32WordID, 1);
  EXPECT_EQ(bt[bt[1].u32PrevWordIdx].u32PrevWordIdx, ISOWORD_NO_PREV);
  EXPECT_EQ(eng.NbrBacktraceAllocated, 1024u);
}

TEST_F(CreateTree, StartWordFollowedByTheStopWord) {
  Context c = treeContext({{su({1})}});
  c.Words[0].Followers.push_back(2);
  ASSERT_EQ(build(c), 0);
  EXPECT_EQ(render(root()), "0(1(#1),#-1)");
  EXPECT_EQ(eng.pBacktraceArray[0].s32WordID, 0);
  EXPECT_EQ(eng.pBacktraceArray[0].u32PrevWordIdx, ISOWORD_NO_PREV);
}

TEST_F(CreateTree, UserWordsBecomePseudoUnits) {
  std::vector<u16> ph(20);
  for (u32 i = 0; i < 20; ++i) ph[i] = u16(3 + i % 3);
  ASSERT_EQ(build(treeContext({{{2, ph}}, {su({1})}})), 0);
  // Units 21 (20 language units + 1) to 23 hold 8, 8 and 4 phenoms.
  EXPECT_EQ(render(root()), "0(21(22(23(#1))),1(#2))");
  EXPECT_EQ(eng.NbrUserWordSpeechUnits, 3);
  EXPECT_EQ(std::vector<u32>(eng.pFirstPhenomOfUserWordSpeechUnit, eng.pFirstPhenomOfUserWordSpeechUnit + 4),
            (std::vector<u32>{0, 8, 16, 20}));
  EXPECT_EQ(std::vector<u16>(eng.pUserWordLngSpeechUnitLex, eng.pUserWordLngSpeechUnitLex + 20), ph);
  EXPECT_EQ(eng.NbrUserWordPhenomsAllocated, 256u);
  FreeTree(&eng);
  EXPECT_EQ(eng.NbrUserWordSpeechUnits, 0);
  EXPECT_EQ(eng.pUserWordLngSpeechUnitLex, nullptr);
  EXPECT_EQ(eng.CtxInfo.pCtxTree, nullptr);
}

TEST_F(CreateTree, UserWordLongerThanFiftyUnitsIsRefused) {
  EXPECT_EQ(build(treeContext({{{2, std::vector<u16>(16 + 48 * 255, 3)}}})), 0);
  FreeCtxInfo(&eng);
  EXPECT_EQ(build(treeContext({{{2, std::vector<u16>(16 + 48 * 255 + 1, 3)}}})), 1);
}

TEST_F(CreateTree, RefusedContexts) {
  struct Case {
    const char* what;
    std::function<void(Context&)> edit;
  };
  const Case cases[] = {
      {"two start pronunciations", [](Context& c) { c.Words[0].Prons.push_back(su({0})); }},
      {"two start units", [](Context& c) { c.Words[0].Prons[0].Items.push_back(0); }},
      {"user-word start", [](Context& c) { c.Words[0].Prons[0].Kind = 2; }},
      {"two stop pronunciations", [](Context& c) { c.Words[2].Prons.push_back(su({0})); }},
      {"user-word stop", [](Context& c) { c.Words[2].Prons[0].Kind = 2; }},
      {"no stop word", [](Context& c) { c.Words[2].Props = 0; }},
      {"no start word", [](Context& c) { c.Words[0].Props = 0; }},
  };
  for (const Case& k : cases) {
    Context c = treeContext({{su({1})}});
    k.edit(c);
    EXPECT_EQ(build(c), 1) << k.what;
    FreeCtxInfo(&eng);
    EXPECT_EQ(eng.CtxInfo.pCtxTree, nullptr);
  }
}

TEST_F(CreateTree, AccuracyEstimate) {
  // A 3-state root with three 3-state followers, each ending in a 3-state silence leaf:
  // 1 + 3 * (0.819 + 0.819^4) rounds to 5.
  ASSERT_EQ(build(treeContext({{su({1})}, {su({2})}, {su({3})}})), 0);
  EXPECT_EQ(CalcAccuracyCtxTree(&eng), 140u);
  // A 1-state unit leaves budget for the next level: 1 + 0.670761 * ... deeper weights.
  FreeCtxInfo(&eng);
  ASSERT_EQ(build(treeContext({{su({5, 1})}})), 0);
  // root 1.0, unit 5 at budget 9: 0.819, unit 1 at 8: 0.670761, leaf at 5: 0.368485.
  EXPECT_EQ(CalcAccuracyCtxTree(&eng), 138u);
}

TEST_F(CreateTree, ActiveWordsListAndRebuild) {
  Context c = treeContext({{su({1})}, {su({2})}, {su({3})}, {su({4})}});
  ASSERT_EQ(build(c), 0);
  const u32 keep[] = {3, 1, 77};  // an id outside the context is passed over
  ASSERT_EQ(SetIsolatedWordDpActiveWords(&eng, keep, 3), 0);
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(raised[0].control, ARCHI_CTXDELETED);
  EXPECT_EQ(raised[1].control, ARCHI_CHANGECTX);
  EXPECT_EQ(raised[1].p1, (TOSPARAM)root());
  EXPECT_EQ(render(root()), "0(1(#1),3(#3))");
  EXPECT_EQ(activeWords(&eng, hHeap), (std::vector<u32>{0, 1, 3, 5}));
  // No words: only the non-terminal start and stop words stay.
  ASSERT_EQ(SetIsolatedWordDpActiveWords(&eng, nullptr, 0), 0);
  EXPECT_EQ(root()->NrFol, 0);
  EXPECT_EQ(activeWords(&eng, hHeap), (std::vector<u32>{0, 5}));
}

TEST_F(CreateTree, InactiveContinuationsLeaveNoDeadEnds) {
  // start -> 1 -> 2 -> stop only: with 2 inactive no path through 1 remains, so nothing in
  // the tree can be taken for a word end.
  Context c = treeContext({{su({1})}, {su({2})}}, {{2}});
  c.Words[0].Followers = {1};
  ASSERT_EQ(build(c, 2), 0);
  EXPECT_EQ(render(root()), "0(1(0(2(#-2))))");
  const u32 only1[] = {1};
  ASSERT_EQ(SetIsolatedWordDpActiveWords(&eng, only1, 1), 0);
  EXPECT_EQ(root()->NrFol, 0);
}

TEST_F(CreateTree, FailuresOfTheActiveWordCalls) {
  EXPECT_EQ(activeWords(&eng, hHeap), (std::vector<u32>{0xFFFFFFFFu, ERR_CONTEXT_WRONG_HANDLE}));
  EXPECT_EQ(eng.Tos.ErrorLog, 4u);
  eng.Tos.ErrorLog = 0;
  EXPECT_EQ(SetIsolatedWordDpActiveWords(&eng, nullptr, 0), ERR_CONTEXT_WRONG_HANDLE);
  ASSERT_EQ(build(treeContext({{su({1})}})), 0);
  eng.Tos.ErrorLog = 0;
  // A refused change releases the new tree and reports the latched error.
  onRaise = [&](const Raised& r) -> u8 {
    if (r.control != ARCHI_CHANGECTX) return 0;
    eng.Tos.ErrorLog = 35u * 65536u + 1u;
    return 1;
  };
  EXPECT_EQ(SetIsolatedWordDpActiveWords(&eng, nullptr, 0), (s32)(35u * 65536u + 1u));
  EXPECT_EQ(eng.CtxInfo.pCtxTree, nullptr);
}

TEST_F(CreateTree, FreeTreeReturnsEveryArray) {
  const u32 before = heapUsed();
  std::vector<std::vector<Pron>> menu;
  for (u16 i = 0; i < 40; ++i) menu.push_back({su({u16(1 + i % 6), u16(1 + i / 6 % 6), u16(1 + i % 4)})});
  ASSERT_EQ(build(treeContext(menu)), 0);
  FreeTree(&eng);
  tb.ctx.reset();
  // Node arrays went back to the small-block lists or the heap; only the allocator's chunks remain.
  fastallo_Terminate(&eng.Tos.FastAllocHeap);
  EXPECT_EQ(heapUsed(), before);
}

TEST_F(CreateTree, OutOfMemoryFailsCleanly) {
  // One- and two-word sentences over 30 words: node arrays, the backtrace array and the mask all come
  // from the heap. Small heaps fail somewhere in the build; each failure leaves a tree that
  // FreeCtxInfo releases, and a large enough heap builds.
  std::vector<std::vector<Pron>> menu;
  std::vector<std::vector<u32>> followers;
  for (u16 i = 0; i < 30; ++i) {
    menu.push_back({su({u16(7 + i % 10), u16(7 + i / 10)})});
    if (i < 15) followers.push_back({u32(16 + i), 31});  // words 16 to 30 end sentences
  }
  const Context c = treeContext(menu, followers);
  u32 failed = 0;
  for (u32 kb = 6; kb <= 64; kb += 2) {
    tb.close();
    useHeapOfSize(kb * 1024);
    tb.open(hHeap);
    if (tb.build(c, 2) == 0) break;
    failed++;
    FreeCtxInfo(&eng);
    EXPECT_EQ(eng.CtxInfo.pCtxTree, nullptr);
  }
  EXPECT_GT(failed, 0u);
  ASSERT_NE(root(), nullptr);
  EXPECT_EQ(root()->NrFol, 10);  // words share their first units ten ways
}

TEST_F(CreateTree, TonalLanguageKeepsThePronunciationsForTheSecondPass) {
  speechdata::Language l = treeLanguage();
  l.BitField = LANG_BIT_TONAL;
  l.NbrTones = 2;
  l.Tones = {4, 4, 2, 1, std::vector<u16>(32, 2)};
  lang = std::make_unique<NativeLang>(speechdata::writeLanguage(l));
  eng.pLang = &lang->Table_;
  ASSERT_EQ(build(treeContext({{su({1})}})), 0);
  const _CHINESE_SECONDPASSINFO* sp = eng.CtxInfo.pChineseSecondPassInfo;
  ASSERT_NE(sp, nullptr);
  const _ASRSPI_CONTEXT* t = &ctx->Table_;
  EXPECT_EQ(sp->pCtxLexicon, t->contextGetpLex(t));
  // The pronunciation begins follow the word begins: entry 0 of the table is their start.
  EXPECT_EQ(sp->pCtxPronBegin, t->contextGetpBeginOfWords(t) + 4);
}

}  // namespace
