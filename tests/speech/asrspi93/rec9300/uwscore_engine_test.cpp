// Scoring transcriptions against stored repetitions through the recognizer: label replay into
// the distance and scoring blocks, segments, the best transcription, a repetition that skips
// every phoneme, and the consistency check.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/include/host.h"
#include "speech/asrspi93/rec9300/uwtrain.h"
#include "speech/heapspi/heapspi.h"
#include "tests/speech/tap_support.h"
#include "tests/support/speech_fixture.h"
#include "tools/speechdata/speechdata.h"

namespace {

// Phenom 2 is silence, 3 and 4 speech. A label pair (a, b) gives 0 to the phenom whose
// columns are a in code book 0 and b in code book 1 and 100 per other column.
speechdata::Language scoringLanguage() {
  speechdata::Language l = speechdata::minimalLanguage();
  for (auto& c : l.CodeBooks)
    for (u32 s = 0; s < 4; ++s)
      for (u32 col = 0; col < 3; ++col) c.Prob[s * 3 + col] = s == col ? 0 : 100;
  return l;
}

const std::vector<u8> kSil = {0, 0}, kP3 = {1, 1}, kP4 = {2, 0};
std::vector<u32> g_prompts;

class UwScoreEngineTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    hostOsHeapUsage(osHeap, &before);
    e = casrOpen(hHeap, &kCallbacks, 0);
    ASSERT_NE(e, nullptr);
    blob = speechdata::writeLanguage(scoringLanguage());
    lang = casrImportData(hHeap, blob.data());
    ASSERT_EQ(casrActivateData(e, lang), 0);
    ASSERT_EQ(e->Tos.ActiveState, CASR_DATAREADY);
    ASSERT_EQ(casrRaise(e, 14, "ARCHI_USERWORDTRAININGSTART"), 0);
    ASSERT_EQ(casrRaise(e, 96, "ARCHI_RESIZEDISTANCEQUEUES", (TOSPARAM)e->pLang), 0);
    ASSERT_EQ(casrEngineSetState(e, CASR_UWTRAINED), 0);
    for (u32 t = 0; t < 3; ++t) transcription(t, {3, 4});
    g_prompts.clear();
  }
  void TearDown() override {
    // Closing frees whatever a training left: transcriptions, segmentation, stored labels.
    casrEngineSetState(e, CASR_DATAREADY);  // closing is refused in the training states
    EXPECT_EQ(casrClose(e), 0);
    casrCloseData(lang);
    HostHeapUsage after;
    hostOsHeapUsage(osHeap, &after);
    EXPECT_EQ(after.blocks, before.blocks);
    SpeechTest::TearDown();
  }
  void transcription(u32 t, std::vector<u16> phon) {
    if (e->UserWordUtt[t].pPhenoms) heap_Free(hHeap, e->UserWordUtt[t].pPhenoms);
    u16* p = static_cast<u16*>(heap_Alloc(hHeap, u32(2 * phon.size() + 2)));
    std::copy(phon.begin(), phon.end(), p);
    e->UserWordUtt[t] = {0, u32(phon.size()), p};
  }
  // Stores repetition u: each frame's label pair, padded to the label element.
  void repetition(u32 u, std::vector<std::vector<u8>> frames) {
    const u32 size = e->LabelOutQueue.pQ->Size;
    u8* buf = static_cast<u8*>(heap_Alloc(hHeap, u32(size * frames.size())));
    std::memset(buf, 0, size * frames.size());
    for (size_t f = 0; f < frames.size(); ++f) std::copy(frames[f].begin(), frames[f].end(), buf + f * size);
    if (e->UtteranceLabels[u]) heap_Free(hHeap, e->UtteranceLabels[u]);
    e->UtteranceLabels[u] = buf;
    e->pWriteLab[u] = e->pEndLab[u] = buf + size * frames.size();
  }
  // Silence 2 frames, phoneme 3 three, phoneme 4 three, silence 2.
  std::vector<std::vector<u8>> spoken() { return {kSil, kSil, kP3, kP3, kP3, kP4, kP4, kP4, kSil, kSil}; }
  std::vector<u16> segment(u32 t, u32 u) {
    const u16* s = casrGetSegmStart(e, t, u);
    return std::vector<u16>(s, s + e->UserWordUtt[t].NbrPhenoms + 2);
  }
  s32 score() { return ScoreTranscriptions(e, norm, len, &best, rejected, &anyRejected); }

  static s32 hostTrain(u32 prompt, _USERDATA*) {
    g_prompts.push_back(prompt);
    return 0;
  }
  static constexpr _CRECOGCALLBACKS kCallbacks = {nullptr,   nullptr, nullptr, nullptr,
                                                  hostTrain, nullptr, nullptr, nullptr};
  _ENGINE* e = nullptr;
  HostHeapUsage before{};
  std::vector<u8> blob;
  _DATAIMPORT* lang = nullptr;
  float norm[3][3] = {}, len[3][3] = {};
  u32 best = 7;
  u8 rejected[3] = {9, 9, 9}, anyRejected = 9;
};

