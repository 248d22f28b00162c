// Maths helpers: the random sequence and its ranges, the bounded print, angle addition and
// the rotation angles toward a direction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "srcSys/syssub/cal.h"

// Checks the maths helpers against fixed tables, worked limits and the standard library's own
// trigonometry. The random generator keeps its state between calls, so each check seeds it first
// and the order of the draws matters; the other helpers are tested through their arguments and
// outputs alone.
TEST(CalRandom, SequenceFromStartSeedIsFixed) {
  calRandomInit(291);
  const s32 expected[] = {28686, 19973, 20664, 6807, 1490, 31577, -31268, 4299};
  for (s32 v : expected) EXPECT_EQ(calRandom(0), v);
}

TEST(CalRandom, ScaledValuesFromStartSeed) {
  calRandomInit(291);
  EXPECT_EQ(calRandom(100), 43);  // 100 * 28686 / 65536
  EXPECT_EQ(calRandom(-10), -6);  // -10 * 19973 / 32768, toward zero
  EXPECT_EQ(calRandom(1), 0);
}

TEST(CalRandom, RangesOverTheWholePeriod) {
  struct Case {
    s16 max;
    s32 lo, hi;
  };
  // A positive max excludes itself: 10 * 65535 / 65536 cuts to 9. A negative one scales a signed
  // value, so the ends differ: -10 * -32768 / 32768 is 10, but -10 * 32767 / 32768 cuts to -9.
  const Case cases[] = {{1, 0, 0}, {-1, 0, 1}, {10, 0, 9}, {-10, -9, 10}, {32767, 0, 32766}, {-32768, -32767, 32768}};
  for (const Case& c : cases) {
    calRandomInit(291);
    std::set<s32> seen;
    for (int i = 0; i < 65536; ++i) {
      const s32 v = calRandom(c.max);
      ASSERT_GE(v, c.lo) << c.max;
      ASSERT_LE(v, c.hi) << c.max;
      seen.insert(v);
    }
    EXPECT_EQ(*seen.begin(), c.lo) << c.max;
    EXPECT_EQ(*seen.rbegin(), c.hi) << c.max;
  }
}

TEST(CalSprintf, FormatsAndCutsToTheBuffer) {
  s8 buf[8];
  std::memset(buf, 'x', sizeof buf);
  calSprintf(buf, 8, "%s-%d", "ab", 42);
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "ab-42");

  // Byte members leave no padding, so a write past text lands in after and spoils its x bytes.
  struct Guard {
    s8 text[6];
    s8 after[4];
  } g;
  std::memset(&g, 'x', sizeof g);
  calSprintf(g.text, sizeof g.text, "%s", "abcdefghij");
  EXPECT_STREQ(reinterpret_cast<char*>(g.text), "abcde");
  EXPECT_EQ(std::memcmp(g.after, "xxxx", 4), 0);

  calSprintf(buf, 1, "%s", "abc");
  EXPECT_EQ(buf[0], 0);
}

TEST(CalSprintf, CutKeepsTwoByteCharactersWhole) {
  // "aあい" in Shift-JIS: 'a', 0x82 0xA0, 0x82 0xA2.
  const char name[] = "a\x82\xa0\x82\xa2";
  s8 buf[5];
  calSprintf(buf, sizeof buf, "%s", name);  // room for 4: 'a', one character, and not half of the next
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "a\x82\xa0");
  // Room for three bytes and the terminator: 'a' and one whole character fit exactly.
  s8 buf2[4];
  calSprintf(buf2, sizeof buf2, "%s", name);
  EXPECT_STREQ(reinterpret_cast<char*>(buf2), "a\x82\xa0");
}

TEST(CalAngleAdd, OneStepBackIntoRange) {
  struct Case {
    f32 a, off, want;
  };
  // At most one turn is taken off or added, so 720 ends at 360, not 0. A sum of exactly 360 is
  // also stepped back, as 359 + 1 shows.
  const Case cases[] = {{350, 20, 10}, {10, -20, 350}, {0, 720, 360}, {0, 0, 0}, {359, 1, 0}, {0, -360, 0}};
  for (const Case& c : cases) EXPECT_EQ(calAngleAdd(c.a, c.off), c.want) << c.a << " + " << c.off;
}

TEST(CalRotxyGet, AxisDirectionsAreExact) {
  struct Case {
    f32 dx, dy, dz, rx, ry;
  };
  const Case cases[] = {
      {0, 0, 1, 0, 0},     {1, 0, 0, 0, 90},    {0, 0, -1, 0, 180}, {-1, 0, 0, 0, 270},
      {0, 1, 0, 270, 270}, {0, -1, 0, 90, 270}, {0, 0, 0, 90, 270},
  };
  for (const Case& c : cases) {
    // -1 lies outside the result range, so an output left unwritten fails.
    f32 rx = -1, ry = -1;
    calRotxyGet(c.dx, c.dy, c.dz, &rx, &ry);
    EXPECT_EQ(rx, c.rx) << c.dx << "," << c.dy << "," << c.dz;
    EXPECT_EQ(ry, c.ry) << c.dx << "," << c.dy << "," << c.dz;
  }
}

TEST(CalRotxyGet, OtherDirectionsFollowTheTrueAngles) {
  // No vertical direction belongs here: atan2(0, 0) would expect ry 0, where the exact table has
  // 270.
  const f32 dirs[][3] = {{1, 0, 1},        {0, 1, 1},  {1, 1, 1},       {3, 4, 5},       {-2, 1, -7},
                         {0.5f, -3, 0.1f}, {1, 0, -1}, {-4, -2, 0.25f}, {100, 0.01f, -3}};
  for (const auto& d : dirs) {
    f32 rx, ry;
    calRotxyGet(d[0], d[1], d[2], &rx, &ry);
    const double wantRy = std::fmod(std::atan2(d[0], d[2]) * 180.0 / M_PI + 360.0, 360.0);
    const double elev = std::atan2(d[1], std::hypot(d[0], d[2])) * 180.0 / M_PI;
    // Looking up lowers rx below 360: (0, 1, 1) rises 45 degrees and gives 315. The fmod turns a
    // level 360 into 0.
    const double wantRx = std::fmod(360.0 - elev, 360.0);
    EXPECT_NEAR(ry, wantRy, 1e-3) << d[0] << "," << d[1] << "," << d[2];
    EXPECT_NEAR(rx, wantRx, 1e-3) << d[0] << "," << d[1] << "," << d[2];
    // The tolerance alone would accept a value just below 0 or at 360.
    EXPECT_GE(rx, 0.0f);
    EXPECT_LT(rx, 360.0f);
    EXPECT_GE(ry, 0.0f);
    EXPECT_LT(ry, 360.0f);
  }
}
