// The demo disc's menu scene: its prolog takes task 0 over (quizmain's summary shows task 0
// run by a scene module); the scene then idles in the menu until the program stops.
#include "srcCom/bootapli/bootapli.h"
#include "srcSys/syssub/task.h"

namespace {
int framesInMenu = 0;

void menuCtrl() { ++framesInMenu; }
}  // namespace

extern "C" void _prolog() {
  mainLoopBreak = 0;
  taskcbSysFuncSet(taskFuncPtr(menuCtrl));
}

extern "C" void _epilog() { framesInMenu = 0; }
