// Render screens and the scene draw over them.
#pragma once

#include "common/types.h"

void gpDrawscrInit();
void gpDrawscrCont();
void gpDrawscrRunModeSet(s32 mode, void* initFunc, void* contFunc);
void gpDrawscrActiveSet(s32 idx, s32 mode);
void gpDrawscrViewportSet(s32 idx, f32 xOrig, f32 yOrig, f32 wd, f32 ht);
void gpDrawscrScissorSet(s32 idx, f32 xOrig, f32 yOrig, f32 wd, f32 ht);
void gpDrawscrProjMtxPerspSet(s32 idx, s32 cameraNum, f32 fovy, f32 aspect, f32 znear, f32 zfar);
