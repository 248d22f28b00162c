// Draw list: the display slots one render screen shows, sorted by group and distance and
// drawn in an opaque and a translucent pass.
#pragma once

#include "common/types.h"

struct ObjCb;

struct GpcgSortEntry {
  ObjCb* cbp;
  s32 index;  // slot of the object
};

extern GpcgSortEntry* gpcgSortBufp;
extern u32 gpcgSortBufSize;
extern u32 gpcgSortBufCnt;

void gpcgSortInit(u32 num);
void gpcgSortExit();
void gpcgSortFirstInit();
void gpcgSet(ObjCb* cbp, s32 index);
void gpcgSort(s32 type);
void gpcgSortBufAllSet(s32 opaxlu, s32 viewInit2D, s32 start, s32 end);
void gpcgFlush(s32 sortType, s32 dispType, s32 clrFlag, s32 viewInit2D);
