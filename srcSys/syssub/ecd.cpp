// Data groups: the archive layout, the (group, item) reference, head and range slots.
// Every entry read from an offset table is checked against the entries actually loaded,
// the file and the buffer it addresses before it is used.
#include "srcSys/syssub/ecd.h"

#include "common/byteorder.h"
#include "srcSys/add00dat/add00dat.h"
#include "srcSys/syssub/mem.h"
#include "platform/include/host.h"
#include "platform/include/os.h"
#include "platform/include/vi.h"

EcdExHead* ecdExHeadBufp = nullptr;
s32 ecdExHeadBufSize = 0;
EcdExLoad* ecdExLoadBufp = nullptr;
s32 ecdExLoadBufSize = 0;
s32 ecdExLoadBufCnt = 0;

const char* const ecdDataGroupNameData[ECD_GROUP_NUM] = {
    "add00dat.bin", "add01dat.bin", "add02dat.bin", "add03dat.bin", "add04dat.bin", "add05dat.bin", "add06dat.bin",
    "add07dat.bin", "add08dat.bin", "add09dat.bin", "add90dat.bin", "add91dat.bin", "add92dat.bin", "add93dat.bin",
    "add94dat.bin", "add95dat.bin", "add96dat.bin", "add97dat.bin", "add98dat.bin", "add99dat.bin",
};
const u8* const ecdDataGroupAdrsData[1] = {add00datData};

namespace {

// The entries of an offset table that are at hand.
struct Table {
  const u8* p = nullptr;
  u32 count = 0;

