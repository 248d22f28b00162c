// Cost of the acoustic distances per 10 ms frame, as a search asks for them: the frame set-up
// with the ergodic models, then the distances of a share of the normal phenoms, on a
// language of recognizer size (5 code books of 256 labels, 1500 tied states).
#include <benchmark/benchmark.h>

#include "bench/bench_host.h"

#include <vector>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "speech/blocks/flfxblks/dist93.h"
#include "speech/heapspi/heapspi.h"
#include "speech/langdata/langdata.h"
#include "speech/tos/tos.h"
#include "tools/speechdata/speechdata.h"

namespace {

constexpr u32 kStates = 1500;
constexpr u32 kBooks = 5;
constexpr u32 kVennox = 500;

speechdata::Language benchLanguage(bool fourBit) {
  speechdata::Language l = speechdata::minimalLanguage();
  l.BitField = fourBit ? LANG_BIT_PROB4BIT : 0;
  l.CodeBooks.clear();
  u32 seed = 99;
  for (u32 c = 0; c < kBooks; ++c) {
    speechdata::CodeBook b = speechdata::makeCodeBook(8, 8 * c, 16, 16, 256, kVennox, l.BitField);
    for (u8& v : b.Prob) v = u8((seed = seed * 1103515245u + 12345u) >> 16);
    l.CodeBooks.push_back(b);
  }
  l.NbrNonErgodicPhenomes = kStates;
  l.TiedStates.assign(kStates, std::vector<u16>(kBooks));
  for (u32 s = 0; s < kStates; ++s)
    for (u32 c = 0; c < kBooks; ++c) l.TiedStates[s][c] = u16((s * 7 + c * 13) % kVennox);
  // Four ergodic states of 300 members each, two ergodic phenoms over two of them each.
  l.ErgodicStates.assign(4, {});
  for (u32 s = 0; s < kStates; ++s) l.ErgodicStates[s % 4].push_back(u16(s));
  l.ErgodicPhenomes = {{0, 1}, {2, 3}};
  l.ErgodicPenalties = {0, 5, -6, 8};
  return l;
}

u8 onState(_TOS*, u16) { return 0; }

void BM_DistancesPerFrame(benchmark::State& state) {
  const bool fourBit = state.range(0) != 0;
  void* hHeap = benchOpenSpeechHeap();

  const std::vector<u8> blob = speechdata::writeLanguage(benchLanguage(fourBit));
  void* native = nullptr;
  if (langImportNative(hHeap, blob.data(), u32(blob.size()), &native, nullptr) != DATACHECK_OK) {
    state.SkipWithError("language refused");
    return;
  }
  _LANGUAGE lang;
  FillLanguageVirtualTable(&lang);
  lang.pLang = native;

  // The block alone, without queues, as the searches use it.
  static const _KEYVAL_U32 keys[] = {{35, 1}, {0, 0}};
  static const _KEYVALS ini[] = {{nullptr, nullptr, 0}, {nullptr, keys, 1}};
  static const _PROCDESCRIP procs[] = {
      {0, "Architecture", 1, nullptr}, {1, "DistCalc", 1, ConstructDistCalc}, {StopID, "", 0, nullptr}};
  static const _QDESCRIP writers[] = {{StopID, "", 0, 0}};
  static const _QTARGETDESCRIP readers[] = {{StopID, StopID}};
  static const _INBLOCK none[] = {{0, nullptr}};
  static const _STATE states[] = {{"RUN", 0, none}, {nullptr, 1, nullptr}};
  static const _STATE* const modes[] = {states, nullptr};
  _TOS tos{};
  _TOSDATA data{onState, nullptr, nullptr, nullptr, nullptr, nullptr};
  if (tosInit(&tos, hHeap, &data, ini, procs, writers, readers, modes, 0, 0) != 0) {
    state.SkipWithError("runtime did not build");
    return;
  }
  const _CTRL load{1, DISTCALC_LOAD_LANGUAGE, ""};
  const _CTRL get{1, DISTCALC_GET_DISTCALCFUNCS, ""};
  _DISTCALCFUNCS f{};
  if (!tosCallControlFunc(&tos, &load, TOSPARAM(&lang), 0) || !tosCallControlFunc(&tos, &get, TOSPARAM(&f), 0)) {
    state.SkipWithError("language did not load");
    return;
  }
  const u32 nPhen = lang.langGetNbrPhenome(&lang);
  s16* cache = f.GetpCachedDistances(f.pThis);
  u32 seed = 5, t = 0;
  for (auto _ : state) {
    u8 labels[kBooks];
    for (u8& l : labels) l = u8((seed = seed * 1103515245u + 12345u) >> 20);
    for (u32 p = 0; p < nPhen; ++p) cache[p] = DISTFUNCS_NOT_COMPUTED;
    f.InitCalculateDistances(f.pThis, cache, labels, u8(t++ % 2), 100);
    // A third of the normal phenoms active in the frame.
    for (u32 p = 2 + (t % 3); p < nPhen; p += 3) cache[p] = f.CalculateDistance(f.pThis, p);
    benchmark::DoNotOptimize(cache[nPhen - 1]);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  tosDestruct(&tos);
  heap_Free(hHeap, native);
  heap_Close(hHeap);
}
BENCHMARK(BM_DistancesPerFrame)->Arg(0)->Arg(1);

}  // namespace
