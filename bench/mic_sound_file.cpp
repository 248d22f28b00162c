// Cost of the microphone's sound-file path per second of recording: reading it, mixing it
// down and resampling it to 11000 Hz, for the rates recorders write (11000 Hz is read as it
// stands). Under callgrind, --benchmark_filter and --toggle-collect=hostWavRead give the
// instructions per second of sound.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/include/host.h"

namespace {

// One second of 16-bit mono at `rate`: a tone gliding through the speech band.
std::string writeSecond(u32 rate) {
  const std::string path = "/tmp/bench_mic_sound_file_" + std::to_string(rate) + ".wav";
  std::ofstream f(path, std::ios::binary);
  auto le = [&](u32 v, int n) {
    for (int i = 0; i < n; ++i) f.put(static_cast<char>(v >> (8 * i)));
  };
  f.write("RIFF", 4), le(36 + 2 * rate, 4), f.write("WAVEfmt ", 8), le(16, 4), le(1, 2), le(1, 2);
  le(rate, 4), le(2 * rate, 4), le(2, 2), le(16, 2), f.write("data", 4), le(2 * rate, 4);
  for (u32 i = 0; i < rate; ++i) {
    const double t = static_cast<double>(i) / rate;
    le(static_cast<u16>(static_cast<s16>(10000 * std::sin(2 * M_PI * (300 + 1500 * t) * t))), 2);
  }
  return path;
}

void BM_SoundFileSecond(benchmark::State& state) {
  const std::string path = writeSecond(static_cast<u32>(state.range(0)));
  std::vector<s16> heard;
  char err[256];
  for (auto _ : state) {
    if (!hostWavRead(path.c_str(), &heard, err, sizeof err)) state.SkipWithError(err);
    benchmark::DoNotOptimize(heard.data());
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_SoundFileSecond)->Arg(11000)->Arg(16000)->Arg(44100)->Arg(48000);

}  // namespace
