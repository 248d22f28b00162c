// Wall panels: a full-screen background of copies of one picture laid edge to edge,
// scrolling endlessly and fading in and out. The caller owns the wall record.
#pragma once

#include "common/types.h"

struct ObjCb;
struct QsAnime2dData;

constexpr s32 QS_WALL_MAX = 12;

struct QsWallDef {
  ObjCb* cbWall[QS_WALL_MAX];
  f32 speedX, speedY;                          // scroll per step
  f32 width, height;                           // panel size
  f32 posX, posY;                              // scroll offset, in (-width, 0] and (-height, 0]
  s32 alpha;                                   // target of a fade in
  f32 baseX[QS_WALL_MAX], baseY[QS_WALL_MAX];  // each panel's place in the tiling
  s32 procWall;                                // bit 0: scrolling
  s32 procAlpha;                               // bit 0: a fade runs
  s32 procType;                                // 10 fade in, other values fade out
  s32 dispCnt;                                 // number of panels
};

// Lays out the panels of row patNum of aniDat (hidden), stores the speeds, alpha 255, and
// resets. A picture without a size gets no panels; a tiling past QS_WALL_MAX panels stops
// there.
void qsWallInit(QsWallDef* qsWallDef, QsAnime2dData* aniDat, s32 patNum, f32 speedX, f32 speedY);
void qsWallExit(QsWallDef* qsWallDef);
void qsWallReset(QsWallDef* qsWallDef);
void qsWallStart(QsWallDef* qsWallDef);
void qsWallAlphaSet(QsWallDef* qsWallDef, u8 alpha);
void qsWallAlphaStart(QsWallDef* qsWallDef, s32 type);
s32 qsWallAlphaCheck(QsWallDef* qsWallDef);
void qsWallCtrl(QsWallDef* qsWallDef);
