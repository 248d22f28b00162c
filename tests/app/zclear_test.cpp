// Depth-clear objects: entry and exit of the task-driven ones, the per-screen ones following
// their cameras, and the depth-only quad they draw.
#include <gtest/gtest.h>

#include "platform/include/host.h"
#include "srcApp/apgsub/uzclr.h"
#include "srcApp/apqsub/qszclear.h"
#include "srcSys/syssub/boxf.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/task.h"
#include "tests/support/sys_fixture.h"

namespace {

// Checks depth-clear objects made two ways: one per task, tracked in a record pool, and one per
// screen, held in a global table. The tests create objects, change the camera views, run the task
// loop or the control call, then read back the objects. Each test needs the object pool that SetUp
// raises first.
class ZClearTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    objPoolUp(16);
  }
  void TearDown() override {
    uZclrcbFree();
    // The table is global and outlives the test, so its object pointers are dropped before the
    // pool behind them is freed.
    qsZClearDef = {};
    objcbFree();
    SysTest::TearDown();
  }
};

TEST_F(ZClearTest, EntryMakesObjectAndTaskFollowsCameraZero) {
  uZclrcbAlloc(4);
  uZclrEntry(2, 10, 5, 0x4);
  const UZclrCb& r = uZclrcbp[2];
  ASSERT_TRUE(r.flg & U_ZCLR_USE);
  ASSERT_NE(r.cbp, nullptr);
  EXPECT_EQ(r.task, 10);
  EXPECT_EQ(r.cbp->grp, 10000);
  EXPECT_EQ(r.cbp->scr, 0x4);
  EXPECT_EQ(taskcbCheck(10), 1);
  gpViewBuf[0].atx = 5;
  gpViewBuf[0].aty = 6;
  gpViewBuf[0].atz = 7;
  gpViewBuf[0].rotx = 30;
  gpViewBuf[0].roty = 45;
  gpViewBuf[0].rotz = 0;
  // The views changed after entry, so the object can match them only if its task runs here and
  // copies them.
  taskcbCont();
  EXPECT_EQ(r.cbp->tx, 5);
  EXPECT_EQ(r.cbp->tz, 7);
  EXPECT_EQ(r.cbp->rx, 30);
  EXPECT_EQ(r.cbp->ry, 45);
  EXPECT_EQ(r.cbp->mtxXYZ[0], 2);
  EXPECT_EQ(r.cbp->mtxXYZ[1], 0);
  EXPECT_EQ(r.cbp->mtxXYZ[2], 1);
}

TEST_F(ZClearTest, EntryOutsideFourOrPoolMakesNothing) {
  uZclrcbAlloc(2);
  const u32 before = objcbCnt;
  uZclrEntry(4, 10, 5, 1);  // only four entries exist
  // Index 3 passes the limit of four but not this pool's size, so both bounds are needed.
  uZclrEntry(3, 11, 5, 1);  // beyond the pool of two
  EXPECT_EQ(objcbCnt, before);
  EXPECT_EQ(taskcbCheck(10), 0);
  EXPECT_EQ(taskcbCheck(11), 0);
}

TEST_F(ZClearTest, AllExitSkipsRecordsWhoseTaskIsGone) {
  uZclrcbAlloc(4);
  uZclrEntry(0, 10, 5, 1);
  uZclrEntry(1, 11, 5, 1);
  // Killing the task directly leaves record 1 still naming task 11 and its object; the exit must
  // leave such a record untouched.
  taskcbKill(11);  // someone else freed this slot
  uZclrAllExit();
  EXPECT_EQ(uZclrcbp[0].task, -1);
  EXPECT_EQ(uZclrcbp[0].cbp, nullptr);
  EXPECT_EQ(taskcbCheck(10), 0);
  EXPECT_EQ(uZclrcbp[1].task, 11);
  EXPECT_NE(uZclrcbp[1].cbp, nullptr);
}

TEST_F(ZClearTest, PerScreenObjectsFollowTheirCameras) {
  qsZClearInit();
  for (s32 i = 0; i < 8; ++i) {
    ASSERT_NE(qsZClearDef.cbBuf[i], nullptr);
    // One bit per screen: index 3 gives mask 8.
    EXPECT_EQ(qsZClearDef.cbBuf[i]->scr, 1 << i);
    EXPECT_EQ(qsZClearDef.cbBuf[i]->grp, 10000);
  }
  gpViewBuf[3].roty = 90;
  gpViewBuf[3].atx = -12;
  qsZClearCtrl();
  EXPECT_EQ(qsZClearDef.cbBuf[3]->ry, 90);
  EXPECT_EQ(qsZClearDef.cbBuf[3]->tx, -12);
  qsZClearExit();
  for (ObjCb* cbp : qsZClearDef.cbBuf) EXPECT_EQ(cbp, nullptr);
  // Every pointer is null by now, so the control call has to skip empty entries.
  qsZClearCtrl();  // nothing left to move
}

TEST_F(ZClearTest, DrawWritesDepthOnly) {
  const size_t before = hostGxPending().size();
  qsZClearDynFunc();
  ASSERT_EQ(hostGxPending().size(), before + 1);
  const HostGxPrimitive& q = hostGxPending().back();
  ASSERT_EQ(q.vertices.size(), 4u);
  EXPECT_FLOAT_EQ(q.vertices[0].pos[0], -10320.0f);
  EXPECT_FLOAT_EQ(q.vertices[0].pos[1], 9760.0f * 0.93333334f);
  EXPECT_FLOAT_EQ(q.vertices[2].pos[2], -10000.0f);
  EXPECT_EQ(q.state.colorUpdate, 0);
  EXPECT_EQ(q.state.alphaUpdate, 0);
  EXPECT_EQ(q.state.zFunc, GX_ALWAYS);
  EXPECT_EQ(q.state.zUpdate, 1);
  // The quad keeps the state it was drawn with, while the current state must have colour and alpha
  // writes back on for later drawing.
  EXPECT_EQ(hostGxState().colorUpdate, 1);
  EXPECT_EQ(hostGxState().alphaUpdate, 1);
}

}  // namespace
