// Frame cost of the demo run: its frames played in this process as quizmain plays them
// (the demo disc and its pad script), each frame timed from the start of the frame loop's
// pass to the end of the host's frame end, in wall time and in processor time of every
// thread of the process. Four ways:
//   game     the game alone, nothing drawn (a headless run)
//   drawn    the game and the software rasterizer drawing every frame into the frame buffer
//            VI shows, and that frame's colours taken as the window takes them to show it
//   window   what a --window run does in a frame but wait for the retrace: the game, the
//            drawing, the frame's colours written into the window's picture and its
//            upload and present (SDL's offscreen video driver unless SDL_VIDEODRIVER says
//            otherwise)
//   written  the game, the drawing and --frames-out writing each frame as a PNG file
// Each drawing way runs once with the drawing on the game's thread (workers 1) and once
// with the rasterizer's workers as a run has them (or as --workers lists), beside each other.
// Goals: window at most 4 ms of wall time a frame at the median and 8 ms at the 99th
// percentile with every core busy with one other program; drawn (one worker) at most 8 ms
// a frame at the median; written under 16.7 ms a frame on average.
//   bench_frame_cost [game|drawn|window|written ...] [--frames N] [--workers N,M,...] [--out DIR]
// Figures (15-core AMD EPYC shared with other work, ms a frame, median / 99th percentile):
// before the drawing went on workers, one core: drawn 5.3-5.6 / 9.6-10.1 of processor time,
// written 8.8-9.9 / 14.5-16.3 (its wall time 11.3-11.7: each file is flushed to the disk),
// the game alone 0.44 / 0.9. With the workers, 4200 frames, the machine otherwise idle
// (wall, then processor time): drawn, workers 1: 6.90 / 11.15, 6.89 / 11.14; workers 8:
// 4.56 / 6.80, 13.92 / 19.13. window, workers 1: 9.51 / 14.62, 15.41 / 20.91; workers 8:
// 6.48 / 9.77, 23.00 / 29.98 (SDL's software renderer runs threads of its own). With one
// busy loop a core (2400 frames): window 21.37 / 52.28 -> 17.22 / 32.14, drawn 12.98 / 34.05
// -> 13.52 / 29.92; under a heavier load 2, 4, 8 or 14 workers all gave 16.5-19.2 at the
// median: the game's own thread sets the pace. With the triangles of primitives whose
// textures need no level chosen set up on the workers (4200 frames, the machine under other
// work at a load of 23-50, wall then processor time): window, workers 1: 8.19 / 11.92,
// 8.18 / 11.90 -> 8.20 / 12.11, 8.19 / 12.09; workers 8: 5.67 / 12.49, 13.59 / 22.19 ->
// 4.33 / 8.86, 13.42 / 19.93. With one busy loop a core (1200 frames, workers 8, wall, twice
// each): 15.91 / 33.74 and 15.92 / 29.02 -> 14.10 / 31.11 and 13.89 / 22.28. With the
// workers waiting by a spin and a futex (no yield), the game's thread and its workers in
// the lowest real-time class (as a live run asks for), the picture written as 32-bit XRGB
// at the window's 480 lines on the workers, the vertex path's per-primitive set-up, the
// workers' counters on lines of their own and large textures decoded on the workers
// (2400 frames, window, wall then processor time), the machine otherwise nearly idle:
// workers 1 8.63 / 14.00, 8.62 / 13.99; workers 8 2.51 / 3.65, 13.79 / 16.82. Beside one
// busy loop a core, twice: workers 1 11.51 / 15.14 and 8.68 / 13.16; workers 8 2.60 / 3.91
// and 3.36 / 4.64 (processor 14.43 / 19.58 and 16.21 / 19.55). The same beside the busy
// loops as an ordinary user (no real-time class, no nice -10 granted): workers 8
// 6.66 / 11.61.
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
#include "platform/live/devices.h"
#include "srcCom/commain/commain.h"
#include "srcSys/main/main.h"

namespace {

f64 now(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<f64>(t.tv_sec) * 1e3 + static_cast<f64>(t.tv_nsec) * 1e-6;
}

struct Frames {
  std::vector<f64> cpu, wall;           // ms a frame
  f64 cpuAtFrame = 0, wallAtFrame = 0;  // at the start of the frame being played
  void start() { cpuAtFrame = now(CLOCK_PROCESS_CPUTIME_ID), wallAtFrame = now(CLOCK_MONOTONIC); }
  void end() {
    cpu.push_back(now(CLOCK_PROCESS_CPUTIME_ID) - cpuAtFrame);
    wall.push_back(now(CLOCK_MONOTONIC) - wallAtFrame);
  }
};
Frames frames;
const char* mode = "";
const LiveSdl* sdl = nullptr;  // the window way's devices

f64 at(std::vector<f64> v, f64 q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<f64>(v.size())))];
}

