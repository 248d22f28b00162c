// Debug aids: the silent debug print, the memory dump, the frame-time gauge and the debug
// pause. In this program the print shows nothing and the pause has no key.
#include "srcSys/syssub/dbg.h"

#include <cstdarg>
#include <cstdio>

#include "platform/include/gx.h"
#include "srcSys/syssub/cal.h"
#include "srcSys/syssub/pad.h"
#include "srcSys/syssub/task.h"
#include "srcSys/works0/works0.h"

DbgJobGauge dbgJobGaugeBuf;
DbgPause dbgPauseBuf;

namespace {

DebugPrintfHook printHook = nullptr;

constexpr s32 kDumpLine = 16;

// The address as the console sees it when it lies in main memory.
u32 dumpAddress(const s8* p) {
  const s8* base = static_cast<const s8*>(OSConsoleAddrToPtr(OS_CONSOLE_BASE));
  if (p >= base && p < base + OS_MEMORY_SIZE) return OSPtrToConsoleAddr(p);
  return static_cast<u32>(reinterpret_cast<uintptr_t>(p));
}

f32 ticksToMsec(OSTime ticks) { return static_cast<f32>(ticks) / static_cast<f32>(OS_TIMER_CLOCK / 1000); }

void stopwatchRestart(OSStopwatch* sw) {
  OSStopStopwatch(sw);
  OSResetStopwatch(sw);
  OSStartStopwatch(sw);
}

}  // namespace

void debugPrintf(const char* fmt, ...) {
  if (!printHook) return;
  char text[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  printHook(text);
}

void debugPrintfHookSet(DebugPrintfHook hook) { printHook = hook; }

void dbgMemoryDump(s8* startp, s32 size) {
  // Whole lines of 16 bytes; a size that is not a multiple of 16 ends with a short line
  // instead of reading past the block.
  for (s32 at = 0; at < size; at += kDumpLine) {
    char line[8 + 3 + kDumpLine * 3 + 2 + 1];
    size_t len = 0;
    auto put = [&](const char* fmt, unsigned v) {
      calSprintf(reinterpret_cast<s8*>(line + len), sizeof line - len, fmt, v);
      while (line[len] != '\0') ++len;
    };
    put("%08X : ", dumpAddress(startp + at));
    const s32 n = size - at < kDumpLine ? size - at : kDumpLine;
    for (s32 j = 0; j < n; ++j) {
      put(j == n - 1 ? "%02X\n" : j == 7 ? "%02X  " : "%02X ", static_cast<u8>(startp[at + j]));
    }
    debugPrintf("%s", line);
  }
}

void dbgJobGaugeInit() {
  DbgJobGauge& g = dbgJobGaugeBuf;
  g.flag = 1;
  g.px = 0.0f;
  g.py = -430.0f;
  g.secGX = 0.0f;
  g.secCPU = 0.0f;
  GXSetDrawDoneCallback(dbgJobGaugeGPTimeCheck);
  OSInitStopwatch(&g.swMsec, "jobgauge");
}

void dbgJobGaugeCPUCheckStart() { stopwatchRestart(&dbgJobGaugeBuf.swMsec); }

void dbgJobGaugeCont() {
  dbgJobGaugeBuf.secCPU = ticksToMsec(OSCheckStopwatch(&dbgJobGaugeBuf.swMsec));
  // From here to the draw-done callback is the graphics processor's time.
  stopwatchRestart(&dbgJobGaugeBuf.swMsec);
}

void dbgJobGaugeGPTimeCheck() { dbgJobGaugeBuf.secGX = ticksToMsec(OSCheckStopwatch(&dbgJobGaugeBuf.swMsec)); }

void dbgJobGaugeDispSet(s32 flag) { dbgJobGaugeBuf.flag = flag; }
s32 dbgJobGaugeDispGet() { return dbgJobGaugeBuf.flag; }

void dbgPauseInit() { dbgPauseBuf = DbgPause{}; }

void dbgPauseKeySet() {
  dbgPauseBuf.key = 0;
  taskcbSysPauseSet(0);
}

u32 dbgPauseKeyGet() { return dbgPauseBuf.key; }

void dbgPauseCont() {
  DbgPause& d = dbgPauseBuf;
  if (d.key == 0) return;
  const bool pressed = (padpls & d.key) != 0;
  const bool held = (padnml & d.key) != 0;
  u32 pause = 1;
  if (d.flag == 0) {
    if (pressed) {
      d.flag = 1;
      d.slow = 0;
    } else {
      pause = 0;
    }
  } else if (pressed) {
    d.slow = 1;
  } else if (d.slow == 0) {
    // paused by the first press: stays until the next one
  } else if (held) {
    // Held during the pause: the tasks advance one frame in every ten.
    d.slow += static_cast<u32>(mainCpuFrameRate);
    if (d.slow >= 30) {
      d.slow = 20;
      pause = 0;
    }
  } else if (d.slow < 20) {
    d.flag = 0;  // a short press ends the pause from the next frame
  } else {
    d.slow = 0;
  }
  taskcbSysPauseSet(pause);
}
