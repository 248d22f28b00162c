// Display objects: the pool, the shared slot set-up, emptying slots by kind and the model
// matrix composition.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/include/host.h"
#include "platform/include/mtx.h"
#include "srcSys/gimsys/gimsys.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/mem.h"
#include "tests/sys/drawlist/fixture.h"

namespace {

using ObjcbTest = DisplayTest;

bool inHeap(const void* p, uintptr_t start, u32 length) {
  const auto a = reinterpret_cast<uintptr_t>(p);
  return a >= start && a < start + length;
}

TEST_F(ObjcbTest, PoolLifecycle) {
  const ObjCb& o = objcb[2];
  EXPECT_EQ(o.status, 0u);
  EXPECT_EQ(o.sy, 1.0f);
  EXPECT_EQ(o.mtxTSR[0], 2);
  EXPECT_EQ(o.mtxXYZ[2], 0);
  EXPECT_TRUE(inHeap(objcb, memMallocAdrs1, memMallocLength1));

  // objcbGet hands out the first free record without marking it.
  EXPECT_EQ(objcbGet(), &objcb[0]);
  EXPECT_EQ(objcbGet(), &objcb[0]);
  EXPECT_EQ(objcbCnt, 2u);
  for (int i = 0; i < 4; ++i) objcb[i].status = 1;
  EXPECT_EQ(objcbGet(), nullptr);
  EXPECT_EQ(objcbCnt, 2u);

  objcbFree();
  EXPECT_EQ(objcb, nullptr);
  EXPECT_EQ(objcbNum, 0);
  objcbFree();  // no pool: nothing

  objcbAlloc(2, 3);
  EXPECT_TRUE(inHeap(objcb, memMallocAdrs2, memMallocLength2));
  EXPECT_EQ(objcbNum, 3);
  EXPECT_EQ(objcbCnt, 0u);
  objcbFree();

  // No pool to be had: the count stays 0, objcbGet finds nothing.
  for (const s32 mType : {0, 3}) {
    objcbAlloc(mType, 8);
    EXPECT_EQ(objcb, nullptr);
    EXPECT_EQ(objcbNum, 0);
    EXPECT_EQ(objcbGet(), nullptr);
    objcbAllInit();
    objcbAllClear();
  }
  objcbAlloc(1, 0x7FFFFFF);  // more than heap 1 holds
  EXPECT_EQ(objcbNum, 0);
  objcbSysInit();
  EXPECT_EQ(objcbGet(), nullptr);
}

TEST_F(ObjcbTest, SlotSetUpFollowsTheSharedSteps) {
  ObjCb* cbp = box(nullptr);
  ASSERT_EQ(cbp, &objcb[0]);
  EXPECT_EQ(cbp->status, 1u);
  EXPECT_EQ(cbp->type[0], OBJCB_TYPE_BOXF);
  EXPECT_EQ(cbp->typeData[0], reinterpret_cast<uintptr_t>(&boxes[0]));
  EXPECT_EQ(boxes[0].status, 1);
  EXPECT_EQ(boxfcbBufCnt, 1);

  // The same kind again: the old record goes back, a fresh one is taken; the object
  // keeps its place and its other slots.
  cbp->tx = 12;
  cbp->grp = 3;
  sprite(nullptr);  // another object
  void* rec = nullptr;
  ObjCb* again = cbp;
  objcb[0].type[2] = OBJCB_TYPE_DYN;
  objcb[0].typeData[2] = 0x1234;
  EXPECT_EQ(objcbSlotEntry(&again, 0, OBJCB_TYPE_BOXF, &rec), 1);
  EXPECT_EQ(again, cbp);
  EXPECT_EQ(rec, &boxes[0]);
  EXPECT_EQ(boxfcbBufCnt, 1);
  EXPECT_EQ(cbp->tx, 12.0f);
  EXPECT_EQ(cbp->grp, 3);
  EXPECT_EQ(cbp->typeData[2], 0x1234u);

  // A slot of another kind: nothing changes.
  EXPECT_EQ(objcbSlotEntry(&again, 0, OBJCB_TYPE_SP, &rec), 0);
  EXPECT_EQ(rec, nullptr);
  EXPECT_EQ(cbp->type[0], OBJCB_TYPE_BOXF);
  EXPECT_EQ(spcbBufCnt, 1);

  // The record pool full: no object is taken and no count raised.
  box(nullptr);  // boxes[1]
  ObjCb* none = nullptr;
  const u32 cnt = objcbCnt;
  EXPECT_EQ(objcbSlotEntry(&none, 0, OBJCB_TYPE_BOXF, &rec), 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(objcbCnt, cnt);
  EXPECT_EQ(boxfcbBufCnt, 2);
  EXPECT_EQ(objcb[3].status, 0u);
  ObjCb* emptySlot = &objcb[1];
  EXPECT_EQ(objcbSlotEntry(&emptySlot, 1, OBJCB_TYPE_BOXF, &rec), 0);
  EXPECT_EQ(objcb[1].type[1], OBJCB_TYPE_NONE);

  // Bad slot numbers are refused; no object free gives NULL.
  EXPECT_EQ(objcbSlotEntry(&again, 4, OBJCB_TYPE_DYN, nullptr), 0);
  EXPECT_EQ(objcbSlotEntry(&again, -1, OBJCB_TYPE_DYN, nullptr), 0);
  objcb[3].status = 1;
  ObjCb* fresh = nullptr;
  EXPECT_EQ(objcbSlotEntry(&fresh, 0, OBJCB_TYPE_DYN, nullptr), 0);
  EXPECT_EQ(fresh, nullptr);
}

TEST_F(ObjcbTest, ClearingEmptiesEachKindItsOwnWay) {
  auto* ep = reinterpret_cast<GimEntryPrm*>(0x40);
  nameOf(ep, "m");
  ObjCb* m = model(nullptr, ep);
  models[0].texAnmp = static_cast<GimCbTexAnm*>(memMalloc(1, 32, 64));
  void* texAnm = models[0].texAnmp;
  ObjCb* c = nullptr;
  ASSERT_EQ(objcbSlotEntry(&c, 0, OBJCB_TYPE_DYN, nullptr), 1);
  c->typeData[0] = 0x99;
  ObjCb* b = box(nullptr);
  b->tx = 5;
  const u32 cnt = objcbCnt;

  objcbClear(m);
  EXPECT_EQ(drawEvents, std::vector<std::string>{"modelclear:m"});
  EXPECT_EQ(models[0].status, 0);
  EXPECT_EQ(models[0].texAnmp, nullptr);
  EXPECT_EQ(gimcbBufCnt, 0);
  EXPECT_EQ(memMalloc(1, 32, 64), texAnm);  // the table went back to heap 1
  EXPECT_EQ(m->status, 0u);
  EXPECT_EQ(m->type[0], OBJCB_TYPE_NONE);

  objcbClearCmd(c, 0);  // a callback slot is only emptied
  EXPECT_EQ(c->type[0], OBJCB_TYPE_NONE);
  EXPECT_EQ(c->typeData[0], 0u);
  EXPECT_EQ(c->status, 1u);

  objcbClear(b);
  EXPECT_EQ(boxes[0].status, 0);
  EXPECT_EQ(boxfcbBufCnt, 0);
  EXPECT_EQ(b->tx, 0.0f);
  EXPECT_EQ(b->sz, 1.0f);
  EXPECT_EQ(objcbCnt, cnt - 2);
  objcbClear(b);  // a free object is counted down as well
  EXPECT_EQ(objcbCnt, cnt - 3);
}

void expectMtx(const f32 a[3][4], const f32 b[3][4]) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a[r][c], b[r][c], 1e-4f) << r << "," << c;
  }
}

