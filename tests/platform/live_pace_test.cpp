// A live run's choice as its frames go: whether the run holds the real-time class while it
// falls behind (LiveRealtime), driven here by made-up lateness.
#include <gtest/gtest.h>

#include <vector>

#include "platform/live/devices.h"

namespace {

// A second of frames late in a row leaves the class, a second in time in a row takes it
// again; a frame the other way starts the count again; a run never granted it keeps as it is.
TEST(LiveRealtime, LeavesTheClassWhileBehindAndTakesItAgainOnceItKeepsUp) {
  LiveRealtime rt;
  rt.granted = rt.held = true;
  auto frames = [&](bool late, u32 n) {
    std::vector<LiveRealtime::Change> changes;
    for (u32 i = 0; i < n; ++i)
      if (const LiveRealtime::Change c = rt.frame(late, 60); c != LiveRealtime::kKeep) changes.push_back(c);
    return changes;
  };
  using V = std::vector<LiveRealtime::Change>;
  EXPECT_EQ(frames(true, 59), V{});
  EXPECT_EQ(frames(false, 1), V{});  // in time once: the count starts again
  EXPECT_EQ(frames(true, 59), V{});
  EXPECT_EQ(frames(true, 1), V{LiveRealtime::kLeave});
  EXPECT_FALSE(rt.held);
  EXPECT_EQ(frames(true, 200), V{});  // still behind: it stays out
  EXPECT_EQ(frames(false, 59), V{});
  EXPECT_EQ(frames(true, 1), V{});
  EXPECT_EQ(frames(false, 60), V{LiveRealtime::kTake});
  EXPECT_TRUE(rt.held);
  EXPECT_EQ(frames(false, 600), V{});

  LiveRealtime ordinary;
  for (int i = 0; i < 600; ++i) EXPECT_EQ(ordinary.frame(true, 60), LiveRealtime::kKeep);
}

}  // namespace
