// Draw state of the model and face group being drawn.
#pragma once

#include "srcSys/gimsys/gimsys.h"

struct GimDispCallInfo {
  Mtx modelMtx, modelMtxTR;
  GimEntryPrm* epp;                                // the instance whose arrays are drawn
  s32 vtxDirect;                                   // sum of the four sources
  s32 vtxModPos, vtxModNml, vtxModTex, vtxModCol;  // 0 file arrays, 1 computed arrays, 2 direct
  s32 frcAlphaRun;
  f32 frcAlpha;
  u8 frcColorRun, frcColorR, frcColorG, frcColorB;
  s32 texNumber, pltNumber, wrapS, wrapT;
  s32 mColR, mColG, mColB, mColA, aColR, aColG, aColB, aColA;
  s32 light;
  s32 hilite;
  f32 hilitePrm1;
  s32 hilitePrm2;
  s32 reflection, zbufupdate, backfacecull, opaxlu, alphaMode, zMode, filterMode, cartoonShade, cartoonOutlineMode;
  f32 cartoonOutlineSize;
  s32 cTexOut;
  s32 texType;
  const u8* texAdrs;
  s16 texWidth, texHeight;
  s32 texPixelsize, texFmt, texWrapS, texWrapT;
  const u8* pltAdrs;
};
extern GimDispCallInfo gimDispCallInfo;

void gimDispBone(GimBoneTag* bp);
void gimDispModel(GimEntryPrm* epp, GimBoneTag* bp);
void gimDispEntry_sub();
void gimDispCallGfxPrmSet();
void gimDispCallGfxPrmSet_TexPrmGet();
void gimDispCallGfxPrmSet_Light(s32 mode);
