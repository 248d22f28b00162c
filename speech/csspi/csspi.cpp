// Critical sections: the kit runs on one thread, so they do nothing.
#include "speech/csspi/csspi.h"

s32 critsec_Enter(const CRITSEC_TAG*) { return 0; }
s32 critsec_Leave(const CRITSEC_TAG*) { return 0; }
