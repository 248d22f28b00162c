// Model display slots.
#pragma once

#include <cstdint>

#include "common/types.h"

struct GimEntryPrm;
struct ObjCb;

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
  s32 status;       // 0 free, 1 in use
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

// Filling slot index with a model: a slot holding another kind is left alone; a slot
// holding a model frees it first; with cbp NULL a new display object is taken. The object
// file is checked against its size: a damaged file (or a full record pool) leaves the slot
// empty, and an object taken for it goes back. Returns the display object, NULL when none.
ObjCb* gimcgInit(ObjCb* cbp, s32 index, const void* datp, u32 size);
ObjCb* gimcgInitAdd(ObjCb* cbp, s32 index, intptr_t grpNum, s32 datNum);

// Operations on a filled model slot; on any other slot they do nothing (getters answer 0).
void gimcgSet(ObjCb* cbp, s32 index);
void gimcgMatrixSet(ObjCb* cbp, s32 index);
void gimcgMotDirectSetAdd(ObjCb* cbp, s32 index, intptr_t grpNum, s32 datNum);
void gimcgMotShiftSetAdd(ObjCb* cbp, s32 index, intptr_t grpNum, s32 datNum);
void gimcgTexanmSetAdd(ObjCb* cbp, s32 index, intptr_t grpNum, s32 datNum);
void gimcgChg(ObjCb* cbp, s32 index);
f32 gimcgMotMaxTimeGet(ObjCb* cbp, s32 index);
f32 gimcgMotTimeGet(ObjCb* cbp, s32 index);
void gimcgMotTimeSet(ObjCb* cbp, s32 index, f32 time);
void gimcgAnimateSet(ObjCb* cbp, s32 index, s32 mode);  // 0 runs, 1 stops, else toggles
s32 gimcgAnimateGet(ObjCb* cbp, s32 index);             // nonzero while stopped
void gimcgDispDrawModeSet(ObjCb* cbp, s32 index, s32 mode);
void gimcgDispSet(ObjCb* cbp, s32 index, s32 mode);  // 0 shows, 1 hides, else toggles
s32 gimcgDispGet(ObjCb* cbp, s32 index);             // 1 while hidden
void gimcgSkeltonHookSet(ObjCb* cbp, s32 index, ObjCb* tgtCbp, s32 tgtIndex, s32 skelton);
// Releases every model's hook to target; called before target is freed, so no model
// keeps following a freed instance.
void gimcgHookRelease(const GimEntryPrm* target);
void gimcgZModeSet(ObjCb* cbp, s32 index, s32 skelton, s32 mode);
void gimcgLightModeSet(ObjCb* cbp, s32 index, s32 skelton, s32 mode);
void gimcgHiliteModeSet(ObjCb* cbp, s32 index, s32 skelton, s32 mode);
void gimcgReflectionModeSet(ObjCb* cbp, s32 index, s32 skelton, s32 mode);
void gimcgFilterModeSet(ObjCb* cbp, s32 index, s32 skelton, s32 mode);
void gimcgCartoonShadeModeSet(ObjCb* cbp, s32 index, s32 skelton, s32 mode);
void gimcgCartoonOutlineModeSet(ObjCb* cbp, s32 index, s32 skelton, s32 mode);
void gimcgCartoonOutlineSizeSet(ObjCb* cbp, s32 index, s32 skelton, f32 size);
// Bitmap texNum and palette pltNum from texture item (grpNum, datNum); grpNum -1 restores
// the file's own. An item too small for the bitmap's image or palette changes nothing.
void gimcgTexTexSetAdd(ObjCb* cbp, s32 index, s32 texNum, s32 pltNum, intptr_t grpNum, s32 datNum);
