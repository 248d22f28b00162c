// Bounds-checked reading of outside blobs and the swaps of their native copies.
#include "speech/langdata/blobcheck.h"

#include <cstring>

#include "common/byteorder.h"

namespace blobcheck {

// Reads a big-endian blob under bounds checks and keeps one report of the outcome. A derived check
// calls start(), tests ranges with need() and the begin-table checks before it reads through r32()
// and r16(), and hands its result to finish(), which fills the caller's report. size_ limits those
// reads: it begins as the buffer's length, and checkSize() brings it down to the blob's own Size.
// swap16() and swap32() test no bounds, so their ranges must have been checked before.
Checker::Checker(const void* pBuf, u32 u32BufLen, _DATACHECK* pCheck)
    : b_(static_cast<const u8*>(pBuf)), size_(u32BufLen), out_(pCheck) {}

s32 Checker::start() { return b_ ? DATACHECK_OK : fail(DATACHECK_ERR_NULL, 0, "NULL buffer"); }

s32 Checker::fail(s32 code, u64 off, const char* what) {
  // The first failure keeps its offset and text, so a later one cannot hide the cause.
  if (!failed_) {
    failed_ = true;
    code_ = code;
    off_ = off;
    what_ = what;
  }
  return code;
}

s32 Checker::finish(s32 result) {
  if (result == DATACHECK_OK && stray_) result = fail(DATACHECK_ERR_PASTEND, size_, "unchecked read");
  if (out_) {
    out_->Result = result;
    out_->Offset = result ? static_cast<u32>(off_) : 0;
    out_->Size = result ? 0 : static_cast<u32>(size_);
    out_->pWhat = result ? what_ : "";
  }
  return result;
}

s32 Checker::checkSize(u32 headerSize) {
  const u32 size = r32(4);
  if (size < headerSize) return fail(DATACHECK_ERR_TRUNCATED, 4, "Size below the header");
  if (size > size_) return fail(DATACHECK_ERR_TRUNCATED, 4, "Size beyond the buffer");
  size_ = size;
  return DATACHECK_OK;
}

s32 Checker::need(u64 off, u64 len, const char* what) {
  // Subtracting after the first test cannot wrap, whereas off + len could.
  if (off > size_ || len > size_ - off) return fail(DATACHECK_ERR_PASTEND, off, what);
  return DATACHECK_OK;
}

u32 Checker::r32(u64 off) const {
  if (off > size_ || size_ - off < 4) {
    stray_ = true;
    return 0;
  }
  return be32(b_ + off);
}

u16 Checker::r16(u64 off) const {
  if (off > size_ || size_ - off < 2) {
    stray_ = true;
    return 0;
  }
  return be16(b_ + off);
}

s32 Checker::beginTable(u64 off, u64 n, u32 width, u64 first, u64 last, u32 minStep, bool exactLast, const char* what) {
  // n + 1 entries of at least 2 bytes cannot fit once n reaches size_; this also keeps width * (n
  // + 1) from overflowing.
  if (n >= size_) return fail(DATACHECK_ERR_PASTEND, off, what);
  RET(need(off, width * (n + 1), what));
  auto at = [&](u64 i) -> u64 { return width == 2 ? r16(off + 2 * i) : r32(off + 4 * i); };
  u64 prev = at(0);
  if (first != kAny && prev != first) return fail(DATACHECK_ERR_BEGINTABLE, off, what);
  for (u64 i = 1; i <= n; ++i) {
    const u64 v = at(i);
    // With minStep 3 an entry of 10 must be followed by 13 or more; minStep 0 allows equal
    // entries, which are empty lists.
    if (v < prev + minStep) return fail(DATACHECK_ERR_BEGINTABLE, off + width * i, what);
    prev = v;
  }
  if (exactLast ? prev != last : prev > last) return fail(DATACHECK_ERR_BEGINTABLE, off + width * n, what);
  return DATACHECK_OK;
}

s32 Checker::beginTable16(u64 off, u64 n, u64 first, u64 last, u32 minStep, bool exactLast, const char* what) {
  return beginTable(off, n, 2, first, last, minStep, exactLast, what);
}

s32 Checker::beginTable32(u64 off, u64 n, u64 first, u64 last, u32 minStep, bool exactLast, const char* what) {
  return beginTable(off, n, 4, first, last, minStep, exactLast, what);
}

void swap16(const u8* src, u8* dst, u64 off, u64 len) {
  for (u64 i = 0; i + 2 <= len; i += 2) {
    const u16 v = be16(src + off + i);
    std::memcpy(dst + off + i, &v, sizeof v);
  }
}

void swap32(const u8* src, u8* dst, u64 off, u64 len) {
  for (u64 i = 0; i + 4 <= len; i += 4) {
    const u32 v = be32(src + off + i);
    std::memcpy(dst + off + i, &v, sizeof v);
  }
}

}  // namespace blobcheck
