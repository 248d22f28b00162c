// Quiz read queue (task 9) and the single-range loader on top of it.
#include "srcApp/apgsub2/quizdvd.h"

#include "srcApp/apgsub/usound.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/dvdaccess.h"
#include "srcSys/syssub/task.h"

// Serialises disc reads as numbered nodes that move from the free list to the request list, run
// one at a time, then wait on the done list until their owner asks for them by number. The task
// alternates between starting the oldest request and polling the running read. A node returns to
// the free list when it is collected or when its cancelled read ends, so an uncollected completion
// keeps its number occupied. A polled single-range loader uses the same queue.
QdvdCb qdvdCb[QDVD_NODE_NUM];
QdvdBuf qdvdBuf;

u8 apg3StInfoDRCno = 0;
s32 apg3StInfoDRCbNo = 0;
u8 apg3StInfoDRCno2 = 0;

namespace {

constexpr s32 kTaskNum = 9;
constexpr u16 kTaskPrio = 2;

// Appends node at the tail of the list headed by *headp.
void quePutSub(QdvdCb** headp, QdvdCb* node) {
  node->queP = nullptr;
  // Walking the links rather than the nodes lets an empty list take the same path: the head
  // pointer itself is then the link that gets filled. Appending at the tail keeps requests in
  // arrival order.
  QdvdCb** linkp = headp;
  while (*linkp) linkp = &(*linkp)->queP;
  *linkp = node;
}

QdvdCb* queTakeHead(QdvdCb** headp) {
  QdvdCb* node = *headp;
  if (node) {
    *headp = node->queP;
    node->queP = nullptr;
  }
  return node;
}

void (*const t_quizDvdAccessProcSeq[])() = {quizDvdAccessProcSeq00, quizDvdAccessProcSeq01};

}  // namespace

void quizDvdAccessEntry() { taskcbExec(kTaskNum, taskFuncPtr(quizDvdAccessInit), kTaskPrio); }

void quizDvdAccessInit() {
  qdvdBuf = QdvdBuf{};
  for (s32 i = 0; i < QDVD_NODE_NUM; ++i) {
    qdvdCb[i] = QdvdCb{};
    qdvdCb[i].no = i;
    qdvdCb[i].queP = i + 1 < QDVD_NODE_NUM ? &qdvdCb[i + 1] : nullptr;
  }
  // Until this runs the free list is empty, so a request made earlier gets -1.
  qdvdBuf.freeP = &qdvdCb[0];
  taskcbFuncSet(taskcbNumGet(), taskFuncPtr(quizDvdAccessCont));
}

void quizDvdAccessCont() {
  if (qdvdBuf.seq < sizeof(t_quizDvdAccessProcSeq) / sizeof(t_quizDvdAccessProcSeq[0])) {
    t_quizDvdAccessProcSeq[qdvdBuf.seq]();
  }
}

void quizDvdAccessProcSeq00() {
  QdvdCb* node = queTakeHead(&qdvdBuf.reqP);
  if (!node) return;
  qdvdBuf.procP = node;
  dvdAccessSetAddData(node->grp, node->start, node->end, node->buf);
  softResetDisable();
  qdvdBuf.seq = 1;
}

void quizDvdAccessProcSeq01() {
  if (dvdAccessEndChk() != 0) return;
  QdvdCb* node = qdvdBuf.procP;
  if (node) {
    if (node->flag & QDVDCB_FLAG_CANCEL) {
      quePutSub(&qdvdBuf.freeP, node);
      quizDvdAccessFreeAddData(node->grp, node->start, 0);
      node->flag = 0;
    } else {
      quePutSub(&qdvdBuf.endP, node);
    }
  }
  qdvdBuf.seq = 0;
  softResetEnable();
  // Must come before the call below, which may start the next request in this same frame and store
  // its node in procP; clearing afterwards would lose that node and its completion.
  qdvdBuf.procP = nullptr;
  quizDvdAccessProcSeq00();
}

s32 quizDvdAccessSetAddData(s32 grp, s32 start, s32 end, s8* buf) {
  softResetDisable();
  QdvdCb* node = queTakeHead(&qdvdBuf.freeP);
  if (!node) return -1;
  node->flag = 0;
  node->grp = grp;
  node->start = start;
  node->end = end;
  node->buf = buf;
  quePutSub(&qdvdBuf.reqP, node);
  return node->no;
}

// Collecting frees the node, so the number may soon belong to another request; the caller must
// forget it after a 0.
s32 quizDvdAccessEndChk(s32 evno) {
  for (QdvdCb** linkp = &qdvdBuf.endP; *linkp; linkp = &(*linkp)->queP) {
    QdvdCb* node = *linkp;
    if (node->no != evno) continue;
    *linkp = node->queP;
    quePutSub(&qdvdBuf.freeP, node);
    return 0;
  }
  return 1;
}

s32 quizDvdAccessBusyChk() { return (qdvdBuf.reqP != nullptr || qdvdBuf.procP != nullptr) ? 1 : 0; }

void quizDvdAccessEndClear() {
  while (QdvdCb* node = queTakeHead(&qdvdBuf.endP)) quePutSub(&qdvdBuf.freeP, node);
}

void quizDvdAccessFreeAddData(s32 grpNum, s32 datNum, s32 force) { dvdAccessFreeAddData(grpNum, datNum, force); }

void quizDvdAccessCancel(s32 evno) {
  // The flag is looked at only when a read ends, so a request still queued is read first and
  // released afterwards.
  if (evno >= 0 && evno < QDVD_NODE_NUM) qdvdCb[evno].flag |= QDVDCB_FLAG_CANCEL;
}

// The loader collects only its own request: clearing the whole done list here would make
// the requests of every other owner (the question loader among them) wait for ever.
u8 apg3DvdDataLoad(s32 StartGrp, s32 StartBlk, s32 EndBlk) {
  switch (apg3StInfoDRCno) {
    case 0: apg3StInfoDRCno = 1; return 0;
    case 1:
      if (uSoundStreamChk() == -1) {
        uSoundStreamStop();
        apg3StInfoDRCno = 2;
      }
      return 0;
    case 2:
      if (quizDvdAccessBusyChk() != 0) return 0;
      apg3StInfoDRCbNo = quizDvdAccessSetAddData(StartGrp, StartBlk, EndBlk, dvdromBufCode(1));
      // With no node free the step stays at 2, so the next call tries again.
      if (apg3StInfoDRCbNo == -1) {
        quizDvdAccessFreeAddData(StartGrp, StartBlk, 1);
        return 0;
      }
      apg3StInfoDRCno = 3;
      return 0;
    case 3:
      if (quizDvdAccessBusyChk() != 0) return 0;
      if (quizDvdAccessEndChk(apg3StInfoDRCbNo) != 0) return 0;
      apg3StInfoDRCno = 0;
      return 1;
    case 4: apg3StInfoDRCno = 0; return 1;
    default: return 0;
  }
}

void apg3DvdDataFree(s32 StartGrp, s32 StartBlk) { quizDvdAccessFreeAddData(StartGrp, StartBlk, 1); }

void apg3DvdDataLoadWarkClr() {
  apg3StInfoDRCno = 0;
  apg3StInfoDRCno2 = 0;
  apg3StInfoDRCbNo = 0;
}
