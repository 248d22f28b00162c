// General helpers: texts and numbers, random draw, fades, glide rules, angles, ratios,
// path motion and camera set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "srcApp/apgsub/ufade.h"
#include "srcApp/apgsub/usub.h"
#include "srcApp/apgsub2/msgctrl.h"
#include "srcApp/apgsub3/apg3sub.h"
#include "srcApp/apgsub4/gs4sub.h"
#include "srcSys/syssub/cal.h"
#include "srcSys/syssub/fade.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/works0/works0.h"

namespace {

// Full-width digits as they stand in a text: lead byte 0x82, trail 0x4F + digit.
std::string fw(const char* ascii) {
  std::string s;
  for (const char* p = ascii; *p; ++p) {
    if (*p >= '0' && *p <= '9') {
      // A 7 becomes the bytes 0x82 0x56.
      s += '\x82';
      s += static_cast<char>(0x4F + (*p - '0'));
    } else {
      // Commas and the minus sign stay single bytes in the expected text.
      s += *p;
    }
  }
  return s;
}

TEST(Helpers, FullWidthNumbers) {
  s8 buf[40] = {};
  struct Case {
    s64 num;
    u8 comma;
    const char* text;
    s32 count;
  };
  for (const Case& c : {Case{1234567, 1, "1,234,567", 9}, Case{-5, 0, "-5", 2}, Case{0, 1, "0", 1},
                        Case{12345678901, 1, "12,345,678,901", 14}, Case{1000, 0, "1000", 4}}) {
    // The count is in characters, not bytes: "1,234,567" counts 9 although it takes 16 bytes. The
    // buffer still holds the previous, often longer number, so the text matches only if the
    // function ends it with a zero.
    EXPECT_EQ(gs4NumToCharChange(buf, c.num, c.comma), c.count) << c.num;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), fw(c.text)) << c.num;
  }
  apg3NumOmojiConv(70000, buf, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), fw("70,000"));
  apg3NumOmojiConv(123, buf, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), fw("123"));
  // Ten nines do not fit in 32 bits, so the number has to stay 64 bits wide all the way through.
  apg3NumOmojiConv(9999999999, buf, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), fw("9,999,999,999"));

  EXPECT_EQ(apg3tmNumShift(9, 24), 0);
  EXPECT_EQ(apg3tmNumShift(10, 24), 24);
  // Each digit after the first adds one width: five digits give 4 * 24 = 96. Six digits fall back
  // to 0.
  EXPECT_EQ(apg3tmNumShift(99999, 24), 96);
  EXPECT_EQ(apg3tmNumShift(100000, 24), 0);
}

TEST(Helpers, BytesAndShiftJisLength) {
  s8 a[8], b[8];
  uMemset(a, 7, 8);
  uMemcpy(b, a, 8);
  EXPECT_EQ(b[7], 7);
  // The literal is split because "a" and "b" are hex digits: written in one piece they would be
  // read as part of the \xA0 escape.
  s8 text[] =
      "\x82\xA0"
      "ab"
      "\x83\x00"
      "x";  // the trail byte 0 belongs to its lead
  // Two bytes for each of the two double-byte characters, two for "ab" and one for "x" make 7. A
  // plain strlen would stop at the zero trail byte and give 5.
  EXPECT_EQ(uStrlen(text), 7);
}

TEST(Helpers, RandomDrawWithoutRepetition) {
  calRandomInit(291);
  u64 used[4] = {};
  std::set<s32> seen;
  for (s32 i = 0; i < 40; ++i) seen.insert(uCalRandomEx(40, used));
  EXPECT_EQ(seen.size(), 40u);
  EXPECT_EQ(*seen.rbegin(), 39);
  // With all 40 numbers drawn the answer is 0, which is also a valid draw, so the result alone
  // does not tell a caller that the set is used up.
  EXPECT_EQ(uCalRandomEx(40, used), 0);
  // Number n is marked by bit n of the mask, so 40 draws fill the low 40 bits and the extra draw
  // adds none.
  EXPECT_EQ(used[0], (u64{1} << 40) - 1);

  u64 all[4] = {};
  seen.clear();
  // Four 64-bit words hold 256 marks. The last 44 draws find the set used up and return 0, which
  // is already in the set.
  for (s32 i = 0; i < 300; ++i) seen.insert(uCalRandomEx(300, all));  // taken as 256
  EXPECT_EQ(seen.size(), 256u);
  EXPECT_EQ(all[3], ~u64{0});
}

