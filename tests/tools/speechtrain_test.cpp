// The trainer's phone states: each lasts at least two frames, in the language it writes and
// in the alignment its models are estimated from; corrective training parts the words their
// likelihood estimates confuse; the garbage path takes the phones' middle states.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tools/speechtrain/model.h"

namespace {

using namespace speechtrain;

// One phone of three states; every state row hears label 0 of books 1 to 3 at no cost, and
// of book 0 only its own label (silence 0, the states 1, 2, 3).
Model onePhone() {
  Model m;
  m.Version = "floor test";
  m.Phones = {"a"};
  m.UnitRows = {{stateRow(0, 0), stateRow(0, 1), stateRow(0, 2)}};
  uniformModels(&m);
  for (auto& row : m.Cost)
    for (auto& book : row) book.fill(255);
  for (u16 r = 0; r < m.Cost.size(); ++r) {
    for (u32 b = 1; b < kBooks; ++b) m.Cost[r][b][0] = 0;
    if (r <= 3) m.Cost[r][0][r] = 0;
  }
  return m;
}

TEST(SpeechTrainer, EveryPhoneStateLastsTwoFrames) {
  Model m = onePhone();
  // The language: each state of a unit twice in a row, so the searches keep it two frames.
  const speechdata::Language lang = describe(m);
  ASSERT_EQ(lang.SpeechUnits.size(), 2u);
  const std::vector<u16>& states = lang.SpeechUnits[1].Phonemes;
  ASSERT_FALSE(states.empty());
  for (size_t i = 0, run = 1; i < states.size(); ++i, ++run) {
    if (i + 1 == states.size() || states[i + 1] != states[i]) {
      EXPECT_GE(run, 2u) << "state " << states[i] << " of the unit lasts " << run << " frame";
      run = 0;
    }
  }
  // The alignment: an utterance whose first state's label lasts one frame. That state still
  // takes two, its neighbour's label too, and its estimate counts it.
  Utterance u;
  u.Rows = unitStates(m.UnitRows[0]);
  for (int l : {0, 0, 1, 2, 2, 2, 3, 3, 3, 0, 0}) u.Lab.push_back({static_cast<u8>(l), 0, 0, 0});
  std::vector<Utterance> data = {u};
  trainStates(&m, data, 1, false);
  const auto& first = m.Cost[stateRow(0, 0)][0];
  EXPECT_LT(std::min(first[0], first[2]) + 50, first[3]) << "the first state heard one frame";
}

// Two words told apart by their first state's label (a 1, b 8), two frames of it, and
// whose middle states hear 2 (a) and 3 (b) for six frames, except four of the forty "a"s,
// which say 3 there too. Estimated for likelihood alone, 3 is so rare in a's middle state
// that those four score better as "b"; corrected, they are heard as themselves again and
// every "b" still is.
TEST(SpeechTrainer, CorrectiveTrainingPartsConfusedWords) {
  Model m;
  m.Version = "corrective test";
  m.Phones = {"a", "b"};
  m.UnitRows = {{stateRow(0, 0), stateRow(0, 1), stateRow(0, 2)}, {stateRow(1, 0), stateRow(1, 1), stateRow(1, 2)}};
  uniformModels(&m);
  std::vector<Utterance> data;
  for (int i = 0; i < 80; ++i) {
    const bool b = i % 2 != 0;
    const int middle = b || i % 20 == 0 ? 3 : 2;
    Utterance u;
    u.Rows = unitStates(m.UnitRows[b ? 1 : 0]);
    std::vector<int> labels = {0, 0, b ? 8 : 1, b ? 8 : 1};
    labels.insert(labels.end(), 6, middle);
    labels.insert(labels.end(), {5, 5, 0, 0});
    for (int l : labels) u.Lab.push_back({static_cast<u8>(l), 0, 0, 0});
    data.push_back(u);
  }
  trainStates(&m, data, 4, true);
  const Correction c = correctiveTraining(&m, data, 2);
  EXPECT_EQ(c.Before, 4u) << "the four \"a\"s that say 3";
  EXPECT_EQ(c.After, 0u);
  EXPECT_EQ(correctiveTraining(&m, data, 1).Before, 0u) << "one thread, the same models";
}

TEST(SpeechTrainer, TheGarbagePathTakesEachPhonesMiddleState) {
  Model m;
  m.Phones = {"a", "b", "c"};
  EXPECT_EQ(garbageMembers(m), (std::vector<u16>{stateRow(0, 1), stateRow(1, 1), stateRow(2, 1)}));
}

}  // namespace
