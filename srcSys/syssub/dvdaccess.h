// Disc load queue: a ring of requests (group heads, item ranges, file reads) worked off by
// one task, one read in flight, in the order the requests were made.
#pragma once

#include "common/types.h"
#include "srcSys/syssub/dvdrom.h"

constexpr s32 DVD_ACCESS_CUE_NUM = 512;

struct DvdAccessCue {
  s32 type;              // 0 empty, 1 file read, 2 group head, 3 item range
  s32 initFlag;          // 1 once its read has been started (or the data was already there)
  const char* fileName;  // type 1
  s8* buf;               // types 1 and 3: buffer or reader buffer code
  s32 grp;               // types 2 and 3
  s32 start;             // type 2: table entries; type 3: first item; type 1: length
  s32 end;               // type 3: last item; type 1: file offset
};

struct DvdAccessBuf {
  DvdromLoadInfo* ldInfop;  // the last type-1 read
  s32 tasknum;
  s32 setCnt;  // where the next request goes
  s32 runCnt;  // the request being worked on
  DvdAccessCue cue[DVD_ACCESS_CUE_NUM];
};
extern DvdAccessBuf dvdAccessBuf;

void dvdAccessEntry(s32 tasknum, s32 prio);
void dvdAccessInit();
void dvdAccessCont();
void dvdAccessSetAddHead(s32 grp, s32 size);
void dvdAccessSetAddData(s32 grp, s32 start, s32 end, s8* buf);
s32 dvdAccessEndChk();  // 1 while requests are pending, 0 when the queue is empty
void dvdAccessFreeAddData(s32 grpNum, s32 datNum, s32 force);
