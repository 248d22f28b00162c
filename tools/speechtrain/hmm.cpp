// State models: flat start, Viterbi re-alignment on the engine's labels, smoothed discrete
// output probabilities on the engine's byte scale, noise states, corrective training against
// the words that come close, and the garbage penalties.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <thread>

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

// State rows of a word as an utterance holds it: silence, the states of its phones, silence.
std::vector<u16> stateSequence(const std::vector<u16>& word) {
  std::vector<u16> seq{0};
  seq.insert(seq.end(), word.begin(), word.end());
  seq.push_back(0);
  return seq;
}

// Best left-to-right path (self-loop or next) through the rows seq over T frames, cost(t, row)
// the cost of a frame in a row; the row of every frame, empty when there are fewer frames
// than states.
template <typename FrameCost>
std::vector<u16> bestPath(const std::vector<u16>& seq, size_t T, const FrameCost& cost, u32* total) {
  const size_t K = seq.size();
  if (T < K) return {};
  constexpr u32 kInf = std::numeric_limits<u32>::max() / 2;
  std::vector<u32> prev(K, kInf), cur(K, kInf);
  std::vector<u8> from(T * K, 0);  // 1: came from the state before
  prev[0] = cost(0, seq[0]);
  for (size_t t = 1; t < T; ++t) {
    for (size_t k = 0; k < K; ++k) {
      u32 best = prev[k];
      u8 f = 0;
      if (k > 0 && prev[k - 1] < best) {
        best = prev[k - 1];
        f = 1;
      }
      cur[k] = best >= kInf ? kInf : best + cost(t, seq[k]);
      from[t * K + k] = f;
    }
    std::swap(prev, cur);
  }
  *total = prev[K - 1];
  std::vector<u16> rows(T);
  size_t k = K - 1;
  for (size_t t = T; t-- > 0;) {
    rows[t] = seq[k];
    if (t > 0 && from[t * K + k]) --k;
  }
  return rows;
}

// The utterance's own word through its frames.
std::vector<u16> align(const Model& m, const Utterance& u, double* cost) {
  u32 total = 0;
  std::vector<u16> rows = bestPath(
      stateSequence(u.Rows), u.Lab.size(), [&](size_t t, u16 row) { return frameCost(m, row, u.Lab[t]); }, &total);
  if (!rows.empty()) *cost += total;
  return rows;
}

std::vector<u16> flatAlign(const Model& m, const Utterance& u) {
  if (u.nonSpeech()) return std::vector<u16>(u.Lab.size(), noiseRow(m, u.NoiseClass));
  const std::vector<u16> seq = stateSequence(u.Rows);
  const size_t T = u.Lab.size(), K = seq.size();
  if (T < K) return {};
  std::vector<u16> rows(T);
  for (size_t t = 0; t < T; ++t) rows[t] = seq[t * K / T];
  return rows;
}

