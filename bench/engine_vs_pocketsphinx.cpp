// The whole engine through the game speech API on recorded speech, beside pocketsphinx on the
// same audio: a language of recognizer size (5 code books of 256 labels, 1500 tied states,
// filler states), contexts of 4 and 100 answers, n-best and tree search. Prints CPU seconds
// per second of audio for both and their ratio, the cost of each per-frame gsapi_ExecServer
// call (mean, 99th percentile, maximum) and the kit heap peak.
//
// Audio: pocketsphinx-testdata's recordings, resampled to 11000 Hz with sox for the engine;
// pocketsphinx hears them at their own 16000 Hz, the rate of its en-us model.
// With BENCH_RESULT_DUMP=FILE every result, confidence, word time and notification of the
// engine (the service layer's results with their scores, the game's results and every
// notification) is appended to FILE, so that two builds can be compared byte for byte:
//   BENCH_ENGINE_ONLY=1 BENCH_RESULT_DUMP=before.txt bench_engine_vs_pocketsphinx
//   (rebuild)  BENCH_ENGINE_ONLY=1 BENCH_RESULT_DUMP=after.txt bench_engine_vs_pocketsphinx
//   cmp before.txt after.txt
// BENCH_ENGINE_ONLY runs the engine alone (no heap-peak pass, no pocketsphinx), for profilers.
// BENCH_LANGUAGE=LANG.lng runs the engine with a trained language instead (its lexicon
// LANG.lex beside it), the answers being the first words of its lexicon.
#include <benchmark/benchmark.h>

#include "bench/bench_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <pocketsphinx.h>

#include "platform/include/host.h"
#include "platform/include/m2s.h"
#include "platform/include/mic.h"
#include "platform/include/os.h"
#include "speech/gsapi/gsapidefs.h"
#include "tools/speechdata/speechdata.h"
#include "tools/speechlang/speechlang.h"

