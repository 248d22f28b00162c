// Depth-clear objects, one per render screen, kept at that screen's camera by a per-frame
// call of the scene.
#pragma once

#include "common/types.h"

struct ObjCb;

struct QsZClearDef {
  ObjCb* cbBuf[8];  // object of screen i, NULL when none
};
extern QsZClearDef qsZClearDef;

void qsZClearInit();
void qsZClearExit();
void qsZClearCtrl();
void qsZClearDynFunc();
