// Task scheduler: one doubly linked run list through the static slot table.
#include "srcSys/syssub/task.h"

// Tasks sit in a fixed table, linked by slot number in ascending priority, and taskcbCont runs
// them by walking that list once per call. taskcbExec links a slot in and taskcbKill takes it out;
// both also correct taskcbNextRunNum, so a running task may create or kill others without breaking
// the walk. Sleeping and paused tasks stay linked and are merely passed over.
TaskCb taskcb[TASKCB_MAX];
s16 taskcbTopNum = -1;
s16 taskcbLastNum = -1;
s32 taskcbRunNum = -1;
s32 taskcbNextRunNum = -1;
u32 taskcbPauseFlag = 0;

namespace {
TaskFunc asTaskFunc(void* func) { return reinterpret_cast<TaskFunc>(func); }
}  // namespace

void taskcbInit() {
  taskcbTopNum = taskcbLastNum = -1;
  taskcbRunNum = taskcbNextRunNum = -1;
  taskcbPauseFlag = 0;
  for (TaskCb& t : taskcb) t = {0, -1, -1, 0, nullptr, 0, 0, 0};
}

void taskcbExec(s32 tasknum, void* func, u16 priority) {
  TaskCb& t = taskcb[tasknum];
  // A slot in use is left untouched: the old task must be killed before its number can be taken
  // again.
  if (t.status != 0) return;
  t.status = 1;
  t.priority = priority;
  t.entryfunc = asTaskFunc(func);
  // A new task obeys the system pause until taskcbPauseSet clears this word.
  t.pause = 1;
  t.work = 0;
  t.phase = 0;
  const s16 self = static_cast<s16>(tasknum);
  if (taskcbTopNum < 0) {
    t.next = t.back = -1;
    taskcbTopNum = taskcbLastNum = self;
    return;
  }
  // Walk back from the tail to the last task that runs no later than the new one.
  s16 f = taskcbLastNum;
  while (f >= 0 && taskcb[f].priority > priority) f = taskcb[f].back;
  // The search stops at an equal priority, so with 5, 10, 10, 20 in the list a new 10 goes between
  // the second 10 and the 20.
  if (f >= 0) {
    t.back = f;
    t.next = taskcb[f].next;
    if (t.next >= 0)
      taskcb[t.next].back = self;
    else
      taskcbLastNum = self;
    taskcb[f].next = self;
    if (f == taskcbRunNum) taskcbNextRunNum = self;  // runs right after its creator
  } else {
    t.back = -1;
    t.next = taskcbTopNum;
    taskcb[taskcbTopNum].back = self;
    taskcbTopNum = self;
  }
}

void taskcbKill(s32 tasknum) {
  TaskCb& t = taskcb[tasknum];
  if (t.status == 0) return;
  t.status = 0;
  // When the task due next is killed, the walk moves on to its successor.
  if (tasknum == taskcbNextRunNum) taskcbNextRunNum = t.next;
  if (t.back >= 0)
    taskcb[t.back].next = t.next;
  else
    taskcbTopNum = t.next;
  if (t.next >= 0)
    taskcb[t.next].back = t.back;
  else
    taskcbLastNum = t.back;
}

s32 taskcbCheck(s32 tasknum) { return taskcb[tasknum].status != 0 ? 1 : 0; }

void taskcbSleep(s32 tasknum) {
  if (taskcb[tasknum].status == 1) taskcb[tasknum].status = 2;
}

void taskcbWakeup(s32 tasknum) {
  if (taskcb[tasknum].status == 2) taskcb[tasknum].status = 1;
}

void taskcbFuncSet(s32 tasknum, void* func) {
  taskcb[tasknum].entryfunc = asTaskFunc(func);
  taskcb[tasknum].phase = 0;
}

void taskcbPauseSet(s32 tasknum, s32 flag) { taskcb[tasknum].pause = flag; }
void taskcbPhaseSet(s32 tasknum, s32 phase) { taskcb[tasknum].phase = phase; }
s32 taskcbPhaseGet(s32 tasknum) { return taskcb[tasknum].phase; }
s32 taskcbNumGet() { return taskcbRunNum; }
void taskcbSysFuncSet(void* func) { taskcbFuncSet(0, func); }
// Slot 0 stays linked with no function, so taskcbCont passes it over until taskcbSysFuncSet
// supplies one.
void taskcbSysSleep() { taskcbFuncSet(0, nullptr); }
void taskcbSysPauseSet(u32 flag) { taskcbPauseFlag = flag; }

void taskcbCont() {
  for (s32 n = taskcbTopNum; n >= 0; n = taskcbNextRunNum) {
    TaskCb& t = taskcb[n];
    taskcbRunNum = n;
    taskcbNextRunNum = t.next;  // read before the task runs: it may kill or create tasks
    if (t.status == 0) continue;
    if (taskcbPauseFlag != 0 && t.pause != 0) continue;
    if (t.status == 1 && t.entryfunc) t.entryfunc();
  }
}
