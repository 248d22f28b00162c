// Memory-card save service: the job record, the polled card steps with their result
// mapping, the staged write and the verified read.
#include "srcSys/backmem/backmem.h"

#include <cstring>

#include "common/byteorder.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/cal.h"
#include "srcSys/syssub/mem.h"

// Runs a save job as a series of steps over one shared record: bmEntry fills it, and each step
// takes its arguments from there and returns BM_BUSY until it has a result. The asynchronous
// steps, the write and the read share initFlag as their stage, so one of them must be called until
// it stops reporting busy before another starts. A create or an open has to supply fileInfo before
// a read or write. The write sends zeros, then the header area, then the finished sections; the
// read verifies sections and hands each one to the module's function.
BmContBuf bmContBuf;
// The card library works in this area for as long as the card is mounted, so nothing else may use
// it between mount and unmount.
alignas(32) u8 bmWorkArea[BM_WORK_AREA_SIZE];

namespace {

constexpr s32 kSectorSize = 8192;
constexpr s32 kTailSize = 4;
constexpr s32 kMaxLayoutEntries = 1024;
constexpr s32 kReadTries = 3;

// The module's file layout, checked: header area [0, top[1]), section i
// [top[i + 1], top[i + 2]), each long enough for its header and tail stamp.
struct Layout {
  const s32* top;
  s32 sections;
  s32 fileSize;
  // Entry 0 belongs to the header area, so section i starts one entry later. With the table 0,
  // 8192, 16384, 24576, -1, section 1 starts at 16384 and is 24576 - 16384 = 8192 bytes long.
  s32 start(s32 i) const { return top[i + 1]; }
  s32 length(s32 i) const { return top[i + 2] - top[i + 1]; }
};

// Counts the entries up to the -1 and refuses a table that runs backwards or has no end within the
// limit. For 0, 8192, 16384, 24576, -1 the count n ends at 4, giving 2 sections and a file size of
// top[3] = 24576.
bool layoutOf(Layout* out) {
  const s32* top = bmContBuf.fileTopDatp;
  if (!top || top[0] != 0) return false;
  s32 n = 1;
  while (n < kMaxLayoutEntries && top[n] != -1) {
    // A section takes at least 16 + 4 = 20 bytes. The header area's size matters only to a write,
    // where headerFits tests it.
    s32 min = n == 1 ? 0 : BM_HEAD_SIZE + kTailSize;
    if (static_cast<s64>(top[n]) - top[n - 1] < min) return false;
    ++n;
  }
  // Fewer than three entries leave no section: the table needs 0, one section start and the file
  // size.
  if (n == kMaxLayoutEntries || n < 3) return false;
  out->top = top;
  out->sections = n - 2;
  out->fileSize = top[n - 1];
  return true;
}

// The header area must hold the comment lines, banner and every icon with its palette.
bool headerFits(const Layout& l) {
  // One icon needs 3648 + 1024 + 512 = 5184 bytes, eight need 12352.
  s32 icons = bmContBuf.iconNum;
  return icons >= 1 && icons <= BM_ICON_MAX && l.top[1] >= BM_ICON_OFS + BM_ICON_SIZE * icons + BM_PALETTE_SIZE;
}

// Text of size bytes or more fills dst with no closing zero; a null source leaves it all zero.
void copyBounded(s8* dst, const u8* src, s32 size) {
  std::memset(dst, 0, static_cast<size_t>(size));
  if (!src) return;
  for (s32 i = 0; i < size && src[i] != 0; ++i) dst[i] = static_cast<s8>(src[i]);
}

// Leaves out the section header, and with it the checksum field itself, but takes in the tail
// stamp. Only the low 16 bits are kept, so a sum of 70000 becomes 4464.
u16 sectionSum(const u8* sec, s32 length) {
  u32 sum = 0;
  for (s32 i = BM_HEAD_SIZE; i < length; ++i) sum += sec[i];
  return static_cast<u16>(sum);
}

// 0 valid, -1 valid and empty; else the last failing check (stamp over id, checksum over
// stamp).
s32 sectionVerify(const u8* sec, s32 length) {
  s32 result = 0;
  if (std::memcmp(sec + BM_HEAD_FILEID, bmContBuf.fileIdDatp, 8) != 0) result = 1;
  if (be32(sec + BM_HEAD_WRITEEND) != be32(sec + length - kTailSize)) result = 2;
  if (be16(sec + BM_HEAD_CHECKSUM) != sectionSum(sec, length)) result = 3;
  if (result == 0 && be16(sec + BM_HEAD_FILESTATUS) == 0) result = -1;
  return result;
}

// The order matters: the checksum comes last because it covers both the module's data and the tail
// stamp. The module's function must leave the last 4 bytes alone, so a section of 8192 bytes has
// room for 8172 bytes of data.
void sectionBuild(u8* sec, s32 length, s32 i) {
  std::memset(sec, 0, static_cast<size_t>(length));
  // A fresh random stamp for each build lets the two copies differ when only part of a section
  // reached the card. The casts keep each value within its own byte of the stamp.
  u32 r1 = static_cast<u8>(calRandom(256));
  u32 r2 = static_cast<u8>(calRandom(256));
  u32 r3 = static_cast<u8>(calRandom(256));
  u32 r4 = static_cast<u8>(calRandom(256));
  u32 stamp = (r2 << 24) | (r1 << 16) | (r3 << 8) | r4;
  putBe32(sec + BM_HEAD_WRITEEND, stamp);
  putBe32(sec + length - kTailSize, stamp);
  std::memcpy(sec + BM_HEAD_FILEID, bmContBuf.fileIdDatp, 8);
  // After a create all sections are built, and only section fileNo can be marked as holding data;
  // the others are written empty.
  u16 status = bmContBuf.deleteFlag == 0 && i == bmContBuf.fileNo ? 1 : 0;
  putBe16(sec + BM_HEAD_FILESTATUS, status);
  bmContBuf.func(sec + BM_HEAD_SIZE, i, status ? 0 : -1);
  putBe16(sec + BM_HEAD_CHECKSUM, sectionSum(sec, length));
}

void bufferFree() {
  memFree(bmContBuf.bufp);
  bmContBuf.bufp = nullptr;
}

// Every way out of a read or write: buffer freed, step idle.
s32 stepEnd(s32 result) {
  bufferFree();
  // Stage 0 makes the next call begin again, so ending with BM_BUSY amounts to a restart of the
  // whole step.
  bmContBuf.initFlag = 0;
  return result;
}

s32 transferResult(s32 card) {
  switch (card) {
    case CARD_RESULT_NO_CARD: return BM_ERR_NOCARD;
    case CARD_RESULT_NO_FILE: return BM_ERR_NOFILE;
    default: return BM_ERR_IO;
  }
}

// One polled platform job: starts on the first call, polls on the later ones. A start
// refused with busy is tried again on the next call.
template <typename Start, typename Map>
s32 asyncStep(Start start, Map map) {
  s32 r;
  if (bmContBuf.initFlag == 0) {
    r = start();
    if (r == CARD_RESULT_READY) {
      bmContBuf.initFlag = 1;
      return BM_BUSY;
    }
  } else {
    r = CARDGetResultCode(bmContBuf.chan);
  }
  // Busy from the start call leaves initFlag at 0, so the next call starts again; busy from a poll
  // leaves it at 1, so the next call polls again.
  if (r == CARD_RESULT_BUSY) return BM_BUSY;
  bmContBuf.initFlag = 0;
  return map(r);
}

// Starts a read or write of [ofs, ofs + len) of the buffer; on a refusal ends the step.
s32 transferStart(bool write, s32 ofs, s32 len, s32 nextStage) {
  // The buffer mirrors the whole file, so one offset serves both. The card library writes whole
  // sectors, so the module's table must put its boundaries on multiples of the sector size.
  u8* p = bmContBuf.bufp + ofs;
  s32 r = write ? CARDWriteAsync(&bmContBuf.fileInfo, p, len, ofs, nullptr)
                : CARDReadAsync(&bmContBuf.fileInfo, p, len, ofs, nullptr);
  if (r == CARD_RESULT_READY) {
    bmContBuf.initFlag = nextStage;
    return BM_BUSY;
  }
  if (r == CARD_RESULT_BUSY) return stepEnd(BM_BUSY);  // the step starts over
  return stepEnd(transferResult(r));
}

// The range a write touches with its zero and section passes: every section after a
// create, else section fileNo.
void writeRange(const Layout& l, s32* ofs, s32* len) {
  // With the table 0, 8192, 16384, 24576, -1, a new file gives offset 8192 and length 16384, while
  // section 1 of an existing file gives 16384 and 8192.
  if (bmContBuf.createFlag) {
    *ofs = l.start(0);
    *len = l.fileSize - l.start(0);
  } else {
    *ofs = l.start(bmContBuf.fileNo);
    *len = l.length(bmContBuf.fileNo);
  }
}

// Step start shared by read and write: a checked layout and section, a buffer of the file
// size in heap 1, and the file's status record.
s32 transferPrepare(Layout* l, bool write, s32 statusFailure) {
  s32 fileNo = bmContBuf.fileNo;
  if (!layoutOf(l) || (write && !headerFits(*l))) return BM_ERR_IO;
  // Writing with fileNo -1 makes sense only after a create, when every section is built; otherwise
  // there is no single section to aim at.
  bool allowAll = write ? bmContBuf.createFlag != 0 : true;
  if (fileNo >= l->sections || fileNo < -1 || (fileNo == -1 && !allowAll)) return BM_ERR_IO;
  if (!bmContBuf.func || !bmContBuf.fileIdDatp) return BM_ERR_IO;
  bmContBuf.bufp = static_cast<u8*>(memMalloc(1, 32, static_cast<u32>(l->fileSize)));
  if (!bmContBuf.bufp) return BM_ERR_IO;
  // The status is fetched before any transfer because bmFuncWrite_icon changes only some of its
  // fields and the write's last stage stores the record back.
  if (CARDGetStatus(bmContBuf.chan, bmContBuf.fileInfo.fileNo, &bmContBuf.stat) != CARD_RESULT_READY) {
    bufferFree();
    return statusFailure;
  }
  return BM_DONE;
}

}  // namespace

