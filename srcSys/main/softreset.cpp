// Soft reset (task 1): B, X and START held together on the first pad for 60 frame steps
// request a reset, once a start-up countdown has run and the buttons were released.
#include "platform/include/pad.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/pad.h"
#include "srcSys/syssub/task.h"
#include "srcSys/works0/works0.h"

SoftReset softResetBuf;

namespace {
constexpr u16 kCombination = PAD_BUTTON_B | PAD_BUTTON_X | PAD_BUTTON_START;
constexpr s32 kCountdown = 60;
constexpr s32 kHoldSteps = 60;
constexpr s32 kTask = 1;
constexpr u16 kPriority = 0xFFFF;

bool combinationHeld() { return (padnml & kCombination) == kCombination; }
}  // namespace

void softResetEntry() {
  softResetBuf.reStartOnFlag = kCountdown;
  softResetBuf.timer = 0;
  softResetBuf.execFuncp = nullptr;
  taskcbExec(kTask, taskFuncPtr(softResetCont), kPriority);
  taskcbPauseSet(kTask, 0);  // keeps running while the task system is paused
}

void softResetCont() {
  SoftReset& s = softResetBuf;
  if (s.reStartOnFlag > 1) {
    s.reStartOnFlag -= 1;
  } else if (s.reStartOnFlag == 1) {
    if (!combinationHeld()) s.reStartOnFlag = 0;
  } else if (s.reStartOnFlag == 0) {
    if (combinationHeld()) {
      s.timer = static_cast<s32>(static_cast<f32>(s.timer) + mainCpuFrameRate);
      if (s.timer >= kHoldSteps) {
        s.timer = 0;
        mainResetSet();
      }
    } else {
      s.timer = 0;
    }
  }
}

void softResetStatusClear() { softResetBuf.status = 0; }
void softResetExecFuncSet(void* func) { softResetBuf.execFuncp = reinterpret_cast<SoftResetFunc>(func); }
void softResetEnable() {}
void softResetDisable() {}
