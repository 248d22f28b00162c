// N-best search block: recognition of scripted utterances, the n-best list, pruning, active
// words, parameters, garbage sums, end of speech and the controls.
#include <algorithm>
#include <cstdio>

#include "tests/speech/nbest_support.h"
#include "tests/speech/tap_support.h"

using namespace speechdata;

namespace {

using NBest = NBestBlockTest;

// Script rows: 0 silence, 1 "A" (phoneme 3), 2 "B" (phoneme 4). Phonemes 0 and 1 are the
// garbage models.
const std::vector<std::vector<s16>> kRows = {{30, 40, 0, 50, 50, 90}, {30, 40, 50, 0, 40, 90}, {30, 40, 50, 40, 0, 90}};

// start silence (0) -> A (1) | B (2) -> stop silence (3).
Context choice() {
  Context c;
  c.Words = {
      {0x01, {units({0})}, {1, 2}}, {0x80, {units({1})}, {3}}, {0x80, {units({2})}, {3}}, {0x02, {units({0})}, {}}};
  return c;
}

// One word that starts and ends a sentence.
Context oneWord() {
  Context c;
  c.Words = {{0x03, {units({1})}, {}}};
  return c;
}

TEST_F(NBest, TheSpokenSentenceWins) {
  dist.rows = kRows;
  for (bool optSil : {true, false}) {
    for (auto [spoken, word] : {std::pair<u8, u32>{1, 1}, {2, 2}}) {
      start(choice(), optSil);
      frames({0, 0, spoken, spoken, spoken, 0, 0});
      const auto hyps = stop();
      ASSERT_FALSE(hyps.empty()) << optSil;
      EXPECT_EQ(hyps[0], (std::vector<u32>{0, word, 3})) << optSil << " " << int(spoken);
      ASSERT_EQ(h->controls.size(), 1u);
      EXPECT_EQ(h->controls[0].control, DYNPROG_WORDRECOGNISED);
      EXPECT_EQ(h->controls[0].param1, (TOSPARAM)&nb()->Result);
      // Best first: the first hypothesis scores AccumulatedScore, the others no better;
      // the last word ends in the last frame and word ends follow each other in time.
      EXPECT_EQ(result()->Score, nb()->AccumulatedScore);
      // (Scores are u32 and wrap below 0: menu words carry a negative penalty.)
      s32 prev = s32(result()->Score);
      for (auto* H = result(); H; H = H->pNext) {
        EXPECT_GE(s32(H->Score), prev);
        prev = s32(H->Score);
        u32 t = 0;
        const _DYNPROG_RESULT_NODE* w = H->pInfo;
        for (; w->pNext; w = w->pNext) {
          EXPECT_GT(w->ExitTime, t);
          t = w->ExitTime;
        }
        EXPECT_EQ(w->ExitTime, 6u);
        EXPECT_EQ(w->Score, H->Score);
      }
      EXPECT_LE(hyps.size(), 10u);
    }
  }
}

TEST_F(NBest, TheNextHypothesisTakesTheAlternativeAtAWordEnd) {
  // start (0) -> A (1) | B (2) -> C (4, phoneme 5) -> stop (3): C's word end merges its two
  // word pairs, so the path through B is the alternative behind the path through A.
  Context c = choice();
  c.Words[1].Followers = {4};
  c.Words[2].Followers = {4};
  c.Words.push_back({0x80, {units({3})}, {3}});
  dist.rows = kRows;
  dist.rows.push_back({30, 40, 50, 60, 60, 0});
  for (bool optSil : {true, false}) {
    start(c, optSil);
    frames({0, 0, 1, 1, 3, 3, 0, 0});
    EXPECT_EQ(stop(), (std::vector<std::vector<u32>>{{0, 1, 4, 3}, {0, 2, 4, 3}})) << optSil;
    const _DYNPROG_RESULT_NODE* second = result()->pNext;
    // The second path pays B's extra 40 in both frames; with a silence of their own, both
    // words spend one of the two frames in it. The word ends carry that difference from B's
    // end on.
    const u32 diff = optSil ? 80 : 40;
    EXPECT_EQ(second->Score - result()->Score, diff) << optSil;
    const _DYNPROG_RESULT_NODE* a = result()->pInfo->pNext;
    const _DYNPROG_RESULT_NODE* b = second->pInfo->pNext;
    EXPECT_EQ(a->ExitTime, b->ExitTime);
    EXPECT_EQ(b->Score - a->Score, diff);
  }
}

// The debug taps of the search, switched on: the frame's distances, its threshold, every
// state after the step and the best one.
TEST_F(NBest, DebugTapsFollowTheSearch) {
  dist.rows = kRows;
  TapsOn taps({{"????", "NBestDynProg", "NBestDynProgProcess", "LocalDistances"},
               {"????", "NBestDynProg", "DynProgAccNBestOptSil", "Pruning"},
               {"????", "NBestDynProg", "WriteDPStAfterPruning", "AllStates"},
               {"????", "NBestDynProg", "WriteDPStAfterPruning", "BestPaths"}});
  ASSERT_TRUE(taps.ok());
  start(choice());
  const std::vector<u8> script = {0, 0, 1};
  std::vector<s32> offsets;  // each frame's distances are reduced by the minimum before it
  for (u8 row : script) {
    offsets.push_back(nb()->sMin);
    frames({row});
  }

  // One 16-bit item per phoneme and frame: not computed, or the script's distance.
  const auto dists = taps.lines(0);
  ASSERT_EQ(dists.size(), script.size() * 6);
  for (u32 f = 0; f < script.size(); ++f)
    for (u32 p = 0; p < 6; ++p) {
      char want[8];
      std::snprintf(want, sizeof want, "%04x", unsigned(u16(kRows[script[f]][p] - offsets[f])));
      const std::string& got = dists[f * 6 + p];
      EXPECT_TRUE(got == "7fff" || got == want) << f << " " << p << " " << got;
    }
  EXPECT_EQ(dists[2], "0000");  // the start silence's phoneme is needed in the first frame

  const auto pruning = taps.lines(1);
  ASSERT_EQ(pruning.size(), script.size());
  for (u32 f = 0; f < script.size(); ++f)
    EXPECT_EQ(TapsOn::values(pruning[f]),
              (std::vector<double>{double(f), double(nb()->ClipMaxTreshold + nb()->sMinClip)}));

  // The last frame's states: its head, then a line per active state; the best one again.
  const auto all = taps.lines(2);
  const auto head = std::find_if(all.rbegin(), all.rend(),
                                 [](const std::string& l) { return l.find("# Frame:") != std::string::npos; });
  ASSERT_NE(head, all.rend());
  char want[128];
  std::snprintf(want, sizeof want, "# Frame: %5u | NbrActive : %5u |", 2u, nb()->uNbrOfActiveStates);
  EXPECT_NE(head->find(want), std::string::npos) << *head;
  EXPECT_EQ(u32(head - all.rbegin()), nb()->uNbrOfActiveStates);
  const auto best = taps.lines(3);
  ASSERT_EQ(best.size(), 2 * script.size());
  std::snprintf(want, sizeof want, "| Sc %5d |BT : ", int(nb()->sMin));
  EXPECT_NE(best.back().find(want), std::string::npos) << best.back();
}

// With the facility on, a follower word that starts with a phoneme the language lacks stops
// the program; with it off, the search only never reaches that word.
TEST_F(NBest, ForeignPhonemeAssertsWhenDebugging) {
  dist.rows = kRows;
  start(choice(), false);
  _DICTSTATE& first = info()->pStateInDict[info()->pBeginOfWords[info()->pBeginOfWords[1]]];
  first.StateIndex = u16((9u << 2) | (first.StateIndex & 3u));
  EXPECT_DEATH(
      {
        TapsOn on({});
        frames({0, 0});
      },
      "");
  frames({0, 0, 2, 2, 2, 0, 0});
  const auto hyps = stop();
  ASSERT_FALSE(hyps.empty());
  EXPECT_EQ(hyps[0], (std::vector<u32>{0, 2, 3}));
}

TEST_F(NBest, PruningDropsTheUnspokenBranch) {
  dist.rows = kRows;
  h->keyU32(1, 11, 30);  // threshold 30: B's 40 per frame is out
  start(choice());
  frames({0, 1});
  const u32 pruned = nb()->uNbrOfActiveStates;
  frames({1, 0, 0});
  EXPECT_EQ(stop(), (std::vector<std::vector<u32>>{{0, 1, 3}}));
  // The same utterance without the tight threshold keeps more states alive.
  h = std::make_unique<SpeechBlockHarness>(ConstructNBestDynProg, 2, 0, "NBestDynProg");
  start(choice());
  frames({0, 1});
  EXPECT_GT(nb()->uNbrOfActiveStates, pruned);
}

TEST_F(NBest, EqualMinimaGoToAStopWord) {
  // Two start words with the same pronunciation; only word 1 ends a sentence. Word 1's state
  // is seen first and keeps the minimum against word 0's equal one.
  Context c;
  c.Words = {{0x01, {units({1})}, {}}, {0x03, {units({1})}, {}}};
  dist.rows = kRows;
  start(c);
  ASSERT_EQ(nb()->pDynProg->pStateInDict, info()->pStateInDict + info()->pBeginOfWords[4]);
  frames({1});
  ASSERT_NE(nb()->pStsMinState, nullptr);
  EXPECT_EQ(dictWordOf(info()->pStateInDict, u32(nb()->pStsMinState - info()->pStateInDict)), 1u);
}

TEST_F(NBest, NodeShortageStopsTheSearchWithAnError) {
  dist.rows = kRows;
  start(choice());
  const u8 sil = 1, labels[4] = {0, 0, 0, 0};
  h->feed(0, &sil);
  h->feed(1, labels);
  // The frame is queued; from now on no search node can be had.
  _FASTALLO_INST& fa = h->tos()->FastAllocHeap;
  const u16 chunk = fa.ChunkSize;
  fa.ChunkSize = 1;
  fa.FreeMemorySize = 0;
  for (auto& l : fa.pFreeNodes) l = nullptr;
  h->controls.clear();
  h->run();
  fa.ChunkSize = chunk;
  frames({0});
  EXPECT_EQ(h->errorLog(), 65536u + DYNPROG_ERR_TOMANYSTATESACTIVE);
  ASSERT_EQ(h->controls.size(), 1u);
  EXPECT_EQ(h->controls[0].control, DYNPROG_ERRORSTOP);
  EXPECT_EQ(nb()->u16FrameCounter, 0);  // idle after the failing frame
}

TEST_F(NBest, MarkedLastPhonemesAddWordBoundaries) {
  useLanguage(tonalNBestLanguage());
  dist.rows = kRows;
  start(choice());
  frames({0, 0, 1, 1, 0, 0});
  const auto hyps = stop();
  ASSERT_FALSE(hyps.empty());
  // Each word but the last may also end at its marked last phoneme; the words stay in order.
  std::vector<u32> words;
  u32 marked = 0;
  for (auto* w = result()->pInfo; w; w = w->pNext) {
    const u16 e = info()->pStateInDict[w->StateNbr].StateIndex;
    marked += (e & DICT_ENDBACKTRACE) ? 1 : 0;
    EXPECT_TRUE(e & (DICT_ENDBACKTRACE | DICT_PRON_END)) << w->StateNbr;
    const u32 word = dictWordOf(info()->pStateInDict, w->StateNbr);
    if (words.empty() || words.back() != word) words.push_back(word);
  }
  EXPECT_EQ(words, (std::vector<u32>{0, 1, 3}));
  EXPECT_GT(marked, 0u);
}

TEST_F(NBest, OneWordWithoutAlternativesGivesOneHypothesis) {
  dist.rows = {{5, 7, 20, 10, 90, 90}};
  start(oneWord());
  frames({0, 0});
  // Frame 0: the word's phoneme state scores 10 and its silence 20; frame 1 (offset 10): the
  // silence is entered from the phoneme (10 + 10), the phoneme stays at 10.
  EXPECT_EQ(nb()->sMin, 10);
  EXPECT_EQ(nb()->AccumulatedScore, 10u);
  const auto hyps = stop();
  ASSERT_EQ(hyps.size(), 1u);
  EXPECT_EQ(hyps[0], (std::vector<u32>{0}));
  const _DYNPROG_RESULT_NODE* w = result()->pInfo;
  EXPECT_EQ(w->StateNbr, 1u);  // the pronunciation end
  EXPECT_EQ(w->ExitTime, 1u);
  EXPECT_EQ(w->Score, 10u);
  EXPECT_EQ(result()->Score, 10u);
}

TEST_F(NBest, TwoSentenceEndsWithoutAlternativesEndTheList) {
  Context c;
  c.Words = {{0x03, {units({1})}, {}}, {0x03, {units({2})}, {}}};
  dist.rows = kRows;
  start(c);
  _DYNPROG_PARAM p{300, 3, 0, 500, 0};
  ASSERT_EQ(h->control(DYNPROG_SET_PARAM_LIST, (TOSPARAM)&p), 1);
  frames({1, 1, 0});
  EXPECT_EQ(stop(), (std::vector<std::vector<u32>>{{0}, {1}}));
}

TEST_F(NBest, MaxNBestZeroStillGivesOneHypothesis) {
  dist.rows = kRows;
  start(choice());
  _DYNPROG_PARAM p{300, 0, 0, 500, 0};
  ASSERT_EQ(h->control(DYNPROG_SET_PARAM_LIST, (TOSPARAM)&p), 1);
  frames({0, 1, 1, 0});
  EXPECT_EQ(stop().size(), 1u);
}

TEST_F(NBest, NoSentenceEndRaisesNoWordRecognised) {
  dist.rows = kRows;
  start(choice());
  frames({0});  // only the start silence has been reached
  EXPECT_TRUE(stop().empty());
  EXPECT_EQ(result(), nullptr);
  ASSERT_EQ(h->controls.size(), 1u);
  EXPECT_EQ(h->controls[0].control, DYNPROG_NOWORDRECOGNISED);
}

TEST_F(NBest, DistancesComeOncePerPhonemeAndFrame) {
  dist.rows = kRows;
  start(choice());
  frames({0, 1, 1});
  const s16 before = nb()->sMin;
  const u32 acc = nb()->AccumulatedScore;
  frames({1});
  for (u32 p = 0; p < 6; ++p) EXPECT_LE(dist.calls[p], 1u) << p;
  // Each frame's distances lose the previous frame's minimum, which the total collects.
  EXPECT_EQ(dist.offset, before);
  EXPECT_EQ(nb()->AccumulatedScore, acc + u32(before));
  EXPECT_EQ(dist.speech, (std::vector<u8>{1, 1, 1, 1}));
}

TEST_F(NBest, PassesWithoutLabelsOrSilenceFlags) {
  dist.rows = kRows;
  start(choice());
  const u8 sil = 0;
  h->feed(0, &sil);
  h->run();  // no label: nothing happens, not even the frame count
  EXPECT_EQ(nb()->u16FrameCounter, 65535);
  // With the silence reader stopped, the labels alone drive the search with Speech = 1.
  ASSERT_EQ(h->control(DYNPROG_STOP_SIL_QUEUE), 1);
  const u8 labels[4] = {0, 0, 0, 0};
  h->feed(1, labels);
  h->run();
  EXPECT_EQ(nb()->u16FrameCounter, 0);
  EXPECT_EQ(dist.speech, (std::vector<u8>{1}));
}

TEST_F(NBest, GarbageSumsGrowAndRestartWithTheContext) {
  dist.rows = kRows;
  start(choice());
  frames({0, 1});
  const _DYNPROG_RESULT& r = nb()->Result;
  EXPECT_EQ(r.GarbageSize, 150u);
  EXPECT_EQ(std::vector<u32>(r.pSingleWordGarbage, r.pSingleWordGarbage + 3), (std::vector<u32>{0, 30, 60}));
  EXPECT_EQ(std::vector<u32>(r.pSentenceGarbage, r.pSentenceGarbage + 3), (std::vector<u32>{0, 40, 80}));
  frames(std::vector<u8>(149, 0));
  EXPECT_EQ(r.GarbageSize, 300u);
  EXPECT_EQ(r.pSingleWordGarbage[151], 151u * 30);
  // A new utterance keeps them; a new context starts them again.
  ASSERT_EQ(h->control(DYNPROG_START), 1);
  EXPECT_EQ(r.GarbageSize, 300u);
  ASSERT_EQ(h->control(DYNPROG_CHANGECTX, (TOSPARAM)info()), 1);
  EXPECT_EQ(r.GarbageSize, 0u);
}

TEST_F(NBest, EndOfSpeechAfterTheThresholdInTheStopWord) {
  dist.rows = kRows;
  start(oneWord());
  _DYNPROG_PARAM p{300, 10, 1, 20, 0};  // 20 ms: more than 2 frames
  ASSERT_EQ(h->control(DYNPROG_SET_PARAM_LIST, (TOSPARAM)&p), 1);
  h->controls.clear();
  FILE* trace = std::tmpfile();
  ASSERT_NE(trace, nullptr);
  ASSERT_EQ(dbg_Init(DBG_LEVEL_DETAIL, trace, nullptr, nullptr, 0, nullptr, nullptr, 0), 0);
  frames({1, 1, 1, 1, 1});
  dbg_Close();
  ASSERT_EQ(h->controls.size(), 1u);
  EXPECT_EQ(h->controls[0], (RaisedControl{1, DYNPROG_TSDETECTED, 2, 0}));
  EXPECT_EQ(nb()->u16FrameCounter, 2);  // the block went idle
  // The detail trace tells the frame of the decision and of the event, once each.
  std::string traced;
  std::rewind(trace);
  for (int c; (c = std::fgetc(trace)) != EOF;) traced += char(c);
  std::fclose(trace);
  EXPECT_NE(traced.find("f:CheckTSCondition Time : 2\n"), std::string::npos) << traced;
  const std::string event =
      "f:NBestDynProgProcess EndOfSpeech on DynprogBlock, Frame 2. Sending DYNPROG_TSDETECTED...\n";
  EXPECT_NE(traced.find(event), std::string::npos) << traced;
  EXPECT_EQ(std::count(traced.begin(), traced.end(), '\n'), 2) << traced;
  // Without end-of-speech detection nothing is raised.
  start(oneWord());
  p.TSEnable = 0;
  ASSERT_EQ(h->control(DYNPROG_SET_PARAM_LIST, (TOSPARAM)&p), 1);
  h->controls.clear();
  frames({1, 1, 1, 1, 1});
  EXPECT_TRUE(h->controls.empty());
}

TEST_F(NBest, Parameters) {
  ASSERT_EQ(h->init(hHeap), 0);
  // Profile defaults.
  EXPECT_EQ(nb()->uCountSilenceThreshold, 50u);
  EXPECT_EQ(nb()->uOriCountSilenceThreshold, 500u);
  EXPECT_EQ(nb()->Alfa, 25u);
  EXPECT_EQ(nb()->ClipMaxTreshold, 5500);
  EXPECT_EQ(h->block()->InputQueues[1].Size, 4);
  _DYNPROG_PARAM p{1234, 7, 1, 400, 99};
  ASSERT_EQ(h->control(DYNPROG_SET_PARAM_LIST, (TOSPARAM)&p), 1);
  EXPECT_EQ(nb()->uCountSilenceThreshold, 40u);
  _DYNPROG_PARAM q{0, 0, 0, 0, 5};
  ASSERT_EQ(h->control(DYNPROG_GET_PARAM_LIST, (TOSPARAM)&q), 1);
  EXPECT_EQ(q.Accuracy, 1234u);
  EXPECT_EQ(q.MaxNBest, 7u);
  EXPECT_EQ(q.TSEnable, 1u);
  EXPECT_EQ(q.TSCount, 400u);
  EXPECT_EQ(q.PremRes, 5u);
  EXPECT_EQ(h->control(77), 0);
}

TEST_F(NBest, ProfileKeysOfTheRecognizer) {
  for (auto [k, v] : std::vector<std::pair<u16, u32>>{{6, 60}, {11, 5000}, {9, 300}, {14, 512}, {7, 10}, {15, 5}})
    h->keyU32(1, k, v);
  h->keyFloat(1, 10, 0.2f);
  ASSERT_EQ(h->init(hHeap), 0);
  EXPECT_EQ(nb()->uCountSilenceThreshold, 60u);
  EXPECT_EQ(nb()->ClipMaxTreshold, 5000);
  EXPECT_EQ(nb()->sMinClip, 512);
  EXPECT_EQ(h->block()->InputQueues[1].Size, 5);
}

TEST_F(NBest, ActiveWords) {
  dist.rows = kRows;
  start(choice());
  u8* mask = nullptr;
  u32 bytes = 0;
  ASSERT_EQ(h->control(DYNPROG_GETACTWORDS, (TOSPARAM)&mask, (TOSPARAM)&bytes), 1);
  ASSERT_EQ(bytes, 1u);
  EXPECT_EQ(mask, info()->pucMenuMasks);
  EXPECT_EQ(mask[0], 0xF0);
  ASSERT_EQ(h->control(DYNPROG_SETACTWORDS, 0, 0), 1);
  EXPECT_EQ(mask[0], 0x90);                         // only the non-menu words
  EXPECT_EQ(nb()->ppNext[1] - nb()->ppNext[0], 0);  // the start word leads nowhere now
  const u32 two[] = {2};
  ASSERT_EQ(h->control(DYNPROG_SETACTWORDS, (TOSPARAM)two, (TOSPARAM)-1), 1);
  EXPECT_EQ(mask[0], 0xB0);
  frames({0, 2, 2, 0});
  EXPECT_EQ(stop()[0], (std::vector<u32>{0, 2, 3}));
  const u32 one[] = {1};
  ASSERT_EQ(h->control(DYNPROG_SETACTWORDS, (TOSPARAM)one, 1), 1);
  EXPECT_EQ(mask[0], 0xD0);
  ASSERT_EQ(h->control(DYNPROG_SETINACTWORDS, (TOSPARAM)one, (TOSPARAM)-1), 1);
  EXPECT_EQ(mask[0], 0x90);
  ASSERT_EQ(h->control(DYNPROG_SETACTWORDS, 0, 1), 1);
  EXPECT_EQ(mask[0], 0xF0);
}

TEST_F(NBest, StartWordsSwitchedOffLeaveTheNetworkEmpty) {
  Context c = oneWord();
  c.Words[0].Props |= 0x80;
  dist.rows = kRows;
  start(c);
  ASSERT_EQ(h->control(DYNPROG_SETACTWORDS, 0, 0), 1);
  EXPECT_EQ(nb()->uNbrOfActiveStates, 0u);
  frames({1, 1});
  EXPECT_EQ(nb()->uNbrOfActiveStates, 0u);
  EXPECT_EQ(nb()->sMin, 32767);
  EXPECT_TRUE(stop().empty());
}

TEST_F(NBest, ContextChangeAfterAnUtteranceAndDestruction) {
  dist.rows = kRows;
  start(choice());
  frames({0, 1, 1});
  // A new context arrives while the old network is alive: nothing of it may be read again.
  start(oneWord());
  frames({1, 1});
  EXPECT_EQ(stop(), (std::vector<std::vector<u32>>{{0}}));
  EXPECT_EQ(h->control(DYNPROG_CHANGECTX, 0), 0);
  // Destruction (the harness) gives everything back; the sanitizer checks.
}

TEST(NBestPruning, AdaptationStartsAndTheThresholdFollowsTheTarget) {
  _NBESTDYNPROG p{};
  p.Nset = 300;
  p.Alfa = 25;
  p.ClipMaxTreshold = 5500;
  p.CurrentPruningT = 5500;
  p.u16FrameCounter = 1;
  p.uNbrOfActiveStates = 10;
  PrunDynProg(&p);
  EXPECT_EQ(p.PruneAdaptFlag, 0);
  p.u16FrameCounter = 2;
  p.uNbrOfActiveStates = 100;  // above Nset / 4: adaptation starts, the history fills
  PrunDynProg(&p);
  EXPECT_EQ(p.PruneAdaptFlag, 1);
  EXPECT_EQ(p.CurrentPruningT, 5500);
  EXPECT_EQ(p.NiTi[0], 100u * 5500 >> 3);
  EXPECT_EQ(p.NiNi[0], 10000u >> 3);
  // Frame 3 with 600 states: Theta = 68750 * 128 / 1251 = 7034; the step is
  // -300 * 25 * 7034 >> 14 = -3220, so 5500 becomes 2280.
  p.u16FrameCounter = 3;
  p.uNbrOfActiveStates = 600;
  PrunDynProg(&p);
  EXPECT_EQ(p.Theta, 7034u);
  EXPECT_EQ(p.CurrentPruningT, 2280);
  EXPECT_EQ(p.PruneIndex, 2);
  // Far too many states: at most down to a third.
  p.CurrentPruningT = 3000;
  p.uNbrOfActiveStates = 200000;
  PrunDynProg(&p);
  EXPECT_EQ(p.CurrentPruningT, 1000);
  // Too few: up, but never above the clip (5500 + 2146 in the same history as above).
  _NBESTDYNPROG q{};
  q.Nset = 300;
  q.Alfa = 25;
  q.ClipMaxTreshold = q.CurrentPruningT = 5500;
  q.PruneAdaptFlag = 1;
  q.NiTi[0] = 100u * 5500 >> 3;
  q.NiNi[0] = 10000u >> 3;
  q.PruneIndex = 1;
  q.uNbrOfActiveStates = 100;
  PrunDynProg(&q);
  EXPECT_EQ(q.CurrentPruningT, 5500);
}

TEST(NBestBacktrace, BestAlternativeComesAhead) {
  _BACKTRACE prevA{}, prevB{}, prevC{};
  _MINBACKTRACE c{&prevC, nullptr, 30};
  _MINBACKTRACE b{&prevB, &c, 20};
  _BACKTRACE head{{&prevA, &b, 25}, 1, 0, nullptr};
  BestBTAhead(&head);
  EXPECT_EQ(head.MinBt.Score, 20u);
  EXPECT_EQ(head.MinBt.Previous, &prevB);
  EXPECT_EQ(b.Score, 25u);
  EXPECT_EQ(b.Previous, &prevA);
  BestBTAhead(&head);  // nothing strictly better left
  EXPECT_EQ(head.MinBt.Score, 20u);
  _MINBACKTRACE d{&prevA, nullptr, 20};
  _MINBACKTRACE e{&prevB, &d, 20};
  BestMinBTAhead(&e);  // equal is not better
  EXPECT_EQ(e.Previous, &prevB);
}

}  // namespace
