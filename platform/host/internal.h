// Host layer internals shared between the interfaces (not for game code or tests).
#pragma once

#include <cstddef>
#include <string>

#include "common/types.h"
#include "platform/include/os.h"

// Power-on state of each interface, called by hostReset().
void hostOsResetState();
void hostViResetState();
void hostPadResetState();
void hostPadScriptFrame();  // at each frame end: the script lines that do not wait for a pad read
void hostPumpResetState();
// A restarted program: frames the runs before it showed, counted on from there.
void hostFramesRunContinue(s64 frames);
OSTime hostFrameEndTime();  // virtual time at the end of the last frame (0 before the first)
// Before the program runs itself again: what the next run goes on from (frames shown, the
// pad script's part, the audio file), left in the environment.
void hostRestartHandOver();
void hostCardResetState();
void hostLinkResetState();
bool hostPadConnected(int port);
void hostMicResetState();

// Reads a file named by an option whole. False with "PATH: cannot read the WHAT: why" in err
// for a missing, unreadable or folder path, or one that holds more than maxBytes (read no
// further than that).
bool hostReadWholeFile(const char* path, const char* what, size_t maxBytes, std::string* out, char* err, int errLen);
// The same refusal for a missing or folder path, without reading.
bool hostCheckReadable(const char* path, const char* what, char* err, int errLen);
// What a user's text file read by the host may hold: a pad script, a settings file, and the
// longest line either may have.
constexpr size_t kHostPadScriptMax = 8u << 20;
constexpr size_t kHostSettingsMax = 64u << 10;
constexpr size_t kHostTextLineMax = 1024;

// A host-side invariant broke (not a game condition): message and abort.
[[noreturn]] void hostFatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Virtual time: retraces advance it (see VIWaitForRetrace).
void hostOsAdvanceRetrace(u32 ticksPerField);

// Address-sanitizer builds: main memory that no heap block holds is marked unaddressable, so
// that a read or write past a block is reported even though the arena is one mapping.
#if defined(__SANITIZE_ADDRESS__)
#define HOST_HEAP_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOST_HEAP_POISON 1
#endif
#endif
#ifdef HOST_HEAP_POISON
#include <sanitizer/asan_interface.h>
inline void hostPoison(const void* p, size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
inline void hostUnpoison(const void* p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
inline void hostPoison(const void*, size_t) {}
inline void hostUnpoison(const void*, size_t) {}
#endif
// The heap's own code reads and writes block headers and free space.
#define HOST_HEAP_INTERNAL __attribute__((no_sanitize_address))

// Main memory and arena (platform/os/arena.cpp).
void hostOsArenaReset();
void OSInitArena();
void hostOsHeapReset();
void hostOsResetControlsReset();
void hostOsModuleReset();
void hostDvdResetState();
void hostGxResetState();

// Audio hardware and sound system (platform/audio, platform/snd).
void hostAudioResetState();
void hostSndResetState();
// Registers the audio pump hook once per power-on; every pump advances audio time.
void hostAudioStartClock();
// The virtual time audio has been advanced to (the last pump's; now before the clock runs).
OSTime hostAudioClock();
// Run at every pump point with the timer ticks passed since the last one (the sound
// system with the virtual times they span).
void hostAiAdvance(u64 ticks);
void hostAxAdvance(u64 ticks);
void hostSndAdvance(OSTime from, OSTime to);
u8* hostArBytes(u32 addr, u32 length);  // nullptr when the range leaves auxiliary memory

// Interrupt nesting of the running thread: each OS thread keeps its own (platform/os).
void hostOsSetInterruptLevel(int level);
void hostOsThreadReset();
