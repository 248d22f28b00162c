// Big-endian loads and stores for the console's external formats (disc archives, blobs,
// card sections), and a host-order load for their native copies. Unaligned-safe: bytes are
// assembled one by one or copied, never cast to a struct.
#pragma once

#include <cstring>

#include "common/types.h"

inline u16 be16(const void* p) {
  const u8* b = static_cast<const u8*>(p);
  return static_cast<u16>((b[0] << 8) | b[1]);
}

inline u32 be32(const void* p) {
  const u8* b = static_cast<const u8*>(p);
  return (static_cast<u32>(b[0]) << 24) | (static_cast<u32>(b[1]) << 16) | (static_cast<u32>(b[2]) << 8) |
         static_cast<u32>(b[3]);
}

inline s16 bes16(const void* p) { return static_cast<s16>(be16(p)); }
inline s32 bes32(const void* p) { return static_cast<s32>(be32(p)); }

inline f32 bef32(const void* p) {
  u32 bits = be32(p);
  f32 v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Host-order load of a value that may lie at any address (the native copy of a blob whose
// sections are unpadded).
inline u16 ne16(const void* p) {
  u16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void putBe16(void* p, u16 v) {
  u8* b = static_cast<u8*>(p);
  b[0] = static_cast<u8>(v >> 8);
  b[1] = static_cast<u8>(v);
}

inline void putBe32(void* p, u32 v) {
  u8* b = static_cast<u8*>(p);
  b[0] = static_cast<u8>(v >> 24);
  b[1] = static_cast<u8>(v >> 16);
  b[2] = static_cast<u8>(v >> 8);
  b[3] = static_cast<u8>(v);
}

inline void putBef32(void* p, f32 v) {
  u32 bits;
  std::memcpy(&bits, &v, sizeof bits);
  putBe32(p, bits);
}
