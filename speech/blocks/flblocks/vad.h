// Voice activity detector (Vad, Vad2): a soft speech/silence frame type from the frame's
// log energy, with running noise floor, noise range and talker peak; the Vad2 instance
// also writes the per-frame level record and runs the gain control and the
// abnormal-signal checks. Levels are natural logarithms of frame energies (ln units).
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

enum _FOLLOWUPMIKE : u32 { NOFOLLOWUP = 0, FOLLOWUP = 1 };

enum _VAD_ABNORMCOND : u32 {
  VAD_BADSNR = 0,
  VAD_OVERLOAD = 1,
  VAD_TOOQUIET = 2,
  VAD_NOSIGNAL = 3,
  VAD_GARBLEDSOUND = 4,
  VAD_POORMIC = 5,
};

constexpr u32 kVadDelayLineLength = 20;
constexpr u32 kVadHistoBins = 150;
constexpr u32 kVadHistoFrames = 40;
constexpr u32 kVadSessionSize = 512;

struct _VAD {
  _BLOCK BaseBlock;
  u8 Initialised;
  float SignalPeakTrackerState;  // relative to the noise level while AgcOn
  float SpeechThr;
  float SpeechSilenceThr;
  float NoiseRangeTrackerState;
  float NoiseFloorTrackerState;
  float LocalSignalPeak;
  float BinMin;
  s16 ExceedDur;
  s16 OneShotCountDown;
  s16 TimeLeftAfterReset;
  u16 SpeechDwellTime;
  float AbsoluteThr;
  float pLogEDelayLineStart[kVadDelayLineLength];
  float* pLogEDelayLineEnd;
  float* pLogEDelayLine;
  s16 Hist[kVadHistoBins];
  float HistoBins[kVadHistoBins];
  u32 NrInHisto;
  s16 CirBuffStart[kVadHistoFrames];
  s16* CirBuffEnd;
  s16* Cir;
  u8 OutputLevels;
  s16 MinSpeechExceedDuration;
  s16 BlindTime;
  s16 SampleTime;
  float SNR;
  float Sensitivity;
  float DetectDynamicRange;
  float InitSignalRange;
  float FrameType;
  float LNDB0;
  // Gain control
  u8 AgcOn;
  float LogETarget;
  u16 NrUpdates;
  u16 PrevNrUpdates;
  u16 Mike;
  u16 OldMike;
  u8 AskGainInProcess;
  u16 AskGainWaitCount;
  u16 MikeCoarse;
  u16 MikeRange;
  float AGCSpeed;
  u8 FarTalk;
  u8 GainInitialised;
  _FOLLOWUPMIKE FollowUpMike;
  u32 FrameCounter;
  u16 NbrOfUtterances;
  u16 PrevNbrOfUtterances;
  // Abnormal-signal checks
  u8 CheckAbnormal;
  u32 TimeOut;
  u8 Mode_9100;
  float EnergyIn;
};

// The six floats per frame on the level output.
struct _VADLEVELS {
  float LogE;
  float SignalPeak;
  float SpeechThr;
  float SpeechSilenceThr;
  float NoiseFloor;
  float NoiseRange;
};

struct _PARAMLIST_VAD {
  u32 On;
  u32 FarTalk;
  u32 TimeOut;  // seconds
};

enum : u8 {
  VAD_GET_SNR = 1,      // CParam: u16*
  VAD_MIKE_SET = 2,     // CParam: gain
  VAD_SET_PARAM = 3,    // CParam: _PARAMLIST_VAD*
  VAD_GET_PARAM = 4,    // CParam: _PARAMLIST_VAD*
  VAD_PUT_SESSION = 5,  // CParam: session base or NULL; DParam: u32* running offset
  VAD_GET_SESSION = 6,  // as 5
  VAD_NEXT_UTTERANCE = 7,
  VAD_GET_PSNR = 8,  // CParam: float**
  // Raised by the block.
  VAD_ASK_CURRENT_GAIN = 10,
  VAD_CHANGE_MIKE = 11,
  VAD_EVENTRECEIVED = 12,
};

_BLOCK* ConstructVad(_TOS* pTos, u8 BlockID);
u8 InitVad(_BLOCK* pBlock);
void ProcessVad(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlVad(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);

// Classification of one frame of energy E; sets FrameType and the trackers.
void VadFastTrackProcess(_VAD* This, float E);
void VadReset(_VAD* This);

// Gain control and abnormal-signal checks.
u8 EnableAGC(_VAD* This, u8 What);
void ResetAgc(_VAD* This);
u16 MikeCtrlExternal(_VAD* This, u16 NewMike);
u8 TestChangeMike(_VAD* This);
u8 CheckForAbnormalConditions(_VAD* This, float Energy);
