// Recognizer utterances: start, framing of input buffers, time-out, label input, stop, and
// the results and confidences handed to the host.
#include <gtest/gtest.h>

#include <vector>

#include "speech/asrspi93/rec9300/engine.h"
#include "speech/blocks/flfxblks/dist93.h"
#include "speech/blocks/isoword.h"
#include "speech/heapspi/heapspi.h"
#include "tests/speech/tree_support.h"
#include "tests/support/speech_fixture.h"
#include "tools/speechdata/speechdata.h"

namespace {

struct Delivered {
  s32 iNbr;
  _CASRRESULTTYPE Type;
  std::vector<std::vector<u32>> words;  // per sentence, the word ids
  std::vector<s32> conf;
};
std::vector<Delivered>* g_results = nullptr;
s32 g_resultReturn = 0;

s32 hostTS(u32, _USERDATA*) { return 0; }
s32 hostStart(u32, _USERDATA*) { return 0; }
s32 hostResult(_CASRRESULT* r, _USERDATA*) {
  Delivered d{r->iNbr, r->Type, {}, {}};
  for (s32 i = 0; i < r->iNbr; ++i) {
    std::vector<u32> w;
    for (s32 k = 0; k < r->pSentences[i].iNbrWords; ++k)
      w.push_back(r->pSentences[i].pWords[k].pAlternatives[0].idWord);
    d.words.push_back(w);
    d.conf.push_back(r->pSentences[i].iConf);
  }
  g_results->push_back(d);
  return g_resultReturn;
}
s32 hostTrain(u32, _USERDATA*) { return 0; }
const _CRECOGCALLBACKS kCallbacks = {hostTS, hostStart, hostResult, nullptr, hostTrain, nullptr, nullptr, nullptr};

class ListenTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    g_results = &results;
    g_resultReturn = 0;
    e = casrOpen(hHeap, &kCallbacks, 0);
    ASSERT_NE(e, nullptr);
    langBlob = speechdata::writeLanguage(treeLanguage());
    lang = casrImportData(hHeap, langBlob.data());
    ASSERT_EQ(casrActivateData(e, lang), 0);
    ASSERT_EQ(casrSetParam(e, 14, 1), 0);
    ctxBlob = speechdata::writeContext(treeContext({{{1, {1}}}, {{1, {2}}}}));
    ctx = casrImportContext(hHeap, ctxBlob.data());
    ASSERT_EQ(casrActivateContext(e, ctx, 0), 0);
    ASSERT_EQ(e->Tos.ActiveState, CASR_IDLE);
  }
  void TearDown() override {
    if (e->Tos.ActiveState != CASR_IDLE) casrStop(e);
    EXPECT_EQ(casrClose(e), 0);
    casrCloseContext(ctx);
    casrCloseData(lang);
    g_results = nullptr;
    SpeechTest::TearDown();
  }
  s32 feed(u32 bytes) {
    std::vector<u8> pcm(bytes, 0);
    for (u32 i = 0; i < bytes; ++i) pcm[i] = u8(i * 37);
    return casrAcquisition(e, PCM_16_11KHZ, pcm.data(), bytes);
  }

  std::vector<Delivered> results;
  _ENGINE* e = nullptr;
  std::vector<u8> langBlob, ctxBlob;
  _DATAIMPORT* lang = nullptr;
  _CTXIMPORT* ctx = nullptr;
};

