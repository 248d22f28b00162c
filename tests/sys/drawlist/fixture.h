// A display-object pool in heap 1 with small record pools for the box, sprite and model
// kinds, and a clean recorder.
#pragma once

#include "srcSys/syssub/boxf.h"
#include "srcSys/syssub/gimcg.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/spcg.h"
#include "tests/support/sys_fixture.h"
#include "tests/sys/drawlist/recorder.h"

class DisplayTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    drawEvents.clear();
    hiddenModels.clear();
    objPoolUp(4);
    for (int i = 0; i < 4; ++i) nameOf(&objcb[i], "o" + std::to_string(i));
    boxes[0] = boxes[1] = BoxfCb{};
    boxfcbBufp = boxes;
    boxfcbBufSize = 2;
    boxfcbBufCnt = 0;
    for (SpCb& s : sprites) s = SpCb{};
    spcbBufp = sprites;
    spcbBufSize = 2;
    spcbBufCnt = 0;
    for (GimCb& g : models) g = GimCb{};
    gimcbBufp = models;
    gimcbBufSize = 2;
    gimcbBufCnt = 0;
  }
  void TearDown() override {
    boxfcbBufp = nullptr;
    spcbBufp = nullptr;
    gimcbBufp = nullptr;
    boxfcbBufSize = spcbBufSize = gimcbBufSize = 0;
    objcbSysInit();
    SysTest::TearDown();
  }
  // Slot 0 of a new object (or of cbp) as a box with the given corner alphas.
  ObjCb* box(ObjCb* cbp, u8 alpha = 255, u8 lastAlpha = 255) {
    void* rec = nullptr;
    EXPECT_EQ(objcbSlotEntry(&cbp, 0, OBJCB_TYPE_BOXF, &rec), 1);
    BoxfCb* b = static_cast<BoxfCb*>(rec);
    b->a0 = b->a1 = b->a2 = alpha;
    b->a3 = lastAlpha;
    return cbp;
  }
  ObjCb* sprite(ObjCb* cbp, u8 alpha = 255) {
    void* rec = nullptr;
    EXPECT_EQ(objcbSlotEntry(&cbp, 0, OBJCB_TYPE_SP, &rec), 1);
    static_cast<SpCb*>(rec)->alpha = alpha;
    return cbp;
  }
  ObjCb* model(ObjCb* cbp, GimEntryPrm* ep) {
    void* rec = nullptr;
    EXPECT_EQ(objcbSlotEntry(&cbp, 0, OBJCB_TYPE_GIM, &rec), 1);
    static_cast<GimCb*>(rec)->ep = ep;
    return cbp;
  }
  BoxfCb boxes[2];
  SpCb sprites[2];
  GimCb models[2];
};
