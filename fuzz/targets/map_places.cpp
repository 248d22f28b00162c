// Placement lists: streamed over a model group of one model and an empty item, with the
// base moved so that placements come into range and leave it again.
#include <cstdlib>
#include <memory>

#include "common/byteorder.h"
#include "fuzz/fuzz.h"
#include "srcSys/mapsys/mapsys.h"
#include "srcSys/syssub/gimcg.h"
#include "srcSys/syssub/objcb.h"
#include "tests/support/item_archive.h"
#include "tools/gimfix/gimwriter.h"

namespace {
const Archive& models() {
  static const std::unique_ptr<Archive> arc = [] {
    gimfix::Object o;
    o.bones = {gimfix::Bone{}};
    return std::make_unique<Archive>(std::vector<Bytes>{gimfix::writeObject(o), Bytes(32, 0)});
  }();
  return *arc;
}

void run(const u8* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    ready = true;
    fuzz::hostDrawing();
    gimcgSysInit(4);
    models();
  }
  const fuzz::Exact in(data, size);
  // One flag byte for every whole record the list holds, as its owner would give.
  mapSysInit();
  mapMapInit(in.data(), models().grp(), in.size() / MAP_POSDATA_SIZE, 3, 100);
  for (f32 x : {0.0f, 50.0f, 150.0f, -120.0f, 0.0f}) {
    mapMapBasePosSet(x, 0.0f, x / 2);
    mapMapCont();
  }
  mapMapExit();
  objcbAllClear();
}

fuzz::Bytes list(std::initializer_list<std::array<f32, 4>> ps) {
  fuzz::Bytes b((ps.size() + 1) * MAP_POSDATA_SIZE, 0);
  u8* r = b.data();
  for (const auto& p : ps) {
    putBe32(r, static_cast<u32>(p[0]));
    for (int k = 0; k < 3; ++k) putBef32(r + 4 + 4 * k, p[1 + k]);
    for (int k = 0; k < 3; ++k) putBef32(r + 28 + 4 * k, 1.0f);
    r += MAP_POSDATA_SIZE;
  }
  putBe32(r, MAP_POSDATA_END);
  return b;
}

std::vector<fuzz::Bytes> seeds() {
  return {list({{0, 10, 0, 0}, {1, 60, 0, 0}, {0, 140, 0, 70}, {5, -100, 0, 0}}), list({})};
}
}  // namespace

FUZZ_TARGET(map_places, run, seeds);
