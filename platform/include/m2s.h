// Microphone-to-speech stream (M2S): the speech engine's view of the active microphone
// channel. Samples taken by the microphone after M2SStart are buffered for the reader and
// consumed only by M2SAdvanceBuffer.
#pragma once

#include "common/types.h"

enum { M2S_MAX_SAMPLES = 128 };  // per M2SGetSamples call: the 256-byte work buffer

void M2SInit();
// The 256-byte work buffer that M2SGetSamples hands out (a buffer of the stream's own is used
// until one is set).
void M2SSetBuffer(s16* buffer);
void M2SSetActiveChannel(s32 chan);
s32 M2SOpen();
s32 M2SClose();
// Starts buffering the active channel's samples (and its sampling), dropping anything older.
s32 M2SStart();
s32 M2SStop();
// The samples buffered, up to min(nSamples, 128), with *ppSamples pointing at them; -1 while
// the stream is closed or not started or the microphone is gone.
s32 M2SGetSamples(s16** ppSamples, s32 nSamples);
// Samples buffered (-1 as above).
s32 M2SGetSamplesLeft();
// Consumes up to nSamples of the buffered samples.
s32 M2SAdvanceBuffer(s32 nSamples);
