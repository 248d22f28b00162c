// speechtrain: makes a language blob and its lexicon from recorded or synthetic speech, and
// answer contexts for a trained language.
//   speechtrain train --manifest MANIFEST.tsv --lexicon LEXICON.tsv --version TEXT --out LANG.lng
//                     [--units UNITS.txt] [--workers N]
//   speechtrain context --language LANG.lng --answers W1,W2,... --out CONTEXT.bin [--lexicon LANG.lex]
//   speechtrain check LANG.lng          (the engine's language check)
// The manifest has one utterance per line: SET, WAV, WORD, PHONES (tab-separated); the
// "train" set trains the models, the "dev" and "dev-people" sets (if any: synthetic voices
// and recorded speakers never trained) calibrate the garbage penalties, each weighing
// alike; the "books" set is speech with no transcript, of any language, that trains the
// code books only. A file whose WORD and PHONES are "-" is non-speech (noise, hum, babble,
// grunts, ...), which trains the noise states and calibrates their penalty. A WORD the
// lexicon lacks (a recorded phrase) is heard with the PHONES of its row and is not written
// into the language's lexicon. The lexicon lists WORD<TAB>PHONES, one line per
// pronunciation. The units file (mkunits.py) lists every unit of the language, each with
// the unit whose models it shares when it has too little speech; the language gets every
// unit it names, heard or not, so that words can be added to its lexicon later.
// Features come from the engine itself: every training file runs through the game speech
// API with the language trained so far, and the quantiser's input is tapped.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "speech/asrspi93/rec9300/engine.h"
#include "speech/blocks/flblocks/vq.h"
#include "tools/speechlang/speechlang.h"
#include "tools/speechtrain/model.h"

namespace {

using namespace speechtrain;

struct Row {
  std::string Set, Wav, Word;
  std::vector<std::string> Phones;
  // Development rows: 0 synthetic voices, 1 recorded speakers.
  u32 group() const { return Set == "dev-people" ? 1u : 0u; }
};

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool readTable(const std::string& path, u32 columns, std::vector<std::vector<std::string>>* out, std::string* err) {
  std::string text;
  if (!speechlang::readText(path, &text, err)) return false;
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cols;
    std::stringstream s(line);
    for (std::string c; std::getline(s, c, '\t');) cols.push_back(c);
    if (cols.size() != columns) {
      *err = path + ":" + std::to_string(n) + ": expected " + std::to_string(columns) + " tab-separated columns";
      return false;
    }
    out->push_back(cols);
  }
  return true;
}

std::vector<Frame>* g_frames = nullptr;
void tap(const float* v, u32 n) {
  if (!g_frames || n < kFeatureFloats) return;
  Frame f;
  std::copy(v, v + kFeatureFloats, f.begin());
  g_frames->push_back(f);
}

// A phone needs this many spoken instances to get models of its own; with fewer it shares
// those of its fallback. A phone after or before a given phone gets a context state when
// the pair is spoken this often, the most frequent pairs first, up to a number of states
// that keeps the language small.
constexpr u32 kMinUses = 20;
constexpr u32 kMinContextUses = 60;
constexpr u32 kMaxContextStates = 480;
constexpr char kNonSpeech[] = "-";  // the WORD and PHONES of a non-speech file

struct Trainer {
  Model M;
  speechlang::Lexicon Lex;
  std::map<std::string, std::string> Fallback;  // unit -> the unit whose models it may share
  std::vector<Row> Train, Dev, Books;
  std::vector<std::string> Vocab;   // the trained words
  std::vector<std::string> Rivals;  // the trained words of the lexicon (calibration lists)
  size_t Shipped = 0;               // lexicon entries written with the language (the rest: phrases)
  u32 Workers = 8;
  bool Context = true;  // context states and units

  static bool nonSpeech(const Row& r) { return r.Word == kNonSpeech; }

