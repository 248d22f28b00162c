// Character motion queues against a recording avatar: which motions start, which are asked
// to end after one loop, and when the queue reports idle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "srcApp/apgsub3/apg3mymot.h"

namespace {
// Replaces the three avatar motion calls with recorders, so that each queue's decisions can be
// read as a list of strings. A test queues a sequence, runs the controller once per frame and sets
// the ended answer by hand to let the current motion finish. Both variables are shared by the
// tests and are reset along with the five queues before each one.
std::vector<std::string> calls;  // "set 2", "endreq"
u32 ended = 0;                   // what the ended check answers
}  // namespace

extern "C" {
// The linker's wrap option sends calls of a symbol to its __wrap_ twin. The rest of the name is
// the mangled C++ signature, so C linkage is needed and a changed parameter type would break the
// match.
void __wrap__Z14uMyInfoMotSet2ii(s32, s32 mot) { calls.push_back("set " + std::to_string(mot)); }
void __wrap__Z16uMyInfoMotEndReqi(s32) { calls.push_back("endreq"); }
u32 __wrap__Z15uMyInfoMotEndCki(s32) { return ended; }
}

namespace {

class MyMotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    ended = 0;
    for (u8 i = 0; i < 5; ++i) apg3MyCharMotBufClr(i);
  }
};

using Calls = std::vector<std::string>;

// Sequence 2 is motion 2, then 0. Motion 2 is asked to end as soon as it starts; motion 0 gets no
// such request and counts as idle in the frame it begins.
TEST_F(MyMotTest, OnceThenWaitMotionIdlesInSameFrame) {
  apg3MyCharMotSet(1, 2, 1);
  apg3MyCharMotCtlr(1);
  EXPECT_EQ(calls, (Calls{"set 2", "endreq"}));
  apg3MyCharMotCtlr(1);  // motion 2 still plays
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(apg3MyCharMotWaitChk(1), 0);
  ended = 0x20000000;
  apg3MyCharMotCtlr(1);
  EXPECT_EQ(calls, (Calls{"set 2", "endreq", "set 0"}));
  EXPECT_EQ(apg3MyCharMotWaitChk(1), 1);
}

TEST_F(MyMotTest, LastMotionRepeatsOrPlaysOnce) {
  apg3MyCharMotSet(0, 3, 1);
  apg3MyCharMotCtlr(0);
  ended = 0x20000000;
  apg3MyCharMotCtlr(0);
  EXPECT_EQ(calls, (Calls{"set 3", "endreq", "set 4"}));  // 4 repeats
  ended = 0;
  for (int i = 0; i < 5; ++i) apg3MyCharMotCtlr(0);
  EXPECT_EQ(apg3MyCharMotWaitChk(0), 0);

  // Mode 3 also asks the last motion to end, so the queue turns idle one controller call after
  // motion 4 starts.
  calls.clear();
  apg3MyCharMotSet(0, 3, 3);
  apg3MyCharMotCtlr(0);
  ended = 0x20000000;
  apg3MyCharMotCtlr(0);
  EXPECT_EQ(calls, (Calls{"set 3", "endreq", "set 4", "endreq"}));
  EXPECT_EQ(apg3MyCharMotWaitChk(0), 0);
  apg3MyCharMotCtlr(0);  // motion 4 has ended
  EXPECT_EQ(apg3MyCharMotWaitChk(0), 1);
}

TEST_F(MyMotTest, BadAvatarOrSequenceIsIgnored) {
  apg3MyCharMotSet(5, 1, 1);
  apg3MyCharMotSet(2, 47, 1);
  apg3MyCharMotCtlr(5);
  apg3MyCharMotCtlr(2);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(apg3MyCharMotWaitChk(2), 1);
}

TEST_F(MyMotTest, TableStepCounts) {
  // The step count must index the last motion: sequence 21 has 3 steps, and entry 2 holds motion
  // 4.
  const struct { u32 seq, steps, last; } cases[] = {{0, 1, 0}, {7, 3, 0}, {21, 3, 4}, {46, 2, 22}, {45, 1, 24}};
  for (const auto& c : cases) {
    EXPECT_EQ(apg3MyCharMotMaxTbl[c.seq], c.steps) << c.seq;
    EXPECT_EQ(apg3MyCharMotTbl[c.seq][c.steps - 1], c.last) << c.seq;
  }
}

}  // namespace
