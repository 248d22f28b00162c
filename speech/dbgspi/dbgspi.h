// Debug trace and data taps of the speech kit. Every kit function can be wrapped in entry and
// exit traces, blocks offer named data taps whose data go to a per-tap output file or are
// replaced from a per-tap input file, and assertions end the program. The facility is off
// until the host switches it on (dbg_Init); while off, every call site costs one flag test.
#pragma once

#include <cstdio>

#include "common/types.h"

enum DataType {
  E_S8 = 0,
  E_U8,
  E_S16,
  E_U16,
  E_S24,
  E_U24,
  E_S32,
  E_U32,
  E_S40,
  E_U40,
  E_S48,
  E_U48,
  E_S56,
  E_U56,
  E_S64,
  E_U64,
  E_FLOAT,
  E_DOUBLE,
  E_BOOL,
  E_YKTCHAR,
  E_ENUM
};

// Trace levels callers pass.
constexpr int DBG_LEVEL_FAIL = 1;
constexpr int DBG_LEVEL_INOUT = 2;
constexpr int DBG_LEVEL_DETAIL = 4;
constexpr int DBG_LEVEL_DETAIL2 = 8;
constexpr int DBG_LEVEL_CONTROL = 16;

// One tap: the tap matches a call whose four names equal these.
struct DBG_LISTENTRY {
  const char* Module;
  const char* SubModule;
  const char* Function;
  const char* Entry;
};
constexpr u16 DBG_MAX_OUTPUTS = 30;
constexpr u16 DBG_MAX_INPUTS = 20;

extern int gv_bDBGInitialised;             // nonzero once the host switched the facility on
extern int gv_iTraceLevel;                 // level mask
extern int gv_iTraceEnabled;               // 1
extern const char* gv_szActiveModules;     // module filter, "full"
extern const char* gv_szActiveSubModules;  // sub-module filter, "full"
extern FILE* gv_ykstdout;                  // trace lines and assertions (NULL: standard output)
extern const char* gv_szOutPath;           // folder of the output tap files, NULL: no output taps
extern const char* gv_szInPath;            // folder of the input tap files, NULL: no input taps
extern DBG_LISTENTRY gv_aOutputList[DBG_MAX_OUTPUTS];
extern FILE* gv_aOutputFile[DBG_MAX_OUTPUTS];
extern u16 gv_OutputNbr;
extern DBG_LISTENTRY gv_aInputList[DBG_MAX_INPUTS];
extern FILE* gv_aInputFile[DBG_MAX_INPUTS];
extern u16 gv_InputNbr;

// Switches the facility on: the trace level mask, the stream for trace lines and assertions
// (NULL: standard output), and the taps. Output tap i writes to the file
// "<Module>_<SubModule>_<Function>_<Entry>.txt" in szOutPath, input tap i reads the file of
// the same name in szInPath. 0, or 1 (and the facility stays off) when a tap file cannot be
// opened or a list is too long.
int dbg_Init(int iTraceLevel, FILE* pStream, const char* szOutPath, const DBG_LISTENTRY* pOutputs, u16 nOutputs,
             const char* szInPath, const DBG_LISTENTRY* pInputs, u16 nInputs);
// Closes the tap files and switches the facility off again.
void dbg_Close();

void dbg_RegisterModule(...);
void dbg_UnRegisterModule(...);
const char* dbg_GetRegisteredModule(void* pInst);  // always "????"
// 1 when szMod passes the module filter and szSubMod the sub-module filter. A name passes
// a filter that is not NULL, does not contain "none", and contains "full" or the name.
int dbg_SubModActive(const char* szMod, const char* szSubMod);

// Trace lines, written when iLevel meets the level mask of an initialised, enabled trace:
// "<sub-module> i:<instance> > <function> (<file>:<line>)" on entry, "<" on exit, "." for
// a trace point, and the sub-module, instance and function followed by the message.
void dbg_TraceIn(int iLevel, const char* szModuleName, const char* szSubModuleName, void* pInst, const char* szFuncName,
                 const char* szFileName, int iLineNbr);
void dbg_TraceOut(int iLevel, const char* szModuleName, const char* szSubModuleName, void* pInst,
                  const char* szFuncName, const char* szFileName, int iLineNbr);
void dbg_Trace(int iLevel, const char* szModuleName, const char* szSubModuleName, void* pInst, const char* szFuncName,
               const char* szFileName, int iLineNbr);
void dbg_TraceArg(int iLevel, const char* szModuleName, const char* szSubModuleName, void* pInst,
                  const char* szFuncName, const char* szFileName, int iLineNbr, const char* FormString, ...);
void dbg_Assert(const char* szSubModuleName, void* pInst, const char* szFuncName, int iLineNbr, const char* szComment);
void dbg_OutputArg(const char* Module, const char* SubModule, void* pInst, const char* Function, const char* Entry,
                   const char* FormString, ...);
void dbg_Output(const char* Module, const char* SubModule, const char* Function, const char* Entry,
                const void* pDataStart, u16 u16DataLength, DataType Type);
void dbg_Input(const char* Module, const char* Function, const char* Entry, void* pDataStart, u16 u16DataLength,
               DataType Type);
int dbg_EntryActive();  // always 1

