// The extra-event (rejection-word) search through the recognizer: brought up by context
// activation and by its parameter, its record replaced rather than piled up, a failed
// activation leaving nothing compiled, no search left on a freed record, a refused compile of
// its record costing the search and not the context, a context lost where the searches refuse
// the notice freed later rather than forgotten, and an utterance the rejection word wins
// rejected.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/include/host.h"
#include "speech/asrspi93/rec9300/engine.h"
#include "speech/blocks/isoword.h"
#include "tests/speech/tree_support.h"
#include "tests/support/speech_fixture.h"
#include "tools/speechdata/speechdata.h"

namespace {

constexpr u8 kTreeBlock = 35, kExEvBlock = 36;
std::vector<_CASRRESULTTYPE> g_types;

s32 hostTS(u32, _USERDATA*) { return 0; }
s32 hostStart(u32, _USERDATA*) { return 0; }
s32 hostResult(_CASRRESULT* r, _USERDATA*) {
  g_types.push_back(r->Type);
  return 0;
}
s32 hostTrain(u32, _USERDATA*) { return 0; }
const _CRECOGCALLBACKS kCallbacks = {hostTS, hostStart, hostResult, nullptr, hostTrain, nullptr, nullptr, nullptr};

// A host that moves the engine's state when it becomes idle (casrEngineSetState, once) to the
// recover state, where the searches take no notice of a dropped context.
_ENGINE* g_moveOnIdle = nullptr;
s32 hostState(u32 state, u32, _USERDATA*) {
  if (_ENGINE* e = g_moveOnIdle; e != nullptr && state == CASR_IDLE) {
    g_moveOnIdle = nullptr;
    casrEngineSetState(e, CASR_RECOVER);
  }
  return 0;
}
const _CRECOGCALLBACKS kMovingCallbacks = {hostTS,    hostStart, hostResult, hostState,
                                           hostTrain, nullptr,   nullptr,    nullptr};

// The tree language with a rejection word of one speech unit, `rejection` the penalty of
// entering it.
speechdata::Language exevLanguage(s32 rejection) {
  speechdata::Language l = treeLanguage();
  speechdata::ExtraEventData x;
  x.SilencePhenome = 2;
  x.RejectionWord = 1;
  x.RejectionPenalty = rejection;
  x.Words = {{{0}}, {{1}}, {{0}}};
  l.ExtraEvent = x;
  return l;
}

class ExEvEngineTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    g_types.clear();
    e = casrOpen(hHeap, &kCallbacks, 0);
    ASSERT_NE(e, nullptr);
    speechdata::Context c = treeContext({{{1, {1}}}, {{1, {2}}}});
    c.ContextType = 0;
    ctxBlob = speechdata::writeContext(c);
    ctx = casrImportContext(hHeap, ctxBlob.data());
  }
  void TearDown() override {
    if (e->Tos.ActiveState != CASR_IDLE) casrStop(e);
    EXPECT_EQ(casrClose(e), 0);
    casrCloseContext(ctx);
    casrCloseData(lang);
    SpeechTest::TearDown();
  }
  void useLanguage(const speechdata::Language& l) {
    langBlob = speechdata::writeLanguage(l);
    lang = casrImportData(hHeap, langBlob.data());
    ASSERT_EQ(casrActivateData(e, lang), 0);
    ASSERT_EQ(casrSetParam(e, 14, 1), 0);
  }
  // One utterance without start detection: the type of the result it delivers.
  _CASRRESULTTYPE utterance() {
    EXPECT_EQ(casrSetParam(e, 2, 0), 0);
    g_types.clear();
    EXPECT_EQ(casrStart(e), 0);
    std::vector<u8> pcm(220 * 40);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = u8(i * 37);
    EXPECT_EQ(casrAcquisition(e, PCM_16_11KHZ, pcm.data(), u32(pcm.size())), 0);
    EXPECT_EQ(casrStop(e), 0);
    EXPECT_EQ(g_types.size(), 1u);
    return g_types.empty() ? CASRRESULTTYPE_DTMF : g_types.back();
  }
  // The two-word context as an n-best (type 0) or a tree (type 2) context.
  _CTXIMPORT* importContext(u32 type) {
    speechdata::Context c = treeContext({{{1, {1}}}, {{1, {2}}}});
    c.ContextType = static_cast<decltype(c.ContextType)>(type);
    return casrImportContext(hHeap, speechdata::writeContext(c).data());
  }
  u32 heapBlocks() {
    HostHeapUsage u{};
    hostOsHeapUsage(osHeap, &u);
    return u.blocks;
  }

  _ENGINE* e = nullptr;
  std::vector<u8> langBlob, ctxBlob;
  _DATAIMPORT* lang = nullptr;
  _CTXIMPORT* ctx = nullptr;
};

