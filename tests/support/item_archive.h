// Data-group archives built in memory for tests: the group number is the archive's address,
// entered with the archive's size for as long as the archive lives.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/byteorder.h"
#include "common/types.h"
#include "srcSys/syssub/ecd.h"

using Bytes = std::vector<u8>;

// Offset table padded to 32, items on 32-byte boundaries (an item's size counts its padding).
struct Archive {
  alignas(32) u8 bytes[4096] = {};
  explicit Archive(const std::vector<Bytes>& items) {
    u32 at = 32;
    for (size_t i = 0; i < items.size(); ++i) {
      putBe32(bytes + 4 * i, at);
      std::copy(items[i].begin(), items[i].end(), bytes + at);
      at += static_cast<u32>((items[i].size() + 31) / 32 * 32);
    }
    putBe32(bytes + 4 * items.size(), at);
    ecdMemArchiveEntry(bytes, sizeof bytes);
  }
  ~Archive() { ecdMemArchiveRelease(bytes); }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  intptr_t grp() const { return reinterpret_cast<intptr_t>(bytes); }
  // Start of item i.
  const u8* item(size_t i) const { return bytes + be32(bytes + 4 * i); }
};

// A texture item: kind, count word, width and height, then dataBytes of zeros.
inline Bytes texItem(s8 kind, s32 count, s32 w, s32 h, size_t dataBytes) {
  Bytes b(32 + dataBytes, 0);
  b[3] = static_cast<u8>(kind);
  putBe32(&b[4], static_cast<u32>(count));
  putBe32(&b[8], static_cast<u32>(w));
  putBe32(&b[12], static_cast<u32>(h));
  return b;
}
