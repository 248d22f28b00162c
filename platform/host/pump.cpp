// Pump points: deferred interrupt-time callbacks and per-pump hooks, run in order.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/include/host.h"
#include "platform/host/internal.h"
#include "platform/live/live.h"
#include "platform/include/os.h"
#include "platform/include/vi.h"

namespace {

struct Pending {
  u32 dueRetrace;
  u64 order;
  HostCallback fn;
  void* arg;
};

struct Hook {
  HostCallback fn;
  void* arg;
};

std::vector<Pending> pending;
std::vector<Hook> hooks;
u64 nextOrder = 0;
bool pumping = false;

s64 frameLimit = -1;
s64 framesRun = 0;
OSTime lastFrameEnd = 0;      // virtual time at the end of the last frame
int failedOutputStatus = -1;  // an output file failed: the run stops with this status
int endStatus = -1;           // an output is not sure: the run ends with this status
char summaryNote[128];
int (*stopHook)(s64) = nullptr;
// The stop signal received, 0 none: written by the handler, read by the game's thread and
// the live run's watch thread, so an atomic that takes no lock (safe in a handler).
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The signals that ask a run to stop: Ctrl-C, kill, and the terminal hanging up.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The stop signals the restart before this program held across its exec.
u32 heldByRestart = 0;

// Only notes the signal: the run stops at the end of the frame. Every stop signal handled
// goes back to its default, so a second one of any kind stops the program at once, as it
// would have without the handler; the others are blocked while this runs.
extern "C" void onStopSignal(int sig) {
  stopSignal = sig;
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction now {};
  for (const int s : kStopSignals) {
    if (sigaction(s, nullptr, &now) == 0 && now.sa_handler == onStopSignal) sigaction(s, &dfl, nullptr);
  }
}

}  // namespace

void hostPumpResetState() {
  pending.clear();
  hooks.clear();
  nextOrder = 0;
  pumping = false;
  frameLimit = -1;
  framesRun = 0;
  lastFrameEnd = 0;
  failedOutputStatus = -1;
  endStatus = -1;
  summaryNote[0] = 0;
  stopHook = nullptr;
  stopSignal = 0;
}

void hostSchedule(u32 retraces, HostCallback fn, void* arg) {
  pending.push_back({VIGetRetraceCount() + retraces, nextOrder++, fn, arg});
}

void hostCancel(HostCallback fn, void* arg) {
  std::erase_if(pending, [&](const Pending& p) { return p.fn == fn && p.arg == arg; });
}

void hostAddPumpHook(HostCallback fn, void* arg) { hooks.push_back({fn, arg}); }

void hostPump() {
  if (hostOsInterruptLevel() != 0) {
    hostFatal("pump point reached with interrupts disabled");
  }
  if (pumping) return;  // a callback that waits does not re-enter the queue
  pumping = true;
  const u32 now = VIGetRetraceCount();
  // Callbacks may queue more work; run only what is due now, in queue order.
  for (;;) {
    auto due = pending.end();
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (static_cast<s32>(now - it->dueRetrace) >= 0 && (due == pending.end() || it->order < due->order)) {
        due = it;
      }
    }
    if (due == pending.end()) break;
    Pending p = *due;
    pending.erase(due);
    p.fn(p.arg);
  }
  for (size_t i = 0; i < hooks.size(); ++i) hooks[i].fn(hooks[i].arg);
  pumping = false;
}

void hostSetFrameLimit(s64 frames, int (*onStop)(s64)) {
  // The live display gone as a restarted program opened it: the run ends before its first frame.
  frameLimit = hostLiveDisplayGone() ? framesRun : frames;
  stopHook = onStop;
}

void hostStopOnSignals() {
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sigemptyset(&sa.sa_mask);
  for (const int s : kStopSignals) sigaddset(&sa.sa_mask, s);
  for (const int s : kStopSignals) {
    // A signal the program was started ignoring stays ignored (a shell starts background
    // jobs ignoring SIGINT, so that Ctrl-C stops only the job in the foreground).
    struct sigaction old {};
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(s, &sa, nullptr);
  }
  // A stop signal sent while the program restarted comes now, to its handler.
  sigset_t held;
  sigemptyset(&held);
  for (const int s : kStopSignals) {
    if (heldByRestart & (1u << s)) sigaddset(&held, s);
  }
  heldByRestart = 0;
  pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
}

u32 hostStopSignalsHold() {
  sigset_t now, hold;
  pthread_sigmask(SIG_BLOCK, nullptr, &now);
  sigemptyset(&hold);
  u32 held = 0;
  for (const int s : kStopSignals) {
    if (sigismember(&now, s) == 1) continue;  // blocked by whoever started the program: left so
    sigaddset(&hold, s);
    held |= 1u << s;
  }
  pthread_sigmask(SIG_BLOCK, &hold, nullptr);
  return held;
}

void hostStopSignalsHeldByRestart(u32 signals) { heldByRestart = signals; }

void hostFrameLimitCheck() {
  if (stopSignal == 0 && failedOutputStatus < 0 && !(frameLimit >= 0 && framesRun >= frameLimit)) return;
  // Every output is in place before the summary line: its failure decides the status, and a
  // reader of the line that has gone (a closed pipe) cannot cost the files.
  const bool placed = hostSndWavClose();
  const int summary = stopHook ? stopHook(framesRun) : HOST_EXIT_OK;
  // A stop signal wins over a failed output, which wins over the run's own status.
  if (stopSignal != 0) hostLiveExit(HOST_EXIT_SIGNAL_BASE + stopSignal);
  if (failedOutputStatus >= 0) hostLiveExit(failedOutputStatus);
  if (!placed) hostLiveExit(HOST_EXIT_BAD_OPTION);
  hostLiveExit(endStatus >= 0 ? endStatus : summary);
}

void hostEndRunNow() {
  frameLimit = framesRun;
  hostFrameLimitCheck();
  std::abort();  // hostFrameLimitCheck ends the program once the limit is reached
}

int hostStopSignalReceived() { return stopSignal; }

void hostStopAtFrameEnd(int status) {
  if (failedOutputStatus < 0) failedOutputStatus = status;
}

void hostEndWithStatus(int status) {
  if (endStatus < 0) endStatus = status;
}
int hostEndStatus() { return endStatus; }

void hostFrameEnd() {
  ++framesRun;
  lastFrameEnd = OSGetTime();
  hostPadScriptFrame();
  hostFramesOutFrame(framesRun);
  // The player closed the window: the run ends with this frame, as at its frame limit.
  if (hostLiveFrameEnd()) frameLimit = framesRun;
  hostFrameLimitCheck();
}

s64 hostFramesRun() { return framesRun; }
void hostFramesRunContinue(s64 frames) { framesRun = frames; }
OSTime hostFrameEndTime() { return lastFrameEnd; }

void hostSummaryNoteSet(const char* note) { std::snprintf(summaryNote, sizeof summaryNote, "%s", note ? note : ""); }
const char* hostSummaryNote() { return summaryNote; }
