// Cameras and lights: the orbit eye, viewing and projection matrices, the 2D view switch
// and loading lights in view space.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/include/host.h"
#include "platform/include/mtx.h"
#include "srcSys/g2d/g2d.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/gpview.h"
#include "tests/support/sys_fixture.h"

namespace {

// The frame record is cleared before each test, so matrices and screen indices left by an earlier
// one cannot make a check pass. gpInfop is pointed at it because the view functions work on the
// current record.
class GpViewTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    gpInfop = &gpInfo[0];
    gpInfo[0] = GpInfo{};
    gpViewSysInit();
  }
};

// The vector comes in by value, so multiplying it in place leaves the caller's own untouched. The
// matrix's translation is applied as well.
Vec apply(const f32 m[3][4], Vec v) {
  PSMTXMultVec(m, &v, &v);
  return v;
}

TEST_F(GpViewTest, EyeFromOrbitAngles) {
  struct Case {
    f32 rotx, roty, dist, at[3];
    f32 eye[3];
    f32 upy;
  };
  // An eye straight above or below the target would look along the up vector, and no viewing
  // matrix can be built from that. The expected values for 90 and 270 degrees are therefore those
  // of 89 and 269.
  const f32 c89 = static_cast<f32>(std::cos(89.0 * M_PI / 180.0));
  const f32 s89 = static_cast<f32>(std::sin(89.0 * M_PI / 180.0));
  // The eye is the target plus dist times (cos rotx * sin roty, -sin rotx, cos rotx * cos roty).
  // For 30, 90 and 100 that gives 86.6, -50 and 0. From 180 degrees on, the cases expect the up
  // vector to point down, as the camera has gone over the top.
  const Case cases[] = {
      {0, 0, 1000, {0, 0, 0}, {0, 0, 1000}, 1},
      {90, 0, 1000, {0, 0, 0}, {0, -1000 * s89, 1000 * c89}, 1},  // taken as 89
      {180, 0, 1000, {0, 0, 0}, {0, 0, -1000}, -1},
      {270, 0, 10, {0, 0, 0}, {0, 10 * s89, -10 * c89}, -1},  // taken as 269
      {30, 90, 100, {0, 0, 0}, {86.60254f, -50, 0}, 1},
      {0, 180, 50, {1, 2, 3}, {1, 2, -47}, 1},
  };
  for (const Case& c : cases) {
    // One camera serves every case, so each of them sets all six inputs again before the eye is
    // worked out.
    GpView& v = gpViewBuf[2];
    v.rotx = c.rotx;
    v.roty = c.roty;
    v.dist = c.dist;
    v.atx = c.at[0];
    v.aty = c.at[1];
    v.atz = c.at[2];
    gpViewPrmSet(&v);
    EXPECT_NEAR(v.eyex, c.eye[0], 1e-3f) << c.rotx << " " << c.roty;
    EXPECT_NEAR(v.eyey, c.eye[1], 1e-3f) << c.rotx << " " << c.roty;
    EXPECT_NEAR(v.eyez, c.eye[2], 1e-3f) << c.rotx << " " << c.roty;
    EXPECT_EQ(v.upy, c.upy) << c.rotx;
    EXPECT_EQ(v.upx, 0.0f);
    EXPECT_EQ(v.upz, 0.0f);
  }
}

TEST_F(GpViewTest, ViewingMatrixLooksAtTheTarget) {
  GpView& v = gpViewBuf[1];
  v.atx = 10;
  v.aty = 20;
  v.atz = 30;
  v.rotx = 30;
  v.roty = 45;
  v.dist = 500;
  // The viewing matrix is built from the eye, which this call derives from the angles and the
  // distance, so it has to come first.
  gpViewPrmSet(&v);
  gpViewViewingMtxSet(&v);
  EXPECT_EQ(gpInfop->viewp, &v);
  const Vec target = apply(gpInfop->view, {10, 20, 30});
  EXPECT_NEAR(target.x, 0.0f, 1e-3f);
  EXPECT_NEAR(target.y, 0.0f, 1e-3f);
  // The camera looks along its negative z axis, so a target 500 away lands at z = -500 while the
  // eye itself lands at the origin.
  EXPECT_NEAR(target.z, -500.0f, 1e-2f);
  const Vec eye = apply(gpInfop->view, {v.eyex, v.eyey, v.eyez});
  EXPECT_NEAR(eye.x, 0.0f, 1e-3f);
  EXPECT_NEAR(eye.z, 0.0f, 1e-3f);
}

