// Display objects: pooled records with transform, draw group, screen mask and four typed
// display slots.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "platform/include/mtx.h"

// Kind of a display slot.
enum ObjCbType : u8 {
  OBJCB_TYPE_NONE = 0,
  OBJCB_TYPE_DYN = 1,     // user draw callback: typeData holds the function
  OBJCB_TYPE_BOXF = 2,    // box (BoxfCb)
  OBJCB_TYPE_SP = 3,      // sprite (SpCb)
  OBJCB_TYPE_GIM = 4,     // 3D model (GimCb)
  OBJCB_TYPE_DTSSCR = 5,  // tile screen (DtsScrCb)
  OBJCB_TYPE_DTSANM = 6,  // cell animation (DtsAnmCb)
  OBJCB_TYPE_FNT = 7,     // text (FntCb)
};
constexpr int OBJCB_SLOT_NUM = 4;

struct ObjCb {
  // 3D kinds: world position. 2D kinds: position on the 640 x 480 virtual screen, tz the
  // draw priority.
  f32 tx, ty, tz;
  f32 rx, ry, rz;  // degrees
  f32 sx, sy, sz;
  s32 grp;           // sort group
  s32 scr;           // bit i: drawn on render screen i
  s32 work[1];       // the caller's word
  f32 matrix[3][4];  // model matrix as last composed
  u8 mtxTSR[3];      // composition steps: 0 translate, 1 scale, 2 rotate
  u8 mtxXYZ[3];      // rotation axes inside the rotate step: 0 X, 1 Y, 2 Z
  u8 matrixSet;
  u8 type[OBJCB_SLOT_NUM];
  uintptr_t typeData[OBJCB_SLOT_NUM];  // slot record address, or the callback of kind 1
  u32 status;                          // 0 free, 1 in use in 3D, 2 in use in 2D
  f32 gpcgDist;                        // sort key of the draw list
};

extern ObjCb* objcb;
extern s32 objcbNum;
extern u32 objcbCnt;

void objcbSysInit();
void objcbAlloc(s32 mType, s32 num);
void objcbFree();
void objcbAllInit();
ObjCb* objcbGet();
void objcbClearCmd(ObjCb* cbp, s32 index);
void objcbClear(ObjCb* cbp);
void objcbAllClear();
// The set-up step every slot kind shares: with *cbpp NULL a new object is taken (stored
// back in *cbpp); a slot holding another kind is left alone; a slot holding this kind
// gives its record back first. Returns 1 when slot index now holds kind, the object is in
// use in 3D and, for a kind with a record pool, *recp is its fresh record (status 1); the
// caller fills the record, or for kind 1 typeData. Returns 0, changing nothing, when the
// slot holds another kind or no object or record is free.
s32 objcbSlotEntry(ObjCb** cbpp, s32 index, u8 kind, void** recp);
// The record of slot index when the slot holds kind, else NULL (also for a bad index).
void* objcbSlotRecord(const ObjCb* cbp, s32 index, u8 kind);
// A display switch: mode 0 clears bit, 1 sets it, any other value toggles it.
constexpr u16 objcbFlagMode(u16 flag, u16 bit, s32 mode) {
  return static_cast<u16>(mode == 0 ? flag & ~bit : mode == 1 ? flag | bit : flag ^ bit);
}
// A kind's record pool: num records from heap 1, every one free (status 0); without memory
// the pool is empty. Freed again to the heap that holds it.
void* objcbKindPoolAlloc(s32 num, u32 recSize);
void objcbKindPoolFree(void* bufp);
template <typename T, typename N>
void objcbKindPoolInit(T** bufp, N* size, N* cnt, s32 num) {
  *bufp = static_cast<T*>(objcbKindPoolAlloc(num, sizeof(T)));
  *size = *bufp ? static_cast<N>(num) : 0;
  *cnt = 0;
}
template <typename T, typename N>
void objcbKindPoolExit(T** bufp, N* size, N* cnt) {
  objcbKindPoolFree(*bufp);
  *bufp = nullptr;
  *size = 0;
  *cnt = 0;
}

void objcbMatrixSet(ObjCb* cbp);
void objcbMatrixSetTR(ObjCb* cbp, Mtx mtx);
void objcbMatrixLoad(ObjCb* cbp, s32 flag);
void objcbMtxSetXYZ(ObjCb* cbp, u8 prm0, u8 prm1, u8 prm2);
void objcbMtxSetDEFAULT(ObjCb* cbp);
