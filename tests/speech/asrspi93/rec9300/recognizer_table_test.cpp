// The recognizer's control table compared whole with the reactions it is designed to have:
// per state its sources in search order, per source its reactions in order, each with its
// control, next state, sync flag, callback and output controls in order
// (tests/fixtures/speech/recognizer_reactions.txt, one line per reaction).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "speech/asrspi93/rec9300/engine.h"

namespace {

std::string nextState(u16 s) {
  if (s == TOS_STATE_STAY) return "stay";
  if (s == TOS_STATE_NEXT) return "+1";
  return std::to_string(s);
}

std::string render(const _STATE* states) {
  std::ostringstream o;
  for (const _STATE* s = states; s->pState != nullptr; ++s) {
    o << "state " << s->StateID << ' ' << s->StateName << '\n';
    for (const _INBLOCK* in = s->pState; in->ppInControl != nullptr; ++in) {
      o << " from " << unsigned(in->BlockID) << '\n';
      for (const _CNTRL* const* r = in->ppInControl; *r != nullptr; ++r) {
        const _CNTRL& c = **r;
        o << "  " << unsigned(c.ControlID) << " next " << nextState(c.NextState) << " sync " << unsigned(c.SyncBlock)
          << ' ' << c.pCallBackFuncName;
        EXPECT_EQ(c.CallBackFunc == nullptr, std::string(c.pCallBackFuncName) == "NULL") << c.pCallBackFuncName;
        for (const _CTRL* out = c.OutputControl; out != nullptr && out->ControlID != 0; ++out)
          o << " | " << unsigned(out->BlockID) << ':' << unsigned(out->ControlID) << ' ' << out->ControlName;
        o << '\n';
      }
    }
  }
  return o.str();
}

TEST(RecognizerTable, EveryStateSourceReactionAndOutputControlInOrder) {
  std::ifstream f(TEST_FIXTURE_DIR "/speech/recognizer_reactions.txt");
  ASSERT_TRUE(f.good());
  std::stringstream want;
  want << f.rdbuf();
  ASSERT_EQ(ControlTable[1], nullptr);  // one mode
  const _STATE* states = ControlTable[0];
  EXPECT_EQ(render(states), want.str());
  u32 n = 0;
  while (states[n].pState != nullptr) {
    EXPECT_EQ(states[n].StateID, n);
    ++n;
  }
  EXPECT_EQ(n, 21u);
  EXPECT_NE(states[n].StateName, nullptr);  // the closing record has a name and no list
}

}  // namespace
