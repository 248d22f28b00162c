// State models: flat start, Viterbi re-alignment on the engine's labels, smoothed discrete
// output probabilities on the engine's byte scale, and the garbage penalty.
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

// State rows of an utterance: silence, the states of its phones, silence.
std::vector<u16> stateSequence(const Utterance& u) {
  std::vector<u16> seq{0};
  for (u16 unit : u.Units)
    for (u32 j = 0; j < kStatesPerPhone; ++j) seq.push_back(stateRow(unit - 1u, j));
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

std::vector<u16> flatAlign(const Utterance& u) {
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
  const u16 garbage = garbageRow(*m);
  for (size_t i = 0; i < data.size(); ++i) {
    for (size_t t = 0; t < rows[i].size(); ++t) {
      for (u32 b = 0; b < kBooks; ++b) {
        count[rows[i][t]][b][data[i].Lab[t][b]] += 1.0;
        if (rows[i][t] != 0) count[garbage][b][data[i].Lab[t][b]] += 1.0;
        global[b][data[i].Lab[t][b]] += 1.0;
      }
    }
  }
  constexpr double kTau = 2.0;  // weight of the pooled distribution in a state's estimate
  for (u32 b = 0; b < kBooks; ++b) {
    double total = 0;
    for (double& g : global[b]) total += g + 1.0;
    for (double& g : global[b]) g = (g + 1.0) / total;
  }
  for (u32 r = 0; r < n; ++r) {
    for (u32 b = 0; b < kBooks; ++b) {
      double N = 0;
      for (double c : count[r][b]) N += c;
      for (u32 l = 0; l < kSecondSize; ++l) m->Cost[r][b][l] = byteCost((count[r][b][l] + kTau * global[b][l]) / (N + kTau));
    }
  }
}

}  // namespace

u32 nbrStates(const Model& m) { return 2 + kStatesPerPhone * static_cast<u32>(m.Phones.size()); }
u16 garbageRow(const Model& m) { return static_cast<u16>(nbrStates(m) - 1); }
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
    for (size_t i = 0; i < data.size(); ++i) rows[i] = flatAlign(data[i]);
    estimate(m, data, rows);
  }
  for (u32 it = 0; it < iterations; ++it) {
    cost = 0;
    frames = 0;
    for (size_t i = 0; i < data.size(); ++i) {
      rows[i] = align(*m, data[i], &cost);
      frames += rows[i].size();
    }
    estimate(m, data, rows);
  }
  return frames ? cost / double(frames) : 0.0;
}

void calibrateGarbage(Model* m, const std::vector<Utterance>& data) {
  std::vector<double> gaps;
  for (const Utterance& u : data) {
    double c = 0;
    const std::vector<u16> rows = align(*m, u, &c);
    double gap = 0;
    size_t speech = 0;
    for (size_t t = 0; t < rows.size(); ++t) {
      if (rows[t] == 0) continue;
      gap += double(frameCost(*m, rows[t], u.Lab[t])) - double(frameCost(*m, garbageRow(*m), u.Lab[t]));
      ++speech;
    }
    if (speech) gaps.push_back(gap / double(speech));
  }
  if (gaps.empty()) return;
  std::sort(gaps.begin(), gaps.end());
  // Most right answers should score better than the garbage path by a margin.
  const double p90 = gaps[gaps.size() * 9 / 10];
  m->GarbagePenalty = static_cast<s16>(std::clamp(std::lround(p90 + 20.0), -1000L, 2000L));
}

}  // namespace speechtrain
