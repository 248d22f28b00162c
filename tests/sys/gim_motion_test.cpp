// Model animation: key curves, motion time, bone, morph and alpha channels, blending set-up
// and texture animation.
#include <gtest/gtest.h>

#include "srcSys/gimsys/gimfile.h"
#include "srcSys/gimsys/gimsys.h"
#include "tests/support/sys_fixture.h"
#include "tools/gimfix/gimwriter.h"

namespace {
using namespace gimfix;

// The values here are relied on by the tests below: the bind rotation of 350 on bone 1 shows
// whether a pose was reset, and the file scale of 2 turns a translation key of 3 into 6. Changing
// either changes their expected numbers.
Object rig() {
  Object o;
  o.bones = {Bone{}, Bone{.parent = 0, .r = {0, 0, 350}}};
  o.scale = 2;
  return o;
}

class GimMotionTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    obj = writeObject(rig());
    e = gimInitObjectEntry(obj.data(), static_cast<u32>(obj.size()));
    ASSERT_NE(e, nullptr);
  }
  void TearDown() override {
    gimInitObjectClear(e);
    SysTest::TearDown();
  }
  // Keeps every motion file alive for the test's whole run, as loaded items stay.
  s32 attach(std::vector<u8> m, s32 shift = 0) {
    // Growing the outer vector moves the inner ones, which keep their heap buffers, so data
    // pointers handed out by earlier calls stay valid.
    held.push_back(std::move(m));
    return gimInitMotionEntry(e, held.back().data(), static_cast<u32>(held.back().size()), shift);
  }
  std::vector<std::vector<u8>> held;
  std::vector<u8> obj;
  std::vector<u8> mot;
  GimEntryPrm* e = nullptr;
};

TEST(GimCurve, LinearAndHermiteKeys) {
  FileBuilder f(0);
  const u32 lin = f.align();
  for (f32 v : {10.0f, 0.0f, 20.0f, 10.0f, 30.0f, 40.0f}) f.f32be(v);  // (10,0) (20,10) (30,40)
  const u32 her = f.align();
  // Four floats a key: frame, value, then two slopes. The second key's slopes are 0, so the
  // straight line below needs both slopes of the segment to come from its first key; an end slope
  // of 0 would give about 2.97 at frame 2.5.
  for (f32 v : {0.0f, 0.0f, 1.0f, 1.0f, 10.0f, 10.0f, 0.0f, 0.0f}) f.f32be(v);
  const std::vector<u8> b = f.take();
  // Outside the keys the nearest end value holds: 0 at frame 5, 40 at frame 99. Between them the
  // value is in proportion: frame 25 is halfway from (20,10) to (30,40), so 10 + 30 x 0.5 = 25.
  struct Case {
    f32 frame, want;
  } linear[] = {{0.0f, 0.0f},   {5.0f, 0.0f},   {10.0f, 0.0f}, {15.0f, 5.0f},
                {20.0f, 10.0f}, {25.0f, 25.0f}, {99.0f, 40.0f}};
  for (const Case& c : linear) EXPECT_FLOAT_EQ(gimCurveValue(&b[lin], 3, 0, c.frame), c.want) << c.frame;
  // The key count bounds the lookup: with one key its value holds, although more keys follow in
  // the buffer.
  EXPECT_FLOAT_EQ(gimCurveValue(&b[lin], 1, 0, 25.0f), 0.0f);
  // Slopes of 1 at both ends of a 0..10 rise: the straight line.
  EXPECT_FLOAT_EQ(gimCurveValue(&b[her], 2, 1, 2.5f), 2.5f);
  EXPECT_FLOAT_EQ(gimCurveValue(&b[her], 2, 1, 10.0f), 10.0f);
}

