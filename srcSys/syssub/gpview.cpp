// Cameras, the projection and viewing matrices of the frame being drawn, the 2D view
// switch, camera animations and the eight lights.
#include "srcSys/syssub/gpview.h"

#include <cmath>
#include <cstring>

#include "platform/include/gx.h"
#include "platform/include/mtx.h"
#include "srcSys/g2d/g2d.h"
#include "srcSys/gimsys/gimsys.h"
#include "srcSys/syssub/boxf.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/works0/works0.h"

GpView gpViewBuf[GP_VIEW_NUM];
GpInfo* gpInfop = &gpInfo[0];
GpLight gpLightBuf[GP_LIGHT_NUM];
const u32 gpLightIDData[GP_LIGHT_NUM] = {GX_LIGHT0, GX_LIGHT1, GX_LIGHT2, GX_LIGHT3,
                                         GX_LIGHT4, GX_LIGHT5, GX_LIGHT6, GX_LIGHT7};
f32 gpView2DProjMtxSave[7];

namespace {

constexpr f64 kDegToRad = 3.14159265358979323846 / 180.0;

// Light indices come from scene code; one outside the table is ignored rather than
// written past the end.
GpLight* light(s32 lightIdx) { return lightIdx >= 0 && lightIdx < GP_LIGHT_NUM ? &gpLightBuf[lightIdx] : nullptr; }

}  // namespace

// ---- Cameras -----------------------------------------------------------------------------

void gpViewSysInit() {
  for (GpView& v : gpViewBuf) {
    v = GpView{};
    v.eyez = 1000.0f;
    v.upy = 1.0f;
    v.dist = 1000.0f;
    v.fov = 45.0f;
  }
}

void gpViewPrmSet(GpView* viewp) {
  f32 a = viewp->rotx;
  // Never straight above or below the target: the up vector would be undefined there.
  if (a == 90.0f || a == 270.0f) a -= 1.0f;
  const f32 sinA = static_cast<f32>(std::sin(a * kDegToRad));
  const f32 cosA = static_cast<f32>(std::cos(a * kDegToRad));
  const f32 sinY = static_cast<f32>(std::sin(viewp->roty * kDegToRad));
  const f32 cosY = static_cast<f32>(std::cos(viewp->roty * kDegToRad));
  viewp->eyex = viewp->atx + viewp->dist * cosA * sinY;
  viewp->eyey = viewp->aty - viewp->dist * sinA;
  viewp->eyez = viewp->atz + viewp->dist * cosA * cosY;
  viewp->upy = (a >= 90.0f && a < 270.0f) ? -1.0f : 1.0f;
}

void gpViewViewingMtxSet(GpView* viewp) {
  gpInfop->viewp = viewp;
  const Vec eye{viewp->eyex, viewp->eyey, viewp->eyez};
  const Vec up{viewp->upx, viewp->upy, viewp->upz};
  const Vec at{viewp->atx, viewp->aty, viewp->atz};
  C_MTXLookAt(gpInfop->view, &eye, &up, &at);
}

void gpViewProjectionMtxSet(u32 idx, f32 fovy, f32 aspect, f32 znear, f32 zfar) {
  if (idx >= 8) return;
  GpInfo& info = *gpInfop;
  info.projIdx = idx;
  info.near = znear;
  info.far = zfar;
  C_MTXPerspective(info.projection[idx], fovy, aspect, znear, zfar);
  GXSetProjection(info.projection[idx], GX_PERSPECTIVE);
}

void gpViewProjectionMtxOrthoSet(u32 idx, f32 t, f32 b, f32 l, f32 r, f32 znear, f32 zfar) {
  if (idx >= 8) return;
  GpInfo& info = *gpInfop;
  info.projIdx = idx;
  info.near = znear;
  info.far = zfar;
  C_MTXOrtho(info.projection[idx], t, b, l, r, znear, zfar);
  GXSetProjection(info.projection[idx], GX_ORTHOGRAPHIC);
}

// The 2D view: camera at the world origin with the screen's up along -y (world y runs
// down the screen), a 4096 x 2048 world and the whole 640 x 448 frame as viewport. The
// viewport is set before the camera, which places itself by the viewport.
void gpView2DInit() {
  GXGetProjectionv(gpView2DProjMtxSave);
  G2DSetViewport(0, 0, 640, 448);
  G2DPosOri cam{};
  cam.rOriX = static_cast<f32>(std::sin(0.0));
  cam.rOriY = static_cast<f32>(-std::cos(0.0));
  G2DSetCamera(&cam);
  G2DInitWorld(4096, 2048);
}

// Puts back the projection saved on entry, in the layout of its own type.
void gpView2DExit() {
  const f32* p = gpView2DProjMtxSave;
  Mtx44 m;
  std::memset(m, 0, sizeof m);
  m[0][0] = p[1];
  m[1][1] = p[3];
  m[2][2] = p[5];
  m[2][3] = p[6];
  if (p[0] != 0.0f) {
    m[0][3] = p[2];
    m[1][3] = p[4];
    m[3][3] = 1.0f;
    GXSetProjection(m, GX_ORTHOGRAPHIC);
    return;
  }
  m[0][2] = p[2];
  m[1][2] = p[4];
  m[3][2] = -1.0f;
  GXSetProjection(m, GX_PERSPECTIVE);
}

