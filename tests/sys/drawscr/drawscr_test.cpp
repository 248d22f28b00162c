// Render screens and the scene draw: screen defaults and run modes, one draw-list flush
// per active screen with that screen's camera, viewport, scissor, projection and fog.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/include/host.h"
#include "platform/include/mtx.h"
#include "srcSys/syssub/drawscr.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/objcb.h"
#include "tests/support/sys_fixture.h"
#include "platform/include/vi.h"

namespace {

// The members stand in the order of the fog call's arguments, because the hook below fills the
// struct by position.
struct Fog {
  s32 mode;
  f32 fogNear, fogFar;
  u8 r, g, b, a;
};

// What one flush of the draw list saw.
struct Flush {
  // added and slots grow together, so slots[i] is the index that was passed with added[i].
  std::vector<ObjCb*> added;
  std::vector<s32> slots;
  s32 args[4];
  HostGxState gx;
  GpView* camera;
  f32 view[3][4];
  Fog fog;
};

// A screen's record is gathered in current: the gpcgSet and fog hooks fill it while the screen is
// set up, and the flush hook adds the graphics state, appends it here and starts an empty one.
// Whatever is recorded between two flushes therefore belongs to the later one.
std::vector<Flush> flushes;
Flush current;
int hookRuns = 0;
int initRuns = 0;

}  // namespace

// The wrappers stay outside the unnamed namespace, since names in there have internal linkage and
// the linker could not bind the wrapped calls to them.
extern "C" void __wrap__Z7gpcgSetP5ObjCbi(ObjCb* cbp, s32 index) {
  current.added.push_back(cbp);
  current.slots.push_back(index);
}

extern "C" void __wrap__Z19gimGlobalDispFogSetiffhhhh(s32 mode, f32 n, f32 f, u8 r, u8 g, u8 b, u8 a) {
  current.fog = {mode, n, f, r, g, b, a};
}

extern "C" void __wrap__Z9gpcgFlushiiii(s32 sortType, s32 dispType, s32 clrFlag, s32 viewInit2D) {
  const s32 args[4] = {sortType, dispType, clrFlag, viewInit2D};
  std::memcpy(current.args, args, sizeof args);
  // The state and the view matrix are copied, because the next screen overwrites them. The camera
  // is kept only as a pointer, so its fields read later show their values at that time.
  current.gx = hostGxState();
  current.camera = gpInfop->viewp;
  std::memcpy(current.view, gpInfop->view, sizeof current.view);
  flushes.push_back(current);
  // Value-initialised, so a screen that makes no fog call is recorded with fog mode 0 and not with
  // the previous screen's fog.
  current = Flush{};
}

namespace {

void hook() { ++hookRuns; }
void initHook() { ++initRuns; }

class DrawscrTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    VIInit();
    gpSysRenderModeInit(nullptr);  // 640 x 448 frame
    // The flush hook reads the camera and view through gpInfop, so it has to point at an entry
    // before the first frame is drawn.
    gpInfop = &gpInfo[0];
    gpViewSysInit();
    gpDrawscrInit();
    // Emptied after the init calls, so that nothing recorded during set-up counts as a screen's
    // flush.
    flushes.clear();
    current = Flush{};
    hookRuns = initRuns = 0;
    for (ObjCb& o : pool) o = ObjCb{};
    // The global object table is pointed at the fixture's own four objects; objcbNum has to match
    // the length of pool.
    objcb = pool;
    objcbNum = 4;
  }
  // The object table points into this fixture, and a test may leave a camera's gcp pointing at one
  // of its locals. Both are detached here, before the next test can follow them.
  void TearDown() override {
    objcb = nullptr;
    objcbNum = 0;
    for (GpView& v : gpViewBuf) v.gcp = nullptr;
    SysTest::TearDown();
  }
  ObjCb pool[4];
};