  bool entry(s32 i, u32* out) const {
    if (i < 0 || static_cast<u32>(i) >= count) return false;
    *out = be32(p + 4 * static_cast<u32>(i));
    return true;
  }
};

// A head's entries are those both read and inside the file: the reader fills what lies past
// a file's end with zeros, which are no entries of the table.
bool headTable(s32 grpNum, Table* t) {
  const EcdExHead* h = ecdExHeadSearch(grpNum);
  if (!h || !h->infop || !h->infop->buffer) return false;
  const u32 asked = static_cast<u32>(h->infop->length), fileBytes = h->infop->fileInfo.length;
  t->p = reinterpret_cast<const u8*>(h->infop->buffer);
  t->count = (asked < fileBytes ? asked : fileBytes) / 4;
  return true;
}

// Whether the table (its size is entry 0, which is at hand) holds entry `last`.
bool tableHolds(const Table& t, s64 last) {
  u32 tableBytes = 0;
  return t.entry(0, &tableBytes) && 4 * (last + 1) <= static_cast<s64>(tableBytes);
}

// Why entry `last` of a disc group's table is not at hand: the file ends before it though
// the table (its size is entry 0) holds it, or the file is empty; nullptr when the table has
// no such entry.
const char* missingEntryReason(const Table& t, u32 fileBytes, s64 last) {
  if (fileBytes == 0) return "the file is empty";
  u32 tableBytes = 0;
  if (!t.entry(0, &tableBytes)) return "the file ends inside its offset table";
  if (!tableHolds(t, last)) return nullptr;
  return 4 * (last + 1) > static_cast<s64>(fileBytes) ? "the file ends inside its offset table" : nullptr;
}

// Addresses of data groups already named as refused (callers ask again every frame); once
// the set is full, the addresses after them are not named.
constexpr s32 kRefusedAddressMax = 16;
const u8* refusedAddress[kRefusedAddressMax];
s32 refusedAddressCount = 0;

void refuseAddress(const u8* base) {
  for (s32 i = 0; i < refusedAddressCount; ++i) {
    if (refusedAddress[i] == base) return;
  }
  if (refusedAddressCount == kRefusedAddressMax) return;
  refusedAddress[refusedAddressCount++] = base;
  OSReport("ecd: data group %p refused: not inside a heap block or a disc read%s\n", static_cast<const void*>(base),
           refusedAddressCount == kRefusedAddressMax ? " (further refused addresses are not named)" : "");
}

// Items named as refused by the loaders above (ecdItemFirstNamed).
struct NamedItem {
  s32 grp, item;
};
constexpr s32 kNamedItemMax = 32;
NamedItem namedItems[kNamedItemMax];
s32 namedItemCount = 0;

// An archive in memory, addressed by a group number of 100 or more: it must lie in a block
// that the heaps handed out or that a disc read filled, and reads stay inside that block.
// Any other address has no items; it is named once.
u32 memoryArchiveBytes(const u8* base) {
  const void* start = nullptr;
  u32 size = 0;
  if (hostOsHeapBlockOf(base, &start, &size) || dvdromLoadBufferOf(base, &start, &size)) {
    return size - static_cast<u32>(base - static_cast<const u8*>(start));
  }
  refuseAddress(base);
  return 0;
}

// Group 0 or an archive in memory: its table as far as entry 0 (the table size) says, and
// no further than the archive's bytes.
const u8* memoryArchive(intptr_t grpNum, Table* t, u32* size) {
  const u8* base = grpNum == 0 ? ecdDataGroupAdrsData[0] : reinterpret_cast<const u8*>(grpNum);
  *size = grpNum == 0 ? add00datDataSize : memoryArchiveBytes(base);
  t->p = base;
  t->count = *size >= 4 ? be32(base) / 4 : 0;
  if (t->count > *size / 4) t->count = *size / 4;
  return base;
}

bool tableFor(intptr_t grpNum, Table* t, const u8** base, u32* size) {
  if (grpNum == 0 || grpNum >= ECD_GROUP_ADRS_MIN) {
    *base = memoryArchive(grpNum, t, size);
    return true;
  }
  *base = nullptr;
  if (grpNum < 0 || !headTable(static_cast<s32>(grpNum), t)) return false;
  *size = ecdExHeadSearch(static_cast<s32>(grpNum))->infop->fileInfo.length;
  return true;
}

// Last item of a group, from a head that holds its whole table: the entry before the last
// nonzero one (which is the end marker's offset; padding entries are 0).
bool lastItem(const Table& t, s32* last) {
  u32 e0 = 0;
  if (!t.entry(0, &e0)) return false;
  const u32 entries = e0 / 4;
  if (entries == 0 || entries > t.count) return false;
  s32 k = 0;
  for (u32 i = 0; i < entries; ++i) {
    if (be32(t.p + 4 * i) != 0) k = static_cast<s32>(i);
  }
  if (k < 1) return false;
  *last = k - 1;
  return true;
}

void clearLoadSlot(EcdExLoad* lp) {
  lp->grpNum = -1;
  lp->startDatNum = 0;
  lp->endDatNum = 0;
  lp->loadCnt = 0;
  lp->infop = nullptr;
  lp->freePending = 0;
}

// Disc groups with a damaged item already named, bit per group.
u32 damagedGroups = 0;

constexpr const char* kPastTable = "past the end of its offset table";

// Why offsets that decrease are refused: an entry of 0 is the padding after the end
// marker's entry (no item starts at the table), so the item lies past the table's end.
const char* decreaseReason(u32 next) { return next == 0 ? kPastTable : "its offsets decrease"; }

}  // namespace

bool ecdItemFirstNamed(s32 grp, s32 item) {
  for (s32 i = 0; i < namedItemCount; ++i) {
    if (namedItems[i].grp == grp && namedItems[i].item == item) return false;
  }
  if (namedItemCount == kNamedItemMax) return false;
  namedItems[namedItemCount++] = {grp, item};
  return true;
}

void ecdExSysInit() {
  refusedAddressCount = 0;
  namedItemCount = 0;
  damagedGroups = 0;
  ecdExHeadBufp = nullptr;
  ecdExHeadBufSize = 0;
  ecdExLoadBufp = nullptr;
  ecdExLoadBufSize = 0;
  ecdExLoadBufCnt = 0;
}

