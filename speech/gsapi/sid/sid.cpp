// Sample input: the adapter over the microphone-to-speech stream and the external source that
// asks the application for samples.
#include "speech/gsapi/sid/sid.h"

#include "platform/include/m2s.h"
#include "speech/gsapi/gsapidefs.h"
#include "speech/heapspi/heapspi.h"

// A failed allocation leaves *phSid NULL and is reported as memory exhausted, so that the
// engine is never opened over a missing input.
s32 SidInit(void* hHeap, s32 /*s32DevNum*/, void** phSid) {
  _SID* pSid = static_cast<_SID*>(heap_Calloc(hHeap, 1, sizeof(_SID)));
  *phSid = pSid;
  if (!pSid) return GSAPI_ERR_OUTOFMEMORY;
  M2SOpen();
  pSid->fIsRecording = 0;
  return 0;
}

s32 SidClose(void* hHeap, void* hSid) {
  M2SClose();
  heap_Free(hHeap, hSid);
  return 0;
}

s32 SidStart(void* hSid) {
  M2SStart();
  static_cast<_SID*>(hSid)->fIsRecording = 1;
  return 0;
}

s32 SidStop(void* hSid) {
  M2SStop();
  static_cast<_SID*>(hSid)->fIsRecording = 0;
  return 0;
}

s32 SidIsRecording(void* hSid) { return static_cast<_SID*>(hSid)->fIsRecording; }

s32 SidGetSamples(void* hSid, s16** ppWaveBuffer, s32 nSamples) {
  if (!static_cast<_SID*>(hSid)->fIsRecording) return 0;
  return M2SGetSamples(ppWaveBuffer, nSamples);
}

s32 SidGetSamplesLeft(void* hSid) {
  if (!hSid || !static_cast<_SID*>(hSid)->fIsRecording) return 0;
  return M2SGetSamplesLeft();
}

s32 SidAdvanceBuffer(void* hSid, s32 nSamples) {
  if (static_cast<_SID*>(hSid)->fIsRecording) M2SAdvanceBuffer(nSamples);
  return 0;
}

s32 ExtAudioInit(void* hHeap, void** phSid) {
  u32* pFlag = static_cast<u32*>(heap_Calloc(hHeap, 1, sizeof(u32)));
  *phSid = pFlag;
  return pFlag ? 0 : GSAPI_ERR_OUTOFMEMORY;
}

s32 ExtAudioClose(void* hHeap, void* hSid) {
  heap_Free(hHeap, hSid);
  return 0;
}

s32 ExtAudioStart(void* hSid) {
  *static_cast<u32*>(hSid) = 1;
  return 0;
}

s32 ExtAudioStop(void* hSid) {
  *static_cast<u32*>(hSid) = 0;
  return 0;
}

s32 ExtAudioGetSamples(void* hEngine, s16** ppBuffer, s32 nSamples) {
  s32 n = nSamples;
  gGSAPI.cbGetWaveData(hEngine, ppBuffer, &n);
  return n;
}

s32 ExtAudioGetSamplesLeft() { return 0; }