TEST_F(GpViewTest, ProjectionsAreKeptPerScreenAndLoaded) {
  gpViewProjectionMtxSet(3, 45.0f, 1.3333334f, 20.0f, 40000.0f);
  Mtx44 expect;
  C_MTXPerspective(expect, 45.0f, 1.3333334f, 20.0f, 40000.0f);
  EXPECT_EQ(gpInfop->projIdx, 3u);
  EXPECT_EQ(gpInfop->near, 20.0f);
  EXPECT_EQ(gpInfop->far, 40000.0f);
  // The bytes are compared without a tolerance: both the stored matrix and the loaded one must be
  // exactly what the library makes of the same arguments.
  EXPECT_EQ(0, std::memcmp(gpInfop->projection[3], expect, sizeof expect));
  EXPECT_EQ(0, std::memcmp(hostGxState().projection, expect, sizeof expect));
  EXPECT_EQ(hostGxState().projectionType, GX_PERSPECTIVE);

  // The order is top, bottom, left, right, near, far, as in C_MTXOrtho.
  gpViewProjectionMtxOrthoSet(5, 100, -100, -200, 200, 1, 10);
  C_MTXOrtho(expect, 100, -100, -200, 200, 1, 10);
  EXPECT_EQ(gpInfop->projIdx, 5u);
  EXPECT_EQ(0, std::memcmp(gpInfop->projection[5], expect, sizeof expect));
  EXPECT_EQ(hostGxState().projectionType, GX_ORTHOGRAPHIC);

  // A screen index past the eight projections is ignored.
  const GpInfo before = *gpInfop;
  // The projections have indices 0 to 7. The whole record is compared, so the current index and
  // the planes must stay as they were too.
  gpViewProjectionMtxSet(8, 30.0f, 1.0f, 1.0f, 2.0f);
  EXPECT_EQ(0, std::memcmp(&before, gpInfop, sizeof before));
}

TEST_F(GpViewTest, TwoDViewMapsTheFrameAndRestoresTheProjection) {
  G2DSetViewport(0, 0, 0, 0);  // the renderer as at power-on
  gpViewProjectionMtxSet(0, 45.0f, 1.3333334f, 20.0f, 40000.0f);
  // This one is a copy, as it has to outlast the changes made by the 2D view; the reference taken
  // further down follows them.
  const HostGxState before = hostGxState();

  gpView2DInit();
  const HostGxState& in = hostGxState();
  EXPECT_EQ(in.projectionType, GX_ORTHOGRAPHIC);
  // A scale of 2 / 640 maps x from -320 to 320 onto the clip range of -1 to 1, so one unit is one
  // pixel of the frame.
  EXPECT_FLOAT_EQ(in.projection[0][0], 2.0f / 640.0f);
  EXPECT_FLOAT_EQ(in.projection[1][1], 2.0f / 448.0f);
  EXPECT_EQ(in.zCompare, 0);
  EXPECT_EQ(in.zUpdate, 1);
  // World x right, world y down, the origin at the centre, already on the first entry.
  const Vec p = apply(in.posMtx[0], {100, 50, 0});
  // World y runs down and view y runs up, so 50 becomes -50. The 2D plane lies 300 in front of the
  // camera.
  EXPECT_NEAR(p.x, 100.0f, 1e-3f);
  EXPECT_NEAR(p.y, -50.0f, 1e-3f);
  EXPECT_NEAR(p.z, -300.0f, 1e-3f);
  EXPECT_EQ(G2DGlobalGet().rWorldX, 4096.0f);
  EXPECT_EQ(G2DGlobalGet().nViewportHeight, 448);

  gpView2DExit();
  EXPECT_EQ(hostGxState().projectionType, GX_PERSPECTIVE);
  EXPECT_EQ(0, std::memcmp(hostGxState().projection, before.projection, sizeof before.projection));

  // A screen made orthographic gets its orthographic projection back.
  gpViewProjectionMtxOrthoSet(1, 10, -10, -20, 20, 1, 100);
  const HostGxState ortho = hostGxState();
  gpView2DInit();
  gpView2DExit();
  EXPECT_EQ(hostGxState().projectionType, GX_ORTHOGRAPHIC);
  EXPECT_EQ(0, std::memcmp(hostGxState().projection, ortho.projection, sizeof ortho.projection));
}

