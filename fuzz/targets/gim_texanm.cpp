// gim texture-animation files attached to a fixed object with three textures and two
// palettes, stepped over time and drawn.
#include <cstdlib>

#include <initializer_list>

#include "fuzz/fuzz.h"
#include "fuzz/gim.h"
#include "tools/gimfix/gimwriter.h"

namespace {
void run(const u8* data, size_t size) {
  fuzz::hostGame();
  using namespace gimfix;
  // The object is built once, by the first run, and shared by all later ones.
  static const fuzz::Bytes object = [] {
    Object o;
    o.bones = {Bone{.model = 0}};
    o.pos = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    o.nml = {{0, 0, 1}};
    o.col = {{10, 20, 30, 255}};
    o.tex = {{0, 0}, {1, 1}, {2, 2}};
    // Bitmaps 0 and 1 are alike, which leaves a second picture to switch to. Bitmap 2 is the one
    // drawn with a palette, by the second face group.
    o.bitmaps = {Bitmap{}, Bitmap{}, Bitmap{.type = 41, .pixelsize = 8, .width = 8, .height = 8}};
    o.palettes = 2;
    o.models = {Model{.groups = {FaceGroup{.tex = 0, .verts = {{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 0, 2}}},
                                 FaceGroup{.tex = 2, .plt = 1, .verts = {{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 0, 2}}}}}};
    return writeObject(o);
  }();
  GimEntryPrm* e = gimInitObjectEntry(object.data(), static_cast<u32>(object.size()));
  if (!e) std::abort();
  const fuzz::Exact in(data, size);
  // A refused animation skips the stepping and the drawing, but the object is still cleared below.
  if (gimInitTexanmEntry(e, in.data(), in.size()) == 0) {
    // The steps add up to 0, 4, 34 and 32, against seed totals of 10 and 6, so time passes both
    // ends and then goes back. Drawing follows the last step only.
    for (f32 step : {0.0f, 4.0f, 30.0f, -2.0f}) {
      gimTexanmTimeAdd(e, step);
      gimTexanmEntry(e);
    }
    fuzz::gimWalkAndDraw(e);
  }
  gimInitObjectClear(e);
}

std::vector<fuzz::Bytes> seeds() {
  using namespace gimfix;
  // The targets are textures 0 and 2, the two the object's face groups use.
  return {writeTexanm({Texanm{.total = 10, .tgtTex = 0, .tgtPlt = 1, .keys = {{0, 1, 0}, {5, 0, 1}}},
                       Texanm{.total = 6, .tgtTex = 2, .tgtPlt = 0, .keys = {{0, 2, 1}}}})};
}
}  // namespace

FUZZ_TARGET(gim_texanm, run, seeds);