// Entry and exit trace of a kit function for the scope it is declared in (s_tagSubMod in
// scope); the exit line is the line of the declaration.
class DbgFunctionScope {
 public:
  DbgFunctionScope(void* pInst, const char* szSubMod, const char* szFunc, const char* szFile, int iLine) {
    if (gv_bDBGInitialised) enter(pInst, szSubMod, szFunc, szFile, iLine);
  }
  ~DbgFunctionScope() {
    if (mod_ != nullptr) leave();
  }
  DbgFunctionScope(const DbgFunctionScope&) = delete;
  DbgFunctionScope& operator=(const DbgFunctionScope&) = delete;

 private:
  void enter(void* pInst, const char* szSubMod, const char* szFunc, const char* szFile, int iLine);
  void leave();
  const char* mod_ = nullptr;
  const char* sub_ = nullptr;
  const char* func_ = nullptr;
  const char* file_ = nullptr;
  void* inst_ = nullptr;
  int line_ = 0;
};

// The instance a trace names, taken as it comes (const or not): the trace only prints its address.
inline void* dbgInstance(const void* pInst) { return const_cast<void*>(pInst); }

#define DBG_FUNC(pInst) \
  DbgFunctionScope dbgFunctionScope_(dbgInstance(pInst), s_tagSubMod, __func__, __FILE__, __LINE__)

// A trace point with a formatted message, for the kit's sources (s_tagSubMod in scope).
#define DBG_TRACEARG(level, pInst, ...)                                                                             \
  do {                                                                                                              \
    if (gv_bDBGInitialised)                                                                                         \
      dbg_TraceArg((level), dbg_GetRegisteredModule(dbgInstance(pInst)), s_tagSubMod, dbgInstance(pInst), __func__, \
                   __FILE__, __LINE__, __VA_ARGS__);                                                                \
  } while (0)

// Data taps behind the flag: an output tap writes the data, an input tap replaces them.
#define DBG_OUTPUT(Module, Function, Entry, pData, Length, Type)                                         \
  do {                                                                                                   \
    if (gv_bDBGInitialised)                                                                              \
      dbg_Output((Module), s_tagSubMod, (Function), (Entry), (pData), static_cast<u16>(Length), (Type)); \
  } while (0)
#define DBG_INPUT(Module, Function, Entry, pData, Length, Type)                                                  \
  do {                                                                                                           \
    if (gv_bDBGInitialised) dbg_Input((Module), (Function), (Entry), (pData), static_cast<u16>(Length), (Type)); \
  } while (0)

// A function that only feeds taps: out of line and cold, so that its site in the code of a
// frame keeps only the flag test and a call.
#define DBG_TAP_FN [[gnu::cold, gnu::noinline]]

// The same taps as such functions, for hot code.
DBG_TAP_FN void dbgTapFloats(const char* szSubMod, const void* pInst, const char* szFunc, const char* szBlockName,
                             const char* Entry, const float* pData, u32 Count);
DBG_TAP_FN void dbgTapLine(const char* szSubMod, const void* pInst, const char* szFunc, const char* Entry,
                           const char* FormString, ...) __attribute__((format(printf, 5, 6)));

// A tap line put together from pieces (text[] stays terminated); what does not fit is cut off.
struct DbgTapLine {
  char text[1024] = {};
  u32 len = 0;
  void add(const char* FormString, ...) __attribute__((format(printf, 2, 3)));
};

// The data taps of one site of a block, made only while the facility is on (one flag test at
// the site): taps are matched by the instance's module tag, the file's sub-module tag and the
// function; a block whose tap names end in its own name passes that name ("Energy" of block
// "FFTModID" is the tap "Energy_FFTModID").
class DbgTaps {
 public:
  DbgTaps(const char* szSubMod, const void* pInst, const char* szFunc, const char* szBlockName = nullptr);
  // Floats as one line: the head of a formatted tap line, then each value ("%f", spaced).
  void Floats(const char* Entry, const float* pData, u32 Count) const;
  // Count elements of Type, as dbg_Output writes them.
  void Data(const char* Entry, const void* pData, u32 Count, DataType Type) const;
  // A formatted line, as dbg_OutputArg writes it.
  void Line(const char* Entry, const char* FormString, ...) const __attribute__((format(printf, 3, 4)));
  // A line of bare text without head (constant tables meant to be pasted into a source file);
  // one trailing newline of the text is the line's end.
  void Text(const char* Entry, const char* FormString, ...) const __attribute__((format(printf, 3, 4)));
  // A constant table to paste into a source file, a line each: "static const S16 Name[] = {",
  // Count values value(i) cut to 16 bits with a comma, "};".
  template <class Value>
  void S16Table(const char* Entry, const char* Name, u32 Count, Value value) const {
    Text(Entry, "static const S16 %s[] = {", Name);
    for (u32 i = 0; i < Count; ++i) Text(Entry, "%d,", int(s16(value(i))));
    Text(Entry, "};");
  }
  // Replaces Count elements from the matching input taps.
  void Input(const char* Entry, void* pData, u32 Count, DataType Type) const;

 private:
  const char* entry(const char* Entry, char (&buf)[160]) const;
  const char* mod_;
  const char* sub_;
  void* inst_;
  const char* func_;
  const char* block_;
};
