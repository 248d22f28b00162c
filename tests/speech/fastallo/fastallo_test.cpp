// Small-block allocator: chunks, per-size free lists, limits.
#include "speech/fastallo/fastallo.h"
#include "speech/heapspi/heapspi.h"
#include "tests/support/speech_fixture.h"

namespace {

class FastalloTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    // Init takes no chunk yet: NbrArrs stays 0 until a valid request comes.
    fastallo_Init(&fa, hHeap, 4096);
  }
  void TearDown() override {
    // The chunks belong to the heap, so they go back before the base class tears it down.
    fastallo_Terminate(&fa);
    SpeechTest::TearDown();
  }
  _FASTALLO_INST fa;
};

TEST_F(FastalloTest, FreedBlocksAreReusedBySizeBeforeNewMemory) {
  void* a = fastallo_Get(&fa, 3);
  void* b = fastallo_Get(&fa, 3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(static_cast<u8*>(b) - static_cast<u8*>(a), 3 * FASTALLO_WORD);
  fastallo_Put(&fa, a, 3);
  fastallo_Put(&fa, b, 3);
  // FreeMemorySize counts the words left in the current chunk. Freed blocks go to the list of
  // their size and do not raise it.
  const u16 freeWords = fa.FreeMemorySize;
  EXPECT_NE(fastallo_Get(&fa, 2), a);  // another size does not take them
  EXPECT_EQ(fastallo_Get(&fa, 3), b);  // last freed first
  EXPECT_EQ(fastallo_Get(&fa, 3), a);
  EXPECT_EQ(fa.FreeMemorySize, freeWords - 2);  // only the 2-word block came from the chunk
  EXPECT_EQ(fa.NbrArrs, 1u);
}

TEST_F(FastalloTest, ChunkRestGoesToItsListWhenANewChunkIsTaken) {
  const u16 words = 4096 / FASTALLO_WORD;
  // Takes words until one is left, so the request for 2 below cannot fit and forces a second
  // chunk.
  for (u16 i = 0; i + 1 < words; ++i) ASSERT_NE(fastallo_AllocateMemoryFromChunk(&fa, 1), nullptr);
  EXPECT_EQ(fa.FreeMemorySize, 1);
  void* last = fa.pFreeMemory;
  EXPECT_NE(fastallo_AllocateMemoryFromChunk(&fa, 2), nullptr);
  EXPECT_EQ(fa.NbrArrs, 2u);
  EXPECT_EQ(static_cast<void*>(fa.pFreeNodes[1]), last);
  EXPECT_EQ(fa.FreeMemorySize, words - 2);
}

// Valid sizes are 1 to 64 words; a refused size must not fetch a chunk either.
TEST_F(FastalloTest, OutOfRangeSizesChangeNothing) {
  EXPECT_EQ(fastallo_AllocateMemoryFromChunk(&fa, 0), nullptr);
  EXPECT_EQ(fastallo_AllocateMemoryFromChunk(&fa, 65), nullptr);
  EXPECT_EQ(fa.NbrArrs, 0u);
  EXPECT_NE(fastallo_AllocateMemoryFromChunk(&fa, 64), nullptr);
}

TEST_F(FastalloTest, NoChunkGivesNullAndKeepsTheCurrentChunk) {
  // Room for one chunk but not for two. Init has to follow, because the instance still refers to
  // the previous heap.
  useHeapOfSize(4096 + 512);
  fastallo_Init(&fa, hHeap, 4096);
  ASSERT_NE(fastallo_AllocateMemoryFromChunk(&fa, 60), nullptr);
  const u16 freeWords = fa.FreeMemorySize;
  // Leaves a rest of at most 64 words. With a chunk of 1024 words, 1024 - 60 = 964 = 15 * 64 + 4,
  // so 4 remain and a block of 64 no longer fits.
  for (u16 w = freeWords; w > 64; w -= 64) ASSERT_NE(fastallo_AllocateMemoryFromChunk(&fa, 64), nullptr);
  const u16 rest = fa.FreeMemorySize;
  EXPECT_EQ(fastallo_AllocateMemoryFromChunk(&fa, 64), nullptr);
  EXPECT_EQ(fa.FreeMemorySize, rest);
  EXPECT_EQ(fa.NbrArrs, 1u);
  EXPECT_NE(fastallo_AllocateMemoryFromChunk(&fa, rest), nullptr);
}

TEST_F(FastalloTest, TerminateReturnsEveryChunk) {
  const u32 before = heapUsed();
  // 6400 words need more than one chunk. TearDown terminates again, so a second call must cope
  // with no chunks.
  for (int i = 0; i < 100; ++i) ASSERT_NE(fastallo_Get(&fa, 64), nullptr);
  EXPECT_GT(heapUsed(), before);
  fastallo_Terminate(&fa);
  EXPECT_EQ(heapUsed(), before);
  EXPECT_EQ(fa.NbrArrs, 0u);
}

}  // namespace
