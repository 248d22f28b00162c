// State shared by the microphone and the microphone-to-speech stream of the host layer.
#pragma once

#include "common/types.h"

struct MicRing {
  const s16* ring;
  s32 samples;  // ring length
  u64 written;  // samples written since the mount
};
// The ring of a channel that is mounted with a microphone present; FALSE otherwise.
BOOL hostMicRing(s32 chan, MicRing* ring);
// Sampling of a channel, switched by the stream as well as by MICStart/MICStop.
void hostMicSetSampling(s32 chan, BOOL on);
void hostM2SResetState();
