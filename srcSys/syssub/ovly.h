// Scene-module loader: module slots, reading a module whole into heap 1, linking it
// against the running program, prolog and epilog calls, unlinking and unloading.
#pragma once

#include "common/types.h"
#include "srcSys/syssub/dvdrom.h"

constexpr s32 OVLY_NAME_SIZE = 32;  // names are at most 31 bytes

struct OvlyModuleInfo {
  char moduleName[OVLY_NAME_SIZE];  // empty: free slot
  DvdromLoadInfo* ldInfop;          // its buffer is the module image in heap 1
  void* bssAdrs;                    // uninitialised data in heap 1, NULL when none
  s32 unlinkFlag;                   // 1 once started: unloaded at the next change
};

extern OvlyModuleInfo* ovlyInfo;
extern s32 ovlyInfoNum;
extern DvdromLoadInfo* ovlyStringTableInfop;

void ovlySysInit();
void ovlyBufAlloc(s32 num);
void ovlyBufAllInit();
OvlyModuleInfo* ovlyBufNameSearch(const char* name);
void ovlyBufDebugDisp();
void ovlyStringTableLoadSyncStart();
s32 ovlyStringTableLoadSyncChk();  // 1 busy (or failed), 0 done
OvlyModuleInfo* ovlyModuleLoadSyncStart(const char* moduleName);
s32 ovlyModuleLoadSyncChk(const char* moduleName);  // -1 no slot, 1 busy, 0 read and linked
void ovlyModuleUnLinkSet(const char* moduleName);
void ovlyModuleUnLinkReset(const char* moduleName);
void ovlyModuleAutoReset();
void ovlyModuleFuncCall(const char* moduleName, s32 type);  // 0 prolog, 1 epilog
void ovlyDummyFuncCall(s32 flag);
