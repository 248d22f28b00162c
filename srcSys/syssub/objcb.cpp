// Display objects: the pool in heap 1 or 2, the initial state, emptying slots by kind, the
// model matrix composition, and the set-up step that every slot kind shares.
#include "srcSys/syssub/objcb.h"

#include <cstddef>
#include <cstring>

#include "platform/include/gx.h"
#include "srcSys/gimsys/gimsys.h"
#include "srcSys/syssub/boxf.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/gimcg.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/spcg.h"

// Manages display objects whose slots each hold a kind code and, for most kinds, a pointer to a
// record in that kind's own pool. objcbSlotEntry claims a slot and its record, creating the object
// if needed, and objcbClearCmd gives both back, so the kind counters follow the records in use. A
// status of 0 marks an object or a record as free. The matrix functions turn an object's position,
// scale and angles into the model matrix that objcbMatrixLoad passes on for drawing.
ObjCb* objcb = nullptr;
s32 objcbNum = 0;
u32 objcbCnt = 0;

namespace {

constexpr f32 kDegToRad = 0.017453292f;

// A kind's record pool as its globals stand. Every record starts with its s32 status.
struct KindPool {
  u8* base;
  s32 size;
  // Points at the kind's global counter, so a change through this copy reaches the real one.
  s32* cnt;
  size_t recSize;
};

template <typename T>
KindPool poolOf(T* base, s32 size, s32* cnt) {
  // A missing pool gets size 0, so searches end at once without touching the null base.
  return {reinterpret_cast<u8*>(base), base ? size : 0, cnt, sizeof(T)};
}

// Kinds 2, 3 and 5 to 7 with their record pools; kind 1 has no records.
bool kindPool(u8 kind, KindPool* out) {
  switch (kind) {
    case OBJCB_TYPE_BOXF: *out = poolOf(boxfcbBufp, boxfcbBufSize, &boxfcbBufCnt); return true;
    case OBJCB_TYPE_SP: *out = poolOf(spcbBufp, spcbBufSize, &spcbBufCnt); return true;
    case OBJCB_TYPE_GIM: *out = poolOf(gimcbBufp, gimcbBufSize, &gimcbBufCnt); return true;
    case OBJCB_TYPE_DTSSCR: *out = poolOf(dtsScrcbBufp, dtsScrcbBufSize, &dtsScrcbBufCnt); return true;
    case OBJCB_TYPE_DTSANM: *out = poolOf(dtsAnmcbBufp, dtsAnmcbBufSize, &dtsAnmcbBufCnt); return true;
    case OBJCB_TYPE_FNT: *out = poolOf(fntcbBufp, fntcbBufSize, &fntcbBufCnt); return true;
    default: return false;
  }
}

s32* recordStatus(const KindPool& k, s32 i) {
  // The status is the first field, so this address is also that of the record, and typeData can be
  // read as either.
  return reinterpret_cast<s32*>(k.base + k.recSize * static_cast<size_t>(i));
}

s32 firstFreeRecord(const KindPool& k) {
  for (s32 i = 0; i < k.size; ++i) {
    if (*recordStatus(k, i) == 0) return i;
  }
  return -1;
}

bool validSlot(s32 index) { return index >= 0 && index < OBJCB_SLOT_NUM; }

void initialState(ObjCb* cbp) {
  *cbp = ObjCb{};
  // Zeroed scales would collapse the model to a point.
  cbp->sx = cbp->sy = cbp->sz = 1.0f;
  objcbMtxSetDEFAULT(cbp);
}

// M = step x M for each step code of mtxTSR, the rotate step by the axes of mtxXYZ.
void compose(const ObjCb* cbp, MtxPtr m, bool withScale) {
  // Each step is multiplied on from the left, so the first code acts on a vertex first. With the
  // default order 2, 1, 0, the point (1, 0, 0) with rz 90, scale 2 and tx 5 is rotated to (0, 1,
  // 0), scaled to (0, 2, 0) and moved to (5, 2, 0).
  PSMTXIdentity(m);
  Mtx step;
  for (int i = 0; i < 3; ++i) {
    switch (cbp->mtxTSR[i]) {
      case 0:
        PSMTXTrans(step, cbp->tx, cbp->ty, cbp->tz);
        PSMTXConcat(step, m, m);
        break;
      case 1:
        if (!withScale) break;
        PSMTXScale(step, cbp->sx, cbp->sy, cbp->sz);
        PSMTXConcat(step, m, m);
        break;
      case 2:
        for (int j = 0; j < 3; ++j) {
          const u8 axis = cbp->mtxXYZ[j];
          // A code above 2 leaves that rotation out.
          if (axis > 2) continue;
          const f32 deg = axis == 0 ? cbp->rx : axis == 1 ? cbp->ry : cbp->rz;
          PSMTXRotRad(step, static_cast<char>('x' + axis), deg * kDegToRad);
          PSMTXConcat(step, m, m);
        }
        break;
      default: break;
    }
  }
}

}  // namespace

