// Game heaps: bounds, heap numbers, foreign frees, heap 1 re-creation, the mode variable.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/mode.h"
#include "tests/support/sys_fixture.h"

namespace {

// The memory map is given in console addresses, while the heaps report host pointers; this turns
// the one into the other so they can be compared.
uintptr_t at(u32 consoleAddr) { return reinterpret_cast<uintptr_t>(OSConsoleAddrToPtr(consoleAddr)); }

// Both heaps already exist when a test body starts. A test that wants another arena has to reset
// the host, set the arena, call OSInit and then build the heaps again, in that order.
class Heap : public SysTest {};

TEST_F(Heap, BoundsFollowTheConsoleMemoryMap) {
  EXPECT_EQ(memMallocAdrs2, at(MEM_HEAP2_START));
  EXPECT_EQ(memMallocAdrs1 % 32, 0u);
  // Heap 1 ends exactly where heap 2 begins, so its length depends on where the arena starts.
  EXPECT_EQ(memMallocAdrs1 + memMallocLength1, at(MEM_HEAP2_START));
  // The default arena high lies above the limit: heap 2 stops at it.
  EXPECT_EQ(memMallocLength2, 3010624u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(OSGetArenaLo()), at(MEM_HEAP2_LIMIT));
  EXPECT_EQ(__OSCurrHeap, memHeapHandle1);
}

TEST_F(Heap, ArenaHighBelowTheLimitEndsHeap2There) {
  hostReset();
  hostOsSetArena(0x80400000u, 0x817F0013u);
  OSInit();
  memHeapAlloc();
  // The arena's high end is rounded down to 32 bytes: 0x817F0013 becomes 0x817F0000.
  EXPECT_EQ(memMallocLength2, 0x817F0000u - MEM_HEAP2_START);
}

TEST_F(Heap, AnArenaThatLeavesAHeapEmptyStops) {
  struct Case {
    u32 lo, hi;
    const char* message;
  };
  // The first arena starts too high to leave room below heap 2; the other two end too low to leave
  // anything for heap 2.
  const Case cases[] = {
      {0x81600000u, 0x81800000u, "heap 1 would be empty"},
      {0x80400000u, 0x81520F00u, "heap 2 would be empty"},
      {0x80400000u, 0x81400000u, "heap 2 would be empty"},
  };
  for (const Case& c : cases) {
    hostReset();
    hostOsSetArena(c.lo, c.hi);
    OSInit();
    EXPECT_NE(catchPanic([] { memHeapAlloc(); }).find(c.message), std::string::npos) << std::hex << c.lo;
  }
}

TEST_F(Heap, MallocPicksTheHeapByNumber) {
  void* a = memMalloc(1, 32, 100);
  void* b = memMalloc(2, 32, 100);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_GE(reinterpret_cast<uintptr_t>(a), memMallocAdrs1);
  EXPECT_LT(reinterpret_cast<uintptr_t>(a), memMallocAdrs2);
  EXPECT_GE(reinterpret_cast<uintptr_t>(b), memMallocAdrs2);
  EXPECT_EQ(memMalloc(3, 32, 16), nullptr);
  EXPECT_EQ(memMalloc(0, 32, 16), nullptr);
  EXPECT_NE(memMalloc(1, 32, 0), nullptr);  // as the platform heap does for size 0
  // A request for the full length must fail, since the block's own header needs room in the heap
  // too.
  EXPECT_EQ(memMalloc(2, 32, memMallocLength2), nullptr);
}

TEST_F(Heap, FreeReturnsBlocksToTheirHeapAndIgnoresOthers) {
  HostHeapUsage before1, before2, after;
  hostOsHeapUsage(memHeapHandle1, &before1);
  hostOsHeapUsage(memHeapHandle2, &before2);
  void* a = memMalloc(1, 32, 64);
  void* b = memMalloc(2, 32, 64);
  // This buffer belongs to neither heap, so memFree has to tell from the address that there is
  // nothing to return.
  static u8 staticBuffer[64];
  memFree(nullptr);
  memFree(staticBuffer);
  memFree(a);
  memFree(b);
  hostOsHeapUsage(memHeapHandle1, &after);
  EXPECT_EQ(after.blocks, before1.blocks);
  hostOsHeapUsage(memHeapHandle2, &after);
  EXPECT_EQ(after.blocks, before2.blocks);
}

TEST_F(Heap, SysInitRecreatesHeap1EmptyAndKeepsHeap2) {
  const int handle1 = memHeapHandle1;
  u8* kept = static_cast<u8*>(memMalloc(2, 32, 64));
  kept[0] = 0x5A;
  // The block is deliberately left unfreed; creating heap 1 anew has to make it disappear.
  memMalloc(1, 32, 4096);
  comMainSysInit();
  HostHeapUsage u;
  hostOsHeapUsage(memHeapHandle1, &u);
  EXPECT_EQ(u.blocks, 0u);
  // The handle keeps its value, so code that stored it can go on using it.
  EXPECT_EQ(memHeapHandle1, handle1);
  EXPECT_EQ(__OSCurrHeap, memHeapHandle1);
  hostOsHeapUsage(memHeapHandle2, &u);
  EXPECT_EQ(u.blocks, 1u);
  EXPECT_EQ(kept[0], 0x5A);
  memFree(kept);
}

TEST_F(Heap, ModeChangeKeepsModeAndByte) {
  comMainModeChg(10, 1);
  EXPECT_EQ(comMainModeRead(), 10u);
  EXPECT_EQ(comMainModeInFlagRead(), 1u);
  // The init clears the byte but leaves the mode at 10.
  comMainModeInit();
  EXPECT_EQ(comMainModeRead(), 10u);
  EXPECT_EQ(comMainModeInFlagRead(), 0u);
}

}  // namespace
