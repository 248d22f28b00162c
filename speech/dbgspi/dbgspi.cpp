// Debug trace: the facility's state, switching it on and off, the filters, trace lines and
// assertions.
#include "speech/dbgspi/dbgspi.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

// Trace lines, assertions and data taps all hang on this flag and the state below it. dbg_Init
// fills that state and raises the flag last, and dbg_Close takes it back. The trace code accepts
// any nonzero value, while the tap code tests for exactly 1, the value dbg_Init stores.
int gv_bDBGInitialised = 0;
int gv_iTraceLevel = 0;
int gv_iTraceEnabled = 1;
// Neither dbg_Init nor dbg_Close touches the two filters or gv_iTraceEnabled, so a host's own
// setting outlasts both.
const char* gv_szActiveModules = "full";
const char* gv_szActiveSubModules = "full";
FILE* gv_ykstdout = nullptr;
const char* gv_szOutPath = nullptr;
const char* gv_szInPath = nullptr;
// Entry i of a list belongs to file i of the array beside it. Only the name pointers are copied,
// so the caller's strings must live until dbg_Close.
DBG_LISTENTRY gv_aOutputList[DBG_MAX_OUTPUTS];
FILE* gv_aOutputFile[DBG_MAX_OUTPUTS];
u16 gv_OutputNbr = 0;
DBG_LISTENTRY gv_aInputList[DBG_MAX_INPUTS];
FILE* gv_aInputFile[DBG_MAX_INPUTS];
u16 gv_InputNbr = 0;

namespace {

// "none" is looked for first and so wins over "full". The name is searched as a substring, so
// "FFT" passes a filter that lists "FFTModID"; a null name passes only under "full".
bool passes(const char* filter, const char* name) {
  if (filter == nullptr || std::strstr(filter, "none") != nullptr) return false;
  if (std::strstr(filter, "full") != nullptr) return true;
  return name != nullptr && std::strstr(filter, name) != nullptr;
}

// The level is a bit mask: with a mask of 6, levels 2 and 4 are written and level 1 is not.
bool traceOn(int iLevel) { return (iLevel & gv_iTraceLevel) != 0 && gv_iTraceEnabled != 0 && gv_bDBGInitialised != 0; }

FILE* out() { return gv_ykstdout != nullptr ? gv_ykstdout : stdout; }

const char* orEmpty(const char* s) { return s != nullptr ? s : ""; }

// Null strings are replaced because printing a null through %s is undefined. The flush after each
// line keeps the trace complete if the program stops abruptly.
void traceLine(const char* mark, const char* szSub, void* pInst, const char* szFunc, const char* szFile, int iLine) {
  std::fprintf(out(), "%10s i:%10lx %s %s (%s:%d)\n", orEmpty(szSub),
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pInst)), mark, orEmpty(szFunc), orEmpty(szFile),
               iLine);
  std::fflush(out());
}

// Mode "w" empties a file left from an earlier run.
FILE* openTap(const char* dir, const DBG_LISTENTRY& t, const char* mode) {
  std::string path = std::string(dir) + "/" + orEmpty(t.Module) + "_" + orEmpty(t.SubModule) + "_" +
                     orEmpty(t.Function) + "_" + orEmpty(t.Entry) + ".txt";
  return std::fopen(path.c_str(), mode);
}

}  // namespace

int dbg_Init(int iTraceLevel, FILE* pStream, const char* szOutPath, const DBG_LISTENTRY* pOutputs, u16 nOutputs,
             const char* szInPath, const DBG_LISTENTRY* pInputs, u16 nInputs) {
  // Closing first releases the files of an earlier dbg_Init. It also means that a call refused
  // below leaves the facility off, even if it was on before.
  dbg_Close();
  if (nOutputs > DBG_MAX_OUTPUTS || nInputs > DBG_MAX_INPUTS) return 1;
  if ((nOutputs != 0 && (szOutPath == nullptr || pOutputs == nullptr)) ||
      (nInputs != 0 && (szInPath == nullptr || pInputs == nullptr)))
    return 1;
  for (u16 i = 0; i < nOutputs; ++i) {
    gv_aOutputList[i] = pOutputs[i];
    gv_aOutputFile[i] = openTap(szOutPath, pOutputs[i], "w");
    // The count goes up before the result is tested, so dbg_Close covers this entry as well. If
    // the third file fails, the count is 3: the first two are closed and the null one is skipped.
    gv_OutputNbr = u16(i + 1);
    if (gv_aOutputFile[i] == nullptr) {
      dbg_Close();
      return 1;
    }
  }
  for (u16 i = 0; i < nInputs; ++i) {
    gv_aInputList[i] = pInputs[i];
    gv_aInputFile[i] = openTap(szInPath, pInputs[i], "r");
    gv_InputNbr = u16(i + 1);
    if (gv_aInputFile[i] == nullptr) {
      dbg_Close();
      return 1;
    }
  }
  // Reached only when every tap file is open. The caller keeps ownership of pStream, which
  // dbg_Close forgets without closing.
  gv_szOutPath = szOutPath;
  gv_szInPath = szInPath;
  gv_iTraceLevel = iTraceLevel;
  gv_ykstdout = pStream;
  gv_bDBGInitialised = 1;
  return 0;
}

