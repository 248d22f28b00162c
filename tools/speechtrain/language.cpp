// The trained model as a language blob description for the fixture writer.
#include "tools/speechtrain/model.h"

namespace speechtrain {

speechdata::Language describe(const Model& m) {
  speechdata::Language l;
  const u32 n = nbrStates(m);
  constexpr u16 kErgodic = 2;  // phonemes 0 and 1: the garbage models
  l.Version = m.Version;
  l.BitField = 0;
  l.NbrNonErgodicPhenomes = n;
  l.NbrErgodicPhenomes = kErgodic;
  l.SilencePhenome = l.UWSilencePhenome = kErgodic;  // row 0
  l.AdaptSilState = 0;
  l.SingleWordGarbagePhenome = 0;
  l.SentenceGarbagePhenome = l.AnySpeechGarbagePhenome = 1;
  l.NbrSpeechUnitClass = 1;
  l.UserWordSpeechUnitClass = 0;
  l.Warps = {{1, m.Warps[0]}, {2, m.Warps[1]}, {4, m.Warps[2]}};
  for (u32 r = 0; r < n; ++r) l.TiedStates.push_back(std::vector<u16>(kBooks, static_cast<u16>(r)));
  // Two ergodic states: the best of the phones' middle states, and the best of the noise
  // states and the (adapted) silence. Both garbage phonemes take the better of them, each
  // with its penalty (stored shifted by two: the low bits would add the engine's own extra
  // penalties).
  std::vector<u16> phones = garbageMembers(m), noise{0};
  for (u32 k = 0; k < kNoiseStates; ++k) noise.push_back(noiseRow(m, k));
  l.ErgodicStates = {phones, noise};
  l.ErgodicPhenomes = {{0, 1}, {0, 1}};
  const s16 speech = static_cast<s16>(m.GarbagePenalty * 4), quiet = static_cast<s16>(m.NoisePenalty * 4);
  l.ErgodicPenalties = {speech, quiet, speech, quiet};
  for (u32 b = 0; b < kBooks; ++b) {
    const Book& k = m.Books[b];
    speechdata::CodeBook c;
    c.Dim = k.S.Dim;
    c.CompStart = k.S.CompStart;
    c.FirstSize = kFirstSize;
    c.NbrInSecSearch = kCandidates;
    c.SecondSize = kSecondSize;
    c.NbrVennox = n;
    c.First = k.First;
    c.Index = k.Index;
    c.Second = k.Second;
    for (u32 w = 0; w < kSecondSize; ++w) c.Labels.push_back(static_cast<u8>(w));
    for (u32 w = 0; w < kSecondSize; ++w)
      for (u32 r = 0; r < n; ++r) c.Prob.push_back(m.Cost[r][b][w]);
    l.CodeBooks.push_back(c);
  }
  l.SpeechUnits.push_back({0, 0, {kErgodic}});
  for (const auto& rows : m.UnitRows) {
    speechdata::SpeechUnit u{0, 0, {}};
    for (u16 r : unitStates(rows)) u.Phonemes.push_back(static_cast<u16>(r + kErgodic));
    l.SpeechUnits.push_back(u);
  }
  for (u32 p = 0; p < m.Phones.size(); ++p)
    l.PhenUserWordTraining.push_back(static_cast<u16>(stateRow(p, 0) + kErgodic));
  l.TransWords = {{}};
  return l;
}

}  // namespace speechtrain
