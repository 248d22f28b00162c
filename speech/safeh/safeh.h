// Safe handles: an object pointer with a check word that tells the object's kind.
#pragma once

#include "common/types.h"

constexpr s32 SAFEH_ERR_INVALIDHANDLE = static_cast<s32>(0x80170189u);

struct _YK_SAFEHANDLE_TAG {
  void* pHandleData;
  u32 u32Check;
};

extern const _YK_SAFEHANDLE_TAG g_ykNullHandle;  // {NULL, 0}

// SAFEH_ERR_INVALIDHANDLE when the check word differs or the object is NULL, else the
// pointer checks' result (0).
s32 safeh_HandleCheck(const _YK_SAFEHANDLE_TAG& handle, u32 u32Check, u32 u32SizeOfHandleData);
int safeh_HandlesEqual(const _YK_SAFEHANDLE_TAG& Handle1, const _YK_SAFEHANDLE_TAG& Handle2);