void bmInitialize() {
  CARDInit();
  mainMemCardEnd();
}

// Call this between steps only: it resets the stage without freeing a buffer in use. The texts are
// copied, but the layout table, file id and images are kept as pointers and must stay valid until
// the job ends.
s32 bmEntry(s32 chan, s32 fileNo, BmEntryDesc* entp) {
  BmContBuf& b = bmContBuf;
  b.chan = chan;
  // -1 is tested before the masks because it has bit 7 set as well. Otherwise bit 7 asks for an
  // empty section: 0x83 means section 3 with deleteFlag 1.
  if (fileNo == -1) {
    b.fileNo = -1;
    b.deleteFlag = 0;
  } else {
    b.fileNo = fileNo & 0x7F;
    b.deleteFlag = (fileNo & 0x80) ? 1 : 0;
  }
  b.initFlag = 0;
  b.createFlag = 0;
  b.retryCnt = 0;
  copyBounded(b.fileName, entp->fileName, CARD_FILENAME_MAX);
  b.fileTopDatp = entp->fileTopDatp;
  b.fileIdDatp = entp->fileIdDatp;
  copyBounded(b.title, entp->title, BM_COMMENT_SIZE);
  copyBounded(b.description, entp->description, BM_COMMENT_SIZE);
  b.iconNum = entp->iconNum;
  b.bannerImgp = entp->bannerImgp;
  b.bannerColp = entp->bannerColp;
  for (s32 i = 0; i < BM_ICON_MAX; ++i) b.iconImgp[i] = entp->iconImgp[i];
  b.iconColp = entp->iconColp;
  b.func = entp->func;
  return 0;
}

