// Critical sections of the speech kit. The kit runs on one thread, so entering and leaving
// do nothing; the calls keep the service layer's entry and exit points marked.
#pragma once

#include "common/types.h"

struct CRITSEC_TAG {
  void* CriticalSection;
  void* hHeap;
};

s32 critsec_Enter(const CRITSEC_TAG* hCritSec);
s32 critsec_Leave(const CRITSEC_TAG* hCritSec);
