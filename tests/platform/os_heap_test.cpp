// Platform heaps: alignment, exhaustion, coalescing, handle reuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/include/host.h"
#include "platform/include/os.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

class OsHeap : public ::testing::Test {
 protected:
  void SetUp() override {
    hostReset();
    OSInit();
    lo = static_cast<u8*>(OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 4));
  }
  void TearDown() override { hostReset(); }
  u8* lo = nullptr;
};

u32 freeBytes(OSHeapHandle h) {
  HostHeapUsage u;
  EXPECT_TRUE(hostOsHeapUsage(h, &u));
  return u.freeBytes;
}

TEST_F(OsHeap, BlocksAre32ByteAlignedAndKeepTheirSize) {
  OSHeapHandle h = OSCreateHeap(lo, lo + 4096);
  ASSERT_GE(h, 0);
  for (u32 size : {1u, 31u, 32u, 33u, 100u}) {
    void* p = OSAllocFromHeap(h, size);
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
    EXPECT_GE(OSReferentSize(p), static_cast<s32>(size));
    EXPECT_EQ(OSReferentSize(p) % 32, 0);
  }
}

TEST_F(OsHeap, FullHeapGivesNullAndFreeingCoalesces) {
  OSHeapHandle h = OSCreateHeap(lo, lo + 32 * 64);
  const u32 total = freeBytes(h);
  std::vector<void*> blocks;
  while (void* p = OSAllocFromHeap(h, 32)) blocks.push_back(p);
  EXPECT_EQ(blocks.size(), 32u);  // 64 bytes each: header and data
  EXPECT_EQ(freeBytes(h), 0u);
  // Free every other block, then the rest: neighbours merge back into one free block.
  for (size_t i = 0; i < blocks.size(); i += 2) OSFreeToHeap(h, blocks[i]);
  EXPECT_EQ(OSAllocFromHeap(h, 64), nullptr);  // no two free neighbours yet
  for (size_t i = 1; i < blocks.size(); i += 2) OSFreeToHeap(h, blocks[i]);
  EXPECT_EQ(freeBytes(h), total);
  EXPECT_NE(OSAllocFromHeap(h, total - 32), nullptr);
}

TEST_F(OsHeap, DestroyedHandleIsReusedAndHeapsAreIndependent) {
  OSHeapHandle a = OSCreateHeap(lo, lo + 4096);
  OSHeapHandle b = OSCreateHeap(lo + 4096, lo + 8192);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  void* kept = OSAllocFromHeap(b, 64);
  OSDestroyHeap(a);
  EXPECT_EQ(OSCreateHeap(lo, lo + 4096), a);
  EXPECT_EQ(freeBytes(a), 4096u);
  OSFreeToHeap(b, kept);
  EXPECT_EQ(freeBytes(b), 4096u);
}

TEST_F(OsHeap, CurrentHeapServesOSAlloc) {
  OSHeapHandle h = OSCreateHeap(lo, lo + 4096);
  EXPECT_EQ(OSSetCurrentHeap(h), -1);
  void* p = OSAlloc(10);
  ASSERT_NE(p, nullptr);
  OSFree(p);
  EXPECT_EQ(OSCheckHeap(h), 4096);
}

// The block that holds an address follows every change of the heaps, though it is looked
// up again and again: freed, a block holds nothing; a smaller block in its place bounds it
// there; a heap destroyed holds no blocks.
TEST_F(OsHeap, BlockOfAnAddressFollowsFreeAndReallocation) {
  const OSHeapHandle h = OSCreateHeap(lo, lo + 4096);
  u8* big = static_cast<u8*>(OSAllocFromHeap(h, 256));
  u8* other = static_cast<u8*>(OSAllocFromHeap(h, 64));
  ASSERT_TRUE(big && other);
  const void* start = nullptr;
  u32 size = 0;
  auto blockOf = [&](const void* p) { return hostOsHeapBlockOf(p, &start, &size); };
  for (int again = 0; again < 2; ++again) {
    ASSERT_TRUE(blockOf(big + 200));
    EXPECT_EQ(start, big);
    EXPECT_EQ(size, 256u);
  }
  OSFreeToHeap(h, big);
  EXPECT_FALSE(blockOf(big + 200));
  u8* small = static_cast<u8*>(OSAllocFromHeap(h, 32));
  ASSERT_EQ(small, big);
  ASSERT_TRUE(blockOf(small + 10));
  EXPECT_EQ(size, 32u);
  EXPECT_FALSE(blockOf(big + 200));
  ASSERT_TRUE(blockOf(other));
  OSDestroyHeap(h);
  EXPECT_FALSE(blockOf(other));
}

