// Test helpers for the second-pass contexts: first-pass n-best results and tree-search
// results made by hand over a compiled context, and the second-pass tables as vectors.
#pragma once

#include <deque>
#include <utility>
#include <vector>

#include "speech/asrspi93/rec9300/secpass.h"
#include "speech/blocks/isoword.h"
#include "tests/speech/nbest_support.h"

class SecondPassTest : public NBestEngineTest {
 protected:
  void TearDown() override {
    releaseHistory();  // the test's own, not the heap's
    FreeSecondPassContext(&eng);
    NBestEngineTest::TearDown();
  }
  // Hypotheses as (word, pronunciation index) lists; each word ends at its pronunciation's
  // end entry of the compiled first-pass dictionary, or at a given entry when the pair's
  // pronunciation index is kAtEntry + entry.
  void nbestResult(const std::vector<std::vector<std::pair<u32, u32>>>& hyps) {
    nodes.clear();
    const _DYNPROG_CTXINFO* ci = info();
    const u32* dictBegin = ci->pBeginOfWords + ci->uNbrOfWords + 1;
    _DYNPROG_RESULT_NODE* prevHyp = nullptr;
    for (const auto& h : hyps) {
      _DYNPROG_RESULT_NODE& hyp = nodes.emplace_back();
      if (prevHyp) prevHyp->pNext = &hyp;
      prevHyp = &hyp;
      _DYNPROG_RESULT_NODE* prev = nullptr;
      for (auto [word, pron] : h) {
        _DYNPROG_RESULT_NODE& w = nodes.emplace_back();
        (void)word;
        w.StateNbr = pron >= kAtEntry ? pron - kAtEntry : dictBegin[pron + 1] - 3;
        (prev ? prev->pNext : hyp.pInfo) = &w;
        prev = &w;
      }
    }
    res.pResult = nodes.empty() ? nullptr : &nodes.front();
    eng.pRes = &res;
    eng.NBest = 0;
  }
  // Tree-search result entries (word ids, or ~index into the word history).
  void treeResult(std::vector<s32> ids, std::vector<_ISOWORD_BACKTRACE> history = {}) {
    words.clear();
    for (s32 id : ids) words.push_back({id, 0});
    backtrace = std::move(history);
    eng.pBacktraceArray = backtrace.empty() ? nullptr : backtrace.data();
    eng.NbrBacktraceAllocated = (u32)backtrace.size();
    res.pResult = words.data();
    eng.pRes = &res;
    eng.NBest = (u32)words.size();
  }
  // Activates a context for a tree second pass (no compilation).
  void activate(const speechdata::Context& c) {
    ctx = std::make_unique<NativeCtx>(speechdata::writeContext(c));
    imp = {ctx->Table_.pCtx, hHeap};
    eng.ActivatedContext = &imp;
  }
  void releaseHistory() {
    eng.pBacktraceArray = nullptr;
    eng.NbrBacktraceAllocated = 0;
  }

  // Grows the heap until compiling c, making the first-pass result and building fit; every
  // smaller heap must fail cleanly. Ends with the built context in place.
  template <class Result, class Build>
  void buildInGrowingHeaps(const speechdata::Context& c, const speechdata::Language& l, Result result, Build b) {
    u32 failures = 0;
    for (u32 bytes = 1024;; bytes += 16) {
      FreeSecondPassContext(&eng);
      tb.close();
      useHeapOfSize(bytes);
      tb.open(hHeap);
      useLanguage(l);
      eng.WordPenalty = -120;
      eng.ParamList.ArchiParam.SecondPassEnable = 1;
      if (compile(c) != 0) continue;
      result();
      const u32 before = heapUsed();
      if (b(&eng) == 0) break;
      ++failures;
      EXPECT_EQ(sp(), nullptr);
      EXPECT_EQ(eng.CtxInfo.pNewWordID2OldWordID, nullptr);
      EXPECT_EQ(heapUsed(), before);
      ASSERT_LT(bytes, 60000u);
    }
    EXPECT_NE(sp(), nullptr);
    EXPECT_GT(failures, 3u);
  }

  _DYNPROG_CTXINFO* sp() { return eng.CtxInfo.pSecondPassDynProgCtxInfo; }
  std::vector<u32> syntax() {
    const _DYNPROG_CTXINFO* s = sp();
    return {s->pSyntax, s->pSyntax + s->pSyntax[s->uNbrOfWords]};
  }
  std::vector<u32> begins() {
    const _DYNPROG_CTXINFO* s = sp();
    const u32 n = s->pBeginOfWords[s->uNbrOfWords] + 1;
    return {s->pBeginOfWords, s->pBeginOfWords + n};
  }
  std::vector<u16> props() { return {sp()->pWordProps, sp()->pWordProps + sp()->uNbrOfWords}; }
  std::vector<s16> penalties() { return {sp()->pWordPenalties, sp()->pWordPenalties + sp()->uNbrOfWords}; }
  std::vector<std::pair<u32, u32>> map() {
    std::vector<std::pair<u32, u32>> m;
    for (u32 w = 0; w < sp()->uNbrOfWords; ++w)
      m.push_back({eng.CtxInfo.pNewWordID2OldWordID[w].OldWordID, eng.CtxInfo.pNewWordID2OldWordID[w].OldPronID});
    return m;
  }

  static constexpr u32 kAtEntry = 0x10000000;
  static constexpr u32 kTrans = SECPASS_TRANSWORD;
  std::deque<_DYNPROG_RESULT_NODE> nodes;
  std::vector<_WORDRESULT> words;
  std::vector<_ISOWORD_BACKTRACE> backtrace;
  _DYNPROG_RESULT res{};
  _CTXIMPORT imp{};
};
