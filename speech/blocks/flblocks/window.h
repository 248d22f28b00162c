// Framing and window block: 10 ms frames of 16-bit samples in, pre-emphasised Hamming
// windows centred on the previous frame out (one frame behind; the last comes at flush).
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

struct _WINDOW {
  _BLOCK BaseBlock;
  float* pBeginSam;  // ring of NbrFramesInWindow pre-emphasised frames
  float* pWriteSam;  // next frame slot, always on a frame boundary
  float* pEndSam;
  u16 WindowLength;
  u16 FrameLength;
  u16 Zeroes;
  u16 OverLap;  // samples taken from each neighbouring frame
  u16 NbrFramesInWindow;
  float PrevSample;  // pre-emphasis memory
  u8 FirstFrame;
  u8 EmptyBuffer;
  s16 FirstSampleOfLastFrame;
  s16 LastSampleOfLastFrame;
  u8 FlushFlag;
  float* pflWindowCoef;
};

enum : u8 {
  WINDOW_NEW_UTTERANCE = 1,
  WINDOW_FLUSH = 2,
};

_BLOCK* ConstructWindow(_TOS* pTos, u8 BlockID);
u8 InitWindow(_BLOCK* pBlock);
void ProcessWindow(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlWindow(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);

// Symmetric Hamming window of Length coefficients (Length >= 2).
void windowHammingCoef(float* pCoef, u16 Length);
