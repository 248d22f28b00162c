// End checks of a model motion and a cell animation, and the cell animation's stop flag.
#include <gtest/gtest.h>

#include <vector>

#include "common/byteorder.h"
#include "srcApp/apgsub/usub.h"
#include "srcApp/apgsub4/gs4sub.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/works0/works0.h"
#include "tests/app/mic/fake_cell.h"
#include "tests/app/screen/fake_gim.h"

namespace {

using EndChkTest = ModelSlotTest;

TEST_F(EndChkTest, ModelMotionEndsOneFrameStepBeforeItsLength) {
  ObjCb* o = gimcgInitAdd(nullptr, 0, 7, 1);
  ASSERT_NE(o, nullptr);
  FakeGimSlot* s = fakeGimSlot(o);
  s->maxTime = 10.0f;
  struct Case {
    f32 rate, time;
    s32 end;
  };
  for (const Case& c : {Case{1, 8.5f, 0}, Case{1, 9, 1}, Case{2, 8, 1}, Case{2, 7.9f, 0}}) {
    mainCpuFrameRate = c.rate;
    s->time = c.time;
    EXPECT_EQ(uGimcgMotEndChk(o, 0), c.end) << c.rate << " " << c.time;
  }
  EXPECT_EQ(uDtsAnmcgTimeEndChk(o, 0), 1);  // no cell animation: key 0 of 0
  EXPECT_EQ(gs4AnmcgAnimateGet(o, 0), 0);
  objcbClear(o);
}

TEST_F(EndChkTest, CellAnimationEndAndStopFlag) {
  // Pattern data with one empty pattern; time data with one mode of four keys.
  std::vector<u8> pat(16, 0), tim(12 + 12 + 4 * 8, 0);
  putBe32(&pat[8], 12);
  putBe32(&tim[8], 12);
  putBe32(&tim[12], 4);
  for (u32 k = 0; k < 4; ++k) putBe32(&tim[28 + 8 * k], 1);
  ObjCb* o = dtsAnmcgInit(nullptr, 0, 0, reinterpret_cast<s8*>(pat.data()), reinterpret_cast<s8*>(tim.data()), 0);
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(dtsAnmcgDatacntKosuGet(o, 0), 4);
  struct Case {
    f32 rate;
    s16 key;
    s32 end;
  };
  for (const Case& c : {Case{1, 2, 0}, Case{1, 3, 1}, Case{1.5f, 2, 0}, Case{2, 2, 1}}) {
    mainCpuFrameRate = c.rate;
    fakeAnm(o)->datacnt = c.key;
    EXPECT_EQ(uDtsAnmcgTimeEndChk(o, 0), c.end) << c.rate << " " << c.key;
  }
  EXPECT_EQ(gs4AnmcgAnimateGet(o, 0), 0);
  dtsAnmcgAnimateSet(o, 0, 1);
  EXPECT_EQ(gs4AnmcgAnimateGet(o, 0), 1);
  objcbClear(o);
}

}  // namespace