// Estimates every state from the frames its rows give it. With rivals (per utterance, the
// rows of the word that came closest to it, or none), each such utterance counts once more
// toward its own rows and once less toward its rival's; no count falls below kKeptShare of
// what the frames alone gave it.
void estimate(Model* m, const std::vector<Utterance>& data, const std::vector<std::vector<u16>>& rows,
              const std::vector<std::vector<u16>>* rivals = nullptr) {
  constexpr double kKeptShare = 0.2;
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
  if (rivals) {
    const std::vector<std::array<std::array<double, kSecondSize>, kBooks>> heard = count;
    for (size_t i = 0; i < data.size(); ++i) {
      const std::vector<u16>& rival = (*rivals)[i];
      for (size_t t = 0; t < rival.size(); ++t)
        for (u32 b = 0; b < kBooks; ++b) {
          count[rows[i][t]][b][data[i].Lab[t][b]] += 1.0;
          count[rival[t]][b][data[i].Lab[t][b]] -= 1.0;
        }
    }
    for (u32 r = 0; r < n; ++r)
      for (u32 b = 0; b < kBooks; ++b)
        for (u32 l = 0; l < kSecondSize; ++l) count[r][b][l] = std::max(count[r][b][l], kKeptShare * heard[r][b][l]);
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

// Each speech utterance against kRivalDraws words of the training set drawn for it (a fixed
// sequence per utterance and round): the rows of the best of them where it comes within
// kNearMiss per speech frame of the utterance's own word (else none) in rivals; returns how
// many of them score better than the utterance's own word.
size_t findRivals(const Model& m, const std::vector<Utterance>& data, const std::vector<std::vector<u16>>& rows,
                  const std::vector<std::vector<u16>>& words, u32 round, u32 threads,
                  std::vector<std::vector<u16>>* rivals) {
  constexpr u32 kRivalDraws = 48;
  constexpr double kNearMiss = 40.0;
  rivals->assign(data.size(), {});
  const u32 n = nbrStates(m);
  std::atomic<size_t> next{0}, beaten{0};
  const auto work = [&] {
    std::vector<u32> table;  // frame by row
    for (size_t i; (i = next++) < data.size();) {
      const Utterance& u = data[i];
      if (u.nonSpeech() || rows[i].empty()) continue;
      const size_t T = u.Lab.size();
      table.resize(T * n);
      for (size_t t = 0; t < T; ++t)
        for (u32 r = 0; r < n; ++r) table[t * n + r] = frameCost(m, static_cast<u16>(r), u.Lab[t]);
      const auto cost = [&](size_t t, u16 row) { return table[t * n + row]; };
      u32 own = 0, best = std::numeric_limits<u32>::max();
      bestPath(stateSequence(u.Rows), T, cost, &own);
      std::vector<u16> bestRows;
      u32 seed = static_cast<u32>(i) * 2654435761u + round * 97u + 11u;
      for (u32 k = 0; k < kRivalDraws; ++k) {
        seed = seed * 1103515245u + 12345u;
        const std::vector<u16>& w = words[(seed >> 8) % words.size()];
        if (w == u.Rows) continue;
        u32 c = 0;
        std::vector<u16> r = bestPath(stateSequence(w), T, cost, &c);
        if (!r.empty() && c < best) {
          best = c;
          bestRows = std::move(r);
        }
      }
      if (bestRows.empty()) continue;
      const size_t speech = rows[i].size() - static_cast<size_t>(std::count(rows[i].begin(), rows[i].end(), 0));
      const double gap = (double(best) - double(own)) / double(std::max<size_t>(1, speech));
      if (gap < 0) ++beaten;
      if (gap < kNearMiss) (*rivals)[i] = std::move(bestRows);
    }
  };
  std::vector<std::thread> pool;
  for (u32 k = 0; k < std::max(1u, threads); ++k) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  return beaten;
}

std::vector<std::vector<u16>> alignAll(const Model& m, std::vector<Utterance>& data) {
  std::vector<std::vector<u16>> rows(data.size());
  double cost = 0;
  for (size_t i = 0; i < data.size(); ++i)
    rows[i] = data[i].nonSpeech() ? alignNoise(m, data[i], &cost) : align(m, data[i], &cost);
  return rows;
}

}  // namespace

Correction correctiveTraining(Model* m, std::vector<Utterance>& data, u32 threads) {
  constexpr u32 kRounds = 3;
  std::set<std::vector<u16>> distinct;
  for (const Utterance& u : data)
    if (!u.nonSpeech()) distinct.insert(u.Rows);
  const std::vector<std::vector<u16>> words(distinct.begin(), distinct.end());
  Correction c;
  if (words.size() < 2) return c;
  std::vector<std::vector<u16>> rivals;
  for (u32 round = 0; round < kRounds; ++round) {
    const std::vector<std::vector<u16>> rows = alignAll(*m, data);
    const size_t beaten = findRivals(*m, data, rows, words, round, threads, &rivals);
    if (round == 0) c.Before = beaten;
    estimate(m, data, rows, &rivals);
  }
  c.After = findRivals(*m, data, alignAll(*m, data), words, 0, threads, &rivals);
  return c;
}

u32 nbrStates(const Model& m) { return noiseRow(m, kNoiseStates); }
u16 contextRow(const Model& m, u32 k) { return static_cast<u16>(1 + kStatesPerPhone * m.Phones.size() + k); }
u16 noiseRow(const Model& m, u32 cls) {
  return static_cast<u16>(contextRow(m, static_cast<u32>(m.Parent.size())) + cls);
}
std::vector<u16> garbageMembers(const Model& m) {
  std::vector<u16> rows;
  for (u32 p = 0; p < m.Phones.size(); ++p) rows.push_back(stateRow(p, 1));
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
