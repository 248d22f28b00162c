// Small column-major float and integer matrices on the runtime's kit heap, with the
// Householder and Givens steps that the band-pass smoother's least-squares fit needs.
// Entry (row r, column c) is Entries[c * M + r].
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

struct MTXTag {
  u32 M;
  u32 N;
  u32 MxN;
  float* Entries;
  float* EndEntries;
  u8 Owner;  // 1: the record owns Entries
};

struct INTMTXTag {
  u32 M;
  u32 N;
  u32 MxN;
  s32* Entries;
  s32* EndEntries;
  u8 Owner;
};

MTXTag* mtxConstruct(_TOS* pTos);
INTMTXTag* imtxConstruct(_TOS* pTos);
void mtxDestruct(MTXTag* m, _TOS* pTos);
void imtxDestruct(INTMTXTag* m, _TOS* pTos);
// Owned, zeroed M x N entries; on failure the record is freed and NULL returned.
MTXTag* mtxInit(MTXTag* m, u32 M, u32 N, _TOS* pTos);
INTMTXTag* imtxInit(INTMTXTag* m, u32 M, u32 N, _TOS* pTos);
MTXTag* mtxInitCopy(MTXTag* m, const MTXTag* src, _TOS* pTos);
// Sizes set, Entries pointed at data that the record does not own.
void mtxAssociateAll(MTXTag* m, u32 M, u32 N, float* data);
void mtxFillCopy(MTXTag* dst, const MTXTag* src);
void mtxFillX(MTXTag* m, float x);
float mtxMax(const MTXTag* m);
// Soft ceiling at c: e - 0.5 ln(1 + e^(2 (e - c))) for every entry.
void mtxCompress(MTXTag* m, float c);
void imtxDeleteCol(INTMTXTag* m, u32 col);
// v := Q^T v for a compact Householder QR factor (vectors below the diagonal, implicit 1).
s32 QrPreMult(const MTXTag* qr, const MTXTag* beta, MTXTag* v);
// Removes column col of the R factor, restoring the triangle by Givens rotations that are
// applied to v as well.
s32 QrDeleteCol(MTXTag* qr, MTXTag* v, u32 col);