void ecdExHeadBufAlloc(s32 num) {
  ecdExHeadBufp = static_cast<EcdExHead*>(memMalloc(2, 32, sizeof(EcdExHead) * static_cast<u32>(num)));
  ecdExHeadBufSize = ecdExHeadBufp ? num : 0;
}

void ecdExHeadBufAllInit() {
  for (s32 i = 0; i < ecdExHeadBufSize; ++i) ecdExHeadBufp[i] = {-1, nullptr};
}

void ecdExLoadBufAlloc(s32 num) {
  ecdExLoadBufp = static_cast<EcdExLoad*>(memMalloc(2, 32, sizeof(EcdExLoad) * static_cast<u32>(num)));
  ecdExLoadBufSize = ecdExLoadBufp ? num : 0;
  ecdExLoadBufCnt = 0;
}

void ecdExLoadBufAllInit() {
  for (s32 i = 0; i < ecdExLoadBufSize; ++i) clearLoadSlot(&ecdExLoadBufp[i]);
}

EcdExHead* ecdExHeadSearch(s32 grpNum) {
  for (s32 i = 0; i < ecdExHeadBufSize; ++i) {
    if (ecdExHeadBufp[i].grpNum == grpNum && grpNum != -1) return &ecdExHeadBufp[i];
  }
  return nullptr;
}

EcdExHead* ecdExHeadLoadSyncStart(s32 grpNum, s32 datSize) {
  if (grpNum < 1 || grpNum >= ECD_GROUP_NUM || datSize <= 0 || datSize > 0x1FFFFFFF) return nullptr;
  EcdExHead* h = nullptr;
  for (s32 i = 0; !h && i < ecdExHeadBufSize; ++i) {
    if (ecdExHeadBufp[i].grpNum == -1) h = &ecdExHeadBufp[i];
  }
  if (!h) return nullptr;
  DvdromLoadInfo* infop = dvdromLoadSyncStart(ecdDataGroupNameData[grpNum], dvdromBufCode(2), datSize * 4, 0);
  if (!infop) return nullptr;
  h->grpNum = grpNum;
  h->infop = infop;
  return h;
}

s32 ecdExHeadLoadSyncChk(s32 grpNum) {
  EcdExHead* h = ecdExHeadSearch(grpNum);
  if (!h || !h->infop) return 1;
  return dvdromLoadSyncChk(h->infop) == 0 ? 0 : 1;
}

void ecdExHeadLoad(s32 grpNum, s32 datSize) {
  if (!ecdExHeadLoadSyncStart(grpNum, datSize)) return;
  // The completion arrives at interrupt time: wait for it on the retrace, and give up on a
  // reader that has failed for good (the disc-error watch shows it).
  while (ecdExHeadLoadSyncChk(grpNum) != 0) {
    if (dvdromReadDone == -1) return;
    VIWaitForRetrace();
  }
}

void ecdExHeadLoadFree(s32 grpNum) {
  EcdExHead* h = ecdExHeadSearch(grpNum);
  if (!h) return;
  dvdromLoadFree(h->infop);
  h->grpNum = -1;
  h->infop = nullptr;
}

s32 ecdExHeadDataOfsPointGet(s32 grpNum, s32 datNum) {
  Table t;
  u32 e = 0;
  if (!headTable(grpNum, &t) || !t.entry(datNum, &e)) return 0;
  return static_cast<s32>(e);
}

EcdExLoad* ecdExLoadSearch(s32 grpNum, s32 datNum) {
  if (grpNum == -1) return nullptr;
  for (s32 i = 0; i < ecdExLoadBufSize; ++i) {
    EcdExLoad* lp = &ecdExLoadBufp[i];
    if (lp->grpNum == grpNum && !lp->freePending && lp->startDatNum <= datNum && datNum <= lp->endDatNum) return lp;
  }
  return nullptr;
}

