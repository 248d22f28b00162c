// Memory card: two slots, each a card of fixed-size sectors holding named files with a
// status record (comment, banner and icon placement). Mount, check, format, create, read
// and write are asynchronous: they start the job and CARDGetResultCode(chan) reports
// CARD_RESULT_BUSY until it is over, then its result. The other calls are direct.
#pragma once

#include "common/types.h"

// Results (0 or negative).
constexpr s32 CARD_RESULT_READY = 0;
constexpr s32 CARD_RESULT_BUSY = -1;
constexpr s32 CARD_RESULT_WRONG_DEVICE = -2;  // something other than a card is in the slot
constexpr s32 CARD_RESULT_NO_CARD = -3;
constexpr s32 CARD_RESULT_NO_FILE = -4;
constexpr s32 CARD_RESULT_IO_ERROR = -5;
constexpr s32 CARD_RESULT_BROKEN = -6;  // the card's file system is damaged: format it
constexpr s32 CARD_RESULT_EXISTS = -7;
constexpr s32 CARD_RESULT_NO_ENTRY = -8;  // the directory is full
constexpr s32 CARD_RESULT_NO_SPACE = -9;
constexpr s32 CARD_RESULT_LIMIT = -11;     // a range or a field outside the file
constexpr s32 CARD_RESULT_ENCODING = -13;  // the card uses another character encoding
constexpr s32 CARD_RESULT_FATAL = -128;    // a bad argument or call sequence

constexpr s32 CARD_FILENAME_MAX = 32;  // bytes; a name that fills them has no NUL
constexpr s32 CARD_ICON_MAX = 8;
constexpr s32 CARD_SYSTEM_BLOCKS = 5;  // sectors a card keeps for its own bookkeeping
constexpr u32 CARD_WORKAREA_SIZE = 40 * 1024;

constexpr u16 CARD_ENCODING_ANSI = 0;
constexpr u16 CARD_ENCODING_SJIS = 1;

// Status record fields: the banner format and the animation kind share bannerFormat; each
// icon has two bits in iconFormat and iconSpeed (icon n at bit 2n).
constexpr u8 CARD_STAT_BANNER_NONE = 0;
constexpr u8 CARD_STAT_BANNER_C8 = 1;  // 8-bit colour index with its own palette
constexpr u8 CARD_STAT_BANNER_RGB5A3 = 2;
constexpr u8 CARD_STAT_BANNER_MASK = 3;
constexpr u8 CARD_STAT_ANIM_LOOP = 0x00;
constexpr u8 CARD_STAT_ANIM_BOUNCE = 0x04;
constexpr u8 CARD_STAT_ANIM_MASK = 0x04;
constexpr u16 CARD_STAT_ICON_NONE = 0;
constexpr u16 CARD_STAT_ICON_C8 = 1;  // 8-bit colour index, palette shared by all icons
constexpr u16 CARD_STAT_ICON_RGB5A3 = 2;
constexpr u16 CARD_STAT_SPEED_END = 0;  // no icon here: the animation ends before it
constexpr u16 CARD_STAT_SPEED_FAST = 1;
constexpr u16 CARD_STAT_SPEED_MIDDLE = 2;
constexpr u16 CARD_STAT_SPEED_SLOW = 3;
constexpr u32 CARD_STAT_NO_ADDR = 0xFFFFFFFFu;  // iconAddr / commentAddr: none

typedef void (*CARDCallback)(s32 chan, s32 result);

// An open file. chan is -1 once closed.
struct CARDFileInfo {
  s32 chan;
  s32 fileNo;
  s32 length;  // bytes, whole sectors
};

// A file's status record as CARDGetStatus reports it; CARDSetStatus takes bannerFormat,
// iconAddr, iconFormat, iconSpeed and commentAddr from it and stamps the time.
struct CARDStat {
  u8 fileName[CARD_FILENAME_MAX];
  u32 length;  // bytes
  u32 time;    // seconds since 2000-01-01
  u8 gameName[4];
  u8 company[2];
  u8 bannerFormat;
  u32 iconAddr;  // offset of the banner and icon data in the file
  u16 iconFormat;
  u16 iconSpeed;
  u32 commentAddr;  // offset of the two 32-byte comment lines
};

inline void CARDSetBannerFormat(CARDStat* stat, u8 format) {
  stat->bannerFormat = static_cast<u8>((stat->bannerFormat & ~CARD_STAT_BANNER_MASK) | format);
}
inline void CARDSetIconAnim(CARDStat* stat, u8 anim) {
  stat->bannerFormat = static_cast<u8>((stat->bannerFormat & ~CARD_STAT_ANIM_MASK) | anim);
}
inline void CARDSetIconFormat(CARDStat* stat, s32 n, u16 format) {
  stat->iconFormat = static_cast<u16>((stat->iconFormat & ~(3u << (2 * n))) | (format << (2 * n)));
}
inline void CARDSetIconSpeed(CARDStat* stat, s32 n, u16 speed) {
  stat->iconSpeed = static_cast<u16>((stat->iconSpeed & ~(3u << (2 * n))) | (speed << (2 * n)));
}
inline u16 CARDGetIconFormat(const CARDStat* stat, s32 n) { return (stat->iconFormat >> (2 * n)) & 3; }
inline u16 CARDGetIconSpeed(const CARDStat* stat, s32 n) { return (stat->iconSpeed >> (2 * n)) & 3; }

void CARDInit();
// memSize in megabits, sectorSize in bytes.
s32 CARDProbeEx(s32 chan, s32* memSize, s32* sectorSize);
s32 CARDMountAsync(s32 chan, void* workArea, CARDCallback detachCallback, CARDCallback attachCallback);
s32 CARDUnmount(s32 chan);
s32 CARDCheckAsync(s32 chan, CARDCallback callback);
s32 CARDFormatAsync(s32 chan, CARDCallback callback);
s32 CARDFreeBlocks(s32 chan, s32* bytesNotUsed, s32* filesNotUsed);
// fileName: up to 32 bytes, ended by a NUL when shorter. The file size is rounded up to
// whole sectors; the new file is open in fileInfo when the create completes.
s32 CARDCreateAsync(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo, CARDCallback callback);
s32 CARDOpen(s32 chan, const char* fileName, CARDFileInfo* fileInfo);
s32 CARDClose(CARDFileInfo* fileInfo);
s32 CARDGetStatus(s32 chan, s32 fileNo, CARDStat* stat);
s32 CARDSetStatus(s32 chan, s32 fileNo, CARDStat* stat);
// A byte range of an open file. The buffer of a read is filled when the read completes; a
// write takes its data when it starts.
s32 CARDReadAsync(CARDFileInfo* fileInfo, void* buf, s32 length, s32 offset, CARDCallback callback);
s32 CARDWriteAsync(CARDFileInfo* fileInfo, const void* buf, s32 length, s32 offset, CARDCallback callback);
s32 CARDGetResultCode(s32 chan);
