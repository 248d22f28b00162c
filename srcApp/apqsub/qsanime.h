// Quiz picture and model records: 2D cell pictures, 3D models and the disc data sets
// they come from.
#pragma once

#include "common/types.h"

struct QsAnime2dData {
  s32 bank;    // cell image and palette bank; written by the quiz disc data queue
  s32 grpNum;  // group of the pattern and time data
  s32 datNum;  // cell pattern data
  s32 timNum;  // cell time data; 0: a fixed pattern
  s32 patNum;  // pattern, or animation mode when timNum is not 0
  s32 rndGrp;
  s32 rndScr;
  s32 prio;  // z of the object
  f32 width, height;
};

struct QsAnime3dData {
  s32 objGrpNum, objDatNum;
  s32 motGrpNum, motDatNum;
  s32 cmrGrpNum, cmrDatNum;
  s32 rndGrp, rndScr;
};

// One loadable data set: the item range, and the cell image and palette inside it.
struct QsDvdMap {
  s32 datGrp, datStart, datEnd;  // datGrp 0: nothing to load
  s32 imgGrp, imgDat;            // imgGrp 0: no cell graphics
  s32 colGrp, colDat;
};
