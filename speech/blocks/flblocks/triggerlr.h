// Speech trigger (TriggerLR): decides when the talker starts and stops speaking from the
// likelihood ratio, the frame energy against a noise or talker-peak threshold, the smoothed
// energy and a voicing measure, and raises start, end-of-speech and garbled-sound events.
// Its record also holds three helpers: a sliding histogram of segment peaks, a 2:1 half-band
// subsampler and the voicing measure over the subsampled signal. Levels are in ln units.
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

enum _TRIGGERLRSTATE : u32 {
  TRIGGERLR_START_DETECTION = 0,
  TRIGGERLR_TS_DETECTION = 1,
  TRIGGERLR_IDLE = 2,
};

enum _BUFFERSTATE : u32 {
  BUFFER_STATE_LEADINGSILENCE = 0,
  BUFFER_STATE_MAYBESPEECH = 1,
  BUFFER_STATE_SILENCEAFTERMAYBESPEECH = 2,
  BUFFER_STATE_SPEECH = 3,
  BUFFER_STATE_SILENCEAFTERSPEECH = 4,
};

enum _SUBSAMPSTATE : u32 { SUBSAMP_STATE_EVEN = 0, SUBSAMP_STATE_ODD = 1 };

constexpr u32 kSubsamplerTaps = 23;
constexpr u32 kVoicingNoiseRing = 16;
constexpr u32 kTriggerVoicingRing = 3;
constexpr u16 ERR_TRIGGERLR_SUBSAMPLER_INVALID_IMPRESP = 300;
constexpr u16 ERR_TRIGGERLR_SUBSAMPLER_FRAMESIZE = 301;

struct _TRIGGERLR {
  _BLOCK BaseBlock;
  u32 FrameCounter;
  u32 BeginTime;
  s32 bWaveMode;
  s32 bDoStartDetection;
  s32 bDoStopDetection;
  s32 bSpeechSeen;
  s32 bIssueGarbledSound;
  u32 TSCount;
  u32 OriTSCount;  // ms
  u32 Qdepth;
  u32 SilenceDuration;
  u32 MaxSilGap;
  u32 MinSpeechDur;
  u32 OriMinSpeechDur;  // ms
  u32 SpeechDuration;
  u32 PeakDuration;
  u32 MinPeakDuration;
  u32 JumpBack;
  s32 OriAbsThr;  // hundredths of dB
  float AbsThr;
  float LowThresLogLR;
  float HighThresLogLR;
  float MinimalLogLR;
  float maxLogLR;
  float NoiseSensitivity;
  float PeakSensitivity;
  _TRIGGERLRSTATE TriggerState;
  _BUFFERSTATE BufferState;
  float Quantile;
  float maxE4PeakTracker;
  float currentPeak;
  u32 maxSpeechDuration;
  s32 bPeakUpdated;
  s32 bPeakIsValid;
  s32 bSpeechCondWithoutE;
  s32 bPeakCondition;
  s32 bVoicedState;
  float* pLogAutoCorrBufferBase;
  float* pLogAutoCorrBufferEnd;
  float* pLogAutoCorrBufferNewest;
  float logVoicingThreshold;
  u32 ExternalSensitivity;
  u32 ExtSens_Min;
  u32 ExtSens_Max;
  s32 PeakSens_Min;
  s32 PeakSens_Max;
  float VoicThr_Beg;
  float VoicThr_End;

  // Sliding peak histogram.
  float BinMin;
  float BinRng;
  u32 NbBins;
  s32 NbBinsm1;
  float BinsWidth;
  u32* pHisto;
  u32 NbInHisto;
  u32 FifoLength;
  s32* pFifoStart;  // ring of bin indices, -1 for an empty slot
  s32* pFifoEnd;
  s32* pOldestEntry;  // slot the next value takes

  // Voicing measure.
  u32 minLag;
  u32 maxLag;
  u32 frameSize;
  u32 totalBufferSize;
  s16* pSignalBase;
  s16* pSignalOldest;  // next slot to write; the newest sample is the one before
  s16* pSignalEnd;
  u32* pSignalSqrBase;
  u32* pSignalSqrOldest;
  u32* pSignalSqrEnd;
  float* pLogNoiseEnergy;  // next slot to write
  float* pLogNoiseEnergyBase;
  float* pLogNoiseEnergyEnd;
  u32 nrNoiseEnergies;
  u32 maxNrNoiseEnergies;
  float voicingMinSNR;
  float voicingMinEnergy;

