// Sample input of a game speech API engine: the microphone-to-speech stream (Sid*) or the
// application's wave-data callback (ExtAudio*). The pump asks for 110 samples at a time and
// consumes them after feeding them to the recognizer.
#pragma once

#include "common/types.h"

typedef struct _SID {
  u16 fIsRecording;  // 1 between start and stop
} _SID;

s32 SidInit(void* hHeap, s32 s32DevNum, void** phSid);
s32 SidClose(void* hHeap, void* hSid);
s32 SidStart(void* hSid);
s32 SidStop(void* hSid);
s32 SidIsRecording(void* hSid);
// Samples available (at most 128) with *ppWaveBuffer at them, 0 when not recording, -1 when
// the stream fails.
s32 SidGetSamples(void* hSid, s16** ppWaveBuffer, s32 nSamples);
s32 SidGetSamplesLeft(void* hSid);
s32 SidAdvanceBuffer(void* hSid, s32 nSamples);

s32 ExtAudioInit(void* hHeap, void** phSid);
s32 ExtAudioClose(void* hHeap, void* hSid);
s32 ExtAudioStart(void* hSid);
s32 ExtAudioStop(void* hSid);
s32 ExtAudioGetSamples(void* hEngine, s16** ppBuffer, s32 nSamples);
s32 ExtAudioGetSamplesLeft();
