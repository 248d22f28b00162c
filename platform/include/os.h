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
// A time as a calendar date: ticks since 2000-01-01 00:00:00 (the console's epoch).
struct OSCalendarTime {
  s32 sec;   // 0 .. 59
  s32 min;   // 0 .. 59
  s32 hour;  // 0 .. 23
  s32 mday;  // 1 .. 31
  s32 mon;   // 0 .. 11
  s32 year;
  s32 wday;  // 0 .. 6, Sunday first
  s32 yday;  // 0 .. 365
  s32 msec;  // 0 .. 999
  s32 usec;  // 0 .. 999
};
void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td);
OSTick OSGetTick();

// Threads. Cooperative on this host: a thread runs until it blocks (an empty or full
// message queue, suspending or sleeping itself, exit) or, for the main thread, until a
// pump point, where every other runnable thread runs by priority (0 highest, 31 lowest;
// equal priorities in the order they became runnable) until all of them block. A thread
// that another makes runnable (resume, message, wake-up) therefore waits for the next
// pump point or blocking call; nothing ever runs in parallel.
// The stack handed to OSCreateThread is recorded but not run on: host frames (64-bit,
// sanitizer red zones, C library calls) do not fit in the few KB a console thread gets,
// so each thread runs on a host stack of its own.
constexpr s32 OS_PRIORITY_MIN = 0;
constexpr s32 OS_PRIORITY_MAX = 31;
constexpr s32 OS_PRIORITY_DEFAULT = 16;  // the main thread
constexpr u16 OS_THREAD_STATE_FREE = 0;  // never created, or reset away
constexpr u16 OS_THREAD_STATE_READY = 1;
constexpr u16 OS_THREAD_STATE_RUNNING = 2;
constexpr u16 OS_THREAD_STATE_WAITING = 4;
constexpr u16 OS_THREAD_STATE_MORIBUND = 8;  // exited or cancelled
struct OSThread {
  u16 state;  // OS_THREAD_STATE_*
  s32 priority;
  s32 suspend;      // resume calls needed before it runs
  void* stackBase;  // the stack the caller handed over (its top) and its low end
  void* stackEnd;
  void* val;  // the thread function's result
};
typedef void* (*OSThreadFunc)(void* param);
// Creates a suspended thread; OSResumeThread starts it. FALSE for a bad priority.
BOOL OSCreateThread(OSThread* thread, OSThreadFunc func, void* param, void* stackBase, u32 stackSize, s32 priority,
                    u16 attr);
OSThread* OSGetCurrentThread();
s32 OSResumeThread(OSThread* thread);   // previous suspend count
s32 OSSuspendThread(OSThread* thread);  // previous suspend count; suspending itself blocks
void OSCancelThread(OSThread* thread);  // ends it where it stands (never-created: ignored)
[[noreturn]] void OSExitThread(void* val);
BOOL OSIsThreadTerminated(OSThread* thread);
void OSYieldThread();
s32 OSGetThreadPriority(OSThread* thread);

// Message queues of void* messages, a ring of `count` slots the caller provides.
typedef void* OSMessage;
constexpr s32 OS_MESSAGE_NOBLOCK = 0;
constexpr s32 OS_MESSAGE_BLOCK = 1;
struct OSMessageQueue {
  OSMessage* msgArray;
  s32 msgCount;
  s32 firstIndex;
  s32 usedCount;
};
void OSInitMessageQueue(OSMessageQueue* mq, OSMessage* msgArray, s32 msgCount);
// FALSE when the queue is full (empty for receive) and `flags` is OS_MESSAGE_NOBLOCK;
// with OS_MESSAGE_BLOCK the caller blocks until there is room (a message).
BOOL OSSendMessage(OSMessageQueue* mq, OSMessage msg, s32 flags);
BOOL OSReceiveMessage(OSMessageQueue* mq, OSMessage* msg, s32 flags);  // msg may be NULL

// Alarms on virtual time: a handler runs at interrupt time (interrupts disabled) at the
// first pump point at or after its time, earliest first, equal times in arming order.
struct OSContext;
struct OSAlarm;
typedef void (*OSAlarmHandler)(OSAlarm* alarm, OSContext* context);
struct OSAlarm {
  OSAlarmHandler handler;
  OSTime fire;    // when it is due
  OSTime period;  // 0: one-shot
  u64 order;      // arming order (host bookkeeping)
  BOOL armed;
};
void OSCreateAlarm(OSAlarm* alarm);
void OSSetAlarm(OSAlarm* alarm, OSTime tick, OSAlarmHandler handler);  // due in `tick`
void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler);
void OSCancelAlarm(OSAlarm* alarm);

// Stopwatch: sums the time between starts and stops.
struct OSStopwatch {
  const char* name;
  OSTime total;     // time of the finished runs
  u32 hits;         // finished runs
  OSTime min, max;  // shortest and longest finished run
  OSTime last;      // start of the current run
  BOOL running;
};
void OSInitStopwatch(OSStopwatch* sw, const char* name);
void OSStartStopwatch(OSStopwatch* sw);
void OSStopStopwatch(OSStopwatch* sw);
OSTime OSCheckStopwatch(OSStopwatch* sw);  // total, including a run under way
void OSResetStopwatch(OSStopwatch* sw);

// Diagnostics. OSPanic prints "file:line message" and stops the program.
void OSReport(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void OSPanic(const char* file, int line, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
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
//   0 magic 'QMOD'   4 version (2)   8 bssSize   12 size of the shared object
//   16..31 digest of the image (common/module_digest.h); the shared object starts at 32.
// OSLink maps the shared object from memory and resolves its `_prolog` and `_epilog`;
// the module calls the program's exported functions directly. The image size is passed
// so that a damaged image is refused instead of read past its buffer, and an image whose
// digest does not match is refused before its code is mapped.
constexpr u32 OS_MODULE_MAGIC = 0x514D4F44u;  // 'QMOD'
constexpr u32 OS_MODULE_VERSION = 2;
constexpr u32 OS_MODULE_HEADER_SIZE = 32;
constexpr u32 OS_MODULE_DIGEST_OFFSET = 16;
constexpr u32 OS_MODULE_DIGEST_SIZE = 16;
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
// Locked cache: a scratch area some platform libraries use; nothing to do on the host.
void LCEnable();
void LCDisable();
