// gim model system: model instances built from object files, their motions and texture
// animations, the bone matrices, and the camera animations.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "platform/include/mtx.h"

// A camera-animation instance, made from a camera file that stays loaded while it lives.
struct GimCameraPrm {
  const u8* headcamerap;
  const u8* basecamera;  // key offsets are relative to it
  const u8* camerap;     // camera records; only record 0 is used
  s32 cameraNum;
  f32 scale;  // of the eye positions
  f32 frame;
  Vec t;    // eye position
  Vec r;    // view angles in degrees: x pitch, y yaw, z roll
  u8 flag;  // GIM_CG_HOLD, GIM_CG_ENDPASSED, GIM_CG_PAUSE as for model motions
};

// Computed vertex data of an instance.
// Computed positions and normals hold their vector in console order (big-endian), as the
// graphics processor reads these arrays in draw mode 1: read and write them with
// gimModVecGet and gimModVecSet (gimfile.h).
struct GimModPos {
  s32 calcFlag;
  Vec t;
};
struct GimModNml {
  s32 calcFlag;
  Vec n;
};
struct GimModTex {
  s16 s, t;
};

// One bone node of an instance.
struct GimEntryPrm;
struct GimBoneTag {
  s32 model;    // model record drawn at this bone; negative: none
  s32 skelton;  // skeleton record number
  GimBoneTag* parent;
  GimBoneTag** children;
  s32 childcnt;
  Vec t, r, s;              // current pose (rotation in degrees)
  Vec nextt, nextr, nexts;  // target pose while blending
  s32 shift[9];             // blend counters of t.xyz, r.xyz, s.xyz; 0: not blending
  f32 morphValue[4];        // 999999.0 marks an unused slot
  s32 morphWeight[4];
  Mtx mtx, mtxTR;
  Mtx mtxSkinRestTR, mtxSkinRestR;  // inverse bind matrices (skinned models only)
  Mtx mtxSkinTSR, mtxSkinR;
  f32 alphaValue;
  GimEntryPrm* ChgModelEpp;
  s32 ChgModelNum;
  s32 dispOff;
  u8 forceAlphaRun, forceAlpha;
  u8 forceColorRun, forceColorR, forceColorG, forceColorB;
  u8 filterMode, zMode, lightMode;
  u8 hiliteMode, reflectionMode, mirrorX, cartoonShade, cartoonOutlineMode;
  f32 cartoonOutlineSize;
};

// One model instance. The file pointers point into the loaded files, which stay owned by
// whoever loaded them; records are read from them in place through gimfile.h.
struct GimEntryPrm {
  const u8* headobjp;
  const u8* baseobj;
  u32 objSize;  // size of the object file, for the checks of later attachments
  const u8* headmotp;
  const u8* basemot;
  const u8* headtexanmp;
  const u8* basetexanm;
  const u8* modelp;
  s32 modelNum;
  const u8* skeltonp;
  s32 skeltonNum;
  const u8* motionp;
  s32 motionNum;
  const u8* texanmp;
  s32 texanmNum;
  const u8* vertexPosp;
  s32 vertexPosNum;
  const u8* vertexNmlp;
  s32 vertexNmlNum;
  const u8* vertexTexp;
  s32 vertexTexNum;
  const u8* vertexColp;
  s32 vertexColNum;
  const u8* bitmapp;
  s32 bitmapNum;
  const u8* palettep;
  s32 paletteNum;
  const u8* skinweightp;   // NULL when absent
  const u8* morphweightp;  // NULL when absent
  f32 scale;
  s32 orderTsr[3];
  s32 orderXyz[3];
  GimBoneTag* bp;
  s32* mp;  // motion channel list (motionNum entries); NULL: no motion
  f32* tp;  // frame of each texture-animation record; NULL: none
  GimModPos* modPosp;
  s32 modPosNum;
  GimModNml* modNmlp;
  s32 modNmlNum;
  u8* modColp;
  s32 modColNum;
  GimModTex* modTexp;
  s32 modTexNum;
  GimBoneTag** bpIndexp;
  const u8** chgBmpp;
  const u8** chgPltp;
  GimEntryPrm* hookEpp;
  s32 hookSkelton;
  f32 scx, scy, scz;
  f32 frame;
  s32 boneOrder;
  s32 drawMode;
  u8 cgflag;  // 0x1 hold at end, 0x2 end passed, 0x4 hidden, 0x8 motion paused
  f32 tx, ty, rz;
};

