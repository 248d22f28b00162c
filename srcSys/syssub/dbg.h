// Debug aids: the silent debug print and a memory dump through it, the frame-time gauge
// and the debug pause.
#pragma once

#include "common/types.h"
#include "platform/include/os.h"

// Accepts a format like printf and outputs nothing, unless a line hook is installed
// (nothing in the program installs one; tests do).
void debugPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
typedef void (*DebugPrintfHook)(const char* text);
void debugPrintfHookSet(DebugPrintfHook hook);

// Hex dump of size bytes from startp, 16 per line, through debugPrintf.
void dbgMemoryDump(s8* startp, s32 size);

struct DbgJobGauge {
  s32 flag;    // display switch
  f32 px, py;  // display position
  f32 secGX;   // graphics time of the last frame, milliseconds
  f32 secCPU;  // processor time of the last frame body, milliseconds
  OSStopwatch swMsec;
};
extern DbgJobGauge dbgJobGaugeBuf;

void dbgJobGaugeInit();
void dbgJobGaugeCPUCheckStart();
void dbgJobGaugeCont();
void dbgJobGaugeGPTimeCheck();  // draw-done callback, interrupt time
void dbgJobGaugeDispSet(s32 flag);
s32 dbgJobGaugeDispGet();

struct DbgPause {
  u32 flag;  // 1 while the debug pause holds
  u32 slow;  // frame steps the key has been held during the pause
  u32 key;   // pause key on the first pad; 0 = off
};
extern DbgPause dbgPauseBuf;

void dbgPauseInit();
void dbgPauseKeySet();
u32 dbgPauseKeyGet();
void dbgPauseCont();