s32 bmFuncProbe() {
  s32 memSize = 0, sectorSize = 0;
  switch (CARDProbeEx(bmContBuf.chan, &memSize, &sectorSize)) {
    case CARD_RESULT_BUSY: return BM_BUSY;
    case CARD_RESULT_WRONG_DEVICE: return BM_ERR_WRONGDEVICE;
    case CARD_RESULT_NO_CARD: return BM_ERR_NOCARD;
    case CARD_RESULT_READY: return sectorSize == kSectorSize ? BM_DONE : BM_ERR_SECTOR;
    default: return BM_ERR_IO;
  }
}

// A broken card counts as mounted here, which leaves it to bmFuncCheck to report BM_ERR_BROKEN.
s32 bmFuncMount() {
  return asyncStep([] { return CARDMountAsync(bmContBuf.chan, bmWorkArea, nullptr, nullptr); },
                   [](s32 r) {
                     switch (r) {
                       case CARD_RESULT_READY:
                       case CARD_RESULT_BROKEN: return BM_DONE;  // mounted; a check follows
                       case CARD_RESULT_NO_CARD: return BM_ERR_NOCARD;
                       case CARD_RESULT_WRONG_DEVICE: return BM_ERR_WRONGDEVICE;
                       case CARD_RESULT_ENCODING: return BM_ERR_ENCODING;
                       default: return BM_ERR_IO;
                     }
                   });
}

