// Stage views: one control record per camera (set at once, glide, camera animation), light 0
// following a camera, and look-at points on each character kind's face.
#pragma once

#include "common/types.h"
#include "srcSys/syssub/gpview.h"

struct QsAnime3dData;

// Movement types of a view.
constexpr s32 QS_VIEW_DIRECT = 300;
constexpr s32 QS_VIEW_GLIDE = 310;
constexpr s32 QS_VIEW_ANIME = 320;
// qsViewClear type that first detaches a camera animation.
constexpr s32 QS_VIEW_CLEAR_GIM = 1110;

struct QsViewWork {
  s32 procView;  // bit 0: a movement is running
  s32 typeView;  // 300, 310, 320; 0 after a reset
  GpView viewTrg;
  GpView viewSrt;
  f32 speedPx, speedPy, speedPz;
  f32 speedRx, speedRy, speedRz;
  f32 speedDs;
  s32 typeLoop;  // loop mode of a camera animation
  s32 datNum;    // item of the attached camera animation, -1 none
};

struct QsViewDef {
  QsViewWork tbl[GP_VIEW_NUM];  // view i controls camera i
  s32 lightNum;                 // view whose camera light 0 follows
  s32 procLight;                // bit 0: light following on
};
extern QsViewDef qsViewDef;

constexpr int QS_CHAR_KIND_NUM = 11;  // character kinds, 10 = host
extern const f32 qsCharFacePos[QS_CHAR_KIND_NUM][2][3];

void qsViewInit();
void qsAllViewReset();
void qsViewReset(s32 index);
void qsViewLightReset();
void qsViewLightSet(s32 index);
void qsViewClear(GpView* view, s32 type);
s32 qsViewCheck(s32 index);
void qsViewAutoNumberClear(s32 index);
GpView qsViewGet(s32 index);
void qsViewLookMyCharGet(GpView* view, s32 kind, s32 lookType);
void qsViewLookMyCharAdd(GpView* view, s32 kind, s32 lookType);
void qsViewAutoSet(s32 index, QsAnime3dData* aniDat, s32 patNum, s32 typeLoop);
void qsViewManualSet(s32 index, GpView* trgView, s32 typeView, f32 speed);
void qsViewCtrl();
