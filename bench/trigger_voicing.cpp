// Cost of the speech trigger's voicing per 10 ms frame: the 2:1 subsampling of the frame and
// the autocorrelation search over the pitch lags, on voiced and on unvoiced input.
#include <benchmark/benchmark.h>

#include "bench/bench_host.h"

#include <cmath>
#include <vector>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "speech/blocks/flblocks/triggerlr.h"
#include "speech/heapspi/heapspi.h"
#include "speech/tos/tos.h"

namespace {

struct Voicing {
  _TOS tos{};
  _TRIGGERLR* t = nullptr;
  Voicing() {
    tos.hHeap = benchOpenSpeechHeap();  // no profile table: every key at its default
    t = static_cast<_TRIGGERLR*>(heap_Calloc(tos.hHeap, 1, sizeof(_TRIGGERLR)));
    t->BaseBlock.Object.pTos = &tos;
    t->BaseBlock.Object.BlockID = 39;
    InitVoicing(t);
  }
  ~Voicing() { Voicing_Free(t); }
};

std::vector<s16> signal(bool voiced, u32 frames) {
  std::vector<s16> s(frames * 110);
  u32 seed = 1;
  for (size_t n = 0; n < s.size(); n++) {
    seed = seed * 1103515245u + 12345u;
    const double noise = double(s32(seed >> 16) % 4000 - 2000);
    s[n] = s16(voiced ? 6000.0 * std::sin(2.0 * M_PI * 140.0 * double(n) / 11000.0) : noise);
  }
  return s;
}

void BM_VoicingPerFrame(benchmark::State& state) {
  Voicing v;
  const std::vector<s16> s = signal(state.range(0) != 0, 64);
  size_t f = 0;
  for (auto _ : state) {
    Voicing_AddSignal(v.t, s.data() + 110 * f);
    benchmark::DoNotOptimize(Voicing_GetMaxVoicing(v.t));
    f = (f + 1) % 64;
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VoicingPerFrame)->Arg(1)->Arg(0);

}  // namespace