TEST_F(ListenTest, BuffersAreCutIntoFrames) {
  ASSERT_EQ(casrStart(e), 0);
  EXPECT_EQ(e->Tos.ActiveState, CASR_ISOWORDSLEEP);
  // A first buffer of no known format is refused and logged; the format stays open.
  const u8 unknown[4] = {};
  EXPECT_EQ(casrAcquisition(e, UTTFORMAT_UNKNOWN, unknown, sizeof unknown), ERR_BADSAMFORMAT);
  EXPECT_EQ(casrGetLastError(e), ERR_BADSAMFORMAT);
  EXPECT_EQ(e->CSampleFormat, UTTFORMAT_UNKNOWN);
  EXPECT_EQ(feed(100), 0);  // less than a frame: kept whole, nothing runs
  EXPECT_EQ(e->FrameCount, 0u);
  EXPECT_EQ(e->SampleBufSize, 100);
  EXPECT_EQ(feed(118), 0);
  EXPECT_EQ(e->FrameCount, 0u);
  EXPECT_EQ(e->SampleBufSize, 218);
  EXPECT_EQ(feed(332), 0);  // 218 + 332 = 550: two frames, 110 kept
  EXPECT_EQ(e->FrameCount, 2u);
  EXPECT_EQ(e->SampleBufSize, 110);
  EXPECT_EQ(feed(110), 0);
  EXPECT_EQ(e->FrameCount, 3u);
  EXPECT_EQ(e->SampleBufSize, 0);
  // An odd-length buffer leaves a remainder one byte short of a frame.
  EXPECT_EQ(feed(219), 0);
  EXPECT_EQ(e->FrameCount, 3u);
  EXPECT_EQ(e->SampleBufSize, 219);
  EXPECT_EQ(feed(221), 0);
  EXPECT_EQ(e->FrameCount, 5u);
  EXPECT_EQ(e->SampleBufSize, 0);
  // The format is fixed by the first buffer of the utterance.
  u8 label[5] = {0};
  EXPECT_EQ(casrAcquisition(e, UTTFORMAT_LABELS, label, 5), ERR_BADSAMFORMAT);
  EXPECT_EQ(casrAcquisition(e, PCM_16_11KHZ, nullptr, 5), ERR_NULL_POINTER);
}

TEST_F(ListenTest, StopDeliversTheResultBeforeReturning) {
  EXPECT_EQ(casrStop(e), ERR_WRONG_STATE);
  ASSERT_EQ(casrSetParam(e, 2, 0), 0);  // no start detection: straight to the run state
  ASSERT_EQ(casrStart(e), 0);
  EXPECT_EQ(e->Tos.ActiveState, CASR_ISOWORDRUN);
  EXPECT_EQ(feed(220 * 5), 0);
  EXPECT_EQ(casrStop(e), 0);
  EXPECT_EQ(e->Tos.ActiveState, CASR_IDLE);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Type, CASRRESULTTYPE_FINAL);
  // Input after the utterance has ended is refused.
  EXPECT_EQ(feed(220), ERR_WRONG_STATE);
}

TEST_F(ListenTest, NBestUtteranceEndsWithAResultAtStop) {
  speechdata::Context c = treeContext({{{1, {1}}}, {{1, {2}}}});
  c.ContextType = 0;
  std::vector<u8> blob = speechdata::writeContext(c);
  _CTXIMPORT* h = casrImportContext(hHeap, blob.data());
  ASSERT_EQ(casrActivateContext(e, h, 0), 0);
  ASSERT_EQ(e->IsActiveContextIsoWord, 0);
  ASSERT_EQ(casrSetParam(e, 2, 0), 0);
  ASSERT_EQ(casrStart(e), 0);
  EXPECT_EQ(e->Tos.ActiveState, CASR_RUN);
  EXPECT_EQ(feed(220 * 20), 0);
  EXPECT_EQ(casrStop(e), 0);
  EXPECT_EQ(e->Tos.ActiveState, CASR_IDLE);
  EXPECT_EQ(results.size(), 1u);
  ASSERT_EQ(casrActivateContext(e, nullptr, 0), 0);
  casrCloseContext(h);
  ASSERT_EQ(casrActivateContext(e, ctx, 0), 0);
}

TEST_F(ListenTest, TimeOutEndsTheUtteranceWithAFlush) {
  ASSERT_EQ(casrSetParam(e, 5, 3), 0);
  ASSERT_EQ(casrSetParam(e, 2, 0), 0);
  ASSERT_EQ(casrStart(e), 0);
  EXPECT_EQ(feed(220 * 310 + 50), 0);
  EXPECT_EQ(e->FrameCount, 301u);
  EXPECT_EQ(e->SampleBufSize, 0);  // the rest of the buffer is dropped
  EXPECT_EQ(e->Tos.ActiveState, CASR_IDLE);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Type, CASRRESULTTYPE_TIMEOUT);
}

