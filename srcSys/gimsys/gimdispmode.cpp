// Display switches of an instance (hidden, draw mode) and of its bones (depth, light,
// highlight, reflection, filter and toon modes), on one bone or on every bone.
#include "srcSys/gimsys/gimsys.h"

namespace {
// Mode 0 gives 0, mode 1 gives 1 and every other mode toggles, so v = 5 with mode 2 becomes 0. The
// result is 0 or 1 whatever v held.
u8 switchMode(u8 v, s32 mode) { return mode == 0 ? 0 : mode == 1 ? 1 : static_cast<u8>(v ? 0 : 1); }

// Parent first, then each child's subtree in order. bp must not be null, since its child count is
// read after fn.
template <typename F>
void forTree(GimBoneTag* bp, F&& fn) {
  fn(bp);
  for (s32 i = 0; i < bp->childcnt; ++i) forTree(bp->children[i], fn);
}

// skelton -1: every bone from the root; otherwise the one bone, when the instance has it.
template <typename F>
void forBones(GimEntryPrm* epp, s32 skelton, F&& fn) {
  // A missing root, an index out of range or an empty bone slot is skipped silently, so callers
  // get no sign that nothing was set.
  if (skelton == -1) {
    if (epp->bp) forTree(epp->bp, fn);
  } else if (skelton >= 0 && skelton < epp->skeltonNum && epp->bpIndexp[skelton]) {
    fn(epp->bpIndexp[skelton]);
  }
}
}  // namespace

void gimDispDrawModeSet(GimEntryPrm* epp, s32 mode) {
  epp->drawMode = mode == 0 ? 0 : mode == 1 ? 1 : (epp->drawMode ? 0 : 1);
}

// Mode 1 hides the instance and mode 0 shows it; any other mode flips. The other bits of cgflag
// are kept.
void gimDispOnOffSet(GimEntryPrm* epp, s32 mode) {
  epp->cgflag = mode == 0   ? static_cast<u8>(epp->cgflag & ~GIM_CG_HIDDEN)
                : mode == 1 ? static_cast<u8>(epp->cgflag | GIM_CG_HIDDEN)
                            : static_cast<u8>(epp->cgflag ^ GIM_CG_HIDDEN);
}

s32 gimDispOnOffGet(GimEntryPrm* epp) { return (epp->cgflag & GIM_CG_HIDDEN) ? 1 : 0; }

// Each use defines two functions: NAME_sub changes the given bone and all its descendants, NAME
// picks its bones through forBones. APPLY is written in terms of b and mode.
#define GIM_BONE_SETTER(NAME, T, APPLY)                       \
  void NAME##_sub(GimBoneTag* bp, T mode) {                   \
    forTree(bp, [mode](GimBoneTag* b) { APPLY; });            \
  }                                                           \
  void NAME(GimEntryPrm* epp, s32 skelton, T mode) {          \
    forBones(epp, skelton, [mode](GimBoneTag* b) { APPLY; }); \
  }

// Only the depth mode goes through switchMode and can toggle. The other integer modes are stored
// as their low byte, so 256 would be stored as 0.
GIM_BONE_SETTER(gimSkeltonDispZModeSet, s32, b->zMode = switchMode(b->zMode, mode))
GIM_BONE_SETTER(gimSkeltonDispLightModeSet, s32, b->lightMode = static_cast<u8>(mode))
GIM_BONE_SETTER(gimSkeltonDispHiliteModeSet, s32, b->hiliteMode = static_cast<u8>(mode))
GIM_BONE_SETTER(gimSkeltonDispReflectionModeSet, s32, b->reflectionMode = static_cast<u8>(mode))
GIM_BONE_SETTER(gimSkeltonDispFilterModeSet, s32, b->filterMode = static_cast<u8>(mode))
GIM_BONE_SETTER(gimSkeltonDispCartoonShadeModeSet, s32, b->cartoonShade = static_cast<u8>(mode))
GIM_BONE_SETTER(gimSkeltonDispCartoonOutlineModeSet, s32, b->cartoonOutlineMode = static_cast<u8>(mode))
GIM_BONE_SETTER(gimSkeltonDispCartoonOutlineSizeSet, f32, b->cartoonOutlineSize = mode)
#undef GIM_BONE_SETTER