TEST_F(ObjcbTest, ModelMatrixComposition) {
  ObjCb& o = objcb[0];
  o.tx = 10;
  o.ty = 20;
  o.tz = 30;
  o.rx = 30;
  o.ry = 45;
  o.rz = 60;
  o.sx = 2;
  o.sy = 3;
  o.sz = 4;
  Mtx T, S, Rx, Ry, Rz, m;
  PSMTXTrans(T, 10, 20, 30);
  PSMTXScale(S, 2, 3, 4);
  PSMTXRotRad(Rx, 'x', 30 * 0.017453292f);
  PSMTXRotRad(Ry, 'y', 45 * 0.017453292f);
  PSMTXRotRad(Rz, 'z', 60 * 0.017453292f);
  auto product = [&](std::initializer_list<CMtxPtr> ms) {
    PSMTXIdentity(m);
    for (CMtxPtr x : ms) PSMTXConcat(m, x, m);
  };

  objcbMatrixSet(&o);  // defaults: T S Rx Ry Rz
  product({T, S, Rx, Ry, Rz});
  expectMtx(o.matrix, m);
  EXPECT_EQ(o.matrixSet, 1);

  Mtx tr;
  objcbMatrixSetTR(&o, tr);
  product({T, Rx, Ry, Rz});
  expectMtx(tr, m);

  o.mtxTSR[0] = 0;  // translate first
  o.mtxTSR[2] = 2;
  objcbMatrixSet(&o);
  product({Rx, Ry, Rz, S, T});
  expectMtx(o.matrix, m);

  objcbMtxSetXYZ(&o, 0, 7, 1);  // an unknown axis is skipped
  o.mtxTSR[1] = 9;              // and so is an unknown step
  objcbMatrixSet(&o);
  product({Ry, Rx, T});
  expectMtx(o.matrix, m);
  objcbMtxSetDEFAULT(&o);
  EXPECT_EQ(o.mtxTSR[0], 2);
  EXPECT_EQ(o.mtxXYZ[1], 1);
}

TEST_F(ObjcbTest, MatrixLoadForDrawingAndForTheModelSystem) {
  gpInfop = &gpInfo[0];
  GpView cam = gpViewBuf[0];
  cam.rotx = 20;
  cam.dist = 300;
  gpViewPrmSet(&cam);
  gpViewViewingMtxSet(&cam);
  ObjCb& o = objcb[1];
  o.tx = 5;
  o.ry = 90;
  o.sx = 2;
  objcbMatrixSet(&o);

  objcbMatrixLoad(&o, 0);
  Mtx mv, inv, it;
  PSMTXConcat(gpInfop->view, o.matrix, mv);
  expectMtx(hostGxState().posMtx[0], mv);
  PSMTXInverse(mv, inv);
  PSMTXTranspose(inv, it);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(hostGxState().nrmMtx[0][r][c], it[r][c], 1e-5f);
  }

  objcbMatrixLoad(&o, 1);
  EXPECT_EQ(ScX, 2.0f);
  EXPECT_EQ(ScY, 1.0f);
  expectMtx(gimGlobalModelMtx, o.matrix);
  Mtx tr;
  objcbMatrixSetTR(&o, tr);
  expectMtx(gimGlobalModelMtxTR, tr);
  gpInfop->viewp = nullptr;
}

}  // namespace
