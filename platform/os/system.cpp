// OS start-up, interrupt nesting, virtual time, diagnostics and the fatal stop.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/host/internal.h"
#include "platform/include/host.h"
#include "platform/include/os.h"

namespace {

int interruptDepth = 0;  // number of disables not yet restored
OSTime now = 0;
void (*panicHandler)(const char*) = nullptr;
void (*reportSink)(const char*) = nullptr;

}  // namespace

void hostOsResetState() {
  interruptDepth = 0;
  now = 0;
  panicHandler = nullptr;
  reportSink = nullptr;
  hostOsArenaReset();
  hostOsHeapReset();
  hostOsResetControlsReset();
  hostOsModuleReset();
  hostOsThreadReset();
}

void OSInit() {
  OSInitArena();
  hostOsHeapReset();
}

// Interrupts: BOOL levels as the console hands them back; the host keeps a depth so that
// a pump point reached while disabled is caught.
BOOL OSDisableInterrupts() {
  const BOOL wasEnabled = interruptDepth == 0;
  ++interruptDepth;
  return wasEnabled;
}

BOOL OSEnableInterrupts() {
  const BOOL wasEnabled = interruptDepth == 0;
  interruptDepth = 0;
  return wasEnabled;
}

BOOL OSRestoreInterrupts(BOOL level) {
  const BOOL wasEnabled = interruptDepth == 0;
  if (level) {
    interruptDepth = 0;
  } else if (interruptDepth == 0) {
    interruptDepth = 1;
  }
  // A restore to "disabled" inside nested disables unwinds one level.
  else if (interruptDepth > 1) {
    --interruptDepth;
  }
  return wasEnabled;
}

int hostOsInterruptLevel() { return interruptDepth; }
void hostOsSetInterruptLevel(int level) { interruptDepth = level; }

OSTime OSGetTime() { return now; }
OSTick OSGetTick() { return static_cast<OSTick>(now); }
void hostOsAdvanceTime(s64 ticks) { now += ticks; }
void hostOsAdvanceRetrace(u32 ticksPerField) { now += ticksPerField; }

void hostOsSetPanicHandler(void (*handler)(const char*)) { panicHandler = handler; }
void hostOsSetReportSink(void (*sink)(const char*)) { reportSink = sink; }

// A report is at most this long; a longer one gives way in its paths (hostFitMessage).
constexpr size_t kReportMax = 1024;

void OSReport(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const std::string line = hostFitMessage(hostFormatMessage(fmt, ap), kReportMax - 1);
  va_end(ap);
  if (reportSink)
    reportSink(line.c_str());
  else
    std::fputs(line.c_str(), stderr);
}

void OSPanic(const char* file, int line, const char* fmt, ...) {
  // The message is kept in static storage: a handler (the tests') may jump out of here, so
  // nothing this frame owns on the heap may still be alive when it is called.
  static char msg[kReportMax];
  {
    va_list ap;
    va_start(ap, fmt);
    const std::string text = hostFormatMessage(fmt, ap);
    va_end(ap);
    hostMessage(msg, sizeof msg, "%s:%d %s", file, line, text.c_str());
  }
  if (panicHandler) {
    panicHandler(msg);
    hostFatal("panic handler returned");
  }
  std::fprintf(stderr, "%s\n", msg);
  std::fflush(stdout);
  hostSndWavClose();  // the audio file whole, under its own name
  std::_Exit(3);
}
