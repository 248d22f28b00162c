// Minimal stand-ins for speech engine services that are not built yet.

#include "speech/asrspi93/rec9300/engine.h"

// The engine's parameters are not built yet: only the second-pass switch is read.
s32 casrGetParam(_ENGINE* pEngine, u32 Id, u32* pValue) {
  if (pValue == nullptr) return ERR_NULL_POINTER;
  if (Id != 15) return ERR_UNKNOWN_PARAM;
  *pValue = pEngine->ParamList.ArchiParam.SecondPassEnable;
  return 0;
}
