// Band-pass smoother: least-squares fit of a log spectrum by a spline basis (constant,
// slope and quadratic-then-linear ramps) whose ramp coefficients must not be positive, so
// the fit is concave. The basis' QR factor is fixed; columns with a positive coefficient
// are deleted from it one at a time until the fit holds.
#pragma once

#include "common/types.h"
#include "speech/blocks/flblocks/mtxops.h"
#include "speech/tos/tos.h"

struct _SMOOTHERINFO {
  const float* aSpline;  // basis, SPLINEM x SPLINEN, column-major
  u16 SPLINEM;
  u16 SPLINEN;
  const float* aQRSpline;  // its compact Householder QR factor
  u16 QRSPLINEM;
  u16 QRSPLINEN;
  const float* aBeta;  // the Householder scalars
  u16 BETAM;
  u16 BETAN;
};

struct BandPassSmootherTag {
  MTXTag* BaseSplineMtx;
  MTXTag* QrBaseSplineMtx;
  MTXTag* QrSplineMtx;  // working copy, downdated by column deletions
  MTXTag* Beta;
  MTXTag* Spec;             // the caller's vector on each call
  MTXTag* Param;            // fitted coefficients
  INTMTXTag* RetainedCols;  // basis column behind each remaining column
  float Compression;
};

// 21 bands, segment width 2.6: 10 columns.
extern const _SMOOTHERINFO Smoother9300Info11kHz;

// NULL when out of memory or when M bands and the segment width do not give the basis'
// size.
BandPassSmootherTag* smtConstruct(_TOS* pTos, u32 M, const _SMOOTHERINFO* pInfo, float SegmentWidth, float Compression);
void smtDestruct(BandPassSmootherTag* pSmoother, _TOS* pTos);
// Smooths the M values of spec in place; 0 OK, 1 when a QR step fails.
u32 Smoothing(BandPassSmootherTag* pSmoother, float* spec);
