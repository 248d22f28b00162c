// Data-group archives built in memory for tests: the group number is the archive's address,
// a heap block as a scene module would hold it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/byteorder.h"
#include "common/types.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/mem.h"

using Bytes = std::vector<u8>;

// Offset table padded to 32, items on 32-byte boundaries (an item's size counts its padding).
struct Archive {
  static constexpr u32 kBytes = 4096;
  u8* bytes = static_cast<u8*>(memMalloc(1, 32, kBytes));
  explicit Archive(const std::vector<Bytes>& items) {
    std::memset(bytes, 0, kBytes);
    u32 at = 32;
    for (size_t i = 0; i < items.size(); ++i) {
      putBe32(bytes + 4 * i, at);
      std::copy(items[i].begin(), items[i].end(), bytes + at);
      at += static_cast<u32>((items[i].size() + 31) / 32 * 32);
    }
    putBe32(bytes + 4 * items.size(), at);
  }
  ~Archive() { memFree(bytes); }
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

// Cell animation items: patterns of parts and time tables of modes.
namespace cellitems {
inline void put32(Bytes& b, u32 v) {
  b.resize(b.size() + 4);
  putBe32(&b[b.size() - 4], v);
}
inline void putF(Bytes& b, f32 v) {
  b.resize(b.size() + 4);
  putBef32(&b[b.size() - 4], v);
}

struct Part {
  u32 w0, w1;
  f32 ox = 0, oy = 0, sx = 1, sy = 1, a = 0;
};
// Pattern item: 8 bytes, the offset table, then each pattern's part count and parts.
inline Bytes patItem(const std::vector<std::vector<Part>>& pats) {
  Bytes b(8 + 4 * pats.size(), 0);
  for (size_t p = 0; p < pats.size(); ++p) {
    putBe32(&b[8 + 4 * p], static_cast<u32>(b.size()));
    put32(b, static_cast<u32>(pats[p].size()));
    for (const Part& q : pats[p]) {
      put32(b, q.w0);
      if (q.w0 & 1u << 29) putF(b, q.ox), putF(b, q.oy);
      put32(b, q.w1);
      if (q.w0 & 1u << 30) putF(b, q.sx), putF(b, q.sy);
      if (q.w0 & 1u << 31) putF(b, q.a);
    }
  }
  return b;
}

struct Key {
  s32 pat, frames;
  f32 ox = 0, oy = 0;
};
struct Mode {
  u32 flags, loop;
  std::vector<Key> keys;
};
// Time item: 8 bytes, the offset table, then each mode's header and keys.
inline Bytes timItem(const std::vector<Mode>& modes) {
  Bytes b(8 + 4 * modes.size(), 0);
  for (size_t m = 0; m < modes.size(); ++m) {
    putBe32(&b[8 + 4 * m], static_cast<u32>(b.size()));
    put32(b, static_cast<u32>(modes[m].keys.size()));
    put32(b, modes[m].flags);
    put32(b, modes[m].loop);
    for (const Key& k : modes[m].keys) {
      put32(b, static_cast<u32>(k.pat));
      put32(b, static_cast<u32>(k.frames));
      if (modes[m].flags & 1) putF(b, k.ox), putF(b, k.oy);
    }
  }
  return b;
}

}  // namespace cellitems
