// Screen boxes, box slots, lines and callback slots, drawn through the host GX record.
#include <gtest/gtest.h>

#include "platform/include/host.h"
#include "srcSys/syssub/boxf.h"
#include "srcSys/syssub/gpcg.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/objcb.h"
#include "tests/support/sys_fixture.h"

namespace {

// Draws coloured boxes, lines and callback slots, then checks the vertices and state left in the
// host GX record. The fixture keeps its pools small, four objects with two box slots and two
// screen boxes, so a few calls exhaust them. Drawing a slot needs a free screen box as well, which
// boxfcgSet borrows and has given back by the time it returns.
class BoxTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    objPoolUp(4);
    gpBoxfSysInit(2);
    boxfcgSysInit(2);
  }
  void TearDown() override {
    // Objects go first, while the pools behind their slots still exist; the pools then close in
    // the reverse order of SetUp.
    objcbAllClear();
    boxfcgSysExit();
    gpBoxfSysExit();
    objcbFree();
    SysTest::TearDown();
  }
  // Numbers the colour bytes 1 to 12 in corner order, so a swapped corner or channel shows. The
  // result is null when no slot is left.
  static ObjCb* colourBox(ObjCb* cbp, s32 w, s32 h) {
    return boxfcgInit(cbp, 0, w, h, 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255);
  }
};

TEST_F(BoxTest, FullScreenSlotCoversTheFrameAndGivesItsScreenBoxBack) {
  ObjCb* o = colourBox(nullptr, 640, 480);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(boxfcbBufCnt, 1);
  boxfcgSet(o, 0);
  ASSERT_EQ(hostGxPending().size(), 1u);
  const HostGxPrimitive& q = hostGxPending()[0];
  EXPECT_EQ(q.type, GX_QUADS);
  // x loses 320 and y becomes (y - 240) * 0.93333334, so y 0 gives -224 and y 480 gives 224.
  const f32 want[4][2] = {{-320, -224}, {320, -224}, {320, 224}, {-320, 224}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(q.vertices[i].pos[0], want[i][0]) << i;
    EXPECT_FLOAT_EQ(q.vertices[i].pos[1], want[i][1]) << i;
    EXPECT_EQ(q.vertices[i].color[0], 1 + 3 * i) << i;
    EXPECT_EQ(q.vertices[i].color[2], 3 + 3 * i) << i;
  }
  EXPECT_EQ(q.state.blendSrc, GX_BL_SRCALPHA);
  EXPECT_EQ(q.state.alphaComp0, GX_GREATER);
  EXPECT_EQ(q.state.numTexGens, 0);
  EXPECT_EQ(gpBoxfBufCnt, 0u);
  EXPECT_EQ(gpBoxfBufp[0].status, 0);
  EXPECT_EQ(static_cast<BoxfCb*>(objcbSlotRecord(o, 0, OBJCB_TYPE_BOXF))->boxfp, nullptr);
}

TEST_F(BoxTest, SlotIsPlacedByItsObjectAndIgnoresRotationAndScale) {
  ObjCb* o = boxfcgInitBoxFill(nullptr, 0, 100, 60, 9, 9, 9, 128);
  o->tx = 20;
  o->ty = 30;
  // Scale 3 would make the box 300 wide; the corners must stay at 20 - 320 = -300 and 120 - 320 =
  // -200.
  o->rz = 45;
  o->sx = 3;
  boxfcgSet(o, 0);
  const HostGxPrimitive& q = hostGxPending().at(0);
  EXPECT_FLOAT_EQ(q.vertices[0].pos[0], -300.0f);
  EXPECT_FLOAT_EQ(q.vertices[0].pos[1], (30.0f - 240.0f) * 0.93333334f);
  EXPECT_FLOAT_EQ(q.vertices[2].pos[0], -200.0f);
  EXPECT_FLOAT_EQ(q.vertices[2].pos[1], (90.0f - 240.0f) * 0.93333334f);
  EXPECT_EQ(q.vertices[3].color[3], 128);
}

TEST_F(BoxTest, CornerAlphaChoosesThePass) {
  gpcgSortInit(4);
  ObjCb* o = colourBox(nullptr, 10, 10);
  o->scr = 1;
  u8 a[4];
  // Round 0 has every alpha at 255 and draws only for dispType 1. Its closing boxfcgXluSet lowers
  // one corner to 128, which is enough to move the box to dispType 2 in round 1.
  for (int round = 0; round < 2; ++round) {
    for (s32 dispType : {1, 2}) {
      gpcgSet(o, 0);
      const size_t before = hostGxPending().size();
      gpcgFlush(0, dispType, 1, 1);
      const bool drawn = hostGxPending().size() > before;
      EXPECT_EQ(drawn, (dispType == 1) == (round == 0)) << round << " " << dispType;
    }
    boxfcgXluSet(o, 0, 255, 255, 255, 128);
    EXPECT_EQ(boxfcgXluGet(o, 0, &a[0], &a[1], &a[2], &a[3]), 255);
    EXPECT_EQ(a[3], 128);
  }
  gpcgSortExit();
}