// Activation builds the extra-event search over the rejection word, which wins the
// utterance: the result is rejected. Switched off, the search is removed and the same
// utterance is final.
TEST_F(ExEvEngineTest, RejectionWordThatWinsRejectsTheUtterance) {
  useLanguage(exevLanguage(-30000));
  ASSERT_EQ(casrActivateContext(e, ctx, 0), 0);
  ASSERT_NE(e->CtxInfo.pExEvCtxInfo, nullptr);
  ASSERT_NE(tosGetBlockPtr(&e->Tos, kExEvBlock), nullptr);
  EXPECT_EQ(utterance(), CASRRESULTTYPE_REJECTED);
  ASSERT_EQ(casrSetParam(e, 18, 0), 0);
  EXPECT_EQ(tosGetBlockPtr(&e->Tos, kExEvBlock), nullptr);
  EXPECT_EQ(utterance(), CASRRESULTTYPE_FINAL);
  ASSERT_EQ(casrSetParam(e, 18, 1), 0);
  EXPECT_EQ(utterance(), CASRRESULTTYPE_REJECTED);
}

// Every send of the parameter with a context active replaces the rejection-word record.
TEST_F(ExEvEngineTest, RepeatedUpdatesKeepOneRecord) {
  useLanguage(exevLanguage(-30000));
  ASSERT_EQ(casrActivateContext(e, ctx, 0), 0);
  const u32 blocks = heapBlocks();
  for (int i = 0; i < 5; ++i) ASSERT_EQ(casrSetParam(e, 18, 1), 0);
  EXPECT_EQ(heapBlocks(), blocks);
  EXPECT_EQ(utterance(), CASRRESULTTYPE_REJECTED);
}

// An activation refused at any allocation (the extra-event step's and the search
// parameters' after compiling included) leaves nothing compiled behind and no search holding
// what was freed; the next one works. For an n-best and a tree context; the second round
// finds the heap as the first left it (the searches keep their own pools).
TEST_F(ExEvEngineTest, FailedActivationLeavesNothingCompiled) {
  useLanguage(exevLanguage(-30000));
  for (const u32 type : {0u, 2u}) {
    SCOPED_TRACE(type);
    _CTXIMPORT* h = importContext(type);
    u32 blocks = 0;
    for (int round = 0; round < 2; ++round) {
      int k = 0;
      for (;; ++k) {
        SCOPED_TRACE(k);
        hostOsHeapFailAfter(k);
        const s32 r = casrActivateContext(e, h, 1);
        if (hostOsHeapFailAfter(-1) >= 0) {  // the activation needed fewer allocations
          ASSERT_EQ(r, 0);
          break;
        }
        // Through all the same (a block's allocation failure logged, or one it could do
        // without): dropped again here.
        if (e->ActivatedContext != nullptr) {
          ASSERT_EQ(casrActivateContext(e, nullptr, 0), 0);
        }
        EXPECT_EQ(e->CtxInfo.pDynProgCtxInfo, nullptr);
        EXPECT_EQ(e->CtxInfo.pCtxTree, nullptr);
        EXPECT_EQ(e->CtxInfo.pExEvCtxInfo, nullptr);
        if (auto* tree = reinterpret_cast<const _ISOWORDTOKENDP*>(tosGetBlockPtr(&e->Tos, kTreeBlock))) {
          EXPECT_EQ(tree->pNodeHead, nullptr);
        }
        if (round == 1) {
          EXPECT_LE(heapBlocks(), blocks);
        }
      }
      EXPECT_GT(k, 5);
      EXPECT_NE(utterance(), CASRRESULTTYPE_DTMF);
      ASSERT_EQ(casrActivateContext(e, nullptr, 0), 0);
      blocks = heapBlocks();
    }
    casrCloseContext(h);
  }
}

