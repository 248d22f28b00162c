// Pitch combiner block: aligns the pitch track, the voicing byte and the normalised mel
// vector of each frame and turns them into five features, centred on the output frame
// (6 frames late): normalised log pitch, log-pitch slope, energy, energy slope, voicing.
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

struct _PITCHBUFFER {
  float* pBeg;
  float* pRead;
  float* pWrite;
  float* pEnd;  // positions wrap from here to pBeg
};

struct _PITCHCOMBINER {
  _BLOCK BaseBlock;
  _PITCHBUFFER NormE;             // frame energies
  float* pNormE_CalcReadPointer;  // start of the energy-slope window
  _PITCHBUFFER LogPitch;
  float* pVoicedLogPitch;  // start of the current voiced window
  _PITCHBUFFER VUV;        // voicing flags, 0.0 or 1.0
  _PITCHBUFFER DeltaLogPitch;
  _PITCHBUFFER MeanLogPitch;
  _PITCHBUFFER DeltaNormE;
  float NormPitch;
  float* pCoeff;   // -3 .. 3
  float* pCoeffE;  // -2 .. 2
  u8 NbrOfCoeff;
  u8 NbrOfCoeffE;
  u8 FrameQuota;  // entries of every ring
  u8 VoicedCount;
  u8 NbrInBuffer;  // frames received and not yet output
  u8 VUV_Status;   // 1 while the current run is voiced
  u8 BeginVoicedFlag;
  u8 EndVoicedFlag;
  u8 VeryFirstTime;
  u16 DenominatorPitch;
  u16 DenominatorEnergy;
  float LastCalculated_MeanLogPitch;
  float LastCalculated_DeltaLogPitch;
  u8 NbrOfOutputs;
  u8 FlushFlag;
  u8 Last_DeltaAndMeanLogPitchValues_ToWrite;
  u8 LastDeltaNormEsToWrite;
  u8 Increment_pVoicedLogPitch;
  u16 nLogPower;  // mel values read after element 0
  float Voiced_OutputValue;
  float Unvoiced_OutputValue;
};

enum : u8 {
  PITCHCOMBINER_NEW_UTTERANCE = 200,
  PITCHCOMBINER_FLUSH = 201,
};

_BLOCK* ConstructPitchCombiner(_TOS* pTos, u8 BlockID);
u8 InitPitchCombiner(_BLOCK* pBlock);
void ProcessPitchCombiner(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlPitchCombiner(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);