// Only forgets the pool without freeing it: comMainSysInit calls this after heap 1 has been
// rebuilt, when the old block is already gone.
void objcbSysInit() {
  objcb = nullptr;
  objcbNum = 0;
}

// A pool that could not be had (a heap other than 1 or 2, an exhausted heap, no records
// asked for) is no pool at all: the count stays 0 so that nothing walks a NULL pool.
void objcbAlloc(s32 mType, s32 num) {
  objcb = nullptr;
  objcbNum = 0;
  objcbCnt = 0;
  if (num <= 0) return;
  objcb = static_cast<ObjCb*>(memMalloc(mType, 32, static_cast<u32>(sizeof(ObjCb) * static_cast<size_t>(num))));
  if (objcb) objcbNum = num;
}

void objcbFree() {
  if (!objcb) return;
  memFree(objcb);
  objcb = nullptr;
  objcbNum = 0;
}

// Sets every status to 0, which objcbGet searches for; objcbAlloc does not do this itself.
void objcbAllInit() {
  for (s32 i = 0; objcb && i < objcbNum; ++i) initialState(&objcb[i]);
}

// The object is not marked as used here. Until its status is set, as objcbSlotEntry does, the next
// call returns the same one.
ObjCb* objcbGet() {
  for (s32 i = 0; objcb && i < objcbNum; ++i) {
    if (objcb[i].status == 0) {
      ++objcbCnt;
      return &objcb[i];
    }
  }
  return nullptr;
}

void objcbClearCmd(ObjCb* cbp, s32 index) {
  if (!validSlot(index)) return;
  const u8 kind = cbp->type[index];
  // This kind has no record, so there is no status or counter to give back.
  if (kind == OBJCB_TYPE_DYN) {
    cbp->type[index] = OBJCB_TYPE_NONE;
    cbp->typeData[index] = 0;
    return;
  }
  KindPool k;
  // An empty slot leaves here, so clearing it twice does not lower a counter twice.
  if (!kindPool(kind, &k)) return;
  // The record owns its model entry and texture animation memory; both go before the record is
  // marked free and can be reused.
  if (kind == OBJCB_TYPE_GIM) {
    GimCb* rec = reinterpret_cast<GimCb*>(cbp->typeData[index]);
    if (rec) {
      gimInitObjectClear(rec->ep);
      rec->ep = nullptr;
      memFree(rec->texAnmp);  // to whichever heap holds it
      rec->texAnmp = nullptr;
    }
  }
  if (s32* status = reinterpret_cast<s32*>(cbp->typeData[index])) *status = 0;
  cbp->type[index] = OBJCB_TYPE_NONE;
  cbp->typeData[index] = 0;
  --*k.cnt;
}

void objcbClear(ObjCb* cbp) {
  // Slots are emptied before the reset, which would otherwise wipe the only pointers to their
  // records and leave those marked as used.
  for (s32 i = 0; i < OBJCB_SLOT_NUM; ++i) objcbClearCmd(cbp, i);
  initialState(cbp);
  --objcbCnt;
}

void objcbAllClear() {
  for (s32 i = 0; objcb && i < objcbNum; ++i) objcbClear(&objcb[i]);
}

