// Isolated-word tree search over trees from the tree builder, with scripted distances: the
// best word and its absolute score, the N-best list, end of speech, the silence target,
// pruning, ring growth, garbage tracks and the controls.
#include <set>

#include "speech/blocks/isoword.h"
#include "speech/heapspi/heapspi.h"
#include "tests/speech/block_rig.h"
#include "tests/speech/tree_support.h"

using namespace speechdata;

namespace {

// Distances scripted per frame and phenom (absolute values; the offset is taken off as
// the distance block does).
struct StubDist {
  std::function<s16(u32 frame, u32 phenom)> d = [](u32, u32) { return s16(0); };
  std::vector<s16> cache = std::vector<s16>(kTreeLangPhenoms, 0);
  s32 frame = -1;
  s32 offset = 0;
  u8 speech = 0;
  u32 computed = 0;

  static StubDist* of(void* p) { return static_cast<StubDist*>(p); }
  static s16 calc(void* p, u32 ph) {
    of(p)->computed++;
    return s16(of(p)->d(u32(of(p)->frame), ph) - of(p)->offset);
  }
  static void init(void* p, s16* dist, u8*, u8 speech, s32 off) {
    StubDist* s = of(p);
    s->frame++;
    s->offset = off;
    s->speech = speech;
    for (u32 e = 0; e < 2; ++e) dist[e] = s16(s->d(u32(s->frame), e) - off);  // the ergodic phenoms
  }
  static s16* cachePtr(void* p) { return of(p)->cache.data(); }
  static s32 offsetOf(void* p) { return of(p)->offset; }
  _DISTCALCFUNCS funcs() { return {this, calc, init, cachePtr, offsetOf}; }
};

Pron su(std::vector<u16> units) { return {1, units}; }

class IsoWordTest : public BlockRig {
 protected:
  void SetUp() override {
    BlockRig::SetUp();
    tb.open(hHeap);
  }
  void TearDown() override {
    if (block) control(CTRL_DESTRUCT);
    block = nullptr;
    tb.close();
    BlockRig::TearDown();
  }
  // Builds the block (profile keys of id 35 first), its language, distances and tree.
  _ISOWORDTOKENDP* start(const Context& c, std::vector<_KEYVAL_U32> keys35 = {}, u8 isoWord = 1) {
    keys(35, std::move(keys35), {});
    s = make<_ISOWORDTOKENDP>(35, 2, 0, IsoWordTokenDpProcess, InitIsoWordTokenDpProcess, ControlIsoWordTokenDp);
    EXPECT_EQ(initResult, 0);
    EXPECT_EQ(tb.build(c, isoWord), 0);
    EXPECT_EQ(control(DYNPROG_CHANGELANGUAGE, (TOSPARAM)&tb.lang->Table_), 1);
    _DISTCALCFUNCS f = dist.funcs();
    EXPECT_EQ(control(DYNPROG_SET_DISTCALCFUNCS, (TOSPARAM)&f), 1);
    EXPECT_EQ(control(DYNPROG_CHANGECTX, (TOSPARAM)tb.root(), (TOSPARAM)tb.userWords()), 1);
    return s;
  }
  void frame(u8* speech = nullptr) {
    u8 labels[5] = {};
    process({speech, labels});
  }
  void frames(u32 n) {
    for (u32 i = 0; i < n; ++i) frame();
  }
  std::vector<_WORDRESULT> stop() {
    raised.clear();
    EXPECT_EQ(control(DYNPROG_STOP), 1);
    EXPECT_EQ(raised.size(), 1u);
    if (raised.empty() || raised[0].ControlID != DYNPROG_WORDRECOGNISED) return {};
    const auto* r = reinterpret_cast<const _DYNPROG_RESULT*>(raised[0].CParam1);
    const auto* w = static_cast<const _WORDRESULT*>(r->pResult);
    return std::vector<_WORDRESULT>(w, w + raised[0].CParam2);
  }
  // The nodes of the last frame's set, checked to hold tokens and to appear once.
  std::vector<_ISOWORD_NODE*> activeSet() {
    std::vector<_ISOWORD_NODE*> v;
    std::set<_ISOWORD_NODE*> seen;
    _WHEEL& w = s->Wheel;
    for (u32 k = 0, i = u32(w.pFirstFrom - w.pHead); k < w.NbrFrom; ++k, i = (i + 1) % w.WheelSize) {
      EXPECT_NE(w.pHead[i]->pToken, nullptr);
      EXPECT_TRUE(seen.insert(w.pHead[i]).second);
      v.push_back(w.pHead[i]);
    }
    return v;
  }
  static u32 tokensInTree(const _ISOWORD_NODE* n) {
    u32 c = n->pToken ? 1 : 0;
    for (u32 i = 0; i < n->NrFol; ++i) c += tokensInTree(&n->u.pFol[i]);
    return c;
  }

