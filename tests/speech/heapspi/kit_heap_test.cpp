// Kit heap: current system heap at each call, bookkeeping, invalid handles.
#include <cstring>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "speech/heapspi/heapspi.h"
#include "tests/support/speech_fixture.h"

namespace {

// Checks the kit heap, whose handle-based calls allocate, resize, zero and free blocks in
// whichever system heap is current at the time of the call. A handle opened with a record count
// also tracks live blocks and their peaks, up to that many blocks. The fixture supplies hHeap,
// gathers the heap's messages in reports and can swap in a tiny heap, so that failures can be
// provoked and observed.
class KitHeapTest : public SpeechTest {};

TEST_F(KitHeapTest, ZeroBytesGiveAUsableBlock) {
  u8* p = static_cast<u8*>(heap_Alloc(hHeap, 0));
  ASSERT_NE(p, nullptr);
  *p = 0xAB;
  heap_Free(hHeap, p);
}

TEST_F(KitHeapTest, AllocatesFromTheHeapCurrentAtEachCall) {
  // A second system heap taken from the top of the current one's free space.
  void* area = heap_Alloc(hHeap, 256 * 1024);
  ASSERT_NE(area, nullptr);
  const OSHeapHandle second = OSCreateHeap(area, static_cast<u8*>(area) + 256 * 1024);
  ASSERT_GE(second, 0);
  HostHeapUsage before{}, after{};
  hostOsHeapUsage(second, &before);
  // The previous heap is kept so that it can be made current again before the second one is
  // destroyed.
  const OSHeapHandle first = OSSetCurrentHeap(second);
  void* p = heap_Alloc(hHeap, 100);
  hostOsHeapUsage(second, &after);
  EXPECT_EQ(after.blocks, before.blocks + 1);
  // Freed while the second heap is still current, so the block returns to the heap it came from.
  heap_Free(hHeap, p);
  hostOsHeapUsage(second, &after);
  EXPECT_EQ(after.blocks, before.blocks);
  OSSetCurrentHeap(first);
  // The second heap lives inside area, so it must be gone before area is freed.
  OSDestroyHeap(second);
  heap_Free(hHeap, area);
}

TEST_F(KitHeapTest, ReallocKeepsTheSmallerOfOldAndNewSize) {
  u8* p = static_cast<u8*>(heap_Alloc(hHeap, 100));
  for (int i = 0; i < 100; ++i) p[i] = (u8)i;
  u8* q = static_cast<u8*>(heap_Realloc(hHeap, p, 40));
  ASSERT_NE(q, nullptr);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(q[i], (u8)i);
  // Growing back to 100 bytes promises only the first 40, because the shrink gave up the rest.
  u8* r = static_cast<u8*>(heap_Realloc(hHeap, q, 100));
  ASSERT_NE(r, nullptr);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(r[i], (u8)i);
  heap_Free(hHeap, r);
  // NULL behaves as an allocation.
  void* s = heap_Realloc(hHeap, nullptr, 16);
  EXPECT_NE(s, nullptr);
  heap_Free(hHeap, s);
}

TEST_F(KitHeapTest, FailedReallocLeavesTheOldBlock) {
  u8* p = static_cast<u8*>(heap_Alloc(hHeap, 32));
  std::memset(p, 7, 32);
  EXPECT_EQ(heap_Realloc(hHeap, p, 0x7FFFFFF0u), nullptr);
  EXPECT_EQ(p[31], 7);
  heap_Free(hHeap, p);
}

TEST_F(KitHeapTest, CallocZeroesAndRefusesAnOverflowingProduct) {
  u8* p = static_cast<u8*>(heap_Calloc(hHeap, 3, 50));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 150; ++i) ASSERT_EQ(p[i], 0);
  heap_Free(hHeap, p);
  // The product is 0x100010000. Cut to 32 bits it would be 0x10000, so without an overflow check
  // the call could return a block of 64 KB for a request of over 4 GB.
  EXPECT_EQ(heap_Calloc(hHeap, 0x10000, 0x10001), nullptr);
}