// Three equal transcriptions of three equal repetitions: equal totals keep transcription 0;
// every segment holds the exits of phoneme 4, phoneme 3 and the leading silence.
TEST_F(UwScoreEngineTest, EqualTranscriptionsKeepTheFirst) {
  for (u32 u = 0; u < 3; ++u) repetition(u, spoken());
  ASSERT_EQ(score(), 0);
  EXPECT_EQ(best, 0u);
  EXPECT_EQ(anyRejected, 0);
  EXPECT_EQ((std::vector<u8>(rejected, rejected + 3)), (std::vector<u8>{0, 0, 0}));
  for (u32 t = 0; t < 3; ++t)
    for (u32 u = 0; u < 3; ++u) {
      EXPECT_EQ(segment(t, u), (std::vector<u16>{8, 5, 2, 0})) << t << u;
      EXPECT_FLOAT_EQ(len[t][u], 6.0f);
    }
  EXPECT_EQ(e->LastUserWordRes.NbrPhenoms, 4u);
  EXPECT_EQ(e->LastUserWordRes.StartIdx, 2u);
  EXPECT_EQ(e->LastUserWordRes.StopIdx, 8u);
}

// A transcription that fits worse loses to one that fits.
TEST_F(UwScoreEngineTest, LowestTotalWins) {
  for (u32 u = 0; u < 3; ++u) repetition(u, spoken());
  transcription(0, {4, 3});
  ASSERT_EQ(score(), 0);
  EXPECT_EQ(best, 1u);
  EXPECT_EQ(anyRejected, 0);
}

// A repetition of silence alone skips every phoneme on the optional path; unconfirmed, it is
// scored again in a second round with the path off and then goes through both phonemes.
TEST_F(UwScoreEngineTest, UnconfirmedSkipIsScoredAgainWithoutOptionalPath) {
  repetition(0, spoken());
  repetition(1, spoken());
  repetition(2, std::vector<std::vector<u8>>(10, kSil));
  ASSERT_EQ(score(), 0);
  EXPECT_EQ(anyRejected, 0);
  EXPECT_EQ(e->UserWordUtt[0].NbrPhenoms, 2u);
  EXPECT_EQ(segment(2, 2).size(), 4u);
  EXPECT_NE(segment(2, 2)[0], 0xFFFF);
  EXPECT_EQ(e->LastUserWordRes.NbrPhenoms, 4u);
}

// Two repetitions of silence alone confirm an empty reduction: that transcription's
// repetition is rejected.
TEST_F(UwScoreEngineTest, ConfirmedEmptyReductionRejects) {
  repetition(0, spoken());
  repetition(1, std::vector<std::vector<u8>>(10, kSil));
  repetition(2, std::vector<std::vector<u8>>(10, kSil));
  ASSERT_EQ(score(), 0);
  EXPECT_EQ(anyRejected, 1);
  EXPECT_EQ(rejected[0], 1);
}