TEST_F(BoxTest, DisplaySwitchAndMissingScreenBox) {
  ObjCb* o = colourBox(nullptr, 10, 10);
  BoxfCb* b = static_cast<BoxfCb*>(objcbSlotRecord(o, 0, OBJCB_TYPE_BOXF));
  boxfcgDispSet(o, 0, 2);
  EXPECT_EQ(b->flag, BOXFCB_FLAG_HIDE);
  boxfcgDispSet(o, 0, 2);
  EXPECT_EQ(b->flag, 0);
  boxfcgDispSet(o, 0, 1);
  boxfcgSet(o, 0);
  EXPECT_TRUE(hostGxPending().empty());
  // Shown again, so that the empty record below can only come from the missing screen box.
  boxfcgDispSet(o, 0, 0);
  // Both screen boxes held by the caller: the slot is not drawn and nothing is written.
  GpBoxf* held[2] = {gpBoxfInitBoxFill(0, 0, 1, 1, 0, 0, 0, 0), gpBoxfInitBoxFill(0, 0, 1, 1, 0, 0, 0, 0)};
  EXPECT_EQ(gpBoxfInitBoxFill(0, 0, 1, 1, 0, 0, 0, 0), nullptr);
  boxfcgSet(o, 0);
  EXPECT_TRUE(hostGxPending().empty());
  EXPECT_EQ(gpBoxfBufCnt, 2u);
  gpBoxfClear(held[0]);
  // A repeated clear must not count down again, or the unsigned count would wrap once held[1] is
  // cleared.
  gpBoxfClear(held[0]);
  gpBoxfClear(held[1]);
  EXPECT_EQ(gpBoxfBufCnt, 0u);
}

TEST_F(BoxTest, FullSlotPoolTakesNoObject) {
  ObjCb* a = colourBox(nullptr, 1, 1);
  colourBox(nullptr, 1, 1);
  // Only two of the four objects are taken, so the next call fails for want of a slot, not of an
  // object.
  const u32 taken = objcbCnt;
  EXPECT_EQ(colourBox(nullptr, 1, 1), nullptr);
  EXPECT_EQ(objcbCnt, taken);
  EXPECT_EQ(colourBox(a, 5, 5), a);  // the same kind again: its record is reused
  EXPECT_EQ(boxfcbBufCnt, 2);
  EXPECT_EQ(static_cast<BoxfCb*>(objcbSlotRecord(a, 0, OBJCB_TYPE_BOXF))->width, 5);
}

TEST_F(BoxTest, LineKeepsXAndZAndScalesY) {
  GpPolyVtx v[2] = {{10, 100, -5, 1, 2, 3, 4}, {-10, -50, 7, 5, 6, 7, 8}};
  gpPolyLine(v);
  const HostGxPrimitive& l = hostGxPending().at(0);
  EXPECT_EQ(l.type, GX_LINES);
  EXPECT_FLOAT_EQ(l.vertices[0].pos[0], 10.0f);
  EXPECT_FLOAT_EQ(l.vertices[0].pos[1], 93.333334f);
  EXPECT_FLOAT_EQ(l.vertices[1].pos[2], 7.0f);
  EXPECT_EQ(l.vertices[1].color[3], 8);
  EXPECT_EQ(l.state.zFunc, GX_LESS);
  EXPECT_EQ(l.state.blendSrc, GX_BL_ONE);
  EXPECT_EQ(l.state.blendDst, GX_BL_ZERO);
}

// The callback has no parameters; it learns its object from dyncgCbp, which must be set before
// dyncgSet calls it.
ObjCb* seen = nullptr;
void callback() { seen = dyncgCbp; }

TEST_F(BoxTest, CallbackSlotAndDimension) {
  ObjCb* o = dyncgInit(nullptr, 0, reinterpret_cast<void*>(&callback));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->type[0], OBJCB_TYPE_DYN);
  dyncgSet(o, 0);
  EXPECT_EQ(seen, o);
  dyncgDimensionSet(o, 0, 1);
  EXPECT_EQ(o->status, 2u);
  dyncgDimensionSet(o, 0, 0);
  EXPECT_EQ(o->status, 1u);
  // Last entry of the pool, not taken in this test: its status must stay 0 instead of becoming the
  // 2 a live object gets.
  ObjCb* freeObj = &objcb[3];
  dyncgDimensionSet(freeObj, 0, 1);
  EXPECT_EQ(freeObj->status, 0u);
}

}  // namespace
