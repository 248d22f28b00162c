// Dataflow queues: reader states, history and jump back, gathering, element memory.
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "platform/include/host.h"
#include "speech/heapspi/heapspi.h"
#include "speech/tos/tos.h"
#include "tests/support/speech_fixture.h"

namespace {

class TosQueueTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    tos.hHeap = hHeap;
    fastallo_Init(&tos.FastAllocHeap, hHeap, TOS_FASTALLO_CHUNKSIZE);
  }
  void TearDown() override {
    fastallo_Terminate(&tos.FastAllocHeap);
    SpeechTest::TearDown();
  }
  _QUEUE* privateQueue(u8 readers, u16 size, u16 jumpBack) {
    _QUEUE* q = qQueueConstruct(&tos, StopID, readers);
    EXPECT_NE(q, nullptr);
    return qQueueInitEx(q, size, 1, jumpBack);
  }
  _TOS tos{};
};

struct SeqCase {
  u8 readers;
  u16 jumpBack;
  const char* ops;
};

// Runs a sequence on a queue of u32 elements. Ops, separated by spaces:
//   e5 enqueue 5 (e5! expect refusal); d0:5 dequeue position 0 expecting 5 (d0:- nothing);
//   c7,0,2:1 control 7 with CParam 0, DParam 2 answering 1; f free unused elements;
//   n3 expect 3 elements held; s2 expect State 2.
void runSequence(_QUEUE* q, const char* ops) {
  std::istringstream in(ops);
  std::string op;
  while (in >> op) {
    SCOPED_TRACE(op);
    const char* a = op.c_str() + 1;
    switch (op[0]) {
      case 'e': {
        const u32 v = (u32)std::strtoul(a, nullptr, 10);
        const bool refused = op.back() == '!';
        void* p = qEnQueueOne(q);
        ASSERT_EQ(p == nullptr, refused);
        if (p) std::memcpy(p, &v, 4);
        break;
      }
      case 'd': {
        const u32 pos = (u32)std::strtoul(a, nullptr, 10);
        const char* want = std::strchr(a, ':') + 1;
        const void* p = qDeQueueOne(q, pos);
        if (*want == '-') {
          EXPECT_EQ(p, nullptr);
        } else {
          ASSERT_NE(p, nullptr);
          u32 v;
          std::memcpy(&v, p, 4);
          EXPECT_EQ(v, std::strtoul(want, nullptr, 10));
        }
        break;
      }
      case 'c': {
        unsigned id, c, d, want;
        ASSERT_EQ(std::sscanf(a, "%u,%u,%u:%u", &id, &c, &d, &want), 4);
        EXPECT_EQ(qQueueControl(q, (u8)id, c, d), want);
        break;
      }
      case 'f': qFreeUnusedElemements(q); break;
      case 'n': EXPECT_EQ(qQueueNbrElements(q), std::strtoul(a, nullptr, 10)); break;
      case 's': EXPECT_EQ(q->State, std::strtoul(a, nullptr, 10)); break;
      default: FAIL() << "bad op";
    }
  }
}

TEST_F(TosQueueTest, ReaderStatesAndHistory) {
  const SeqCase cases[] = {
      // A caught-up reader points at the next element; the other keeps its place.
      {2, 0, "e1 d0:1 e2 d1:1 d1:2 d0:2 d0:- n2 f n0"},
      // A shared element is freed only once both positions have read it.
      {2, 0, "e1 d0:1 f n1 d1:1 f n0"},
      // Active reader without history: each element freed once read.
      {1, 3, "e1 d0:1 f n0 e2 e3 d0:2 f n1"},
      // Stopped reader with history 3 keeps the newest 3; jump back 2 rereads them.
      {1, 3, "c6,0,0:1 s2 e1 e2 e3 e4 e5 n3 f n3 c7,0,2:1 s1 d0:4 d0:5 d0:- e6 d0:6"},
      // A jump further than the history answers FALSE and leaves the reader caught up.
      {1, 3, "c6,0,0:1 e1 e2 c7,0,5:0 d0:- e9 d0:9"},
      // A stopped reader holds the history for everyone; the active one reads on.
      {2, 2, "c6,1,0:1 e1 d0:1 f n1 e2 e3 n2 d0:2 d0:3"},
      // Without history a queue whose positions are all stopped refuses writes.
      {1, 0, "c6,0,0:1 s2 e1! n0 c5,0,0:1 s1 e2 d0:2"},
      // Disabling the last active position stops the queue; a disabled one holds nothing.
      {2, 0, "c8,0,0:1 s1 e1 d1:1 f n0 c8,1,0:1 s2 e2! c10,0,0:1 e3 d0:3"},
      // Starting an active position with unread data keeps its place.
      {1, 0, "e1 e2 c5,0,0:1 d0:1 d0:2"},
      // Control 7 on an active position keeps its place and answers TRUE.
      {1, 3, "e1 e2 c7,0,2:1 d0:1"},
      // Start: every position caught up, unread elements skipped; stop and jump back to max.
      {1, 2, "e1 c1,0,0:1 d0:- c4,0,0:1 s2 e2 e3 e4 c2,0,0:1 d0:3 d0:4"},
      // Start with jump back n (only with history).
      {1, 2, "c4,0,0:1 e1 e2 c3,1,0:1 d0:2 d0:-"},
      {1, 0, "e1 c3,1,0:1 d0:-"},
      // Disable all, then enable.
      {2, 0, "c9,0,0:1 s2 e1! c11,0,0:1 s1 e2 d0:2 d1:2"},
      // Freeing again after a free finds what a stopped position no longer holds.
      {2, 0, "e1 d0:1 f n1 c6,1,0:1 f n0"},
      {1, 0, "e1 f n1 c4,0,0:1 f n0"},
      // Controls without meaning, a position the queue does not have, and 248.
      {1, 0, "c0,0,0:0 c12,0,0:0 c249,0,0:0 c254,0,0:0 c5,3,0:0 c248,0,0:1"},
  };
  for (const SeqCase& c : cases) {
    SCOPED_TRACE(c.ops);
    _QUEUE* q = privateQueue(c.readers, 4, c.jumpBack);
    runSequence(q, c.ops);
    EXPECT_EQ(qQueueControl(q, CTRL_DESTRUCT, 0, 0), TRUE);
  }
}

