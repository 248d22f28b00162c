// Disc load queue. Task 2 starts the oldest request's read, polls it once per frame and
// moves on when it is done; a request that cannot start waits at the head of the queue.
#include "srcSys/syssub/dvdaccess.h"

#include "platform/include/os.h"
#include "srcSys/audsys/audsys.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/task.h"

DvdAccessBuf dvdAccessBuf;

namespace {

s32 nextIndex(s32 i) { return (i + 1) % DVD_ACCESS_CUE_NUM; }

// Appends a request; a full ring keeps its pending requests and stops the console, since
// no caller can go on without the load it asked for.
DvdAccessCue* append() {
  DvdAccessBuf& q = dvdAccessBuf;
  if (nextIndex(q.setCnt) == q.runCnt) {
    OSPanic(__FILE__, __LINE__, "Disc load queue is full (%d requests pending)", DVD_ACCESS_CUE_NUM - 1);
  }
  DvdAccessCue* e = &q.cue[q.setCnt];
  *e = DvdAccessCue{};
  q.setCnt = nextIndex(q.setCnt);
  return e;
}

bool start(DvdAccessCue* e) {
  switch (e->type) {
    case 2:
      // A head that is already in a slot is polled there; a second slot would never be
      // collected and would hold the reader for good.
      if (ecdExHeadSearch(e->grp)) return true;
      return ecdExHeadLoadSyncStart(e->grp, e->start) != nullptr;
    case 1:
      if (apAudStreamCheck() != -1) return false;
      dvdAccessBuf.ldInfop = dvdromLoadSyncStart(e->fileName, e->buf, e->start, e->end);
      return dvdAccessBuf.ldInfop != nullptr;
    case 3: return ecdExLoadSyncStart(e->grp, e->start, e->end, e->buf) != nullptr;
    default: return false;
  }
}

// 0 done, nonzero busy or failed.
s32 poll(const DvdAccessCue* e) {
  switch (e->type) {
    case 2: return ecdExHeadLoadSyncChk(e->grp);
    case 1: return dvdAccessBuf.ldInfop ? dvdromLoadSyncChk(dvdAccessBuf.ldInfop) : 0;
    case 3: return ecdExLoadSyncChk(e->grp, e->start);
    default: return 1;
  }
}

}  // namespace

void dvdAccessEntry(s32 tasknum, s32 prio) {
  DvdAccessBuf& q = dvdAccessBuf;
  q.ldInfop = nullptr;
  q.setCnt = 0;
  q.runCnt = 0;
  for (DvdAccessCue& e : q.cue) e.type = 0;
  q.tasknum = tasknum;
  taskcbExec(tasknum, taskFuncPtr(dvdAccessInit), static_cast<u16>(prio));
}

void dvdAccessInit() { taskcbFuncSet(dvdAccessBuf.tasknum, taskFuncPtr(dvdAccessCont)); }

void dvdAccessCont() {
  DvdAccessBuf& q = dvdAccessBuf;
  ecdExLoadFreePendingChk();
  if (q.setCnt == q.runCnt) return;
  DvdAccessCue* e = &q.cue[q.runCnt];
  if (!e->initFlag) {
    if (!start(e)) return;  // tried again next frame
    e->initFlag = 1;
  }
  if (poll(e) != 0) return;
  e->type = 0;
  q.runCnt = nextIndex(q.runCnt);
}

void dvdAccessSetAddHead(s32 grp, s32 size) {
  DvdAccessCue* e = append();
  e->type = 2;
  e->grp = grp;
  e->start = size;
}

void dvdAccessSetAddData(s32 grp, s32 start, s32 end, s8* buf) {
  DvdAccessCue* e = append();
  e->type = 3;
  e->grp = grp;
  e->start = start;
  e->end = end;
  e->buf = buf;
}

s32 dvdAccessEndChk() { return dvdAccessBuf.setCnt != dvdAccessBuf.runCnt ? 1 : 0; }

void dvdAccessFreeAddData(s32 grpNum, s32 datNum, s32 force) {
  if (!force) {
    ecdExLoadFree(grpNum, datNum);
    return;
  }
  if (EcdExLoad* lp = ecdExLoadSearch(grpNum, datNum)) ecdExLoadSlotFree(lp);
}
