// The parameter table of the game speech API: the service-layer id of each parameter and the
// default block.
#include "speech/gsapi/gsapidefs.h"

namespace {

struct ParamEntry {
  u32 AsrSpiId;
  u32 Default;
};

constexpr ParamEntry TranslateParamTable[GSAPI_PARAM_LAST] = {
    {ASRBASE_PARAM_TS_ENABLE, 1},
    {ASRBASE_PARAM_START_ENABLE, 1},
    {ASRBASE_PARAM_TIMEOUT, 0},
    {ASRBASE_PARAM_SENSITIVITY, 50},
    {ASRBASE_PARAM_MINSPEECH, 60},
    {ASRBASE_PARAM_MAXNBEST, 1},
    {ASRBASE_PARAM_FARTALK, 1},
    {ASRBASE_PARAM_AGCON, 0},
    {ASRBASE_PARAM_SELECTGENDER, 0x7FFFFFFF},
    {GSAPI_PARAM_KEPT, 5000},  // confidence threshold: applied by the result handling
    {ASRBASE_CTXPARAM_TS, 200},
    {ASRBASE_CTXPARAM_ACCURACY, 300},
    {ASRBASE_CTXPARAM_REJECTION, 40},
    {ASRBASE_CTXPARAM_GARBAGE, 40},
    {ASRBASE_PARAM_SECONDPASS_ENABLE, 1},
    {ASRBASE_PARAM_ABSOLUTE_THRESHOLD, static_cast<u32>(-7200)},
    {ASRBASE_PARAM_USETREEDP, 0},
    {ASRBASE_PARAM_EXTRAEVENT_ENABLE, 0},
};

}  // namespace

u32 TranslateGsapiParamId2AsrSpiParamId(u32 ParamId) {
  return ParamId < GSAPI_PARAM_LAST ? TranslateParamTable[ParamId].AsrSpiId : GSAPI_PARAM_KEPT;
}

void InitDefaultParams(_GSAPI_PARAMS* pParams) {
  pParams->u32UsedParams = GSAPI_DEFAULT_USED;
  for (u32 i = 0; i < GSAPI_PARAM_LAST; ++i) pParams->Params[i] = TranslateParamTable[i].Default;
}