// A flat quad over the whole virtual screen in the vertex colour, blended by its alpha.
void gpView2DScreenFill(u8 r, u8 g, u8 b, u8 a) {
  // The virtual screen's corners (0, 0) to (640, 480) on the 2D world.
  constexpr f32 kX = 320.0f;
  constexpr f32 kY = 240.0f * GP_2D_Y_SCALE;
  GpBoxf box{1, -kX, -kY, kX, -kY, kX, kY, -kX, kY, r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a};
  gpBoxfSet(&box);
}

// ---- Camera animations ----------------------------------------------------------------

GimCameraPrm* gpViewGimInitAdd(GpView* viewp, intptr_t grpNum, s32 datNum) {
  // A camera holds one animation: a new one replaces (and releases) the old.
  if (viewp->gcp) gpViewGimExit(viewp);
  u8* datp = ecdDataOfsPointGet(grpNum, datNum);
  viewp->gcp = datp ? gimInitCameraEntry(datp, static_cast<u32>(ecdDataSizeGet(grpNum, datNum))) : nullptr;
  return viewp->gcp;
}

void gpViewGimExit(GpView* viewp) {
  gimInitCameraClear(viewp->gcp);
  viewp->gcp = nullptr;
}

void gpViewGimCont(GpView* viewp) {
  if (!viewp->gcp) return;
  gimCameraMotionTimeAdd(viewp->gcp, mainCpuFrameRate);
  gimCameraMotionEntry(viewp->gcp);
  gimCameraMotionPrmGet(viewp->gcp, &viewp->fov, &viewp->atx, &viewp->aty, &viewp->atz, &viewp->rotx, &viewp->roty,
                        &viewp->rotz, &viewp->dist);
}

s32 gpViewGimChk(GpView* viewp) { return viewp->gcp ? 1 : 0; }
f32 gpViewGimMotMaxTimeGet(GpView* viewp) { return gimCameraMotionMaxTimeGet(viewp->gcp); }
f32 gpViewGimMotTimeGet(GpView* viewp) { return gimCameraMotionTimeGet(viewp->gcp); }
void gpViewGimMotTimeSet(GpView* viewp, f32 time) { gimCameraMotionTimeSet(viewp->gcp, time); }
void gpViewGimAnimateSet(GpView* viewp, s32 mode) { gimCameraMotionOnOffSet(viewp->gcp, mode); }

// ---- Lights -------------------------------------------------------------------------------

void gpLightInit() {
  for (GpLight& l : gpLightBuf) l = GpLight{0, 0.0f, 0.0f, 999999.0f, 255, 255, 255, 255};
  gpLightStatSet(0, 1);
  gpLightDispSet(0);
}

void gpLightStatSet(s32 lightIdx, s32 status) {
  if (GpLight* l = light(lightIdx)) l->status = status;
}

void gpLightPosSet(s32 lightIdx, f32 x, f32 y, f32 z) {
  if (GpLight* l = light(lightIdx)) {
    l->x = x;
    l->y = y;
    l->z = z;
  }
}

void gpLightPosGet(s32 lightIdx, f32* x, f32* y, f32* z) {
  if (const GpLight* l = light(lightIdx)) {
    *x = l->x;
    *y = l->y;
    *z = l->z;
  }
}

void gpLightColSet(s32 lightIdx, u8 r, u8 g, u8 b, u8 a) {
  if (GpLight* l = light(lightIdx)) {
    l->r = r;
    l->g = g;
    l->b = b;
    l->a = a;
  }
}

void gpLightColGet(s32 lightIdx, u8* r, u8* g, u8* b, u8* a) {
  if (const GpLight* l = light(lightIdx)) {
    *r = l->r;
    *g = l->g;
    *b = l->b;
    *a = l->a;
  }
}

// Loads the light in view space: call it after the screen's camera is set.
void gpLightDispSet(s32 lightIdx) {
  const GpLight* l = light(lightIdx);
  if (!l || (l->status != 1 && l->status != 3)) return;
  GXLightObj obj{};
  GXInitLightColor(&obj, GXColor{l->r, l->g, l->b, l->a});
  Vec v = l->status == 1 ? Vec{l->x, l->y, l->z} : Vec{-l->x, -l->y, -l->z};
  PSMTXMultVec(gpInfop->view, &v, &v);
  if (l->status == 1) {
    GXInitLightPos(&obj, v.x, v.y, v.z);
  } else {
    GXInitSpecularDir(&obj, v.x, v.y, v.z);
    GXInitLightAttn(&obj, 0.0f, 0.0f, 1.0f, 8.0f, 0.0f, -7.0f);  // a shininess of 16
  }
  GXLoadLightObjImm(&obj, static_cast<GXLightID>(gpLightIDData[lightIdx]));
}

s32 gpLightEnableIDGet() {
  u32 mask = 0;
  for (int i = 0; i < GP_LIGHT_NUM; ++i) {
    if (gpLightBuf[i].status != 0) mask |= gpLightIDData[i];
  }
  return static_cast<s32>(mask);
}
