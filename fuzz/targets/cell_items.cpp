// Cell items of an archive in memory: image and palette banks, tile screens, and cell
// animations (patterns and time tables) stepped and drawn.
#include <cstdlib>
#include <initializer_list>

#include "fuzz/fuzz.h"
#include "platform/include/gx.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/objcb.h"
#include "tests/support/item_archive.h"

namespace {
// Items: 0 image bank, 1 palette bank, 2 tile map, 3 pattern item, 4 time item.
void run(const u8* data, size_t size) {
  fuzz::hostDrawing();
  const fuzz::HeapArchive archive(data, size);
  const intptr_t g = archive.group();
  dtscgImgBankSetAdd(0, g, 0);
  dtscgColBankSetAdd(0, g, 1);
  if (ObjCb* o = dtsScrcgInitAdd(nullptr, 0, 0, g, 2)) {
    dtsScrcgSet(o, 0);
    objcbClear(o);
  }
  for (s32 mode : {0, 1}) {
    if (ObjCb* o = dtsAnmcgInitPatTimeAdd(nullptr, 0, 0, g, 3, 4, mode)) {
      for (int i = 0; i < 6; ++i) {
        dtsAnmcgChg(o, 0);
        dtsAnmcgSet(o, 0);
      }
      objcbClear(o);
    }
  }
  for (s32 pat : {0, 1, 2}) {
    if (ObjCb* o = dtsAnmcgInitPatAdd(nullptr, 0, 0, g, 3, pat)) {
      dtsAnmcgSet(o, 0);
      objcbClear(o);
    }
  }
  // The banks keep no address past this input.
  dtscgImgBankSetAdd(0, 0, -1);
  dtscgColBankSetAdd(0, 0, -1);
  static u8 frame[32];
  GXCopyDisp(frame, FALSE);
}

std::vector<fuzz::Bytes> seeds() {
  fuzz::hostDrawing();  // the seed archives are built in a heap block
  using namespace cellitems;
  Bytes map = texItem(0, 2, 2, 0, 8);
  putBe16(&map[32], 0x1805);
  const Bytes pat = patItem({{Part{1u << 29 | 1u << 30 | 1u << 31, 3, 1, 2, 2, 1, 45}}, {Part{2, 0}, Part{5, 1}}});
  const Bytes tim = timItem({{0, 1, {{0, 1}, {1, 1}, {0, 2}}}, {1, 0, {{1, 5, 2, 3}, {0, 5}}}});
  const Archive a({texItem(7, 4, 64, 16, 512), texItem(0, 32, 0, 0, 64), map, pat, tim});
  return {fuzz::Bytes(a.bytes, a.bytes + be32(a.bytes + 4 * 5))};
}
}  // namespace

FUZZ_TARGET(cell_items, run, seeds);
