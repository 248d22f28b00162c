// Memory-card save service: one save file on one card, worked through polled steps that
// the scene module calls once per frame until they stop reporting busy.
//
// The file is a header area (comment lines, banner and icons for the console's card
// screen) followed by numbered sections. Each section starts with a 16-byte header (file
// id, write-end stamp, checksum, status) and ends with a copy of the stamp, so a load can
// tell a valid section from a foreign, torn or damaged one.
#pragma once

#include "platform/include/card.h"
#include "common/types.h"

// Step results.
constexpr s32 BM_BUSY = -1;
constexpr s32 BM_DONE = 0;
constexpr s32 BM_ERR_IO = 1;  // I/O or other error
constexpr s32 BM_ERR_NOCARD = 2;
constexpr s32 BM_ERR_EXIST = 3;
constexpr s32 BM_ERR_NOENT = 4;     // no free directory entry
constexpr s32 BM_ERR_INSSPACE = 5;  // not enough free space
constexpr s32 BM_ERR_SECTOR = 6;    // sector size is not 8,192 bytes
constexpr s32 BM_ERR_WRONGDEVICE = 7;
constexpr s32 BM_ERR_ENCODING = 8;
constexpr s32 BM_ERR_BROKEN = 9;  // the card needs formatting
constexpr s32 BM_ERR_NOFILE = 10;
constexpr s32 BM_ERR_VERIFY = 11;  // a section failed verification on three reads

// Section header fields (offsets into a section; big-endian).
constexpr s32 BM_HEAD_FILEID = 0;       // 8 bytes
constexpr s32 BM_HEAD_WRITEEND = 8;     // u32 stamp, repeated in the section's last 4 bytes
constexpr s32 BM_HEAD_CHECKSUM = 12;    // u16 sum of the bytes from 16 to the end
constexpr s32 BM_HEAD_FILESTATUS = 14;  // u16: 1 data, 0 empty
constexpr s32 BM_HEAD_SIZE = 16;

// Header area layout.
constexpr s32 BM_COMMENT_SIZE = 32;
constexpr s32 BM_BANNER_OFS = 64;
constexpr s32 BM_BANNER_SIZE = 96 * 32;
constexpr s32 BM_PALETTE_SIZE = 256 * 2;
constexpr s32 BM_ICON_OFS = BM_BANNER_OFS + BM_BANNER_SIZE + BM_PALETTE_SIZE;  // 3,648
constexpr s32 BM_ICON_SIZE = 32 * 32;
constexpr s32 BM_ICON_MAX = 8;

// The module's section function: (section data after the header, section number, status).
// A write passes 0 for a section that holds data (fill it) and -1 for one written empty; a
// read passes the verification result: 0 valid, -1 valid and empty, 1 wrong file id,
// 2 write-end stamps differ, 3 checksum differs.
typedef void (*BmSectionFunc)(u8* datap, s32 fileNo, s32 status);

struct BmEntryDesc {
  u8* fileName;      // card file name, at most 32 bytes
  s32* fileTopDatp;  // 0, start of section 0, 1, ..., file size, then -1
  u8* fileIdDatp;    // 8 bytes
  u8* title;         // comment lines, at most 32 bytes each
  u8* description;
  s32 iconNum;                // 1 to 8
  s8* bannerImgp;             // 96 x 32 colour indices
  s8* bannerColp;             // 256 16-bit colours
  s8* iconImgp[BM_ICON_MAX];  // 32 x 32 colour indices each
  s8* iconColp;               // palette shared by the icons
  BmSectionFunc func;
};

struct BmContBuf {
  s32 initFlag;  // 0 idle, else the stage of the step under way (1 to 5 for the write)
  s32 chan;
  s32 fileNo;      // section to read or write; -1 all sections (reads)
  s32 deleteFlag;  // 1: the section is written empty
  s32 createFlag;  // 1 after this job created the file
  s32 retryCnt;    // failed verifications of this job's reads
  s8 fileName[CARD_FILENAME_MAX];
  s32* fileTopDatp;
  u8* fileIdDatp;
  CARDFileInfo fileInfo;
  CARDStat stat;
  s32 iconNum;
  s8 title[BM_COMMENT_SIZE];
  s8 description[BM_COMMENT_SIZE];
  s8* bannerImgp;
  s8* bannerColp;
  s8* iconImgp[BM_ICON_MAX];
  s8* iconColp;
  BmSectionFunc func;
  u8* bufp;  // the read or write buffer (heap 1) while a step runs
};

extern BmContBuf bmContBuf;
constexpr u32 BM_WORK_AREA_SIZE = 81920;
extern u8 bmWorkArea[BM_WORK_AREA_SIZE];

void bmInitialize();
s32 bmEntry(s32 chan, s32 fileNo, BmEntryDesc* entp);
s32 bmFuncProbe();
s32 bmFuncMount();
s32 bmFuncUnmount();
s32 bmFuncCheck();
s32 bmFuncFreeBlockCheck();
s32 bmFuncCreate();
s32 bmFuncOpen();
s32 bmFuncClose();
s32 bmFuncFormat();
void bmFuncWrite_icon(s8* startp);
s32 bmFuncWrite();
s32 bmFuncRead();
