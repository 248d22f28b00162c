// Quiz read queue: every quiz-side load of an item range goes through here as a numbered
// request. Task 9 hands the requests, one at a time and in order, to the disc load queue
// and keeps each finished one on a done list until its owner collects it by number.
// Also the single-range loader that the free-microphone interview polls.
#pragma once

#include "common/types.h"

constexpr s32 QDVD_NODE_NUM = 128;

struct QdvdCb {
  QdvdCb* queP;  // next node of the list that holds this one
  s32 flag;      // bit 0: cancelled by its owner
  s32 no;        // index 0..127: the request number callers hold
  s32 grp;
  s32 start;
  s32 end;  // inclusive
  s8* buf;  // destination or reader buffer code (1 heap 1, 2 heap 2)
};
constexpr s32 QDVDCB_FLAG_CANCEL = 0x1;

struct QdvdBuf {
  u32 seq;  // 0 nothing running, 1 a read is running
  u32 flag;
  QdvdCb* freeP;
  QdvdCb* reqP;   // queued, not yet started
  QdvdCb* procP;  // the running node
  QdvdCb* endP;   // finished, not yet collected
};

extern QdvdCb qdvdCb[QDVD_NODE_NUM];
extern QdvdBuf qdvdBuf;

void quizDvdAccessEntry();
void quizDvdAccessInit();
void quizDvdAccessCont();
void quizDvdAccessProcSeq00();
void quizDvdAccessProcSeq01();
// The request number, or -1 when all 128 nodes are taken (nothing is queued).
s32 quizDvdAccessSetAddData(s32 grp, s32 start, s32 end, s8* buf);
// 0 once when request evno has finished (the number is then collected); 1 otherwise.
s32 quizDvdAccessEndChk(s32 evno);
s32 quizDvdAccessBusyChk();    // nonzero while requests are queued or a read runs
void quizDvdAccessEndClear();  // forgets every uncollected completion
void quizDvdAccessFreeAddData(s32 grpNum, s32 datNum, s32 force);
// Marks request evno cancelled: its range is freed when its read ends and the number never
// reports finished. Numbers outside 0..127 are ignored.
void quizDvdAccessCancel(s32 evno);

// Single-range loader into heap 1: one polled step, 1 on the call that finds it loaded.
u8 apg3DvdDataLoad(s32 StartGrp, s32 StartBlk, s32 EndBlk);
void apg3DvdDataFree(s32 StartGrp, s32 StartBlk);
void apg3DvdDataLoadWarkClr();
extern u8 apg3StInfoDRCno;
extern s32 apg3StInfoDRCbNo;
extern u8 apg3StInfoDRCno2;
