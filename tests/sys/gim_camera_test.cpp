// Camera animations: loading camera files, the pose over time and the derived camera
// parameters, and their use by the camera records.
#include <gtest/gtest.h>

#include <functional>

#include "common/byteorder.h"
#include "srcSys/gimsys/gimsys.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/works0/works0.h"
#include "tests/support/item_archive.h"
#include "tests/support/sys_fixture.h"
#include "tools/gimfix/gimwriter.h"

namespace {
using namespace gimfix;

Channel ch(s32 type, s32 axis, std::vector<Key> keys, f32 total = 30) {
  return Channel{.type = type, .axis = axis, .total = total, .keys = std::move(keys)};
}

// Eye moving along x from 10 to 40 over 30 frames, y and z fixed; yaw turning 0 to 90.
Camera dolly() {
  // Type 5 channels carry the eye and type 6 the rotation in degrees, one per axis 0 to 2; a
  // single key makes a constant. The type 7 channel and axis 3 of type 6 belong to neither, and
  // their 99 would stand out if it leaked into the pose.
  Camera c;
  c.fov = 50;
  c.channels = {ch(5, 0, {{0, 10}, {30, 40}}), ch(5, 1, {{0, 5}}),  ch(5, 2, {{0, -7}}),
                ch(6, 1, {{0, 0}, {30, 90}}),  ch(7, 0, {{0, 99}}), ch(6, 3, {{0, 99}})};
  return c;
}

class GimCameraTest : public SysTest {
 protected:
  void TearDown() override {
    gimInitCameraClear(cpp);
    SysTest::TearDown();
  }
  // Overwrites cpp without clearing it, so a test that loads a second file has to clear the first
  // one itself.
  GimCameraPrm* load(const Bytes& f) { return cpp = gimInitCameraEntry(f.data(), static_cast<u32>(f.size())); }
  GimCameraPrm* cpp = nullptr;
};

struct Prm {
  f32 fov, atx, aty, atz, rotx, roty, rotz, dist;
};
Prm prmOf(GimCameraPrm* cpp) {
  Prm p{};
  EXPECT_EQ(gimCameraMotionPrmGet(cpp, &p.fov, &p.atx, &p.aty, &p.atz, &p.rotx, &p.roty, &p.rotz, &p.dist), 1);
  return p;
}

TEST_F(GimCameraTest, StartsAtTheFirstKeysAndIgnoresOtherChannels) {
  const Bytes f = writeCamera(dolly());
  ASSERT_NE(load(f), nullptr);
  EXPECT_EQ(cpp->cameraNum, 1);
  EXPECT_EQ(cpp->scale, 1.0f);
  EXPECT_EQ(cpp->t.x, 10.0f);
  EXPECT_EQ(cpp->t.y, 5.0f);
  EXPECT_EQ(cpp->t.z, -7.0f);
  EXPECT_EQ(cpp->r.x, 0.0f);
  EXPECT_EQ(cpp->r.z, 0.0f);
  EXPECT_EQ(gimCameraMotionMaxTimeGet(cpp), 30.0f);
  // Time and pose are separate steps: TimeSet moves the time and Entry evaluates the channels
  // there. Halfway, x is 10 + 30 * 15 / 30 = 25 and the yaw is 45.
  gimCameraMotionTimeSet(cpp, 15);
  gimCameraMotionEntry(cpp);
  EXPECT_FLOAT_EQ(cpp->t.x, 25.0f);
  EXPECT_FLOAT_EQ(cpp->r.y, 45.0f);
}

TEST_F(GimCameraTest, ScaleChunkScalesTheEyeOnly) {
  Camera c = dolly();
  c.scale = 2;
  const Bytes f = writeCamera(c);
  ASSERT_NE(load(f), nullptr);
  EXPECT_EQ(cpp->t.x, 20.0f);
  EXPECT_EQ(cpp->t.z, -14.0f);
  // The end time itself does not wrap to 0, so the yaw reads its last key. It is 90 and not 180,
  // since the scale leaves angles alone.
  gimCameraMotionTimeSet(cpp, 30);
  gimCameraMotionEntry(cpp);
  EXPECT_EQ(cpp->r.y, 90.0f);
}

TEST_F(GimCameraTest, TargetLiesAheadAlongTheViewDirection) {
  struct Case {
    f32 pitch, yaw;
    f32 dx, dy, dz;  // target - eye
  };
  // With no rotation the camera looks along -z; positive pitch turns it up and positive yaw
  // towards -x. At pitch -90 the view is straight down, so the yaw of 30 must make no difference.
  const Case cases[] = {{0, 0, 0, 0, -1000}, {90, 0, 0, 1000, 0}, {0, 90, -1000, 0, 0}, {-90, 30, 0, -1000, 0}};
  for (const Case& k : cases) {
    Camera c;
    c.fov = 33;
    // The roll of 12 must come out in rotz without moving the target.
    c.channels = {ch(5, 0, {{0, 1}}),       ch(5, 1, {{0, 2}}),     ch(5, 2, {{0, 3}}),
                  ch(6, 0, {{0, k.pitch}}), ch(6, 1, {{0, k.yaw}}), ch(6, 2, {{0, 12}})};
    const Bytes f = writeCamera(c);
    ASSERT_NE(load(f), nullptr);
    const Prm p = prmOf(cpp);
    EXPECT_EQ(p.fov, 33.0f);
    EXPECT_NEAR(p.atx, 1 + k.dx, 1e-3) << k.pitch << " " << k.yaw;
    EXPECT_NEAR(p.aty, 2 + k.dy, 1e-3) << k.pitch << " " << k.yaw;
    EXPECT_NEAR(p.atz, 3 + k.dz, 1e-3) << k.pitch << " " << k.yaw;
    EXPECT_EQ(p.rotx, k.pitch);
    EXPECT_EQ(p.roty, k.yaw);
    EXPECT_EQ(p.rotz, 12.0f);
    EXPECT_EQ(p.dist, 1000.0f);
    // Without the null below, TearDown would clear the last instance a second time.
    gimInitCameraClear(cpp);
    cpp = nullptr;
  }
}

TEST_F(GimCameraTest, RefusesFilesWithoutRecordsOrWithDataOutside) {
  const Bytes good = writeCamera(dolly());
  // Directory entry 0 is chunk 18; its record lies at prm2.
  const u32 rec = be32(&good[12]);
  // The record holds the channel count at +4 and the channel offset at +8. Channels are 36 bytes
  // each, with the key count at +28 and the key offset at +32, so mot + 36 + 32 is the key offset
  // of the second channel.
  const u32 mot = be32(&good[rec + 8]);
  const std::function<void(Bytes&)> damage[] = {
      [](Bytes& b) { putBe16(&b[8], 0); },                                            // no chunks at all
      [](Bytes& b) { putBe32(&b[12], 0); },                                           // record offset 0
      [](Bytes& b) { putBe16(&b[10], 0); },                                           // record count 0
      [](Bytes& b) { putBe32(&b[12], static_cast<u32>(b.size()) - 4); },              // record past the end
      [&](Bytes& b) { putBe32(&b[rec + 4], 0x10000000); },                            // channel count too large
      [&](Bytes& b) { putBe32(&b[rec + 4], 0xFFFFFFFF); },                            // negative channel count
      [&](Bytes& b) { putBe32(&b[rec + 8], static_cast<u32>(b.size()) - 8); },        // channels past the end
      [&](Bytes& b) { putBe32(&b[mot + 28], 0); },                                    // channel without keys
      [&](Bytes& b) { putBe32(&b[mot + 28], 0x20000000); },                           // key count too large
      [&](Bytes& b) { putBe32(&b[mot + 36 + 32], static_cast<u32>(b.size()) - 4); },  // keys past the end
      [](Bytes& b) { b.resize(16); },                                                 // directory runs off the end
  };
  int i = 0;
  for (const auto& d : damage) {
    Bytes b = good;
    d(b);
    EXPECT_EQ(gimInitCameraEntry(b.data(), static_cast<u32>(b.size())), nullptr) << "case " << i;
    ++i;
  }
  EXPECT_EQ(gimInitCameraEntry(nullptr, 100), nullptr);
}

TEST_F(GimCameraTest, TimeLoopsHoldsAndStops) {
  const Bytes f = writeCamera(dolly());
  ASSERT_NE(load(f), nullptr);
  gimCameraMotionTimeAdd(cpp, 20);
  EXPECT_EQ(gimCameraMotionTimeGet(cpp), 20.0f);
  EXPECT_EQ(cpp->flag & GIM_CG_ENDPASSED, 0);
  // 20 + 15 is 35, and taking off the length of 30 leaves 5. ENDPASSED describes just the latest
  // step, so the next step inside the range drops it. Going back, 6 - 10 is -4, and adding 30
  // gives 26.
  gimCameraMotionTimeAdd(cpp, 15);  // past the end: wraps
  EXPECT_EQ(gimCameraMotionTimeGet(cpp), 5.0f);
  EXPECT_NE(cpp->flag & GIM_CG_ENDPASSED, 0);
  gimCameraMotionTimeAdd(cpp, 1);
  EXPECT_EQ(cpp->flag & GIM_CG_ENDPASSED, 0);
  gimCameraMotionTimeAdd(cpp, -10);  // before the start: wraps back
  EXPECT_EQ(gimCameraMotionTimeGet(cpp), 26.0f);
  EXPECT_NE(cpp->flag & GIM_CG_ENDPASSED, 0);
  cpp->flag |= GIM_CG_HOLD;
  // With HOLD, 26 + 10 stops at 30 instead of wrapping to 6.
  gimCameraMotionTimeAdd(cpp, 10);
  EXPECT_EQ(gimCameraMotionTimeGet(cpp), 30.0f);

  // Stopped: the frame stays, yet the pose is still delivered at it.
  gimCameraMotionTimeSet(cpp, 15);
  // 1 stops the animation, 0 lets it run and 2 switches between the two.
  gimCameraMotionOnOffSet(cpp, 1);
  gimCameraMotionTimeAdd(cpp, 5);
  EXPECT_EQ(gimCameraMotionTimeGet(cpp), 15.0f);
  gimCameraMotionEntry(cpp);
  EXPECT_FLOAT_EQ(prmOf(cpp).roty, 45.0f);
  gimCameraMotionOnOffSet(cpp, 2);  // toggles back on
  gimCameraMotionTimeAdd(cpp, 5);
  EXPECT_EQ(gimCameraMotionTimeGet(cpp), 20.0f);
  gimCameraMotionOnOffSet(cpp, 2);
  EXPECT_NE(cpp->flag & GIM_CG_PAUSE, 0);
  gimCameraMotionOnOffSet(cpp, 0);
  EXPECT_EQ(cpp->flag & GIM_CG_PAUSE, 0);
}

TEST_F(GimCameraTest, NullInstanceDoesNothing) {
  f32 v[8] = {7, 7, 7, 7, 7, 7, 7, 7};
  gimCameraMotionTimeAdd(nullptr, 1);
  gimCameraMotionEntry(nullptr);
  EXPECT_EQ(gimCameraMotionPrmGet(nullptr, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]), 0);
  for (f32 x : v) EXPECT_EQ(x, 7.0f);
  gimInitCameraClear(nullptr);
}