// The consistency check rejects by the confidence thresholds.
TEST_F(UwScoreEngineTest, ConsistencyThresholds) {
  for (u32 u = 0; u < 3; ++u) repetition(u, spoken());
  ASSERT_EQ(score(), 0);
  struct Case {
    s32 thres1, thres2;
    u8 any;
    std::vector<u8> rejected;
  };
  for (const Case& c :
       {Case{10000, 10000, 0, {0, 0, 0}}, Case{-5000, -5000, 1, {1, 1, 1}}, Case{-5000, 5000, 1, {1, 0, 0}}}) {
    e->ParamList.ArchiParam.UWConfThres1 = c.thres1;
    e->ParamList.ArchiParam.UWConfThres2 = c.thres2;
    ASSERT_EQ(CheckConsistency(e, 0, rejected, &anyRejected), 0);
    EXPECT_EQ(anyRejected, c.any);
    EXPECT_EQ((std::vector<u8>(rejected, rejected + 3)), c.rejected);
  }
}

// The consistency check hands each repetition's confidence to its tap.
TEST_F(UwScoreEngineTest, ConfidencesGoToTheirTap) {
  for (u32 u = 0; u < 3; ++u) repetition(u, spoken());
  ASSERT_EQ(score(), 0);
  TapsOn taps({{"????", "REC", "CheckConsistency", "confValue"}});
  ASSERT_TRUE(taps.ok());
  ASSERT_EQ(CheckConsistency(e, 0, rejected, &anyRejected), 0);
  const auto lines = taps.lines(0);
  ASSERT_EQ(lines.size(), 3u);
  char last[16];
  std::snprintf(last, sizeof last, "%08x", unsigned(e->LastUserWordRes.ConfValue));
  EXPECT_EQ(lines.back(), last);
}

}  // namespace

#include "speech/asrspi93/rec9300/uwmodel.h"

namespace {

TEST(UwModelTables, ProbabilityByteTables) {
  const u32* plogp = uwPLogP();
  const std::pair<u32, u32> rows[] = {{0, 0}, {1, 585257}, {10, 4226446}, {50, 4973108}, {100, 1630276}, {255, 15278}};
  for (auto [b, v] : rows) EXPECT_NEAR(double(plogp[b]), double(v), 2.0) << b;
  const s16* avg = uwLogPAverage();
  EXPECT_EQ(avg[-255], -236);
  EXPECT_EQ(avg[0], 0);
  EXPECT_EQ(avg[255], 19);
}

// Counting after duration modelling: transcription {5, 4} over phoneme-3 and phoneme-4
// frames becomes 5 5 4 4 with segments of 1, 2, 1, 2 frames from the last state; every frame
// adds 50 to one code word per code book.
TEST_F(UwScoreEngineTest, CountsFromTheSegments) {
  for (u32 u = 0; u < 3; ++u) repetition(u, spoken());
  for (u32 t = 0; t < 3; ++t) transcription(t, {5, 4});
  ASSERT_EQ(score(), 0);
  ASSERT_EQ(DoDurationModeling(e, 0), 0);
  const _USERWORDUTT& w = e->UserWordUtt[0];
  ASSERT_EQ(std::vector<u16>(w.pPhenoms, w.pPhenoms + w.NbrPhenoms), (std::vector<u16>{5, 5, 4, 4}));
  EXPECT_EQ(segment(0, 1), (std::vector<u16>{8, 7, 5, 4, 2, 0}));
  e->NbrStates = w.NbrPhenoms;
  ASSERT_EQ(TrainInit(e), 0);
  TrainCountsFromAcq(e, 1, 0);
  const _COUNTMATRIX* m = e->Counts;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ((std::vector<u16>(m->SumCounts, m->SumCounts + 4)), (std::vector<u16>{50, 100, 50, 100}));
  // Code book 0: phoneme-4 frames carry label 2, phoneme-3 frames label 1.
  auto count = [&](const _COUNTMATRIX* c, u32 label, u32 j) { return c->Counts[label * 4 + j]; };
  EXPECT_EQ(count(m, 2, 0), 50);
  EXPECT_EQ(count(m, 2, 1), 100);
  EXPECT_EQ(count(m, 1, 2), 50);
  EXPECT_EQ(count(m, 1, 3), 100);
  EXPECT_EQ(count(m->Next, 0, 1), 100);  // code book 1: label 0 on phoneme-4 frames
  TrainFree(e);
  EXPECT_EQ(e->Counts, nullptr);
}

// Training replaces each state by the language state closest to its frames' labels: the
// phoneme-3 frames were aligned with phenom 5, whose model they fit less well than 3's.
TEST_F(UwScoreEngineTest, TrainedStatesFollowTheLabels) {
  for (u32 u = 0; u < 3; ++u) repetition(u, spoken());
  for (u32 t = 0; t < 3; ++t) transcription(t, {5, 4});
  ASSERT_EQ(score(), 0);
  ASSERT_EQ(DoDurationModeling(e, 0), 0);
  _USERWORDUTT& w = e->UserWordUtt[0];
  e->NbrStates = w.NbrPhenoms;
  ASSERT_EQ(TrainInit(e), 0);
  TrainModels(e, 0);
  EXPECT_EQ(std::vector<u16>(w.pPhenoms, w.pPhenoms + w.NbrPhenoms), (std::vector<u16>{3, 3, 4, 4}));
  EXPECT_EQ(e->Counts, nullptr);
  // A silence entry is never replaced.
  w.pPhenoms[1] = e->UserWordSilPhenom;
  ASSERT_EQ(TrainInit(e), 0);
  TrainModels(e, 0);
  EXPECT_EQ(std::vector<u16>(w.pPhenoms, w.pPhenoms + w.NbrPhenoms), (std::vector<u16>{3, 2, 4, 4}));
}

}  // namespace

