// Frame cost of the demo run: its 4,200 frames played in this process as quizmain plays
// them (the demo disc and its pad script), on one processor core, each frame timed from the
// start of the frame loop's pass to the end of the host's frame end. Three ways:
//   game     the game alone, nothing drawn (a headless run)
//   drawn    the game and the software rasterizer drawing every frame into the frame buffer
//            VI shows, and that frame's colours taken as the window takes them to show it
//   written  the game, the drawing and --frames-out writing each frame as a PNG file
// Goals: drawn at most 8 ms a frame at the median and under 16.7 ms at the 99th percentile;
// written under 16.7 ms a frame on average (processor time of every thread of the process).
//   bench_frame_cost [game|drawn|written ...] [--frames N] [--out DIR]
// Figures (15-core AMD EPYC shared with other work, ms of processor time a frame, median /
// 99th percentile / mean; two runs each, before and after beside each other): the code
// before the one-colour runs went four pixels at a time, PNG frames went unfiltered at
// deflate level 1 and palettes were looked up once: drawn 11.4-12.9 / 24.2-24.6 / 12.4-12.8,
// written 17.7-19.3 / 32.5-34.2 / 18.9-20.0; after: drawn 5.3-5.6 / 9.6-10.1 / 5.2-5.4,
// written 8.8-9.9 / 14.5-16.3 / 9.0-10.0 (its wall time 11.3-11.7: each file is flushed to
// the disk). The game alone: 0.44 / 0.9 / 0.3-0.4.
#include <sched.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/internal.h"
#include "platform/include/host.h"
#include "srcCom/commain/commain.h"
#include "srcSys/main/main.h"

namespace {

f64 now(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<f64>(t.tv_sec) * 1e3 + static_cast<f64>(t.tv_nsec) * 1e-6;
}

struct Frames {
  std::vector<f64> cpu, wall;  // ms a frame
  f64 cpuAtStart = 0, wallAtStart = 0;
  f64 cpuAtFrame = 0, wallAtFrame = 0;  // at the start of the frame being played
  void end() {
    cpu.push_back(now(CLOCK_PROCESS_CPUTIME_ID) - cpuAtFrame);
    wall.push_back(now(CLOCK_MONOTONIC) - wallAtFrame);
  }
};
Frames frames;
const char* mode = "";

f64 at(std::vector<f64> v, f64 q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<f64>(v.size())))];
}

// At the frame limit, inside the last frame's end: the figures of the run.
int report(s64 run) {
  frames.end();
  const f64 cpuTotal = now(CLOCK_PROCESS_CPUTIME_ID) - frames.cpuAtStart;
  const f64 wallTotal = now(CLOCK_MONOTONIC) - frames.wallAtStart;
  const f64 n = static_cast<f64>(frames.cpu.size() ? frames.cpu.size() : 1);
  const size_t worst = static_cast<size_t>(std::max_element(frames.cpu.begin(), frames.cpu.end()) - frames.cpu.begin());
  std::printf(
      "%-8s %5lld frames  cpu ms/frame: median %6.2f  p99 %6.2f  mean %6.2f  max %6.2f (frame %zu)  |  wall mean "
      "%6.2f\n",
      mode, static_cast<long long>(run), at(frames.cpu, 0.5), at(frames.cpu, 0.99), cpuTotal / n, at(frames.cpu, 1.0),
      worst + 1, wallTotal / n);
  std::fflush(stdout);
  return 0;
}

// One run in this (child) process: never returns.
[[noreturn]] void play(const char* how, s64 count, const std::string& out) {
  mode = how;
  std::string framesArg = std::to_string(count);
  std::vector<const char*> args = {"quizmain", "--frames", framesArg.c_str(), "--pads", QUIZ_DEMO_PADS};
  if (std::strcmp(how, "written") == 0) args.push_back("--frames-out"), args.push_back(out.c_str());
  args.push_back(nullptr);
  HostOptions opts;
  char err[256];
  if (hostParseOptions(static_cast<int>(args.size()) - 1, const_cast<char**>(args.data()), &opts, err, sizeof err)) {
    std::fprintf(stderr, "bench_frame_cost: %s\n", err);
    std::_Exit(2);
  }
  hostReset();
  if (!hostDiscSetRoot(QUIZ_DEMO_DISC) || !hostSetOptions(opts, err, sizeof err)) {
    std::fprintf(stderr, "bench_frame_cost: cannot start the demo: %s\n", err);
    std::_Exit(2);
  }
  const bool drawn = std::strcmp(how, "drawn") == 0;
  if (drawn) hostGxSetDrawing(TRUE);
  std::vector<u8> rgb;
  u32 width, height;
  hostSetFrameLimit(opts.frames, report);
  comMainHooksInstall();
  mainSysInit();
  frames.cpuAtStart = now(CLOCK_PROCESS_CPUTIME_ID), frames.wallAtStart = now(CLOCK_MONOTONIC);
  for (;;) {
    frames.cpuAtFrame = now(CLOCK_PROCESS_CPUTIME_ID), frames.wallAtFrame = now(CLOCK_MONOTONIC);
    mainLoopFrame();
    if (drawn) hostShownFrameRgb(rgb, &width, &height);
    hostFrameEnd();  // the last one reports and exits
    frames.end();
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> modes;
  s64 count = 4200;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) {
      count = std::atoll(argv[++i]);
    } else if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "game" || a == "drawn" || a == "written") {
      modes.push_back(a);
    } else {
      std::fprintf(stderr, "usage: bench_frame_cost [game|drawn|written ...] [--frames N] [--out DIR]\n");
      return 2;
    }
  }
  if (modes.empty()) modes = {"game", "drawn", "written"};
  if (out.empty()) {
    // A folder of its own, made here under a name nobody can take first.
    std::string name = (std::filesystem::temp_directory_path() / "bench_frame_cost.XXXXXX").string();
    if (!mkdtemp(name.data())) {
      std::perror("bench_frame_cost: mkdtemp");
      return 1;
    }
    out = name;
  }
  // One core: the one this process was started on.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu() >= 0 ? sched_getcpu() : 0, &one);
  sched_setaffinity(0, sizeof one, &one);
  int status = 0;
  for (const std::string& m : modes) {
    // Each run in a child of its own: the game's state starts at power-on and its exit
    // at the frame limit ends only the child.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) play(m.c_str(), count, out);
    if (pid < 0) {
      std::perror("bench_frame_cost: fork");
      status = 1;
      continue;
    }
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) status = 1;
    // The frames written go; the folder stays for the next run.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(out, ec))
      std::filesystem::remove_all(entry.path(), ec);
  }
  std::error_code ec;
  std::filesystem::remove_all(out, ec);
  return status;
}
