// Model display slots.
#pragma once

#include "common/types.h"

struct GimEntryPrm;

struct GimCbTexAnm {
  s16* datp;
  s32 datacnt;
  f32 frame;
  s16 grpNum;
  s16 datNum;
  s32 texNum;
  s32 pltNum;
};

// One 3D-model slot record (display slot kind 4).
struct GimCb {
  s32 status;  // 0 free, 1 in use
  GimEntryPrm* ep;  // the model instance
  f32 incFrame;
  s32 texAnmNum;
  GimCbTexAnm* texAnmp;  // freed with the slot when present
};

extern GimCb* gimcbBufp;
extern s32 gimcbBufSize;
extern s32 gimcbBufCnt;

void gimcgSysInit(s32 num);
void gimcgSysExit();