TEST_F(GimMotionTest, MotionTimeWrapsOnceAndKeepsTheEndBit) {
  ASSERT_EQ(attach(writeMotion(Motion{.channels = {Channel{.bone = 1, .keys = {{0, 1}}}}})), 0);
  // The motion is 30 frames long. 29.5 + 1 = 30.5 wraps to 0.5, and 0.5 - 1 wraps back to 29.5.
  // With the hold flag the time stops at 30 instead. 10 + 50 = 60 loses one length only and lands
  // on 30, not 0.
  struct Step {
    f32 from, add;
    u8 hold;
    f32 want;
    bool ended;
  } steps[] = {{29.5f, 1, 0, 0.5f, true},
               {0.5f, 1, 0, 1.5f, false},
               {29.5f, 1, GIM_CG_HOLD, 30, true},
               {0.5f, -1, 0, 29.5f, true},
               {10, 50, 0, 30, true}};
  for (const Step& s : steps) {
    // Overwriting the whole flag byte also drops the end bit left by the previous step, so each
    // row is judged alone.
    e->cgflag = s.hold;
    gimMotionTimeSet(e, s.from);
    gimMotionTimeAdd(e, s.add);
    EXPECT_FLOAT_EQ(gimMotionTimeGet(e), s.want) << s.from << "+" << s.add;
    EXPECT_EQ((e->cgflag & GIM_CG_ENDPASSED) != 0, s.ended) << s.from << "+" << s.add;
  }
  EXPECT_EQ(gimMotionMaxTimeGet(e), 30.0f);
  // While paused, setting the time still works but adding to it does nothing. The check returns 8,
  // not 1, so callers should test for non-zero.
  gimMotionOnOffSet(e, 1);
  EXPECT_EQ(gimMotionOnOffChk(e), 8);
  gimMotionTimeSet(e, 3);
  gimMotionTimeAdd(e, 1);
  EXPECT_EQ(gimMotionTimeGet(e), 3.0f);
  // Two calls with 2 starting from paused have to end paused again.
  gimMotionOnOffSet(e, 2);
  gimMotionOnOffSet(e, 2);
  EXPECT_EQ(gimMotionOnOffChk(e), 8);
  gimMotionOnOffSet(e, 0);
  EXPECT_EQ(gimMotionOnOffChk(e), 0);
}

TEST_F(GimMotionTest, ChannelsSetPoseMorphAndAlpha) {
  // Frame 5 lies halfway between the keys 10 and 20, hence 15 for the rotation. The channel of
  // type 77 has no keys and must be passed over without failing the attach.
  Motion m{.channels = {Channel{.type = 5, .axis = 1, .bone = 1, .keys = {{0, 3}}},
                        Channel{.type = 6, .axis = 2, .bone = 1, .keys = {{0, 10}, {10, 20}}},
                        Channel{.type = 9, .bone = 0, .keys = {{0, 0.5f}}}, Channel{.type = 77, .keys = {}}}};
  ASSERT_EQ(attach(writeMotion(m)), 0);
  gimMotionTimeSet(e, 5);
  gimMotionEntry(e);
  GimBoneTag* b = e->bpIndexp[1];
  EXPECT_EQ(b->t.y, 6.0f);  // times the file's scale 2
  EXPECT_EQ(b->r.z, 15.0f);
  EXPECT_EQ(e->bp->alphaValue, 0.5f);
  // Blending: values go to the target pose, the current pose stays.
  ASSERT_EQ(attach(writeMotion(m), 1), 0);
  // Attaching with a shift starts a blend. The matrix walk is what moves r towards nextr, and none
  // runs here, so r stays at 15 while the key value 20 lands in nextr.
  EXPECT_EQ(b->shift[5], 1);
  gimMotionTimeSet(e, 10);
  gimMotionEntry(e);
  EXPECT_EQ(b->r.z, 15.0f);
  EXPECT_EQ(b->nextr.z, 20.0f);
  // Snapping back to the bind pose.
  ASSERT_EQ(attach(writeMotion(m), 0), 0);
  EXPECT_EQ(b->r.z, 350.0f);
  EXPECT_EQ(b->shift[5], 0);
}