TEST(Helpers, BlackFades) {
  fadeScrInit();
  ufadeSet(1);
  EXPECT_EQ(ufadeBuf.type, 1);
  EXPECT_EQ(fadeScrChk(), 1);
  EXPECT_EQ(fadeUsrBuf.func, &fadeScrCont);
  EXPECT_EQ(ufadeChk(), 1);
  EXPECT_EQ(apg3FadeChk(), 1);
  ufadeMake(1);
  EXPECT_EQ(ufadeChk(), 0);
  EXPECT_EQ(apg3FadeChk(), 0);
  ufadeMake(0);
  EXPECT_EQ(fadeScrChk(), -2);
  EXPECT_EQ(ufadeChk(), 0);
  ufadeSet(5);  // stored only
  // The two checks differ for this type: ufadeChk reports no fade while apg3FadeChk still reports
  // one.
  EXPECT_EQ(ufadeChk(), 0);
  EXPECT_EQ(apg3FadeChk(), 1);
  ufadeInit();
  EXPECT_EQ(fadeUsrBuf.func, nullptr);
}

TEST(Helpers, MovePosSlowsOverTheLastPart) {
  f32 now = 0;
  std::vector<f32> steps;
  s32 done = 0;
  // The bound of 200 ends the loop if the goal is never reached; the assertion on done then fails.
  for (s32 i = 0; i < 200 && !done; ++i) {
    const f32 before = now;
    done = gs4MovePos(&now, 0, 100, 10, GS4_MOVE_TRG_SLOW);
    steps.push_back(now - before);
  }
  ASSERT_EQ(done, 1);
  EXPECT_EQ(now, 100.0f);
  // Eight full steps of 10 reach 80; the slow part is the last 20 of the 100.
  for (s32 i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(steps[i], 10.0f);
  EXPECT_NEAR(steps[8], 20.0f / 3.0f, 1e-4);  // a third of the 20 left
  for (f32 s : steps) EXPECT_GE(s, 0.0f);
  // The slowing steps never drop below 0.1, otherwise thirds of the remainder would creep towards
  // the goal without end. The final step is left out because landing on the goal may cut it short.
  for (size_t i = 9; i + 1 < steps.size(); ++i) EXPECT_GE(steps[i], 0.1f - 1e-5);

  now = 100;
  EXPECT_EQ(gs4MovePos(&now, 0, 100, 10, GS4_MOVE_SRT_SLOW), 0);
  // Going back from the goal begins at the smallest step, 0.1.
  EXPECT_FLOAT_EQ(now, 99.9f);

  struct Case {
    f32 now;
    s32 type;
    f32 after;
    s32 result;
  };
  for (const Case& c : {Case{5, GS4_MOVE_TRG, 10, 0},   // lands exactly: not yet
                        Case{10, GS4_MOVE_TRG, 10, 1},  // on the goal
                        Case{7, GS4_MOVE_TRG, 10, 1},   // passes: lands on it
                        Case{8, GS4_MOVE_SRT, 3, 0}, Case{2, GS4_MOVE_SRT, 0, 1}, Case{4, 150, 4, 0}}) {
    f32 n = c.now;
    // Backwards, 8 - 5 gives 3 and goes on, while 2 - 5 would pass the start and is held at 0 with
    // result 1. Type 150 matches no movement, so the position stays and the answer is 0.
    EXPECT_EQ(gs4MovePos(&n, 0, 10, 5, c.type), c.result) << c.now << " " << c.type;
    EXPECT_FLOAT_EQ(n, c.after);
  }

  // A tenth of the way is left and the slow part is half of it, so the speed is 10 * 0.1 / 0.5 =
  // 2. The Ex form below gives the same size with the sign of the direction.
  EXPECT_FLOAT_EQ(apg3SlowDownSpeedGet(10, 0.5f, 90, 100, 0), 2.0f);
  EXPECT_FLOAT_EQ(apg3SlowDownSpeedGetEx(10, 0.5f, 10, 0, 100), -2.0f);
  EXPECT_FLOAT_EQ(apg3SlowDownSpeedGet(10, 0.5f, 5, 5, 5), 10.0f);  // no way to go
}

TEST(Helpers, Angles) {
  struct Case {
    f32 trg, srt, turn;
  };
  // 10 - 350 is -340, and the short way round is +20. Exactly half a turn comes out as -180 from
  // either side, so the result lies from -180 up to but not including 180.
  for (const Case& c : {Case{10, 350, 20}, Case{350, 10, -20}, Case{180, 0, -180}, Case{0, 180, -180}, Case{90, 0, 90},
                        Case{45, 45, 0}})
    EXPECT_FLOAT_EQ(gs4ShortAngleGet(c.trg, c.srt), c.turn) << c.trg << " " << c.srt;
  // The odd inputs each defeat a simple wrap: -1e-6 plus 360 rounds to 360 itself in a float, 1e30
  // does not change when 360 is subtracted, and infinity has no remainder.
  for (auto [in, out] : {std::pair{-30.0f, 330.0f},
                         {725.0f, 5.0f},
                         {360.0f, 0.0f},
                         {-1e-6f, 0.0f},
                         {1e30f, std::fmod(1e30f, 360.0f)},
                         {INFINITY, 0.0f}}) {
    f32 a = in;
    gs4AngleCheck(&a);
    EXPECT_FLOAT_EQ(a, out) << in;
    EXPECT_TRUE(a >= 0 && a < 360);
  }
}

TEST(Helpers, ArrivalRatios) {
  f32 trg[3] = {4, -8, 8}, srt[3] = {0, 0, 0}, ratio[3] = {9, 9, 9};
  // Each distance is divided by the longest one without its sign: 4, 8 and 8 over 8 give 0.5, 1
  // and 1.
  gs4PluralRatioGet(ratio, trg, srt, 3);
  EXPECT_FLOAT_EQ(ratio[0], 0.5f);
  EXPECT_FLOAT_EQ(ratio[1], 1.0f);
  EXPECT_FLOAT_EQ(ratio[2], 1.0f);
  f32 same[3] = {1, 1, 1}, keep[3] = {9, 9, 9};
  gs4PluralRatioGet(keep, same, same, 3);
  // With no distance at all the ratios are not written, so a caller must set them beforehand.
  EXPECT_EQ(keep[0], 9.0f);

  f32 rx, ry;
  gs4PosRatioGet(&rx, &ry, 10, 5, 0, 0);
  EXPECT_FLOAT_EQ(rx, 1);
  EXPECT_FLOAT_EQ(ry, 0.5f);
  gs4PosRatioGet(&rx, &ry, 3, 3, 3, 3);
  // Unlike the plural form, this one writes 1 for both axes when there is nowhere to go.
  EXPECT_FLOAT_EQ(rx, 1);
  EXPECT_FLOAT_EQ(ry, 1);

  GpView a{}, b{};
  a.atx = 100;
  a.roty = 350;  // a turn of -20 from 10
  b.roty = 10;
  a.dist = -50;
  f32 r[7] = {7, 7, 7, 7, 7, 7, 7};
  gs4ViewRatioGet(&r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6], a, b);
  EXPECT_FLOAT_EQ(r[0], 1);
  EXPECT_FLOAT_EQ(r[1], 0);
  // The longest distance is the 100 of atx, so the turn gives -20 / 100 and keeps its sign, while
  // the -50 of dist gives a positive 0.5.
  EXPECT_FLOAT_EQ(r[4], -0.2f);
  EXPECT_FLOAT_EQ(r[6], 0.5f);
  f32 u[7] = {7, 7, 7, 7, 7, 7, 7};
  gs4ViewRatioGet(&u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], b, b);
  EXPECT_EQ(u[4], 7.0f);
}