namespace {

namespace sd = speechdata;

const char* const kData = "/usr/share/pocketsphinx/test/data/";
const char* const kModel = "/usr/share/pocketsphinx/model/en-us/";
const char* const kRecordings[] = {
    "cards/001.wav",
    "cards/002.wav",
    "cards/003.wav",
    "cards/004.wav",
    "cards/005.wav",
    "librivox/sense_and_sensibility_01_austen_64kb-0870.wav",
    "librivox/sense_and_sensibility_01_austen_64kb-0880.wav",
    "librivox/sense_and_sensibility_01_austen_64kb-0890.wav",
    "librivox/sense_and_sensibility_01_austen_64kb-0920.wav",
    "librivox/sense_and_sensibility_01_austen_64kb-0930.wav",
};
constexpr u32 kRate = 11000;
constexpr f64 kFramesPerSecond = 60.0;

// ---- Audio ----

// Raw 16-bit mono at `rate`, with 0.5 s of quiet noise before and 1 s after the recording so
// that the trigger sees a noise floor and an end of speech.
std::vector<s16> loadAudio(const std::string& path, u32 rate) {
  const std::string cmd = "sox -V1 -q -D '" + path + "' -t raw -e signed -b 16 -c 1 -r " + std::to_string(rate) + " -";
  std::vector<s16> out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  s16 buf[4096];
  size_t n;
  std::vector<s16> speech;
  while ((n = std::fread(buf, 2, 4096, p)) > 0) speech.insert(speech.end(), buf, buf + n);
  if (pclose(p) != 0) return out;
  u32 seed = 12345;
  auto noise = [&](u32 count) {
    for (u32 i = 0; i < count; ++i) out.push_back(s16(s32((seed = seed * 1103515245u + 12345u) >> 16 & 31) - 16));
  };
  noise(rate / 2);
  out.insert(out.end(), speech.begin(), speech.end());
  noise(rate);
  return out;
}

struct Recording {
  std::string name;
  std::vector<s16> at11k, at16k;
};

const std::vector<Recording>& recordings() {
  static std::vector<Recording> recs = [] {
    std::vector<Recording> r;
    for (const char* f : kRecordings) {
      Recording x{f, loadAudio(std::string(kData) + f, kRate), loadAudio(std::string(kData) + f, 16000)};
      if (x.at11k.empty() || x.at16k.empty()) return std::vector<Recording>{};
      r.push_back(std::move(x));
    }
    return r;
  }();
  return recs;
}

// ---- Answer words: the same words for both recognizers ----

const std::vector<std::string>& dictWords() {
  static std::vector<std::string> w;
  if (!w.empty()) return w;
  std::ifstream in(std::string(kModel) + "cmudict-en-us.dict");
  std::string line;
  while (std::getline(in, line)) {
    const std::string word = line.substr(0, line.find(' '));
    if (word.size() >= 3 && word.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos)
      w.push_back(word);
  }
  return w;
}

std::vector<std::string> answerWords(u32 n) {
  std::vector<std::string> words = {"ten", "four", "seven", "five"};
  const char* more[] = {"two",   "three",  "six",    "eight",    "nine",    "ace",    "jack",    "queen",   "king",
                        "lady",  "clubs",  "hearts", "diamonds", "spades",  "mister", "john",    "leisure", "power",
                        "young", "rather", "cold",   "selfish",  "married", "woman",  "amiable", "himself"};
  for (const char* m : more) words.push_back(m);
  const std::vector<std::string>& dict = dictWords();
  std::set<std::string> have(words.begin(), words.end());
  for (size_t i = 0; words.size() < n && !dict.empty(); i += 997) {
    const std::string& d = dict[i % dict.size()];
    if (have.insert(d).second) words.push_back(d);
  }
  words.resize(n);
  return words;
}

// ---- The engine's language and contexts ----

constexpr u32 kBooks = 5, kLabels = 256, kStates = 1500, kVennox = 500;
constexpr u32 kUnits = 40;  // unit 0 silence, 1 .. 39 of three states each

u32 lcg(u32& s) { return (s = s * 1103515245u + 12345u) >> 16; }

// Code books over the 43-float stacked vector; code words spread around the range of the
// features, probabilities from a fixed pseudo-random sequence.
sd::Language benchLanguage() {
  sd::Language l = sd::minimalLanguage();
  l.Version = "bench language 1.0";
  l.CodeBooks.clear();
  const u32 dims[kBooks] = {12, 12, 8, 6, 5};
  u32 start = 0, seed = 99;
  for (u32 c = 0; c < kBooks; ++c) {
    sd::CodeBook b = sd::makeCodeBook(dims[c], start, 16, 32, kLabels, kVennox, 0);
    for (f32& v : b.First) v = f32(s32(lcg(seed) % 2001) - 1000) / 250.0f;
    for (f32& v : b.Second) v = f32(s32(lcg(seed) % 2001) - 1000) / 250.0f;
    for (u32 f = 0; f < b.FirstSize; ++f)
      for (u32 k = 0; k < b.NbrInSecSearch; ++k) b.Index[f * b.NbrInSecSearch + k] = (f * 16 + k) % kLabels;
    for (u8& v : b.Prob) v = u8(lcg(seed));
    l.CodeBooks.push_back(b);
    start += dims[c];
  }
  l.NbrNonErgodicPhenomes = kStates;
  l.TiedStates.assign(kStates, std::vector<u16>(kBooks));
  for (u32 s = 0; s < kStates; ++s)
    for (u32 c = 0; c < kBooks; ++c) l.TiedStates[s][c] = u16((s * 7 + c * 13) % kVennox);
  // Filler models: four ergodic states of 375 members, two ergodic phenoms over two each.
  l.ErgodicStates.assign(4, {});
  for (u32 s = 0; s < kStates; ++s) l.ErgodicStates[s % 4].push_back(u16(s));
  l.ErgodicPhenomes = {{0, 1}, {2, 3}};
  l.ErgodicPenalties = {0, 5, -6, 8};
  l.SpeechUnits = {{0, 0, {2, 2, 2}}};
  for (u16 u = 1; u < kUnits; ++u) l.SpeechUnits.push_back({0, 0, {u16(3 + 37 * u), u16(4 + 37 * u), u16(5 + 37 * u)}});
  return l;
}

// Start silence, the answers (speech units from the letters), stop silence.
sd::Context benchContext(const std::vector<std::string>& words, u32 contextType) {
  sd::Context c;
  c.Version = "bench language 1.0";
  c.ContextType = contextType;
  const u32 stop = u32(words.size()) + 1;
  sd::ContextWord start{0x01, {{1, {0}}}, {}};
  for (u32 i = 0; i < words.size(); ++i) start.Followers.push_back(i + 1);
  c.Words.push_back(start);
  for (const std::string& w : words) {
    std::vector<u16> units;
    for (char ch : w) units.push_back(u16(1 + (ch - 'a') % (kUnits - 1)));
    c.Words.push_back({0x80, {{1, units}}, {stop}});
  }
  c.Words.push_back({0x02, {{1, {0}}}, {}});
  return c;
}

// A trained language (BENCH_LANGUAGE) and its lexicon; empty without one.
struct Trained {
  std::vector<u8> Blob;
  speechlang::Lexicon Lex;
};
const Trained& trained() {
  static const Trained t = [] {
    Trained r;
    std::string err;
    if (const char* path = std::getenv("BENCH_LANGUAGE"))
      if (!speechlang::readFile(path, &r.Blob, &err) ||
          !speechlang::readLexicon(speechlang::lexiconPathFor(path), &r.Lex, &err)) {
        std::fprintf(stderr, "BENCH_LANGUAGE: %s\n", err.c_str());
        std::exit(1);
      }
    return r;
  }();
  return t;
}

// The context of n answers of the trained language: its first n lexicon words.
std::vector<u8> trainedContext(u32 n, u32 contextType) {
  const Trained& t = trained();
  std::vector<std::string> words;
  for (const auto& e : t.Lex.Entries)
    if (words.size() < n && std::find(words.begin(), words.end(), e.Word) == words.end()) words.push_back(e.Word);
  std::vector<u8> ctx;
  std::string err;
  speechlang::buildAnswerContext(t.Lex, speechlang::languageVersion(t.Blob), words, &ctx, &err, contextType);
  return ctx;
}

std::vector<u32> aligned(const std::vector<u8>& bytes) {
  std::vector<u32> w((bytes.size() + 3) / 4 + 1, 0);
  std::memcpy(w.data(), bytes.data(), bytes.size());
  return w;
}

// ---- Timing ----

f64 cpuNow() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return f64(t.tv_sec) + f64(t.tv_nsec) * 1e-9;
}