TEST_F(ListenTest, LabelFramesDropTheirSilenceBit) {
  ASSERT_EQ(casrStart(e), 0);
  const u8 frames[] = {0x85, 1, 2, 3, 0x05, 1, 2, 3};  // two 4-byte frames (two code books)
  EXPECT_EQ(casrAcquisition(e, UTTFORMAT_LABELS, frames, sizeof frames), 0);
  EXPECT_EQ(e->FrameSize, 4u);
  EXPECT_EQ(e->FrameCount, 2u);
  ASSERT_EQ(e->pWriteLab[0] - e->UtteranceLabels[0], 10);
  EXPECT_EQ(e->UtteranceLabels[0][0], 0x05);
  EXPECT_EQ(e->UtteranceLabels[0][5], 0x05);
  EXPECT_EQ(casrAcquisition(e, PCM_16_11KHZ, frames, 4), ERR_BADSAMFORMAT);
}

// A label frame marked silence reaches the blocks behind the silence-flag queue as silence:
// the search hands the distance block the silence byte, whose silence adaptation counts
// exactly the marked frames; the other frames are speech.
TEST_F(ListenTest, SilenceMarkedLabelFramesAreSilenceBehindTheFlagQueue) {
  for (bool tree : {true, false}) {
    if (!tree) {
      ASSERT_EQ(casrSetParam(e, 16, 0), 0);
      ASSERT_EQ(casrActivateContext(e, nullptr, 0), 0);
      speechdata::Context c = treeContext({{{1, {1}}}, {{1, {2}}}});
      c.ContextType = 0;
      ctxBlob = speechdata::writeContext(c);
      casrCloseContext(ctx);
      ctx = casrImportContext(hHeap, ctxBlob.data());
      ASSERT_EQ(casrActivateContext(e, ctx, 0), 0);
      ASSERT_EQ(casrSetParam(e, 15, 0), 0);
    }
    ASSERT_EQ(casrStart(e), 0);
    auto* d = reinterpret_cast<DISTSIL*>(tosGetBlockPtr(&e->Tos, 31));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->SilAdaptOn);
    const u32 before = d->Frame;
    // Two code books: labels 0 and 1; frames 0, 1, 2 and 5 marked silence.
    const u8 frames[] = {0x80, 1, 0, 0, 0x80, 1, 0, 0, 0x80, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0x80, 1, 0, 0};
    ASSERT_EQ(casrAcquisition(e, UTTFORMAT_LABELS, frames, sizeof frames), 0);
    EXPECT_EQ(d->Frame - before, 4u) << (tree ? "tree search" : "n-best search");
    ASSERT_EQ(casrStop(e), 0);
  }
}

TEST_F(ListenTest, StoredLabelsAreReplayedThroughTheLabelQueue) {
  ASSERT_EQ(casrStart(e), 0);
  const u8 frames[] = {0x85, 1, 2, 3, 0x05, 1, 2, 3, 7, 7, 7, 7};
  ASSERT_EQ(casrAcquisition(e, UTTFORMAT_LABELS, frames, sizeof frames), 0);
  ASSERT_EQ(casrStop(e), 0);
  ASSERT_EQ(e->Tos.ActiveState, CASR_IDLE);
  _QUEUE* labels = tosGetQueuePtr(&e->Tos, 69);
  const u32 before = qQueueNbrElements(labels);
  e->Tos.ActiveState = CASR_SECONDPASS;
  ASSERT_EQ(DoLabelStart(e), 0);
  const u8 none[] = {0};
  EXPECT_EQ(SendPartOfLabelsToEngine(e, none, 0, 1, 99), 0);  // clamped to the 3 frames stored
  EXPECT_EQ(qQueueNbrElements(labels), before + 2);
  EXPECT_EQ(e->pWriteLab[0] - e->UtteranceLabels[0], 15);    // the engine's own reader was off
  EXPECT_EQ(SendPartOfLabelsToEngine(e, none, 3, 0, 1), 1);  // no such utterance
  EXPECT_EQ(DoLabelStop(e, none), 0);
  e->Tos.ActiveState = CASR_IDLE;
}