TEST_F(DrawscrTest, DefaultsAndRunModes) {
  // A reference, not a copy: the checks after each later call see the screen as that call left it.
  const GpDrawscrScreen& s3 = gpDrawscrBuf.scr[3];
  EXPECT_EQ(gpDrawscrBuf.run, 1);
  EXPECT_EQ(gpDrawscrBuf.func, nullptr);
  EXPECT_EQ(gpDrawscrBuf.scr[0].active, 1);
  EXPECT_EQ(s3.active, 0);
  EXPECT_EQ(s3.cameraNum, 3);
  EXPECT_EQ(s3.projType, 0);
  EXPECT_EQ(s3.u.p.fovy, 45.0f);
  EXPECT_EQ(s3.u.p.aspect, 1.3333334f);
  EXPECT_EQ(s3.u.p.znear, 20.0f);
  EXPECT_EQ(s3.u.p.zfar, 40000.0f);
  EXPECT_EQ(s3.vWd, 1.0f);
  EXPECT_EQ(s3.sHt, 1.0f);

  // A nonzero mode puts every screen back on camera 0 with only screen 0 active.
  gpDrawscrActiveSet(3, 1);
  gpDrawscrProjMtxPerspSet(3, 5, 30.0f, 1.0f, 1.0f, 100.0f);
  gpDrawscrRunModeSet(1, reinterpret_cast<void*>(initHook), reinterpret_cast<void*>(hook));
  EXPECT_EQ(initRuns, 1);
  EXPECT_EQ(s3.active, 0);
  // The mode change does not bring back the start-up defaults: screen 3 began on camera 3, was
  // moved to camera 5 and now ends on camera 0.
  EXPECT_EQ(s3.cameraNum, 0);
  EXPECT_EQ(s3.u.p.fovy, 45.0f);

  // Mode 0 keeps the screens, draws none, and still runs the hook every frame.
  gpDrawscrActiveSet(1, 1);
  gpDrawscrRunModeSet(0, nullptr, reinterpret_cast<void*>(hook));
  EXPECT_EQ(gpDrawscrBuf.scr[1].active, 1);
  // A live object on the active screen 0 gives the frame something to draw, so the empty flush
  // list below is due to mode 0.
  pool[0].status = 1;
  pool[0].scr = 1;
  gpDrawscrCont();
  gpDrawscrCont();
  EXPECT_EQ(hookRuns, 2);
  EXPECT_TRUE(flushes.empty());
}

TEST_F(DrawscrTest, EachActiveScreenDrawsItsObjectsWithItsOwnSetUp) {
  pool[0] = ObjCb{};
  pool[0].status = 1;
  // scr is a bit mask in which bit n selects screen n: 0x03 is screens 0 and 1, 0x02 is screen 1
  // alone. An object needs a nonzero status as well, and both 1 and 2 count as live.
  pool[0].scr = 0x03;  // both screens
  pool[1].status = 2;
  pool[1].scr = 0x02;
  pool[2].status = 1;
  pool[2].scr = 0;  // no screen
  pool[3].status = 0;
  pool[3].scr = 0x03;  // free

  gpDrawscrActiveSet(1, 1);
  // Viewport and scissor are given as fractions of the 640 x 448 frame: 0.5 gives 320 across and
  // 224 down, and the scissor's top of 0.25 gives 112.
  gpDrawscrViewportSet(1, 0.5f, 0.0f, 0.5f, 0.5f);
  gpDrawscrScissorSet(1, 0.5f, 0.25f, 0.5f, 0.5f);
  // The second argument is the camera number, so screen 1 looks through camera 2 and not through
  // the camera of its own number.
  gpDrawscrProjMtxPerspSet(1, 2, 30.0f, 1.0f, 10.0f, 1000.0f);
  gpDrawscrFogSet(1, 2, 100.0f, 900.0f, 1, 2, 3, 4);
  gpDrawscrClrColSet(10, 20, 30);
  // With a pitch of 30 degrees at distance 200 the eye lies 200 x sin 30 = 100 off the target's
  // height, on the negative side.
  gpViewBuf[2].rotx = 30;
  gpViewBuf[2].dist = 200;
  gpDrawscrCont();

  ASSERT_EQ(flushes.size(), 2u);
  const Flush& f0 = flushes[0];
  const Flush& f1 = flushes[1];
  EXPECT_EQ(f0.added, std::vector<ObjCb*>{&pool[0]});
  // pool[1] shows up only here because its mask lacks bit 0; pool[2] has no screen and pool[3] is
  // free, so neither flush has them.
  EXPECT_EQ(f1.added, (std::vector<ObjCb*>{&pool[0], &pool[1]}));
  EXPECT_EQ(f1.slots, (std::vector<s32>{0, 0}));
  // In the order of the flush call: sort type, display type, clear flag, 2D view init.
  const s32 flushArgs[4] = {1, 3, 1, 1};
  EXPECT_EQ(0, std::memcmp(f0.args, flushArgs, sizeof flushArgs));

  EXPECT_EQ(f0.camera, &gpViewBuf[0]);
  EXPECT_EQ(f1.camera, &gpViewBuf[2]);
  EXPECT_NEAR(gpViewBuf[2].eyey, -100.0f, 1e-3f);  // the eye was computed for the screen
  EXPECT_EQ(f0.gx.viewport[2], 640.0f);
  const f32 vp1[6] = {320.0f, 0.0f, 320.0f, 224.0f, 0.0f, 1.0f};
  EXPECT_EQ(0, std::memcmp(f1.gx.viewport, vp1, sizeof vp1));
  const u32 sc1[4] = {320, 112, 320, 224};
  EXPECT_EQ(0, std::memcmp(f1.gx.scissor, sc1, sizeof sc1));
  Mtx44 p1;
  // Built from the same numbers by the same function, so the matrices can be compared byte for
  // byte without a tolerance.
  C_MTXPerspective(p1, 30.0f, 1.0f, 10.0f, 1000.0f);
  EXPECT_EQ(0, std::memcmp(f1.gx.projection, p1, sizeof p1));
  EXPECT_EQ(0, std::memcmp(gpInfop->projection[1], p1, sizeof p1));
  EXPECT_EQ(f0.fog.mode, 0);
  EXPECT_EQ(f1.fog.mode, 2);
  EXPECT_EQ(f1.fog.fogFar, 900.0f);
  EXPECT_EQ(f1.fog.a, 4);
  // Read from the live state after the frame. The setter takes no alpha, and 255 is what the clear
  // colour has to carry.
  EXPECT_EQ(hostGxState().clearColor.g, 20);
  EXPECT_EQ(hostGxState().clearColor.a, 255);
}

