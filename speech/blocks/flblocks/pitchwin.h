// Pitch window block: every frame, the last few undersampled frames as one analysis window
// (oldest first), weighted by a periodic Hamming window, for the pitch spectrum.
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

struct _PITCHWINDOW {
  _BLOCK BaseBlock;
  float* pWindow;     // PitchWindowSampleLength weights
  s32* pSampleBegin;  // ring of NbrOfInputFrames whole frames
  s32* pSampleRead;   // oldest frame of the next window
  s32* pSampleWrite;  // slot of the next frame
  s32* pSampleEnd;
  u16 NbrOfInputFrames;
  u16 SampleLengthOfOneInputFrame;
  u16 PitchWindowSampleLength;
};

enum : u8 { PITCHWINDOW_NEW_UTTERANCE = 200 };

constexpr u16 WINDOW_TIMELENGTH_ERROR = 100;

_BLOCK* ConstructPitchWindow(_TOS* pTos, u8 BlockID);
u8 InitPitchWindow(_BLOCK* pBlock);
void ProcessPitchWindow(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlPitchWindow(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);

// Periodic Hamming window of Length weights at SampleFrequency, 0.54 - 0.46 cos(2 pi n / Length),
// built from the centre outwards (the centre weight is 1).
void CreateWindow(float* pWindow, u16 SampleFrequency, u16 Length);