// Returns 1 on success and 0 when the slot holds another kind or when no record or object is free.
// A null *cbpp asks for a new object, which is written back to the caller.
s32 objcbSlotEntry(ObjCb** cbpp, s32 index, u8 kind, void** recp) {
  if (recp) *recp = nullptr;
  if (!validSlot(index)) return 0;
  ObjCb* cbp = *cbpp;
  KindPool k{};
  const bool pooled = kindPool(kind, &k);
  if (cbp) {
    const u8 held = cbp->type[index];
    if (held != OBJCB_TYPE_NONE && held != kind) return 0;
    if (held == kind) {
      // Releasing first means that a slot can be set up again even when its kind's pool is full.
      objcbClearCmd(cbp, index);  // its record is free again for the fresh set-up
    } else if (pooled && firstFreeRecord(k) < 0) {
      return 0;
    }
  } else {
    // Checked before objcbGet, so a full pool does not cost an object count.
    if (pooled && firstFreeRecord(k) < 0) return 0;
    cbp = objcbGet();
    *cbpp = cbp;
    if (!cbp) return 0;
  }
  cbp->type[index] = kind;
  cbp->status = 1;
  if (pooled) {
    ++*k.cnt;
    // A free record is certain by now. Only its status is written; the other fields keep what an
    // earlier use left in them.
    s32* status = recordStatus(k, firstFreeRecord(k));
    *status = 1;
    cbp->typeData[index] = reinterpret_cast<uintptr_t>(status);
    if (recp) *recp = status;
  }
  return 1;
}

void* objcbSlotRecord(const ObjCb* cbp, s32 index, u8 kind) {
  // The kind check keeps a caller from reading one kind's record as another's.
  if (!cbp || !validSlot(index) || cbp->type[index] != kind) return nullptr;
  return reinterpret_cast<void*>(cbp->typeData[index]);
}

void* objcbKindPoolAlloc(s32 num, u32 recSize) {
  if (num <= 0) return nullptr;
  const size_t bytes = static_cast<size_t>(num) * recSize;
  void* p = memMalloc(1, 32, static_cast<u32>(bytes));
  // Zeroing marks every record as free, since 0 is the free status.
  if (p) std::memset(p, 0, bytes);
  return p;
}

void objcbKindPoolFree(void* bufp) { memFree(bufp); }

void objcbMatrixSet(ObjCb* cbp) {
  compose(cbp, cbp->matrix, true);
  cbp->matrixSet = 1;
}

void objcbMatrixSetTR(ObjCb* cbp, Mtx mtx) { compose(cbp, mtx, false); }

// Both flags use cbp->matrix as it stands, so objcbMatrixSet has to run after a change of
// position, scale or angle. Flag 0 loads the matrices for direct drawing; flag 1 hands them to the
// gim globals.
void objcbMatrixLoad(ObjCb* cbp, s32 flag) {
  if (flag == 0) {
    Mtx mv, mvi;
    PSMTXConcat(gpInfop->view, cbp->matrix, mv);
    GXLoadPosMtxImm(mv, GX_PNMTX0);
    // Normals need the inverse transpose to stay perpendicular under uneven scale: where x is
    // stretched by 2, a normal's x is halved.
    PSMTXInverse(mv, mvi);
    PSMTXTranspose(mvi, mvi);
    GXLoadNrmMtxImm(mvi, GX_PNMTX0);
  } else if (flag == 1) {
    ScX = cbp->sx;
    ScY = cbp->sy;
    ScZ = cbp->sz;
    PSMTXCopy(cbp->matrix, gimGlobalModelMtx);
    // The second matrix leaves out scale, which travels separately in ScX, ScY and ScZ.
    objcbMatrixSetTR(cbp, gimGlobalModelMtxTR);
  }
}

void objcbMtxSetXYZ(ObjCb* cbp, u8 prm0, u8 prm1, u8 prm2) {
  cbp->mtxXYZ[0] = prm0;
  cbp->mtxXYZ[1] = prm1;
  cbp->mtxXYZ[2] = prm2;
}

void objcbMtxSetDEFAULT(ObjCb* cbp) {
  // Gives 2, 1, 0 in both arrays: rotate, scale, then translate, with the rotation about z, then
  // y, then x.
  for (int i = 0; i < 3; ++i) cbp->mtxTSR[i] = cbp->mtxXYZ[i] = static_cast<u8>(2 - i);
}
