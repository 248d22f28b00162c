// The archive reader of ecdarc: checks the offset table, the items and the end marker.
#include "tools/ecdarc/parse.h"

#include <cstring>

#include "common/byteorder.h"

bool ecdarcParse(const std::vector<u8>& a, std::vector<u32>* offsets, std::string* why) {
  if (a.size() < 4) return *why = "shorter than its offset table", false;
  const u32 tableSize = be32(a.data());
  if (tableSize < 4 || tableSize % ECDARC_ALIGN != 0)
    return *why = "offset table size " + std::to_string(tableSize) + " is not a nonzero multiple of 32", false;
  if (tableSize > a.size())
    return *why = "offset table (" + std::to_string(tableSize) + " bytes) runs past the end of the file", false;
  const u32 slots = tableSize / 4;
  // Zero slots after the last used entry are padding. A 32-byte table has 8 slots, so 32, 64, 96
  // and five zeros give a count of 3: two items and the marker.
  u32 count = 1;  // entries up to the last nonzero one
  for (u32 i = 0; i < slots; ++i) {
    if (be32(&a[4 * i]) != 0) count = i + 1;
  }
  offsets->clear();
  for (u32 i = 0; i < count; ++i) {
    const u32 off = be32(&a[4 * i]);
    // A zero left between two used entries is refused here, since 0 is below tableSize.
    if (off < tableSize) return *why = "entry " + std::to_string(i) + " points into the offset table", false;
    if (off % ECDARC_ALIGN != 0) return *why = "entry " + std::to_string(i) + " is not on a 32-byte boundary", false;
    // Equal neighbours pass, which makes an item of size 0 legal, and ascending order keeps the
    // size subtraction of callers from wrapping.
    if (!offsets->empty() && off < offsets->back())
      return *why = "entry " + std::to_string(i) + " is below entry " + std::to_string(i - 1), false;
    if (off > a.size()) return *why = "entry " + std::to_string(i) + " points past the end of the file", false;
    offsets->push_back(off);
  }
  const u32 marker = offsets->back();
  // The sum is taken in 64 bits because marker may lie near 4 GB, and it is tested first so that
  // memcmp stays inside the file.
  if (static_cast<u64>(marker) + ECDARC_ALIGN > a.size() ||
      std::memcmp(&a[marker], ECDARC_END_MARKER, sizeof ECDARC_END_MARKER) != 0) {
    return *why = "no end marker at offset " + std::to_string(marker), false;
  }
  return true;
}
