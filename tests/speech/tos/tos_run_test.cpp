// Dataflow runtime scheduling and control dispatch.
#include "speech/tos/tos.h"
#include "tests/speech/tos/tos_probe.h"
#include "tests/support/speech_fixture.h"

namespace {

using Log = std::vector<std::string>;

// Every reaction's callback returns this value. SetUp puts it back to 0, so a test sets its own
// value in its body.
u8 g_cbResult = 0;
// Writes to the same log as the blocks, so one comparison shows the order of passes, output
// controls and callbacks.
u8 cbLog(_TOS*, u8 source, u8 control, TOSPARAM p1, TOSPARAM p2) {
  g_probeLog.push_back({source, "CB" + std::to_string(control) + ":" + std::to_string(p1) + "," + std::to_string(p2)});
  return g_cbResult;
}

// Control table: mode 0, states 0 to 3.
const _CTRL kOut10[] = {{2, 100, "B100"}, {3, 101, "C101"}, {0, 0, ""}};
const _CTRL kOut11[] = {{2, 120, "B120"}, {0, 0, ""}};
const _CTRL kOut12[] = {{3, 104, "C104"}, {2, 105, "B105"}, {0, 0, ""}};
// The order matters to the disabled-block test: the start control must come while block 2 still
// exists, before destruction frees it.
const _CTRL kOut13[] = {{2, CTRL_BLOCK_START_INPUTQUEUES, "B249"}, {2, CTRL_DESTRUCT, "B255"}, {0, 0, ""}};
const _CTRL kOut20[] = {{3, 102, "C102"}, {0, 0, ""}};
const _CTRL kOut21[] = {{3, 106, "C106"}, {0, 0, ""}};
const _CTRL kOut30[] = {{3, 107, "C107"}, {0, 0, ""}};
// The second field, 1 in r12 and r21, makes passes run after each output control; the third is the
// next state.
const _CNTRL r10 = {10, 0, 1, cbLog, "cb", kOut10};
const _CNTRL r11 = {11, 0, TOS_STATE_STAY, cbLog, "cb", kOut11};
const _CNTRL r12 = {12, 1, TOS_STATE_STAY, cbLog, "cb", kOut12};
const _CNTRL r13 = {13, 0, TOS_STATE_STAY, cbLog, "cb", kOut13};
// Names state 0, which is already active when the test raises it, and has no outputs, so only the
// callback runs.
const _CNTRL r14 = {14, 0, 0, cbLog, "cb", nullptr};
const _CNTRL r20 = {20, 0, TOS_STATE_STAY, cbLog, "cb", kOut20};
const _CNTRL r21 = {21, 1, TOS_STATE_STAY, cbLog, "cb", kOut21};
const _CNTRL r30 = {30, 0, TOS_STATE_NEXT, cbLog, "cb", kOut30};
const _CNTRL* const kHost0[] = {&r10, &r11, &r12, &r13, &r14, nullptr};
const _CNTRL* const kBlockA0[] = {&r20, &r21, nullptr};
const _CNTRL* const kHost12[] = {&r30, nullptr};
// Reactions are grouped by source: 0 is the host, 1 is block 1. A null list ends the table, since
// id 0 is a valid source. Block 2 has no entry, which the error tests rely on.
const _INBLOCK kState0[] = {{0, kHost0}, {1, kBlockA0}, {0, nullptr}};
const _INBLOCK kState12[] = {{0, kHost12}, {0, nullptr}};
const _INBLOCK kState3[] = {{0, nullptr}};
// States 1 and 2 share one table, so raising control 30 repeatedly steps 1, 2, 3 and then finds no
// reaction.
const _STATE kMode0[] = {
    {"Idle", 0, kState0}, {"One", 1, kState12}, {"Two", 2, kState12}, {"Three", 3, kState3}, {"End", 0, nullptr}};

class TosRunTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    g_cbResult = 0;
    n.modes = {kMode0, nullptr};
  }
  // Kept apart from SetUp so that a test can change the probe configuration or stateResult before
  // init. Whatever init logs is discarded.
  void start() {
    ASSERT_EQ(n.init(hHeap), 0);
    n.takeLog();
  }
  void TearDown() override {
    EXPECT_EQ(tosDestruct(n.tos()), 0);
    SpeechTest::TearDown();
  }
  // A built block raises through its own object; the host, source 0, has no block and uses a
  // temporary object carrying just the id.
  u8 raise(u8 source, u8 control, TOSPARAM p1 = 0, TOSPARAM p2 = 0) {
    _OBJECT o{n.tos(), source, "src"};
    if (_BLOCK* b = tosGetBlockPtr(n.tos(), source)) return _tosControl(&b->Object, control, "c", p1, p2);
    return _tosControl(&o, control, "c", p1, p2);
  }
  ProbeNet n;
};