TEST(Helpers, PointsMoveAlongKeys) {
  // At rate 1 each call moves the time on by exactly 1.
  mainCpuFrameRate = 1.0f;
  Gs4PointKey keys[3] = {{0, 0, 0, 0, 0}, {10, 20, 30, 90, 10}, {20, 0, 0, 180, 20}};
  f32 x = -1, y = -1, z = -1, ry = -1, time = 10;
  // The position is taken at the time passed in and the time is advanced afterwards, so this call
  // hits the second key and leaves 11.
  EXPECT_EQ(gs4PointsMove(&x, &y, &z, &ry, &time, keys, 3, 0), 0);
  EXPECT_FLOAT_EQ(x, 10);
  EXPECT_FLOAT_EQ(y, 20);
  EXPECT_FLOAT_EQ(ry, 90);
  EXPECT_FLOAT_EQ(time, 11);
  time = 19;
  // This call works at 19 and leaves 20; the next one meets the last key and reports the end.
  EXPECT_EQ(gs4PointsMove(&x, &y, &z, &ry, &time, keys, 3, 0), 0);
  EXPECT_EQ(gs4PointsMove(&x, &y, &z, &ry, &time, keys, 3, 0), 1);  // at 20
  EXPECT_FLOAT_EQ(x, 20);
  EXPECT_FLOAT_EQ(time, 21);
  time = 20;
  EXPECT_EQ(gs4PointsMove(&x, &y, &z, &ry, &time, keys, 3, 1), 0);  // loops back
  // When looping, 20 wraps to 0 before the step is added.
  EXPECT_FLOAT_EQ(time, 1);
  time = -5;
  x = -1;
  gs4PointsMove(&x, &y, &z, &ry, &time, keys, 3, 0);
  EXPECT_EQ(x, -1.0f);  // before the first key nothing is written
  Gs4PointKey twin[2] = {{1, 1, 1, 1, 5}, {2, 2, 2, 2, 5}};
  time = 5;
  gs4PointsMove(&x, &y, &z, &ry, &time, twin, 2, 0);
  EXPECT_FLOAT_EQ(x, 2);  // two keys at one time: no division by zero
}

