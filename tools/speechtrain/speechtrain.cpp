// speechtrain: makes a language blob and its lexicon from recorded or synthetic speech, and
// answer contexts for a trained language.
//   speechtrain train --manifest MANIFEST.tsv --lexicon LEXICON.tsv --version TEXT --out LANG.lng
//   speechtrain context --language LANG.lng --answers W1,W2,... --out CONTEXT.bin [--lexicon LANG.lex]
//   speechtrain check LANG.lng          (the engine's language check)
// The manifest has one utterance per line: SET, WAV, WORD, PHONES (tab-separated); the
// "train" set trains the models, the "dev" set (if any) calibrates the garbage penalty. The lexicon lists WORD<TAB>PHONES, one line per pronunciation.
// Features come from the engine itself: every training file runs through the game speech
// API with the language trained so far, and the quantiser's input is tapped.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "speech/asrspi93/rec9300/engine.h"
#include "speech/blocks/flblocks/vq.h"
#include "speech/langdata/langdata.h"
#include "tools/speechlang/speechlang.h"
#include "tools/speechtrain/model.h"

namespace {

using namespace speechtrain;

struct Row {
  std::string Set, Wav, Word;
  std::vector<std::string> Phones;
};

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool readTable(const std::string& path, u32 columns, std::vector<std::vector<std::string>>* out, std::string* err) {
  std::ifstream in(path);
  if (!in) {
    *err = path + ": cannot read";
    return false;
  }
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

struct Trainer {
  Model M;
  speechlang::Lexicon Lex;
  std::vector<Row> Train, Dev;

  std::vector<u16> units(const std::vector<std::string>& phones) const {
    std::vector<u16> u;
    for (const std::string& p : phones) u.push_back(static_cast<u16>(Lex.unit(p)));
    return u;
  }

  // Runs every training file through the engine with the current models; the tapped frames.
  bool tapAll(std::vector<Utterance>* data, std::string* err) {
    const std::vector<u8> lang = speechdata::writeLanguage(describe(M));
    data->clear();
    g_vqInputTap = tap;
    for (size_t i = 0; i < Train.size(); ++i) {
      const Row& r = Train[i];
      std::vector<s16> samples;
      if (!speechlang::readWav(r.Wav, &samples, err)) return false;
      std::vector<u8> ctx;
      if (!speechlang::buildAnswerContext(Lex, M.Version, {r.Word}, &ctx, err)) return false;
      Utterance u;
      g_frames = &u.Frames;
      speechlang::Recognition rec;
      const bool ok = speechlang::recognise(lang, ctx, samples, 1, &rec, err);
      g_frames = nullptr;
      if (!ok) return false;
      u.Units = units(r.Phones);
      data->push_back(std::move(u));
      if (i % 100 == 99) std::fprintf(stderr, "  %zu/%zu files\n", i + 1, Train.size());
    }
    g_vqInputTap = nullptr;
    return true;
  }

  // Per-frame score margin over the garbage path that the engine turns into confidence c
  // (the inverse of its confidence curve, in tenths).
  static double marginOf(int c) {
    for (int x10 = -2000; x10 <= 3000; ++x10)
      if (CalcSentenceConfidence(10, static_cast<u32>(100000 + x10), 100000) <= c) return x10 / 10.0;
    return 300.0;
  }

  // Moves the garbage penalty so that, on the development files (voices not trained; else a
  // quarter of the training files), right answers among four reach the game's threshold and
  // the same files against four other words mostly stay below it: the penalty shifts every
  // margin by the same amount, and the threshold goes between the two groups.
  bool calibrate(std::string* err) {
    constexpr int kThreshold = 3600;
    std::vector<std::string> vocab;
    for (const Row& r : Train)
      if (std::find(vocab.begin(), vocab.end(), r.Word) == vocab.end()) vocab.push_back(r.Word);
    if (vocab.size() < 8) return true;  // too few words to measure
    const double xStar = marginOf(kThreshold);
    for (int round = 0; round < 2; ++round) {
      const std::vector<u8> lang = speechdata::writeLanguage(describe(M));
      std::vector<double> right, out;
      u32 seed = 7;
      const std::vector<Row>& rows = Dev.empty() ? Train : Dev;
      for (size_t i = 0; i < rows.size(); i += Dev.empty() ? 4 : 1) {
        const Row& r = rows[i];
        std::vector<std::string> others;
        while (others.size() < 7) {
          seed = seed * 1103515245u + 12345u;
          const std::string& w = vocab[(seed >> 8) % vocab.size()];
          if (w != r.Word && std::find(others.begin(), others.end(), w) == others.end()) others.push_back(w);
        }
        std::vector<s16> samples;
        if (!speechlang::readWav(r.Wav, &samples, err)) return false;
        for (int list = 0; list < 2; ++list) {
          std::vector<std::string> answers(others.begin() + (list ? 3 : 0), others.begin() + (list ? 7 : 3));
          if (!list) answers.insert(answers.begin() + static_cast<long>(i % 4), r.Word);
          std::vector<u8> ctx;
          speechlang::Recognition rec;
          if (!speechlang::buildAnswerContext(Lex, M.Version, answers, &ctx, err) ||
              !speechlang::recognise(lang, ctx, samples, 4, &rec, err))
            return false;
          if (!list && rec.Answer >= 0 && answers[static_cast<size_t>(rec.Answer)] == r.Word)
            right.push_back(marginOf(rec.Conf));
          if (list) out.push_back(marginOf(rec.Conf));
        }
      }
      if (right.empty() || out.empty()) return true;
      std::sort(right.begin(), right.end());
      std::sort(out.begin(), out.end());
      const double rejectAt = out[out.size() * 15 / 100];
      const double acceptAt = right[std::min(right.size() - 1, right.size() * 96 / 100)];
      const double split = (acceptAt + rejectAt) / 2;
      const long shift = std::lround(split - xStar);
      std::fprintf(stderr, "  calibration: right margins to %.1f, out-of-list from %.1f; penalty %d%+ld\n", acceptAt,
                   rejectAt, M.GarbagePenalty, shift);
      M.GarbagePenalty = static_cast<s16>(std::clamp<long>(M.GarbagePenalty + shift, -1000, 2000));
      if (std::labs(shift) <= 2) break;
    }
    return true;
  }

  static void relabel(Model& m, std::vector<Utterance>& data) {
    for (Utterance& u : data) {
      u.Lab.clear();
      for (const Frame& f : u.Frames) u.Lab.push_back(label(m.Books, f));
    }
  }

  bool run(std::string* err) {
    // Bootstrap: one warp for all branches, so that the branch choice cannot matter yet.
    uniformModels(&M);
    for (u32 b = 0; b < kBooks; ++b) M.Books[b] = trainBook({}, kStreams[b]);
    std::vector<Utterance> data;
    std::fprintf(stderr, "pass 1: features of %zu files\n", Train.size());
    if (!tapAll(&data, err)) return false;
    std::vector<const Frame*> all;
    size_t frames = 0;
    for (const Utterance& u : data)
      for (const Frame& f : u.Frames) all.push_back(&f);
    frames = all.size();
    std::fprintf(stderr, "  %zu frames; code books\n", frames);
    if (frames == 0) {
      *err = "the engine produced no features";
      return false;
    }
    for (u32 b = 0; b < kBooks; ++b) M.Books[b] = trainBook(all, kStreams[b]);
    relabel(M, data);
    std::fprintf(stderr, "  states: mean frame cost %.1f\n", trainStates(&M, data, 8, true));
    // The gender branches with their own warps, now that the statics book can tell them apart.
    M.Warps = {1.0f, 1.12f, 1.25f};
    std::fprintf(stderr, "pass 2: features with gender warps\n");
    if (!tapAll(&data, err)) return false;
    relabel(M, data);
    std::fprintf(stderr, "  states: mean frame cost %.1f\n", trainStates(&M, data, 4, false));
    calibrateGarbage(&M, data);
    std::fprintf(stderr, "  garbage penalty %d per frame\n", M.GarbagePenalty);
    return calibrate(err);
  }
};

int usage() {
  std::fprintf(stderr,
               "usage: speechtrain train --manifest M.tsv --lexicon L.tsv --version TEXT --out LANG.lng\n"
               "       speechtrain context --language LANG.lng --answers W1,W2,... --out CTX.bin [--lexicon LANG.lex]\n"
               "       speechtrain check LANG.lng\n");
  return 2;
}

int fail(const std::string& err) {
  std::fprintf(stderr, "speechtrain: %s\n", err.c_str());
  return 1;
}

// The engine's own check of a language blob; 0 when it passes.
s32 checkLanguage(const std::vector<u8>& blob) {
  const std::vector<u32> words = speechlang::aligned(blob);
  return langCheckData(words.data(), static_cast<u32>(blob.size()), nullptr);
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
  for (const auto& r : lexRows) {
    speechlang::Lexicon::Entry e{r[0], {}};
    for (const std::string& p : words(r[1])) {
      if (t.Lex.unit(p) < 0) {
        t.Lex.Units.push_back(p);
        t.M.Phones.push_back(p);
      }
      e.Units.push_back(static_cast<u16>(t.Lex.unit(p)));
    }
    if (!e.Units.empty()) t.Lex.Entries.push_back(e);
  }
  for (const auto& r : manRows) {
    if (r[0] != "train" && r[0] != "dev") continue;
    Row row{r[0], r[1], r[2], words(r[3])};
    for (const std::string& p : row.Phones)
      if (t.Lex.unit(p) < 0) return fail(r[1] + ": phone " + p + " is not in the lexicon");
    if (!row.Phones.empty()) (r[0] == "train" ? t.Train : t.Dev).push_back(row);
  }
  if (t.Train.empty()) return fail("no training utterances");
  if (!t.run(&err)) return fail(err);
  const std::string out = o["--out"];
  const std::vector<u8> blob = speechdata::writeLanguage(describe(t.M));
  if (const s32 r = checkLanguage(blob))
    return fail("the language check refuses the trained blob (code " + std::to_string(r) + ")");
  if (!speechlang::writeFile(out, blob, &err) ||
      !speechlang::writeLexicon(speechlang::lexiconPathFor(out), t.Lex, &err))
    return fail(err);
  std::fprintf(stderr, "wrote %s (%zu phones, %u states)\n", out.c_str(), t.M.Phones.size(), nbrStates(t.M));
  return 0;
}

int check(const std::string& path) {
  std::string err;
  std::vector<u8> blob;
  if (!speechlang::readFile(path, &blob, &err)) return fail(err);
  if (const s32 r = checkLanguage(blob))
    return fail(path + ": the language check refuses the blob (code " + std::to_string(r) + ")");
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