TEST_F(OsHeap, FreeingAForeignPointerIsAHostError) {
  OSHeapHandle h = OSCreateHeap(lo, lo + 4096);
  static u8 outside[64];
  EXPECT_DEATH(OSFreeToHeap(h, outside + 32), "not an allocated block");
}

TEST_F(OsHeap, ConsoleAddressesMapIntoTheArena) {
  u8* base = static_cast<u8*>(OSConsoleAddrToPtr(0x80000000u));
  EXPECT_EQ(static_cast<u8*>(OSConsoleAddrToPtr(0x81520F00u)), base + 0x1520F00);
  EXPECT_EQ(OSPtrToConsoleAddr(base + 0x400000), 0x80400000u);
}

// A reset gives the console's main memory back as zero, wherever it was written (in the
// heaps and outside them), in the same place.
TEST_F(OsHeap, AResetLeavesTheMainMemoryZero) {
  u8* const memory = static_cast<u8*>(OSConsoleAddrToPtr(OS_CONSOLE_BASE));
  for (size_t at = 0; at < OS_MEMORY_SIZE; at += 65521) memory[at] = 0x5A;
  memory[OS_MEMORY_SIZE - 1] = 0x5A;
  const OSHeapHandle h = OSCreateHeap(lo, lo + 4096);
  ASSERT_GE(h, 0);
  u8* const block = static_cast<u8*>(OSAllocFromHeap(h, 100));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xA5, 100);
  hostReset();
  EXPECT_EQ(OSConsoleAddrToPtr(OS_CONSOLE_BASE), memory);
  size_t nonZero = 0, first = 0;
  for (size_t at = OS_MEMORY_SIZE; at-- > 0;)
    if (memory[at] != 0) ++nonZero, first = at;
  EXPECT_EQ(nonZero, 0u) << "the first at byte " << first;
}

}  // namespace

// Sanitizer builds: only the data of allocated blocks is addressable, so a read past a
// block (into the next header or free space) is reported; a destroyed heap is plain memory.
TEST_F(OsHeap, OnlyAllocatedDataIsAddressableUnderTheSanitizer) {
#if defined(__SANITIZE_ADDRESS__)
  OSHeapHandle h = OSCreateHeap(lo, lo + 4096);
  ASSERT_GE(h, 0);
  u8* a = static_cast<u8*>(OSAllocFromHeap(h, 40));
  u8* b = static_cast<u8*>(OSAllocFromHeap(h, 32));
  ASSERT_TRUE(a && b);
  const s32 size = OSReferentSize(a);
  EXPECT_EQ(__asan_region_is_poisoned(a, static_cast<size_t>(size)), nullptr);
  EXPECT_TRUE(__asan_address_is_poisoned(a + size));  // b's header
  EXPECT_TRUE(__asan_address_is_poisoned(a - 1));     // a's own header
  EXPECT_TRUE(__asan_address_is_poisoned(b + 32));    // free space after the last block
  OSFreeToHeap(h, a);
  EXPECT_TRUE(__asan_address_is_poisoned(a));  // freed: a use after free is reported
  u8* again = static_cast<u8*>(OSAllocFromHeap(h, 40));
  EXPECT_EQ(again, a);
  EXPECT_FALSE(__asan_address_is_poisoned(again));
  OSDestroyHeap(h);
  EXPECT_EQ(__asan_region_is_poisoned(lo, 4096), nullptr);
#else
  GTEST_SKIP() << "not a sanitizer build";
#endif
}
