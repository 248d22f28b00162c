// Stage views: camera movements, the light behind a camera and face look-at points.
#include "srcApp/apqsub/qsview.h"

#include <bit>

#include "srcApp/apgsub4/gs4sub.h"
#include "srcApp/apqsub/qsanime.h"

// Keeps one movement record per camera and moves the camera in gpViewBuf of the same index.
// qsViewInit comes first, to give the records known values. qsViewManualSet places a camera at
// once or prepares a glide, qsViewAutoSet attaches a camera animation, and qsViewCtrl advances
// whichever is running and clears procView at its end, which qsViewCheck reports. Light 0 can
// follow one camera. An index out of range changes nothing.
QsViewDef qsViewDef;

// Indexed by character kind, then lookType 0 or 1, then x, y, z, so the rows must stay in kind
// order.
const f32 qsCharFacePos[QS_CHAR_KIND_NUM][2][3] = {
    {{-0.26724f, 59.937f, 3.0093f}, {-0.94856f, 56.9331f, 8.71469f}},
    {{-1.1644f, 61.1533f, -2.11319f}, {-0.47341f, 53.4895f, 8.68627f}},
    {{-1.60381f, 144.59f, 2.13804f}, {2.51751f, 131.19f, 26.3036f}},
    {{-0.91182f, 135.15f, -2.25366f}, {2.71553f, 119.36f, 21.5953f}},
    {{4.75265f, 158.28f, -2.33326f}, {4.57155f, 150.4f, 19.4577f}},
    {{2.6336f, 145.07f, 2.89201f}, {-0.63233f, 140.91f, 21.1764f}},
    {{1.20254f, 126.27f, 1.6017f}, {-9.68738f, 111.08f, 22.1163f}},
    {{4.03066f, 133.35f, 3.36824f}, {-0.23358f, 128.55f, 17.8093f}},
    {{1.61456f, 134.16f, 13.3995f}, {1.5397f, 120.26f, 29.9835f}},
    {{-1.1189f, 109.09f, 14.146f}, {-0.58594f, 108.55f, 19.9733f}},
    {{-0.90919f, 159.16f, -1.86622f}, {2.289f, 151.9f, 9.72824f}},
};

namespace {

QsViewWork* work(s32 index) { return index >= 0 && index < GP_VIEW_NUM ? &qsViewDef.tbl[index] : nullptr; }

// Puts the eye 1000 along z from a look-at point at the origin, agreeing with dist, with y up. It
// overwrites gcp without releasing anything, so an attached animation has to be released before.
void setDefault(GpView* v) {
  *v = GpView{};
  v->eyez = 1000.0f;
  v->upy = 1.0f;
  v->dist = 1000.0f;
  v->fov = std::bit_cast<f32>(0x420AD50Bu);
}

const f32* facePos(s32 kind, s32 lookType) {
  if (kind < 0 || kind >= QS_CHAR_KIND_NUM || lookType < 0 || lookType > 1) return nullptr;
  return qsCharFacePos[kind][lookType];
}

}  // namespace

void qsViewInit() {
  for (s32 i = 0; i < GP_VIEW_NUM; ++i) {
    QsViewWork& w = qsViewDef.tbl[i];
    // A fresh start: whatever the records held is not ours to release.
    setDefault(&w.viewTrg);
    setDefault(&w.viewSrt);
    setDefault(&gpViewBuf[i]);
  }
  qsAllViewReset();
}

void qsAllViewReset() {
  for (s32 i = 0; i < GP_VIEW_NUM; ++i) qsViewReset(i);
  qsViewLightReset();
}

void qsViewReset(s32 index) {
  QsViewWork* w = work(index);
  if (!w) return;
  GpView* cam = &gpViewBuf[index];
  // The camera, viewTrg and viewSrt may share one animation: release each one once only.
  GimCameraPrm* released[3] = {};
  s32 n = 0;
  // A direct set copies viewTrg into the camera, gcp included, so two views can name the same
  // animation. The first one met releases it; a later one only drops its pointer.
  for (GpView* v : {cam, &w->viewTrg, &w->viewSrt}) {
    if (!gpViewGimChk(v)) continue;
    bool seen = false;
    for (s32 k = 0; k < n; ++k) seen = seen || released[k] == v->gcp;
    if (!seen) {
      released[n++] = v->gcp;
      gpViewGimExit(v);
    } else {
      v->gcp = nullptr;
    }
  }
  setDefault(cam);
  setDefault(&w->viewTrg);
  setDefault(&w->viewSrt);
  w->speedPx = w->speedPy = w->speedPz = 0;
  w->speedRx = w->speedRy = w->speedRz = 0;
  w->speedDs = 0;
  w->typeLoop = 0;
  w->typeView = 0;
  w->datNum = -1;
  w->procView = 0;
}

