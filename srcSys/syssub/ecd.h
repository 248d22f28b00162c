// Numbered data groups: archives of items addressed as (group, item). Group 0 is built into
// the executable, groups 1 to 19 are disc archives whose offset table (head) is loaded into
// a head slot, and a group number of 100 or more is the address of an archive in memory.
// Contiguous item ranges are loaded into range slots and shared by reference count.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "srcSys/syssub/dvdrom.h"

constexpr s32 ECD_GROUP_NUM = 20;
// From 100 on a group number is the address of an archive in memory. It must lie in a block
// that the heaps handed out or that a disc read into the caller's buffer filled; its table
// and items are checked against the rest of that block. Any other address resolves to no
// item.
constexpr intptr_t ECD_GROUP_ADRS_MIN = 100;

struct EcdExHead {
  s32 grpNum;             // -1 free
  DvdromLoadInfo* infop;  // its buffer holds the first entries of the group's table
};

struct EcdExLoad {
  s32 grpNum;  // -1 free
  s32 startDatNum;
  s32 endDatNum;          // inclusive
  s32 loadCnt;            // users of the range
  DvdromLoadInfo* infop;  // its buffer holds entry startDatNum .. entry endDatNum + 1
  s32 freePending;        // freed while its read was in flight: freed once it is collected
};

extern EcdExHead* ecdExHeadBufp;
extern s32 ecdExHeadBufSize;
extern EcdExLoad* ecdExLoadBufp;
extern s32 ecdExLoadBufSize;
extern s32 ecdExLoadBufCnt;
extern const char* const ecdDataGroupNameData[ECD_GROUP_NUM];
extern const u8* const ecdDataGroupAdrsData[1];

void ecdExSysInit();
// True the first time an item (a disc group and its item; any group number, -1 for none) is
// to be named as refused (or, by the audio front end, as a stream header its data
// contradict), so that a fault met again and again is named once a run. Once
// its set of 32 is full, no further item is named.
bool ecdItemFirstNamed(s32 grp, s32 item);
void ecdExHeadBufAlloc(s32 num);
void ecdExHeadBufAllInit();
void ecdExLoadBufAlloc(s32 num);
void ecdExLoadBufAllInit();

// Heads.
EcdExHead* ecdExHeadSearch(s32 grpNum);
EcdExHead* ecdExHeadLoadSyncStart(s32 grpNum, s32 datSize);
s32 ecdExHeadLoadSyncChk(s32 grpNum);  // 0 done, 1 busy or failed
void ecdExHeadLoad(s32 grpNum, s32 datSize);
void ecdExHeadLoadFree(s32 grpNum);
s32 ecdExHeadDataOfsPointGet(s32 grpNum, s32 datNum);  // entry datNum, 0 when not loaded

// Ranges.
EcdExLoad* ecdExLoadSearch(s32 grpNum, s32 datNum);  // first range holding the item
EcdExLoad* ecdExLoadSyncStart(s32 grpNum, s32 startDatNum, s32 endDatNum, s8* buffer);
s32 ecdExLoadSyncChk(s32 grpNum, s32 datNum);  // 0 done or no range, 1 busy, -1 failed
void ecdExLoadFree(s32 grpNum, s32 datNum);
// Frees the range whatever its user count; while its read is in flight the range only
// stops answering and is freed when the read has been collected.
void ecdExLoadSlotFree(EcdExLoad* lp);
void ecdExLoadFreePendingChk();  // collects and frees such ranges
s8* ecdExLoadDataOfsPointGet(s32 grpNum, s32 datNum);

// Any group (grpNum may be an archive's address).
u8* ecdDataOfsPointGet(intptr_t grpNum, s32 datNum);
s32 ecdDataSizeGet(intptr_t grpNum, s32 datNum);  // 0 when the entries are not at hand
// Whether item datNum of disc group grpNum (its head loaded) can be read: 1 when its entries
// give it bytes, 0 when it has none (empty) or its entries are not at hand (past those the
// head loaded), -1 when the archive does not hold it (past its offset table) or its entries
// are damaged (they decrease or run past the file's end). The first damaged item of a group
// is named (file, item, reason); the group's later ones are not.
s32 ecdDataItemChk(s32 grpNum, s32 datNum);

// Texture items: 32-byte header (byte 3 kind, words 1..3 pixel size or palette length,
// width, height), then the data.
void ecdDataTexPrmGet(intptr_t grpNum1, s32 datNum1, intptr_t grpNum2, s32 datNum2, s8** imgp, s8** pltp, s32* pixel,
                      s32* width, s32* height, s32* gxTexFormat);
s8* ecdDataTexPrmImgpGet(intptr_t grpNum, s32 datNum);
s8* ecdDataTexPrmPltpGet(intptr_t grpNum, s32 datNum);
