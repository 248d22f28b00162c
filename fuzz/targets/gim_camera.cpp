// gim camera files: the load checks and the pose over time.
#include <cstdlib>
#include <initializer_list>

#include "fuzz/fuzz.h"
#include "srcSys/gimsys/gimsys.h"
#include "tools/gimfix/gimwriter.h"

namespace {
void run(const u8* data, size_t size) {
  fuzz::hostGame();
  const fuzz::Exact in(data, size);
  GimCameraPrm* c = gimInitCameraEntry(in.data(), in.size());
  // A refused file gives no camera, so there is nothing to clear.
  if (!c) return;
  // The steps add up to 0, 12.5, 52.5 and 47.5. With the seed, whose last key is at 30, that
  // covers the start, a point between keys, a point past the end and a step backwards.
  for (f32 step : {0.0f, 12.5f, 40.0f, -5.0f}) {
    gimCameraMotionTimeAdd(c, step);
    gimCameraMotionEntry(c);
    f32 v[8];
    gimCameraMotionPrmGet(c, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
  }
  gimCameraMotionMaxTimeGet(c);
  gimInitCameraClear(c);
}

std::vector<fuzz::Bytes> seeds() {
  using namespace gimfix;
  auto ch = [](s32 type, s32 axis, std::vector<Key> keys) { return Channel{.type = type, .axis = axis, .keys = keys}; };
  Camera c;
  c.fov = 50;
  // One-key and two-key channels are mixed, and the type 6 axes come in the order 1, 0, 2.
  c.channels = {ch(5, 0, {{0, 10}, {30, 40}}), ch(5, 1, {{0, 5}}), ch(5, 2, {{0, -7}}),
                ch(6, 1, {{0, 0}, {30, 90}}),  ch(6, 0, {{0, 3}}), ch(6, 2, {{0, 1}, {10, 2}})};
  c.scale = 2;
  return {writeCamera(c)};
}
}  // namespace

FUZZ_TARGET(gim_camera, run, seeds);
