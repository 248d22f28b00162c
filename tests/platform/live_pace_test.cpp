// A live run's choices as its frames go: how many drawing workers draw, following what the
// frames cost at each number (LiveDrawPace), and whether the run holds the real-time class
// while it falls behind (LiveRealtime). Both are driven here by made-up frame costs and
// lateness, seeded.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "platform/live/devices.h"

namespace {

// Plays `frames` drawn frames whose cost at each number of workers is `cost` (ms, by number)
// with up to 10 % of seeded noise; counts the frames drawn at each number.
struct Played {
  u32 last = 0;
  std::map<u32, u32> framesAt;
};
Played play(LiveDrawPace& pace, const std::map<u32, double>& cost, u32 frames, u32 seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> noise(0.95, 1.05);
  Played p;
  for (u32 i = 0; i < frames; ++i) {
    const u32 n = pace.inUse();
    ++p.framesAt[n];
    pace.frame(static_cast<s64>(cost.at(n) * noise(rng) * 1e6));
  }
  p.last = pace.inUse();
  return p;
}

TEST(LiveDrawPace, TriesTheNumbersBetweenOneAndTheMost) {
  const LiveDrawPace eight(8), six(6), three(3), one(1);
  EXPECT_EQ(std::vector<u32>(eight.levels, eight.levels + eight.levelCount), (std::vector<u32>{1, 2, 4, 8}));
  EXPECT_EQ(std::vector<u32>(six.levels, six.levels + six.levelCount), (std::vector<u32>{1, 2, 4, 6}));
  EXPECT_EQ(std::vector<u32>(three.levels, three.levels + three.levelCount), (std::vector<u32>{1, 2, 3}));
  EXPECT_EQ(eight.inUse(), 8u);  // all of them at first
  EXPECT_EQ(one.inUse(), 1u);
}

// The number in use comes to the cheapest, wherever it lies, and then stays there but for
// the tries, which cost a few frames in a hundred.
TEST(LiveDrawPace, SettlesOnTheNumberWhoseFramesCostLeast) {
  struct Case {
    const char* what;
    std::map<u32, double> cost;
    u32 cheapest;
  };
  const Case cases[] = {
      {"workers that wait for a core", {{1, 12}, {2, 15}, {4, 20}, {8, 30}}, 1},
      {"workers that run at once", {{1, 26}, {2, 14}, {4, 9}, {8, 6}}, 8},
      {"between", {{1, 20}, {2, 14}, {4, 11}, {8, 13}}, 4},
  };
  for (const Case& c : cases) {
    LiveDrawPace pace(8);
    play(pace, c.cost, 600, 1);  // ten seconds to find it
    Played p = play(pace, c.cost, 3600, 2);
    EXPECT_EQ(p.last, c.cheapest) << c.what;
    EXPECT_GT(p.framesAt[c.cheapest], 3600u * 97 / 100) << c.what;
  }
}

// What the frames cost changes (the machine's load, the scene): the number follows.
TEST(LiveDrawPace, FollowsACostThatChanges) {
  LiveDrawPace pace(8);
  EXPECT_EQ(play(pace, {{1, 26}, {2, 14}, {4, 9}, {8, 6}}, 1200, 3).last, 8u);
  EXPECT_EQ(play(pace, {{1, 12}, {2, 15}, {4, 20}, {8, 30}}, 3600, 4).last, 1u);
  EXPECT_EQ(play(pace, {{1, 26}, {2, 14}, {4, 9}, {8, 6}}, 3600, 5).last, 8u);
}

TEST(LiveDrawPace, NothingToChooseFromOneWorker) {
  LiveDrawPace pace(1);
  EXPECT_EQ(play(pace, {{1, 20}}, 600, 6).framesAt[1], 600u);
}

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