TEST_F(TosQueueTest, EnqueueCountsAndCopiesExactly) {
  _QUEUE* q = privateQueue(1, 8, 0);
  const u8 rec[12] = {1, 2, 3, 4, 5, 6, 7, 8, 0xEE, 0xEE, 0xEE, 0xEE};
  tos.NbrOfEnqueues = 0;
  ASSERT_TRUE(qEnQueue(q, rec, 1));
  EXPECT_EQ(tos.NbrOfEnqueues, 1);
  const u8* e = static_cast<const u8*>(qDeQueueOne(q, 0));
  EXPECT_EQ(std::memcmp(e, rec, 8), 0);
  // Two records in one call: both held, one enqueue counted, the reader starts at the first.
  ASSERT_TRUE(qEnQueue(q, rec, 1));
  ASSERT_TRUE(qEnQueue(q, rec + 4, 1) && qQueueNbrElements(q) == 3);
  EXPECT_EQ(tos.NbrOfEnqueues, 3);
  qQueueControl(q, CTRL_DESTRUCT, 0, 0);
}

TEST_F(TosQueueTest, SmallElementsComeFromFreeListsLargeOnesFromTheKitHeap) {
  HostHeapUsage u0{}, u1{};
  _QUEUE* small = privateQueue(1, TOS_SMALL_ELEMENT_LIMIT - 1, 0);
  _QUEUE* large = privateQueue(1, TOS_SMALL_ELEMENT_LIMIT, 0);
  // Warm up: the first small element takes a chunk.
  ASSERT_NE(qEnQueueOne(small), nullptr);
  void* first = qDeQueueOne(small, 0);
  qFreeUnusedElemements(small);
  hostOsHeapUsage(osHeap, &u0);
  // Recycled: the same element memory, no heap block taken.
  ASSERT_EQ(qEnQueueOne(small), first);
  hostOsHeapUsage(osHeap, &u1);
  EXPECT_EQ(u1.blocks, u0.blocks);
  // A large element is a kit heap block of its own; freed, it waits in the queue for the
  // next enqueue, and goes back to the heap when the element size changes.
  void* big = qEnQueueOne(large);
  ASSERT_NE(big, nullptr);
  hostOsHeapUsage(osHeap, &u1);
  EXPECT_EQ(u1.blocks, u0.blocks + 1);
  qDeQueueOne(large, 0);
  qFreeUnusedElemements(large);
  ASSERT_EQ(qEnQueueOne(large), big);
  hostOsHeapUsage(osHeap, &u1);
  EXPECT_EQ(u1.blocks, u0.blocks + 1);
  qDeQueueOne(large, 0);
  qFreeUnusedElemements(large);
  qQueueReDimension(large, TOS_SMALL_ELEMENT_LIMIT + 4);
  hostOsHeapUsage(osHeap, &u1);
  EXPECT_EQ(u1.blocks, u0.blocks);
  qQueueControl(small, CTRL_DESTRUCT, 0, 0);
  qQueueControl(large, CTRL_DESTRUCT, 0, 0);
}

