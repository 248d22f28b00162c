// Program entry: host options first (never seen by the game), then start-up and the frame
// loop, which never returns. With --frames the host stops after that many frames and the
// summary line below is printed.
#include <dlfcn.h>

#include <cstdio>

#include "host.h"
#include "os.h"
#include "srcCom/commain/commain.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/mode.h"
#include "srcSys/syssub/ovly.h"
#include "srcSys/syssub/task.h"
#include "srcSys/works0/works0.h"

namespace {

// Who runs task 0: the mode controller, nothing, code of the program, or a scene module.
const char* taskZeroOwner() {
  const TaskFunc f = taskcb[0].status ? taskcb[0].entryfunc : nullptr;
  if (!f) return "idle";
  if (f == comMainCtrl) return "comMainCtrl";
  Dl_info self{}, it{};
  if (dladdr(reinterpret_cast<void*>(&taskZeroOwner), &self) && dladdr(reinterpret_cast<void*>(f), &it) &&
      it.dli_fbase != self.dli_fbase) {
    return "in a scene module";
  }
  return "in the program";
}

void printSummary(s64 framesRun) {
  int tasks = 0;
  for (int i = 0; i < TASKCB_MAX; ++i) tasks += taskcbCheck(i);
  HostHeapUsage h1{}, h2{};
  hostOsHeapUsage(memHeapHandle1, &h1);
  hostOsHeapUsage(memHeapHandle2, &h2);
  // Scene modules in their slots; '*' marks one that has been started (its prolog called).
  char modules[160] = "none";
  int at = 0;
  for (s32 i = 0; i < ovlyInfoNum && ovlyInfo; ++i) {
    const OvlyModuleInfo& m = ovlyInfo[i];
    if (m.moduleName[0] == 0 || at >= static_cast<int>(sizeof modules) - 40) continue;
    at += std::snprintf(modules + at, sizeof modules - at, "%s%s%s", at ? " " : "", m.moduleName,
                        m.unlinkFlag ? "*" : "");
  }
  std::printf("frames %lld (full %u), tasks alive %d, heap 1 %u/%u bytes, heap 2 %u/%u bytes, mode %u, modules %s, "
              "task 0 %s\n",
              static_cast<long long>(framesRun), taskframecount, tasks, h1.usedBytes, memMallocLength1,
              h2.usedBytes, memMallocLength2, comMainModeRead(), modules, taskZeroOwner());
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