TEST_F(GimMotionTest, MotionSkeletonReplacesTheBindPose) {
  Motion m{.skeleton = {Bone{}, Bone{.parent = 0, .r = {0, 0, 10}}}};
  ASSERT_EQ(attach(writeMotion(m)), 0);
  EXPECT_EQ(gimInitMotionCheck(e), 0);  // no channels: no motion
  EXPECT_EQ(e->bpIndexp[1]->r.z, 10.0f);
  // The motion's skeleton has become the pose that a reset returns to: even with the motion
  // cleared, bone 1 goes to 10 and not to the model file's 350.
  gimInitMotionClear(e);
  gimInitBoneReset(e->bp, 0);
  EXPECT_EQ(e->bpIndexp[1]->r.z, 10.0f);
}

TEST_F(GimMotionTest, RefusesDamagedMotions) {
  const Channel ok{.bone = 1, .keys = {{0, 1}}};
  // Three separate reasons to refuse: a bone index past the rig's two bones, a channel without
  // keys, and a morph channel on a model that has no morphs.
  Channel badBone = ok, noKeys = ok, morph{.type = 8, .bone = 1, .keys = {{0, 1}}};
  badBone.bone = 2;
  noKeys.keys.clear();
  for (const Channel& c : {badBone, noKeys, morph}) {
    EXPECT_EQ(attach(writeMotion(Motion{.channels = {c}})), -1);
    EXPECT_EQ(gimInitMotionCheck(e), 0);
  }
  std::vector<u8> m = writeMotion(Motion{.channels = {ok}});
  EXPECT_EQ(gimInitMotionEntry(e, m.data(), static_cast<u32>(m.size()) - 40, 0), -1);  // keys cut off
  EXPECT_EQ(gimInitMotionEntry(e, m.data(), 12, 0), -1);                               // directory cut off
  // The same bytes at full size are accepted, so the two refusals above come from the size alone.
  EXPECT_EQ(attach(m), 0);
  EXPECT_EQ(gimInitMotionCheck(e), 1);
}

// A bone that no link reaches has no node: a channel naming it is refused at attach time.
TEST_F(GimMotionTest, ChannelOnABoneOutsideTheTreeIsRefused) {
  // Index 1 is within the bone count, so a range check alone would let the channel through; the
  // missing node has to be looked for as well.
  Object o;
  o.bones = {Bone{}, Bone{}};  // bone 1 is nobody's child
  std::vector<u8> f = writeObject(o);
  GimEntryPrm* m = gimInitObjectEntry(f.data(), static_cast<u32>(f.size()));
  ASSERT_NE(m, nullptr);
  for (s32 type : {5, 8, 9}) {
    std::vector<u8> bad = writeMotion(Motion{.channels = {Channel{.type = type, .bone = 1, .keys = {{0, 1}}}}});
    EXPECT_EQ(gimInitMotionEntry(m, bad.data(), static_cast<u32>(bad.size()), 0), -1) << type;
  }
  gimInitObjectClear(m);
}

// Alpha keys outside 0..1 are held to the range the draw pass turns into a colour byte.
TEST_F(GimMotionTest, AlphaKeysAreHeldToZeroToOne) {
  // NaN fails every ordered comparison, so a clamp that only tests below 0 and above 1 would let
  // it pass; it has to come out as 0.
  struct Case {
    f32 key, want;
  } cases[] = {{0.25f, 0.25f}, {7.0f, 1.0f}, {-3.0f, 0.0f}, {__builtin_nanf(""), 0.0f}, {-__builtin_inff(), 0.0f}};
  for (const Case& c : cases) {
    ASSERT_EQ(attach(writeMotion(Motion{.channels = {Channel{.type = 9, .bone = 0, .keys = {{0, c.key}}}}})), 0);
    gimMotionEntry(e);
    EXPECT_EQ(e->bp->alphaValue, c.want) << c.key;
  }
}