s32 bmFuncUnmount() {
  switch (CARDUnmount(bmContBuf.chan)) {
    case CARD_RESULT_BUSY: return BM_BUSY;
    case CARD_RESULT_READY:
    // With the card gone there is nothing left to unmount, so this is a success.
    case CARD_RESULT_NO_CARD: return BM_DONE;
    default: return BM_ERR_IO;
  }
}

s32 bmFuncCheck() {
  return asyncStep([] { return CARDCheckAsync(bmContBuf.chan, nullptr); },
                   [](s32 r) {
                     switch (r) {
                       case CARD_RESULT_READY: return BM_DONE;
                       case CARD_RESULT_BROKEN: return BM_ERR_BROKEN;
                       case CARD_RESULT_ENCODING: return BM_ERR_ENCODING;
                       case CARD_RESULT_NO_CARD: return BM_ERR_NOCARD;
                       default: return BM_ERR_IO;
                     }
                   });
}

s32 bmFuncFreeBlockCheck() {
  Layout l;
  if (!layoutOf(&l)) return BM_ERR_IO;
  s32 bytes = 0, files = 0;
  s32 r = CARDFreeBlocks(bmContBuf.chan, &bytes, &files);
  if (r == CARD_RESULT_BUSY) return BM_BUSY;
  if (r != CARD_RESULT_READY) return BM_ERR_IO;
  // Directory entries are tested first, so a card short of both entries and space reports
  // BM_ERR_NOENT.
  if (files == 0) return BM_ERR_NOENT;
  if (bytes < l.fileSize) return BM_ERR_INSSPACE;
  return BM_DONE;
}

