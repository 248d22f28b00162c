// Microphone warning: task 12 watches the voice front end's microphone-present bit once a
// scene has armed it, and holds the game behind the warning picture while it is missing.
#include "srcApp/apgsub/warning.h"

#include "srcApp/apgsub/uvrs.h"
#include "srcApp/apqsub/qsplay.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/audsys/audsys.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/task.h"

UWarnCb uwarncb;

namespace {

constexpr s32 kTaskNum = 12;
constexpr u16 kTaskPrio = 5;
// The picture: bank 0 from the resident items of data group 1.
constexpr s32 kBank = 0;
constexpr s32 kGrp = 1;
constexpr s32 kImgDat = 57, kColDat = 58, kPatDat = 59;
constexpr s32 kPicGrp = 255;
constexpr f32 kPicZ = 100.0f;
// Service tasks that run through every pause: soft reset, disc load queue, quiz read
// queue, question loader.
constexpr s32 kServiceTasks[] = {1, 2, 9, 11};
constexpr s32 kPauseMenuTask = 13, kVoiceTask = 10;

void removePicture() {
  uwarncb.flg &= ~UWARN_FLG_DISP;
  if (uwarncb.cbp) objcbClear(uwarncb.cbp);
  uwarncb.cbp = nullptr;
  uwarncb.seq = 0;
}

void showPicture() {
  UWarnCb& w = uwarncb;
  dtscgImgBankSetAdd(kBank, kGrp, kImgDat);
  dtscgColBankSetAdd(kBank, kGrp, kColDat);
  w.flg |= UWARN_FLG_DISP;
  w.cbp = dtsAnmcgInitPatAdd(nullptr, 0, kBank, kGrp, kPatDat, 0);
  if (w.cbp) {
    w.cbp->grp = kPicGrp;
    w.cbp->scr = w.scr;
    w.cbp->tz = kPicZ;
  }
  w.seq = 1;
  taskcbSysPauseSet(1);
  taskcbPauseSet(kPauseMenuTask, 1);
  taskcbPauseSet(kVoiceTask, 1);
  taskcbPauseSet(kTaskNum, 0);
  uWarningExceptTaskSet();
  apAudStreamStop();
}

}  // namespace

void uWarningEntry() {
  uwarncb = UWarnCb{};
  taskcbExec(kTaskNum, taskFuncPtr(uWarningCont), kTaskPrio);
}

void uWarningCont() {
  UWarnCb& w = uwarncb;
  switch (w.seq) {
    case 0:
      if ((w.flg & UWARN_FLG_ARMED) && qsPlayFadedInChk() && uVrsMicSetProbeCk() == 0) showPicture();
      break;
    case 1:
      if (uVrsMicSetProbeCk() != 0) {
        removePicture();
        taskcbSysPauseSet(0);
      }
      break;
    default: break;
  }
}

void uWarningReq(s32 scr) {
  if (gamePrm.xQuizMode != 0) return;
  uwarncb.scr = scr;
  uwarncb.flg |= UWARN_FLG_ARMED;
}

// A shown warning holds the system pause that it set; stopping it lets the game go on, so
// that a scene that stops the warning is never left frozen behind a picture that is gone.
void uWarningStop() {
  UWarnCb& w = uwarncb;
  if (w.flg & UWARN_FLG_ARMED) {
    const bool shown = (w.flg & UWARN_FLG_DISP) != 0;
    if ((w.flg & UWARN_FLG_PAUSE) || shown) taskcbSysPauseSet(0);
    if (shown) removePicture();
    w.seq = 0;
    w.flg &= ~UWARN_FLG_ARMED;
  }
  for (s32& t : w.taskno) t = 0;
}

s32 uWarningExceptTaskReq(s32 taskno) {
  if (taskno <= 0 || taskno >= TASKCB_MAX) return 0;
  for (s32& t : uwarncb.taskno) {
    if (t == 0) {
      t = taskno;
      return 1;
    }
  }
  return 0;
}

void uWarningExceptTaskSet() {
  for (s32 t : kServiceTasks) taskcbPauseSet(t, 0);
  for (s32 t : uwarncb.taskno) {
    if (t != 0) taskcbPauseSet(t, 0);
  }
}

s32 uWarningDispCk() { return static_cast<s32>(uwarncb.flg & UWARN_FLG_DISP); }
