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
  l.SpeechUnits = {{0, 0, {2}}, {0, 0, {3}}, {0, 0, {4}}, {0, 0, {5}},
                   {1, 0, {3, 4}}, {1, 0, {3, 4, 5}}, {1, 0, {3, 4, 5, 3}}};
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
