// Byte fill and copy, the length of a Shift-JIS text, a random draw without repetition and
// end checks of a model motion and a cell animation.
#pragma once

#include "common/types.h"

struct ObjCb;

void uMemset(s8* adrs, s8 data, u32 size);
void uMemcpy(s8* wadrs, s8* radrs, u32 size);
// Bytes before the terminating 0; a byte with bit 7 set takes the next byte with it.
s32 uStrlen(s8* rdp);
// Draws an index 0..cntMax-1 (cntMax at most 256) not yet marked in the used set
// initFlg (bit k of word j = index 64j + k), marks it and returns it; 0 when all are used.
s32 uCalRandomEx(s16 cntMax, u64* initFlg);

// 1 when the motion of 3D-model slot index has reached its length minus the frame step.
s32 uGimcgMotEndChk(ObjCb* cbp, s32 index);
// 1 when the key of cell-animation slot index has reached its key count minus the frame
// step.
s32 uDtsAnmcgTimeEndChk(ObjCb* cbp, s32 index);