TEST_F(GpViewTest, ScreenFillCoversTheVirtualScreen) {
  // The fill is drawn with whatever projection is loaded, so it has to stand between the init and
  // the exit.
  gpView2DInit();
  gpView2DScreenFill(10, 20, 30, 128);
  gpView2DExit();
  ASSERT_FALSE(hostGxPending().empty());
  // The recorded primitive carries the state it was drawn with, so the orthographic projection can
  // still be checked although the exit has replaced it.
  const HostGxPrimitive& q = hostGxPending().back();
  EXPECT_EQ(q.type, GX_QUADS);
  ASSERT_EQ(q.vertices.size(), 4u);
  // Vertices 0 and 2 are opposite corners, and together they span the full 640 by 448 area around
  // the origin.
  EXPECT_EQ(q.vertices[0].pos[0], -320.0f);
  EXPECT_FLOAT_EQ(q.vertices[0].pos[1], -224.0f);
  EXPECT_EQ(q.vertices[2].pos[0], 320.0f);
  EXPECT_FLOAT_EQ(q.vertices[2].pos[1], 224.0f);
  EXPECT_EQ(q.vertices[3].color[3], 128);
  EXPECT_EQ(q.vertices[1].color[1], 20);
  EXPECT_EQ(q.state.projectionType, GX_ORTHOGRAPHIC);
  EXPECT_EQ(q.state.blendType, GX_BM_BLEND);
  // With these factors an alpha of 128 mixes the colour about half and half with the picture
  // behind it.
  EXPECT_EQ(q.state.blendSrc, GX_BL_SRCALPHA);
  EXPECT_EQ(q.state.blendDst, GX_BL_INVSRCALPHA);
  EXPECT_EQ(q.state.alphaComp0, GX_GREATER);
  EXPECT_EQ(q.state.alphaRef0, 0);
  EXPECT_EQ(q.state.numTexGens, 0);
  EXPECT_EQ(q.state.tev[0].op, GX_PASSCLR);
  EXPECT_EQ(q.state.tev[0].map, GX_TEXMAP_NULL);
  EXPECT_EQ(q.state.chanCtrl[GX_COLOR0].matSrc, GX_SRC_VTX);
  EXPECT_EQ(q.state.chanCtrl[GX_ALPHA0].enable, 0);
  EXPECT_EQ(q.state.zCompare, 0);
}

TEST_F(GpViewTest, LightDefaultsLoadLightZero) {
  gpLightInit();
  EXPECT_EQ(gpLightBuf[0].status, 1);
  for (int i = 1; i < GP_LIGHT_NUM; ++i) {
    EXPECT_EQ(gpLightBuf[i].status, 0);
    EXPECT_EQ(gpLightBuf[i].z, 999999.0f);
    EXPECT_EQ(gpLightBuf[i].a, 255);
  }
  EXPECT_EQ(hostGxState().lightsLoaded, GX_LIGHT0);
  EXPECT_EQ(gpLightEnableIDGet(), static_cast<s32>(GX_LIGHT0));
}