  // The phone each unit is modelled by: itself when it has enough speech, else the first
  // unit along its fallback chain that has, else the most used one on the chain.
  void tieUnits() {
    std::vector<u32> uses(Lex.Units.size(), 0);
    for (const Row& r : Train)
      for (const std::string& p : r.Phones) ++uses[static_cast<size_t>(Lex.unit(p))];
    std::map<std::string, u32> phone;
    u32 tied = 0, unheard = 0;
    for (size_t k = 1; k < Lex.Units.size(); ++k) {
      std::string u = Lex.Units[k], best = u;
      for (size_t step = 0; uses[static_cast<size_t>(Lex.unit(u))] < kMinUses && Fallback.count(u) &&
                            Lex.unit(Fallback[u]) > 0 && step < Lex.Units.size();
           ++step) {
        u = Fallback[u];
        if (uses[static_cast<size_t>(Lex.unit(u))] > uses[static_cast<size_t>(Lex.unit(best))]) best = u;
      }
      if (uses[static_cast<size_t>(Lex.unit(u))] < kMinUses) u = best;
      if (u != Lex.Units[k]) ++tied;
      if (uses[static_cast<size_t>(Lex.unit(u))] == 0) ++unheard;
      if (!phone.count(u)) {
        phone[u] = static_cast<u32>(M.Phones.size());
        M.Phones.push_back(u);
      }
      const u32 p = phone[u];
      M.UnitRows.push_back({stateRow(p, 0), stateRow(p, 1), stateRow(p, 2)});
    }
    std::fprintf(stderr, "%zu units, %zu modelled phones (%u units share a fallback's models, %u have no speech)\n",
                 Lex.Units.size() - 1, M.Phones.size(), tied, unheard);
  }

