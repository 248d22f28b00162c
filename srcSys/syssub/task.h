// Task scheduler: 64 numbered task slots run once per frame in ascending 16-bit priority,
// in creation order among equals, with a system pause that skips tasks whose pause word is
// nonzero.
#pragma once

#include "common/types.h"

constexpr int TASKCB_MAX = 64;

typedef void (*TaskFunc)();

struct TaskCb {
  s16 status;    // 0 free, 1 running, 2 sleeping
  s16 next;      // next task to run, -1 at the tail
  s16 back;      // previous task, -1 at the head
  u16 priority;  // lower runs first
  TaskFunc entryfunc;
  s32 phase;
  s32 pause;  // nonzero: skipped while the system pause is on
  s32 work;
};

extern TaskCb taskcb[TASKCB_MAX];
extern s16 taskcbTopNum;
extern s16 taskcbLastNum;
extern s32 taskcbRunNum;
extern s32 taskcbNextRunNum;
extern u32 taskcbPauseFlag;

void taskcbInit();
void taskcbExec(s32 tasknum, void* func, u16 priority);
void taskcbKill(s32 tasknum);
s32 taskcbCheck(s32 tasknum);
void taskcbSleep(s32 tasknum);
void taskcbWakeup(s32 tasknum);
void taskcbFuncSet(s32 tasknum, void* func);
void taskcbPauseSet(s32 tasknum, s32 flag);
void taskcbPhaseSet(s32 tasknum, s32 phase);
s32 taskcbPhaseGet(s32 tasknum);
s32 taskcbNumGet();
void taskcbSysFuncSet(void* func);
void taskcbSysSleep();
void taskcbSysPauseSet(u32 flag);
void taskcbCont();

// Task functions travel as void* in the game's interface; these keep the casts in one place.
inline void* taskFuncPtr(TaskFunc f) { return reinterpret_cast<void*>(f); }