// Names a range that the group's offset table cannot describe, once in a row (the load
// queue asks again every frame), so that a damaged archive on the disc is seen.
static EcdExLoad* refuseRange(s32 grpNum, s32 startDatNum, s32 endDatNum, const char* why) {
  dvdromReadRefusedNote();
  static s32 last[3] = {-1, -1, -1};
  if (last[0] != grpNum || last[1] != startDatNum || last[2] != endDatNum) {
    last[0] = grpNum;
    last[1] = startDatNum;
    last[2] = endDatNum;
    if (startDatNum == endDatNum) {
      OSReport("ecd: %s item %d refused: %s\n", ecdDataGroupNameData[grpNum], startDatNum, why);
    } else {
      OSReport("ecd: %s items %d to %d refused: %s\n", ecdDataGroupNameData[grpNum], startDatNum, endDatNum, why);
    }
  }
  return nullptr;
}

EcdExLoad* ecdExLoadSyncStart(s32 grpNum, s32 startDatNum, s32 endDatNum, s8* buffer) {
  // A range that holds the first item is shared; its end is not compared.
  if (EcdExLoad* lp = ecdExLoadSearch(grpNum, startDatNum)) {
    lp->loadCnt += 1;
    return lp;
  }
  EcdExLoad* slot = nullptr;
  for (s32 i = 0; !slot && i < ecdExLoadBufSize; ++i) {
    if (ecdExLoadBufp[i].grpNum == -1) slot = &ecdExLoadBufp[i];
  }
  Table t;
  if (!slot || grpNum < 1 || grpNum >= ECD_GROUP_NUM || !headTable(grpNum, &t)) return nullptr;
  if (startDatNum == -1) startDatNum = 0;
  if (endDatNum == -1 && !lastItem(t, &endDatNum))
    return refuseRange(grpNum, startDatNum, endDatNum, "no last item in its offset table");
  if (startDatNum < 0 || endDatNum < startDatNum || endDatNum == 0x7FFFFFFF) return nullptr;
  // Entry 0 is the table's own size: a table that gives itself none (an archive of zeros)
  // is damaged, not one of empty items.
  u32 tableBytes = 0;
  if (t.entry(0, &tableBytes) && tableBytes < 4)
    return refuseRange(grpNum, startDatNum, endDatNum, "its offset table is empty");
  // The whole range must be described by loaded entries that never decrease and end inside
  // the file; an empty range would read as "the rest of the file", so it is refused too.
  u32 from = 0, prev = 0, to = 0;
  const EcdExHead* h = ecdExHeadSearch(grpNum);
  if (!t.entry(startDatNum, &from) || !t.entry(endDatNum + 1, &to)) {
    const char* why = missingEntryReason(t, h->infop->fileInfo.length, endDatNum + 1);
    return refuseRange(grpNum, startDatNum, endDatNum, why ? why : kPastTable);
  }
  prev = from;
  for (s32 i = startDatNum + 1; i <= endDatNum + 1; ++i) {
    u32 e = 0;
    t.entry(i, &e);
    if (e < prev) return refuseRange(grpNum, startDatNum, endDatNum, decreaseReason(e));
    prev = e;
  }
  if (to > h->infop->fileInfo.length)
    return refuseRange(grpNum, startDatNum, endDatNum, "its offsets run past the file's end");
  if (to == from) return refuseRange(grpNum, startDatNum, endDatNum, "it is empty");
  DvdromLoadInfo* infop =
      dvdromLoadSyncStart(ecdDataGroupNameData[grpNum], buffer, static_cast<s32>(to - from), static_cast<s32>(from));
  if (!infop) return nullptr;
  slot->grpNum = grpNum;
  slot->startDatNum = startDatNum;
  slot->endDatNum = endDatNum;
  slot->loadCnt = 1;
  slot->infop = infop;
  ecdExLoadBufCnt += 1;
  return slot;
}

