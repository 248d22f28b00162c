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

#include <array>

struct ObjCb;

// Keyframe of a scale animation: x and y are the object's x and y scale.
struct QsAnimeKey {
  f32 x, y, z;
};

// Static tables. The 2D tables are writable: the disc data queue stores the cell bank of
// each row it loads.
extern QsAnime2dData qsAnimeTelop2dDat[286];
extern QsAnime2dData qsAnimeBingo2dDat[64];
extern QsAnime2dData qsAnimeBase2dDat[57];
extern QsAnime2dData qsAnimeName2dDat[26];
extern QsAnime2dData qsAnimeVoldane2dDat[24];
extern QsAnime2dData qsAnimeRoulette2dDat[14];
extern QsAnime2dData qsAnimeItem2dDat[5];
extern QsAnime3dData qsAnimeBase3dDat[3];
extern QsAnime3dData qsAnimeItem3dDat[1];
extern QsDvdMap qsDvdMapDat[33];

extern const std::array<QsAnimeKey, 20> QsAnimeManualWinDat;
extern const std::array<QsAnimeKey, 25> QsAnimeManualPopDat;
extern const std::array<QsAnimeKey, 39> QsAnimeManualOutDat;
extern const std::array<QsAnimeKey, 35> QsAnimeManualBounceUpDat;
extern const std::array<QsAnimeKey, 9> QsAnimeManualJiggleDat;

// Animation step types.
constexpr s32 QS_ANIME_LOOP = 800;
constexpr s32 QS_ANIME_ONCE = 810;

// Row patNum of aniDat on *objCb (NULL: an object from the pool), with its sort group,
// screen mask, z as draw priority, scale 1 and position (posX, posY); hidden. When no
// object can be had *objCb stays NULL.
void qsObj2dDefSet(ObjCb** objCb, QsAnime2dData* aniDat, s32 patNum, f32 posX, f32 posY);
// Puts row patNum into slot 0 of *objCb; a fixed pattern of the same bank only switches
// the pattern number.
void qsAnime2dSet(ObjCb** objCb, QsAnime2dData* aniDat, s32 patNum);
// One step of a cell animation: 800 loops (returns 0), 810 plays once (returns the key
// index, -1 at the end, where it stops reversed). -1 when stopped, hidden or fixed.
s32 qsAnime2dUpdate(ObjCb* objCb, s32 type);
// One step of a keyframed scale: type 10 forward holding the last key, 20 backward holding
// the first (other types play forward). Returns 1 while keys remain.
s32 qsAnimeManualUpdate(ObjCb* objCb, const QsAnimeKey* dat, s32* cnt, s32 max, s32 type);
void qsObjScreenChange(ObjCb* objCb, s32 grpNum, s32 scrNum);

// Row patNum of aniDat on *objCb: its model (NULL object: one from the pool), motion and
// texture animation, sort group, screen mask, scale 1, position; hidden, depth on.
void qsObj3dDefSet(ObjCb** objCb, QsAnime3dData* aniDat, s32 patNum, f32 posX, f32 posY, f32 posZ);
// Puts the model and motion of row patNum into slot 0 and sets the motion running.
void qsAnime3dSet(ObjCb** objCb, QsAnime3dData* aniDat, s32 patNum);
// One step of a model motion: 800 loops (0.0), 810 plays once (the frame before the step,
// -1.0 at the end, where it stops). -1.0 while hidden.
f32 qsAnime3dUpdate(ObjCb* objCb, s32 type);

// One step of camera index's camera animation: 0 while it runs (a looping one restarts at
// its end), -1 when the camera has none or a one-shot animation has ended.
s32 qsAnimeViewUpdate(s32 index);