TEST_F(ListenTest, CallbackErrorIsLatchedOnce) {
  ASSERT_EQ(casrSetParam(e, 2, 0), 0);
  ASSERT_EQ(casrStart(e), 0);
  g_resultReturn = 77;
  casrStop(e);
  u32 err = 0;
  EXPECT_EQ(casrGetCallbackErr(e, &err), 0);
  EXPECT_EQ(err, 77u);
  EXPECT_EQ(casrGetCallbackErr(e, &err), 0);
  EXPECT_EQ(err, 0u);
}

TEST(Confidence, CurvePoints) {
  struct Case {
    f32 x;
    s32 sentence;
  };
  const Case cases[] = {{-1000, 10000}, {-100, 9998}, {-26, 8997}, {0, 6997}, {78, 999}, {91, 352}, {200, 0}};
  for (const Case& c : cases) EXPECT_EQ(CalcSentenceConfidence(1, u32(2000 + s32(c.x)), 2000), c.sentence) << c.x;
  u32 garbage[5] = {0, 0, 0, 0, 0};
  _DYNPROG_RESULT r{nullptr, 4, garbage, garbage};
  EXPECT_EQ(CalcWordConfidence(&r, 0, 1, 3), 6998);
  EXPECT_EQ(CalcWordConfidence(&r, 156, 1, 3), 1000);
  EXPECT_EQ(CalcWordConfidence(&r, 0, 2, 2), 0);
  EXPECT_EQ(CalcSentenceConfidence(0, 5, 0), 0);  // no frames
}

TEST_F(ListenTest, TreeResultFollowsTheBacktraceChain) {
  // Backtrace elements 5 -> 2 -> end: two words, element 2's first.
  e->pBacktraceArray = static_cast<_ISOWORD_BACKTRACE*>(heap_Calloc(hHeap, 6, sizeof(_ISOWORD_BACKTRACE)));
  e->NbrBacktraceAllocated = 6;
  e->pBacktraceArray[5] = {11, 2};
  e->pBacktraceArray[2] = {22, ISOWORD_NO_PREV};
  _WORDRESULT words[2] = {{~5, 100}, {1, 200}};
  u32 garbage[3] = {0, 0, 0};
  _DYNPROG_RESULT res{words, 2, garbage, garbage};
  e->FrameCount = 2;
  casrRaise(e, ARCHI_DISABLE_EXTRAEVENTDETECTION, "ARCHI_DISABLE_EXTRAEVENTDETECTION");
  EXPECT_EQ(cbIsoWordRecognised(&e->Tos, 35, 9, (TOSPARAM)&res, 2), 0);
  ASSERT_EQ(results.size(), 1u);
  ASSERT_EQ(results[0].iNbr, 2);
  EXPECT_EQ(results[0].words[0], (std::vector<u32>{22, 11}));
  EXPECT_EQ(results[0].words[1], (std::vector<u32>{1}));
  EXPECT_EQ(results[0].Type, CASRRESULTTYPE_FINAL);
  // A chain that leaves the array is not followed: the host gets an empty result.
  e->pBacktraceArray[2].u32PrevWordIdx = 9;
  EXPECT_EQ(cbIsoWordRecognised(&e->Tos, 35, 9, (TOSPARAM)&res, 2), 0);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1].iNbr, 0);
  // A chain that loops is not followed either.
  e->pBacktraceArray[2].u32PrevWordIdx = 5;
  EXPECT_EQ(cbIsoWordRecognised(&e->Tos, 35, 9, (TOSPARAM)&res, 2), 0);
  EXPECT_EQ(results.back().iNbr, 0);
}

}  // namespace
