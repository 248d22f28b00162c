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

// While started, the mixer renders its output into blocks of 160 stereo 16-bit samples
// that it queues for audio DMA itself (its own DMA callback; a callback registered before
// it still runs after it). The host mixer has no voices: its blocks are silence.
constexpr u32 AX_OUTPUT_SAMPLES = 160;

// Mixer, synthesizer and sequencer layers over the voice mixer. The host keeps only
// whether each is started and how many audio frames each has run.
void MIXInit();
void MIXQuit();
void MIXUpdateSettings();
void SYNInit();
void SYNQuit();
void SYNRunAudioFrame();
void SEQInit();
void SEQQuit();
void SEQRunAudioFrame();
