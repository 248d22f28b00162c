// Microphone (MIC): a microphone in a memory-card slot (channel 0 or 1), mounted with a
// sample ring that the library fills from its own timer while the microphone is active,
// with a gain and a push button. Samples are signed 16-bit at 11000 Hz, mono.
#pragma once

#include "common/types.h"

// Result codes.
enum : s32 {
  MIC_RESULT_READY = 0,
  MIC_RESULT_BUSY = -1,
  MIC_RESULT_WRONGDEVICE = -2,
  MIC_RESULT_NOCARD = -3,
  MIC_RESULT_ALREADY_MOUNTED = -4,
  MIC_RESULT_NOT_MOUNTED = -5,
  MIC_RESULT_INVALID = -128,
};

enum : u32 { MIC_BUTTON_0 = 0x10 };  // the push button in the MICGetButton word
enum { MIC_SAMPLE_RATE = 11000 };

typedef void (*MICCallback)(s32 chan, s32 result);

void MICInit();
// Unmounts and stops the channel.
s32 MICReset(s32 chan);
// READY when a microphone sits in the slot, WRONGDEVICE for another device, NOCARD for none,
// INVALID for a bad channel.
s32 MICProbeEx(s32 chan);
// Mounts with a ring of `bytes` bytes (a whole number of samples). detach (optional) is called
// at a pump point when the microphone is pulled out while mounted.
s32 MICMount(s32 chan, s16* buffer, s32 bytes, MICCallback detach);
s32 MICUnmount(s32 chan);
// The mounted device's id (0 for the microphone).
s32 MICGetDeviceID(s32 chan, s32* id);
s32 MICSetGain(s32 chan, s32 gain);
s32 MICGetGain(s32 chan, s32* gain);
// Button bits (MIC_BUTTON_0 while the push button is held).
s32 MICGetButton(s32 chan, u32* buttons);
// Sampling into the ring (also started and stopped by the speech stream on its channel).
s32 MICStart(s32 chan);
s32 MICStop(s32 chan);
// Nonzero while mounted, present and sampling.
BOOL MICIsActive(s32 chan);
// Ring position of the next sample the library writes.
s32 MICGetCurrentTop(s32 chan);
// Copies to dst the samples of the ring from index srcIndex up to the library's write position
// (wrapping at the ring's end), at most maxSamples; returns the count (0 when not mounted).
s32 MICGetSamples(s32 chan, s16* dst, s32 srcIndex, s32 maxSamples);
// The ring index count samples after index.
s32 MICUpdateIndex(s32 chan, s32 index, s32 count);
