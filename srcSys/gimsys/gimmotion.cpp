// Motion evaluation (bone poses, morph slots, alpha), motion time and texture animation.
#include "srcSys/gimsys/gimfile.h"
#include "srcSys/gimsys/gimsys.h"

namespace {
// Evaluates an instance's attached channels at its current frame and writes the results into the
// bone nodes, and picks the texture-animation key for each record's own time. Advancing time and
// evaluating are separate calls, so a new time shows only after the next evaluation. The
// per-channel functions find their instance through gimEntryPrmp, which gimMotionEntry sets first.
// They use bone numbers unchecked, relying on the checks made when the motion was attached.
GimChannel channelOf(const s32* mp) {
  return gimReadChannel(gimEntryPrmp->motionp + GIM_MOTION_SIZE * static_cast<u32>(*mp));
}
f32 channelValue(const GimChannel& c) {
  return gimCurveValue(gimEntryPrmp->basemot + c.keyOfs, c.cCount, c.cType, gimEntryPrmp->frame);
}
f32* component(Vec* v, s32 axis) { return axis == 0 ? &v->x : axis == 1 ? &v->y : &v->z; }
}  // namespace

void gimMotionEntry(GimEntryPrm* epp) {
  gimEntryPrmp = epp;
  if (!epp->mp) return;
  for (s32 i = 0; i < epp->motionNum; ++i) {
    switch (channelOf(&epp->mp[i]).type) {
      case GIM_MOT_MORPH: gimMotionMorph(&epp->mp[i]); break;
      case GIM_MOT_ALPHA: gimMotionAlpha(&epp->mp[i]); break;
      case GIM_MOT_TRANS:
      case GIM_MOT_ROT:
      case GIM_MOT_SCALE: gimMotionBone(&epp->mp[i]); break;
      default: break;
    }
  }
}

void gimMotionBone(s32* mp) {
  const GimChannel c = channelOf(mp);
  // The axis is not checked on attaching, so a bad one is dropped here.
  if (c.axis < 0 || c.axis > 2) return;
  GimBoneTag* b = gimEntryPrmp->bpIndexp[c.bone];
  f32 v = channelValue(c);
  // Relies on the translate, rotate and scale types being consecutive. Rotation about y gives k =
  // 1 and shift index 4.
  const s32 k = c.type - GIM_MOT_TRANS;
  if (k == 0) v *= gimEntryPrmp->scale;
  Vec* cur[3] = {&b->t, &b->r, &b->s};
  // While a component is blending, the key goes to its target and the matrix walk moves the pose
  // towards it.
  Vec* next[3] = {&b->nextt, &b->nextr, &b->nexts};
  *component(b->shift[3 * k + c.axis] != 0 ? next[k] : cur[k], c.axis) = v;
}

void gimMotionMorph(s32* mp) {
  const GimChannel c = channelOf(mp);
  GimBoneTag* b = gimEntryPrmp->bpIndexp[c.bone];
  // Attaching has held boneIndex to 0..3, the size of these arrays.
  b->morphValue[c.boneIndex] = channelValue(c);
  b->morphWeight[c.boneIndex] = c.weightNum;
}

void gimMotionAlpha(s32* mp) {
  const GimChannel c = channelOf(mp);
  // An alpha is a fraction of full cover: keys outside 0..1 (or not a number) are held to it.
  const f32 a = channelValue(c);
  gimEntryPrmp->bpIndexp[c.bone]->alphaValue = a > 1.0f ? 1.0f : a >= 0.0f ? a : 0.0f;
}

// The length is taken from the first channel's record and serves for the whole motion.
f32 gimMotionMaxTimeGet(GimEntryPrm* epp) {
  // Without channels there is no length to report.
  return epp->motionNum > 0 && epp->motionp ? bef32(epp->motionp + 4) : 0.0f;
}

void gimMotionTimeAdd(GimEntryPrm* epp, f32 addtime) {
  gimEntryPrmp = epp;
  if ((epp->cgflag & GIM_CG_PAUSE) || !epp->mp) return;
  gimFrameAdvance(&epp->frame, &epp->cgflag, GIM_CG_HOLD, GIM_CG_ENDPASSED, addtime, gimMotionMaxTimeGet(epp));
}

f32 gimMotionTimeGet(GimEntryPrm* epp) { return epp->frame; }
void gimMotionTimeSet(GimEntryPrm* epp, f32 frame) { epp->frame = frame; }

void gimMotionOnOffSet(GimEntryPrm* epp, s32 mode) {
  if (mode == 0) {
    epp->cgflag &= static_cast<u8>(~GIM_CG_PAUSE);
  } else if (mode == 1) {
    epp->cgflag |= GIM_CG_PAUSE;
  } else {
    epp->cgflag ^= GIM_CG_PAUSE;
  }
}

// Gives the flag bit itself, so test for nonzero rather than 1.
s32 gimMotionOnOffChk(GimEntryPrm* epp) { return epp->cgflag & GIM_CG_PAUSE; }

void gimTexanmEntry(GimEntryPrm* epp) {
  gimEntryPrmp = epp;
  if (!epp->tp) return;
  for (s32 i = 0; i < epp->texanmNum; ++i) {
    const u8* rec = epp->texanmp + GIM_TEXANM_SIZE * static_cast<u32>(i);
    const s32 count = bes32(rec + 28);
    const u8* keys = epp->basetexanm + be32(rec + 32);
    // Finds the last key not later than the record's time, or the first key if all are later. With
    // keys at 0, 10 and 20 and time 12, m stops at 2 and key 1 is used.
    s32 m = 0;
    while (m < count && !(bef32(keys + GIM_TEXANMKEY_SIZE * static_cast<u32>(m)) > epp->tp[i])) ++m;
    const u8* key = keys + GIM_TEXANMKEY_SIZE * static_cast<u32>(m > 0 ? m - 1 : 0);
    const u8* bmp = epp->bitmapp + GIM_BITMAP_SIZE * be32(key + 4);
    gimObjectTexImgSet(epp, bes32(rec + 12), epp->baseobj + be32(bmp));
    if (epp->palettep) {
      const u8* plt = epp->palettep + GIM_PALETTE_SIZE * be32(key + 8);
      gimObjectTexPltSet(epp, bes32(rec + 16), epp->baseobj + be32(plt));
    }
  }
}

void gimTexanmTimeAdd(GimEntryPrm* epp, f32 addtime) {
  gimEntryPrmp = epp;
  if (!epp->tp) return;
  for (s32 i = 0; i < epp->texanmNum; ++i) {
    // Time wraps at most once per call, so steps should be shorter than total: with total 30, 29
    // plus 2 becomes 1.
    const f32 total = bef32(epp->texanmp + GIM_TEXANM_SIZE * static_cast<u32>(i));
    epp->tp[i] += addtime;
    if (epp->tp[i] < 0.0f) {
      epp->tp[i] += total;
    } else if (epp->tp[i] >= total) {
      epp->tp[i] -= total;
    }
  }
}