// The parameter's update of the extra-event search refused at any allocation, with an n-best
// and a tree context: the context keeps its compiled forms and listens as before (or refuses
// the start, the extra-event search lacking its network). Had they gone, the context would be
// forgotten and the engine would say so (no context, not idle: no start), so that no search
// runs over freed memory.
TEST_F(ExEvEngineTest, RefusedParameterUpdateLeavesNoContextOnFreedMemory) {
  useLanguage(exevLanguage(-30000));
  std::vector<u8> pcm(220 * 40);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = u8(i * 37);
  for (const u32 type : {0u, 2u}) {
    SCOPED_TRACE(type);
    _CTXIMPORT* h = importContext(type);
    u32 lost = 0;
    for (int k = 0;; ++k) {
      SCOPED_TRACE(k);
      ASSERT_EQ(casrActivateContext(e, h, 1), 0);
      hostOsHeapFailAfter(k);
      const s32 r = casrSetParam(e, 18, 1);
      if (hostOsHeapFailAfter(-1) >= 0) {  // the update needed fewer allocations
        ASSERT_EQ(r, 0);
        break;
      }
      if (e->CtxInfo.pDynProgCtxInfo == nullptr && e->CtxInfo.pCtxTree == nullptr) {
        ++lost;
        EXPECT_NE(r, 0);
        EXPECT_EQ(e->ActivatedContext, nullptr);
        EXPECT_EQ(e->Tos.ActiveState, u16(CASR_DATAREADY));
        EXPECT_EQ(casrStart(e), ERR_WRONG_STATE);
      } else {
        EXPECT_EQ(e->ActivatedContext, h);
        if (casrStart(e) == 0) casrAcquisition(e, PCM_16_11KHZ, pcm.data(), u32(pcm.size()));
        if (e->Tos.ActiveState != CASR_IDLE) casrStop(e);
      }
    }
    // The update's allocations are the search's and its record's: a refused one costs the
    // extra-event search, never the context.
    EXPECT_EQ(lost, 0u);
    ASSERT_EQ(casrActivateContext(e, nullptr, 0), 0);
    casrCloseContext(h);
  }
}

// The parameter's update refused at the compile of the rejection word's record (its first
// allocation, the search being built already) keeps the context with its other compiled
// forms: the extra-event search goes with the record it held, the utterance is heard
// without it, and the next update brings it back. For an n-best and a tree context.
TEST_F(ExEvEngineTest, RefusedRecordCompileKeepsTheContext) {
  useLanguage(exevLanguage(-30000));
  for (const u32 type : {0u, 2u}) {
    SCOPED_TRACE(type);
    _CTXIMPORT* h = importContext(type);
    ASSERT_EQ(casrActivateContext(e, h, 0), 0);
    ASSERT_NE(tosGetBlockPtr(&e->Tos, kExEvBlock), nullptr);
    const _CASRRESULTTYPE heard = utterance();  // rejected by the rejection word, or final
    hostOsHeapFailAfter(0);
    EXPECT_NE(casrSetParam(e, 18, 1), 0);
    EXPECT_LT(hostOsHeapFailAfter(-1), 0);
    EXPECT_EQ(e->ActivatedContext, h);
    EXPECT_EQ(e->Tos.ActiveState, u16(CASR_IDLE));
    EXPECT_TRUE(e->CtxInfo.pDynProgCtxInfo != nullptr || e->CtxInfo.pCtxTree != nullptr);
    EXPECT_EQ(e->CtxInfo.pExEvCtxInfo, nullptr);
    EXPECT_EQ(tosGetBlockPtr(&e->Tos, kExEvBlock), nullptr);
    EXPECT_EQ(utterance(), CASRRESULTTYPE_FINAL);
    ASSERT_EQ(casrSetParam(e, 18, 1), 0);
    EXPECT_EQ(utterance(), heard);
    ASSERT_EQ(casrActivateContext(e, nullptr, 0), 0);
    casrCloseContext(h);
  }
}