f64 mean(const std::vector<f64>& v) {
  f64 sum = 0;
  for (const f64 x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<f64>(v.size());
}

// At the frame limit, inside the last frame's end: the figures of the run.
int report(s64 run) {
  frames.end();
  if (sdl) sdl->window->close(), sdl->stop();
  std::printf("%-8s %7u %6lld | %8.2f %8.2f %8.2f | %8.2f %8.2f %8.2f\n", mode, hostGxDrawWorkers(),
              static_cast<long long>(run), at(frames.wall, 0.5), at(frames.wall, 0.99), mean(frames.wall),
              at(frames.cpu, 0.5), at(frames.cpu, 0.99), mean(frames.cpu));
  std::fflush(stdout);
  return 0;
}

[[noreturn]] void displayLost() {
  std::fprintf(stderr, "bench_frame_cost: the display went away\n");
  std::_Exit(1);
}

// The window as a live run has it: SDL's library, its video and the window.
void openWindow() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  sdl = liveSdlDevices();
  char err[256];
  if (!sdl->start(true, false, displayLost, err, sizeof err) ||
      !sdl->window->open("bench_frame_cost", err, sizeof err)) {
    std::fprintf(stderr, "bench_frame_cost: no window: %s\n", err);
    std::_Exit(2);
  }
}

// One run in this (child) process: never returns.
[[noreturn]] void play(const char* how, u32 drawWorkers, s64 count, const std::string& out) {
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
  hostGxSetDrawWorkers(drawWorkers);
  const bool window = std::strcmp(how, "window") == 0;
  const bool shown = window || std::strcmp(how, "drawn") == 0;
  if (shown) hostGxSetDrawing(TRUE);
  if (window) openWindow();
  std::vector<u8> rgb;
  u32 width, height;
  hostSetFrameLimit(opts.frames, report);
  comMainHooksInstall();
  mainSysInit();
  for (;;) {
    frames.start();
    mainLoopFrame();
    if (window) {
      // As a live run shows a frame: its colours written into the window's picture in
      // place, shown at once (no retrace waited for).
      hostShownFrameSize(&width, &height);
      const LivePicture picture = sdl->window->picture(width, height);
      if (picture.pixels) {
        hostShownFrameInto(picture.pixels, picture.pitch, picture.pixelBytes, picture.lines);
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        sdl->window->show(static_cast<s64>(t.tv_sec) * 1000000000 + t.tv_nsec);
      }
    } else if (shown) {
      hostShownFrameRgb(rgb, &width, &height);
    }
    hostFrameEnd();  // the last one reports and exits
    frames.end();
  }
}

// "1,0": the worker counts to run the drawing ways with (0: as many as a run starts with), each 0 to 64.
bool parseWorkers(const char* text, std::vector<u32>& out) {
  out.clear();
  for (const char* p = text;; ++p) {
    char* end = nullptr;
    const unsigned long n = *p >= '0' && *p <= '9' ? std::strtoul(p, &end, 10) : 65;
    if (n > 64) return false;
    out.push_back(static_cast<u32>(n));
    if (*end == '\0') return true;
    if (*end != ',') return false;
    p = end;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> modes;
  std::vector<u32> workerCounts = {1, 0};
  s64 count = 4200;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) {
      count = std::atoll(argv[++i]);
    } else if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--workers" && i + 1 < argc) {
      if (!parseWorkers(argv[++i], workerCounts)) {
        std::fprintf(stderr,
                     "bench_frame_cost: --workers %s is not a list of counts of drawing workers from 0 to 64 "
                     "(0: as many as a run starts with), such as 1,0\n",
                     argv[i]);
        return 2;
      }
    } else if (a == "game" || a == "drawn" || a == "window" || a == "written") {
      modes.push_back(a);
    } else {
      std::fprintf(stderr,
                   "usage: bench_frame_cost [game|drawn|window|written ...] [--frames N] [--workers N,M,...] "
                   "[--out DIR]\n");
      return 2;
    }
  }
  if (modes.empty()) modes = {"game", "drawn", "window", "written"};
  if (out.empty()) {
    // A folder of its own, made here under a name nobody can take first.
    std::string name = (std::filesystem::temp_directory_path() / "bench_frame_cost.XXXXXX").string();
    if (!mkdtemp(name.data())) {
      std::perror("bench_frame_cost: mkdtemp");
      return 1;
    }
    out = name;
  }
  std::printf(
      "ms a frame               |     wall time: median      p99     mean | processor time: median      p99     mean\n"
      "way      workers frames\n");
  int status = 0;
  for (const std::string& m : modes) {
    for (const u32 w : m == "game" ? std::vector<u32>{1} : workerCounts) {
      // Each run in a child of its own: the game's state starts at power-on and its exit
      // at the frame limit ends only the child.
      std::fflush(stdout);
      const pid_t pid = fork();
      if (pid == 0) play(m.c_str(), w, count, out);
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
  }
  std::error_code ec;
  std::filesystem::remove_all(out, ec);
  return status;
}
