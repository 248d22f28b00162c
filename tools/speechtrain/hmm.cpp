// State models: flat start, Viterbi re-alignment on the engine's labels, smoothed discrete
// output probabilities on the engine's byte scale, noise states, and the garbage penalties.
#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/speechtrain/model.h"

namespace speechtrain {

namespace {

// The byte scale of the distance block: 255 is the least log-probability, -9.2230597.
constexpr double kLeastLogProb = 9.2230597;

u8 byteCost(double p) {
  const double q = -std::log(std::max(p, 1e-30)) * 255.0 / kLeastLogProb;
  return static_cast<u8>(std::clamp(std::lround(q), 0L, 255L));
}

u32 frameCost(const Model& m, u16 row, const Labels& l) {
  u32 s = 0;
  for (u32 b = 0; b < kBooks; ++b) s += m.Cost[row][b][l[b]];
  return s;
}

u32 garbageCost(const Model& m, const Labels& l) {
  u32 best = std::numeric_limits<u32>::max();
  for (u16 r : garbageMembers(m)) best = std::min(best, frameCost(m, r, l));
  return best;
}

u32 noiseCost(const Model& m, const Labels& l) {
  u32 best = frameCost(m, 0, l);
  for (u32 k = 0; k < kNoiseStates; ++k) best = std::min(best, frameCost(m, noiseRow(m, k), l));
  return best;
}

// Rows of a non-speech utterance: each frame the better of silence and its noise state.
std::vector<u16> noiseRows(const Model& m, const Utterance& u, u32 cls, double* cost) {
  std::vector<u16> rows(u.Lab.size());
  const u16 row = noiseRow(m, cls);
  for (size_t t = 0; t < rows.size(); ++t) {
    const u32 s = frameCost(m, 0, u.Lab[t]), n = frameCost(m, row, u.Lab[t]);
    rows[t] = s < n ? 0 : row;
    *cost += std::min(s, n);
  }
  return rows;
}

// A non-speech utterance goes to the noise state that explains it best.
std::vector<u16> alignNoise(const Model& m, Utterance& u, double* cost) {
  double best = std::numeric_limits<double>::max();
  for (u32 k = 0; k < kNoiseStates; ++k) {
    double c = 0;
    noiseRows(m, u, k, &c);
    if (c < best) {
      best = c;
      u.NoiseClass = k;
    }
  }
  return noiseRows(m, u, u.NoiseClass, cost);
}

// State rows of an utterance: silence, the states of its phones, silence.
std::vector<u16> stateSequence(const Utterance& u) {
  std::vector<u16> seq{0};
  seq.insert(seq.end(), u.Rows.begin(), u.Rows.end());
  seq.push_back(0);
  return seq;
}

// Best left-to-right path (self-loop or next); the row of every frame, empty when the
// utterance has fewer frames than states.
std::vector<u16> align(const Model& m, const Utterance& u, double* cost) {
  const std::vector<u16> seq = stateSequence(u);
  const size_t T = u.Lab.size(), K = seq.size();
  if (T < K) return {};
  constexpr u32 kInf = std::numeric_limits<u32>::max() / 2;
  std::vector<u32> prev(K, kInf), cur(K, kInf);
  std::vector<u8> from(T * K, 0);  // 1: came from the state before
  prev[0] = frameCost(m, seq[0], u.Lab[0]);
  for (size_t t = 1; t < T; ++t) {
    for (size_t k = 0; k < K; ++k) {
      u32 best = prev[k];
      u8 f = 0;
      if (k > 0 && prev[k - 1] < best) {
        best = prev[k - 1];
        f = 1;
      }
      cur[k] = best >= kInf ? kInf : best + frameCost(m, seq[k], u.Lab[t]);
      from[t * K + k] = f;
    }
    std::swap(prev, cur);
  }
  *cost += prev[K - 1];
  std::vector<u16> rows(T);
  size_t k = K - 1;
  for (size_t t = T; t-- > 0;) {
    rows[t] = seq[k];
    if (t > 0 && from[t * K + k]) --k;
  }
  return rows;
}

std::vector<u16> flatAlign(const Model& m, const Utterance& u) {
  if (u.nonSpeech()) return std::vector<u16>(u.Lab.size(), noiseRow(m, u.NoiseClass));
  const std::vector<u16> seq = stateSequence(u);
  const size_t T = u.Lab.size(), K = seq.size();
  if (T < K) return {};
  std::vector<u16> rows(T);
  for (size_t t = 0; t < T; ++t) rows[t] = seq[t * K / T];
  return rows;
}

void estimate(Model* m, const std::vector<Utterance>& data, const std::vector<std::vector<u16>>& rows) {
  const u32 n = nbrStates(*m);
  std::vector<std::array<std::array<double, kSecondSize>, kBooks>> count(n);
  std::array<std::array<double, kSecondSize>, kBooks> global{};
  for (auto& c : count)
    for (auto& b : c) b.fill(0.0);
  for (size_t i = 0; i < data.size(); ++i) {
    for (size_t t = 0; t < rows[i].size(); ++t) {
      for (u32 b = 0; b < kBooks; ++b) {
        count[rows[i][t]][b][data[i].Lab[t][b]] += 1.0;
        global[b][data[i].Lab[t][b]] += 1.0;
      }
    }
  }
  constexpr double kTau = 2.0;          // weight of the pooled distribution in a state's estimate
  constexpr double kContextTau = 30.0;  // weight of its phone's state in a context state's
  for (u32 b = 0; b < kBooks; ++b) {
    double total = 0;
    for (double& g : global[b]) total += g + 1.0;
    for (double& g : global[b]) g = (g + 1.0) / total;
  }
  // Rows in order: a context state's parent (a phone state) is estimated before it.
  std::vector<std::array<std::array<double, kSecondSize>, kBooks>> prob(n);
  const u16 firstContext = contextRow(*m, 0);
  for (u32 r = 0; r < n; ++r) {
    const bool context = r >= firstContext && r < firstContext + m->Parent.size();
    for (u32 b = 0; b < kBooks; ++b) {
      const auto& prior = context ? prob[m->Parent[r - firstContext]][b] : global[b];
      const double tau = context ? kContextTau : kTau;
      double N = 0;
      for (double c : count[r][b]) N += c;
      for (u32 l = 0; l < kSecondSize; ++l) {
        prob[r][b][l] = (count[r][b][l] + tau * prior[l]) / (N + tau);
        m->Cost[r][b][l] = byteCost(prob[r][b][l]);
      }
    }
  }
}

}  // namespace

u32 nbrStates(const Model& m) { return noiseRow(m, kNoiseStates); }
u16 contextRow(const Model& m, u32 k) { return static_cast<u16>(1 + kStatesPerPhone * m.Phones.size() + k); }
u16 noiseRow(const Model& m, u32 cls) {
  return static_cast<u16>(contextRow(m, static_cast<u32>(m.Parent.size())) + cls);
}
std::vector<u16> garbageMembers(const Model& m) {
  std::vector<u16> rows;
  for (u16 r = 1; r < contextRow(m, 0); ++r) rows.push_back(r);
  return rows;
}
std::vector<u16> unitStates(const std::array<u16, kStatesPerPhone>& rows) {
  std::vector<u16> states;
  for (u16 r : rows) states.insert(states.end(), kStateFrames, r);
  return states;
}
u16 stateRow(u32 phone, u32 state) { return static_cast<u16>(1 + kStatesPerPhone * phone + state); }

void uniformModels(Model* m) {
  m->Cost.assign(nbrStates(*m), {});
  for (auto& s : m->Cost)
    for (auto& b : s) b.fill(byteCost(1.0 / kSecondSize));
}

double trainStates(Model* m, std::vector<Utterance>& data, u32 iterations, bool flatStart) {
  std::vector<std::vector<u16>> rows(data.size());
  double cost = 0;
  size_t frames = 0;
  if (flatStart) {
    u32 k = 0;
    for (Utterance& u : data)
      if (u.nonSpeech()) u.NoiseClass = k++ % kNoiseStates;
    for (size_t i = 0; i < data.size(); ++i) rows[i] = flatAlign(*m, data[i]);
    estimate(m, data, rows);
  }
  for (u32 it = 0; it < iterations; ++it) {
    cost = 0;
    frames = 0;
    for (size_t i = 0; i < data.size(); ++i) {
      rows[i] = data[i].nonSpeech() ? alignNoise(*m, data[i], &cost) : align(*m, data[i], &cost);
      frames += rows[i].size();
    }
    estimate(m, data, rows);
  }
  return frames ? cost / double(frames) : 0.0;
}

void calibrateGarbage(Model* m, const std::vector<Utterance>& data) {
  std::vector<double> gaps, noiseGaps;
  for (const Utterance& u : data) {
    if (u.nonSpeech()) continue;
    double c = 0;
    const std::vector<u16> rows = align(*m, u, &c);
    double gap = 0, noiseGap = 0;
    size_t speech = 0;
    for (size_t t = 0; t < rows.size(); ++t) {
      if (rows[t] == 0) continue;
      const double path = frameCost(*m, rows[t], u.Lab[t]);
      gap += path - double(garbageCost(*m, u.Lab[t]));
      noiseGap += path - double(noiseCost(*m, u.Lab[t]));
      ++speech;
    }
    if (speech) {
      gaps.push_back(gap / double(speech));
      noiseGaps.push_back(noiseGap / double(speech));
    }
  }
  if (gaps.empty()) return;
  std::sort(gaps.begin(), gaps.end());
  std::sort(noiseGaps.begin(), noiseGaps.end());
  // Most right answers should score better than the garbage path by a margin; the noise
  // states should hardly ever explain speech better than its own phones do.
  const double p90 = gaps[gaps.size() * 9 / 10], n97 = noiseGaps[noiseGaps.size() * 97 / 100];
  m->GarbagePenalty = static_cast<s16>(std::clamp(std::lround(p90 + 20.0), -1000L, 2000L));
  m->NoisePenalty = static_cast<s16>(std::clamp(std::lround(n97 + 10.0), 0L, 2000L));
}

}  // namespace speechtrain