constexpr u8 GIM_CG_HOLD = 0x1;
constexpr u8 GIM_CG_ENDPASSED = 0x2;
constexpr u8 GIM_CG_HIDDEN = 0x4;
constexpr u8 GIM_CG_PAUSE = 0x8;

// System state.
extern s32 gimDispOpaXlu;
extern s32 gimDispFog;
extern f32 gimDispFogNear, gimDispFogFar;
extern u8 gimDispFogColorR, gimDispFogColorG, gimDispFogColorB, gimDispFogColorA;
extern GimEntryPrm* gimEntryPrmp;
// The toon ramp: texels 0 to 511 are the first tile row of a 128 x 32 RGB 5:6:5 texture in
// console order (big-endian); the rows below stay black.
constexpr u32 GIM_CARTOON_RAMP = 512;
extern u16 gimCartoonData[128 * 32];
extern s32 GimVertexCalcType;

void gimInitSystem();
void gimSystemInit();

// Instances. The files are checked against their size before use: a damaged object file
// gives NULL, a damaged motion or texture animation gives -1 and attaches nothing.
GimEntryPrm* gimInitObjectEntry(const void* headp, u32 size);
void gimInitObjectClear(GimEntryPrm* epp);
s32 gimInitMotionEntry(GimEntryPrm* epp, const void* headp, u32 size, s32 shift);
s32 gimInitMotionCheck(GimEntryPrm* epp);
void gimInitMotionClear(GimEntryPrm* epp);
s32 gimInitTexanmEntry(GimEntryPrm* epp, const void* headp, u32 size);
void gimInitTexanmClear(GimEntryPrm* epp);
GimBoneTag* gimInitBone(GimBoneTag* parent, s32 index);
void gimInitBoneReset(GimBoneTag* bp, s32 shift);
void gimInitBoneClear(GimBoneTag* bp);
void gimObjectTexImgSet(GimEntryPrm* epp, s32 texNum, const void* datp);
void gimObjectTexPltSet(GimEntryPrm* epp, s32 pltNum, const void* datp);

// Animation.
void gimMotionEntry(GimEntryPrm* epp);
void gimMotionBone(s32* mp);
void gimMotionMorph(s32* mp);
void gimMotionAlpha(s32* mp);
void gimMotionTimeAdd(GimEntryPrm* epp, f32 addtime);
f32 gimMotionMaxTimeGet(GimEntryPrm* epp);
f32 gimMotionTimeGet(GimEntryPrm* epp);
void gimMotionTimeSet(GimEntryPrm* epp, f32 frame);
void gimMotionOnOffSet(GimEntryPrm* epp, s32 mode);
s32 gimMotionOnOffChk(GimEntryPrm* epp);
void gimTexanmEntry(GimEntryPrm* epp);
void gimTexanmTimeAdd(GimEntryPrm* epp, f32 addtime);

// Matrices. The caller sets gimGlobalModelMtx, gimGlobalModelMtxTR and ScX/ScY/ScZ from the
// display object first; a hooked instance takes its object matrix from the target bone.
constexpr s32 GIM_MTX_STACK = 20;
extern Mtx gimMtx[GIM_MTX_STACK];         // entry 0: the object matrix
extern Mtx gimMtxSkinTSR[GIM_MTX_STACK];  // skin stacks from the model root; entry 0 identity
extern Mtx gimMtxSkinR[GIM_MTX_STACK];
extern s32 gimMtxCnt;
void gimMatrixEntry(GimEntryPrm* epp);
void gimMatrixBone(GimBoneTag* bp);
void gimMatrixBoneCal(GimBoneTag* bp, s32* flag);  // *flag 1 when the bone pushed a level
// Hangs epp from bone skelton of targetp (NULL releases); a bone the target lacks is refused.
void gimSkeltonHookSet(GimEntryPrm* epp, GimEntryPrm* targetp, s32 skelton);

