// Channel normalisation block (Acne): removes the microphone and room colouring from the
// cleaned log spectrum of one gender branch. A per-band speech mean learnt from
// speech-weighted frames, smoothed into a concave channel curve, is subtracted; the result
// is lifted softly above fixed noise floors and the frame energy relative to the signal
// peak goes in front. Until the estimate is stable, the frames of a speech event are held
// so that they are normalised with what the event itself taught.
#pragma once

#include "common/types.h"
#include "speech/blocks/flblocks/smoother.h"
#include "speech/tos/tos.h"

enum _CMSSTATE : u32 { StableCMS = 0, Event = 1, AwaitingEvent = 2 };

struct _ACNE {
  _BLOCK BaseBlock;
  _QUEUE* pInternalQueue;  // held frames: n log amplitudes and the log energy
  u16 Qdepth;
  _CMSSTATE CmsState;
  u8 FlushFlag;
  u8 ValidChannel;
  float* pChannelCompensation;  // K
  float* pSpeechMean;           // tracked speech mean
  float* pSilenceMean;          // latest noise log spectrum
  float SignalPeak;
  float NbrSpeechFrames;
  s32 NbrSilenceFrames;
  float NbrSpeechFramesForLevel;
  float TotUpdate;
  u32 SpeakerFrameCtr;
  s32 SilGap;
  u32 nLogPower;
  float SmootherRecomputeThr;
  s32 MaxSilGap;
  float NbrFramesForStableCMS;
  float LogEMask;
  float InBal;
  float PreMaskwrtNoise;
  float PreMaskwrtPeak;
  u32 FrameTypeDelay;
  float InitNbrSpeechFrames;
  const float* pNoiseFloors;
  const float* pSpeechMeanInit;
  const _SMOOTHERINFO* pSmootherInfo;
  BandPassSmootherTag* pSmoother;
  s32 FrameCounter;
};

enum : u8 {
  ACNE_FLUSH = 2,
  // CParam the session buffer's base (or NULL), DParam a u32* running byte offset.
  ACNE_GET_SESSION = 3,
  ACNE_PUT_SESSION = 4,
};

constexpr u32 kAcneBands = 21;
extern const float g_SpeechMeanInit11kHz[kAcneBands];
extern const float g_NoiseFloors11kHz[kAcneBands];

_BLOCK* ConstructAcne(_TOS* pTos, u8 BlockID);
u8 InitAcne(_BLOCK* pBlock);
void ProcessAcne(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlAcne(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);

// Back to the initial speech mean; 0 OK, 1 when smoothing fails.
u8 AcneReset(_ACNE* This);
// Outputs the oldest held frame; 1 when a frame went out.
u32 NormalizeAndEnQ(_ACNE* This);
u32 AcneSessionSize(const _ACNE* This);
