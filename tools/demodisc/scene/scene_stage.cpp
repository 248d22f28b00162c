// The round's stage: the studio's backdrop colour, the camera on the host, the key light,
// the host's place at the left of the screen, clear of the question window, and the toon
// look of the host's body parts (re-applied every frame: a part swap rebuilds its model).
#include "srcApp/apgsub/myinfo.h"
#include "srcApp/apqsub/qsmodel.h"
#include "srcApp/apqsub/qstime.h"
#include "srcSys/syssub/drawscr.h"
#include "srcSys/syssub/gimcg.h"
#include "srcSys/syssub/gpview.h"
#include "tools/demodisc/scene/scene.h"

namespace {

constexpr s32 kHost = 4;
constexpr s32 kGenreGrp = 25, kGenreScr = 16;  // the plate is drawn with the question window
constexpr s32 kToonSlots = 4;                  // head, body, legs, shoes; the hand item and the bow tie stay lit
constexpr f32 kOutline = 0.15f;

}  // namespace

void sceneStageStart() {
  gpDrawscrClrColSet(kSceneBackdrop.r, kSceneBackdrop.g, kSceneBackdrop.b);
  GpView& cam = gpViewBuf[0];
  cam.atx = cam.aty = cam.atz = 0.0f;
  cam.rotx = cam.roty = cam.rotz = 0.0f;
  cam.dist = 560.0f;
  gpLightStatSet(0, 1);
  gpLightPosSet(0, -900.0f, 700.0f, 900.0f);
  gpLightColSet(0, 255, 255, 255, 255);
  qsModelPosSet(kHost, -196.0f, 6.0f, 0.0f);
  qsModelRotateSet(kHost, 0.0f, 22.0f, 0.0f);
  qsQuizGenreScreen(kGenreGrp, kGenreScr);
}

void sceneStageCtrl() {
  const UMyModelCb* slots = &umymodelcb[kHost * 8];
  for (s32 i = 0; i < kToonSlots; ++i) {
    if (!(slots[i].flg & UMYCB_USE) || !slots[i].cbp) continue;
    gimcgCartoonShadeModeSet(slots[i].cbp, 0, -1, 1);
    gimcgCartoonOutlineModeSet(slots[i].cbp, 0, -1, 1);
    gimcgCartoonOutlineSizeSet(slots[i].cbp, 0, -1, kOutline);
  }
}
