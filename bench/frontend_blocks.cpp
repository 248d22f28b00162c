// Cost of the first front-end blocks per 10 ms frame: window, spectrum, voice activity
// with levels, look-ahead, stationarity and median, run by the dataflow scheduler on a
// small network fed one frame at a time, as the recognizer feeds its own.
#include <benchmark/benchmark.h>

#include "bench/bench_host.h"

#include <cmath>
#include <vector>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "speech/blocks/flblocks/fft_tarn.h"
#include "speech/blocks/flblocks/fftmod.h"
#include "speech/blocks/flblocks/lookahead.h"
#include "speech/blocks/flblocks/median.h"
#include "speech/blocks/flblocks/stationarity.h"
#include "speech/blocks/flblocks/vad.h"
#include "speech/blocks/flblocks/window.h"
#include "speech/heapspi/heapspi.h"
#include "speech/tos/tos.h"

namespace {

// Ids: blocks 1 Window, 2 FFTMod, 3 Vad (with levels), 4 LookAhead, 5 Stationarity,
// 6 Median; queues 7 frames, 8 windows, 9 log energy, 10 power spectrum, 11 frame type,
// 12 levels, 13 speech/silence, 14 weights, 15 median.
const _PROCDESCRIP kProcs[] = {
    {0, "Architecture", 1, nullptr},         {1, "Window", 1, ConstructWindow},
    {2, "FFTMod", 1, ConstructFFTMod},       {3, "Vad", 1, ConstructVad},
    {4, "LookAhead", 1, ConstructLookAhead}, {5, "Stationarity", 1, ConstructStationarity},
    {6, "Median", 1, ConstructMedian},       {StopID, "", 0, nullptr},
};
// The last field of a row is the block that writes the queue, with 0 for the host, so the host
// feeds queue 7. Block 2 writes both 9 and 10, and block 3 both 11 and 12. The StopID row ends the
// table.
const _QDESCRIP kWriters[] = {
    {7, "Frames", 1, 0},     {8, "Windows", 1, 1}, {9, "LogE", 1, 2},       {10, "PowerSpec", 1, 2},
    {11, "FrameType", 1, 3}, {12, "Levels", 1, 3}, {13, "SilDetect", 1, 4}, {14, "Weights", 1, 5},
    {15, "Median", 1, 6},    {StopID, "", 0, 0},
};
// Pairs of queue and reading block. Queues 11 and 12 have two readers and so take two rows each;
// 10, 13, 14 and 15 go to block 0, the host, which has to empty them.
const _QTARGETDESCRIP kReaders[] = {
    {7, 1}, {8, 2}, {9, 3}, {10, 0}, {11, 4}, {12, 5}, {11, 5}, {12, 6}, {13, 0}, {14, 0}, {15, 0}, {StopID, StopID},
};
// A {0, 0} pair closes this key list and those below.
const _KEYVAL_U32 kWindowU[] = {{2, 256}, {0, 0}};
const _KEYVAL_U32 kFftU[] = {{6, 256}, {4, 256}, {5, 40000}, {0, 0}};
const _KEYVAL_FLT kFftF[] = {{1, 400.0f}, {2, 4500.0f}, {5, 40000.0f}, {0, 0}};
const _KEYVAL_U32 kVadU[] = {{37, 1}, {0, 0}};
const _KEYVAL_FLT kVadF[] = {{36, 15.0f}, {0, 0}};
const _KEYVAL_U32 kLookU[] = {{1, 5}, {0, 0}};
const _KEYVAL_U32 kStatU[] = {{1, 2}, {0, 0}};
const _KEYVAL_FLT kStatF[] = {{2, 2.0f}, {0, 0}};
const _KEYVAL_U32 kMedU[] = {{1, 9}, {0, 0}};
// Rows stand in id order, 0 to 15, and the last field repeats the row's index. Float keys come
// first, integer keys second; the queues, from 7 on, have none.
const _KEYVALS kIni[] = {
    {nullptr, nullptr, 0},  {nullptr, kWindowU, 1}, {kFftF, kFftU, 2},      {kVadF, kVadU, 3},
    {nullptr, kLookU, 4},   {kStatF, kStatU, 5},    {nullptr, kMedU, 6},    {nullptr, nullptr, 7},
    {nullptr, nullptr, 8},  {nullptr, nullptr, 9},  {nullptr, nullptr, 10}, {nullptr, nullptr, 11},
    {nullptr, nullptr, 12}, {nullptr, nullptr, 13}, {nullptr, nullptr, 14}, {nullptr, nullptr, 15},
};
const _INBLOCK kNoReactions[] = {{0, nullptr}};
const _STATE kStates[] = {{"RUN", 0, kNoReactions}, {nullptr, 1, nullptr}};
const _STATE* const kModes[] = {kStates, nullptr};

struct Net {
  _TOS tos;  // first: the callbacks find the network from the runtime
  _QUEUE* frames = nullptr;
  std::vector<std::pair<_QUEUE*, u16>> hostInputs;
};

u8 onState(_TOS*, u16) { return 0; }
u8 onInitQueues(_TOS*, u8, u8) { return 0; }
// Keeps the queue together with the host's read position in it, since qDeQueueOne needs both.
u8 onRegInput(_TOS* t, _QUEUE* q, u16 pos) {
  reinterpret_cast<Net*>(t)->hostInputs.push_back({q, pos});
  return 0;
}
// One pointer is enough because the host writes a single queue, 7; a second such queue would
// overwrite it.
u8 onRegOutput(_TOS* t, _QUEUE* q) {
  reinterpret_cast<Net*>(t)->frames = q;
  return 0;
}

void* openHeap() { return benchOpenSpeechHeap(); }

// A talker over a noise floor: 0.3 s of noise, 0.5 s of a voiced tone, repeated.
std::vector<s16> testSignal(u32 frames) {
  // 110 samples are 10 ms at 11000 Hz.
  std::vector<s16> s(frames * 110);
  u32 seed = 1;
  for (size_t n = 0; n < s.size(); n++) {
    seed = seed * 1103515245u + 12345u;
    // The top 16 bits of the seed give noise from -100 to 99. With the tone's 6000 the sum stays
    // far inside 16 bits, and the fixed seed repeats the same signal in each run.
    const double noise = double(s32(seed >> 16) % 200 - 100);
    // Frames run in cycles of 80: 0 to 29 are noise alone, 30 to 79 carry the tone. The caller's
    // 800 frames are ten whole cycles, so starting over at frame 0 keeps the rhythm.
    const bool voiced = (n / 110) % 80 >= 30;
    const double tone = voiced ? 6000.0 * std::sin(2.0 * M_PI * 220.0 * double(n) / 11000.0) : 0.0;
    s[n] = s16(noise + tone);
  }
  return s;
}

void BM_FrontEndPerFrame(benchmark::State& state) {
  void* hHeap = openHeap();
  Net net{};
  _TOSDATA data{onState, onInitQueues, onRegInput, onRegOutput, nullptr, nullptr};
  // The callbacks fill net.frames and net.hostInputs while the network is built, so neither can be
  // used before this succeeds.
  if (tosInit(&net.tos, hHeap, &data, kIni, kProcs, kWriters, kReaders, kModes, 0, 0) != 0) {
    state.SkipWithError("network did not build");
    return;
  }
  const u32 frames = 800;
  const std::vector<s16> signal = testSignal(frames);
  u32 f = 0;
  for (auto _ : state) {
    // One iteration is one frame: queue 110 samples, run the network, then drain its outputs. All
    // three are timed; the signal was made beforehand.
    qEnQueue(net.frames, &signal[(f++ % frames) * 110], 1);
    tosRun(&net.tos, nullptr);
    // The inner loop reads until null, so it copes with a queue that got no element for this frame
    // or several at once. Left undrained, the outputs would pile up from frame to frame.
    for (auto [q, pos] : net.hostInputs) {
      while (void* e = qDeQueueOne(q, pos)) benchmark::DoNotOptimize(e);
      qFreeUnusedElemements(q);
    }
  }
  state.SetItemsProcessed(state.iterations());
  // At 10 ms a frame, 100 frames per second is real time; a rate of 50,000 would be 500 times
  // faster.
  state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  // The network was built on this heap, so it goes first.
  tosDestruct(&net.tos);
  heap_Close(hHeap);
}
BENCHMARK(BM_FrontEndPerFrame);

void BM_RealFft256(benchmark::State& state) {
  std::vector<float> x(256);
  for (u32 i = 0; i < 256; i++) x[i] = float(std::sin(i * 0.37) * 1000.0);
  std::vector<float> work(256);
  for (auto _ : state) {
    // Restores the input so that each transform starts from the same 256 values whatever the last
    // one left in the buffer. The copy is part of the measured time.
    work = x;
    benchmark::DoNotOptimize(realfft(256, work.data()));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealFft256);

}  // namespace
