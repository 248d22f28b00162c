// Pitch tracker block: a dynamic-programming search for the smoothest strong path through
// the frames' summation spectra, over blocks of frames with overlap; one pitch in Hz per
// frame, output in bursts (the middle of each searched block, the rest at the flush). Each
// column is searched as its frame arrives, so a pass's end and the flush only trace back.
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

struct _PITCHDP {
  _BLOCK BaseBlock;
  u16 Maxk;          // pitch candidates
  u8 BufferLength;   // frames output per pass
  u8 BufferOverlap;  // overlap frames on each side
  u8 NbrOfOldFrames_AllreadyFilledIn;
  u32 Beam;
  u16 Neighbours;
  float BufferID;        // pass number in the utterance, from 1.0
  u16 MaxPitchChange;    // Hz per second
  u16 LineLength;        // columns of the table
  float FrameDuration;   // seconds
  u16 NbrOfTotalFrames;  // columns searched per pass
  u16 NbrOfFreshFrames;  // new frames per pass
  u16 NbrOfFreshFrames_AllreadyFilledIn;
  u16 NbrToFlush;
  u16 FlushCounter;
  u8 FlushFlag;
  u8 FirstFlush;
  u8 FirstDP;
  u16 NbrOfColumnsDone;  // columns 0 .. n - 1 of the table hold their final sums
  // The measurement table, column by column (LineLength columns of Maxk cells, cell k of
  // column t at t x Maxk + k) so that the search runs along contiguous candidates:
  float* pAmpl;          // the candidate's summation value in this frame
  float* pAmplSum;       // score of the best path ending in the cell
  s32* pBackTrack;       // that path's candidate in the previous column
  float* pIndexPitch;    // frequency of each candidate
  float** ppJumpFactor;  // Maxk rows of Maxk transition weights
  s32* pJumpRange;       // per candidate, the first and past-the-last cell it can reach
  float* pOutDummy;      // traced track, LineLength values
};

enum : u8 {
  PITCHDP_FLUSH = 200,
  PITCHDP_NEW_UTTERANCE = 201,
};

_BLOCK* ConstructPitchDP(_TOS* pTos, u8 BlockID);
u8 InitPitchDP(_BLOCK* pBlock);
void ProcessPitchDP(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlPitchDP(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);