TEST_F(DrawscrTest, ProjectionByTypeAndCameraAnimation) {
  GpDrawscrScreen& s0 = gpDrawscrBuf.scr[0];
  gpViewBuf[0].fov = 60.0f;
  gpDrawscrCont();  // no animation: the camera's fov is ignored
  Mtx44 expect;
  C_MTXPerspective(expect, 45.0f, 1.3333334f, 20.0f, 40000.0f);
  EXPECT_EQ(0, std::memcmp(flushes.back().gx.projection, expect, sizeof expect));

  int fakeAnimation = 0;
  // Only the address matters here: a non-null gcp makes the camera count as animated, and its fov
  // of 60 then replaces the screen's 45 while aspect, near and far stay the screen's.
  gpViewBuf[0].gcp = reinterpret_cast<GimCameraPrm*>(&fakeAnimation);
  gpDrawscrCont();
  C_MTXPerspective(expect, 60.0f, 1.3333334f, 20.0f, 40000.0f);
  EXPECT_EQ(0, std::memcmp(flushes.back().gx.projection, expect, sizeof expect));

  s0.projType = 1;
  // projType picks the member of u that is read: p for 0, o for 1. The orthographic values are in
  // C_MTXOrtho's order: top, bottom, left, right, near, far.
  s0.u.o = {100.0f, -100.0f, -200.0f, 200.0f, 1.0f, 50.0f};
  gpDrawscrCont();
  C_MTXOrtho(expect, 100.0f, -100.0f, -200.0f, 200.0f, 1.0f, 50.0f);
  EXPECT_EQ(flushes.back().gx.projectionType, GX_ORTHOGRAPHIC);
  EXPECT_EQ(0, std::memcmp(flushes.back().gx.projection, expect, sizeof expect));

  // A camera number past the eight cameras: the screen is left out.
  s0.cameraNum = 8;
  // Flushes pile up over the frames of a test, so the check is that the count stays the same, not
  // that the list is empty.
  const size_t before = flushes.size();
  gpDrawscrCont();
  EXPECT_EQ(flushes.size(), before);
}

}  // namespace
