// Operating system: arena and heaps, interrupts, time, reset, fatal stop, console settings.
// The host stands for the console's 24 MB main memory with one arena block; console
// addresses (0x80000000 + offset) map into it through OSConsoleAddrToPtr.
#pragma once

#include "common/types.h"

// Time: the timer runs at the console's bus clock / 4.
typedef s64 OSTime;
typedef u32 OSTick;
constexpr u32 OS_BUS_CLOCK = 162000000u;
constexpr u32 OS_TIMER_CLOCK = OS_BUS_CLOCK / 4;
constexpr OSTime OSMillisecondsToTicks(OSTime ms) { return ms * (OS_TIMER_CLOCK / 1000); }
constexpr OSTime OSTicksToMilliseconds(OSTime ticks) { return ticks / (OS_TIMER_CLOCK / 1000); }

// Main memory.
constexpr u32 OS_CONSOLE_BASE = 0x80000000u;
constexpr u32 OS_MEMORY_SIZE = 24u * 1024u * 1024u;
void* OSConsoleAddrToPtr(u32 consoleAddr);
u32 OSPtrToConsoleAddr(const void* ptr);

void OSInit();
void* OSGetArenaLo();
void* OSGetArenaHi();
void OSSetArenaLo(void* lo);
void OSSetArenaHi(void* hi);

// Heaps: first-fit with coalescing, blocks 32-byte aligned with a 32-byte header.
typedef int OSHeapHandle;
extern volatile OSHeapHandle __OSCurrHeap;
void* OSInitAlloc(void* arenaStart, void* arenaEnd, int maxHeaps);
OSHeapHandle OSCreateHeap(void* start, void* end);
void OSDestroyHeap(OSHeapHandle heap);
void* OSAllocFromHeap(OSHeapHandle heap, u32 size);
void OSFreeToHeap(OSHeapHandle heap, void* ptr);
s32 OSReferentSize(void* ptr);
OSHeapHandle OSSetCurrentHeap(OSHeapHandle heap);
s32 OSCheckHeap(OSHeapHandle heap);  // free bytes, -1 for a bad handle
#define OSAlloc(size) OSAllocFromHeap(__OSCurrHeap, (size))
#define OSFree(ptr) OSFreeToHeap(__OSCurrHeap, (ptr))

// Interrupts: a nesting level; callbacks never run while disabled.
BOOL OSDisableInterrupts();
BOOL OSEnableInterrupts();
BOOL OSRestoreInterrupts(BOOL level);

OSTime OSGetTime();
OSTick OSGetTick();

// Stopwatch: sums the time between starts and stops.
struct OSStopwatch {
  const char* name;
  OSTime total;    // time of the finished runs
  u32 hits;        // finished runs
  OSTime min, max; // shortest and longest finished run
  OSTime last;     // start of the current run
  BOOL running;
};
void OSInitStopwatch(OSStopwatch* sw, const char* name);
void OSStartStopwatch(OSStopwatch* sw);
void OSStopStopwatch(OSStopwatch* sw);
OSTime OSCheckStopwatch(OSStopwatch* sw);  // total, including a run under way
void OSResetStopwatch(OSStopwatch* sw);

// Diagnostics. OSPanic prints "file:line message" and stops the program.
void OSReport(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void OSPanic(const char* file, int line, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
#define OSHalt(msg) OSPanic(__FILE__, __LINE__, "%s", msg)

// Reset.
constexpr u32 OS_RESETCODE_RESTART = 0x80000000u;
u32 OSGetResetButtonState();
[[noreturn]] void OSResetSystem(int reset, u32 resetCode, BOOL forceMenu);
u32 OSGetResetCode();

// Battery-backed settings.
constexpr u32 OS_SOUND_MODE_MONO = 0;
constexpr u32 OS_SOUND_MODE_STEREO = 1;
u32 OSGetSoundMode();
void OSSetSoundMode(u32 mode);
u32 OSGetProgressiveMode();
void OSSetProgressiveMode(u32 on);

// Relocatable scene modules. On this host a module image is a small big-endian header
// followed by a host shared object:
//   0 magic 'QMOD'   4 version (1)   8 bssSize   12 size of the shared object
//   16..31 reserved; the shared object starts at offset 32.
// OSLink maps the shared object from memory and resolves its `_prolog` and `_epilog`;
// the module calls the program's exported functions directly. The image size is passed
// so that a damaged image is refused instead of read past its buffer.
constexpr u32 OS_MODULE_MAGIC = 0x514D4F44u;  // 'QMOD'
constexpr u32 OS_MODULE_VERSION = 1;
constexpr u32 OS_MODULE_HEADER_SIZE = 32;
typedef void (*OSModuleEntry)();
u32 OSModuleBssSize(const void* image, u32 imageSize);  // 0 for a malformed image
BOOL OSLink(void* image, u32 imageSize, void* bss);
BOOL OSUnlink(void* image);
OSModuleEntry OSModuleProlog(const void* image);  // NULL unless linked
OSModuleEntry OSModuleEpilog(const void* image);
void OSSetStringTable(void* table);

// Cache maintenance (no effect on this host).
void ICInvalidateRange(void* addr, u32 nBytes);
void DCFlushRange(void* addr, u32 nBytes);
void DCInvalidateRange(void* addr, u32 nBytes);
void DCStoreRange(void* addr, u32 nBytes);
