// Host-only controls: what tests and the runner use to drive and observe the host layer
// that stands in for the console's libraries. Game code never includes this header.
#pragma once

#include "common/types.h"

// ---- Whole host -----------------------------------------------------------------------
// Puts every host interface back to its power-on state (tests call it between cases).
void hostReset();

// Command-line options of quizmain, parsed before the game starts.
struct HostOptions {
  const char* disc = nullptr;       // --disc DIR
  s64 frames = -1;                  // --frames N (-1: run until quit)
  const char* card = nullptr;       // --card DIR
  const char* pads = nullptr;       // --pads FILE
  const char* mic = nullptr;        // --mic FILE.wav
  const char* settings = nullptr;   // --settings FILE
  const char* framesOut = nullptr;  // --frames-out DIR
};
// Returns 0 and fills opts, or writes a one-line message to err (size errLen) and returns -1.
int hostParseOptions(int argc, char** argv, HostOptions* opts, char* err, int errLen);
const HostOptions& hostOptions();
void hostSetOptions(const HostOptions& opts);

// ---- Pump points and deferred callbacks ---------------------------------------------
// Interrupt-time work (completions, refills, alarms) is queued and runs only at pump
// points: VIWaitForRetrace, blocking waits and hostPump().
typedef void (*HostCallback)(void* arg);
// Runs fn(arg) at the first pump point at which `retraces` more retraces have passed
// (0: the next pump point). Callbacks due together run in the order they were queued.
void hostSchedule(u32 retraces, HostCallback fn, void* arg);
// Drops every queued callback with this function and argument.
void hostCancel(HostCallback fn, void* arg);
// Runs at every pump point, after the due callbacks (e.g. feeding the microphone).
void hostAddPumpHook(HostCallback fn, void* arg);
void hostPump();

// ---- Frames (runner) ------------------------------------------------------------------
// Counts shown frames; at the limit the stop hook runs and the program exits 0.
void hostSetFrameLimit(s64 frames, void (*onStop)(s64 framesRun));
void hostFrameEnd();
s64 hostFramesRun();

// ---- OS -------------------------------------------------------------------------------
// Arena bounds (console addresses) that the next OSInit hands out.
void hostOsSetArena(u32 lo, u32 hi);
// Intercepts OSPanic: the handler receives "file:line message" and must not return
// (a test longjmps or throws out of it).
void hostOsSetPanicHandler(void (*handler)(const char* message));
// Receives every OSReport line instead of stderr; nullptr restores stderr.
void hostOsSetReportSink(void (*sink)(const char* text));
void hostOsSetResetButton(BOOL down);
// The program OSResetSystem starts again (default: this program with its own arguments).
void hostOsSetRestartArgs(int argc, char** argv);
void hostOsAdvanceTime(s64 ticks);
struct HostHeapUsage {
  u32 usedBytes;   // in allocated blocks, headers included
  u32 freeBytes;
  u32 blocks;      // allocated blocks
};
BOOL hostOsHeapUsage(int heap, HostHeapUsage* usage);
int hostOsInterruptLevel();
// Battery-backed settings file: loaded now, written on every change.
// Returns FALSE with a message in err when an existing file cannot be read.
BOOL hostSettingsOpen(const char* path, char* err, int errLen);

// ---- VI -------------------------------------------------------------------------------
void hostViSetTvFormat(u32 format);
void hostViSetProgressiveCable(BOOL attached);
BOOL hostViIsBlack();
u32 hostViConfigureCount();

// ---- PAD ------------------------------------------------------------------------------
// Scripted pad state: held from now on until changed.
void hostPadSetButtons(int port, u16 buttons);
void hostPadSetConnected(int port, BOOL connected);
