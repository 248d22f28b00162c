// Program entry: host options first (never seen by the game), then start-up and the frame
// loop, which never returns. With --frames the host stops after that many frames and the
// summary line below is printed.
#include <cstdio>

#include "host.h"
#include "os.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/mode.h"
#include "srcSys/syssub/task.h"
#include "srcSys/works0/works0.h"

namespace {

void printSummary(s64 framesRun) {
  int tasks = 0;
  for (int i = 0; i < TASKCB_MAX; ++i) tasks += taskcbCheck(i);
  HostHeapUsage h1{}, h2{};
  hostOsHeapUsage(memHeapHandle1, &h1);
  hostOsHeapUsage(memHeapHandle2, &h2);
  std::printf("frames %lld (full %u), tasks alive %d, heap 1 %u/%u bytes, heap 2 %u/%u bytes, mode %u\n",
              static_cast<long long>(framesRun), taskframecount, tasks, h1.usedBytes, memMallocLength1,
              h2.usedBytes, memMallocLength2, comMainModeRead());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  HostOptions opts;
  char err[256];
  if (hostParseOptions(argc, argv, &opts, err, sizeof err) != 0) {
    std::fprintf(stderr, "quizmain: %s\n", err);
    return 2;
  }
  hostReset();
  hostSetOptions(opts);
  hostOsSetRestartArgs(argc, argv);
  hostCardSetRoot(opts.card);
  if (opts.settings && !hostSettingsOpen(opts.settings, err, sizeof err)) {
    std::fprintf(stderr, "quizmain: %s\n", err);
    return 2;
  }
  const char* disc = opts.disc ? opts.disc : QUIZ_DEMO_DISC;
  if (!hostDiscSetRoot(disc)) {
    std::fprintf(stderr, "quizmain: disc root '%s' is not a directory\n", disc);
    return 2;
  }
  hostSetFrameLimit(opts.frames, printSummary);

  mainSysInit();
  for (;;) {
    mainLoopFrame();
    hostFrameEnd();
  }
}
