// Minimal stand-ins for speech engine services that are not built yet.

#include "speech/asrspi93/rec9300/engine.h"
#include "speech/asrspi93/rec9300/recblocks.h"

