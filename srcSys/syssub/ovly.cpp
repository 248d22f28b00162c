// Scene-module loader. A module file is read whole into heap 1, given its uninitialised
// data from heap 1 and linked; the mode controller starts it with its prolog and unloads it
// (epilog, unlink, frees) when another module is wanted.
#include "srcSys/syssub/ovly.h"

#include <cstring>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "srcSys/audsys/audsys.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/ovlyexports.h"

OvlyModuleInfo* ovlyInfo = nullptr;
s32 ovlyInfoNum = 0;
DvdromLoadInfo* ovlyStringTableInfop = nullptr;

namespace {

void clearSlot(OvlyModuleInfo* m) {
  std::memset(m->moduleName, 0, sizeof m->moduleName);
  m->ldInfop = nullptr;
  m->bssAdrs = nullptr;
  m->unlinkFlag = 0;
}

void* imageOf(const OvlyModuleInfo* m) { return m->ldInfop ? m->ldInfop->buffer : nullptr; }

}  // namespace

void ovlySysInit() {
  ovlyInfo = nullptr;
  ovlyInfoNum = 0;
}

void ovlyBufAlloc(s32 num) {
  ovlyInfo = static_cast<OvlyModuleInfo*>(memMalloc(2, 32, sizeof(OvlyModuleInfo) * static_cast<u32>(num)));
  ovlyInfoNum = ovlyInfo ? num : 0;
}

void ovlyBufAllInit() {
  for (s32 i = 0; i < ovlyInfoNum; ++i) clearSlot(&ovlyInfo[i]);
}

OvlyModuleInfo* ovlyBufNameSearch(const char* name) {
  for (s32 i = 0; i < ovlyInfoNum; ++i) {
    if (ovlyInfo[i].moduleName[0] != 0 && std::strcmp(ovlyInfo[i].moduleName, name) == 0) return &ovlyInfo[i];
  }
  return nullptr;
}

void ovlyBufDebugDisp() {}

void ovlyStringTableLoadSyncStart() {
  ovlyDummyFuncCall(0);
  ovlyStringTableInfop =
      apAudStreamCheck() == -1 ? dvdromLoadSyncStart_sub("main.str", dvdromBufCode(2), 0, 0) : nullptr;
}

s32 ovlyStringTableLoadSyncChk() {
  if (!ovlyStringTableInfop || dvdromLoadSyncChk(ovlyStringTableInfop) != 0) return 1;
  OSSetStringTable(ovlyStringTableInfop->buffer);
  return 0;
}

OvlyModuleInfo* ovlyModuleLoadSyncStart(const char* moduleName) {
  if (std::strlen(moduleName) >= OVLY_NAME_SIZE) return nullptr;
  OvlyModuleInfo* m = nullptr;
  for (s32 i = 0; !m && i < ovlyInfoNum; ++i) {
    if (ovlyInfo[i].moduleName[0] == 0) m = &ovlyInfo[i];
  }
  if (!m) return nullptr;
  ICInvalidateRange(OSConsoleAddrToPtr(OS_CONSOLE_BASE), 0x1800000);
  std::strcpy(m->moduleName, moduleName);
  DvdromLoadInfo* infop = dvdromLoadSyncStart(m->moduleName, dvdromBufCode(1), 0, 0);
  if (!infop) {
    clearSlot(m);
    return nullptr;
  }
  m->ldInfop = infop;
  return m;
}

s32 ovlyModuleLoadSyncChk(const char* moduleName) {
  OvlyModuleInfo* m = ovlyBufNameSearch(moduleName);
  if (!m) return -1;
  if (dvdromLoadSyncChk(m->ldInfop) != 0) return 1;
  void* image = imageOf(m);
  if (OSModuleProlog(image)) return 0;  // linked by an earlier call
  const u32 size = static_cast<u32>(m->ldInfop->length);
  const u32 bssSize = OSModuleBssSize(image, size);
  void* bss = nullptr;
  if (bssSize != 0) {
    bss = memMalloc(1, 32, bssSize);
    if (!bss) OSPanic(__FILE__, __LINE__, "No memory for the uninitialised data of module %s", moduleName);
  }
  // The mode controller has no way back from a module it cannot start.
  if (!OSLink(image, size, bss))
    OSPanic(__FILE__, __LINE__, "Cannot link module %s: %s", moduleName, hostOsModuleLinkError());
  m->bssAdrs = bss;
  return 0;
}

void ovlyModuleUnLinkSet(const char* moduleName) {
  if (OvlyModuleInfo* m = ovlyBufNameSearch(moduleName)) m->unlinkFlag = 1;
}

void ovlyModuleUnLinkReset(const char* moduleName) {
  if (OvlyModuleInfo* m = ovlyBufNameSearch(moduleName)) m->unlinkFlag = 0;
}

void ovlyModuleAutoReset() {
  for (s32 i = 0; i < ovlyInfoNum; ++i) {
    OvlyModuleInfo* m = &ovlyInfo[i];
    if (m->moduleName[0] == 0 || m->unlinkFlag == 0) continue;
    void* image = imageOf(m);
    if (OSModuleEntry epilog = OSModuleEpilog(image)) epilog();
    OSUnlink(image);
    if (m->bssAdrs) memFree(m->bssAdrs);
    dvdromLoadFree(m->ldInfop);
    clearSlot(m);
  }
}

void ovlyModuleFuncCall(const char* moduleName, s32 type) {
  const OvlyModuleInfo* m = ovlyBufNameSearch(moduleName);
  if (!m || (type != 0 && type != 1)) return;
  const OSModuleEntry f = type == 0 ? OSModuleProlog(imageOf(m)) : OSModuleEpilog(imageOf(m));
  if (f) f();
}

// Refers to the operations that only the scene modules call, so that the program keeps
// them for the modules to link against. Called with 0 only: it returns at once.
void ovlyDummyFuncCall(s32 flag) {
  if (flag == 0) return;
#define OVLY_KEEP(f) reinterpret_cast<void (*)()>(&f),
  static void (*const volatile kKeep[])() = {OVLY_MODULE_FUNCS(OVLY_KEEP)};
#undef OVLY_KEEP
  static_assert(sizeof kKeep / sizeof kKeep[0] == OVLY_MODULE_FUNC_COUNT);
  for (auto f : kKeep) (void)f;
}
