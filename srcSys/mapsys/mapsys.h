// Map object streaming: of a placement list over a large world, only the placements near
// the viewer (the base) exist as display objects with gim models, placed relative to the
// base so that the base is the origin of the displayed world.
#pragma once

#include <cstdint>

#include "common/types.h"

struct ObjCb;

// Placement list: records of MAP_POSDATA_SIZE bytes read in place (big-endian), ended by a
// record whose name is MAP_POSDATA_END.
constexpr u32 MAP_POSDATA_SIZE = 40;
constexpr u32 MAP_POSDATA_END = 0xFFFFFFFF;
constexpr u32 MAP_PD_NAME = 0, MAP_PD_POS = 4, MAP_PD_ROT = 16, MAP_PD_SCALE = 28;

// One streaming slot.
struct MapCb {
  s32 status;      // 0 free, otherwise the placement number + 1
  ObjCb* cbp;      // the display object
  f32 px, py, pz;  // the placement's world position
};

struct MapMapBuf {
  const u8* posp;     // placement list; NULL: streaming off
  intptr_t modelGrp;  // data group holding the models (an archive's address from 100 on)
  u8* inoutBufp;      // one byte per placement: 1 while shown
  u32 inoutBufSize;   // placements covered by inoutBufp; later ones are never streamed
  s32 areaCheckSize;  // range radius
};

extern MapMapBuf mapMapBuf;
extern MapCb* mapcb;
extern s32 mapcbNum;
extern f32 mapBasePosx, mapBasePosy, mapBasePosz;

void mapSysInit();
void mapSysExit();
void mapMapInit(const void* posDatp, intptr_t modelGrp, u32 partsSize, s32 cbSize, s32 cullSize);
void mapMapExit();
void mapMapBasePosSet(f32 x, f32 y, f32 z);
void mapMapCont();
