// The recognizer's second pass: the switch, rescoring by label replay over the second-pass
// context, and what the engine is left with afterwards; letter confidences of spelling.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/include/host.h"
#include "speech/asrspi93/rec9300/secpass.h"
#include "speech/blocks/isoword.h"
#include "speech/blocks/nbestdp.h"
#include "tests/speech/tree_support.h"
#include "tests/support/speech_fixture.h"
#include "tools/speechdata/speechdata.h"

namespace {

struct Seen {
  u32 State;
  bool SecondPassContext;
  s32 Sentences;
  std::vector<std::vector<_ALTERNATIVE>> Words;  // of the first sentence
};
std::vector<Seen>* g_seen = nullptr;
_ENGINE* g_engine = nullptr;

s32 onResult(_CASRRESULT* r, _USERDATA*) {
  g_seen->push_back({g_engine->Tos.ActiveState, g_engine->CtxInfo.pSecondPassDynProgCtxInfo != nullptr, r->iNbr, {}});
  for (s32 k = 0; r->iNbr > 0 && k < r->pSentences[0].iNbrWords; ++k) {
    const _RECWORD& w = r->pSentences[0].pWords[k];
    g_seen->back().Words.emplace_back(w.pAlternatives, w.pAlternatives + w.iNbrAlternatives);
  }
  return 0;
}
s32 quiet(u32, _USERDATA*) { return 0; }
const _CRECOGCALLBACKS kHost = {quiet, quiet, onResult, nullptr, quiet, nullptr, nullptr, nullptr};

class EngineSecondPass : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    g_seen = &seen;
    e = g_engine = casrOpen(hHeap, &kHost, 0);
    ASSERT_NE(e, nullptr);
    langBlob = speechdata::writeLanguage(treeLanguage());
    lang = casrImportData(hHeap, langBlob.data());
    ASSERT_EQ(casrActivateData(e, lang), 0);
    use(0);
    ASSERT_EQ(casrSetParam(e, 2, 0), 0);  // no start detection
  }
  // Start silence, two menu words, stop silence, as a context of the given type.
  void use(u32 type) {
    if (ctx) {
      ASSERT_EQ(casrActivateContext(e, nullptr, 0), 0);
      casrCloseContext(ctx);
    }
    speechdata::Context c = treeContext({{{1, {1}}}, {{1, {2}}}});
    c.ContextType = type;
    ctxBlob = speechdata::writeContext(c);
    ctx = casrImportContext(hHeap, ctxBlob.data());
    ASSERT_EQ(casrActivateContext(e, ctx, 0), 0);
  }
  void TearDown() override {
    hostOsHeapFailAfter(-1);
    EXPECT_EQ(casrClose(e), 0);
    casrCloseContext(ctx);
    casrCloseData(lang);
    g_seen = nullptr;
    g_engine = nullptr;
    SpeechTest::TearDown();
  }
  // One utterance of a tone, ended by a stop.
  void utterance() {
    ASSERT_EQ(casrStart(e), 0);
    std::vector<s16> pcm(110 * 60);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = s16(3000 * std::sin(0.3 * double(i)));
    ASSERT_EQ(casrAcquisition(e, PCM_16_11KHZ, pcm.data(), u32(pcm.size() * 2)), 0);
    ASSERT_EQ(casrStop(e), 0);
  }
  // Makes a rescoring of the last utterance due, as the recover state's 9 does.
  void makeDue() {
    if (e->CtxInfo.pCtxTree) {
      ASSERT_EQ(casrEngineSetState(e, CASR_ISOWORDRECOVER), 0);
      ASSERT_EQ(cbDoSecondPassIfEnabled(&e->Tos, 35, 9, (TOSPARAM)&treeRes, 1), 0);
    } else {
      auto* search = reinterpret_cast<_NBESTDYNPROG*>(tosGetBlockPtr(&e->Tos, 32));
      ASSERT_NE(search->Result.pResult, nullptr);
      ASSERT_EQ(casrEngineSetState(e, CASR_RECOVER), 0);
      ASSERT_EQ(cbDoSecondPassIfEnabled(&e->Tos, 32, 9, (TOSPARAM)&search->Result, 0), 0);
    }
    ASSERT_EQ(e->DoSecondPass, 1);
  }
  // Fails the k-th allocation of a rescoring for k = 0, 1, ... until a pass needs fewer:
  // after each failure the engine is idle on its first-pass set-up, and the next utterance
  // is rescored and delivered as usual.
  void outOfMemoryAtEveryStep() {
    const _DYNPROG_CTXINFO* firstPass = e->CtxInfo.pDynProgCtxInfo;
    const _ISOWORD_NODE* tree = e->CtxInfo.pCtxTree;
    u32 stopDetection = 0;
    ASSERT_EQ(casrGetParam(e, 1, &stopDetection), 0);
    int k = 0;
    for (;; ++k) {
      ASSERT_EQ(casrSetParam(e, 15, 0), 0);
      utterance();  // labels stored, the first-pass result kept by the search
      ASSERT_EQ(casrSetParam(e, 15, 1), 0);
      makeDue();
      hostOsHeapFailAfter(k);
      const u8 r = casrDoSecondPass(e);
      if (hostOsHeapFailAfter(-1) >= 0) {  // the pass needed fewer allocations
        EXPECT_EQ(r, 0);
        break;
      }
      // Some failures inside the blocks only cost the search words; the pass then ends as
      // usual.
      EXPECT_EQ(e->Tos.ActiveState, (u32)CASR_IDLE) << k;
      EXPECT_EQ(e->DoSecondPass, 0) << k;
      EXPECT_EQ(e->CtxInfo.pSecondPassDynProgCtxInfo, nullptr) << k;
      EXPECT_EQ(e->CtxInfo.pDynProgCtxInfo, firstPass) << k;
      EXPECT_EQ(e->CtxInfo.pCtxTree, tree) << k;
      u32 after = 0;
      ASSERT_EQ(casrGetParam(e, 1, &after), 0);
      EXPECT_EQ(after, stopDetection) << k;
    }
    EXPECT_GT(k, 3);
    seen.clear();
    utterance();
    ASSERT_EQ(seen.size(), 1u);
    if (tree) return;  // the tree search finds nothing in the tone: no rescoring
    EXPECT_TRUE(seen[0].SecondPassContext);
    EXPECT_GT(seen[0].Sentences, 0);
  }

  _WORDRESULT treeWords[1] = {{1, 100}};
  _DYNPROG_RESULT treeRes{treeWords, 0, nullptr, nullptr};
  std::vector<Seen> seen;
  _ENGINE* e = nullptr;
  std::vector<u8> langBlob, ctxBlob;
  _DATAIMPORT* lang = nullptr;
  _CTXIMPORT* ctx = nullptr;
};

