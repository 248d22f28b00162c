// Dataflow runtime construction: tosInit from the tables, its checks, slot positions,
// blocks and queues built and destroyed at run time, tosDestruct.
#include <functional>

#include "speech/tos/tos.h"
#include "tests/speech/tos/tos_probe.h"
#include "tests/support/speech_fixture.h"

namespace {

class TosArchTest : public SpeechTest {};

TEST_F(TosArchTest, BuildsTheNetworkWithItsSlotPositions) {
  const u32 before = heapUsed();
  ProbeNet n;
  ASSERT_EQ(n.init(hHeap), 0);
  _TOS* t = n.tos();
  EXPECT_EQ(t->BlockOffset, 1);
  EXPECT_EQ(t->NrProces, 3);
  EXPECT_EQ(t->QueueOffset, 4);
  EXPECT_EQ(t->NrQueues, 4);
  _BLOCK* a = tosGetBlockPtr(t, 1);
  _BLOCK* b = tosGetBlockPtr(t, 2);
  _BLOCK* c = tosGetBlockPtr(t, 3);
  _QUEUE* q5 = tosGetQueuePtr(t, 5);
  _QUEUE* q6 = tosGetQueuePtr(t, 6);
  _QUEUE* q7 = tosGetQueuePtr(t, 7);
  ASSERT_TRUE(a && b && c && q5 && q6 && q7);
  EXPECT_STREQ(b->Object.BlockName, "B");
  EXPECT_STREQ(q6->Object.BlockName, "qAC");
  // Outputs by rank among the writer's rows.
  EXPECT_EQ(a->OutputQueues[0].pQ, q5);
  EXPECT_EQ(a->OutputQueues[1].pQ, q6);
  EXPECT_EQ(b->OutputQueues[0].pQ, q7);
  EXPECT_EQ(c->OutputQueues[0].pQ, q7);
  // Inputs in row order; positions count the later rows of the same queue.
  EXPECT_EQ(a->InputQueues[0].pQ, tosGetQueuePtr(t, 4));
  EXPECT_EQ(b->InputQueues[0].pQ, q5);
  EXPECT_EQ(b->InputQueues[0].ReadPos, 1);
  EXPECT_EQ(b->InputQueues[1].pQ, q6);
  EXPECT_EQ(b->InputQueues[1].ReadPos, 0);
  EXPECT_EQ(c->InputQueues[0].pQ, q6);
  EXPECT_EQ(c->InputQueues[0].ReadPos, 1);
  EXPECT_EQ(c->InputQueues[1].pQ, q5);
  EXPECT_EQ(c->InputQueues[1].ReadPos, 0);
  EXPECT_EQ(n.initQueues, (std::vector<int>{1, 1}));
  EXPECT_EQ(n.regOutputs, (std::vector<u8>{4}));
  EXPECT_EQ(n.regInputs, (std::vector<std::pair<u8, u16>>{{7, 0}}));
  EXPECT_EQ(q7->Size, 4);
  EXPECT_EQ(tosDestruct(t), 0);
  EXPECT_EQ(heapUsed(), before);
}

TEST_F(TosArchTest, RejectsEveryTableError) {
  struct Case {
    const char* what;
    std::function<void(ProbeNet&)> spoil;
  };
  const Case cases[] = {
      {"block ids not from 1", [](ProbeNet& n) { n.blocks.erase(n.blocks.begin() + 1); }},
      {"constructor fails", [](ProbeNet&) { g_probeConfig[2].constructFails = true; }},
      {"inputs differ from the table", [](ProbeNet&) { g_probeConfig[3].inputs = 1; }},
      {"outputs differ from the table", [](ProbeNet&) { g_probeConfig[1].outputs = 1; }},
      {"reader of an unknown queue",
       [](ProbeNet& n) {
         n.readers.insert(n.readers.begin(), {9, 0});
       }},
      {"queue ids not dense",
       [](ProbeNet& n) {
         n.writers[3].BlockID = n.writers[4].BlockID = 8;
         n.readers[5].BlockID = 8;
         n.ini.push_back({nullptr, nullptr, 8});
       }},
      {"host refuses the queue counts", [](ProbeNet& n) { n.initQueuesResult = 1; }},
      {"host refuses an output", [](ProbeNet& n) { n.regOutputResult = 1; }},
      {"host refuses an input", [](ProbeNet& n) { n.regInputResult = 1; }},
      {"profile row out of place", [](ProbeNet& n) { n.ini[5].BlockID = 6; }},
      {"state row out of place", [](ProbeNet& n) { n.states[1].StateID = 2; }},
      {"Init fails", [](ProbeNet&) { g_probeConfig[2].initResult = 1; }},
      {"queue on no block",
       [](ProbeNet& n) {
         n.writers.insert(n.writers.end() - 1, ProbeNet::writer(8, "qHost", 0));
         n.readers.insert(n.readers.end() - 1, {8, 0});
         n.ini.push_back({nullptr, nullptr, 8});
       }},
      {"reader and writer sizes differ", [](ProbeNet&) { g_probeConfig[2].inSize[0] = 8; }},
      {"configured queue size differs",
       [](ProbeNet& n) {
         static const _KEYVAL_U32 size8[] = {{2, 8}, {0, 0}};
         n.ini[6].pKeyValU32 = size8;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const u32 before = heapUsed();
    ProbeNet n;
    c.spoil(n);
    EXPECT_EQ(n.init(hHeap), 1);
    // Nothing of the failed runtime stays allocated, and tearing it down is harmless.
    EXPECT_EQ(heapUsed(), before);
    EXPECT_EQ(tosDestruct(n.tos()), 0);
  }
}

TEST_F(TosArchTest, SizesComeFromWhicheverBlockHoldsTheQueue) {
  // A disabled at start (and its input queue not built): q5 takes its size from its readers.
  ProbeNet n;
  n.blocks[1].Enabled = 0;
  n.writers[0].Enabled = 0;
  g_probeConfig[2].inSize[0] = 12;  // B's q5
  g_probeConfig[3].inSize[1] = 12;  // C's q5
  ASSERT_EQ(n.init(hHeap), 0);
  EXPECT_EQ(tosGetBlockPtr(n.tos(), 1), nullptr);
  EXPECT_EQ(tosGetQueuePtr(n.tos(), 5)->Size, 12);
  EXPECT_EQ(n.regOutputs, (std::vector<u8>{0}));  // the host is told its output is missing
  EXPECT_EQ(tosDestruct(n.tos()), 0);
}

TEST_F(TosArchTest, BlockBuiltAndDestroyedAtRunTimeRewiresItsQueues) {
  ProbeNet n;
  n.blocks[3].Enabled = 0;  // C
  ASSERT_EQ(n.init(hHeap), 0);
  _TOS* t = n.tos();
  _QUEUE* q5 = tosGetQueuePtr(t, 5);
  _QUEUE* q6 = tosGetQueuePtr(t, 6);
  n.feed(1);
  tosRun(t, nullptr);
  EXPECT_EQ(n.drain(), (std::vector<u32>{4002}));  // B only: 1001 + 1001 + 1000 * 2
  EXPECT_EQ(qQueueNbrElements(q5), 0u);            // C's disabled positions hold nothing back

  EXPECT_EQ(n.send(3, CTRL_BLOCK_CONSTRUCT), TRUE);
  _BLOCK* c = tosGetBlockPtr(t, 3);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->Object.BlockName, "C");
  EXPECT_EQ(c->InputQueues[0].pQ, q6);
  EXPECT_EQ(c->InputQueues[0].ReadPos, 1);
  EXPECT_EQ(c->InputQueues[1].pQ, q5);
  EXPECT_EQ(c->OutputQueues[0].pQ, tosGetQueuePtr(t, 7));
  n.feed(2);
  tosRun(t, nullptr);
  EXPECT_EQ(n.drain(), (std::vector<u32>{4004, 5004}));

  EXPECT_EQ(n.send(3, CTRL_DESTRUCT), TRUE);
  EXPECT_EQ(tosGetBlockPtr(t, 3), nullptr);
  EXPECT_EQ(n.send(3, CTRL_DESTRUCT), TRUE);  // nothing left: nothing happens
  n.feed(3);
  tosRun(t, nullptr);
  EXPECT_EQ(n.drain(), (std::vector<u32>{4006}));
  EXPECT_EQ(qQueueNbrElements(q5), 0u);
  EXPECT_EQ(tosDestruct(t), 0);
}

TEST_F(TosArchTest, BlockOrQueueBuiltLaterThatFailsIsTakenOutAgain) {
  ProbeNet n;
  n.blocks[3].Enabled = 0;          // C
  g_probeConfig[3].initResult = 1;  // C's Init fails when it is built later
  ASSERT_EQ(n.init(hHeap), 0);
  _TOS* t = n.tos();
  _QUEUE* q5 = tosGetQueuePtr(t, 5);
  EXPECT_EQ(n.send(3, CTRL_BLOCK_CONSTRUCT), TRUE);  // counted handled all the same
  EXPECT_EQ(tosGetBlockPtr(t, 3), nullptr);
  n.takeLog();
  n.feed(1);
  tosRun(t, nullptr);
  EXPECT_EQ(n.drain(), (std::vector<u32>{4002}));  // C never runs
  EXPECT_EQ(qQueueNbrElements(q5), 0u);            // nor holds its queues back
  for (const std::string& e : n.takeLog()) EXPECT_NE(e.rfind("3:", 0), 0u) << e;

  // A queue whose initialisation fails leaves its writer's and readers' slots empty.
  static const _KEYVAL_U32 size8[] = {{2, 8}, {0, 0}};
  n.ini[6].pKeyValU32 = size8;
  EXPECT_EQ(n.send(6, CTRL_DESTRUCT), TRUE);
  EXPECT_EQ(n.send(6, CTRL_BLOCK_CONSTRUCT), TRUE);
  EXPECT_EQ(tosGetQueuePtr(t, 6), nullptr);
  EXPECT_EQ(tosGetBlockPtr(t, 1)->OutputQueues[1].pQ, nullptr);
  EXPECT_EQ(tosGetBlockPtr(t, 2)->InputQueues[1].pQ, nullptr);
  n.feed(2);
  tosRun(t, nullptr);
  EXPECT_EQ(n.drain(), (std::vector<u32>{3002}));  // B on q5 alone
  EXPECT_EQ(tosDestruct(t), 0);
}

TEST_F(TosArchTest, InputSlotsOfABlockBuiltLaterFollowItsRows) {
  // B's first reader row names a queue that is not built: at tosInit q6 takes slot 0; built
  // again later, B finds q6 in slot 1 and slot 0 empty.
  ProbeNet n;
  n.writers[1].Enabled = 0;  // q5 not built
  g_probeConfig[3].inputs = 2;
  ASSERT_EQ(n.init(hHeap), 0);
  _TOS* t = n.tos();
  _QUEUE* q6 = tosGetQueuePtr(t, 6);
  EXPECT_EQ(tosGetQueuePtr(t, 5), nullptr);
  EXPECT_EQ(tosGetBlockPtr(t, 2)->InputQueues[0].pQ, q6);
  EXPECT_EQ(tosGetBlockPtr(t, 2)->InputQueues[1].pQ, nullptr);
  EXPECT_EQ(tosGetBlockPtr(t, 1)->OutputQueues[0].pQ, nullptr);  // rank kept for q5
  EXPECT_EQ(tosGetBlockPtr(t, 1)->OutputQueues[1].pQ, q6);
  n.send(2, CTRL_DESTRUCT);
  n.send(2, CTRL_BLOCK_CONSTRUCT);
  _BLOCK* b = tosGetBlockPtr(t, 2);
  EXPECT_EQ(b->InputQueues[0].pQ, nullptr);
  EXPECT_EQ(b->InputQueues[1].pQ, q6);
  EXPECT_EQ(b->InputQueues[1].ReadPos, 0);
  EXPECT_EQ(tosDestruct(t), 0);
}

TEST_F(TosArchTest, QueueBuiltLaterTakesItsWriterRankAndDeclaredSize) {
  ProbeNet n;
  g_probeConfig[1].outSize[1] = 16;  // A's q6
  g_probeConfig[2].inSize[1] = 16;
  g_probeConfig[3].inSize[0] = 16;
  ASSERT_EQ(n.init(hHeap), 0);
  _TOS* t = n.tos();
  _BLOCK* a = tosGetBlockPtr(t, 1);
  _BLOCK* b = tosGetBlockPtr(t, 2);
  _BLOCK* c = tosGetBlockPtr(t, 3);
  // Destroying q6 clears it from its writer's and readers' slots.
  EXPECT_EQ(n.send(6, CTRL_DESTRUCT), TRUE);
  EXPECT_EQ(tosGetQueuePtr(t, 6), nullptr);
  EXPECT_EQ(a->OutputQueues[1].pQ, nullptr);
  EXPECT_EQ(b->InputQueues[1].pQ, nullptr);
  EXPECT_EQ(c->InputQueues[0].pQ, nullptr);
  n.feed(1);
  tosRun(t, nullptr);  // A skips the missing output
  EXPECT_EQ(n.drain(), (std::vector<u32>{3001, 4001}));
  // Rebuilt after its writer: output rank 1 of A, A's declared size, first free input slots.
  EXPECT_EQ(n.send(6, CTRL_BLOCK_CONSTRUCT), TRUE);
  _QUEUE* q6 = tosGetQueuePtr(t, 6);
  ASSERT_NE(q6, nullptr);
  EXPECT_EQ(q6->Size, 16);
  EXPECT_EQ(a->OutputQueues[1].pQ, q6);
  EXPECT_EQ(b->InputQueues[1].pQ, q6);
  EXPECT_EQ(b->InputQueues[1].ReadPos, 0);
  EXPECT_EQ(c->InputQueues[0].pQ, q6);
  EXPECT_EQ(c->InputQueues[0].ReadPos, 1);
  // A queue built while its writer is missing keeps size 0.
  n.send(6, CTRL_DESTRUCT);
  n.send(1, CTRL_DESTRUCT);
  n.send(6, CTRL_BLOCK_CONSTRUCT);
  EXPECT_EQ(tosGetQueuePtr(t, 6)->Size, 0);
  EXPECT_EQ(tosDestruct(t), 0);
}

TEST_F(TosArchTest, BaseControls) {
  ProbeNet n;
  ASSERT_EQ(n.init(hHeap), 0);
  _TOS* t = n.tos();
  _BLOCK* b = tosGetBlockPtr(t, 2);
  _QUEUE* q5 = tosGetQueuePtr(t, 5);
  EXPECT_EQ(tosBaseBlockControl(b, CTRL_BLOCK_CONSTRUCT, 0), TRUE);
  EXPECT_EQ(tosBaseBlockControl(b, CTRL_BLOCK_STOP_INPUTQUEUES, 0), TRUE);
  EXPECT_EQ(q5->pReadPtrs[1], nullptr);  // B's position in q5 stopped
  EXPECT_EQ(tosBaseBlockControl(b, CTRL_BLOCK_START_INPUTQUEUES, 0), TRUE);
  EXPECT_EQ(qDeQueueOne(q5, 1), nullptr);
  EXPECT_EQ(tosBaseBlockControl(b, CTRL_BLOCK_DISABLE, 0), TRUE);
  EXPECT_EQ(b->Process, DisabledProcess);
  EXPECT_EQ(b->Enabled, 0);
  EXPECT_EQ(tosBaseBlockControl(b, CTRL_BLOCK_DISABLE, 0), FALSE);
  EXPECT_EQ(tosBaseBlockControl(b, CTRL_BLOCK_START_INPUTQUEUES, 0), FALSE);
  EXPECT_EQ(tosBaseBlockControl(b, CTRL_BLOCK_STOP_INPUTQUEUES, 0), FALSE);
  // A disabled block is still called each pass, with the empty Process; its queues do not
  // wait for it.
  n.feed(1);
  tosRun(t, nullptr);
  EXPECT_EQ(n.drain(), (std::vector<u32>{5002}));
  EXPECT_EQ(qQueueNbrElements(q5), 0u);
  EXPECT_EQ(tosBaseBlockControl(b, CTRL_BLOCK_ENABLE, 0), TRUE);
  EXPECT_EQ(b->Process, probeProcess);
  EXPECT_EQ(tosBaseBlockControl(b, CTRL_BLOCK_ENABLE, 0), TRUE);  // again: restarts, TRUE
  EXPECT_EQ(tosBaseBlockControl(b, 253, 0), FALSE);
  EXPECT_EQ(tosDestruct(t), 0);
}

TEST_F(TosArchTest, DestructReportsABlockThatRefuses) {
  ProbeNet n;
  ASSERT_EQ(n.init(hHeap), 0);
  n.feed(1);
  tosRun(n.tos(), nullptr);
  _BLOCK* b = tosGetBlockPtr(n.tos(), 2);
  TOSCONTROLFUNC real = b->Control;
  b->Control = [](_BLOCK*, u8, TOSPARAM, TOSPARAM) -> u8 { return FALSE; };
  EXPECT_EQ(tosDestruct(n.tos()), 1);
  EXPECT_EQ(n.tos()->FastAllocHeap.NbrArrs, 1u);  // kept
  real(b, CTRL_DESTRUCT, 0, 0);
  fastallo_Terminate(&n.tos()->FastAllocHeap);
}

}  // namespace
