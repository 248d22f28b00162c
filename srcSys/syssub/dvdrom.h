// Disc reader: one asynchronous read at a time, and the disc-error watch with its screen.
#pragma once

#include "common/types.h"

void dvdromSysInit();
s32 dvdromLoadErrorChkEx();   // nonzero while a disc error is up
s32 dvdromLoadErrorChkEx2();  // 1 when the drive is in its fatal-error state
void dvdromLoadErrorDisp();
