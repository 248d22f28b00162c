// Bone matrices: the walk down an instance's bone tree that blends towards a newly attached
// pose, builds each bone's local transform in the file's order, and keeps the object and
// skin matrices on a fixed stack. Also the hook that hangs one instance from another's bone.
#include <cmath>

#include "platform/include/os.h"
#include "srcSys/gimsys/gimfile.h"
#include "srcSys/gimsys/gimsys.h"

f32 ScX = 1.0f, ScY = 1.0f, ScZ = 1.0f;
Mtx gimGlobalModelMtx;
Mtx gimGlobalModelMtxTR;
Mtx gimMtx[GIM_MTX_STACK];
Mtx gimMtxSkinTSR[GIM_MTX_STACK];
Mtx gimMtxSkinR[GIM_MTX_STACK];
s32 gimMtxCnt;

namespace {
constexpr f32 kDegToRad = 0.017453292f;
bool overflowReported;

f32* poseComponent(GimBoneTag* b, bool target, s32 i) {
  Vec* v = target ? (i < 3 ? &b->nextt : i < 6 ? &b->nextr : &b->nexts) : (i < 3 ? &b->t : i < 6 ? &b->r : &b->s);
  const s32 axis = i % 3;
  return axis == 0 ? &v->x : axis == 1 ? &v->y : &v->z;
}

// Into [0, 360) in one step: a huge or infinite angle from a motion file must not loop
// (a non-finite angle stays non-finite).
f32 wrapDegrees(f32 d) {
  d = std::fmod(d, 360.0f);
  if (d < 0.0f) d += 360.0f;
  return d >= 360.0f ? 0.0f : d;
}

// One step of the ten-walk blend of every component still blending.
void blendStep(GimBoneTag* b) {
  for (s32 i = 0; i < 9; ++i) {
    s32& shift = b->shift[i];
    if (shift == 0) continue;
    f32* cur = poseComponent(b, false, i);
    const f32 tgt = *poseComponent(b, true, i);
    if (*cur == tgt) {
      shift = 0;
    } else {
      const f32 part = static_cast<f32>(shift) / 10.0f;
      if (i >= 3 && i < 6) {
        const f32 d = wrapDegrees(tgt - *cur);
        *cur = wrapDegrees(*cur + (d >= 180.0f ? -(360.0f - d) * part : d * part));
      } else {
        *cur += (tgt - *cur) * part;
      }
      if (++shift >= 11) shift = 0;
    }
    if (shift == 0) *cur = tgt;
  }
}

void concatInto(MtxPtr acc, CMtxPtr m) {
  Mtx r;
  PSMTXConcat(acc, m, r);
  PSMTXCopy(r, acc);
}
}  // namespace

void gimSkeltonHookSet(GimEntryPrm* epp, GimEntryPrm* targetp, s32 skelton) {
  // The walk takes the target bone's matrix, so the bone must be one the bone tree links
  // (a skeleton record that no parent names has no bone).
  if (targetp && (skelton < 0 || skelton >= targetp->skeltonNum)) {
    OSReport("gim: hook to bone %d of a model with %d bones refused\n", skelton, targetp->skeltonNum);
    return;
  }
  if (targetp && !targetp->bpIndexp[skelton]) {
    OSReport("gim: hook to bone %d refused: the model's bone tree does not link it\n", skelton);
    return;
  }
  epp->hookEpp = targetp;
  epp->hookSkelton = targetp ? skelton : 0;
}

void gimMatrixEntry(GimEntryPrm* epp) {
  gimEntryPrmp = epp;
  gimMtxCnt = 0;
  if (const GimEntryPrm* h = epp->hookEpp) {
    PSMTXCopy(h->bpIndexp[epp->hookSkelton]->mtx, gimGlobalModelMtx);
    ScX = epp->scx;
    ScY = epp->scy;
    ScZ = epp->scz;
  }
  PSMTXCopy(gimGlobalModelMtx, gimMtx[0]);
  if (epp->skinweightp) {
    PSMTXIdentity(gimMtxSkinTSR[0]);
    PSMTXIdentity(gimMtxSkinR[0]);
  }
  epp->scx = ScX;
  epp->scy = ScY;
  epp->scz = ScZ;
  overflowReported = false;
  gimMatrixBone(epp->bp);
}

