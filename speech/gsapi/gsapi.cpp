// Game speech API entry points: initialisation and shutdown, language loading, engine slots,
// mode and parameters, start, stop and the delayed restart, the per-frame audio pump and the
// word-string lookup.
#include "speech/gsapi/gsapidefs.h"

_GSAPI_GLOBAL gGSAPI;