TEST(Helpers, Cameras) {
  GpView v{};
  v.eyex = 3;
  gs4LightWaveCameraSet(&v, 10, 20, 30, 90, 0, 5);
  EXPECT_NEAR(v.atx, 10 + 1000, 1e-3);  // heading 90: sin(-90) = -1
  EXPECT_NEAR(v.aty, 20, 1e-3);
  // The position's z changes sign; at heading 90 the 1000 units of distance add almost nothing
  // here, hence the tolerance.
  EXPECT_NEAR(v.atz, -30, 1e-3);
  EXPECT_FLOAT_EQ(v.roty, -90);
  EXPECT_FLOAT_EQ(v.rotz, 5);
  EXPECT_FLOAT_EQ(v.dist, 1000);
  EXPECT_FLOAT_EQ(v.eyex, 3);

  gpViewBuf[2] = v;
  apg3CmrClr();
  EXPECT_EQ(gpViewBuf[2].atx, 0.0f);
  EXPECT_EQ(gpViewBuf[2].dist, 0.0f);
  // Clearing resets the look-at point and distance but leaves the eye position alone.
  EXPECT_EQ(gpViewBuf[2].eyex, 3.0f);
  EXPECT_EQ(gpViewBuf[2].gcp, nullptr);
}

TEST(Helpers, MessageBasePos) {
  MsgCb m{};
  m.baseX = 100;
  m.baseY = 50;
  gs4CtrlBasePos(30, 70, &m);
  // The base is replaced, not shifted: 30 rather than 130.
  EXPECT_FLOAT_EQ(m.baseX, 30);
  EXPECT_FLOAT_EQ(m.baseY, 70);
}

}  // namespace