// ---- The engine through the game speech API ----

std::ostringstream* g_dump = nullptr;
bool g_done = false;

void onResult(void*, u32 action, _GSAPI_RESULT* r, u32) {
  g_done = true;
  if (!g_dump) return;
  *g_dump << "result action " << action << "\n";
  for (; r; r = r->pNextBest) {
    *g_dump << "  type " << r->Type << " conf " << r->u16Conf << " words";
    for (u32 i = 0; i < r->u16NbrWords; ++i) *g_dump << ' ' << r->pWordIds[i];
    if (const _GSAPI_DETAILEDRESULT* d = r->pDetails) {
      *g_dump << " time " << d->TimeInfo.TimeBegin << '-' << d->TimeInfo.TimeEnd;
      for (u32 i = 0; i < d->u16NbrWords; ++i)
        *g_dump << " [" << d->pWords[i].WordId << ' ' << d->pWords[i].u16Conf << ' ' << d->pWords[i].TimeInfo.TimeBegin
                << '-' << d->pWords[i].TimeInfo.TimeEnd << ']';
    }
    *g_dump << "\n";
  }
}

void onNotify(void*, _GSAPI_NOTIFY_TYPE type, uintptr_t wParam, u32 lParam) {
  if (type == GSAPI_NOTIFY_ASRRESULT) g_done = true;
  if (!g_dump || type == GSAPI_NOTIFY_WAVEDATA) return;
  *g_dump << "notify " << type << ' ' << lParam;
  if (type == GSAPI_NOTIFY_ASRRESULT) {
    for (const _GSAPI_RESULT* r = reinterpret_cast<const _GSAPI_RESULT*>(wParam); r; r = r->pNextBest) {
      *g_dump << " |" << r->u16Conf;
      for (u32 i = 0; i < r->u16NbrWords; ++i) *g_dump << ' ' << r->pWordIds[i];
    }
  } else if (type != GSAPI_NOTIFY_STARTLISTENING && type != GSAPI_NOTIFY_STOPLISTENING) {
    *g_dump << ' ' << wParam;
  }
  *g_dump << "\n";
}

}  // namespace

