// The platform and engine operations that only scene modules call: the executable keeps
// them for the modules (ovlyDummyFuncCall refers to each). X(name) per operation.
#pragma once

#include "platform/include/ai.h"
#include "platform/include/ar.h"
#include "platform/include/arq.h"
#include "platform/include/ax.h"
#include "platform/include/gx.h"
#include "platform/include/lyx.h"
#include "platform/include/mtx.h"
#include "platform/include/os.h"
#include "platform/include/si.h"
#include "srcSys/g2d/g2d.h"
#include "platform/include/tex.h"
#include "platform/include/vi.h"

// The list keeps its rows as written.
// clang-format off
#define OVLY_MODULE_FUNCS(X)                                                                                         \
  X(OSTicksToCalendarTime) X(AIStopDMA) X(AIReset) X(ARReset) X(ARQReset) X(AXQuit) X(VIGetRetraceCount)             \
  X(GXGetTexBufferSize) X(GXSetTevClampMode) X(GXSetTevColor) X(GXInitLightPos) X(GXInitLightColor)                  \
  X(GXLoadLightObjImm) X(GXLoadTlut) X(GXCallDisplayList) X(GXBeginDisplayList) X(GXEndDisplayList) X(GXDrawCube)    \
  X(GXDrawCylinder) X(GXDrawSphere) X(GXDrawTorus) X(GXSetTexCopySrc) X(GXSetTexCopyDst) X(GXCopyTex)                \
  X(GXPixModeSync) X(GXLoadPosMtxIndx) X(C_MTXLightFrustum) X(C_MTXFrustum) X(C_MTXLightOrtho) X(PSMTXTransApply)    \
  X(PSMTXInvXpose) X(PSMTXMultVec) X(PSMTXMultVecSR) X(C_VECHalfAngle) X(TEXGetPalette) X(TEXGet)                    \
  X(TEXReleasePalette) X(TEXGetGXTexObjFromPalette) X(TEXGetGXTexObjFromPaletteCI) X(LYXInit) X(SIGetTypeString)     \
  X(G2DInitWorld) X(G2DSetViewport) X(G2DSetCamera) X(G2DDrawLayer) X(G2DInitSprite) X(G2DDrawSprite)
// clang-format on

constexpr int OVLY_MODULE_FUNC_COUNT = 47;
