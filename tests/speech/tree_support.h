// Test helpers for the lexical tree and its searches: a language with seven speech units, a
// recognizer engine record over a hand-made runtime (small-block allocator, error log, a
// control table that records what the engine raises), and a compact rendering of a tree.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "speech/asrspi93/rec9300/creatree.h"
#include "speech/fastallo/fastallo.h"
#include "speech/heapspi/heapspi.h"
#include "tests/speech/langdata_support.h"
#include "tests/support/speech_fixture.h"
#include "tools/speechdata/speechdata.h"

// minimalLanguage grown to 22 phonemes (0 and 1 garbage, 2 silence, 3 to 21 speech), with
// unit 0 the silence (3 states of phoneme 2), units 1 to 4 of the states 3, 4, 5, unit 5 of
// the state 3 alone, unit 6 of the states 4, 5, units 7 to 16 of the single state 6 to 15,
// and units 17 to 19 of the states 16 17, 18 19 and 20 21.
inline speechdata::Language treeLanguage() {
  speechdata::Language l = speechdata::minimalLanguage();
  l.NbrNonErgodicPhenomes = 20;
  l.TiedStates.resize(20, {0, 0});
  l.SpeechUnits = {{0, 0, {2, 2, 2}}};
  for (u16 u = 1; u <= 4; ++u) l.SpeechUnits.push_back({0, 0, {3, 4, 5}});
  l.SpeechUnits.push_back({0, 0, {3}});
  l.SpeechUnits.push_back({0, 0, {4, 5}});
  for (u16 p = 6; p <= 15; ++p) l.SpeechUnits.push_back({0, 0, {p}});
  for (u16 p = 16; p <= 20; p += 2) l.SpeechUnits.push_back({0, 0, {p, u16(p + 1)}});
  return l;
}
constexpr u32 kTreeLangPhenoms = 22;
constexpr u32 kTreeLangUnits = 20;

// Words: index 0 is the start silence (unit 0) and the last the stop silence; `menu` words in
// between, each followed by the stop word unless `followers` says otherwise.
inline speechdata::Context treeContext(const std::vector<std::vector<speechdata::Pron>>& menu,
                                       std::vector<std::vector<u32>> followers = {}) {
  speechdata::Context c;
  c.ContextType = 2;
  const u32 stop = (u32)menu.size() + 1;
  speechdata::ContextWord start{0x01, {{1, {0}}}, {}};
  for (u32 i = 0; i < menu.size(); ++i) start.Followers.push_back(i + 1);
  c.Words.push_back(start);
  for (u32 i = 0; i < menu.size(); ++i) {
    speechdata::ContextWord w{0x80, menu[i], {stop}};
    if (i < followers.size() && !followers[i].empty()) w.Followers = followers[i];
    c.Words.push_back(w);
  }
  c.Words.push_back({0x02, {{1, {0}}}, {}});
  return c;
}

// An engine record with the tree language, for building trees.
struct TreeBuilder {
  void open(void* heap) {
    hHeap = heap;
    lang = std::make_unique<NativeLang>(speechdata::writeLanguage(treeLanguage()));
    eng.hHeap = heap;
    eng.Tos.hHeap = heap;
    eng.Object.pTos = &eng.Tos;
    eng.Object.BlockID = 0;
    eng.ValidEngine = CASR_VALID_ENGINE;  // the compilers read engine parameters through the API
    eng.pLang = &lang->Table_;
    eng.IsActiveContextIsoWord = 1;
    fastallo_Init(&eng.Tos.FastAllocHeap, heap, TOS_FASTALLO_CHUNKSIZE);
  }
  void close() {
    FreeCtxInfo(&eng);
    fastallo_Terminate(&eng.Tos.FastAllocHeap);
  }
  // Activates the context (a native copy) and builds its tree.
  u8 build(const speechdata::Context& c, u8 isoWord = 1) {
    ctx = std::make_unique<NativeCtx>(speechdata::writeContext(c));
    imp = {ctx->Table_.pCtx, hHeap};
    eng.ActivatedContext = &imp;
    eng.IsActiveContextIsoWord = isoWord;
    return CreateCtxTree(&eng, &ctx->Table_);
  }
  _ISOWORD_NODE* root() { return eng.CtxInfo.pCtxTree; }
  ISOWORD_USERWORD_LNG* userWords() {
    uw = {eng.pUserWordLngSpeechUnitLex, eng.pFirstPhenomOfUserWordSpeechUnit};
    return &uw;
  }

  void* hHeap = nullptr;
  std::unique_ptr<NativeLang> lang;
  std::unique_ptr<NativeCtx> ctx;
  _CTXIMPORT imp{};
  _ENGINE eng{};
  ISOWORD_USERWORD_LNG uw{};
};

// "u(followers...)" per inner node, "#w" per leaf (a word id, or ~index when negative).
inline std::string renderTree(const _ISOWORD_NODE* n) {
  if (n->NrFol == 0) return "#" + std::to_string(n->u.WordID);
  std::string s = std::to_string(n->PhoID) + "(";
  for (u32 i = 0; i < n->NrFol; ++i) s += (i ? "," : "") + renderTree(&n->u.pFol[i]);
  return s + ")";
}

// The tree builder on an engine whose control table records what the engine raises.
class TreeEngineTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    tb.open(hHeap);
    reaction[0] = {ARCHI_CTXDELETED, 0, TOS_STATE_STAY, record, "record", nullptr};
    reaction[1] = {ARCHI_CHANGECTX, 0, TOS_STATE_STAY, record, "record", nullptr};
    reactions = {&reaction[0], &reaction[1], nullptr};
    inblocks[0] = {0, reactions.data()};
    inblocks[1] = {0, nullptr};
    states[0] = {"IDLE", 0, inblocks};
    states[1] = {nullptr, 1, nullptr};
    modes[0] = states;
    modes[1] = nullptr;
    eng.Tos.ControlTable = modes;
    self() = this;
  }
  void TearDown() override {
    tb.close();
    self() = nullptr;
    SpeechTest::TearDown();
  }

  u8 build(const speechdata::Context& c, u8 isoWord = 1) { return tb.build(c, isoWord); }
  _ISOWORD_NODE* root() { return tb.root(); }
  static std::string render(const _ISOWORD_NODE* n) { return renderTree(n); }

  struct Raised {
    u8 control;
    TOSPARAM p1, p2;
  };
  std::vector<Raised> raised;
  std::function<u8(const Raised&)> onRaise;

  TreeBuilder tb;
  _ENGINE& eng = tb.eng;
  std::unique_ptr<NativeLang>& lang = tb.lang;
  std::unique_ptr<NativeCtx>& ctx = tb.ctx;

 private:
  static TreeEngineTest*& self() {
    static TreeEngineTest* t = nullptr;
    return t;
  }
  static u8 record(_TOS*, u8, u8 control, TOSPARAM p1, TOSPARAM p2) {
    self()->raised.push_back({control, p1, p2});
    return self()->onRaise ? self()->onRaise(self()->raised.back()) : 0;
  }
  _CNTRL reaction[2]{};
  std::vector<const _CNTRL*> reactions;
  _INBLOCK inblocks[2]{};
  _STATE states[2]{};
  const _STATE* modes[2]{};
};
