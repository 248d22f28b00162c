// Bounds-checked big-endian reading shared by the language and context checks, and the
// field swaps that turn a checked blob into its native-order copy.
#pragma once

#include "common/types.h"
#include "speech/langdata/datacheck.h"

#define RET(expr)            \
  do {                       \
    const s32 ret_ = (expr); \
    if (ret_) return ret_;   \
  } while (0)

namespace blobcheck {

constexpr u64 kAny = ~u64(0);

class Checker {
 public:
  Checker(const void* pBuf, u32 u32BufLen, _DATACHECK* pCheck);

  // NULL buffer check; 0 when the buffer can be read.
  s32 start();
  // Records the first failure and returns its code.
  s32 fail(s32 code, u64 off, const char* what);
  // Final result: a read that the checks did not cover (a slip in the check itself) turns
  // into a failure instead of touching memory past the blob.
  s32 finish(s32 result);

 protected:
  // Reads `Size` (offset 4): at least headerSize and within the buffer.
  s32 checkSize(u32 headerSize);
  // off + len must lie within Size.
  s32 need(u64 off, u64 len, const char* what);
  u32 r32(u64 off) const;
  u16 r16(u64 off) const;
  // A begin table of n + 1 entries at off: entry 0 equals `first` (kAny: any value), each
  // entry is at least minStep above the one before, and entry n is at most `last` (exactly
  // `last` with exactLast).
  s32 beginTable16(u64 off, u64 n, u64 first, u64 last, u32 minStep, bool exactLast, const char* what);
  s32 beginTable32(u64 off, u64 n, u64 first, u64 last, u32 minStep, bool exactLast, const char* what);

  const u8* b_;
  u64 size_;  // the buffer's length, then the blob's checked Size

 private:
  s32 beginTable(u64 off, u64 n, u32 width, u64 first, u64 last, u32 minStep, bool exactLast, const char* what);

  _DATACHECK* out_;
  bool failed_ = false;
  s32 code_ = 0;
  u64 off_ = 0;
  const char* what_ = "";
  mutable bool stray_ = false;
};

// Rewrite len bytes at off of dst from the big-endian words of src, in host order.
void swap16(const u8* src, u8* dst, u64 off, u64 len);
void swap32(const u8* src, u8* dst, u64 off, u64 len);

}  // namespace blobcheck
