// Voice mixer: started and stopped around movies; its per-audio-frame callback runs at
// every 5 ms of virtual time while started (on the host at pump points).
#pragma once

#include "common/types.h"

typedef void (*AXUserCallback)();

void AXInit();
void AXQuit();
BOOL AXIsInit();
// Returns the previous callback.
AXUserCallback AXRegisterCallback(AXUserCallback callback);
