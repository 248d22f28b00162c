// Stage views: set at once, glides across 0/360, camera animation restarts, light following
// and face look-at points.
#include <gtest/gtest.h>

#include <bit>

#include "srcApp/apqsub/qsanime.h"
#include "srcApp/apqsub/qsview.h"
#include "srcSys/syssub/gpview.h"
#include "srcApp/apqsub/qsanime.h"
#include "srcSys/gimsys/gimsys.h"
#include "tests/support/sys_fixture.h"
#include "tools/gimfix/gimwriter.h"

namespace {

// These tests drive stage views through the qsView calls and read the results back from the global
// tables qsViewDef and gpViewBuf. A view is put in motion by qsViewManualSet or qsViewAutoSet,
// moved on by qsViewCtrl, and reported as still running by qsViewCheck. SetUp runs qsViewInit
// after the system fixture, so each test starts from default cameras whatever an earlier one left
// in those tables. The last test works one level lower, attaching a generated camera file to a
// view and stepping it with qsAnimeViewUpdate.
class QsViewTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    qsViewInit();
  }
};

TEST_F(QsViewTest, InitGivesDefaultCameras) {
  for (s32 i = 0; i < GP_VIEW_NUM; ++i) {
    const GpView v = qsViewGet(i);
    EXPECT_EQ(v.eyez, 1000.0f);
    EXPECT_EQ(v.dist, 1000.0f);
    EXPECT_EQ(v.upy, 1.0f);
    // Comparing the bit pattern demands this exact float, where EXPECT_FLOAT_EQ would also accept
    // neighbours a few units in the last place away.
    EXPECT_EQ(std::bit_cast<u32>(v.fov), 0x420AD50Bu);
    EXPECT_EQ(qsViewDef.tbl[i].datNum, -1);
    EXPECT_EQ(qsViewCheck(i), 0);
  }
  f32 x, y, z;
  gpLightPosGet(0, &x, &y, &z);
  EXPECT_EQ(x, -350.0f);
  EXPECT_EQ(y, 200.0f);
  EXPECT_EQ(z, 5000.0f);
}

TEST_F(QsViewTest, DirectSetWrapsAngles) {
  GpView trg = qsViewGet(2);
  trg.atx = 12;
  // Both angles lie outside one turn: 370 - 360 gives 10 and -30 + 360 gives 330. The values are
  // read back without a qsViewCtrl, so a direct set has to take effect within the call.
  trg.roty = 370;
  trg.rotx = -30;
  qsViewManualSet(2, &trg, QS_VIEW_DIRECT, 1);
  EXPECT_EQ(gpViewBuf[2].atx, 12.0f);
  EXPECT_FLOAT_EQ(gpViewBuf[2].roty, 10.0f);
  EXPECT_FLOAT_EQ(gpViewBuf[2].rotx, 330.0f);
  EXPECT_EQ(qsViewCheck(2), 0);
}

TEST_F(QsViewTest, GlideTakesTheShortWayAcrossZero) {
  GpView start = qsViewGet(1);
  start.roty = 350;
  qsViewManualSet(1, &start, QS_VIEW_DIRECT, 1);
  GpView trg = start;
  trg.roty = 10;
  trg.atx = 5;  // moves less than the heading: arrives together with it
  qsViewManualSet(1, &trg, QS_VIEW_GLIDE, 2);
  EXPECT_EQ(qsViewCheck(1), 1);
  // Speeds are scaled to the largest move. The short way from 350 to 10 is 20 degrees, ten steps
  // at 2 per step, so the 5 units of atx get 5 / 10 = 0.5 per step.
  EXPECT_FLOAT_EQ(qsViewDef.tbl[1].speedRy, 2.0f);
  EXPECT_FLOAT_EQ(qsViewDef.tbl[1].speedPx, 0.5f);
  bool above360 = false;
  s32 frames = 0;
  while (qsViewCheck(1) && frames < 200) {
    qsViewCtrl();
    above360 = above360 || gpViewBuf[1].roty > 360.0f;
    ++frames;
    // On arrival the heading is wrapped from 370 back to 10, which would fail the check below, so
    // the finishing frame leaves the loop first.
    if (!qsViewCheck(1)) break;
    EXPECT_GE(gpViewBuf[1].roty, 350.0f);  // never turns down the long way
  }
  EXPECT_TRUE(above360);
  EXPECT_LT(frames, 200);
  EXPECT_FLOAT_EQ(gpViewBuf[1].roty, 10.0f);
  EXPECT_FLOAT_EQ(gpViewBuf[1].atx, 5.0f);
}

TEST_F(QsViewTest, GlideDownwardAcrossZero) {
  GpView start = qsViewGet(0);
  start.rotx = 10;
  qsViewManualSet(0, &start, QS_VIEW_DIRECT, 1);
  GpView trg = start;
  trg.rotx = 340;
  qsViewManualSet(0, &trg, QS_VIEW_GLIDE, 3);
  // Going from 10 to 340 is 30 degrees down but 330 up. The set itself lifts the start by a full
  // turn, 10 + 360 = 370, so a plain decrease to 340 follows the short way.
  EXPECT_FLOAT_EQ(gpViewBuf[0].rotx, 370.0f);  // unwrapped for the way down
  for (s32 n = 0; n < 100 && qsViewCheck(0); ++n) qsViewCtrl();
  EXPECT_EQ(qsViewCheck(0), 0);
  EXPECT_FLOAT_EQ(gpViewBuf[0].rotx, 340.0f);
}

TEST_F(QsViewTest, GlideToTheSameCameraEndsInOneFrame) {
  GpView same = qsViewGet(3);
  // Every distance is zero here, so there is no largest move to scale the speeds by. The glide
  // still counts as running until one qsViewCtrl has passed.
  qsViewManualSet(3, &same, QS_VIEW_GLIDE, 4);
  EXPECT_EQ(qsViewCheck(3), 1);
  qsViewCtrl();
  EXPECT_EQ(qsViewCheck(3), 0);
}