// A context lost where the searches refuse the notice (an activation whose state the host
// moved to the recover state on the way, so that its last step and the drop after it are
// refused) is forgotten: once the engine is idle again no start listens for it. What it
// compiled is kept for the searches and freed at the next drop, not left allocated and
// forgotten.
TEST_F(ExEvEngineTest, ContextLostWhereTheSearchesRefuseIsFreedAtTheNextDrop) {
  ASSERT_EQ(casrClose(e), 0);
  e = casrOpen(hHeap, &kMovingCallbacks, 0);
  ASSERT_NE(e, nullptr);
  useLanguage(exevLanguage(-30000));
  _CTXIMPORT* h = importContext(0);
  g_moveOnIdle = e;
  EXPECT_NE(casrActivateContext(e, h, 0), 0);
  g_moveOnIdle = nullptr;
  EXPECT_EQ(e->Tos.ActiveState, u16(CASR_RECOVER));
  EXPECT_EQ(e->ActivatedContext, nullptr);
  EXPECT_NE(e->CtxInfo.pDynProgCtxInfo, nullptr);
  casrEngineSetState(e, CASR_IDLE);
  EXPECT_EQ(casrStart(e), ERR_WRONG_STATE);
  ASSERT_EQ(casrActivateContext(e, nullptr, 0), 0);
  EXPECT_EQ(e->CtxInfo.pDynProgCtxInfo, nullptr);
  ASSERT_EQ(casrActivateContext(e, h, 0), 0);
  EXPECT_NE(utterance(), CASRRESULTTYPE_DTMF);
  ASSERT_EQ(casrActivateContext(e, nullptr, 0), 0);
  casrCloseContext(h);
}

// A change of a tree context's active words, or an activation, refused at any allocation
// frees the rejection-word record only once the extra-event search is gone, so that no
// later start or utterance reads it.
TEST_F(ExEvEngineTest, RefusedWordChangeOrActivationLeavesNoSearchOnAFreedRecord) {
  useLanguage(exevLanguage(-30000));
  _CTXIMPORT* tree = importContext(2);
  const u32 words[] = {0};
  const std::function<s32()> steps[] = {[&] { return casrSetActiveWords(e, words, 1); },
                                        [&] { return casrActivateContext(e, tree, 1); }};
  std::vector<u8> pcm(220 * 40);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = u8(i * 37);
  for (u32 s = 0; s < 2; ++s) {
    for (int k = 0;; ++k) {
      SCOPED_TRACE(testing::Message() << "step " << s << " allocation " << k);
      ASSERT_EQ(casrActivateContext(e, tree, 1), 0);
      hostOsHeapFailAfter(k);
      const s32 r = steps[s]();
      if (hostOsHeapFailAfter(-1) >= 0) {  // the step needed fewer allocations
        ASSERT_EQ(r, 0);
        break;
      }
      EXPECT_TRUE(e->CtxInfo.pExEvCtxInfo != nullptr || tosGetBlockPtr(&e->Tos, kExEvBlock) == nullptr);
      if (casrStart(e) == 0) casrAcquisition(e, PCM_16_11KHZ, pcm.data(), u32(pcm.size()));
      if (e->Tos.ActiveState != CASR_IDLE) casrStop(e);
    }
  }
  ASSERT_EQ(casrActivateContext(e, nullptr, 0), 0);
  casrCloseContext(tree);
}

}  // namespace
