// Render screens and the scene draw: every active screen in turn gets its camera,
// viewport, scissor, projection and fog, and the display objects on it go through the
// draw list.
#include "srcSys/syssub/drawscr.h"

#include "srcSys/gimsys/gimsys.h"
#include "srcSys/syssub/gpcg.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/objcb.h"

GpDrawscr gpDrawscrBuf;

namespace {

// Screen indices come from scene code; one outside the eight screens is ignored rather
// than written past the end.
GpDrawscrScreen* screen(s32 idx) { return idx >= 0 && idx < GP_DRAWSCR_NUM ? &gpDrawscrBuf.scr[idx] : nullptr; }

void screenDefaults(GpDrawscrScreen& s, s32 cameraNum) {
  s = GpDrawscrScreen{};
  s.cameraNum = cameraNum;
  s.vWd = s.vHt = 1.0f;
  s.sWd = s.sHt = 1.0f;
  s.u.p.fovy = 45.0f;
  s.u.p.aspect = 1.3333334f;
  s.u.p.znear = 20.0f;
  s.u.p.zfar = 40000.0f;
}

// All screens to their defaults, each with its camera, and only screen 0 active.
void allScreensDefault(bool ownCamera) {
  for (s32 i = 0; i < GP_DRAWSCR_NUM; ++i) screenDefaults(gpDrawscrBuf.scr[i], ownCamera ? i : 0);
  gpDrawscrBuf.clrR = gpDrawscrBuf.clrG = gpDrawscrBuf.clrB = 0;
  gpDrawscrBuf.scr[0].active = 1;
}

void drawScreen(s32 i) {
  const GpDrawscrScreen& s = gpDrawscrBuf.scr[i];
  // A camera number outside the eight cameras (written into the record directly) would
  // read past them: such a screen is not drawn.
  if (s.cameraNum < 0 || s.cameraNum >= GP_VIEW_NUM) return;
  GpView* cam = &gpViewBuf[s.cameraNum];
  gpViewPrmSet(cam);
  gpSysViewportSet(s.vXOrig, s.vYOrig, s.vWd, s.vHt);
  gpSysScissorSet(s.sXOrig, s.sYOrig, s.sWd, s.sHt);
  if (s.projType == 0) {
    // A camera animation brings its own field of view.
    const f32 fovy = gpViewGimChk(cam) ? cam->fov : s.u.p.fovy;
    gpViewProjectionMtxSet(static_cast<u32>(i), fovy, s.u.p.aspect, s.u.p.znear, s.u.p.zfar);
  } else {
    gpViewProjectionMtxOrthoSet(static_cast<u32>(i), s.u.o.t, s.u.o.b, s.u.o.l, s.u.o.r, s.u.o.znear, s.u.o.zfar);
  }
  gpViewViewingMtxSet(cam);
  gimGlobalDispFogSet(s.fogMode, s.fogNear, s.fogFar, s.fogR, s.fogG, s.fogB, s.fogA);
  for (s32 k = 0; objcb != nullptr && k < objcbNum; ++k) {
    ObjCb* o = &objcb[k];
    if (o->status != 0 && (o->scr & (1 << i)) != 0) gpcgSet(o, 0);
  }
  gpcgFlush(1, 3, 1, 1);
}

}  // namespace

void gpDrawscrInit() {
  gpDrawscrRunModeSet(1, nullptr, nullptr);
  allScreensDefault(true);
}

void gpDrawscrRunModeSet(s32 mode, void* initFunc, void* contFunc) {
  gpDrawscrBuf.run = mode;
  gpDrawscrBuf.func = reinterpret_cast<void (*)()>(contFunc);
  if (mode != 0) allScreensDefault(false);
  if (initFunc) reinterpret_cast<void (*)()>(initFunc)();
}

void gpDrawscrCont() {
  if (gpDrawscrBuf.run != 0) {
    gpcgSortFirstInit();
    gpSysFZbufferClear(gpDrawscrBuf.clrR, gpDrawscrBuf.clrG, gpDrawscrBuf.clrB);
    for (s32 i = 0; i < GP_DRAWSCR_NUM; ++i) {
      if (gpDrawscrBuf.scr[i].active != 0) drawScreen(i);
    }
  }
  if (gpDrawscrBuf.func) gpDrawscrBuf.func();
}

void gpDrawscrClrColSet(u8 r, u8 g, u8 b) {
  gpDrawscrBuf.clrR = r;
  gpDrawscrBuf.clrG = g;
  gpDrawscrBuf.clrB = b;
}

void gpDrawscrActiveSet(s32 idx, s32 mode) {
  if (GpDrawscrScreen* s = screen(idx)) s->active = mode;
}

void gpDrawscrViewportSet(s32 idx, f32 xOrig, f32 yOrig, f32 wd, f32 ht) {
  if (GpDrawscrScreen* s = screen(idx)) {
    s->vXOrig = xOrig;
    s->vYOrig = yOrig;
    s->vWd = wd;
    s->vHt = ht;
  }
}

void gpDrawscrScissorSet(s32 idx, f32 xOrig, f32 yOrig, f32 wd, f32 ht) {
  if (GpDrawscrScreen* s = screen(idx)) {
    s->sXOrig = xOrig;
    s->sYOrig = yOrig;
    s->sWd = wd;
    s->sHt = ht;
  }
}

void gpDrawscrProjMtxPerspSet(s32 idx, s32 cameraNum, f32 fovy, f32 aspect, f32 znear, f32 zfar) {
  if (GpDrawscrScreen* s = screen(idx)) {
    s->cameraNum = cameraNum;
    s->projType = 0;
    s->u.p.fovy = fovy;
    s->u.p.aspect = aspect;
    s->u.p.znear = znear;
    s->u.p.zfar = zfar;
  }
}

void gpDrawscrFogSet(s32 idx, s32 mode, f32 fogNear, f32 fogFar, u8 r, u8 g, u8 b, u8 a) {
  if (GpDrawscrScreen* s = screen(idx)) {
    s->fogMode = mode;
    s->fogNear = fogNear;
    s->fogFar = fogFar;
    s->fogR = r;
    s->fogG = g;
    s->fogB = b;
    s->fogA = a;
  }
}