s32 bmFuncCreate() {
  Layout l{};
  // The layout is needed only for the size given to the start call; later calls just poll and
  // leave l zeroed.
  if (bmContBuf.initFlag == 0 && !layoutOf(&l)) return BM_ERR_IO;
  return asyncStep(
      [&l] {
        return CARDCreateAsync(bmContBuf.chan, reinterpret_cast<const char*>(bmContBuf.fileName),
                               static_cast<u32>(l.fileSize), &bmContBuf.fileInfo, nullptr);
      },
      [](s32 r) {
        switch (r) {
          // createFlag widens the next write to all sections, since a new file has no valid ones
          // yet.
          case CARD_RESULT_READY: bmContBuf.createFlag = 1; return BM_DONE;
          case CARD_RESULT_EXISTS: return BM_ERR_EXIST;
          case CARD_RESULT_NO_ENTRY: return BM_ERR_NOENT;
          case CARD_RESULT_NO_SPACE: return BM_ERR_INSSPACE;
          case CARD_RESULT_NO_CARD: return BM_ERR_NOCARD;
          default: return BM_ERR_IO;
        }
      });
}

s32 bmFuncOpen() {
  switch (CARDOpen(bmContBuf.chan, reinterpret_cast<const char*>(bmContBuf.fileName), &bmContBuf.fileInfo)) {
    case CARD_RESULT_BUSY: return BM_BUSY;
    case CARD_RESULT_READY: return BM_DONE;
    case CARD_RESULT_NO_FILE: return BM_ERR_NOFILE;
    case CARD_RESULT_BROKEN: return BM_ERR_BROKEN;
    case CARD_RESULT_NO_CARD: return BM_ERR_NOCARD;
    default: return BM_ERR_IO;
  }
}

s32 bmFuncClose() {
  switch (CARDClose(&bmContBuf.fileInfo)) {
    case CARD_RESULT_BUSY: return BM_BUSY;
    case CARD_RESULT_READY: return BM_DONE;
    case CARD_RESULT_NO_CARD: return BM_ERR_NOCARD;
    default: return BM_ERR_IO;
  }
}

s32 bmFuncFormat() {
  return asyncStep([] { return CARDFormatAsync(bmContBuf.chan, nullptr); },
                   [](s32 r) {
                     switch (r) {
                       case CARD_RESULT_READY: return BM_DONE;
                       case CARD_RESULT_NO_CARD: return BM_ERR_NOCARD;
                       default: return BM_ERR_IO;
                     }
                   });
}

// Fills the header area in the buffer and describes it in the status record. The shared icon
// palette follows the last icon in use: with 2 icons it lies at 3648 + 2048 = 5696.
void bmFuncWrite_icon(s8* startp) {
  BmContBuf& b = bmContBuf;
  auto put = [startp](s32 ofs, const s8* src, s32 size) {
    // A missing image is skipped and its area keeps the zeros of the cleared buffer.
    if (src) std::memcpy(startp + ofs, src, static_cast<size_t>(size));
  };
  std::memcpy(startp, b.title, BM_COMMENT_SIZE);
  std::memcpy(startp + BM_COMMENT_SIZE, b.description, BM_COMMENT_SIZE);
  put(BM_BANNER_OFS, b.bannerImgp, BM_BANNER_SIZE);
  put(BM_BANNER_OFS + BM_BANNER_SIZE, b.bannerColp, BM_PALETTE_SIZE);
  for (s32 i = 0; i < b.iconNum; ++i) put(BM_ICON_OFS + BM_ICON_SIZE * i, b.iconImgp[i], BM_ICON_SIZE);
  put(BM_ICON_OFS + BM_ICON_SIZE * b.iconNum, b.iconColp, BM_PALETTE_SIZE);

  b.stat.commentAddr = 0;
  b.stat.iconAddr = BM_BANNER_OFS;
  CARDSetBannerFormat(&b.stat, CARD_STAT_BANNER_C8);
  CARDSetIconAnim(&b.stat, CARD_STAT_ANIM_LOOP);
  for (s32 i = 0; i < b.iconNum; ++i) {
    CARDSetIconFormat(&b.stat, i, CARD_STAT_ICON_C8);
    CARDSetIconSpeed(&b.stat, i, CARD_STAT_SPEED_SLOW);
  }
  // The end mark stops the animation after the last icon; with every icon slot taken there is no
  // room for it.
  if (b.iconNum < CARD_ICON_MAX) CARDSetIconSpeed(&b.stat, b.iconNum, CARD_STAT_SPEED_END);
}

