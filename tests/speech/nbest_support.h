// Test helpers for the compiled n-best contexts and the n-best search: a language whose speech
// units have known phoneme counts, an engine record (from the tree helpers) that compiles
// contexts, and a rendering of a state dictionary.
#pragma once

#include <string>
#include <vector>

#include "speech/asrspi93/rec9300/ctxinfo.h"
#include "tests/speech/tree_support.h"

// minimalLanguage (phonemes 0 and 1 garbage, 2 silence, 3 to 5 speech) with units
// 0 {2}, 1 {3}, 2 {4}, 3 {5}, 4 {3,4}, 5 {3,4,5}, 6 {3,4,5,3}; units 4 to 6 in classes 1/0.
inline speechdata::Language nbestLanguage() {
  speechdata::Language l = speechdata::minimalLanguage();
  l.SpeechUnits = {{0, 0, {2}},    {0, 0, {3}},       {0, 0, {4}},         {0, 0, {5}},
                   {1, 0, {3, 4}}, {1, 0, {3, 4, 5}}, {1, 0, {3, 4, 5, 3}}};
  return l;
}

// The same with the tonal second pass (bit 8) and the tone data it needs.
inline speechdata::Language tonalNBestLanguage() {
  speechdata::Language l = nbestLanguage();
  l.BitField |= LANG_BIT_TONAL;
  l.NbrTones = 2;
  l.Tones = {4, 4, 2, 1, std::vector<u16>(32, 2)};
  return l;
}

class NBestEngineTest : public TreeEngineTest {
 protected:
  void SetUp() override {
    TreeEngineTest::SetUp();
    useLanguage(nbestLanguage());
    eng.WordPenalty = -120;
    eng.ParamList.ArchiParam.SecondPassEnable = 1;
  }
  void useLanguage(const speechdata::Language& l) {
    lang = std::make_unique<NativeLang>(speechdata::writeLanguage(l));
    eng.pLang = &lang->Table_;
  }
  // Compiles the context (a native copy) into the engine's n-best records.
  u8 compile(const speechdata::Context& c) {
    FreeCtxInfo(&eng);
    ctx = std::make_unique<NativeCtx>(speechdata::writeContext(c));
    eng.IsActiveContextSpelling = c.ContextType == 1;
    return CreateCtxInfo(&eng, &ctx->Table_);
  }
  _DYNPROG_CTXINFO* info() { return eng.CtxInfo.pDynProgCtxInfo; }

  // Entries as "p3" (phoneme 3), "p3'" (with the end-backtrace mark), "e2" (pronunciation end
  // with silence phoneme 2), followed by "#w" for the word number halves.
  static std::string dict(const _DYNPROG_CTXINFO* ci) {
    std::string s;
    for (u32 i = 0; i < ci->uNrStatesInDict; ++i) {
      const u16 v = ci->pStateInDict[i].StateIndex;
      if (!s.empty()) s += ' ';
      if (v & DICT_PRON_END) {
        s += "e" + std::to_string(v >> 2) + " #" + std::to_string(dictWordOf(ci->pStateInDict, i));
        i += 2;
      } else {
        s += "p" + std::to_string(v >> 2) + ((v & DICT_ENDBACKTRACE) ? "'" : "");
      }
    }
    return s;
  }
};

inline speechdata::Pron units(std::vector<u16> u) { return {1, u}; }
inline speechdata::Pron phonemes(std::vector<u16> p) { return {2, p}; }

// ---- The n-best block under test, fed with scripted distances ----

#include "speech/blocks/nbestdp.h"
#include "tests/support/speech_block_harness.h"

// A stand-in for the distance block: the first label byte of a frame names a row of the
// script, whose entry p is phoneme p's absolute distance; answers are reduced by the frame's
// offset, as the distance block does.
struct ScriptedDistances {
  std::vector<std::vector<s16>> rows;
  std::vector<s16> cache = std::vector<s16>(6, 0);
  u32 row = 0;
  s32 offset = 0;
  std::vector<u8> speech;                           // the Speech byte of every frame
  std::vector<u32> calls = std::vector<u32>(6, 0);  // CalculateDistance calls per phoneme, last frame

  static s16 calc(void* p, u32 phenom) {
    ScriptedDistances* d = static_cast<ScriptedDistances*>(p);
    ++d->calls.at(phenom);
    return s16(d->rows.at(d->row).at(phenom) - d->offset);
  }
  static void init(void* p, s16*, u8* labels, u8 speech, s32 off) {
    ScriptedDistances* d = static_cast<ScriptedDistances*>(p);
    d->row = labels[0];
    d->offset = off;
    d->speech.push_back(speech);
    std::fill(d->calls.begin(), d->calls.end(), 0);
  }
  static s16* cached(void* p) { return static_cast<ScriptedDistances*>(p)->cache.data(); }
  _DISTCALCFUNCS funcs() { return {this, calc, init, cached, nullptr}; }
};

class NBestBlockTest : public NBestEngineTest {
 protected:
  void SetUp() override {
    NBestEngineTest::SetUp();
    h = std::make_unique<SpeechBlockHarness>(ConstructNBestDynProg, 2, 0, "NBestDynProg");
  }
  void TearDown() override {
    h.reset();
    NBestEngineTest::TearDown();
  }
  _NBESTDYNPROG* nb() { return reinterpret_cast<_NBESTDYNPROG*>(h->block()); }

  // Builds the block, hands it the language, the distances and the compiled context, and
  // starts an utterance. `optSil` false switches the compiled context to its own silences.
  void start(const speechdata::Context& c, bool optSil = true) {
    if (!h->initialised()) {
      ASSERT_EQ(h->init(hHeap), 0);
    }
    ASSERT_EQ(compile(c), 0);
    info()->iOptionalSilence = optSil ? 1 : 0;
    _DISTCALCFUNCS f = dist.funcs();
    ASSERT_EQ(h->control(DYNPROG_CHANGELANGUAGE, (TOSPARAM)eng.pLang), 1);
    ASSERT_EQ(h->control(DYNPROG_SET_DISTCALCFUNCS, (TOSPARAM)&f), 1);
    ASSERT_EQ(h->control(DYNPROG_CHANGECTX, (TOSPARAM)info()), 1);
    ASSERT_EQ(h->control(DYNPROG_START), 1);
  }
  // Feeds the frames of the script rows given (speech byte 1 each).
  void frames(const std::vector<u8>& rows) {
    for (u8 r : rows) {
      const u8 sil = 1;
      const u8 labels[4] = {r, 0, 0, 0};
      h->feed(0, &sil);
      h->feed(1, labels);
      h->run();
    }
  }
  // Stops the search; the hypotheses as word sequences (the word of each word node).
  std::vector<std::vector<u32>> stop() {
    h->controls.clear();
    h->control(DYNPROG_STOP);
    std::vector<std::vector<u32>> out;
    for (auto* H = result(); H; H = H->pNext) {
      out.emplace_back();
      for (auto* w = H->pInfo; w; w = w->pNext) out.back().push_back(dictWordOf(info()->pStateInDict, w->StateNbr));
    }
    return out;
  }
  _DYNPROG_RESULT_NODE* result() { return static_cast<_DYNPROG_RESULT_NODE*>(nb()->Result.pResult); }

  ScriptedDistances dist;
  std::unique_ptr<SpeechBlockHarness> h;
};
