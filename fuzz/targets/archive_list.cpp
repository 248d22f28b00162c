// The archive tool's reader (list, extract, embed), and the game's reader of the same
// archive in memory: the offset table, every item's place and size.
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "fuzz/fuzz.h"
#include "srcSys/syssub/ecd.h"
#include "tests/support/item_archive.h"
#include "tools/ecdarc/parse.h"

namespace {
void run(const u8* data, size_t size) {
  fuzz::hostGame();
  const std::vector<u8> a(data, data + size);
  std::vector<u32> offsets;
  std::string why;
  ecdarcParse(a, &offsets, &why);
  const fuzz::HeapArchive archive(data, size);
  const intptr_t g = archive.group();
  const s32 last = size >= 4 ? static_cast<s32>(be32(archive.data()) / 4) : 0;
  for (s32 i : {-1, 0, 1, 2, last - 1, last, last + 1, 0x7FFFFFFF}) {
    const u8* item = ecdDataOfsPointGet(g, i);
    const s32 n = ecdDataSizeGet(g, i);
    if (item && n > 0) (void)item[n - 1];  // what the two say together is inside the archive
  }
}

std::vector<fuzz::Bytes> seeds() {
  fuzz::hostGame();  // the seed archives are built in a heap block
  const Archive a({Bytes(40, 1), Bytes(64, 2), Bytes(1, 3)});
  fuzz::Bytes b(a.bytes, a.bytes + be32(a.bytes + 12) + 32);
  std::memcpy(&b[be32(a.bytes + 12)], ECDARC_END_MARKER, sizeof ECDARC_END_MARKER);
  return {b};
}
}  // namespace

FUZZ_TARGET(archive_list, run, seeds);