TEST_F(GimMotionTest, MorphChannelSetsTheBoneSlot) {
  Object o = rig();
  o.pos = {{0, 0, 0}};
  o.morphs = {{{1, 0, 0, 0, 0, 0}}, {{0, 1, 0, 0, 0, 0}}};
  std::vector<u8> f = writeObject(o);
  GimEntryPrm* m = gimInitObjectEntry(f.data(), static_cast<u32>(f.size()));
  ASSERT_NE(m, nullptr);
  // boneIndex picks the slot in the bone's morph arrays, and weightNum is the number stored beside
  // the value in that slot.
  Channel c{.type = 8, .bone = 1, .boneIndex = 2, .weightNum = 1, .keys = {{0, 0.25f}}};
  std::vector<u8> morph = writeMotion(Motion{.channels = {c}});
  ASSERT_EQ(gimInitMotionEntry(m, morph.data(), static_cast<u32>(morph.size()), 0), 0);
  gimMotionEntry(m);
  EXPECT_EQ(m->bpIndexp[1]->morphValue[2], 0.25f);
  EXPECT_EQ(m->bpIndexp[1]->morphWeight[2], 1);
  c.weightNum = 1000;  // the table has no count: an entry past the file is refused
  morph = writeMotion(Motion{.channels = {c}});
  EXPECT_EQ(gimInitMotionEntry(m, morph.data(), static_cast<u32>(morph.size()), 0), -1);
  gimInitObjectClear(m);
}

class GimTexanmTest : public SysTest {};

TEST_F(GimTexanmTest, KeysSwapImagesAndTimeLoopsEvenWhilePaused) {
  Object o = rig();
  o.bitmaps = {Bitmap{}, Bitmap{}, Bitmap{}};
  o.palettes = 2;
  std::vector<u8> obj = writeObject(o);
  GimEntryPrm* e = gimInitObjectEntry(obj.data(), static_cast<u32>(obj.size()));
  ASSERT_NE(e, nullptr);
  // Keys are frame, image, palette, and they step without blending. At time 6 the key at 5 rules,
  // giving image 2 in texture slot 0 and palette 1 in palette slot 1.
  std::vector<u8> ta = writeTexanm({Texanm{.total = 10, .tgtTex = 0, .tgtPlt = 1, .keys = {{0, 1, 0}, {5, 2, 1}}}});
  ASSERT_EQ(gimInitTexanmEntry(e, ta.data(), static_cast<u32>(ta.size())), 0);
  // A bitmap record starts with a big-endian offset from the start of the object file. The swapped
  // pointers therefore point into obj, which must outlive the entry.
  auto image = [&](s32 n) { return e->baseobj + be32(e->bitmapp + GIM_BITMAP_SIZE * n); };
  // This pauses the bone motion only; the texture time below keeps running.
  gimMotionOnOffSet(e, 1);
  gimTexanmTimeAdd(e, 6);
  gimTexanmEntry(e);
  EXPECT_EQ(e->chgBmpp[0], image(2));
  EXPECT_EQ(e->chgPltp[1], e->baseobj + be32(e->palettep + 4));
  gimTexanmTimeAdd(e, 5);  // 11 wraps to 1
  EXPECT_FLOAT_EQ(e->tp[0], 1.0f);
  gimTexanmEntry(e);
  EXPECT_EQ(e->chgBmpp[0], image(1));
  // Both the target slot and the key's image are checked against the three bitmaps: slot 3 is one
  // past the end, and so is image 9 below, by far.
  std::vector<u8> bad = writeTexanm({Texanm{.tgtTex = 3, .keys = {{0, 1, 0}}}});
  EXPECT_EQ(gimInitTexanmEntry(e, bad.data(), static_cast<u32>(bad.size())), -1);
  bad = writeTexanm({Texanm{.keys = {{0, 9, 0}}}});
  EXPECT_EQ(gimInitTexanmEntry(e, bad.data(), static_cast<u32>(bad.size())), -1);
  gimInitObjectClear(e);
}
}  // namespace