void qsViewLightReset() {
  qsViewDef.lightNum = 0;
  gpLightPosSet(0, -350.0f, 200.0f, 5000.0f);
  gpLightColSet(0, 255, 255, 255, 0);
  qsViewDef.procLight = 0;
}

void qsViewLightSet(s32 index) {
  if (!work(index)) return;
  qsViewDef.lightNum = index;
  qsViewDef.procLight = 1;
}

void qsViewClear(GpView* view, s32 type) {
  if (type == QS_VIEW_CLEAR_GIM && gpViewGimChk(view)) gpViewGimExit(view);
  setDefault(view);
}

s32 qsViewCheck(s32 index) {
  const QsViewWork* w = work(index);
  return w ? w->procView : 0;
}

void qsViewAutoNumberClear(s32 index) {
  if (QsViewWork* w = work(index)) w->datNum = -1;
}

// The result is a copy, so changing it leaves the camera alone, but its gcp still names the
// camera's animation.
GpView qsViewGet(s32 index) {
  if (!work(index)) {
    GpView v;
    setDefault(&v);
    return v;
  }
  return gpViewBuf[index];
}

void qsViewLookMyCharGet(GpView* view, s32 kind, s32 lookType) {
  setDefault(view);
  qsViewLookMyCharAdd(view, kind, lookType);
}

// Adds to the look-at point already there, so a view can first be aimed at a position: aty 10 with
// kind 0, lookType 0 becomes 69.937.
void qsViewLookMyCharAdd(GpView* view, s32 kind, s32 lookType) {
  const f32* p = facePos(kind, lookType);
  if (!p) return;
  view->atx += p[0];
  view->aty += p[1];
  view->atz += p[2];
}

void qsViewAutoSet(s32 index, QsAnime3dData* aniDat, s32 patNum, s32 typeLoop) {
  QsViewWork* w = work(index);
  if (!w || !aniDat) return;
  const QsAnime3dData& r = aniDat[patNum];
  // A row with group 0 attaches nothing, and the item already recorded is not restarted.
  // qsViewManualSet leaves datNum as it is, so returning to the same item after one needs
  // qsViewAutoNumberClear or a reset.
  if (r.cmrGrpNum == 0 || r.cmrDatNum == w->datNum) return;
  GpView* cam = &gpViewBuf[index];
  if (gpViewGimChk(cam)) gpViewGimExit(cam);
  setDefault(cam);
  gpViewGimInitAdd(cam, r.cmrGrpNum, r.cmrDatNum);
  w->typeView = QS_VIEW_ANIME;
  w->typeLoop = typeLoop;
  w->datNum = r.cmrDatNum;
  w->procView = 1;
  qsAnimeViewUpdate(index);
}

