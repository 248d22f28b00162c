// Gender selection block: buffers the cepstral frames of the active gender branches, keeps a
// running speech-weighted distortion of each branch against the language's gender code book
// and outputs every frame from the branch that fits best; when a final decision is allowed
// it has the losing branches removed after enough speech. The gender filter forwards the
// element of the first of its inputs that delivers one.
#pragma once

#include "common/types.h"
#include "speech/blocks/flblocks/vq.h"
#include "speech/langdata/langdata.h"
#include "speech/tos/tos.h"

enum _GENDERSTATE : u32 { NOT_STABLE_YET = 0, FLUSHING = 1, STABLE_GENDER = 2 };

struct _GENDER {
  _BLOCK BaseBlock;
  _GENDERSTATE State;
  u32 EnabledGendersMask;  // bit g allows gender g; bit 31 allows a final decision
  u16 CurrentGender;       // selected branch, 1-based (0: none yet)
  u8 OnlyOneGender;
  float* Buffers;  // ring of BufferSizeInFrames frames of BufferWidth floats
  float* pEnd;
  float* pRead;
  float* pWrite;
  float* pAccumulatedDistortion;  // one per branch
  u32 NbrFramesInBuffer;
  float SumWeights;
  s32 FrameCtr;
  float GenderUpdateCtr;
  _CODEBOOK CodeBook;
  u8* pTakeInput;  // NbrGenders + 1 flags; entry g + 1 for branch g
  u32 InputVectorSize;
  u32 FirstEntry;
  u32 NbrGenders;
  u32 BufferSizeInFrames;
  u32 BufferWidth;
  s32 MaxNbrFramesForGender;
  s32 MinNbrFramesToUpdate;
  s32 MinNbrFramesForStableGender;
  const _LANGUAGE* pLang;
};

struct _GENDERPARAM {
  u32 EnabledGendersMask;
};

struct _GENDERFILTER {
  _BLOCK BaseBlock;
  u32 NrInputs;
  u16 IODimension;  // element bytes
};

enum : u8 {
  GENDER_LOAD_CODEBOOK = 1,
  GENDER_ENABLE_INPUT = 2,
  GENDER_FLUSH = 3,
  GENDER_START_INPUT = 4,
  GENDER_STOP_INPUT = 5,
  GENDER_PUT_SESSION = 6,
  GENDER_GET_SESSION = 7,
  GENDER_SET_PARAM = 8,
  GENDER_GET_PARAM = 9,
  GENDER_DISABLE_INPUT = 10,
};

// Raised for each losing branch g (13 + g) once the decision is final.
enum : u8 { GENDER_DISABLE_M = 13, GENDER_DISABLE_F = 14, GENDER_DISABLE_C = 15 };

constexpr u16 ERR_GENDER_CODEBOOK_WRONG_DIM = 102;
constexpr u32 GENDER_FINAL_DECISION = 0x80000000u;

// Bytes of the block's session record for NbrGenders branches.
constexpr u32 genderSessionSize(u32 NbrGenders) { return (NbrGenders + 6) * 4; }

_BLOCK* ConstructGender(_TOS* pTos, u8 BlockID);
u8 InitGender(_BLOCK* pBlock);
void ProcessGender(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlGender(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);

_BLOCK* ConstructGenderFilter(_TOS* pTos, u8 BlockID);
u8 InitGenderFilter(_BLOCK* pBlock);
void ProcessGenderFilter(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlGenderFilter(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);
