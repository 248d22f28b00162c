// Texture and palette items of an archive in memory: the parameter reader and sprites set
// up from every pair of items and drawn.
#include <cstdlib>
#include <initializer_list>

#include "fuzz/fuzz.h"
#include "platform/include/gx.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/spcg.h"
#include "tests/support/item_archive.h"

namespace {
void run(const u8* data, size_t size) {
  fuzz::hostDrawing();
  const fuzz::HeapArchive archive(data, size);
  const intptr_t g = archive.group();
  for (s32 a = 0; a < 4; ++a) {
    for (s32 b = 0; b < 4; ++b) {
      s8* img = nullptr;
      s8* plt = nullptr;
      s32 pixel = 0, width = 0, height = 0, format = 0;
      ecdDataTexPrmGet(g, a, g, b, &img, &plt, &pixel, &width, &height, &format);
      if (ObjCb* o = spcgInitAdd(nullptr, 0, g, a, g, b)) {
        spcgSet(o, 0);
        objcbClear(o);
      }
    }
  }
  static u8 frame[32];
  GXCopyDisp(frame, FALSE);
}

fuzz::Bytes archiveBytes(const std::vector<Bytes>& items) {
  const Archive a(items);
  return fuzz::Bytes(a.bytes, a.bytes + be32(a.bytes + 4 * items.size()));
}

std::vector<fuzz::Bytes> seeds() {
  fuzz::hostDrawing();  // the seed archives are built in a heap block
  Bytes pal16 = texItem(5, 16, 8, 8, 64);
  Bytes c8 = texItem(8, 256, 8, 4, 512 + 32);
  return {archiveBytes({texItem(1, 8, 16, 16, 256), texItem(3, 16, 8, 8, 128), pal16, texItem(0, 16, 0, 0, 32)}),
          archiveBytes({texItem(6, 16, 8, 8, 32), texItem(0, 16, 0, 0, 32), c8, texItem(4, 32, 4, 4, 64)}),
          archiveBytes({texItem(9, 8, 8, 4, 32), texItem(0, 256, 0, 0, 512), texItem(2, 8, 8, 4, 32)})};
}
}  // namespace

FUZZ_TARGET(tex_items, run, seeds);
