// gim object files: the load checks, the bone walk and both draw passes.
#include <cstdlib>
#include <initializer_list>

#include "fuzz/fuzz.h"
#include "fuzz/gim.h"
#include "tools/gimfix/gimwriter.h"

namespace {
void run(const u8* data, size_t size) {
  fuzz::hostGame();
  const fuzz::Exact in(data, size);
  GimEntryPrm* e = gimInitObjectEntry(in.data(), in.size());
  if (!e) return;
  fuzz::gimWalkAndDraw(e);
  fuzz::gimHookOntoEveryBone(e);
  gimInitObjectClear(e);
}

std::vector<fuzz::Bytes> seeds() {
  using namespace gimfix;
  Object tri;
  // Both bones name model 0, so the walk meets one model under a parent and again under its child.
  tri.bones = {Bone{.model = 0}, Bone{.parent = 0, .model = 0, .r = {0, 0, 30}}};
  tri.pos = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  tri.nml = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  tri.col = {{10, 20, 30, 255}};
  tri.tex = {{0, 0}, {1, 1}, {2, 2}};
  tri.bitmaps = {Bitmap{}, Bitmap{.type = 41, .pixelsize = 8, .width = 8, .height = 8}};
  tri.palettes = 1;
  // The groups cover no texture, a texture alone, and a texture with a palette. A vertex holds
  // indices for position, normal, colour and texture coordinate: {2, 2, 0, 2} takes the third of
  // each, but colour 0, as there is only one.
  tri.models = {Model{.groups = {FaceGroup{.verts = {{0, 0, 0, 0}, {1, 1, 0, 1}, {2, 2, 0, 2}}},
                                 FaceGroup{.tex = 0, .verts = {{0, 0, 0, 0}, {1, 1, 0, 1}, {2, 2, 0, 2}}},
                                 FaceGroup{.tex = 1, .plt = 0, .verts = {{0, 0, 0, 0}, {1, 1, 0, 1}, {2, 2, 0, 2}}}}}};
  Object skinned = tri;
  // One entry for each of the three positions: the defaults, one naming bone 1 first, and one
  // split evenly between bones 0 and 1, its weights adding up to 1.
  skinned.skin = {SkinWeight{}, SkinWeight{.bone = {1, 0, 0, 0}},
                  SkinWeight{.bone = {0, 1, 0, 0}, .weight = {0.5f, 0.5f, 0, 0}}};
  skinned.morphs = {{{1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}}};
  skinned.scale = 2;
  skinned.orderTsr = std::array<u8, 3>{0, 1, 2};
  // The axis codes run from 3 to 5 and are given out of sequence here, unlike the order above.
  skinned.orderXyz = std::array<u8, 3>{5, 3, 4};
  return {writeObject(tri), writeObject(skinned)};
}
}  // namespace

FUZZ_TARGET(gim_object, run, seeds);