TEST_F(TosQueueTest, OutOfMemoryRefusesTheWrite) {
  useHeapOfSize(512);  // the kit heap is now a fresh tiny one, the queue made in it
  tos.hHeap = hHeap;
  _QUEUE* q = privateQueue(1, 64, 0);
  while (heap_Alloc(hHeap, 32) != nullptr) {
  }
  tos.NbrOfEnqueues = 0;
  EXPECT_EQ(qEnQueueOne(q), nullptr);
  EXPECT_EQ(tos.NbrOfEnqueues, 0);
  EXPECT_EQ(qQueueNbrElements(q), 0u);
}

TEST_F(TosQueueTest, ReDimensionFreesAndCatchesUpPointingReaders) {
  _QUEUE* q = privateQueue(3, 4, 0);
  qQueueControl(q, QUE_STOP_READER, 2, 0);
  ASSERT_NE(qEnQueueOne(q), nullptr);
  ASSERT_NE(qEnQueueOne(q), nullptr);
  qDeQueueOne(q, 1);
  qDeQueueOne(q, 1);  // position 1 caught up, 0 points at data, 2 stopped
  qQueueReDimension(q, 40);
  EXPECT_EQ(q->Size, 40);
  EXPECT_EQ(qQueueNbrElements(q), 0u);
  EXPECT_EQ(qDeQueueOne(q, 0), nullptr);
  ASSERT_NE(qEnQueueOne(q), nullptr);
  EXPECT_NE(qDeQueueOne(q, 0), nullptr);
  EXPECT_NE(qDeQueueOne(q, 1), nullptr);
  EXPECT_EQ(qDeQueueOne(q, 2), nullptr);  // still stopped
  qQueueControl(q, CTRL_DESTRUCT, 0, 0);
}

TEST_F(TosQueueTest, GatheringNeedsEveryActiveInput) {
  _QUEUE* a = privateQueue(1, 4, 0);
  _QUEUE* b = privateQueue(1, 4, 0);
  _QUEUE* d = privateQueue(1, 4, 0);
  qQueueControl(b, QUE_STOP_READER, 0, 0);
  *static_cast<u32*>(qEnQueueOne(a)) = 7;
  void* data[3] = {&tos, &tos, &tos};
  // A active with data, B stopped, no queue: complete.
  const _INPUTQUEUE abc[3] = {{a, 0, 4}, {b, 0, 4}, {nullptr, 0, 4}};
  EXPECT_EQ(qCheckDeQueueOne(abc, 3, data), TRUE);
  ASSERT_NE(data[0], nullptr);
  EXPECT_EQ(*static_cast<u32*>(data[0]), 7u);
  EXPECT_EQ(data[1], nullptr);
  EXPECT_EQ(data[2], nullptr);
  // A with data, D active and caught up: not complete, nothing read.
  *static_cast<u32*>(qEnQueueOne(a)) = 8;
  const _INPUTQUEUE ad[2] = {{a, 0, 4}, {d, 0, 4}};
  EXPECT_EQ(qCheckDeQueueOne(ad, 2, data), FALSE);
  EXPECT_EQ(data[0], nullptr);
  EXPECT_EQ(data[1], nullptr);
  EXPECT_EQ(*static_cast<u32*>(qDeQueueOne(a, 0)), 8u);
  // Only inactive inputs: not complete.
  const _INPUTQUEUE onlyStopped[1] = {{b, 0, 4}};
  EXPECT_EQ(qCheckInputQueues(onlyStopped, 1), FALSE);
  for (_QUEUE* q : {a, b, d}) qQueueControl(q, CTRL_DESTRUCT, 0, 0);
}

TEST_F(TosQueueTest, InitReadsTheQueueKeys) {
  constexpr _KEYVAL_U32 keys5[] = {{2, 5}, {3, 0}, {4, 0x12D}, {0, 0}};
  const _KEYVALS ini[] = {{nullptr, nullptr, 0}, {nullptr, keys5, 1}};
  tos.IniArray = ini;
  _QUEUE* q = qQueueConstruct(&tos, 1, 2);
  q->Size = 5;
  ASSERT_EQ(qQueueInit(q), q);
  EXPECT_EQ(q->MaxJumpBack, 0x2D);  // low 8 bits
  EXPECT_EQ(q->State, QUE_STATE_STARTED);
  EXPECT_EQ(qDeQueueOne(q, 0), nullptr);
  ASSERT_NE(qEnQueueOne(q), nullptr);  // history: accepted with every reader stopped
  EXPECT_EQ(qDeQueueOne(q, 0), nullptr);
  q->Size = 4;
  EXPECT_EQ(qQueueInit(q), nullptr);
  q->Size = 5;
  qQueueControl(q, CTRL_DESTRUCT, 0, 0);
}

}  // namespace