TEST_F(KitHeapTest, NullHandleReportsAndFails) {
  EXPECT_EQ(heap_Alloc(nullptr, 8), nullptr);
  EXPECT_EQ(heap_Calloc(nullptr, 1, 8), nullptr);
  EXPECT_EQ(heap_Realloc(nullptr, nullptr, 8), nullptr);
  heap_Free(nullptr, nullptr);
  // Three failed allocation calls and one free make four messages, and the free has its own
  // wording.
  ASSERT_EQ(reports.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(reports[i], "Invalid heap handle\n");
  EXPECT_EQ(reports[3], "Invalid heap handle passed\n");
  u32 a = 9, b = 9, c = 9, d = 9;
  EXPECT_EQ(heap_GetMemInfo(nullptr, &a, &b, &c, &d), 0);
  // The counters start at 9, so a sum of 0 proves that all four were overwritten.
  EXPECT_EQ(a + b + c + d, 0u);
  EXPECT_EQ(heap_Close(nullptr), 0);
}

TEST_F(KitHeapTest, OpenWithoutMemoryFails) {
  useHeapOfSize(256);
  void* h = heap_Alloc(hHeap, 100);  // use up the tiny heap
  (void)h;
  void* fresh = reinterpret_cast<void*>(1);
  EXPECT_EQ(heap_Open(&fresh, 0), (s32)0x800B0186u);
  EXPECT_EQ(fresh, nullptr);
}

TEST_F(KitHeapTest, BookkeepingRecordsLiveBlocksAndMaxima) {
  void* h = nullptr;
  ASSERT_EQ(heap_Open(&h, 8), 0);
  void* a = heap_Alloc(h, 10);
  void* b = heap_Alloc(h, 20);
  heap_Free(h, a);
  u32 n = 0, total = 0, maxN = 0, maxTotal = 0;
  heap_GetMemInfo(h, &n, &total, &maxN, &maxTotal);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(total, 20u);
  EXPECT_EQ(maxN, 2u);
  // The peaks date from when both blocks were live, 10 + 20 = 30 bytes, and freeing the first does
  // not lower them.
  EXPECT_EQ(maxTotal, 30u);
  b = heap_Realloc(h, b, 50);
  heap_GetMemInfo(h, &n, &total, &maxN, &maxTotal);
  EXPECT_EQ(total, 50u);
  // A resize replaces the old size, so the peak is 50 and not 20 + 50 = 70.
  EXPECT_EQ(maxTotal, 50u);
  heap_Free(h, b);
  EXPECT_TRUE(reports.empty());
  heap_Close(h);
}

TEST_F(KitHeapTest, BookkeepingOverflowAndUnknownFree) {
  void* h = nullptr;
  // Room for two records makes the third allocation the one that overflows.
  ASSERT_EQ(heap_Open(&h, 2), 0);
  void* a = heap_Alloc(h, 8);
  void* b = heap_Alloc(h, 8);
  const u32 usedBefore = heapUsed();
  void* c = heap_Alloc(h, 8);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "Overflow in Dynamic Memory Debugging code\n");
  const u32 usedWithC = heapUsed();
  // The third block is still allocated; only its record is missing.
  EXPECT_GT(usedWithC, usedBefore);
  heap_Free(h, c);  // not recorded: reported, and left allocated
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1], "Error in Dynamic Memory Debugging code\n");
  EXPECT_EQ(heapUsed(), usedWithC);
  heap_Free(h, a);
  heap_Free(h, b);
  u32 n = 9;
  heap_GetMemInfo(h, &n, nullptr, nullptr, nullptr);
  // The unrecorded block never entered the count, so freeing the two recorded ones brings it to 0.
  EXPECT_EQ(n, 0u);
  heap_Close(h);
}

}  // namespace
