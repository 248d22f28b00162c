// Mel filter bank block: band powers of each power spectrum on a warped mel axis, by
// overlapping triangles of half-width one mel unit. One block per gender branch; the
// branch's warp factor arrives with the control that builds the filter bank.
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

struct _MEL {
  _BLOCK BaseBlock;
  u32 NbOutputBins;  // 0 while no filter bank is built
  float** Weights;   // per band, the weights of its input bins; NULL without a bank
  u32* StartIdx;     // per band, the first input bin
  u32* Lengths;      // per band, the number of input bins
  float Warp;
};

enum : u8 {
  // CParam1 the gender index, CParam2 the bits of the warp factor (a float).
  MEL_INIT_BANDS = 1,
};

constexpr u16 ERR_MEL_ALLOC = 100;

_BLOCK* ConstructMel(_TOS* pTos, u8 BlockID);
u8 InitMel(_BLOCK* pBlock);
void ProcessMel(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlMel(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam1, TOSPARAM CParam2);

// Builds the filter bank for Warp from the block's keys; 0 OK, 1 failure (no bank then).
u8 MelInitBands(_MEL* This, float Warp);
// Band powers of one spectrum (every band at least 10).
void Mel(const _MEL* This, const float* pInput, float* pOutput);
void FreeResourcesMel(_MEL* This);
