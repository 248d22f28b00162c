// Data-group archives on the disc: the offset table loaded as a head, ranges of items
// loaded from it through the disc reader, every item of a range addressed and sized, and
// items checked as present, absent or damaged.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "common/byteorder.h"
#include "fuzz/fuzz.h"
#include "platform/include/vi.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/ecd.h"
#include "tests/support/item_archive.h"
#include "tools/ecdarc/parse.h"

namespace {
constexpr s32 kGroup = 3;

const std::string& disc() { return fuzz::hostGameOnOwnDisc("disc"); }

void ready() {
  static bool done = false;
  if (done) return;
  done = true;
  disc();
  dvdromSysInit();
  ecdExHeadBufAlloc(2);
  ecdExHeadBufAllInit();
  ecdExLoadBufAlloc(8);
  ecdExLoadBufAllInit();
}

// Starts a range and waits for its read as the load queue would; every item it holds is
// then addressed, and its first and last bytes read.
void loadRange(s32 start, s32 end) {
  EcdExLoad* lp = ecdExLoadSyncStart(kGroup, start, end, dvdromBufCode(2));
  if (!lp) return;
  for (int i = 0; i < 100 && ecdExLoadSyncChk(kGroup, lp->startDatNum) == 1; ++i) VIWaitForRetrace();
  for (s32 d = lp->startDatNum - 1; d <= lp->endDatNum + 1; ++d) {
    const u8* item = ecdDataOfsPointGet(kGroup, d);
    const s32 n = ecdDataSizeGet(kGroup, d);
    if (item && n > 0) (void)(item[0] + item[n - 1]);
  }
  ecdExLoadFree(kGroup, lp->startDatNum);
}

void run(const u8* data, size_t size) {
  ready();
  fuzz::writeFile(disc() + "/" + ecdDataGroupNameData[kGroup], data, size);
  // The head as the boot loads it: a fixed number of entries, here as many as the table
  // says it has (at least one, at most a few thousand).
  const s32 entries = size >= 4 ? static_cast<s32>(std::clamp<u32>(be32(data) / 4, 1, 4096)) : 8;
  ecdExHeadLoad(kGroup, entries);
  if (ecdExHeadLoadSyncChk(kGroup) == 0) {
    for (auto [s, e] : {std::pair{0, 0}, {1, 3}, {0, -1}, {2, entries - 2}, {entries - 1, entries + 1}})
      loadRange(s, e);
    for (s32 d : {0, 1, entries - 1, entries}) (void)ecdDataItemChk(kGroup, d);  // as the question loader asks
    ecdExLoadFreePendingChk();
  }
  ecdExHeadLoadFree(kGroup);
}

std::vector<fuzz::Bytes> seeds() {
  fuzz::hostGame();  // the seed archive is built in a heap block
  const Archive a({Bytes(40, 1), Bytes(64, 2), Bytes(1, 3), Bytes(100, 4)});
  const u32 end = be32(a.bytes + 16);
  fuzz::Bytes b(a.bytes, a.bytes + end + 32);
  std::memcpy(&b[end], ECDARC_END_MARKER, sizeof ECDARC_END_MARKER);
  return {b};
}
}  // namespace

FUZZ_TARGET(disc_group, run, seeds);