TEST_F(QsViewTest, AutoSetRestartsOnlyAfterNumberClear) {
  // Zeroed entries have camera group 0 and number 0, which is how entry 0 says it has no camera;
  // only entry 1 names one.
  QsAnime3dData dat[2] = {};
  dat[1].cmrGrpNum = 3;
  dat[1].cmrDatNum = 77;
  qsViewAutoSet(4, dat, 0, QS_ANIME_ONCE);  // no camera item
  EXPECT_EQ(qsViewDef.tbl[4].typeView, 0);
  qsViewAutoSet(4, dat, 1, QS_ANIME_ONCE);
  EXPECT_EQ(qsViewDef.tbl[4].typeView, QS_VIEW_ANIME);
  EXPECT_EQ(qsViewDef.tbl[4].datNum, 77);
  EXPECT_EQ(qsViewDef.tbl[4].typeLoop, QS_ANIME_ONCE);
  // Clearing procView by hand stands for an animation that has ended, while datNum still holds 77.
  // That remembered number is what makes the next call with the same item do nothing.
  qsViewDef.tbl[4].procView = 0;
  qsViewAutoSet(4, dat, 1, QS_ANIME_ONCE);
  EXPECT_EQ(qsViewCheck(4), 0);  // same item: not restarted
  qsViewAutoNumberClear(4);
  qsViewAutoSet(4, dat, 1, QS_ANIME_LOOP);
  EXPECT_EQ(qsViewCheck(4), 1);
  EXPECT_EQ(qsViewDef.tbl[4].typeLoop, QS_ANIME_LOOP);
  qsViewReset(4);
  EXPECT_EQ(qsViewDef.tbl[4].datNum, -1);
  EXPECT_EQ(qsViewDef.tbl[4].typeView, 0);
}

TEST_F(QsViewTest, LightFollowsTheChosenCamera) {
  GpView trg = qsViewGet(5);
  trg.atx = 100;
  trg.roty = 25;  // light heading 0: straight behind along +z
  trg.dist = 500;
  qsViewManualSet(5, &trg, QS_VIEW_DIRECT, 1);
  qsViewLightSet(5);
  qsViewCtrl();
  f32 x, y, z;
  gpLightPosGet(0, &x, &y, &z);
  EXPECT_NEAR(x, 100.0f, 1e-3f);
  EXPECT_NEAR(y, 0.0f, 1e-3f);
  // The light lies 5000 beyond the view's own distance, 500 + 5000 = 5500, measured from the
  // look-at point, which is why x equals atx.
  EXPECT_NEAR(z, 5500.0f, 1e-2f);
  qsViewLightSet(8);  // no such view: left as it was
  EXPECT_EQ(qsViewDef.lightNum, 5);
  qsViewLightReset();
  EXPECT_EQ(qsViewDef.procLight, 0);
}

TEST_F(QsViewTest, FaceLookAtPoints) {
  GpView v = qsViewGet(0);
  // The 7 is there to be overwritten: were the point added instead of set, atx would come out as
  // 9.289.
  v.atx = 7;
  qsViewLookMyCharGet(&v, 10, 1);
  EXPECT_FLOAT_EQ(v.atx, 2.289f);
  EXPECT_FLOAT_EQ(v.aty, 151.9f);
  qsViewLookMyCharAdd(&v, 0, 0);
  EXPECT_FLOAT_EQ(v.aty, 151.9f + 59.937f);
  const GpView before = v;
  qsViewLookMyCharAdd(&v, 11, 0);  // no such kind
  qsViewLookMyCharAdd(&v, 0, 2);   // no such look type
  EXPECT_EQ(v.aty, before.aty);
}

}  // namespace

namespace {

// A camera animation of 30 frames on camera 2: it runs, then loops (800) or stops (810).
TEST_F(QsViewTest, CameraAnimationLoopsOrStopsAtItsEnd) {
  EXPECT_EQ(qsAnimeViewUpdate(2), -1);  // no animation attached
  EXPECT_EQ(qsAnimeViewUpdate(9), -1);
  gimfix::Camera c;
  c.fov = 50;
  c.channels = {gimfix::Channel{.type = 5, .axis = 0, .total = 30, .keys = {{0, 10}, {30, 40}}}};
  const auto file = gimfix::writeCamera(c);
  GimCameraPrm* cam = gimInitCameraEntry(file.data(), static_cast<u32>(file.size()));
  ASSERT_NE(cam, nullptr);
  GpView* view = &gpViewBuf[2];
  view->gcp = cam;
  for (s32 loop : {800, 810}) {
    qsViewDef.tbl[2].typeLoop = loop;
    gpViewGimMotTimeSet(view, 0.0f);
    gpViewGimAnimateSet(view, 0);
    // From time 0, 29 updates reach 29 and all return 0. The 30th reaches the camera's total of
    // 30, where 800 goes back to time 0 and still returns 0, while 810 returns -1.
    for (int i = 0; i < 29; ++i) EXPECT_EQ(qsAnimeViewUpdate(2), 0) << loop;
    EXPECT_EQ(gpViewGimMotTimeGet(view), 29.0f);
    EXPECT_EQ(qsAnimeViewUpdate(2), loop == 800 ? 0 : -1);
    if (loop == 800) {
      EXPECT_EQ(gpViewGimMotTimeGet(view), 0.0f);
    }
  }
  // The view lets go of the camera before it is cleared, since gpViewBuf is global and would
  // otherwise keep a pointer to a released entry.
  view->gcp = nullptr;
  gimInitCameraClear(cam);
}

}  // namespace
