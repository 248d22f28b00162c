// Dataflow runtime cost per 10 ms frame: a chain of two pass-through blocks between host
// queues, with small elements (small-block free lists) and spectrum-sized ones (kit heap).
// The debug facility costs a flag test per wrapped function while it is off; switched on
// with no trace level, each wrapped call adds its filter test, which the last case shows.
#include <benchmark/benchmark.h>

#include "bench/bench_host.h"

#include <cstring>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "speech/dbgspi/dbgspi.h"
#include "speech/heapspi/heapspi.h"
#include "speech/tos/tos.h"

namespace {

u16 g_elementSize = 4;

void passProcess(_BLOCK* b, void* in[], int) {
  if (in[0] == nullptr || b->OutputQueues[0].pQ == nullptr) return;
  if (void* e = qEnQueueOne(b->OutputQueues[0].pQ)) std::memcpy(e, in[0], g_elementSize);
}
u8 passInit(_BLOCK* b) {
  b->InputQueues[0].Size = b->OutputQueues[0].Size = g_elementSize;
  return 0;
}
u8 passControl(_BLOCK* b, u8 id, TOSPARAM, TOSPARAM) {
  if (id != CTRL_DESTRUCT) return FALSE;
  tosBaseBlockDestruct(b);
  return TRUE;
}
_BLOCK* ConstructPass(_TOS* t, u8 id) {
  return tosBaseBlockConstruct(t, id, 1, 1, passProcess, passInit, passControl, sizeof(_BLOCK));
}

struct Host {
  _QUEUE* out = nullptr;
  _QUEUE* in = nullptr;
  u16 inPos = 0;
} g_host;

const _PROCDESCRIP kBlocks[] = {{0, "Architecture", 1, nullptr},
                                {1, "P1", 1, ConstructPass},
                                {2, "P2", 1, ConstructPass},
                                {StopID, "", 0, nullptr}};
const _QDESCRIP kWriters[] = {{3, "q3", 1, 0}, {4, "q4", 1, 1}, {5, "q5", 1, 2}, {StopID, "", 0, 0}};
const _QTARGETDESCRIP kReaders[] = {{3, 1}, {4, 2}, {5, 0}, {StopID, 0}};
const _KEYVALS kIni[] = {{nullptr, nullptr, 0}, {nullptr, nullptr, 1}, {nullptr, nullptr, 2},
                         {nullptr, nullptr, 3}, {nullptr, nullptr, 4}, {nullptr, nullptr, 5}};

void runFrames(benchmark::State& state, u16 size, bool debugOn = false) {
  void* hHeap = benchOpenSpeechHeap(4 * 1024 * 1024);
  g_elementSize = size;
  _TOSDATA data{};
  data.cbState = [](_TOS*, u16) -> u8 { return 0; };
  data.cbRegOutput = [](_TOS*, _QUEUE* q) -> u8 {
    g_host.out = q;
    return 0;
  };
  data.cbRegInput = [](_TOS*, _QUEUE* q, u16 pos) -> u8 {
    g_host.in = q;
    g_host.inPos = pos;
    return 0;
  };
  _TOS tos{};
  if (tosInit(&tos, hHeap, &data, kIni, kBlocks, kWriters, kReaders, nullptr, 0, 0) != 0) {
    state.SkipWithError("tosInit failed");
    return;
  }
  float frame[129] = {};
  if (debugOn) dbg_Init(0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0);
  for (auto _ : state) {
    qEnQueue(g_host.out, frame, 1);
    tosRun(&tos, nullptr);
    while (void* e = qDeQueueOne(g_host.in, g_host.inPos)) benchmark::DoNotOptimize(e);
    qFreeUnusedElemements(g_host.in);
  }
  dbg_Close();
  tosDestruct(&tos);
  heap_Close(hHeap);
  hostReset();
}

void BM_FrameSmallElements(benchmark::State& state) { runFrames(state, 4); }
void BM_FrameSpectrumElements(benchmark::State& state) { runFrames(state, 129 * sizeof(float)); }
void BM_FrameSmallElementsDebugOnNoTrace(benchmark::State& state) { runFrames(state, 4, true); }

}  // namespace

BENCHMARK(BM_FrameSmallElements);
BENCHMARK(BM_FrameSpectrumElements);
BENCHMARK(BM_FrameSmallElementsDebugOnNoTrace);