  TreeBuilder tb;
  StubDist dist;
  _ISOWORDTOKENDP* s = nullptr;
};

// 300 words of three one-state units (a, b, c): 711 tree nodes with their leaves.
Context threeUnitWords() {
  std::vector<std::vector<Pron>> menu;
  for (u16 a = 7; a <= 16; ++a)
    for (u16 b = 7; b <= 16; ++b)
      for (u16 c = 7; c <= 9; ++c) menu.push_back({su({a, b, c})});
  return treeContext(menu);
}

// Words 1, 2, 3 over the two-state units 17 (phenoms 16 17), 18 (18 19) and 19 (20 21).
Context threeWords() { return treeContext({{su({17})}, {su({18})}, {su({19})}}); }

s16 scripted(u32 phenom, s16 sil, s16 w1, s16 w2, s16 w3) {
  if (phenom == 2) return sil;
  if (phenom == 16 || phenom == 17) return w1;
  if (phenom == 18 || phenom == 19) return w2;
  if (phenom == 20 || phenom == 21) return w3;
  return 7;
}

TEST_F(IsoWordTest, BestWordAndAbsoluteScores) {
  start(threeWords());
  EXPECT_EQ(s->BeamW, 5023);
  EXPECT_EQ(s->Histogram.NrBins, 157u);
  dist.d = [](u32, u32 p) { return scripted(p, 50, 100, 10, 60); };
  frames(20);
  // The root starts in its first state, so a path holds at least 2 root frames, 2 word
  // frames and 3 frames of the word-end silence; the rest goes to the cheaper of silence
  // and word.
  const std::vector<_WORDRESULT> r = stop();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].WordID, 2);
  EXPECT_EQ(r[0].Score, 5 * 50 + 15 * 10);
  EXPECT_EQ(r[1].WordID, 3);
  EXPECT_EQ(r[1].Score, 18 * 50 + 2 * 60);
  EXPECT_EQ(r[2].WordID, 1);
  EXPECT_EQ(r[2].Score, 18 * 50 + 2 * 100);
  // The garbage tracks hold the absolute sums of the garbage phenoms (0 and 1: 7 each frame).
  EXPECT_EQ(s->Result.pSingleWordGarbage[20], 140u);
  EXPECT_EQ(s->Result.pSentenceGarbage[20], 140u);

  // The next utterance starts again from the root; two entries keep the two best.
  _DYNPROG_PARAM p{3000, 2, 0, 300, 0};
  EXPECT_EQ(control(DYNPROG_SET_PARAM_LIST, (TOSPARAM)&p), 1);
  EXPECT_EQ(control(DYNPROG_START), 1);
  frames(20);
  const std::vector<_WORDRESULT> two = stop();
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].Score, 400);
  EXPECT_EQ(two[1].Score, 1020);
}

TEST_F(IsoWordTest, FirstFrameAndStopWithoutWordEnd) {
  start(threeWords());
  dist.d = [](u32, u32 p) { return s16(p == 2 ? 25 : 7); };
  frame();
  ASSERT_EQ(activeSet().size(), 1u);
  EXPECT_EQ(activeSet()[0], tb.root());
  EXPECT_EQ(isowordScores(tb.root()->pToken)[0], 25);
  EXPECT_EQ(s->BestScore, 25);
  frames(3);
  raised.clear();
  EXPECT_EQ(control(DYNPROG_STOP), 1);
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].ControlID, DYNPROG_NOWORDRECOGNISED);
  EXPECT_EQ(tokensInTree(tb.root()), 1u);  // only the root's fresh token
}

TEST_F(IsoWordTest, EndOfSpeechAfterRestingInAWordEnd) {
  start(threeWords());
  _DYNPROG_PARAM p{3000, 10, 1, 30, 0};  // 30 ms: three frames
  ASSERT_EQ(control(DYNPROG_SET_PARAM_LIST, (TOSPARAM)&p), 1);
  // Word 2 is cheap until frame 9; from frame 10 its end (the silence leaf) is best.
  dist.d = [](u32 f, u32 ph) { return scripted(ph, 50, 300, f < 10 ? 10 : 300, 300); };
  frames(20);
  u32 ts = 0;
  for (const Raised& r : raised)
    if (r.ControlID == DYNPROG_TSDETECTED) {
      ts++;
      EXPECT_EQ(r.CParam1, 12u);
    }
  EXPECT_EQ(ts, 1u);
  EXPECT_EQ(s->FrameCounter, 12u);  // the block went idle
  _DYNPROG_PARAM out{};
  ASSERT_EQ(control(DYNPROG_GET_PARAM_LIST, (TOSPARAM)&out), 1);
  EXPECT_EQ(out.TSCount, 30u);
  EXPECT_EQ(out.TSEnable, 1u);
  EXPECT_EQ(out.MaxNBest, 10u);
  EXPECT_EQ(out.Accuracy, 3000u);
}

