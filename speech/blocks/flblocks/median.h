// Median block (LogEMedian): running median of the frame energy over the last Depth frames,
// kept as a sorted doubly linked list of the window's values.
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

struct _MEDIANLIST {
  _MEDIANLIST* pNext;      // toward larger values
  _MEDIANLIST* pPrevious;  // toward smaller values
  float Value;
};

struct _MEDIAN {
  _BLOCK BaseBlock;
  u32 Depth;  // filter length, odd
  u32 NrElements;
  u32 IndexOldestElem;  // node that takes the next value
  _MEDIANLIST* pMedianList;
  _MEDIANLIST* pFirst;
  _MEDIANLIST* pLast;
  _MEDIANLIST* pMedian;
};

_BLOCK* ConstructMedian(_TOS* pTos, u8 BlockID);
u8 InitMedian(_BLOCK* pBlock);
void ProcessMedian(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlMedian(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);

// The list operations, on a record whose pMedianList holds Depth nodes.
void Median_Reset(_MEDIAN* This);
// Adds x (replacing the oldest value once the window is full); returns the new median:
// the middle value, the upper of the two middle ones for an even count.
float Median_Add(_MEDIAN* This, float x);
