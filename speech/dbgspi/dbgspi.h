// Debug trace and data taps of the speech kit. Nothing in this system initialises the
// facility, so every trace call, tap and assertion returns at its gate: the calls stay
// where the kit makes them and cost a flag test.
#pragma once

#include "common/types.h"

enum DataType {
  E_S8 = 0, E_U8, E_S16, E_U16, E_S24, E_U24, E_S32, E_U32, E_S40, E_U40, E_S48, E_U48,
  E_S56, E_U56, E_S64, E_U64, E_FLOAT, E_DOUBLE, E_BOOL, E_YKTCHAR, E_ENUM
};

// Trace levels callers pass.
constexpr int DBG_LEVEL_FAIL = 1;
constexpr int DBG_LEVEL_INOUT = 2;
constexpr int DBG_LEVEL_DETAIL = 4;
constexpr int DBG_LEVEL_DETAIL2 = 8;
constexpr int DBG_LEVEL_CONTROL = 16;

extern int gv_bDBGInitialised;         // 0: never initialised here
extern int gv_iTraceLevel;             // level mask, 0
extern int gv_iTraceEnabled;           // 1
extern const char* gv_szActiveModules;     // "full"
extern const char* gv_szActiveSubModules;  // "full"
extern const char* gv_szOutPath;       // NULL
extern const char* gv_szInPath;        // NULL
extern u16 gv_OutputNbr;               // 0 output taps
extern u16 gv_InputNbr;                // 0 input taps

void dbg_RegisterModule(...);
void dbg_UnRegisterModule(...);
const char* dbg_GetRegisteredModule(void* pInst);  // always "????"
// 1 when szMod passes the module filter and szSubMod the sub-module filter. A name passes
// a filter that is not NULL, does not contain "none", and contains "full" or the name.
int dbg_SubModActive(const char* szMod, const char* szSubMod);

void dbg_TraceIn(int iLevel, const char* szModuleName, const char* szSubModuleName, void* pInst,
                 const char* szFuncName, const char* szFileName, int iLineNbr);
void dbg_TraceOut(int iLevel, const char* szModuleName, const char* szSubModuleName, void* pInst,
                  const char* szFuncName, const char* szFileName, int iLineNbr);
void dbg_Trace(int iLevel, const char* szModuleName, const char* szSubModuleName, void* pInst,
               const char* szFuncName, const char* szFileName, int iLineNbr);
void dbg_TraceArg(int iLevel, const char* szModuleName, const char* szSubModuleName, void* pInst,
                  const char* szFuncName, const char* szFileName, int iLineNbr,
                  const char* FormString, ...);
void dbg_Assert(const char* szSubModuleName, void* pInst, const char* szFuncName, int iLineNbr,
                const char* szComment);
void dbg_OutputArg(const char* Module, const char* SubModule, void* pInst, const char* Function,
                   const char* Entry, const char* FormString, ...);
void dbg_Output(const char* Module, const char* SubModule, const char* Function,
                const char* Entry, const void* pDataStart, u16 u16DataLength, DataType Type);
void dbg_Input(const char* Module, const char* Function, const char* Entry, void* pDataStart,
               u16 u16DataLength, DataType Type);
int dbg_EntryActive();  // always 1

// A trace point with a formatted message, for the kit's sources (s_tagSubMod in scope).
#define DBG_TRACEARG(level, pInst, ...)                                                   \
  do {                                                                                    \
    if (gv_bDBGInitialised)                                                               \
      dbg_TraceArg((level), dbg_GetRegisteredModule((void*)(pInst)), s_tagSubMod,          \
                   (void*)(pInst), __func__, __FILE__, __LINE__, __VA_ARGS__);            \
  } while (0)
