// Cover-open watcher task.
#include "srcApp/apqsub/qsopencover.h"

#include "srcApp/apgsub/usound.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/task.h"

// Stops the audio stream on a disc error while a scene's task slot runs the watcher: the entry
// call starts the init step, which installs the hook and hands the slot to the per-frame step, and
// the exit call unhooks and kills the task.
QsOpenCoverDef qsOpenCoverDef;

namespace {
bool slotOk(s32 taskNum) { return taskNum >= 0 && taskNum < TASKCB_MAX; }

// The slot runs this watcher, not a task that took the number later (or held it already).
bool watcherRuns() {
  const s32 n = qsOpenCoverDef.taskNum;
  if (!slotOk(n) || taskcbCheck(n) == 0) return false;
  const TaskFunc f = taskcb[n].entryfunc;
  return f == qsOpenCoverInit || f == qsOpenCoverCtrl;
}
}  // namespace

void qsOpenCoverEntry(s32 taskNum, u16 taskPrio) {
  qsOpenCoverDef.taskNum = taskNum;
  qsOpenCoverDef.taskPrio = taskPrio;
  if (!slotOk(taskNum)) return;
  taskcbExec(taskNum, taskFuncPtr(qsOpenCoverInit), taskPrio);
}

void qsOpenCoverInit() {
  dvdromLoadErrorNotifyFuncSet(reinterpret_cast<void*>(qsOpenCoverCallBack));
  dvdromLoadCoverOpenChkEnable();
  // Cleared here, so a scene must set its per-frame step after this has run.
  qsOpenCoverDef.procFg = 0;
  qsOpenCoverDef.procFunc = nullptr;
  taskcbFuncSet(qsOpenCoverDef.taskNum, taskFuncPtr(qsOpenCoverCtrl));
}

void qsOpenCoverCtrl() {
  if ((qsOpenCoverDef.procFg & 1) != 0 && qsOpenCoverDef.procFunc != nullptr) qsOpenCoverDef.procFunc();
}

void qsOpenCoverCallBack() { uSoundStreamStop(); }

void qsOpenCoverExit() {
  // Keeps a late or repeated exit from killing another task in the slot.
  if (!watcherRuns()) return;
  dvdromLoadErrorNotifyFuncSet(nullptr);
  dvdromLoadCoverOpenChkEnable();
  taskcbKill(qsOpenCoverDef.taskNum);
}
