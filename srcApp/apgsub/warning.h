// Microphone warning (task 12): while armed in voice-answer mode, a missing microphone
// covers the screen with the warning picture and freezes the game through the system
// pause, letting only the service tasks and the excepted tasks run on.
#pragma once

#include "common/types.h"

struct ObjCb;

// Bits of UWarnCb::flg.
enum : u32 {
  UWARN_FLG_ARMED = 0x80000000u,
  UWARN_FLG_DISP = 0x08000000u,   // the picture is shown
  UWARN_FLG_PAUSE = 0x00000001u,  // release the system pause on stop
};

constexpr s32 UWARN_EXCEPT_NUM = 8;

struct UWarnCb {
  u32 flg;
  ObjCb* cbp;                    // the picture while it is shown
  s32 scr;                       // screen mask of the picture
  s32 seq;                       // 0 watching, 1 picture shown
  s32 taskno[UWARN_EXCEPT_NUM];  // tasks that keep running in a pause; 0 free
};
extern UWarnCb uwarncb;

void uWarningEntry();
void uWarningCont();
void uWarningReq(s32 scr);
void uWarningStop();
// 1 when stored; 0 for task 0, a number outside the task table or a full list.
s32 uWarningExceptTaskReq(s32 taskno);
void uWarningExceptTaskSet();
s32 uWarningDispCk();  // nonzero while the warning is shown
