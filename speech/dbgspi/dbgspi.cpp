// Debug trace and data taps, reduced to their gates: nothing initialises the facility.
#include "speech/dbgspi/dbgspi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int gv_bDBGInitialised = 0;
int gv_iTraceLevel = 0;
int gv_iTraceEnabled = 1;
const char* gv_szActiveModules = "full";
const char* gv_szActiveSubModules = "full";
const char* gv_szOutPath = nullptr;
const char* gv_szInPath = nullptr;
u16 gv_OutputNbr = 0;
u16 gv_InputNbr = 0;

namespace {

bool passes(const char* filter, const char* name) {
  if (filter == nullptr || std::strstr(filter, "none") != nullptr) return false;
  if (std::strstr(filter, "full") != nullptr) return true;
  return name != nullptr && std::strstr(filter, name) != nullptr;
}

bool traceOn(int iLevel) {
  return (iLevel & gv_iTraceLevel) != 0 && gv_iTraceEnabled != 0 && gv_bDBGInitialised != 0;
}

}  // namespace

void dbg_RegisterModule(...) {}
void dbg_UnRegisterModule(...) {}

const char* dbg_GetRegisteredModule(void*) { return "????"; }

int dbg_SubModActive(const char* szMod, const char* szSubMod) {
  return passes(gv_szActiveModules, szMod) && passes(gv_szActiveSubModules, szSubMod) ? 1 : 0;
}

// Trace lines are written nowhere; an active trace call only flushes the kit's output.
void dbg_TraceIn(int iLevel, const char*, const char*, void*, const char*, const char*, int) {
  if (traceOn(iLevel)) std::fflush(stdout);
}
void dbg_TraceOut(int iLevel, const char*, const char*, void*, const char*, const char*, int) {
  if (traceOn(iLevel)) std::fflush(stdout);
}
void dbg_Trace(int iLevel, const char*, const char*, void*, const char*, const char*, int) {
  if (traceOn(iLevel)) std::fflush(stdout);
}
void dbg_TraceArg(int iLevel, const char*, const char*, void*, const char*, const char*, int,
                  const char*, ...) {
  if (traceOn(iLevel)) std::fflush(stdout);
}

void dbg_Assert(const char* szSubModuleName, void* pInst, const char* szFuncName, int iLineNbr,
                const char* szComment) {
  if (!gv_bDBGInitialised) return;
  std::fprintf(stdout, "Program generated assertion : %10s i:%10lx = line:%4d f:%s %s \n",
               szSubModuleName, (unsigned long)(uintptr_t)pInst, iLineNbr, szFuncName, szComment);
  std::fflush(stdout);
  std::exit(-1);
}

// No tap tables exist (both counts stay 0), so the taps match nothing.
void dbg_OutputArg(const char*, const char*, void*, const char*, const char*, const char*, ...) {}
void dbg_Output(const char*, const char*, const char*, const char*, const void*, u16, DataType) {}
void dbg_Input(const char*, const char*, const char*, void*, u16, DataType) {}

int dbg_EntryActive() { return 1; }
