// The whole recognizer chain in one process: a language, a context and an utterance of label
// frames go through the service layer, the recognizer, the distance block and the search,
// and the word the labels spell out must come back with a real confidence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "speech/asrspi93/asrspiint.h"
#include "speech/rsrc/rsrc.h"
#include "tests/speech/tree_support.h"
#include "tests/support/speech_fixture.h"
#include "tools/speechdata/speechdata.h"

namespace {

// Label columns of the two code books: 0 silence, 1 and 2 the two words, 3 the garbage
// models. A label l costs 0 in column l and kMiss elsewhere; the garbage column costs
// kGarbage whatever the label, between a right and a wrong model.
constexpr u8 kMiss = 200, kGarbage = 50;
constexpr u32 kCols = 4;

speechdata::CodeBook labelBook(u32 compStart) {
  speechdata::CodeBook c = speechdata::makeCodeBook(12, compStart, 2, 2, kCols, kCols, 0);
  c.Prob.clear();
  for (u32 l = 0; l < kCols; ++l)
    for (u32 col = 0; col < kCols; ++col) c.Prob.push_back(col == 3 ? kGarbage : (col == l ? 0 : kMiss));
  return c;
}

// The tree language with phoneme 2 (silence) on column 0, phoneme 6 on column 1, phoneme 7
// on column 2 and every other state, garbage models included, on the garbage column.
speechdata::Language labelLanguage() {
  speechdata::Language l = treeLanguage();
  l.CodeBooks = {labelBook(0), labelBook(12)};
  for (auto& row : l.TiedStates) row = {3, 3};
  l.TiedStates[0] = {0, 0};
  l.TiedStates[6 - 2] = {1, 1};
  l.TiedStates[7 - 2] = {2, 2};
  l.ErgodicStates = {{19}, {19}};
  l.ErgodicPhenomes = {{0}, {1}};
  l.ErgodicPenalties = {0, 0};
  return l;
}

struct Got {
  s32 type = -1;
  std::vector<std::vector<u32>> words;
  std::vector<s32> conf;
  std::vector<_ASRBASE_RECWORD> first;                          // the first sentence's words
  std::vector<std::vector<_ASRBASE_ALTERNATIVE>> alternatives;  // of each of those words
};
Got* g_got = nullptr;
s32 onResult(_ASRBASE_RESULT* r, uintptr_t) {
  g_got->type = r->Type;
  for (s32 i = 0; i < r->iNbr; ++i) {
    std::vector<u32> w;
    for (s32 k = 0; k < r->pSentences[i].iNbrWords; ++k)
      w.push_back(r->pSentences[i].pWords[k].pAlternatives[0].idWord);
    g_got->words.push_back(w);
    g_got->conf.push_back(r->pSentences[i].iConf);
  }
  for (s32 k = 0; r->iNbr > 0 && k < r->pSentences[0].iNbrWords; ++k) {
    const _ASRBASE_RECWORD& w = r->pSentences[0].pWords[k];
    g_got->first.push_back(w);
    g_got->alternatives.emplace_back(w.pAlternatives, w.pAlternatives + w.iNbrAlternatives);
  }
  return 0;
}

class EndToEndLabels : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    g_got = &got;
    ASSERT_EQ(rsrc_Open(hHeap, nullptr, nullptr, nullptr, &hRsrc), 0);
    ASSERT_EQ(asrspi_OpenEngine(hRsrc, ASRBASE_UTTFORMAT_LABELS_11KHZ, &h), 0);
  }
  void TearDown() override {
    EXPECT_EQ(asrspi_CloseEngine(h), 0);
    rsrc_Close(hRsrc);
    g_got = nullptr;
    SpeechTest::TearDown();
  }
  // Silence, `n` frames of the word's label, silence; the silence frames carry the flag bit.
  void say(u8 label, u32 n) {
    std::vector<u8> frames;
    auto put = [&](u8 l, bool sil, u32 count) {
      for (u32 i = 0; i < count; ++i) frames.insert(frames.end(), {u8(l | (sil ? 0x80 : 0)), l, 0, 0});
    };
    put(0, true, 20);
    put(label, false, n);
    put(0, true, 20);
    s32 finished = 0;
    ASSERT_EQ(asrspi_Acquisition(h, frames.data(), u32(frames.size()), &finished), 0);
  }

  _YK_SAFEHANDLE_TAG hRsrc{};
  void* h = nullptr;
  Got got;
};

