// Safe handles: check word and object pointer.
#include "speech/safeh/safeh.h"

#include "speech/osspi/osspi.h"

// Validates handles by check word and non-null pointer without reading the object, so a closed one
// can still pass.
const _YK_SAFEHANDLE_TAG g_ykNullHandle = {nullptr, 0};

// The null handle fails here even for check word 0, so InitRsrcFunction compares against it first.
s32 safeh_HandleCheck(const _YK_SAFEHANDLE_TAG& handle, u32 u32Check, u32 u32SizeOfHandleData) {
  if (handle.u32Check != u32Check || handle.pHandleData == nullptr) return SAFEH_ERR_INVALIDHANDLE;
  const s32 r = osspi_IsGoodReadPtr(handle.pHandleData, u32SizeOfHandleData);
  if (r != 0) return r;
  return osspi_IsGoodWritePtr(handle.pHandleData, u32SizeOfHandleData);
}

int safeh_HandlesEqual(const _YK_SAFEHANDLE_TAG& Handle1, const _YK_SAFEHANDLE_TAG& Handle2) {
  return Handle1.u32Check == Handle2.u32Check && Handle1.pHandleData == Handle2.pHandleData;
}