TEST_F(IsoWordTest, SilenceAtTheRootNarrowsTheTarget) {
  start(threeWords());
  // Root, three words, their leaves: the root and the three levels below it.
  EXPECT_EQ(s->s32ReducedAccuracy, 7);
  dist.d = [](u32, u32 p) { return s16(p == 2 ? 5 : 200); };
  u8 silence = 0, speech = 1;
  frame(&silence);
  EXPECT_EQ(s->s32MaxNrActPho, 7);
  frame(&speech);
  EXPECT_EQ(s->s32MaxNrActPho, 3000);
  EXPECT_EQ(s->BPthr, s->BeamW);
  EXPECT_EQ(dist.speech, 1);
}

TEST_F(IsoWordTest, PruningKeepsTheNodesAtTheBestScore) {
  // Ten one-state words (units 7 to 16) reached in the same frame; a target of 2 nodes.
  std::vector<std::vector<Pron>> menu;
  for (u16 u = 7; u <= 16; ++u) menu.push_back({su({u})});
  start(treeContext(menu), {{9, 2}});
  // Words 3 and 7 (units 9 and 13, phenoms 8 and 12) cost nothing, the others 1.
  dist.d = [](u32, u32 p) { return s16(p == 2 || p == 8 || p == 12 ? 0 : 1); };
  frames(3);  // the root reaches its last state in frame 1 and passes on in frame 2
  std::set<u16> units;
  for (_ISOWORD_NODE* n : activeSet()) units.insert(n->PhoID);
  EXPECT_EQ(units, (std::set<u16>{0, 9, 13}));
  EXPECT_EQ(s->BPthr, s->BestScore + 1);
  EXPECT_EQ(tokensInTree(tb.root()), 3u);
}

TEST_F(IsoWordTest, HistogramPruningHoldsTheTarget) {
  // 100 two-unit words: far more nodes than the target of 40.
  std::vector<std::vector<Pron>> menu;
  for (u16 a = 7; a <= 16; ++a)
    for (u16 b = 7; b <= 16; ++b) menu.push_back({su({a, b})});
  start(treeContext(menu));
  _DYNPROG_PARAM p{40, 10, 0, 300, 0};  // the target applies from the next utterance on
  ASSERT_EQ(control(DYNPROG_SET_PARAM_LIST, (TOSPARAM)&p), 1);
  stop();
  dist.d = [](u32 f, u32 unit) { return s16(unit == 2 ? 3 : (unit * 7 + f * 3) % 23); };
  for (u32 i = 0; i < 15; ++i) {
    frame();
    const size_t n = activeSet().size();
    EXPECT_LE(n, 80u) << "frame " << i;
    EXPECT_EQ(tokensInTree(tb.root()), n);
  }
}

TEST_F(IsoWordTest, RingGrowsPastItsFirstSize) {
  start(threeUnitWords());
  frames(8);  // equal distances: every node of the tree is active
  EXPECT_EQ(s->Wheel.WheelSize, 256u + 3 * 200);
  EXPECT_EQ(activeSet().size(), 1u + 10 + 100 + 300 + 300);
  EXPECT_EQ(tokensInTree(tb.root()), 711u);
  const std::vector<_WORDRESULT> r = stop();
  EXPECT_EQ(r.size(), 10u);
}

TEST_F(IsoWordTest, BeamWidthStaysBelowTheOutOfBeamMark) {
  start(threeWords(), {{11, 40000}});
  EXPECT_EQ(s->BeamW, ISOWORD_OUT);
  dist.d = [](u32, u32) { return s16(0); };
  frames(4);
  // A state marked out of the beam never counts as live.
  ASSERT_EQ(activeSet().size(), 4u);
  for (_ISOWORD_NODE* n : activeSet())
    for (u32 k = 0; k <= n->pToken->u8LastActState; ++k) EXPECT_LT(isowordScores(n->pToken)[k], ISOWORD_OUT);
}