  // Context states for the most spoken pairs of modelled phones, and the context units
  // that use them: L^P (the first state after L), P+R (the last state before R) and L^P+R
  // for every such phone of the lexicon's words and the training speech (a recorded phrase
  // the lexicon lacks gets none of its own: it is only heard in training).
  void contextUnits() {
    const size_t base = Lex.Units.size();
    std::map<std::pair<std::string, std::string>, u32> left, right;  // (L, P) and (P, R) uses
    const auto modelled = [&](const std::string& p) {
      const int k = Lex.unit(p);
      return k > 0 && M.Phones[(M.UnitRows[static_cast<size_t>(k) - 1][0] - 1u) / kStatesPerPhone] == p;
    };
    for (const Row& r : Train)
      for (size_t i = 0; i < r.Phones.size(); ++i) {
        if (!modelled(r.Phones[i])) continue;
        ++left[{i ? r.Phones[i - 1] : "sil", r.Phones[i]}];
        ++right[{r.Phones[i], i + 1 < r.Phones.size() ? r.Phones[i + 1] : "sil"}];
      }
    std::vector<std::tuple<u32, bool, std::string, std::string>> pairs;  // uses, right, first, second
    for (const auto& [k, n] : left)
      if (n >= kMinContextUses) pairs.emplace_back(n, false, k.first, k.second);
    for (const auto& [k, n] : right)
      if (n >= kMinContextUses) pairs.emplace_back(n, true, k.first, k.second);
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return std::get<0>(a) > std::get<0>(b); });
    if (pairs.size() > kMaxContextStates) pairs.resize(kMaxContextStates);
    // The context rows, each with its phone's state as parent.
    std::map<std::string, u16> state;  // unit name of a biphone -> its context row
    std::vector<std::pair<std::string, std::array<u16, kStatesPerPhone>>> added;
    for (const auto& [n, isRight, a, b] : pairs) {
      const std::string& p = isRight ? a : b;
      const std::array<u16, kStatesPerPhone> rows = M.UnitRows[static_cast<size_t>(Lex.unit(p)) - 1];
      M.Parent.push_back(isRight ? rows[2] : rows[0]);
      const std::string name = isRight ? a + "+" + b : a + "^" + b;
      state[name] = static_cast<u16>(M.Parent.size() - 1);
    }
    // Rows of the context states are numbered behind the phone states: known only now.
    const auto row = [&](const std::string& name) { return contextRow(M, state.at(name)); };
    for (const auto& [name, k] : state) {
      const bool isRight = name.find('+') != std::string::npos;
      const std::string p = isRight ? name.substr(0, name.find('+')) : name.substr(name.find('^') + 1);
      std::array<u16, kStatesPerPhone> rows = M.UnitRows[static_cast<size_t>(Lex.unit(p)) - 1];
      rows[isRight ? 2 : 0] = row(name);
      added.push_back({name, rows});
    }
    std::set<std::string> triples;
    const auto addTriples = [&](const std::vector<std::string>& ph) {
      for (size_t i = 0; i < ph.size(); ++i) {
        const std::string l = i ? ph[i - 1] : "sil", r = i + 1 < ph.size() ? ph[i + 1] : "sil";
        if (state.count(l + "^" + ph[i]) && state.count(ph[i] + "+" + r)) triples.insert(l + "^" + ph[i] + "+" + r);
      }
    };
    for (const Row& r : Train) addTriples(r.Phones);
    for (size_t k = 0; k < Shipped; ++k) {  // the lexicon's words (not the recorded phrases)
      std::vector<std::string> ph;
      for (u16 u : Lex.Entries[k].Units) ph.push_back(Lex.Units[u]);
      addTriples(ph);
    }
    for (const std::string& t : triples) {
      const size_t a = t.find('^'), b = t.find('+');
      const std::string p = t.substr(a + 1, b - a - 1);
      std::array<u16, kStatesPerPhone> rows = M.UnitRows[static_cast<size_t>(Lex.unit(p)) - 1];
      rows[0] = row(t.substr(0, b));
      rows[2] = row(t.substr(a + 1));
      added.push_back({t, rows});
    }
    for (const auto& [name, rows] : added) {
      Lex.Units.push_back(name);
      M.UnitRows.push_back(rows);
    }
    std::fprintf(stderr, "%zu context states, %zu context units\n", M.Parent.size(), Lex.Units.size() - base);
  }

  std::vector<u16> stateRows(const std::vector<std::string>& names) const {
    std::vector<u16> pron, rows;
    for (const std::string& p : names) pron.push_back(static_cast<u16>(Lex.unit(p)));
    for (u16 u : Lex.inContext(pron)) {
      const std::vector<u16> states = unitStates(M.UnitRows[u - 1u]);
      rows.insert(rows.end(), states.begin(), states.end());
    }
    return rows;
  }

  // One recognition of a file among the answers with the language blob, button-free; with
  // `alsoPushToTalk` it is heard push-to-talk first (the file read and the context built once).
  bool hear(const std::vector<u8>& lang, const std::string& wav, const std::vector<std::string>& answers,
            speechlang::Recognition* rec, std::string* err, bool alsoPushToTalk = false) const {
    std::vector<s16> samples;
    std::vector<u8> ctx;
    const u32 n = static_cast<u32>(answers.size());
    return speechlang::readWav(wav, &samples, err) &&
           speechlang::buildAnswerContext(Lex, M.Version, answers, &ctx, err) &&
           (!alsoPushToTalk ||
            speechlang::recognise(lang, ctx, samples, n, rec, err, speechlang::Listening::PushToTalk)) &&
           speechlang::recognise(lang, ctx, samples, n, rec, err);
  }

  // Runs every training file through the engine with the current models; the tapped frames.
  // Speech is heard button-free (the engine finds its start and end in the room noise
  // around it); non-speech both as the game hears it, push-to-talk, all of it going to the
  // models, and then button-free, where the speech trigger passes only part of it, so that
  // the noise states explain what either mode makes of it.
  bool tapAll(std::vector<Utterance>* data, std::string* err) { return tapRows(Train, data, err); }
  bool tapRows(const std::vector<Row>& rows, std::vector<Utterance>* data, std::string* err) {
    const std::vector<u8> lang = speechdata::writeLanguage(describe(M));
    std::vector<std::string> out;
    const auto job = [&](size_t i, std::string* res) {
      const Row& r = rows[i];
      std::vector<Frame> frames;
      g_frames = &frames;
      g_vqInputTap = tap;
      speechlang::Recognition rec;
      const bool ok = hear(lang, r.Wav, {nonSpeech(r) ? Vocab[0] : r.Word}, &rec, res, nonSpeech(r));
      g_frames = nullptr;
      g_vqInputTap = nullptr;
      if (ok) res->assign(reinterpret_cast<const char*>(frames.data()), frames.size() * sizeof(Frame));
      return ok;
    };
    if (!runJobs(rows.size(), job, &out, err)) return false;
    data->resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      Utterance& u = (*data)[i];
      u.Frames.resize(out[i].size() / sizeof(Frame));
      if (!u.Frames.empty()) std::memcpy(u.Frames.data(), out[i].data(), u.Frames.size() * sizeof(Frame));
      u.Rows = nonSpeech(rows[i]) ? std::vector<u16>{} : stateRows(rows[i].Phones);
    }
    return true;
  }

  // Per-frame score margin over the garbage path that the engine turns into confidence c
  // (the inverse of its confidence curve, in tenths).
  static double marginOf(int c) {
    for (int x10 = -2000; x10 <= 3000; ++x10)
      if (CalcSentenceConfidence(10, static_cast<u32>(100000 + x10), 100000) <= c) return x10 / 10.0;
    return 300.0;
  }

  static constexpr u32 kGroups = 2;  // synthetic development voices, recorded speakers
  struct Margins {
    // Sorted: right answers' and out-of-list answers' margins of each group, non-speech's.
    std::array<std::vector<double>, kGroups> Right, Out;
    std::vector<double> Noise;
    static double below(const std::vector<double>& v, double x) {
      return double(std::lower_bound(v.begin(), v.end(), x) - v.begin());
    }
    // Right answers accepted (of all speech files) and out-of-list answers rejected at the
    // threshold margin x (a margin is a cost: below it is accepted), in a group.
    double rightAccepted(u32 g, double x) const {
      return Out[g].empty() ? 0.0 : below(Right[g], x) / double(Out[g].size());
    }
    double outRejected(u32 g, double x) const {
      return Out[g].empty() ? 0.0 : 1.0 - below(Out[g], x) / double(Out[g].size());
    }
    double noiseRejected(double x) const { return Noise.empty() ? 1.0 : 1.0 - below(Noise, x) / double(Noise.size()); }
    // The mean over the groups that have speech of f(group).
    template <typename F>
    double groupMean(F f) const {
      double s = 0;
      u32 groups = 0;
      for (u32 g = 0; g < kGroups; ++g)
        if (!Out[g].empty()) {
          s += f(g);
          ++groups;
        }
      return groups ? s / groups : 0.0;
    }
    double meanRightAccepted(double x) const {
      return groupMean([&](u32 g) { return rightAccepted(g, x); });
    }
    double leastOutRejected(double x) const {
      double least = 1.0;
      for (u32 g = 0; g < kGroups; ++g)
        if (!Out[g].empty()) least = std::min(least, outRejected(g, x));
      return least;
    }
    // How well the penalties meet the goals at x: right answers accepted and out-of-list
    // answers rejected, each group weighing alike, and non-speech rejected (counting more:
    // it must never become an answer).
    double score(double x) const {
      return groupMean([&](u32 g) { return rightAccepted(g, x) + outRejected(g, x); }) + 1.5 * noiseRejected(x);
    }
  };

  // Margins on the development files (voices and speakers not trained; else a quarter of the
  // training files): each speech file among four answers with its own word (when it wins)
  // and against four other words of the lexicon; each non-speech file against four words (no
  // result: the largest).
  bool measure(Margins* m, std::string* err) const {
    const std::vector<u8> lang = speechdata::writeLanguage(describe(M));
    std::vector<const Row*> rows;
    const std::vector<Row>& from = Dev.empty() ? Train : Dev;
    for (size_t i = 0; i < from.size(); i += Dev.empty() ? 4 : 1) rows.push_back(&from[i]);
    const auto job = [&](size_t i, std::string* res) {
      const Row& r = *rows[i];
      std::vector<std::string> others;
      u32 seed = static_cast<u32>(i) * 2654435761u + 7;
      while (others.size() < 7) {
        seed = seed * 1103515245u + 12345u;
        const std::string& w = Rivals[(seed >> 8) % Rivals.size()];
        if (w != r.Word && std::find(others.begin(), others.end(), w) == others.end()) others.push_back(w);
      }
      speechlang::Recognition rec;
      std::vector<std::string> answers(others.begin() + 3, others.end());
      if (!hear(lang, r.Wav, answers, &rec, res)) return false;
      const double out = marginOf(rec.Conf);
      if (nonSpeech(r)) {
        *res = "n " + std::to_string(out);
        return true;
      }
      answers.assign(others.begin(), others.begin() + 3);
      answers.insert(answers.begin() + static_cast<long>(i % 4), r.Word);
      if (!hear(lang, r.Wav, answers, &rec, res)) return false;
      const bool right = rec.Answer >= 0 && answers[static_cast<size_t>(rec.Answer)] == r.Word;
      *res = "s" + std::to_string(r.group()) + " " + std::to_string(out) +
             (right ? " " + std::to_string(marginOf(rec.Conf)) : "");
      return true;
    };
    std::vector<std::string> out;
    if (!runJobs(rows.size(), job, &out, err)) return false;
    *m = Margins{};
    for (const std::string& o : out) {
      std::istringstream in(o);
      std::string kind;
      double a = 0, b = 0;
      in >> kind >> a;
      if (kind == "n") {
        m->Noise.push_back(a);
        continue;
      }
      const u32 g = kind == "s1" ? 1 : 0;
      m->Out[g].push_back(a);
      if (in >> b) m->Right[g].push_back(b);
    }
    std::sort(m->Noise.begin(), m->Noise.end());
    for (u32 g = 0; g < kGroups; ++g) {
      std::sort(m->Right[g].begin(), m->Right[g].end());
      std::sort(m->Out[g].begin(), m->Out[g].end());
    }
    return true;
  }

  static double rank(const std::vector<double>& v, double q) {
    return v[std::min(v.size() - 1, static_cast<size_t>(double(v.size()) * q))];
  }

  // Sets the garbage penalties so that, at the game's threshold, right answers among four
  // are accepted while the same files against four other words, and non-speech, are
  // rejected, on the development files. For a few noise penalties (the first from the frame
  // statistics, then lower: non-speech goes to the garbage path, but so does more of the
  // speech), the speech penalty puts the threshold between right and out-of-list answers by
  // secant steps (a penalty moves the margins by less than itself where the other garbage
  // member takes over); the pair that meets the goals best is kept. With recorded speakers
  // among the development files the goals are a player's: the speech penalty is moved to
  // where each group still rejects kOutOfList of its out-of-list answers, and of the pairs
  // that do so and reject kNonSpeechRejected of the non-speech, the one accepting most right
  // answers (the groups' mean) is kept (none doing so: the best score, as without speakers).
  bool calibrate(std::string* err) {
    constexpr int kThreshold = 3600;
    constexpr double kOutOfList = 0.70, kNonSpeechRejected = 0.93, kOutOfListAim = 0.73;
    if (Rivals.size() < 8) return true;  // too few words to measure
    const double xStar = marginOf(kThreshold);
    const auto report = [&](const Margins& m) {
      std::string groups;
      for (u32 g = 0; g < kGroups; ++g)
        if (!m.Out[g].empty()) {
          char line[160];
          std::snprintf(line, sizeof line, "%s right accepted %.1f%%, out-of-list rejected %.1f%%; ",
                        g ? "speakers:" : "voices:", 100 * m.rightAccepted(g, xStar), 100 * m.outRejected(g, xStar));
          groups += line;
        }
      std::fprintf(stderr, "  penalties %d (speech), %d (noise): %snon-speech rejected %.1f%%\n", M.GarbagePenalty,
                   M.NoisePenalty, groups.c_str(), 100 * m.noiseRejected(xStar));
    };
    const bool speakers = std::any_of(Dev.begin(), Dev.end(), [](const Row& r) { return r.group() == 1; });
    const s16 firstNoise = M.NoisePenalty;
    s16 bestSpeech = M.GarbagePenalty, bestNoise = M.NoisePenalty;
    double bestScore = -1, bestAccepted = -1;
    for (int q = 0; q < 3; ++q) {
      M.NoisePenalty = static_cast<s16>(firstNoise - 10 - 25 * q);
      double lastPenalty = 0, lastMiss = 0, slope = -1.0;
      for (int round = 0; round < (speakers ? 4 : q == 0 ? 3 : 2); ++round) {
        Margins m;
        if (!measure(&m, err)) return false;
        report(m);
        std::vector<double> right, out;  // both groups, for the secant steps
        for (u32 g = 0; g < kGroups; ++g) {
          right.insert(right.end(), m.Right[g].begin(), m.Right[g].end());
          out.insert(out.end(), m.Out[g].begin(), m.Out[g].end());
        }
        if (right.empty() || out.empty()) return true;
        std::sort(right.begin(), right.end());
        std::sort(out.begin(), out.end());
        const bool meets = m.leastOutRejected(xStar) >= kOutOfList && m.noiseRejected(xStar) >= kNonSpeechRejected;
        if (speakers && meets && m.meanRightAccepted(xStar) > bestAccepted) {
          bestAccepted = m.meanRightAccepted(xStar);
          bestSpeech = M.GarbagePenalty;
          bestNoise = M.NoisePenalty;
        }
        if (bestAccepted < 0 && m.score(xStar) > bestScore) {
          bestScore = m.score(xStar);
          bestSpeech = M.GarbagePenalty;
          bestNoise = M.NoisePenalty;
        }
        // A noise penalty that lets far too much non-speech through is not searched further.
        if (speakers && m.noiseRejected(xStar) < kNonSpeechRejected - 0.1) break;
        // With speakers the miss is the least out-of-list rejection over its aim, in points
        // (it falls as the speech penalty rises, as the margins do).
        const double miss = speakers ? 100 * (m.leastOutRejected(xStar) - kOutOfListAim)
                                     : (rank(right, 0.96) + rank(out, 0.15)) / 2 - xStar;
        if (round > 0 && M.GarbagePenalty != lastPenalty)
          slope = std::clamp((miss - lastMiss) / (M.GarbagePenalty - lastPenalty), -1.5, -0.2);
        lastPenalty = M.GarbagePenalty;
        lastMiss = miss;
        M.GarbagePenalty = static_cast<s16>(
            std::clamp<long>(M.GarbagePenalty + std::clamp(std::lround(-miss / slope), -300L, 300L), -1000, 2000));
      }
    }
    // The pair is kept as measured, with no headroom on the speech penalty. On speech the
    // garbage path mostly takes the noise member (the noise state that models babble explains
    // a voice's frames almost as well as the phone states), so a higher speech penalty moves
    // the right answers little and the out-of-list ones much: 40 % over the development
    // optimum, as once kept, gave held-out Japanese voices 1.3 points more right answers
    // accepted and 16 points fewer out-of-list words rejected.
    M.GarbagePenalty = bestSpeech;
    M.NoisePenalty = bestNoise;
    std::fprintf(stderr, "  kept penalties %d (speech), %d (noise)\n", M.GarbagePenalty, M.NoisePenalty);
    return true;
  }

  static void relabel(Model& m, std::vector<Utterance>& data) {
    for (Utterance& u : data) {
      u.Lab.clear();
      for (const Frame& f : u.Frames) u.Lab.push_back(label(m.Books, f));
    }
  }

  bool run(std::string* err) {
    for (const Row& r : Train)
      if (!nonSpeech(r) && std::find(Vocab.begin(), Vocab.end(), r.Word) == Vocab.end()) Vocab.push_back(r.Word);
    if (Vocab.empty()) {
      *err = "no training speech";
      return false;
    }
    for (const std::string& w : Vocab)
      if (std::any_of(Lex.Entries.begin(), Lex.Entries.begin() + static_cast<long>(Shipped),
                      [&](const auto& e) { return e.Word == w; }))
        Rivals.push_back(w);
    tieUnits();
    if (Context) contextUnits();
    // Bootstrap: one warp for all branches, so that the branch choice cannot matter yet.
    uniformModels(&M);
    for (u32 b = 0; b < kBooks; ++b) M.Books[b] = trainBook({}, kStreams[b]);
    std::vector<Utterance> data;
    std::fprintf(stderr, "pass 1: features of %zu files\n", Train.size());
    if (!tapAll(&data, err)) return false;
    // Speech with no transcript adds its frames to the code books' only.
    std::vector<Utterance> untranscribed;
    if (!Books.empty()) std::fprintf(stderr, "  and of %zu files for the code books\n", Books.size());
    if (!tapRows(Books, &untranscribed, err)) return false;
    std::vector<const Frame*> all;
    for (const auto* set : {&data, &untranscribed})
      for (const Utterance& u : *set)
        for (const Frame& f : u.Frames) all.push_back(&f);
    std::fprintf(stderr, "  %zu frames; code books\n", all.size());
    if (all.empty()) {
      *err = "the engine produced no features";
      return false;
    }
    {  // the books side by side, one thread each
      std::vector<std::thread> books;
      for (u32 b = 0; b < kBooks; ++b) books.emplace_back([&, b] { M.Books[b] = trainBook(all, kStreams[b]); });
      for (std::thread& t : books) t.join();
    }
    untranscribed.clear();
    relabel(M, data);
    std::fprintf(stderr, "  states: mean frame cost %.1f\n", trainStates(&M, data, 8, true));
    // The gender branches with their own warps, now that the statics book can tell them apart.
    M.Warps = {1.0f, 1.12f, 1.25f};
    std::fprintf(stderr, "pass 2: features with gender warps\n");
    if (!tapAll(&data, err)) return false;
    relabel(M, data);
    std::fprintf(stderr, "  states: mean frame cost %.1f\n", trainStates(&M, data, 4, false));
    const Correction c = correctiveTraining(&M, data, Workers);
    std::fprintf(stderr, "  corrected: %zu training words beaten by another word, %zu after\n", c.Before, c.After);
    calibrateGarbage(&M, data);
    std::fprintf(stderr, "  garbage penalties %d (speech), %d (noise) per frame\n", M.GarbagePenalty, M.NoisePenalty);
    return calibrate(err);
  }
};