TEST_F(EngineSecondPass, DisabledDeliversTheFirstPassInIdle) {
  ASSERT_EQ(casrSetParam(e, 15, 0), 0);
  utterance();
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_GT(seen[0].Sentences, 0);
  EXPECT_EQ(seen[0].State, (u32)CASR_IDLE);
  EXPECT_FALSE(seen[0].SecondPassContext);
}

TEST_F(EngineSecondPass, RescoresAndRestoresTheFirstPass) {
  u32 stopDetection = 0;
  ASSERT_EQ(casrGetParam(e, 1, &stopDetection), 0);
  const _DYNPROG_CTXINFO* firstPass = e->CtxInfo.pDynProgCtxInfo;
  utterance();
  // The result comes from the replay over the second-pass context, in first-pass word ids:
  // the stop silence is word 3 of the context.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_GT(seen[0].Sentences, 0);
  EXPECT_TRUE(seen[0].SecondPassContext);
  ASSERT_FALSE(seen[0].Words.empty());
  EXPECT_EQ(seen[0].Words.back()[0].idWord, 3u);
  EXPECT_EQ(e->Tos.ActiveState, (u32)CASR_IDLE);
  EXPECT_EQ(e->DoSecondPass, 0);
  EXPECT_EQ(e->CtxInfo.pSecondPassDynProgCtxInfo, nullptr);
  EXPECT_EQ(e->CtxInfo.pNewWordID2OldWordID, nullptr);
  EXPECT_EQ(e->CtxInfo.pDynProgCtxInfo, firstPass);
  u32 after = 0;
  ASSERT_EQ(casrGetParam(e, 1, &after), 0);
  EXPECT_EQ(after, stopDetection);
  // Idle accepts the next utterance, which is rescored again.
  utterance();
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(EngineSecondPass, IsolatedWordContextReturnsToItsTree) {
  use(2);
  _ISOWORD_NODE* tree = e->CtxInfo.pCtxTree;
  ASSERT_NE(tree, nullptr);
  utterance();  // stores the labels of utterance 0
  seen.clear();
  // The tree search's word 1 in its recover state.
  _WORDRESULT words[1] = {{1, 100}};
  _DYNPROG_RESULT res{words, 0, nullptr, nullptr};
  ASSERT_EQ(casrEngineSetState(e, CASR_ISOWORDRECOVER), 0);
  ASSERT_EQ(cbDoSecondPassIfEnabled(&e->Tos, 35, 9, (TOSPARAM)&res, 1), 0);
  EXPECT_EQ(e->Tos.ActiveState, (u32)CASR_ISOWORDSECONDPASS);
  EXPECT_EQ(e->DoSecondPass, 1);
  ASSERT_EQ(casrDoSecondPass(e), 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].SecondPassContext);
  EXPECT_EQ(e->Tos.ActiveState, (u32)CASR_IDLE);
  EXPECT_EQ(e->CtxInfo.pCtxTree, tree);
  EXPECT_EQ(e->CtxInfo.pSecondPassDynProgCtxInfo, nullptr);
  utterance();
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(EngineSecondPass, OutOfMemoryAnywhereInTheRescoringKeepsTheFirstPass) { outOfMemoryAtEveryStep(); }

TEST_F(EngineSecondPass, OutOfMemoryAnywhereInATreeRescoringKeepsTheTree) {
  use(0);
  ASSERT_EQ(casrSetParam(e, 16, 2), 0);  // searched as a tree
  ASSERT_NE(e->CtxInfo.pCtxTree, nullptr);
  outOfMemoryAtEveryStep();
}

// A new word limit for a context searched as a tree is taken at once, not at the next activation.
TEST_F(EngineSecondPass, ATreesNewWordLimitActivatesTheContextAgain) {
  use(0);
  ASSERT_EQ(casrSetParam(e, 16, 2), 0);
  EXPECT_EQ(e->IsActiveContextIsoWord, 2);
  ASSERT_EQ(casrSetParam(e, 16, 3), 0);
  EXPECT_EQ(e->IsActiveContextIsoWord, 3);
  ASSERT_NE(e->CtxInfo.pCtxTree, nullptr);
  ASSERT_EQ(casrSetParam(e, 16, 0), 0);
  EXPECT_EQ(e->IsActiveContextIsoWord, 0);
}

// Start, one letter, stop: exactly the letter is rescored, against every letter.
TEST_F(EngineSecondPass, SpellingRescoresTheLetter) {
  use(1);
  u32 maxNBest = 0;
  ASSERT_EQ(casrGetParam(e, 13, &maxNBest), 0);
  utterance();
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_EQ(seen[0].Words.size(), 3u);
  EXPECT_EQ(seen[0].Words[0].size(), 1u);
  EXPECT_EQ(seen[0].Words[2].size(), 1u);
  const std::vector<_ALTERNATIVE>& letter = seen[0].Words[1];
  ASSERT_FALSE(letter.empty());
  for (const _ALTERNATIVE& a : letter) {
    EXPECT_TRUE(a.idWord == 1 || a.idWord == 2) << a.idWord;
    EXPECT_GE(a.iConf, 0);
    EXPECT_LE(a.iConf, 6000);
  }
  EXPECT_EQ(e->Tos.ActiveState, (u32)CASR_IDLE);
  u32 after = 0;
  ASSERT_EQ(casrGetParam(e, 13, &after), 0);
  EXPECT_EQ(after, maxNBest);
}

TEST(SpellingConfidence, NormalisedLetterShares) {
  const f32 p2 = std::exp(-1.0f), sum = 1.0f + p2;
  EXPECT_EQ(SpellingConfidence(1.0f, sum), 272);
  EXPECT_EQ(SpellingConfidence(p2, sum), 1141);
  EXPECT_EQ(SpellingConfidence(1.0f, 2.0f), 602);  // two equal scores
  EXPECT_EQ(SpellingConfidence(1.0f, 1.0f), 0);
  EXPECT_EQ(SpellingConfidence(0.001f, 1.0f), 6000);
  EXPECT_EQ(SpellingConfidence(0.0001f, 1.0f), 6000);
}

}  // namespace