s32 bmFuncWrite() {
  BmContBuf& b = bmContBuf;
  Layout l;
  s32 ofs, len;
  if (b.initFlag == 0) {
    s32 r = transferPrepare(&l, true, BM_ERR_IO);
    if (r != BM_DONE) return r;
    // The data area starts zeroed; so does the unused tail of the header area.
    std::memset(b.bufp, 0, static_cast<size_t>(l.fileSize));
    // The first pass wipes the old contents. A section left in this state has equal stamps and a
    // matching checksum, all zero, so it is the file id that gives it away.
    writeRange(l, &ofs, &len);
    return transferStart(true, ofs, len, 1);
  }
  if (!layoutOf(&l)) return stepEnd(BM_ERR_IO);  // the module changed it under way
  s32 r = CARDGetResultCode(b.chan);
  if (r == CARD_RESULT_BUSY) return BM_BUSY;
  if (r != CARD_RESULT_READY) return stepEnd(transferResult(r));
  switch (b.initFlag) {
    case 1:
      // Stages 2 and 4 last only within a call: transferStart moves on to 3 or 5, or ends the step
      // with 0.
      b.initFlag = 2;
      bmFuncWrite_icon(reinterpret_cast<s8*>(b.bufp));
      return transferStart(true, 0, l.start(0), 3);
    case 3:
      b.initFlag = 4;
      // Sections are built only now because the card was still reading the zeros from this buffer
      // during the first pass.
      for (s32 i = 0; i < l.sections; ++i) {
        if (b.createFlag || i == b.fileNo) sectionBuild(b.bufp + l.start(i), l.length(i), i);
      }
      writeRange(l, &ofs, &len);
      return transferStart(true, ofs, len, 5);
    default:
      // The status goes last, once all the data it describes is on the card.
      return stepEnd(CARDSetStatus(b.chan, b.fileInfo.fileNo, &b.stat) == CARD_RESULT_READY ? BM_DONE : BM_ERR_IO);
  }
}

s32 bmFuncRead() {
  BmContBuf& b = bmContBuf;
  Layout l;
  if (b.initFlag == 0) {
    s32 r = transferPrepare(&l, false, BM_ERR_NOFILE);
    if (r != BM_DONE) return r;
    if (b.fileNo == -1) return transferStart(false, 0, l.fileSize, 1);
    return transferStart(false, l.start(b.fileNo), l.length(b.fileNo), 1);
  }
  if (!layoutOf(&l)) return stepEnd(BM_ERR_IO);
  s32 r = CARDGetResultCode(b.chan);
  if (r == CARD_RESULT_BUSY) return BM_BUSY;
  if (r != CARD_RESULT_READY) return stepEnd(transferResult(r));
  bool failed = false;
  for (s32 i = 0; i < l.sections; ++i) {
    if (b.fileNo != -1 && i != b.fileNo) continue;
    u8* sec = b.bufp + l.start(i);
    s32 result = sectionVerify(sec, l.length(i));
    if (result >= 1) failed = true;
    // The module's function is called for failed sections too, and again for every section on a
    // retry, so it must look at the status and bear repeated calls.
    b.func(sec + BM_HEAD_SIZE, i, result);
  }
  if (!failed) return stepEnd(BM_DONE);
  // Only bmEntry resets this count, so it runs over all reads of a job. The first two failures
  // lead to a new read, the third ends the step.
  ++b.retryCnt;
  if (b.retryCnt < kReadTries) return stepEnd(BM_BUSY);  // read again on the next call
  // A read of all sections still ends as done, since the module's function has been told the
  // result of each section.
  return stepEnd(b.fileNo == -1 ? BM_DONE : BM_ERR_VERIFY);
}