int usage() {
  std::fprintf(
      stderr,
      "usage: speechtrain train --manifest M.tsv --lexicon L.tsv --version TEXT --out LANG.lng [--units U.txt]\n"
      "                         [--workers N]\n"
      "       speechtrain context --language LANG.lng --answers W1,W2,... --out CTX.bin [--lexicon LANG.lex]\n"
      "       speechtrain check LANG.lng\n");
  return 2;
}

int fail(const std::string& err) {
  std::fprintf(stderr, "speechtrain: %s\n", err.c_str());
  return 1;
}

int train(std::map<std::string, std::string>& o) {
  if (!o.count("--manifest") || !o.count("--lexicon") || !o.count("--version") || !o.count("--out")) return usage();
  std::string err;
  std::vector<std::vector<std::string>> lexRows, manRows;
  if (!readTable(o["--lexicon"], 2, &lexRows, &err) || !readTable(o["--manifest"], 4, &manRows, &err)) return fail(err);
  Trainer t;
  t.M.Version = o["--version"];
  if (t.M.Version.size() >= 128) return fail("the version text takes at most 127 bytes");
  t.Lex.Units = {"sil"};
  const auto addUnit = [&](const std::string& p) {
    if (t.Lex.unit(p) < 0) t.Lex.Units.push_back(p);
    return static_cast<u16>(t.Lex.unit(p));
  };
  if (o.count("--units")) {
    std::string text;
    if (!speechlang::readText(o["--units"], &text, &err)) return fail(err);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      const std::vector<std::string> f = words(line);
      if (f.empty() || f[0][0] == '#') continue;
      addUnit(f[0]);
      if (f.size() > 1) t.Fallback[f[0]] = f[1];
    }
  }
  for (const auto& r : lexRows) {
    speechlang::Lexicon::Entry e{r[0], {}};
    for (const std::string& p : words(r[1])) e.Units.push_back(addUnit(p));
    if (!e.Units.empty()) t.Lex.Entries.push_back(e);
  }
  t.Shipped = t.Lex.Entries.size();
  for (const auto& r : manRows) {
    if (r[0] == "books") {
      t.Books.push_back({r[0], r[1], kNonSpeech, {}});
      continue;
    }
    if (r[0] != "train" && r[0] != "dev" && r[0] != "dev-people") continue;
    Row row{r[0], r[1], r[2], words(r[3])};
    if (row.Word == kNonSpeech) {
      row.Phones.clear();
    } else {
      if (row.Phones.empty()) continue;
      speechlang::Lexicon::Entry e{row.Word, {}};
      for (const std::string& p : row.Phones) e.Units.push_back(addUnit(p));
      // A recorded phrase the lexicon lacks: heard with its row's pronunciation.
      if (t.Lex.prons(row.Word).empty()) t.Lex.Entries.push_back(e);
    }
    (r[0] == "train" ? t.Train : t.Dev).push_back(row);
  }
  for (const auto& [u, f] : t.Fallback)
    if (t.Lex.unit(f) < 0) return fail(o["--units"] + ": the fallback " + f + " of " + u + " is not a unit");
  if (o.count("--context")) t.Context = o["--context"] != "no";
  if (o.count("--workers")) t.Workers = static_cast<u32>(std::clamp(std::atoi(o["--workers"].c_str()), 1, 64));
  if (t.Train.empty()) return fail("no training utterances");
  g_workers = t.Workers;
  if (!t.run(&err)) return fail(err);
  const std::string out = o["--out"];
  const std::vector<u8> blob = speechdata::writeLanguage(describe(t.M));
  if (const std::string why = speechlang::languageRefusal(blob); !why.empty())
    return fail("the language check refuses the trained blob (code " + why + ")");
  speechlang::Lexicon shipped = t.Lex;
  shipped.Entries.resize(t.Shipped);
  if (!speechlang::writeFile(out, blob, &err) ||
      !speechlang::writeLexicon(speechlang::lexiconPathFor(out), shipped, &err))
    return fail(err);
  std::fprintf(stderr, "wrote %s (%zu units, %zu phones, %u states)\n", out.c_str(), t.Lex.Units.size(),
               t.M.Phones.size(), nbrStates(t.M));
  return 0;
}

