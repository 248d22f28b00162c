// Program entry: host options first (never seen by the game), then start-up and the frame
// loop, which never returns. With --frames the host stops after that many frames and the
// summary line below is printed; the exit status tells whether the boot sequence ended and
// whether the game was left waiting on a disc read that was refused.
// SIGINT, SIGTERM or SIGHUP stops any run at the end of its frame with the same line.
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "platform/include/pad.h"
#include "platform/live/live.h"
#include "srcCom/bootapli/bootapli.h"
#include "srcCom/commain/commain.h"
#include "srcSys/syssub/dvdrom.h"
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

// Where the boot sequence is: the stage its task runs, "starting" until the mode controller
// has lent it task 0, or nullptr once it has handed task 0 back.
const char* bootStage() {
  constexpr s32 kBootTask = 16;
  static const struct {
    void (*stage)();
    const char* name;
  } kStages[] = {
      {bootMainInit, "bootMainInit"},           {bootMainInit_OvlStringTblLoad, "bootMainInit_OvlStringTblLoad"},
      {bootMainInit_etc, "bootMainInit_etc"},   {bootMainInit_lang, "bootMainInit_lang"},
      {bootMainInit_prog, "bootMainInit_prog"}, {bootMainInit_logo, "bootMainInit_logo"},
      {bootMainCont, "bootMainCont"},
  };
  if (taskcb[kBootTask].status) {
    for (const auto& s : kStages) {
      if (taskcb[kBootTask].entryfunc == s.stage) return s.name;
    }
  }
  return comMainModeRead() <= 1 ? "starting" : nullptr;
}

int printSummary(s64 framesRun) {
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
  const char* boot = bootStage();
  // Rumble that reached the pads: the times a pad's motor started, once any did.
  u32 rumbles = 0;
  for (int p = 0; p < PAD_MAX_CONTROLLERS; ++p) rumbles += hostPadMotorStarts(p);
  char rumble[32] = "";
  if (rumbles) std::snprintf(rumble, sizeof rumble, ", rumble %u", rumbles);
  std::printf(
      "frames %lld (full %u), tasks alive %d, heap 1 %u/%u bytes, heap 2 %u/%u bytes, mode %u, modules %s, "
      "task 0 %s, boot %s, drive error %d%s%s%s%s\n",
      static_cast<long long>(framesRun), taskframecount, tasks, h1.usedBytes, memMallocLength1, h2.usedBytes,
      memMallocLength2, comMainModeRead(), modules, taskZeroOwner(), boot ? boot : "done", dvdromLoadErrorStatus,
      rumble, hostSummaryNote()[0] ? ", " : "", hostSummaryNote(), hostLiveSummary());
  // A line that cannot be written (stdout full or closed) is said on stderr, with status 2;
  // its reader gone (a pipe) ends the program by SIGPIPE.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    if (errno == EPIPE) hostPipeReaderGone();
    std::fprintf(stderr, "quizmain: the summary line cannot be written: %s\n", std::strerror(errno));
    return HOST_EXIT_BAD_OPTION;
  }
  if (boot) return HOST_EXIT_BOOT_STUCK;
  return dvdromReadRefusedLastFrame() ? HOST_EXIT_DISC_WAIT : HOST_EXIT_OK;
}

}  // namespace

int main(int argc, char** argv) {
  hostPipeSignalIgnore();  // a stderr without a reader costs the run only its lines
  HostOptions opts;
  char err[1024];
  // First of all: what a reset's restart of this program handed over, if it did.
  if (!hostRestartTake(err, sizeof err) || hostParseOptions(argc, argv, &opts, err, sizeof err) != 0) {
    std::fprintf(stderr, "quizmain: %s\n", err);
    return HOST_EXIT_BAD_OPTION;
  }
  if (opts.help) {
    std::fputs(hostUsage(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return HOST_EXIT_OK;
    if (errno == EPIPE) hostPipeReaderGone();
    std::fprintf(stderr, "quizmain: the help text cannot be written: %s\n", std::strerror(errno));
    return HOST_EXIT_BAD_OPTION;
  }
  hostReset();
  hostOsSetRestartArgs(argc, argv);
  hostCardSetRoot(opts.card);
  if (opts.settings && !hostSettingsOpen(opts.settings, err, sizeof err)) {
    std::fprintf(stderr, "quizmain: %s\n", err);
    return HOST_EXIT_BAD_OPTION;
  }
  const char* disc = opts.disc ? opts.disc : QUIZ_DEMO_DISC;
  if (!hostDiscSetRoot(disc)) {
    std::fprintf(stderr, "quizmain: disc root '%s' refused: %s\n", disc, hostDiscRootRefusal());
    return HOST_EXIT_BAD_OPTION;
  }
  // Last of the checks: it starts the output files.
  if (!hostSetOptions(opts, err, sizeof err)) {
    std::fprintf(stderr, "quizmain: %s\n", err);
    return HOST_EXIT_BAD_OPTION;
  }
  hostSetFrameLimit(opts.frames, printSummary);
  hostStopOnSignals();

  comMainHooksInstall();
  mainSysInit();
  hostFrameLimitCheck();  // --frames 0: started, no frame run
  hostSndWavStart();      // --audio-out runs from frame 1 on
  for (;;) {
    mainLoopFrame();
    hostFrameEnd();
  }
}