TEST_F(GimCameraTest, CameraRecordFollowsItsAnimationEachFrame) {
  gpViewSysInit();
  const Archive arc({Bytes(40, 0), writeCamera(dolly())});
  GpView& v = gpViewBuf[2];
  GimCameraPrm* first = gpViewGimInitAdd(&v, arc.grp(), 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(gpViewGimChk(&v), 1);
  EXPECT_EQ(gpViewGimInitAdd(&v, arc.grp(), 0), nullptr);  // not a camera file: detached
  EXPECT_EQ(gpViewGimChk(&v), 0);
  ASSERT_NE(gpViewGimInitAdd(&v, arc.grp(), 1), nullptr);
  const f32 rate = mainCpuFrameRate;
  // mainCpuFrameRate is a global, so the old value goes back before the checks. Five frames at
  // step 2 reach time 10, where the eye is at x 10 + 10 = 20 and the yaw at 90 * 10 / 30 = 30.
  mainCpuFrameRate = 2.0f;
  for (int i = 0; i < 5; ++i) gpViewGimCont(&v);
  mainCpuFrameRate = rate;
  EXPECT_EQ(gpViewGimMotTimeGet(&v), 10.0f);
  EXPECT_EQ(v.fov, 50.0f);
  EXPECT_EQ(v.dist, 1000.0f);
  EXPECT_FLOAT_EQ(v.roty, 30.0f);
  // Eye at x 20: the target is 1000 units along the yaw-30 view direction.
  EXPECT_NEAR(v.atx, 20.0f - 500.0f, 1e-3);
  EXPECT_NEAR(v.atz, -7.0f - 866.0254f, 1e-3);
  // The record holds this camera and cpp stays null, so TearDown would not clear it.
  gpViewGimExit(&v);
  EXPECT_EQ(gpViewGimChk(&v), 0);
}

}  // namespace