namespace {

// Decisions on ACCEPT: the next repetition, the last one, and a last one too short.
TEST_F(UwScoreEngineTest, AcknowledgeOnAccept) {
  EXPECT_EQ(casrAcknowledge(e, UW_DECISION_OK), ERR_WRONG_STATE);
  ASSERT_EQ(casrEngineSetState(e, CASR_ACCEPT), 0);
  EXPECT_EQ(casrAcknowledge(e, 7), ERR_INVALID_SPI);
  for (u32 u = 0; u < 3; ++u) e->UserWordUtt[u].SpeechFrames = 40;
  e->CurrUttIdx = 1;
  EXPECT_EQ(casrAcknowledge(e, UW_DECISION_OK), 0);
  EXPECT_EQ(e->Tos.ActiveState, CASR_PROMPT);
  EXPECT_EQ(e->CurrUttIdx, 2);
  ASSERT_EQ(casrEngineSetState(e, CASR_ACCEPT), 0);
  EXPECT_EQ(casrAcknowledge(e, UW_DECISION_OK), 0);
  EXPECT_EQ(e->Tos.ActiveState, CASR_CONFIRM);
  EXPECT_EQ(e->CurrUttIdx, 3);
  EXPECT_EQ(g_prompts, (std::vector<u32>{PROMPTTYPE_START, PROMPTTYPE_CONFIRM}));
  // A third repetition of 20 frames: refused by the engine, recorded again.
  e->CurrUttIdx = 2;
  e->UserWordUtt[2].SpeechFrames = 20;
  repetition(2, spoken());
  ASSERT_EQ(casrEngineSetState(e, CASR_ACCEPT), 0);
  EXPECT_EQ(casrAcknowledge(e, UW_DECISION_OK), 0);
  EXPECT_EQ(e->Tos.WarningLog, u32(WARNG_SPEECHTOOSHORT));
  EXPECT_EQ(e->Tos.ActiveState, CASR_PROMPT);
  EXPECT_EQ(e->CurrUttIdx, 2);
  EXPECT_EQ(e->UserWordUtt[2].pPhenoms, nullptr);
  EXPECT_EQ(e->pWriteLab[2], e->UtteranceLabels[2]);
  EXPECT_EQ(g_prompts.back(), u32(PROMPTTYPE_START));
}

TEST_F(UwScoreEngineTest, RejectedRepetitionsMoveTheKeptOnesForward) {
  for (u32 u = 0; u < 3; ++u) repetition(u, spoken());
  transcription(2, {4});
  u8* labels2 = e->UtteranceLabels[2];
  e->CurrUttIdx = 3;
  const u8 one[3] = {0, 1, 0};
  RejectTrainUtters(e, one);
  EXPECT_EQ(e->CurrUttIdx, 2);
  EXPECT_EQ(e->UserWordUtt[1].NbrPhenoms, 1u);
  EXPECT_EQ(e->UtteranceLabels[1], labels2);
  EXPECT_EQ(e->UserWordUtt[2].pPhenoms, nullptr);
  EXPECT_EQ(e->pWriteLab[2], e->UtteranceLabels[2]);
  EXPECT_EQ(e->UWUttNotAcceptedByEngine, 1);
  e->CurrUttIdx = 3;
  const u8 two[3] = {1, 1, 0};
  RejectTrainUtters(e, two);
  EXPECT_EQ(e->CurrUttIdx, 0);
  for (u32 u = 0; u < 3; ++u) EXPECT_EQ(e->UserWordUtt[u].pPhenoms, nullptr);
}

// Confirming the third repetition trains the word: the host gets the trained states, the
// training blocks are removed and the end is prompted.
TEST_F(UwScoreEngineTest, ConfirmTrainsAndHandsOverTheWord) {
  for (u32 u = 0; u < 3; ++u) repetition(u, spoken());
  for (u32 t = 0; t < 3; ++t) transcription(t, {5, 4});
  void* word = nullptr;
  u32 size = 0;
  e->bUserWordTraining = 1;
  e->AddrUserWordBuff = &word;
  e->AddrUserWordBuffSize = &size;
  e->CurrUttIdx = 3;
  ASSERT_EQ(casrEngineSetState(e, CASR_CONFIRM), 0);
  EXPECT_EQ(casrAcknowledge(e, UW_DECISION_OK), 0);
  EXPECT_EQ(e->Tos.ActiveState, CASR_UWTRAINED);
  ASSERT_NE(word, nullptr);
  ASSERT_EQ(size, 8u);
  const u16* w = static_cast<const u16*>(word);
  EXPECT_EQ(std::vector<u16>(w, w + 4), (std::vector<u16>{3, 3, 4, 4}));
  heap_Free(hHeap, word);
  EXPECT_EQ(tosGetBlockPtr(&e->Tos, 33), nullptr);
  EXPECT_EQ(tosGetBlockPtr(&e->Tos, 34), nullptr);
  EXPECT_EQ(e->bUserWordTraining, 0);
  EXPECT_EQ(e->ppUserwordSegmentation, nullptr);
  EXPECT_EQ(g_prompts, (std::vector<u32>{PROMPTTYPE_TRAINEND}));
}

// Repetitions that the trained word does not fit are recorded again.
TEST_F(UwScoreEngineTest, InconsistentRepetitionsAreRecordedAgain) {
  for (u32 u = 0; u < 3; ++u) repetition(u, spoken());
  e->ParamList.ArchiParam.UWConfThres1 = -5000;
  e->ParamList.ArchiParam.UWConfThres2 = -5000;
  e->bUserWordTraining = 1;
  e->CurrUttIdx = 3;
  ASSERT_EQ(casrEngineSetState(e, CASR_CONFIRM), 0);
  EXPECT_EQ(casrAcknowledge(e, UW_DECISION_OK), 0);
  EXPECT_EQ(e->Tos.WarningLog, u32(WARNG_TRAINSESSIONINCONSIST));
  EXPECT_EQ(e->CurrUttIdx, 0);
  EXPECT_EQ(e->Tos.ActiveState, CASR_PROMPT);
  EXPECT_EQ(e->bUserWordTraining, 1);
  EXPECT_EQ(g_prompts, (std::vector<u32>{PROMPTTYPE_START}));
}

}  // namespace