// The service layer's result on its way into the game speech API, with every score: the
// benchmark links with --wrap on this function (see CMakeLists.txt).
s32 __real_asrspi_cbResult(_ASRBASE_RESULT* r, uintptr_t userData) asm("__real__Z15asrspi_cbResultP15_ASRBASE_RESULTm");
extern "C" s32 __wrap__Z15asrspi_cbResultP15_ASRBASE_RESULTm(_ASRBASE_RESULT* r, uintptr_t userData) {
  if (g_dump && r) {
    *g_dump << "asr result type " << r->Type << "\n";
    for (s32 i = 0; i < r->iNbr; ++i) {
      const _ASRBASE_SENTENCE& st = r->pSentences[i];
      *g_dump << "  conf " << st.iConf << " score " << st.lScore << " time " << st.TimeInfo.TimeBegin << '-'
              << st.TimeInfo.TimeEnd;
      for (s32 w = 0; w < st.iNbrWords; ++w) {
        const _ASRBASE_RECWORD& rw = st.pWords[w];
        *g_dump << " [" << rw.TimeInfo.TimeBegin << '-' << rw.TimeInfo.TimeEnd;
        for (s32 a = 0; a < rw.iNbrAlternatives; ++a)
          *g_dump << ' ' << rw.pAlternatives[a].idWord << ':' << rw.pAlternatives[a].iConf << ':'
                  << rw.pAlternatives[a].lScore;
        *g_dump << ']';
      }
      *g_dump << "\n";
    }
  }
  return __real_asrspi_cbResult(r, userData);
}

namespace {

struct EngineFigures {
  f64 cpu = 0, audio = 0;
  std::vector<f64> calls;  // seconds per gsapi_ExecServer call
  u32 peakAll = 0, peakEngine = 0;
  bool ok = false;
};

EngineFigures runEngine(u32 answers, u32 contextType, bool bookkeeping, std::ostringstream* dump) {
  EngineFigures f;
  hostReset();
  OSInit();
  u8* lo = static_cast<u8*>(OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 4));
  OSSetCurrentHeap(OSCreateHeap(lo, static_cast<u8*>(OSGetArenaHi())));
  static std::vector<s16> ring(6144);
  MICInit();
  M2SInit();
  hostMicSetDevice(1, HOST_MIC_PRESENT);
  if (MICMount(1, ring.data(), s32(ring.size() * 2), nullptr) != 0) return f;
  M2SSetActiveChannel(1);

  static const std::vector<u8> langBytes = trained().Blob.empty() ? sd::writeLanguage(benchLanguage()) : trained().Blob;
  static const std::vector<u32> lang = aligned(langBytes);
  const std::vector<u8> ctxBytes = trained().Blob.empty()
                                       ? sd::writeContext(benchContext(answerWords(answers), contextType))
                                       : trainedContext(answers, contextType);
  const std::vector<u32> ctx = aligned(ctxBytes);
  gGSAPI.u32HeapUserData = bookkeeping ? 200000 : 0;
  if (gsapi_Init(onResult, 0) != 0) return f;
  gsapi_NotifySetCallback(onNotify);
  void* h = nullptr;
  if (gsapi_LanguageLoadBuffer(lang.data(), u32(langBytes.size()), nullptr, 0) != 0 || gsapi_EngineOpen(0, &h) != 0 ||
      gsapi_EngineSetImmediateContext(h, ctx.data(), u32(ctxBytes.size()), nullptr, 0, nullptr, 0) != 0) {
    gsapi_Close();
    return f;
  }
  u32 cp, base = 0, mp, mm;
  heap_GetMemInfo(gGSAPI.hHeap, &cp, &base, &mp, &mm);
  g_dump = dump;
  for (const Recording& rec : recordings()) {
    if (dump) *dump << "recording " << rec.name << "\n";
    g_done = false;
    f64 t0 = cpuNow();
    gsapi_EngineStart(h);
    f.cpu += cpuNow() - t0;
    const s16* s = rec.at11k.data();
    const u32 n = u32(rec.at11k.size());
    u32 fed = 0;
    for (u32 frame = 1; fed < n; ++frame) {
      const u32 upTo = std::min(n, u32(f64(frame) * kRate / kFramesPerSecond));
      hostMicFeed(s + fed, upTo - fed);
      fed = upTo;
      hostOsAdvanceTime(OSMillisecondsToTicks(17));
      hostPump();
      t0 = cpuNow();
      gsapi_ExecServer();
      const f64 dt = cpuNow() - t0;
      f.cpu += dt;
      f.calls.push_back(dt);
    }
    f.audio += f64(n) / kRate;
    t0 = cpuNow();
    gsapi_EngineStop(h);
    f.cpu += cpuNow() - t0;
    if (dump) *dump << "stopped error " << gGSAPI.ykError << (g_done ? "" : " no result") << "\n";
  }
  g_dump = nullptr;
  heap_GetMemInfo(gGSAPI.hHeap, &cp, &mm, &mp, &f.peakAll);
  f.peakEngine = f.peakAll - base;
  // gsapi_Close prints the kit heap's counters; keep them out of the report.
  std::fflush(stdout);
  FILE* saved = stdout;
  stdout = std::fopen("/dev/null", "w");
  gsapi_Close();
  std::fclose(stdout);
  stdout = saved;
  f.ok = true;
  return f;
}