void qsViewManualSet(s32 index, GpView* trgView, s32 typeView, f32 speed) {
  QsViewWork* w = work(index);
  if (!w || !trgView) return;
  GpView* cam = &gpViewBuf[index];
  if (gpViewGimChk(cam)) {
    // viewTrg and viewSrt may still point at the animation being released.
    if (w->viewTrg.gcp == cam->gcp) w->viewTrg.gcp = nullptr;
    if (w->viewSrt.gcp == cam->gcp) w->viewSrt.gcp = nullptr;
    gpViewGimExit(cam);
  }
  w->viewTrg = *trgView;
  w->viewSrt = *cam;
  if (typeView == QS_VIEW_DIRECT) {
    *cam = w->viewTrg;
    gs4AngleCheck(&cam->rotx);
    gs4AngleCheck(&cam->roty);
    gs4AngleCheck(&cam->rotz);
    gpViewGimCont(cam);
    return;
  }
  if (typeView != QS_VIEW_GLIDE) return;
  gs4ViewRatioGet(&w->speedPx, &w->speedPy, &w->speedPz, &w->speedRx, &w->speedRy, &w->speedRz, &w->speedDs, w->viewTrg,
                  w->viewSrt);
  f32* const speeds[7] = {&w->speedPx, &w->speedPy, &w->speedPz, &w->speedRx, &w->speedRy, &w->speedRz, &w->speedDs};
  for (f32* s : speeds) *s *= speed;
  struct Angle {
    f32 s;
    f32 GpView::*a;
  };
  // The sign of the speed gives the way to turn. From 350 to 10 with a positive speed the target
  // becomes 370; from 10 to 350 with a negative one the start and the camera become 370. Both then
  // glide over 20 degrees.
  for (const Angle& an :
       {Angle{w->speedRx, &GpView::rotx}, Angle{w->speedRy, &GpView::roty}, Angle{w->speedRz, &GpView::rotz}}) {
    // Unwrap so that the glide takes the shorter way across 0/360.
    if (an.s > 0 && w->viewSrt.*an.a > w->viewTrg.*an.a) {
      w->viewTrg.*an.a += 360.0f;
    } else if (an.s < 0 && w->viewSrt.*an.a < w->viewTrg.*an.a) {
      w->viewSrt.*an.a += 360.0f;
      cam->*an.a += 360.0f;
    }
  }
  // The signs are used up by now: start and target give the direction, and gs4MovePos receives
  // magnitudes.
  for (f32* s : speeds)
    if (*s < 0) *s = -*s;
  w->typeView = QS_VIEW_GLIDE;
  w->typeLoop = 0;
  w->procView = 1;
}

void qsViewCtrl() {
  for (s32 i = 0; i < GP_VIEW_NUM; ++i) {
    QsViewWork& w = qsViewDef.tbl[i];
    if (!(w.procView & 1)) continue;
    GpView* cam = &gpViewBuf[i];
    if (w.typeView == QS_VIEW_GLIDE) {
      struct Comp {
        f32 GpView::*m;
        f32 speed;
      };
      const Comp comps[7] = {{&GpView::atx, w.speedPx},  {&GpView::aty, w.speedPy},  {&GpView::atz, w.speedPz},
                             {&GpView::rotx, w.speedRx}, {&GpView::roty, w.speedRy}, {&GpView::rotz, w.speedRz},
                             {&GpView::dist, w.speedDs}};
      s32 arrived = 0;
      for (const Comp& c : comps)
        arrived += gs4MovePos(&(cam->*c.m), w.viewSrt.*c.m, w.viewTrg.*c.m, c.speed, GS4_MOVE_TRG_SLOW);
      // gpViewGimCont gets the checked angles, but the unwrapped ones come back for the next step:
      // a glide from 350 to 370 must go on from 365, not from 5. On arrival the checked angles
      // stay.
      const f32 rx = cam->rotx, ry = cam->roty, rz = cam->rotz;
      gs4AngleCheck(&cam->rotx);
      gs4AngleCheck(&cam->roty);
      gs4AngleCheck(&cam->rotz);
      gpViewGimCont(cam);
      if (arrived == 7) {
        w.procView = 0;
      } else {
        cam->rotx = rx;
        cam->roty = ry;
        cam->rotz = rz;
      }
    } else if (w.typeView == QS_VIEW_ANIME) {
      if (qsAnimeViewUpdate(i) < 0) w.procView = 0;
    }
  }
  // Done after the loop, so that the light uses this step's camera. A helper view with the same
  // look-at point, roty 25 less and dist 5000 more, goes through gpViewPrmSet, and its eye becomes
  // the light position.
  if (qsViewDef.procLight & 1) {
    const s32 n = work(qsViewDef.lightNum) ? qsViewDef.lightNum : 0;
    const GpView& c = gpViewBuf[n];
    GpView lv;
    setDefault(&lv);
    lv.atx = c.atx;
    lv.aty = c.aty;
    lv.atz = c.atz;
    lv.rotx = c.rotx;
    lv.roty = c.roty - 25.0f;
    lv.rotz = c.rotz;
    lv.dist = c.dist + 5000.0f;
    gpViewPrmSet(&lv);
    gpLightPosSet(0, lv.eyex, lv.eyey, lv.eyez);
  }
}
