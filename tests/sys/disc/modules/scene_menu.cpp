// Test scene "menu.rel": its prolog takes task 0 over; the scene later asks for the mode the
// test names and hands task 0 back. It has uninitialised data.
#include "srcCom/commain/commain.h"
#include "srcSys/syssub/mode.h"
#include "srcSys/syssub/task.h"

extern "C" void testSceneMark(const char* what);
extern "C" unsigned testSceneNextMode;

static int frames[2048];

static void menuCtrl() {
  frames[0] += 1;
  if (testSceneNextMode == 0) return;
  testSceneMark("menu leaves");
  comMainModeChg(testSceneNextMode, 0);
  taskcbSysFuncSet(taskFuncPtr(comMainCtrl));
}

extern "C" void _prolog() {
  testSceneMark("menu prolog");
  taskcbSysFuncSet(taskFuncPtr(menuCtrl));
}

extern "C" void _epilog() { testSceneMark("menu epilog"); }