  // Subsampler.
  u32 NrInSamples;
  s16* pSubSampledSignal;
  u32 N;
  u32 Neven;
  u32 Nodd;
  s32* pFilterResponse;  // the distinct even-position taps, Q12
  s32* pFilterEnd;
  s32 nrBitsInTabCoeff;
  s32 centerTabShift;
  s32* pOddSamplesBase;
  s32* pOddSamplesEnd;
  s32* pOddSamplesOldest;
  s32* pOddSamplesCenter;
  s32* pEvenTaps;     // Neven taps, the k-th meeting the k-th oldest even sample, Q12
  s32* pEvenSamples;  // ring of the last Neven even samples, each stored twice (k and k + Neven)
  u32 EvenOldest;     // ring index of the oldest even sample
  _SUBSAMPSTATE SubSampState;
};

// The trigger's share of the engine's parameters.
struct _PARAMLIST_TRIGGER {
  u32 DoStartDetection;
  u32 DoStopDetection;
  u32 TSCount;  // ms
  u32 Sensitivity;
  u32 MinSpeechDur;       // ms
  s32 AbsTriggThreshold;  // hundredths of dB
};

enum : u8 {
  TRIGGER_NEW_UTTERANCE = 100,
  TRIGGER_GET_PBEGINTIME = 101,  // CParam: u32**
  TRIGGER_GET_PARAM = 102,       // CParam: _PARAMLIST_TRIGGER*
  TRIGGER_SET_PARAM = 103,       // CParam: _PARAMLIST_TRIGGER*
  TRIGGER_SET_WAVEMODE = 104,    // CParam: BOOL
  TRIGGER_PUT_SESSION = 105,     // CParam: session base or NULL; DParam: u32* running offset
  TRIGGER_GET_SESSION = 106,     // as 105
  // Raised by the block.
  TRIGGER_START_DETECTED = 200,          // JumpBack, FrameCounter
  TRIGGER_TS_DETECTED = 201,             // FrameCounter, 0
  TRIGGER_GARBLED_SOUND_DETECTED = 202,  // 70, FrameCounter
  TRIGGER_START_DETECTED_WAVE = 203,     // as 200
};

_BLOCK* ConstructTriggerLR(_TOS* pTos, u8 BlockID);
u8 InitTriggerLR(_BLOCK* pBlock);
void ProcessTriggerLR(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlTriggerLR(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);

// Sliding peak histogram: counts of the bins of the last FifoLength values.
u8 SlidingHisto_Init(_TRIGGERLR* This);
void SlidingHisto_Clear(_TRIGGERLR* This);
void SlidingHisto_NewItem(_TRIGGERLR* This, float Energy);
// Energy of the first bin at which the running count reaches the q-quantile; the last bin
// when the counts never get there.
float SlidingHisto_LowerQuantile(_TRIGGERLR* This, float q);
u32 SlidingHisto_sizeof_SessionData(const _TRIGGERLR* This);
void SlidingHisto_GetSession(const _TRIGGERLR* This, u8* p);
// Restores the window from p; false (and the histogram left empty) when the record holds a
// ring position or a bin index out of range.
bool SlidingHisto_PutSession(_TRIGGERLR* This, const u8* p);
void SlidingHisto_Free(_TRIGGERLR* This);

// 2:1 subsampler: a 23-tap half-band filter in integer arithmetic.
u8 Subsampler_Init(_TRIGGERLR* This);
void Subsampler_Reset(_TRIGGERLR* This);
u8 Subsampler_Process(_TRIGGERLR* This, const s16* pSamples);
void Subsampler_Free(_TRIGGERLR* This);

// Voicing: normalised autocorrelation peak of the subsampled signal over the pitch lags.
u8 InitVoicing(_TRIGGERLR* This);
void Voicing_Reset(_TRIGGERLR* This);
u8 Voicing_AddSignal(_TRIGGERLR* This, const s16* pSamples);
float Voicing_GetLogPowerInFrame(_TRIGGERLR* This, u32 Lag);
void Voicing_MaintainNoiseEner(_TRIGGERLR* This);
float Voicing_GetMaxVoicing(_TRIGGERLR* This);
void Voicing_Free(_TRIGGERLR* This);
