// A test module that refers to every operation the program keeps for scene modules: it
// links only when the program provides all of them.
#include "srcSys/syssub/ovlyexports.h"

extern "C" void exportsModuleReport(int linked);

extern "C" void _prolog() {
#define OVLY_REFER(f) reinterpret_cast<void (*)()>(&f),
  static void (*const volatile funcs[])() = {OVLY_MODULE_FUNCS(OVLY_REFER)};
#undef OVLY_REFER
  int linked = 0;
  for (auto f : funcs) linked += f != nullptr;
  exportsModuleReport(linked);
}

extern "C" void _epilog() {}
