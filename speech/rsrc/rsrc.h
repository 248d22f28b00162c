// Kit resource object: created by the game speech API at initialisation, referred to by a
// safe handle with check word RSRC_HANDLE_CHECK and resolved on every call.
//
// Open objects are kept on a list of live records: resolving a handle looks its object up
// there before reading it, so a closed (freed) object is rejected without touching freed
// memory.
#pragma once

#include "common/types.h"
#include "speech/safeh/safeh.h"

constexpr u32 RSRC_HANDLE_CHECK = 7777;
constexpr s32 RSRC_ERR_INVALIDHANDLE = static_cast<s32>(0x80160101u);
constexpr s32 RSRC_ERR_OUTOFMEMORY = static_cast<s32>(0x80160186u);

struct RSRC_S {
  u16 u16HandleValidityCheck;  // RSRC_HANDLE_CHECK while valid, 0 once closed
  void* hHeap;                 // kit heap
  void* hCSClass;
  void* hBrk;
  void* hDbg;
  RSRC_S* pNextLive;  // list of open objects
};

// Stands for the null handle; never written.
extern RSRC_S g_NullResource;

s32 rsrc_Open(void* hHeap, void* hCSClass, void* hBrk, void* hDbg, _YK_SAFEHANDLE_TAG* phRsrc);
s32 rsrc_Close(const _YK_SAFEHANDLE_TAG& hRsrc);
// Resolves a resource handle: the null handle gives g_NullResource; an open object gives
// itself; anything else RSRC_ERR_INVALIDHANDLE.
s32 InitRsrcFunction(const _YK_SAFEHANDLE_TAG& hRsrc, RSRC_S** ppRsrc);