// ---- pocketsphinx with a JSGF grammar of the same answer words ----

struct SphinxFigures {
  f64 cpu = 0, audio = 0;
  bool ok = false;
};

SphinxFigures runSphinx(u32 answers) {
  SphinxFigures f;
  const std::vector<std::string> words = answerWords(answers);
  char gram[] = "/tmp/bench_answers_XXXXXX";
  const int fd = mkstemp(gram);
  if (fd < 0) return f;
  std::string g = "#JSGF V1.0;\ngrammar answers;\npublic <answer> = ";
  for (size_t i = 0; i < words.size(); ++i) g += (i ? " | " : "") + words[i];
  g += ";\n";
  if (write(fd, g.data(), g.size()) != ssize_t(g.size())) return f;
  close(fd);
  const std::string hmm = std::string(kModel) + "en-us", dict = std::string(kModel) + "cmudict-en-us.dict";
  cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dict.c_str(), "-jsgf", gram,
                                 "-logfn", "/dev/null", nullptr);
  ps_decoder_t* ps = config ? ps_init(config) : nullptr;
  unlink(gram);
  if (!ps) return f;
  for (const Recording& rec : recordings()) {
    const u32 n = u32(rec.at16k.size());
    const f64 t0 = cpuNow();
    ps_start_utt(ps);
    u32 fed = 0;
    for (u32 frame = 1; fed < n; ++frame) {
      const u32 upTo = std::min(n, u32(f64(frame) * 16000 / kFramesPerSecond));
      ps_process_raw(ps, rec.at16k.data() + fed, upTo - fed, FALSE, FALSE);
      fed = upTo;
    }
    ps_end_utt(ps);
    s32 score;
    ps_get_hyp(ps, &score);
    f.cpu += cpuNow() - t0;
    f.audio += f64(n) / 16000;
  }
  ps_free(ps);
  cmd_ln_free_r(config);
  f.ok = true;
  return f;
}

// ---- The benchmark: one run of both recognizers per answer count and search ----

void BM_EngineBesidePocketsphinx(benchmark::State& state) {
  const u32 answers = u32(state.range(0));
  const u32 contextType = state.range(1) ? 2 : 0;
  if (recordings().empty()) {
    state.SkipWithError("pocketsphinx-testdata recordings or sox missing");
    return;
  }
  const char* dumpPath = std::getenv("BENCH_RESULT_DUMP");
  for (auto _ : state) {
    std::ostringstream dump;
    const EngineFigures e = runEngine(answers, contextType, false, dumpPath ? &dump : nullptr);
    // BENCH_ENGINE_ONLY=1 runs the engine alone (for a profiler).
    const bool only = std::getenv("BENCH_ENGINE_ONLY") != nullptr;
    const EngineFigures peak = only ? e : runEngine(answers, contextType, true, nullptr);
    const SphinxFigures p = only ? SphinxFigures{1, 1, true} : runSphinx(answers);
    if (!e.ok || !peak.ok || !p.ok) {
      state.SkipWithError("a recognizer failed to start");
      return;
    }
    if (dumpPath) {
      std::ofstream out(dumpPath, std::ios::app);
      out << "== answers " << answers << " search " << (contextType ? "tree" : "n-best") << "\n" << dump.str();
    }
    std::vector<f64> calls = e.calls;
    std::sort(calls.begin(), calls.end());
    f64 sum = 0;
    for (f64 c : calls) sum += c;
    const f64 engine = e.cpu / e.audio, sphinx = p.cpu / p.audio;
    state.counters["engine_cpu_per_s"] = engine;
    state.counters["sphinx_cpu_per_s"] = sphinx;
    state.counters["ratio"] = engine / sphinx;
    state.counters["exec_mean_us"] = 1e6 * sum / f64(calls.size());
    state.counters["exec_p99_us"] = 1e6 * calls[calls.size() * 99 / 100];
    state.counters["exec_max_us"] = 1e6 * calls.back();
    state.counters["heap_peak_kB"] = f64(peak.peakAll) / 1024;
    state.counters["heap_engine_kB"] = f64(peak.peakEngine) / 1024;
    state.counters["audio_s"] = e.audio;
  }
}
BENCHMARK(BM_EngineBesidePocketsphinx)
    ->ArgsProduct({{4, 100}, {0, 1}})
    ->ArgNames({"answers", "tree"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
