// Host sound speed: a retrace of the mix written to an audio file while a looping song of
// 30,000 notes plays (48 of them at once at most), and while 16 effects sound. Goal: a
// retrace's mix well within a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/sndbank.h"
#include "platform/include/ai.h"
#include "platform/include/ar.h"
#include "platform/include/arq.h"
#include "platform/include/host.h"
#include "platform/include/os.h"
#include "platform/include/snd.h"
#include "platform/include/vi.h"

namespace {

void* place(const std::vector<u8>& bytes) {
  void* p = OSAlloc(static_cast<u32>(bytes.size()));
  std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

// The sound system with one group of one 0.1 s sample, its effect 1, and the audio file open.
void start(const std::string& wav) {
  hostReset();
  OSInit();
  u8* lo = static_cast<u8*>(OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 1));
  OSSetCurrentHeap(OSCreateHeap(lo, static_cast<u8*>(OSGetArenaHi())));
  static u32 stack[2];
  AIInit(nullptr);
  ARInit(stack, 2);
  ARQInit();
  sndInit(64, 48, 16, 1, 0, 0x100000);
  std::vector<s16> pcm(3200);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<s16>((i % 64) * 500 - 16000);
  sndPushGroup(place(sndbank::writeProject({{0, {{1, 0, 127, 64}}}})), 0, place(sndbank::writeSamples(pcm)),
               place(sndbank::writeDirectory({{0, 3200, 32000}})), place(sndbank::writePool()));
  hostSndWavOpen(wav.c_str());
}

std::string wavPath() { return "/tmp/bench_snd_mix-" + std::to_string(getpid()) + ".wav"; }

void BM_SongOf30000Notes(benchmark::State& state) {
  const std::string wav = wavPath();
  start(wav);
  sndbank::Song song{4000, sndbank::kSongLoops, {}};
  for (u32 i = 0; i < 30000; ++i) song.notes.push_back({i * 4000 / 30000, 50, 0, 100, static_cast<u8>(i % 128)});
  sndSeqPlayEx(0, 1, place(sndbank::writeSong(song)), nullptr, 0);
  for (auto _ : state) VIWaitForRetrace();
  hostReset();
  std::remove(wav.c_str());
}
BENCHMARK(BM_SongOf30000Notes)->Unit(benchmark::kMillisecond);

void BM_SixteenEffects(benchmark::State& state) {
  const std::string wav = wavPath();
  start(wav);
  for (auto _ : state) {
    while (sndFXStartEx(1, 127, 64, 0) != SND_ID_ERROR) {
    }
    VIWaitForRetrace();
  }
  hostReset();
  std::remove(wav.c_str());
}
BENCHMARK(BM_SixteenEffects)->Unit(benchmark::kMillisecond);

}  // namespace