s32 ecdExLoadSyncChk(s32 grpNum, s32 datNum) {
  ecdExLoadFreePendingChk();
  EcdExLoad* lp = ecdExLoadSearch(grpNum, datNum);
  if (!lp || !lp->infop) return 0;
  return dvdromLoadSyncChk(lp->infop);
}

void ecdExLoadSlotFree(EcdExLoad* lp) {
  if (lp->infop && !lp->infop->loadFinish) {
    // The read would still write into the buffer and the reader would wait on the record.
    lp->freePending = 1;
    return;
  }
  dvdromLoadFree(lp->infop);
  clearLoadSlot(lp);
  ecdExLoadBufCnt -= 1;
}

void ecdExLoadFreePendingChk() {
  for (s32 i = 0; i < ecdExLoadBufSize; ++i) {
    EcdExLoad* lp = &ecdExLoadBufp[i];
    if (lp->grpNum == -1 || !lp->freePending) continue;
    const s32 r = dvdromLoadSyncChk(lp->infop);
    if (r == 1) continue;  // still in flight
    if (r == -1) {
      DVDClose(&lp->infop->fileInfo);  // failed for good: nothing will write to it
      lp->infop->loadFinish = 1;
    }
    ecdExLoadSlotFree(lp);
  }
}

void ecdExLoadFree(s32 grpNum, s32 datNum) {
  EcdExLoad* lp = ecdExLoadSearch(grpNum, datNum);
  if (!lp) return;
  lp->loadCnt -= 1;
  if (lp->loadCnt <= 0) ecdExLoadSlotFree(lp);
}

s8* ecdExLoadDataOfsPointGet(s32 grpNum, s32 datNum) {
  const EcdExLoad* lp = ecdExLoadSearch(grpNum, datNum);
  Table t;
  u32 at = 0, from = 0;
  if (!lp || !lp->infop || !headTable(grpNum, &t) || !t.entry(datNum, &at) || !t.entry(lp->startDatNum, &from)) {
    return nullptr;
  }
  if (at < from || at - from > static_cast<u32>(lp->infop->length)) return nullptr;
  return lp->infop->buffer + (at - from);
}

u8* ecdDataOfsPointGet(intptr_t grpNum, s32 datNum) {
  if (grpNum == 0 || grpNum >= ECD_GROUP_ADRS_MIN) {
    Table t;
    u32 size = 0, e = 0;
    const u8* base = memoryArchive(grpNum, &t, &size);
    if (!t.entry(datNum, &e) || e > size) return nullptr;
    return const_cast<u8*>(base) + e;
  }
  if (grpNum < 0) return nullptr;
  return reinterpret_cast<u8*>(ecdExLoadDataOfsPointGet(static_cast<s32>(grpNum), datNum));
}

s32 ecdDataSizeGet(intptr_t grpNum, s32 datNum) {
  Table t;
  const u8* base = nullptr;
  u32 size = 0, e0 = 0, e1 = 0;
  if (datNum == 0x7FFFFFFF || !tableFor(grpNum, &t, &base, &size)) return 0;
  if (!t.entry(datNum, &e0) || !t.entry(datNum + 1, &e1) || e1 < e0 || e1 > size) return 0;
  return static_cast<s32>(e1 - e0);
}

