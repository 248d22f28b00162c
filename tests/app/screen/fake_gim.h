// Recording stand-ins for the model display slots: a slot's model, motion, switches and a
// motion clock that gimcgChg advances by the frame step.
#pragma once

#include <array>
#include <map>

#include "common/types.h"
#include "srcSys/syssub/gimcg.h"
#include "srcSys/syssub/objcb.h"
#include "tests/app/mic/fake_cell.h"

struct FakeGimSlot {
  s32 model = 0, motion = 0, texanm = 0;
  bool hidden = false, stopped = true, zmode = false;
  f32 time = 0.0f, maxTime = 10.0f;
};
struct FakeGim {
  std::array<GimCb, 8> pool{};
  std::map<const GimCb*, FakeGimSlot> slots;
  void reset();  // also points the slot pool at `pool`
  void release();
};
extern FakeGim fakeGim;
FakeGimSlot* fakeGimSlot(ObjCb* cbp);

// The fake cell layer of MicTest with the recording model slots beside it.
class ModelSlotTest : public MicTest {
 protected:
  void SetUp() override {
    MicTest::SetUp();
    fakeGim.reset();
  }
  void TearDown() override {
    fakeGim.release();
    MicTest::TearDown();
  }
};