void dbg_Close() {
  for (u16 i = 0; i < gv_OutputNbr; ++i)
    if (gv_aOutputFile[i] != nullptr) std::fclose(gv_aOutputFile[i]);
  for (u16 i = 0; i < gv_InputNbr; ++i)
    if (gv_aInputFile[i] != nullptr) std::fclose(gv_aInputFile[i]);
  // With the counts at zero, a second dbg_Close finds no file to close again.
  gv_OutputNbr = gv_InputNbr = 0;
  gv_szOutPath = gv_szInPath = nullptr;
  gv_iTraceLevel = 0;
  gv_ykstdout = nullptr;
  gv_bDBGInitialised = 0;
}

void dbg_RegisterModule(...) {}
void dbg_UnRegisterModule(...) {}

const char* dbg_GetRegisteredModule(void*) { return "????"; }

int dbg_SubModActive(const char* szMod, const char* szSubMod) {
  return passes(gv_szActiveModules, szMod) && passes(gv_szActiveSubModules, szSubMod) ? 1 : 0;
}

void dbg_TraceIn(int iLevel, const char*, const char* szSub, void* pInst, const char* szFunc, const char* szFile,
                 int iLine) {
  if (traceOn(iLevel)) traceLine(">", szSub, pInst, szFunc, szFile, iLine);
}
void dbg_TraceOut(int iLevel, const char*, const char* szSub, void* pInst, const char* szFunc, const char* szFile,
                  int iLine) {
  if (traceOn(iLevel)) traceLine("<", szSub, pInst, szFunc, szFile, iLine);
}
void dbg_Trace(int iLevel, const char*, const char* szSub, void* pInst, const char* szFunc, const char* szFile,
               int iLine) {
  if (traceOn(iLevel)) traceLine(".", szSub, pInst, szFunc, szFile, iLine);
}
// Unlike the other trace calls this adds no line end, so the message has to bring its own. File
// and line are accepted but not printed.
void dbg_TraceArg(int iLevel, const char*, const char* szSub, void* pInst, const char* szFunc, const char*, int,
                  const char* FormString, ...) {
  if (!traceOn(iLevel)) return;
  std::fprintf(out(), "%10s i:%10lx f:%s ", orEmpty(szSub),
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pInst)), orEmpty(szFunc));
  va_list ap;
  va_start(ap, FormString);
  std::vfprintf(out(), FormString, ap);
  va_end(ap);
  std::fflush(out());
}

// Returns to the caller while the facility is off, so code after an assertion must cope with the
// failed condition. When it is on, the program ends here.
void dbg_Assert(const char* szSubModuleName, void* pInst, const char* szFuncName, int iLineNbr, const char* szComment) {
  if (!gv_bDBGInitialised) return;
  std::fprintf(out(), "Program generated assertion : %10s i:%10lx = line:%4d f:%s %s \n", orEmpty(szSubModuleName),
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pInst)), iLineNbr, orEmpty(szFuncName),
               orEmpty(szComment));
  std::fflush(out());
  std::exit(-1);
}

int dbg_EntryActive() { return 1; }

// mod_ is set only when the filters pass, and the destructor tests it, so a filtered entry gets no
// exit line either. The level mask is tested later, in dbg_TraceIn.
void DbgFunctionScope::enter(void* pInst, const char* szSubMod, const char* szFunc, const char* szFile, int iLine) {
  const char* mod = dbg_GetRegisteredModule(pInst);
  if (!dbg_SubModActive(mod, szSubMod)) return;
  mod_ = mod;
  sub_ = szSubMod;
  func_ = szFunc;
  file_ = szFile;
  inst_ = pInst;
  line_ = iLine;
  dbg_TraceIn(DBG_LEVEL_INOUT, mod_, sub_, inst_, func_, file_, line_);
}

// The filters are not asked again, but the trace state is: after a dbg_Close inside the scope no
// exit line appears.
void DbgFunctionScope::leave() { dbg_TraceOut(DBG_LEVEL_INOUT, mod_, sub_, inst_, func_, file_, line_); }
