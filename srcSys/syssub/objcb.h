// Display objects: pooled records with transform, draw group, screen and four typed slots.
#pragma once

#include "common/types.h"

struct ObjCb;

void objcbSysInit();
void objcbAlloc(s32 mType, s32 num);
void objcbFree();
void objcbAllInit();
void objcbClear(ObjCb* cbp);
void objcbAllClear();