s32 ecdDataItemChk(s32 grpNum, s32 datNum) {
  Table t;
  const u8* base = nullptr;
  u32 fileBytes = 0, e0 = 0, e1 = 0;
  if (grpNum < 1 || grpNum >= ECD_GROUP_NUM || datNum == 0x7FFFFFFF || !tableFor(grpNum, &t, &base, &fileBytes))
    return 0;
  const char* why = nullptr;
  if (!t.entry(datNum, &e0) || !t.entry(datNum + 1, &e1)) {
    why = missingEntryReason(t, fileBytes, static_cast<s64>(datNum) + 1);
    // An item past the table is one the archive does not hold (another archive's table): as
    // damaged as one past its end marker. One whose entries the table holds but the head did
    // not load is only not at hand.
    if (!why && tableHolds(t, static_cast<s64>(datNum) + 1)) return 0;
    if (!why) why = kPastTable;
  } else {
    // Entry 0 is the table's own size, so no table is smaller than one entry (an archive of
    // zeros would otherwise read as one whose items are all empty, that is absent).
    u32 tableBytes = 0;
    t.entry(0, &tableBytes);
    why = tableBytes < 4   ? "its offset table is empty"
          : e1 < e0        ? decreaseReason(e1)
          : e1 > fileBytes ? "its offsets run past the file's end"
                           : nullptr;
    if (!why) return e1 > e0 ? 1 : 0;
  }
  if ((damagedGroups & (1u << grpNum)) == 0) {
    damagedGroups |= 1u << grpNum;
    OSReport("ecd: %s item %d refused: %s\n", ecdDataGroupNameData[grpNum], datNum, why);
  }
  return -1;
}

void ecdDataTexPrmGet(intptr_t grpNum1, s32 datNum1, intptr_t grpNum2, s32 datNum2, s8** imgp, s8** pltp, s32* pixel,
                      s32* width, s32* height, s32* gxTexFormat) {
  u8* item = ecdDataOfsPointGet(grpNum1, datNum1);
  const s32 itemSize = ecdDataSizeGet(grpNum1, datNum1);
  if (!item || itemSize < 32) return;
  const s32 kind = item[3];
  *pixel = bes32(item + 4);
  *width = bes32(item + 8);
  *height = bes32(item + 12);
  s8* data = reinterpret_cast<s8*>(item + 32);
  // Palette inside the item: the image follows the palette (2 bytes an entry, padded to 32).
  auto inItemPalette = [&](s32 format, s32 entries) {
    const s64 palBytes = (static_cast<s64>(*pixel) * 2 + 31) / 32 * 32;
    if (*pixel < 0 || 32 + palBytes > itemSize) {
      *imgp = nullptr;
      *pltp = nullptr;
    } else {
      *imgp = data + palBytes;
      *pltp = data;
    }
    *gxTexFormat = format;
    *pixel = entries;
  };
  auto otherItemPalette = [&](s32 format, s32 entries) {
    u8* pal = ecdDataOfsPointGet(grpNum2, datNum2);
    *imgp = data;
    *pltp = pal ? reinterpret_cast<s8*>(pal + 32) : nullptr;
    *gxTexFormat = format;
    *pixel = entries;
  };
  switch (kind) {
    case 1:
      *imgp = data;
      *gxTexFormat = *pixel == 4 ? 0 : 1;
      break;
    case 2:
      *imgp = data;
      *gxTexFormat = *pixel == 8 ? 2 : 3;
      break;
    case 3:
      *imgp = data;
      *gxTexFormat = 4;
      break;
    case 4:
      *imgp = data;
      *gxTexFormat = *pixel == 16 ? 5 : 6;
      break;
    case 5: inItemPalette(8, 16); break;
    case 6: otherItemPalette(8, 16); break;
    case 8: inItemPalette(9, 256); break;
    case 9: otherItemPalette(9, 256); break;
    default: break;
  }
}

s8* ecdDataTexPrmImgpGet(intptr_t grpNum, s32 datNum) {
  s8* img = nullptr;
  s8* plt = nullptr;
  s32 pixel = 0, width = 0, height = 0, format = 0;
  ecdDataTexPrmGet(grpNum, datNum, 0, 0, &img, &plt, &pixel, &width, &height, &format);
  return img;
}

s8* ecdDataTexPrmPltpGet(intptr_t grpNum, s32 datNum) {
  u8* item = ecdDataOfsPointGet(grpNum, datNum);
  return item ? reinterpret_cast<s8*>(item + 32) : nullptr;
}