// One pass in block order with nothing to read; "-" stands for a NULL input.
const Log kIdlePass = {"1:P:-", "2:P:-,-", "3:P:-,-"};
Log concat(std::initializer_list<Log> parts) {
  Log r;
  for (const Log& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

TEST_F(TosRunTest, PassesRunUntilNoDataMovesAndEndWithAnIdlePass) {
  start();
  n.feed(1);
  EXPECT_EQ(tosRun(n.tos(), nullptr), 0);
  EXPECT_EQ(n.takeLog(), concat({{"1:P:1", "2:P:1001,1001", "3:P:1001,1001"}, kIdlePass}));
  // Both results fit the input sum plus 1000 times the block number: 1001 + 1001 + 2000 = 4002,
  // and 5002 for block 3.
  EXPECT_EQ(n.drain(), (std::vector<u32>{4002, 5002}));
}

TEST_F(TosRunTest, BlockIdleWithoutInputIsPassedOverOnTheFlushTick) {
  start();
  tosGetBlockPtr(n.tos(), 2)->IdleWithoutInput = 1;
  n.feed(1);
  tosRun(n.tos(), nullptr);
  EXPECT_EQ(n.takeLog(), (Log{"1:P:1", "2:P:1001,1001", "3:P:1001,1001", "1:P:-", "3:P:-,-"}));
  EXPECT_EQ(n.drain(), (std::vector<u32>{4002, 5002}));
}

// Block 1 releases one held frame per NULL input, 901 and then 900. Each release moves data and so
// earns another pass; the third pass is idle and ends the run.
TEST_F(TosRunTest, FlushTicksReleaseHeldFramesInOrder) {
  g_probeConfig[1].flushFrames = 2;
  start();
  tosRun(n.tos(), nullptr);
  EXPECT_EQ(n.takeLog(),
            concat({{"1:P:-", "2:P:901,901", "3:P:901,901"}, {"1:P:-", "2:P:900,900", "3:P:900,900"}, kIdlePass}));
  EXPECT_EQ(n.drain(), (std::vector<u32>{3802, 4802, 3800, 4800}));
}

TEST_F(TosRunTest, AListRunsItsBlocksInListOrder) {
  start();
  n.feed(1);
  // The list ends with 0. Block 3 runs before block 1, so it sees the 1001 only in the second
  // pass, and a third, idle pass ends the run.
  const u8 list[] = {3, 1, 0};
  tosRun(n.tos(), list);
  EXPECT_EQ(n.takeLog(), (Log{"3:P:-,-", "1:P:1", "3:P:1001,1001", "1:P:-", "3:P:-,-", "1:P:-"}));
  EXPECT_EQ(qQueueNbrElements(tosGetQueuePtr(n.tos(), 5)), 1u);  // still held for B
}

TEST_F(TosRunTest, IncompleteOrStoppedInputsGiveAllNull) {
  start();
  _QUEUE* q5 = tosGetQueuePtr(n.tos(), 5);
  const u32 v = 5;
  // With q5 filled and q6 empty, block 2 gets NULL for both inputs and the element stays in q5.
  qEnQueue(q5, &v, 1);  // B's q6 input is caught up: B's inputs are not complete
  const u8 onlyB[] = {2, 0};
  tosRun(n.tos(), onlyB);
  EXPECT_EQ(n.takeLog(), (Log{"2:P:-,-"}));
  EXPECT_EQ(qQueueNbrElements(q5), 1u);
  // A's only input stopped: the host's write is refused and A only ever gets NULL.
  EXPECT_EQ(n.send(1, CTRL_BLOCK_STOP_INPUTQUEUES), TRUE);
  EXPECT_EQ(n.takeLog(), (Log{"1:C250:0,0"}));  // the block sees it too, then the base acts
  EXPECT_FALSE(n.feed(1));
  const u8 onlyA[] = {1, 0};
  tosRun(n.tos(), onlyA);
  EXPECT_EQ(n.takeLog(), (Log{"1:P:-"}));
}

TEST_F(TosRunTest, RefusedOutputElementIsDropped) {
  start();
  _QUEUE* q7 = tosGetQueuePtr(n.tos(), 7);
  ASSERT_EQ(qQueueControl(q7, QUE_STOP_READER, n.hostInPos, 0), TRUE);  // q7 stopped, no history
  n.feed(1);
  tosRun(n.tos(), nullptr);
  EXPECT_EQ(qQueueNbrElements(q7), 0u);
  qQueueControl(q7, QUE_START_READER, n.hostInPos, 0);
  n.feed(2);
  tosRun(n.tos(), nullptr);
  // Only the second feed arrives: 1002 + 1002 + 2000 = 4004. The 4002 and 5002 of the first run
  // were dropped, not held back.
  EXPECT_EQ(n.drain(), (std::vector<u32>{4004, 5004}));
}

TEST_F(TosRunTest, RaisedControlChangesStateSendsOutputsAndCallsTheHost) {
  start();
  EXPECT_EQ(raise(0, 10, 7, 8), 0);
  EXPECT_EQ(n.tos()->ActiveState, 1);
  EXPECT_EQ(n.stateChanges, (std::vector<u16>{1}));
  // Outputs go out in table order with both parameters passed on, and the host callback comes
  // last.
  EXPECT_EQ(n.takeLog(), (Log{"2:C100:7,8", "3:C101:7,8", "0:CB10:7,8"}));
  // 0xFFFE: the next state number.
  EXPECT_EQ(raise(0, 30), 0);
  EXPECT_EQ(raise(0, 30), 0);
  EXPECT_EQ(n.stateChanges, (std::vector<u16>{1, 2, 3}));
  n.takeLog();
  // State 3 has no reaction at all.
  EXPECT_EQ(raise(0, 30), ERR_CONTROLTABLE);
  EXPECT_EQ(n.tos()->ActiveState, 3);
  // The source id sits in the upper 16 bits, so an error raised by the host is the bare code.
  EXPECT_EQ(n.tos()->ErrorLog, (u32)ERR_CONTROLTABLE);
  EXPECT_TRUE(n.takeLog().empty());
}

TEST_F(TosRunTest, NoReactionLogsErrorFive) {
  start();
  EXPECT_EQ(raise(2, 20), ERR_CONTROLTABLE);  // no entry for block 2
  EXPECT_EQ(n.tos()->ErrorLog, 2u * 65536u + 5u);
  EXPECT_EQ(raise(1, 99), ERR_CONTROLTABLE);  // entry for block 1, no such control
  // Still block 2's error: the log keeps the first one, although block 1 failed as well.
  EXPECT_EQ(n.tos()->ErrorLog, 2u * 65536u + 5u);
  EXPECT_TRUE(n.takeLog().empty());
  EXPECT_TRUE(n.stateChanges.empty());
}

TEST_F(TosRunTest, RefusedStateChangeStopsTheReaction) {
  n.stateResult = 1;
  start();
  EXPECT_EQ(raise(0, 10), 1);
  // The new state is already in place when the refusal comes back, and it is not rolled back.
  EXPECT_EQ(n.tos()->ActiveState, 1);
  EXPECT_TRUE(n.takeLog().empty());
}

TEST_F(TosRunTest, NextStateEqualToTheCurrentChangesNothing) {
  start();
  EXPECT_EQ(raise(0, 14), 0);
  EXPECT_TRUE(n.stateChanges.empty());
  EXPECT_EQ(n.takeLog(), (Log{"0:CB14:0,0"}));
}

TEST_F(TosRunTest, RefusedOutputControlStillRunsTheCallback) {
  g_probeConfig[2].handlesOwnControls = false;
  g_cbResult = 2;
  start();
  // The callback contributes 2 and the refused output the remaining 1.
  EXPECT_EQ(raise(0, 11), 3);
  EXPECT_EQ(n.takeLog(), (Log{"2:C120:0,0", "0:CB11:0,0"}));
}

TEST_F(TosRunTest, DisabledBlockGetsOnlyDestruction) {
  start();
  ASSERT_EQ(n.send(2, CTRL_BLOCK_DISABLE), TRUE);
  n.takeLog();
  // A suppressed control counts as handled, so the result is 0 even though block 2 never sees 249.
  EXPECT_EQ(raise(0, 13), 0);  // 249 suppressed (handled), 255 frees the block
  EXPECT_EQ(n.takeLog(), (Log{"2:C255:0,0", "0:CB13:0,0"}));
  EXPECT_EQ(tosGetBlockPtr(n.tos(), 2), nullptr);
  EXPECT_EQ(n.send(2, 100), TRUE);  // nothing built there: counted as handled
}

TEST_F(TosRunTest, ControlRaisedInProcessTakesEffectAtOnce) {
  g_probeConfig[1].raiseControl = 20;
  start();
  n.feed(1);
  tosRun(n.tos(), nullptr);
  // The reaction completes inside block 1's process call: block 3 gets control 102 before block 2
  // has run, then the interrupted pass continues.
  EXPECT_EQ(n.takeLog(), concat({{"1:P:1", "3:C102:1,1", "1:CB20:1,1", "2:P:1001,1001", "3:P:1001,1001"}, kIdlePass}));
}

TEST_F(TosRunTest, SyncReactionFromTheHostRunsPassesAfterEachOutput) {
  start();
  n.feed(1);
  EXPECT_EQ(raise(0, 12), 0);
  // The first output's passes use up the fed element, so those after control 105 are a single idle
  // pass.
  EXPECT_EQ(n.takeLog(), concat({{"3:C104:0,0", "1:P:1", "2:P:1001,1001", "3:P:1001,1001"},
                                 kIdlePass,
                                 {"2:C105:0,0"},
                                 kIdlePass,
                                 {"0:CB12:0,0"}}));
}

TEST_F(TosRunTest, SyncReactionFromProcessNestsWholePasses) {
  g_probeConfig[1].raiseControl = 21;
  start();
  n.feed(1);
  tosRun(n.tos(), nullptr);
  // Block 1's output is already queued when it raises the control, so the nested passes deliver
  // it. The outer pass then resumes with blocks 2 and 3, finds nothing for them and ends the run.
  EXPECT_EQ(n.takeLog(), concat({{"1:P:1", "3:C106:1,1", "1:P:-", "2:P:1001,1001", "3:P:1001,1001"},
                                 kIdlePass,
                                 {"1:CB21:1,1", "2:P:-,-", "3:P:-,-"}}));
  // Each result comes out once, although blocks 2 and 3 ran in both the nested and the outer
  // passes.
  EXPECT_EQ(n.drain(), (std::vector<u32>{4002, 5002}));
}

}  // namespace
