// Draw list: sort keys, the distance and group sorts, the opaque and translucent passes,
// per-group drawing and the 2D view around each 2D drawable.
#include <gtest/gtest.h>

#include "platform/include/host.h"
#include "srcSys/gimsys/gimsys.h"
#include "srcSys/syssub/gpcg.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/gpview.h"
#include "tests/sys/drawlist/fixture.h"

namespace {

using Events = std::vector<std::string>;

ObjCb* calledWith = nullptr;
void callback() {
  calledWith = dyncgCbp;
  drawEvents.push_back("cb");
}

class GpcgTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    gpcgSortInit(8);
    gpcgSortFirstInit();
    gpInfop = &gpInfo[0];
    cam = GpView{};
    cam.dist = 1000;
    cam.upy = 1;
    gpViewPrmSet(&cam);  // eye (0, 0, 1000), level
    gpViewViewingMtxSet(&cam);
    calledWith = nullptr;
  }
  void TearDown() override {
    gpcgSortExit();
    gpInfop->viewp = nullptr;
    DisplayTest::TearDown();
  }
  ObjCb* cb(ObjCb* cbp = nullptr) {
    EXPECT_EQ(objcbSlotEntry(&cbp, 0, OBJCB_TYPE_DYN, nullptr), 1);
    cbp->typeData[0] = reinterpret_cast<uintptr_t>(&callback);
    return cbp;
  }
  GpView cam;
};

TEST_F(GpcgTest, CameraDistanceKeysOrderFrontFarToNearThenBehind) {
  ObjCb* behind = cb();
  behind->tz = 2000;
  ObjCb* front = cb();
  ObjCb* nearer = cb();
  nearer->tz = 500;
  gpcgSet(behind, 0);
  gpcgSet(front, 0);
  gpcgSet(nearer, 0);
  EXPECT_FLOAT_EQ(front->gpcgDist, -100.0f);
  EXPECT_FLOAT_EQ(behind->gpcgDist, 100.0f);
  EXPECT_FLOAT_EQ(nearer->gpcgDist, -25.0f);
  gpcgSort(1);
  EXPECT_EQ(gpcgSortBufp[0].cbp, front);
  EXPECT_EQ(gpcgSortBufp[1].cbp, nearer);
  EXPECT_EQ(gpcgSortBufp[2].cbp, behind);

  // A camera looking down steeply (rotx 300, the eye above the target) judges by
  // elevation: its target is in front of it, a point above the eye behind it.
  cam.rotx = 300;
  gpViewPrmSet(&cam);
  ObjCb* target = cb();
  gpcgSet(target, 0);
  EXPECT_NEAR(target->gpcgDist, -100.0f, 1e-3f);
  ObjCb* above = cb(behind);
  above->ty = 2000;
  above->tz = 0;
  gpcgSet(above, 0);
  EXPECT_GT(above->gpcgDist, 0.0f);
}

TEST_F(GpcgTest, TwoDEntriesByGroupThenPriorityInTheirPass) {
  ObjCb* a = sprite(nullptr);
  a->tz = 5;
  ObjCb* b = sprite(nullptr);
  b->tz = 2;
  gpcgSet(a, 0);
  gpcgSet(b, 0);
  gpcgFlush(1, 3, 1, 1);
  EXPECT_EQ(drawEvents, (Events{"opa", "2d", "sp:o1", "/2d", "2d", "sp:o0", "/2d", "xlu"}));
  EXPECT_EQ(gpcgSortBufCnt, 0u);

  drawEvents.clear();
  a->grp = 0;
  b->grp = 1;
  gpcgSet(b, 0);
  gpcgSet(a, 0);
  gpcgFlush(1, 3, 0, 0);  // no 2D view, list kept
  EXPECT_EQ(drawEvents, (Events{"opa", "sp:o0", "xlu", "opa", "sp:o1", "xlu"}));
  EXPECT_EQ(gpcgSortBufCnt, 2u);
}