TEST_F(GpViewTest, LightsLoadInViewSpaceByStatus) {
  gpLightInit();
  GpView& v = gpViewBuf[0];
  v.rotx = 20;
  v.roty = 60;
  // Lights are moved into view space when they are loaded, so the camera's matrix has to be in
  // place before gpLightDispSet is called.
  gpViewPrmSet(&v);
  gpViewViewingMtxSet(&v);

  gpLightStatSet(2, 1);
  gpLightPosSet(2, 100, 200, 300);
  gpLightColSet(2, 10, 20, 30, 40);
  gpLightDispSet(2);
  const GXLightObj& point = hostGxState().lights[2];
  const Vec pv = apply(gpInfop->view, {100, 200, 300});
  EXPECT_FLOAT_EQ(point.pos[0], pv.x);
  EXPECT_FLOAT_EQ(point.pos[1], pv.y);
  EXPECT_FLOAT_EQ(point.pos[2], pv.z);
  EXPECT_EQ(point.color.g, 20);
  EXPECT_EQ(point.color.a, 40);

  gpLightStatSet(5, 3);
  gpLightPosSet(5, 0, 1, 0);
  gpLightDispSet(5);
  const GXLightObj& spec = hostGxState().lights[5];
  const Vec sv = apply(gpInfop->view, {0, -1, 0});  // translation included
  const f32 len = std::sqrt(sv.x * sv.x + sv.y * sv.y + sv.z * sv.z);
  // The light is placed very far off, so its distance says nothing; both vectors are brought to
  // length 1 and just their directions are compared.
  const f32 posLen = std::sqrt(spec.pos[0] * spec.pos[0] + spec.pos[1] * spec.pos[1] + spec.pos[2] * spec.pos[2]);
  EXPECT_NEAR(spec.pos[0] / posLen, -sv.x / len, 1e-5f);  // at infinity against the vector
  EXPECT_NEAR(spec.pos[2] / posLen, -sv.z / len, 1e-5f);
  EXPECT_EQ(spec.a2, 1.0f);
  // These are the library's factors for a shininess of 16: k0 = 16 / 2 = 8 and k2 = 1 - 16 / 2 =
  // -7.
  EXPECT_EQ(spec.k0, 8.0f);
  EXPECT_EQ(spec.k2, -7.0f);

  // Status 2 counts as on but is not reloaded; status 0 is neither.
  const u32 loads = hostGxCounters().lightLoads;
  gpLightStatSet(6, 2);
  gpLightDispSet(6);
  gpLightDispSet(7);
  EXPECT_EQ(hostGxCounters().lightLoads, loads);
  // The mask holds a bit for each light whose status is not 0: light 0 from the defaults, then 2,
  // 5 and 6. Light 7 was passed to the load call but has status 0.
  EXPECT_EQ(gpLightEnableIDGet(), static_cast<s32>(GX_LIGHT0 | GX_LIGHT2 | GX_LIGHT5 | GX_LIGHT6));

  // The starting values differ from the expected ones, so a getter that writes nothing would be
  // noticed.
  f32 x = -1, y = -1, z = -1;
  gpLightPosGet(2, &x, &y, &z);
  EXPECT_EQ(y, 200.0f);
  u8 r = 0, g = 0, b = 0, a = 0;
  gpLightColGet(2, &r, &g, &b, &a);
  EXPECT_EQ(b, 30);
  // An index past the eight lights changes nothing.
  gpLightPosSet(8, 1, 2, 3);
  // Negative indices have to be caught as well as those past the end.
  gpLightStatSet(-1, 1);
  EXPECT_EQ(gpLightEnableIDGet(), static_cast<s32>(GX_LIGHT0 | GX_LIGHT2 | GX_LIGHT5 | GX_LIGHT6));
}

TEST_F(GpViewTest, CameraWithoutLoadedItemGetsNoAnimation) {
  GpView& v = gpViewBuf[4];
  // With no item loaded there is no animation to attach, so the result is null and the camera must
  // not count as animated.
  EXPECT_EQ(gpViewGimInitAdd(&v, 1, 0), nullptr);
  EXPECT_EQ(gpViewGimChk(&v), 0);
}

}  // namespace