// Drawing switches.
void gimDispEntry(GimEntryPrm* epp);
void gimDispDrawModeSet(GimEntryPrm* epp, s32 mode);  // 0 immediate, 1 display lists, else toggles
void gimDispOnOffSet(GimEntryPrm* epp, s32 mode);     // 0 shows, 1 hides, else toggles
s32 gimDispOnOffGet(GimEntryPrm* epp);                // 1 while hidden

// Per-bone display modes: skelton -1 sets every bone, otherwise only that bone (a bone the
// instance lacks changes nothing). The _sub forms set a bone and all its descendants.
void gimSkeltonDispZModeSet(GimEntryPrm* epp, s32 skelton, s32 mode);  // 0 off, 1 on, else toggles
void gimSkeltonDispLightModeSet(GimEntryPrm* epp, s32 skelton, s32 mode);
void gimSkeltonDispHiliteModeSet(GimEntryPrm* epp, s32 skelton, s32 mode);
void gimSkeltonDispReflectionModeSet(GimEntryPrm* epp, s32 skelton, s32 mode);
void gimSkeltonDispFilterModeSet(GimEntryPrm* epp, s32 skelton, s32 mode);
void gimSkeltonDispCartoonShadeModeSet(GimEntryPrm* epp, s32 skelton, s32 mode);
void gimSkeltonDispCartoonOutlineModeSet(GimEntryPrm* epp, s32 skelton, s32 mode);
void gimSkeltonDispCartoonOutlineSizeSet(GimEntryPrm* epp, s32 skelton, f32 size);
void gimSkeltonDispZModeSet_sub(GimBoneTag* bp, s32 mode);
void gimSkeltonDispLightModeSet_sub(GimBoneTag* bp, s32 mode);
void gimSkeltonDispHiliteModeSet_sub(GimBoneTag* bp, s32 mode);
void gimSkeltonDispReflectionModeSet_sub(GimBoneTag* bp, s32 mode);
void gimSkeltonDispFilterModeSet_sub(GimBoneTag* bp, s32 mode);
void gimSkeltonDispCartoonShadeModeSet_sub(GimBoneTag* bp, s32 mode);
void gimSkeltonDispCartoonOutlineModeSet_sub(GimBoneTag* bp, s32 mode);
void gimSkeltonDispCartoonOutlineSizeSet_sub(GimBoneTag* bp, f32 size);

// Drawing globals: the object's transform handed over by the draw list, the pass being
// drawn (1 opaque, 2 translucent) and the fog of the render screen.
extern f32 ScX, ScY, ScZ;
extern Mtx gimGlobalModelMtx;
extern Mtx gimGlobalModelMtxTR;
void gimGlobalDispOpaXluSet(s32 opaxlu);
void gimGlobalDispFogSet(s32 mode, f32 fogNear, f32 fogFar, u8 r, u8 g, u8 b, u8 a);

// Camera animations. A file whose camera record, channels or keys do not fit in its size
// is refused (NULL), as is one without camera records.
GimCameraPrm* gimInitCameraEntry(const void* headp, u32 size);
void gimInitCameraClear(GimCameraPrm* cpp);
void gimCameraMotionTimeAdd(GimCameraPrm* cpp, f32 addtime);
void gimCameraMotionEntry(GimCameraPrm* cpp);
s32 gimCameraMotionPrmGet(GimCameraPrm* cpp, f32* fov, f32* atx, f32* aty, f32* atz, f32* rotx, f32* roty, f32* rotz,
                          f32* dist);
f32 gimCameraMotionMaxTimeGet(GimCameraPrm* cpp);
f32 gimCameraMotionTimeGet(GimCameraPrm* cpp);
void gimCameraMotionTimeSet(GimCameraPrm* cpp, f32 frame);
void gimCameraMotionOnOffSet(GimCameraPrm* cpp, s32 mode);