TEST_F(GpcgTest, TranslucentDrawablesAndCallbacksKeepToTheirPass) {
  ObjCb* half = sprite(nullptr, 128);
  ObjCb* cornered = box(nullptr, 255, 254);
  ObjCb* call = cb();
  call->tz = -500;  // behind the others' keys
  for (ObjCb* o : {half, cornered, call}) gpcgSet(o, 0);
  gpcgFlush(0, 0, 1, 0);
  EXPECT_EQ(drawEvents, (Events{"opa", "cb", "xlu", "sp:o0", "box:o1"}));
  EXPECT_EQ(calledWith, call);
  // A 3D callback draws with the object's matrices loaded.
  Mtx mv;
  PSMTXConcat(gpInfop->view, call->matrix, mv);
  EXPECT_EQ(call->matrixSet, 1);
  EXPECT_NEAR(hostGxState().posMtx[0][2][3], mv[2][3], 1e-3f);

  // A 2D callback gets no matrix.
  drawEvents.clear();
  call->status = 2;
  call->matrixSet = 0;
  gpcgSet(call, 0);
  gpcgFlush(1, 1, 1, 1);
  EXPECT_EQ(drawEvents, (Events{"opa", "cb"}));
  EXPECT_EQ(call->matrixSet, 0);
}

TEST_F(GpcgTest, ModelsAdvanceInTheOpaquePassAndDrawInBoth) {
  auto* ep = reinterpret_cast<GimEntryPrm*>(0x80);
  nameOf(ep, "m");
  ObjCb* m = model(nullptr, ep);
  m->sx = 3;
  gpcgSet(m, 0);
  gpcgFlush(1, 3, 1, 1);
  EXPECT_EQ(drawEvents, (Events{"opa", "motion:m", "texanm:m", "matrix:m", "disp:m", "xlu", "disp:m"}));
  EXPECT_EQ(ScX, 3.0f);
  EXPECT_EQ(m->matrixSet, 1);
}

TEST_F(GpcgTest, HiddenSlotsAndAFullListAreNotAdded) {
  ObjCb* b = box(nullptr);
  boxes[0].flag = BOXFCB_FLAG_HIDE;
  ObjCb* s = sprite(nullptr);
  sprites[0].flag = SPCB_FLAG_HIDE;
  auto* ep = reinterpret_cast<GimEntryPrm*>(0x90);
  ObjCb* m = model(nullptr, ep);
  hiddenModels.push_back(ep);
  for (ObjCb* o : {b, s, m}) gpcgSet(o, 0);
  EXPECT_EQ(gpcgSortBufCnt, 0u);

  sprites[0].flag = 0;
  sprites[0].alpha = 255;
  for (int i = 0; i < 9; ++i) gpcgSet(s, 0);
  EXPECT_EQ(gpcgSortBufCnt, 8u);
  s->tz = 7;
  gpcgSet(s, 0);  // dropped: its key is not touched either
  EXPECT_EQ(s->gpcgDist, 0.0f);
}

TEST_F(GpcgTest, UnsortedListRunsByNeighbouringGroups) {
  ObjCb* a = sprite(nullptr);
  ObjCb* b = sprite(nullptr);
  ObjCb* c = box(nullptr, 128, 128);
  a->grp = 1;
  b->grp = 0;
  c->grp = 1;
  for (ObjCb* o : {a, b, c}) gpcgSet(o, 0);
  gpcgFlush(0, 3, 1, 0);
  EXPECT_EQ(drawEvents, (Events{"opa", "sp:o0", "xlu", "opa", "sp:o1", "xlu", "opa", "xlu", "box:o2"}));

  drawEvents.clear();
  gpcgSet(a, 0);
  gpcgFlush(1, 9, 1, 0);  // an unknown display type draws nothing
  EXPECT_TRUE(drawEvents.empty());
  EXPECT_EQ(gpcgSortBufCnt, 0u);
}

}  // namespace
