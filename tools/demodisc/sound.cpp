// The demo disc's sound data (data group 2): the effects the game asks for and the bingo
// game's song, synthesised here at 32000 Hz into the host's sound data format
// (common/sndbank.h).
#include "tools/demodisc/sound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/sndbank.h"
#include "tools/demodisc/scene/scene.h"

namespace demodisc {

namespace {

constexpr u32 kRate = 32000;
constexpr double kPi = 3.14159265358979323846;

// A tone: partials (frequency ratio, level) over `f0`, a short attack and an exponential
// decay of `decay` per second, `seconds` long, peak level `level` of full scale.
struct Tone {
  double f0, seconds, level, decay;
  std::vector<std::pair<double, double>> partials = {{1.0, 1.0}};
  double glideTo = 0.0;  // when nonzero, the pitch glides to this frequency
};

std::vector<s16> render(const std::vector<Tone>& tones) {
  std::vector<s16> pcm;
  for (const Tone& t : tones) {
    const size_t n = static_cast<size_t>(t.seconds * kRate);
    double phase = 0.0;
    double sum = 0.0;
    for (const auto& p : t.partials) sum += p.second;
    for (size_t i = 0; i < n; ++i) {
      const double time = static_cast<double>(i) / kRate;
      const double f = t.glideTo > 0.0 ? t.f0 + (t.glideTo - t.f0) * time / t.seconds : t.f0;
      phase += 2.0 * kPi * f / kRate;
      double v = 0.0;
      for (const auto& p : t.partials) v += p.second * std::sin(phase * p.first);
      const double attack = std::min(1.0, time / 0.003);
      const double release = std::min(1.0, static_cast<double>(n - i) / (0.004 * kRate));
      const double env = attack * release * std::exp(-t.decay * time);
      pcm.push_back(static_cast<s16>(std::lround(32767.0 * t.level * env * v / sum)));
    }
  }
  return pcm;
}

double note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

const std::vector<std::pair<double, double>> kBell = {{1.0, 1.0}, {2.0, 0.4}, {3.0, 0.15}};
const std::vector<std::pair<double, double>> kReed = {{1.0, 1.0}, {3.0, 0.33}, {5.0, 0.2}, {7.0, 0.14}};

// The effects by number, as the game's services and the demo scene ask for them.
struct EffectSound {
  u16 fxId;
  std::vector<Tone> tones;
};
std::vector<EffectSound> effects() {
  return {
      {1, {{note(12), 0.06, 0.5, 8, kBell}, {note(19), 0.16, 0.5, 12, kBell}}},  // decide
      {2, {{note(7), 0.06, 0.45, 8, kBell}, {note(0), 0.12, 0.45, 14, kBell}}},  // cancel, close
      {3, {{note(24), 0.035, 0.35, 40, kBell}}},                                 // cursor
      {7, {{note(17), 0.025, 0.25, 60}}},                                        // message key
      {14, {{note(31), 0.03, 0.4, 90, {{1.0, 1.0}, {2.76, 0.5}}}}},              // timer tick
      {16, {{note(5), 0.14, 0.4, 6, kBell, note(17)}}},                          // pause open
      {17, {{note(15), 0.1, 0.5, 4, kBell}, {note(19), 0.1, 0.5, 4, kBell}, {note(22), 0.3, 0.5, 6, kBell}}},  // right
      {18, {{110.0, 0.45, 0.45, 3, kReed}}},                                                                   // wrong
      {19, {{note(14), 0.05, 0.5, 8, kBell}, {note(21), 0.14, 0.5, 12, kBell}}},  // decide (messages, pause)
      {kSceneSeReach,
       {{note(27), 0.08, 0.4, 6, kBell}, {note(31), 0.08, 0.4, 6, kBell}, {note(34), 0.3, 0.45, 5, kBell}}},  // reach
  };
}

// The bingo game's song: a melody over a bass line, 4 s, looping.
constexpr u32 kBeatMs = 250;
struct SongNote {
  int pitch;  // semitones from A4
  u32 beat, beats;
};
const SongNote kMelody[] = {{3, 0, 1}, {7, 1, 1}, {10, 2, 1},  {15, 3, 1},  {14, 4, 1},  {10, 5, 1},  {7, 6, 2},
                            {5, 8, 1}, {8, 9, 1}, {12, 10, 1}, {17, 11, 1}, {15, 12, 1}, {12, 13, 1}, {10, 14, 2}};
const SongNote kBass[] = {{-21, 0, 4}, {-16, 4, 4}, {-23, 8, 4}, {-14, 12, 4}};

}  // namespace

Items soundData() {
  std::vector<s16> pcm;
  std::vector<sndbank::Sample> dir;
  auto add = [&](const std::vector<s16>& s) {
    dir.push_back({static_cast<u32>(pcm.size() * 2), static_cast<u32>(s.size()), kRate});
    pcm.insert(pcm.end(), s.begin(), s.end());
    return static_cast<u16>(dir.size() - 1);
  };
  sndbank::Group fxGroup{0, {}};
  for (const EffectSound& e : effects()) fxGroup.effects.push_back({e.fxId, add(render(e.tones)), 127, 64});

  sndbank::Song song{16 * kBeatMs, sndbank::kSongLoops, {}};
  auto play = [&](const SongNote& n, const std::vector<std::pair<double, double>>& partials, double level,
                  double decay) {
    const double seconds = n.beats * kBeatMs / 1000.0;
    const u16 sample = add(render({{note(n.pitch), seconds, level, decay, partials}}));
    song.notes.push_back({n.beat * kBeatMs, 0, sample, 100, 64});
  };
  for (const SongNote& n : kMelody) play(n, kBell, 0.3, 3);
  for (const SongNote& n : kBass) play(n, kReed, 0.25, 1);

  Items items;
  items[646] = sndbank::writePool();
  items[647] = sndbank::writeProject({fxGroup, {1, {}}});
  items[648] = sndbank::writeDirectory(dir);
  items[649] = sndbank::writeSamples(pcm);
  items[650 + kSceneSong] = sndbank::writeSong(song);
  return items;
}

}  // namespace demodisc
