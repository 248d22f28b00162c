// gim motion files attached to a fixed object (plain and blended), evaluated over time and
// walked into bone matrices.
#include <cstdlib>

#include <initializer_list>

#include "fuzz/fuzz.h"
#include "fuzz/gim.h"
#include "tools/gimfix/gimwriter.h"

namespace {
gimfix::Object rig() {
  using namespace gimfix;
  Object o;
  o.bones = {Bone{.model = 0}, Bone{.parent = 0, .r = {0, 0, 350}}, Bone{.parent = 0}, Bone{}};  // bone 3 unlinked
  o.pos = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  o.nml = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  o.col = {{10, 20, 30, 255}};
  o.morphs = {{{1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}}};
  o.models = {Model{.groups = {FaceGroup{.verts = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}}}}}};
  return o;
}

void run(const u8* data, size_t size) {
  fuzz::hostGame();
  // Built on the first run and kept for the process, so every input meets the same object.
  static const fuzz::Bytes object = gimfix::writeObject(rig());
  GimEntryPrm* e = gimInitObjectEntry(object.data(), static_cast<u32>(object.size()));
  // The object comes from rig() and not from the input, so a failure here is no property of the
  // input and stops the program.
  if (!e) std::abort();
  const fuzz::Exact in(data, size);
  // The second pass attaches the same bytes again, with shift 1, to an entry that already carries
  // the motion from the first. A refusal breaks out instead of returning, so the object is still
  // cleared below. The input buffer sits outside the loop and outlives that clear.
  for (s32 shift : {0, 1}) {
    if (gimInitMotionEntry(e, in.data(), in.size(), shift) != 0) break;
    // The steps add up to 0, 7.5, 47.5 and 44.5, while the seeds' last key is at 20, so evaluation
    // runs past the end and then back.
    for (f32 step : {0.0f, 7.5f, 40.0f, -3.0f}) {
      gimMotionTimeAdd(e, step);
      gimMotionEntry(e);
      gimMotionMaxTimeGet(e);
    }
    fuzz::gimWalkAndDraw(e);
    fuzz::gimHookOntoEveryBone(e);
  }
  gimInitObjectClear(e);
}

std::vector<fuzz::Bytes> seeds() {
  using namespace gimfix;
  Motion m{.channels = {Channel{.type = 5, .axis = 1, .bone = 1, .keys = {{0, 3}, {10, 4}}},
                        Channel{.type = 6, .axis = 2, .bone = 1, .cType = 1, .keys = {{0, 10, 1, 1}, {10, 20, 0, 0}}},
                        Channel{.type = 7, .axis = 0, .bone = 2, .keys = {{0, 1}}},
                        Channel{.type = 8, .bone = 0, .boneIndex = 1, .weightNum = 0, .keys = {{0, 0.25f}}},
                        Channel{.type = 9, .bone = 0, .keys = {{0, 0.5f}, {20, 1}}}}};
  // The second seed has the same channels plus a skeleton in the file, copied from the rig so that
  // its bones agree with the object's.
  Motion withSkeleton = m;
  withSkeleton.skeleton = rig().bones;
  return {writeMotion(m), writeMotion(withSkeleton)};
}
}  // namespace

FUZZ_TARGET(gim_motion, run, seeds);