TEST_F(IsoWordTest, FramesThatRunOutOfMemoryKeepTheSearchConsistent) {
  start(threeUnitWords());
  // Take the rest of the heap: new tokens, ring slots and garbage frames cannot be had.
  std::vector<void*> hogs;
  for (u32 size : {4096u, 256u, 16u})
    while (void* p = heap_Alloc(hHeap, size)) hogs.push_back(p);
  for (u32 i = 0; i < 8; ++i) {
    frame();
    EXPECT_EQ(tokensInTree(tb.root()), activeSet().size()) << "frame " << i;
  }
  EXPECT_LT(activeSet().size(), 711u);
  for (void* p : hogs) heap_Free(hHeap, p);
  frames(8);
  EXPECT_EQ(tokensInTree(tb.root()), activeSet().size());
  EXPECT_FALSE(stop().empty());
}

TEST_F(IsoWordTest, GarbageArraysGrowBy150Frames) {
  start(threeWords());
  dist.d = [](u32 f, u32 p) { return s16(p == 0 ? 4 : p == 1 ? s16(f % 5) : 9); };
  frames(160);
  EXPECT_EQ(s->Result.GarbageSize, 300u);
  u32 sum = 0;
  for (u32 f = 0; f < 160; ++f) sum += f % 5;
  EXPECT_EQ(s->Result.pSingleWordGarbage[160], 4u * 160u);
  EXPECT_EQ(s->Result.pSentenceGarbage[160], sum);
  EXPECT_EQ(s->Result.pSentenceGarbage[0], 0u);
}

TEST_F(IsoWordTest, ControlsAndRefusedContexts) {
  start(threeWords());
  EXPECT_EQ(control(0), 0);
  EXPECT_EQ(control(40), 0);
  EXPECT_EQ(control(28), 1);
  EXPECT_EQ(control(DYNPROG_START_SIL_QUEUE, 5), 0);  // no silence queue connected
  EXPECT_EQ(control(DYNPROG_STOP_SIL_QUEUE), 0);
  EXPECT_EQ(control(DYNPROG_CHANGECTX, 0, 0), 0);
  // A frame without a context or without labels changes nothing.
  frame();
  process({nullptr, nullptr});
  EXPECT_EQ(s->FrameCounter, 0xFFFFFFFFu);
  // A tree with user-word units needs the pseudo-unit tables.
  EXPECT_EQ(control(DYNPROG_CTXDELETED), 1);
  FreeCtxInfo(&tb.eng);
  ASSERT_EQ(tb.build(treeContext({{{2, {3, 4, 5}}}})), 0);
  EXPECT_EQ(control(DYNPROG_CHANGECTX, (TOSPARAM)tb.root(), 0), 0);
  EXPECT_EQ(control(DYNPROG_CHANGECTX, (TOSPARAM)tb.root(), (TOSPARAM)tb.userWords()), 1);
  frames(8);
  EXPECT_EQ(control(DYNPROG_CTXDELETED), 1);
  EXPECT_EQ(tokensInTree(tb.root()), 0u);
  frame();  // deleted: nothing to search
  raised.clear();
  EXPECT_EQ(control(DYNPROG_STOP), 1);
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].ControlID, DYNPROG_NOWORDRECOGNISED);
}

// The recognizer's accuracy arrives after the context has set the search up for its first
// utterance: the key's target holds until the first silence frame at the root, and a later
// utterance starts with the new one.
TEST_F(IsoWordTest, AccuracyTakesOverAtTheFirstSilenceAtTheRoot) {
  start(threeWords());
  EXPECT_EQ(s->s32MaxNrActPho, 3000);
  _DYNPROG_PARAM p{500, 2, 0, 300, 0};
  ASSERT_EQ(control(DYNPROG_SET_PARAM_LIST, (TOSPARAM)&p), 1);
  EXPECT_EQ(s->s32Accuracy, 500);
  EXPECT_EQ(s->s32MaxNrActPho, 3000);
  dist.d = [](u32, u32 ph) { return s16(ph == 2 ? 5 : 200); };
  u8 silence = 0, speech = 1;
  frame(&speech);
  EXPECT_EQ(s->s32MaxNrActPho, 3000);
  frame(&silence);
  EXPECT_EQ(s->s32MaxNrActPho, 7);  // the reduced target
  frame(&speech);
  EXPECT_EQ(s->s32MaxNrActPho, 500);
  p.Accuracy = 800;
  ASSERT_EQ(control(DYNPROG_SET_PARAM_LIST, (TOSPARAM)&p), 1);
  EXPECT_EQ(s->s32MaxNrActPho, 500);
  stop();
  EXPECT_EQ(s->s32MaxNrActPho, 800);
}

}  // namespace
