// Font items: the item checks, the glyph lookup and text drawn with the font (direct text
// and a text slot).
#include <cstdlib>
#include <cstring>

#include "common/byteorder.h"
#include "fuzz/fuzz.h"
#include "platform/include/gx.h"
#include "srcSys/add00dat/add00dat.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/objcb.h"

namespace {
constexpr u32 kTable = 32;

void run(const u8* data, size_t size) {
  fuzz::hostDrawing();
  // The item inside an archive of one item, the archive exactly as long as its table says.
  static fuzz::Bytes archive;
  archive.assign(kTable, 0);
  putBe32(&archive[0], kTable);
  putBe32(&archive[4], static_cast<u32>(kTable + size));
  archive.insert(archive.end(), data, data + size);
  const fuzz::HeapArchive in(archive.data(), archive.size());
  dbgFontInit(1, in.group(), 0);
  static const char kText[] = "AZ az 09 \x82\xA0\x83\x41\x88\x9F\x98\x72\x81\x40\xB1\n\x81";
  dbgFontPrintf(10, 20, 0, "%s", kText);
  dbgFontStrSizeGet("%s", kText);
  static char text[] = "\x82\xA0 font \x88\x9F";
  if (ObjCb* o = fntcgInit(nullptr, 0, reinterpret_cast<s8*>(text))) {
    fntcgSet(o, 0);
    fntcgStringWidthGet(o, 0);
    objcbClear(o);
  }
  dbgFontInit(1, 0, 0);  // back to the built-in font before the item goes
  static u8 frame[32];
  GXCopyDisp(frame, FALSE);
}

std::vector<fuzz::Bytes> seeds() {
  // The built-in font's item, cut to its header and first sheet.
  const u8* font = add00datData + be32(add00datData);
  const u32 size = be32(add00datData + 4) - be32(add00datData);
  return {fuzz::Bytes(font, font + (size < 0xF00 + 0x20000 ? size : 0xF00 + 0x20000))};
}
}  // namespace

FUZZ_TARGET(font_item, run, seeds);
