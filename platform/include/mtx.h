// Matrix and vector maths in the console's conventions: Mtx is 3x4 (row-major, the last
// column the translation), Mtx44 a 4x4 projection; projections map depth into [-1, 0]
// (view space looks down -z).
#pragma once

#include "common/types.h"

typedef f32 Mtx[3][4];
typedef f32 Mtx44[4][4];
typedef f32 (*MtxPtr)[4];
typedef const f32 (*CMtxPtr)[4];

struct Vec {
  f32 x, y, z;
};

void PSMTXIdentity(MtxPtr m);
void PSMTXCopy(CMtxPtr src, MtxPtr dst);
void PSMTXConcat(CMtxPtr a, CMtxPtr b, MtxPtr ab);  // ab = a * b
u32 PSMTXInverse(CMtxPtr src, MtxPtr inv);          // 0 when src is singular
void PSMTXTranspose(CMtxPtr src, MtxPtr xpose);     // of the 3x3 part, translation 0
u32 PSMTXInvXpose(CMtxPtr src, MtxPtr invX);
void PSMTXMultVec(CMtxPtr m, const Vec* src, Vec* dst);
void PSMTXMultVecSR(CMtxPtr m, const Vec* src, Vec* dst);  // rotation and scale only
void PSMTXTrans(MtxPtr m, f32 x, f32 y, f32 z);
void PSMTXTransApply(CMtxPtr src, MtxPtr dst, f32 x, f32 y, f32 z);
void PSMTXScale(MtxPtr m, f32 x, f32 y, f32 z);
void PSMTXRotRad(MtxPtr m, char axis, f32 rad);

void C_MTXLookAt(MtxPtr m, const Vec* camPos, const Vec* camUp, const Vec* target);
void C_MTXFrustum(f32 m[4][4], f32 t, f32 b, f32 l, f32 r, f32 n, f32 f);
void C_MTXPerspective(f32 m[4][4], f32 fovYDeg, f32 aspect, f32 n, f32 f);
void C_MTXOrtho(f32 m[4][4], f32 t, f32 b, f32 l, f32 r, f32 n, f32 f);
// Texture projection matrices: a view-space point maps to (s, t, q) whose s/q and t/q are
// its position on the frustum's (or box's) near plane, -1..1 scaled by scaleS/scaleT and
// moved by transS/transT (0.5, -0.5, 0.5, 0.5 give texture space 0..1, t down).
void C_MTXLightFrustum(MtxPtr m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 scaleS, f32 scaleT, f32 transS, f32 transT);
void C_MTXLightOrtho(MtxPtr m, f32 t, f32 b, f32 l, f32 r, f32 scaleS, f32 scaleT, f32 transS, f32 transT);

void PSVECAdd(const Vec* a, const Vec* b, Vec* ab);
void PSVECSubtract(const Vec* a, const Vec* b, Vec* ab);
void PSVECScale(const Vec* src, Vec* dst, f32 scale);
void PSVECNormalize(const Vec* src, Vec* unit);
f32 PSVECMag(const Vec* v);
f32 PSVECDotProduct(const Vec* a, const Vec* b);
void PSVECCrossProduct(const Vec* a, const Vec* b, Vec* axb);
// The unit vector halfway between -a and -b (both taken as unit vectors): the half-angle
// of a light direction and a view direction; zero when they are opposite.
void C_VECHalfAngle(const Vec* a, const Vec* b, Vec* half);
