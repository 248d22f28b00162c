// gim model system.
#pragma once

#include "common/types.h"
#include "mtx.h"

struct GimEntryPrm;   // a model instance
struct GimCameraPrm;  // a camera-animation instance

void gimInitSystem();

// Model instances.
void gimInitObjectClear(GimEntryPrm* epp);
void gimMotionEntry(GimEntryPrm* epp);
void gimTexanmEntry(GimEntryPrm* epp);
void gimMatrixEntry(GimEntryPrm* epp);
void gimDispEntry(GimEntryPrm* epp);
s32 gimDispOnOffGet(GimEntryPrm* epp);  // 1 while hidden

// Drawing globals: the object's transform handed over by the draw list, the pass being
// drawn (1 opaque, 2 translucent) and the fog of the render screen.
extern f32 ScX, ScY, ScZ;
extern Mtx gimGlobalModelMtx;
extern Mtx gimGlobalModelMtxTR;
void gimGlobalDispOpaXluSet(s32 opaxlu);
void gimGlobalDispFogSet(s32 mode, f32 fogNear, f32 fogFar, u8 r, u8 g, u8 b, u8 a);

// Camera animations.
GimCameraPrm* gimInitCameraEntry(void* headp);
void gimInitCameraClear(GimCameraPrm* cpp);
void gimCameraMotionTimeAdd(GimCameraPrm* cpp, f32 addtime);
void gimCameraMotionEntry(GimCameraPrm* cpp);
s32 gimCameraMotionPrmGet(GimCameraPrm* cpp, f32* fov, f32* atx, f32* aty, f32* atz, f32* rotx, f32* roty,
                          f32* rotz, f32* dist);
f32 gimCameraMotionMaxTimeGet(GimCameraPrm* cpp);
f32 gimCameraMotionTimeGet(GimCameraPrm* cpp);
void gimCameraMotionTimeSet(GimCameraPrm* cpp, f32 frame);
void gimCameraMotionOnOffSet(GimCameraPrm* cpp, s32 mode);