int check(const std::string& path) {
  std::string err;
  std::vector<u8> blob;
  if (!speechlang::readFile(path, &blob, &err)) return fail(err);
  if (const std::string why = speechlang::languageRefusal(blob); !why.empty())
    return fail(path + ": the language check refuses the blob (code " + why + ")");
  std::printf("%s: language \"%s\", %zu bytes, accepted\n", path.c_str(), speechlang::languageVersion(blob).c_str(),
              blob.size());
  return 0;
}

int context(std::map<std::string, std::string>& o) {
  if (!o.count("--language") || !o.count("--answers") || !o.count("--out")) return usage();
  std::string err;
  std::vector<u8> blob, ctx;
  speechlang::Lexicon lex;
  const std::string lexPath = o.count("--lexicon") ? o["--lexicon"] : speechlang::lexiconPathFor(o["--language"]);
  if (!speechlang::readFile(o["--language"], &blob, &err) || !speechlang::readLexicon(lexPath, &lex, &err))
    return fail(err);
  std::vector<std::string> answers;
  std::stringstream s(o["--answers"]);
  for (std::string w; std::getline(s, w, ',');)
    if (!w.empty()) answers.push_back(w);
  if (!speechlang::buildAnswerContext(lex, speechlang::languageVersion(blob), answers, &ctx, &err) ||
      !speechlang::writeFile(o["--out"], ctx, &err))
    return fail(err);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  if (std::string(argv[1]) == "check" && argc == 3) return check(argv[2]);
  std::map<std::string, std::string> o;
  for (int i = 2; i + 1 < argc; i += 2) o[argv[i]] = argv[i + 1];
  if ((argc - 2) % 2 != 0) return usage();
  const std::string cmd = argv[1];
  // The engine prints trace lines of its own on stdout; these commands print none.
  std::fflush(stdout);
  if (!std::freopen("/dev/null", "w", stdout)) return fail("cannot set up the output");
  if (cmd == "train") return train(o);
  if (cmd == "context") return context(o);
  return usage();
}
