// The console's main memory: one 24 MB block wherever the host maps it. Console addresses
// in the game (heap boundaries) are offsets from 0x80000000 into it.
#include <sys/mman.h>

#include <cstring>

#include "platform/host/internal.h"
#include "platform/include/host.h"
#include "platform/include/os.h"

namespace {

// Default arena: the executable and its static data occupy the low 4 MB on the console.
constexpr u32 kDefaultArenaLo = 0x80400000u;
constexpr u32 kDefaultArenaHi = 0x81800000u;

u8* memory = nullptr;
u32 nextArenaLo = kDefaultArenaLo;
u32 nextArenaHi = kDefaultArenaHi;
void* arenaLo = nullptr;
void* arenaHi = nullptr;

u8* mainMemory() {
  if (!memory) {
    void* p = mmap(nullptr, OS_MEMORY_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) hostFatal("cannot map %u bytes of main memory", OS_MEMORY_SIZE);
    memory = static_cast<u8*>(p);
  }
  return memory;
}

}  // namespace

void* OSConsoleAddrToPtr(u32 consoleAddr) {
  const u32 offset = consoleAddr - OS_CONSOLE_BASE;
  if (offset > OS_MEMORY_SIZE) hostFatal("console address %08x is outside main memory", consoleAddr);
  return mainMemory() + offset;
}

u32 OSPtrToConsoleAddr(const void* ptr) {
  const u8* p = static_cast<const u8*>(ptr);
  const u8* base = mainMemory();
  if (p < base || p > base + OS_MEMORY_SIZE) hostFatal("pointer %p is outside main memory", ptr);
  return OS_CONSOLE_BASE + static_cast<u32>(p - base);
}

void hostOsSetArena(u32 lo, u32 hi) {
  nextArenaLo = lo;
  nextArenaHi = hi;
}

void hostOsArenaReset() {
  nextArenaLo = kDefaultArenaLo;
  nextArenaHi = kDefaultArenaHi;
  arenaLo = arenaHi = nullptr;
  if (memory) {
    hostUnpoison(memory, OS_MEMORY_SIZE);  // the heaps are gone with it
    // Zeroed by giving the pages back: the next touch of each maps a zero page, so a reset
    // costs what the run before it used, not the whole 24 MB (the tools reset per file).
    if (madvise(memory, OS_MEMORY_SIZE, MADV_DONTNEED) != 0) std::memset(memory, 0, OS_MEMORY_SIZE);
  }
}

void OSInitArena() {
  arenaLo = OSConsoleAddrToPtr(nextArenaLo);
  arenaHi = OSConsoleAddrToPtr(nextArenaHi);
}

void* OSGetArenaLo() { return arenaLo; }
void* OSGetArenaHi() { return arenaHi; }
void OSSetArenaLo(void* lo) { arenaLo = lo; }
void OSSetArenaHi(void* hi) { arenaHi = hi; }
