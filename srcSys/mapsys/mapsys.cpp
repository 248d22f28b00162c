// Map object streaming: each step removes the objects that have left the range around the
// base, creates objects for placements that have come into it and places every streamed
// object relative to the base.
#include "srcSys/mapsys/mapsys.h"

#include <cstring>

#include "common/byteorder.h"
#include "srcSys/syssub/gimcg.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/objcb.h"

MapMapBuf mapMapBuf;
MapCb* mapcb = nullptr;
s32 mapcbNum = 0;
f32 mapBasePosx = 0.0f, mapBasePosy = 0.0f, mapBasePosz = 0.0f;

namespace {

// A zeroed block from heap 1, NULL for none.
void* zeroedAlloc(u64 bytes) {
  if (bytes == 0 || bytes > 0xFFFFFFFFu) return nullptr;
  void* p = memMalloc(1, 32, static_cast<u32>(bytes));
  if (p) std::memset(p, 0, static_cast<size_t>(bytes));
  return p;
}

// The squared distance of a world position from the base.
f32 baseDist2(f32 x, f32 y, f32 z) {
  const f32 dx = x - mapBasePosx, dy = y - mapBasePosy, dz = z - mapBasePosz;
  return dx * dx + dy * dy + dz * dz;
}

void clearSlot(MapCb* m) {
  if (m->cbp) objcbClear(m->cbp);
  *m = MapCb{};
}

// Shows placement k (record rec) in the first free slot; with no slot free it waits.
void showPlacement(u32 k, const u8* rec) {
  MapCb* slot = nullptr;
  for (s32 i = 0; i < mapcbNum && !slot; ++i)
    if (mapcb[i].status == 0) slot = &mapcb[i];
  if (!slot) return;
  // A placement whose object or model cannot be had now waits and is tried again next step.
  ObjCb* cbp = gimcgInitAdd(nullptr, 0, mapMapBuf.modelGrp, static_cast<s32>(be32(rec + MAP_PD_NAME)));
  if (!cbp) return;
  mapMapBuf.inoutBufp[k] = 1;
  slot->status = static_cast<s32>(k) + 1;
  slot->cbp = cbp;
  slot->px = bef32(rec + MAP_PD_POS);
  slot->py = bef32(rec + MAP_PD_POS + 4);
  slot->pz = bef32(rec + MAP_PD_POS + 8);
  cbp->grp = 0;
  cbp->scr = 15;
  cbp->rx = bef32(rec + MAP_PD_ROT);
  cbp->ry = bef32(rec + MAP_PD_ROT + 4);
  cbp->rz = bef32(rec + MAP_PD_ROT + 8);
  // Streamed objects are shown at their own size; the placement's scale is not applied.
  cbp->sx = cbp->sy = cbp->sz = 1.0f;
}

}  // namespace

void mapSysInit() {
  mapMapBuf = MapMapBuf{};
  mapMapBasePosSet(0.0f, 0.0f, 0.0f);
}

void mapSysExit() {}

void mapMapInit(const void* posDatp, intptr_t modelGrp, u32 partsSize, s32 cbSize, s32 cullSize) {
  mapMapBuf.posp = static_cast<const u8*>(posDatp);
  if (posDatp) {
    mapcb = static_cast<MapCb*>(zeroedAlloc(cbSize > 0 ? static_cast<u64>(cbSize) * sizeof(MapCb) : 0));
    mapcbNum = mapcb ? cbSize : 0;
    mapMapBuf.modelGrp = modelGrp;
    mapMapBuf.inoutBufp = static_cast<u8*>(zeroedAlloc(partsSize));
    mapMapBuf.inoutBufSize = mapMapBuf.inoutBufp ? partsSize : 0;
    mapMapBuf.areaCheckSize = cullSize;
  } else {
    mapMapBuf.modelGrp = 0;
    mapMapBuf.inoutBufSize = 0;
    mapMapBuf.inoutBufp = nullptr;
    mapMapBuf.areaCheckSize = 0;
  }
  mapMapBasePosSet(0.0f, 0.0f, 0.0f);
}

void mapMapExit() {
  if (!mapMapBuf.posp) return;
  if (mapMapBuf.inoutBufp) memFree(mapMapBuf.inoutBufp);
  for (s32 i = 0; i < mapcbNum; ++i)
    if (mapcb[i].status != 0) clearSlot(&mapcb[i]);
  if (mapcb) memFree(mapcb);
  // The list stays set; the freed buffers are forgotten so that a later step or exit
  // touches nothing that has gone back to the heap.
  mapMapBuf.inoutBufp = nullptr;
  mapMapBuf.inoutBufSize = 0;
  mapcb = nullptr;
  mapcbNum = 0;
}

void mapMapBasePosSet(f32 x, f32 y, f32 z) {
  mapBasePosx = x;
  mapBasePosy = y;
  mapBasePosz = z;
}

void mapMapCont() {
  if (!mapMapBuf.posp) return;
  // The square in 64 bits: a large radius must not wrap to a small or negative range.
  const s64 r = mapMapBuf.areaCheckSize;
  const f32 r2 = static_cast<f32>(r * r);

  for (s32 i = 0; i < mapcbNum; ++i) {
    MapCb* m = &mapcb[i];
    if (m->status == 0 || baseDist2(m->px, m->py, m->pz) < r2) continue;
    const u32 k = static_cast<u32>(m->status - 1);
    if (k < mapMapBuf.inoutBufSize) mapMapBuf.inoutBufp[k] = 0;
    clearSlot(m);
  }

  // Only placements that have a flag byte are streamed; the walk ends at the end record.
  for (u32 k = 0; k < mapMapBuf.inoutBufSize; ++k) {
    const u8* rec = mapMapBuf.posp + MAP_POSDATA_SIZE * static_cast<uintptr_t>(k);
    if (be32(rec + MAP_PD_NAME) == MAP_POSDATA_END) break;
    if (mapMapBuf.inoutBufp[k] != 0) continue;
    if (baseDist2(bef32(rec + MAP_PD_POS), bef32(rec + MAP_PD_POS + 4), bef32(rec + MAP_PD_POS + 8)) < r2)
      showPlacement(k, rec);
  }

  for (s32 i = 0; i < mapcbNum; ++i) {
    const MapCb* m = &mapcb[i];
    if (m->status == 0 || !m->cbp) continue;
    m->cbp->tx = m->px - mapBasePosx;
    m->cbp->ty = m->py - mapBasePosy;
    m->cbp->tz = m->pz - mapBasePosz;
  }
}