void gimMatrixBone(GimBoneTag* bp) {
  s32 pushed = 0;
  gimMatrixBoneCal(bp, &pushed);
  for (s32 i = 0; i < bp->childcnt; ++i) gimMatrixBone(bp->children[i]);
  if (pushed) --gimMtxCnt;
}

void gimMatrixBoneCal(GimBoneTag* bp, s32* flag) {
  const GimEntryPrm* e = gimEntryPrmp;
  blendStep(bp);
  const f32 m = bp->mirrorX ? -1.0f : 1.0f;
  Mtx local, rot, step;
  PSMTXIdentity(local);
  PSMTXIdentity(rot);
  bool changed = false;
  for (s32 code : e->orderTsr) {
    if (code == 0) {
      if (bp->t.x == 0.0f && bp->t.y == 0.0f && bp->t.z == 0.0f) continue;
      PSMTXTrans(step, bp->t.x * m, bp->t.y, bp->t.z);
      concatInto(local, step);
      changed = true;
    } else if (code == 1) {
      if (bp->r.x == 0.0f && bp->r.y == 0.0f && bp->r.z == 0.0f) continue;
      for (s32 axis : e->orderXyz) {
        if (axis == 3) {
          PSMTXRotRad(step, 'x', bp->r.x * kDegToRad);
        } else if (axis == 4) {
          PSMTXRotRad(step, 'y', bp->r.y * m * kDegToRad);
        } else if (axis == 5) {
          PSMTXRotRad(step, 'z', bp->r.z * m * kDegToRad);
        } else {
          continue;
        }
        concatInto(local, step);
        concatInto(rot, step);
      }
      changed = true;
    } else if (code == 2) {
      if (bp->s.x == 1.0f && bp->s.y == 1.0f && bp->s.z == 1.0f) continue;
      PSMTXScale(step, bp->s.x, bp->s.y, bp->s.z);
      concatInto(local, step);
      changed = true;
    }
  }
  // A tree deeper than the stack: the bone still gets its own matrix, but its children
  // build on its parent's level.
  bool push = changed;
  if (changed && gimMtxCnt + 1 >= GIM_MTX_STACK) {
    push = false;
    if (!overflowReported) OSReport("gim: bone tree deeper than the matrix stack\n");
    overflowReported = true;
  }
  if (push) {
    ++gimMtxCnt;
    PSMTXConcat(gimMtx[gimMtxCnt - 1], local, gimMtx[gimMtxCnt]);
    if (e->skinweightp) {
      const u8* rec = e->skeltonp + GIM_SKELTON_SIZE * static_cast<u32>(bp->skelton);
      if (bes32(rec + GIM_SK_SKINTYPE) == GIM_SKINTYPE_JOINT) {
        PSMTXConcat(gimMtxSkinTSR[gimMtxCnt - 1], local, gimMtxSkinTSR[gimMtxCnt]);
        PSMTXConcat(gimMtxSkinR[gimMtxCnt - 1], rot, gimMtxSkinR[gimMtxCnt]);
      } else {
        PSMTXIdentity(gimMtxSkinTSR[gimMtxCnt]);
        PSMTXIdentity(gimMtxSkinR[gimMtxCnt]);
      }
    }
    PSMTXCopy(gimMtx[gimMtxCnt], bp->mtx);
  } else if (changed) {
    PSMTXConcat(gimMtx[gimMtxCnt], local, bp->mtx);
  } else {
    PSMTXCopy(gimMtx[gimMtxCnt], bp->mtx);
  }
  PSMTXCopy(gimGlobalModelMtxTR, bp->mtxTR);
  PSMTXConcat(gimMtxSkinTSR[gimMtxCnt], bp->mtxSkinRestTR, bp->mtxSkinTSR);
  PSMTXConcat(gimMtxSkinR[gimMtxCnt], bp->mtxSkinRestR, bp->mtxSkinR);
  *flag = push ? 1 : 0;
}