// Each context kind (n-best and tree search) over the same language: the word whose label
// fills the speech frames wins between its start and stop silences with a high confidence;
// speech that fits only the garbage models still gives a sentence, but one with a confidence
// too low to accept.
TEST_F(EndToEndLabels, SpokenWordWinsAndGarbageIsNotTrusted) {
  struct Case {
    u32 contextType;
    u8 label;
    std::vector<u32> words;
    bool trusted;
  };
  const Case cases[] = {
      {2, 1, {0, 1, 3}, true}, {2, 2, {0, 2, 3}, true}, {2, 3, {}, false},
      {0, 1, {0, 1, 3}, true}, {0, 2, {0, 2, 3}, true}, {0, 3, {}, false},
  };
  // One language for every case: each context activation follows an utterance, so a tree
  // context is activated again while the search has the distance block disabled.
  const std::vector<u8> lang = speechdata::writeLanguage(labelLanguage());
  ASSERT_EQ(asrspi_ActivateLng(h, lang.data()), 0);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "context type " << k.contextType << " label " << int(k.label));
    got = {};
    speechdata::Context c = treeContext({{{1, {7}}}, {{1, {8}}}});
    c.ContextType = k.contextType;
    const std::vector<u8> ctx = speechdata::writeContext(c);
    ASSERT_EQ(asrspi_ActivateCtx(h, ctx.data(), 0), 0);
    _ASRBASE_SIGNALCALLBACKS sig{};
    _ASRSPI_RECOGCALLBACKS cbs{onResult, &sig};
    ASSERT_EQ(asrspi_Start(h, 0, &cbs, 0), 0);
    say(k.label, 30);
    _ASRSPI_STATE s{};
    ASSERT_EQ(asrspi_GetState(h, &s), 0);
    if (s == ASRBASE_RECOGNIZING) {
      ASSERT_EQ(asrspi_Stop(h), 0);
    }
    if (k.trusted) {
      EXPECT_EQ(got.type, ASRBASE_RESULTTYPE_FINAL);
      ASSERT_FALSE(got.words.empty());
      EXPECT_EQ(got.words[0], k.words);
      EXPECT_GT(got.conf[0], 9000);
      // After rescoring the spoken word spans its 30 frames (20 to 50, in samples) and is
      // trusted on its own.
      ASSERT_EQ(got.first.size(), 3u);
      if (k.contextType == 0) {
        EXPECT_NEAR(double(got.first[1].TimeInfo.TimeBegin), 20.0 * 110, 110.0);
        EXPECT_NEAR(double(got.first[1].TimeInfo.TimeEnd), 50.0 * 110, 110.0);
        EXPECT_GT(got.alternatives[1][0].iConf, 9000);
      }
    } else {
      EXPECT_TRUE(got.type == ASRBASE_RESULTTYPE_REJECTED || got.words.empty() || got.conf[0] < 1000);
    }
  }
}

// A spelling context rescores the letter against every letter: the spoken one is certain
// (confidence 0 from its share of 1); any other hypothesis the search keeps is impossible
// (6000).
TEST_F(EndToEndLabels, SpelledLetterConfidencesComeFromTheRescoringScores) {
  const std::vector<u8> lang = speechdata::writeLanguage(labelLanguage());
  ASSERT_EQ(asrspi_ActivateLng(h, lang.data()), 0);
  for (u8 label : {u8{1}, u8{2}}) {
    got = {};
    speechdata::Context c = treeContext({{{1, {7}}}, {{1, {8}}}});
    c.ContextType = 1;
    const std::vector<u8> ctx = speechdata::writeContext(c);
    ASSERT_EQ(asrspi_ActivateCtx(h, ctx.data(), 0), 0);
    _ASRBASE_SIGNALCALLBACKS sig{};
    _ASRSPI_RECOGCALLBACKS cbs{onResult, &sig};
    ASSERT_EQ(asrspi_Start(h, 0, &cbs, 0), 0);
    say(label, 30);
    _ASRSPI_STATE s{};
    ASSERT_EQ(asrspi_GetState(h, &s), 0);
    if (s == ASRBASE_RECOGNIZING) {
      ASSERT_EQ(asrspi_Stop(h), 0);
    }
    ASSERT_EQ(got.alternatives.size(), 3u) << int(label);
    const std::vector<_ASRBASE_ALTERNATIVE>& letter = got.alternatives[1];
    ASSERT_FALSE(letter.empty()) << int(label);
    EXPECT_EQ(letter[0].idWord, label);
    EXPECT_EQ(letter[0].iConf, 0);
    // Every alternative's confidence is its share of the rescoring scores.
    s32 best = letter[0].lScore;
    for (const auto& a : letter) best = std::min(best, a.lScore);
    float sum = 0.0f;
    for (const auto& a : letter) sum += std::exp(float(best - a.lScore) / 1000.0f);
    for (const auto& a : letter) {
      const float q = std::exp(float(best - a.lScore) / 1000.0f) / sum;
      EXPECT_EQ(a.iConf, q <= 0.001f ? 6000 : s32(-868.5889892578125f * std::log(q) + 0.5f)) << a.idWord;
    }
  }
}

}  // namespace
