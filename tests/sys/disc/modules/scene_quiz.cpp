// Test scene "quiz.rel": no uninitialised data; its prolog asks for the parking mode 4 at
// once instead of taking task 0 over.
#include "srcSys/syssub/mode.h"

extern "C" void testSceneMark(const char* what);

extern "C" void _prolog() {
  testSceneMark("quiz prolog");
  comMainModeChg(4, 0);
}

extern "C" void _epilog() { testSceneMark("quiz epilog"); }
