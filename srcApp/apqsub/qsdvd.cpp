// Quiz disc data queue: picture sets queued by the scene, read one at a time through the
// quiz read queue while no stream and no stage model needs the disc.
#include "srcApp/apqsub/qsdvd.h"

#include "platform/include/os.h"
#include "srcApp/apgsub2/quizdvd.h"
#include "srcApp/apqsub/qsmodel.h"
#include "srcApp/apqsub/qsstream.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/dvdrom.h"

// Keeps a table of picture sets and moves each through waiting, reading and loaded, then through
// waiting again when it is to be freed. qsDvdQueue and qsDvdFree only mark entries; qsDvdCtrl,
// called repeatedly, does the work and handles one entry at a time through nowIndex. procFg tells
// others, such as the genre requests, that work is pending.
QsDvdDef qsDvdDef;

namespace {

bool discBusy() { return qsStreamCheck() != 0 || quizDvdAccessBusyChk() != 0 || qsModelReadCheck() != 0; }

bool anyWork() {
  for (const QsDvdTbl& e : qsDvdDef.tbl) {
    if (e.proc != 0) return true;
  }
  return false;
}

void loadFinish(QsDvdTbl& e) {
  // Without a bank nothing is bound, but the set still counts as loaded. Otherwise the animation
  // rows from aniIdx on receive the same bank as the images and colours.
  if (e.bank > 0) {
    const QsDvdMap& m = e.mapDat[e.mapIdx];
    dtscgImgBankSetAdd(e.bank, m.imgGrp, m.imgDat);
    dtscgColBankSetAdd(e.bank, m.colGrp, m.colDat);
    if (e.aniDat) {
      for (s32 i = 0; i < e.aniCnt; ++i) e.aniDat[e.aniIdx + i].bank = e.bank;
    }
  }
  e.proc = 0;
  e.datFg = 1;
  qsDvdDef.nowIndex = -1;
}

}  // namespace

void qsDvdInit() {
  for (s32 i = 0; i < QS_DVD_TBL_NUM; ++i) qsDvdTblReset(i);
  qsDvdDef.nowIndex = -1;
  qsDvdDef.procFg = 0;
  qsDvdDef.waitFg = 0;
}

void qsDvdTblReset(s32 idx) {
  qsDvdDef.tbl[idx] = QsDvdTbl{};
  // Zeroing alone would leave queIdx at 0, which could match a real queue index in a lookup.
  qsDvdDef.tbl[idx].queIdx = -1;
}

s32 qsDvdQueue(QsDvdMap* mapDat, s32 mapIdx, QsAnime2dData* aniDat, s32 aniIdx, s32 aniCnt, s32 bank, s32 queIdx) {
  for (s32 i = 0; i < QS_DVD_TBL_NUM; ++i) {
    QsDvdTbl& e = qsDvdDef.tbl[i];
    // A loaded set keeps its entry until it is freed, so both flags must be 0 before the slot is
    // reused.
    if (e.proc != 0 || e.datFg != 0) continue;
    e.mapDat = mapDat;
    e.mapIdx = mapIdx;
    e.aniDat = aniDat;
    e.aniIdx = aniIdx;
    e.aniCnt = aniCnt;
    e.bank = bank;
    e.queIdx = queIdx;
    e.proc = 1;
    e.datFg = 0;
    e.readNum = 0;
    e.mode = QS_DVD_MODE_LOAD;
    qsDvdDef.procFg = 1;
    return i;
  }
  // Refused where the caller can see it; the show goes on without the pictures.
  OSReport("テーブルが足りません！！！！！\n");
  return -1;
}

void qsDvdFree(s32 queIdx) {
  for (QsDvdTbl& e : qsDvdDef.tbl) {
    // An entry that has not finished loading is passed over, so a free takes effect only once the
    // set is loaded.
    if (e.queIdx != queIdx || e.datFg == 0) continue;
    // Leaving proc at 1 makes qsDvdDatCheck report the set as gone at once, before the data is
    // released.
    e.proc = 1;
    e.mode = QS_DVD_MODE_FREE;
    qsDvdDef.procFg = 1;
    return;
  }
}

s32 qsDvdDatCheck(s32 queIdx) {
  for (const QsDvdTbl& e : qsDvdDef.tbl) {
    if (e.queIdx == queIdx && e.datFg == 1 && e.proc == 0) return 1;
  }
  return 0;
}

s32 qsDvdAccessCheck() { return qsDvdDef.procFg; }

s32 qsDvdAccess(QsDvdMap* mapDat, s32 mapIdx, s32 mode) {
  const QsDvdMap& m = mapDat[mapIdx];
  // -2 means there is nothing to read, and is kept apart from the -1 that makes qsDvdCtrl try a
  // load again.
  if (m.datGrp == 0) return -2;
  if (mode == QS_DVD_MODE_LOAD) return quizDvdAccessSetAddData(m.datGrp, m.datStart, m.datEnd, dvdromBufCode(1));
  if (mode == QS_DVD_MODE_FREE) quizDvdAccessFreeAddData(m.datGrp, m.datStart, 0);
  return -1;
}

void qsDvdCtrl() {
  QsDvdDef& d = qsDvdDef;
  if (d.procFg == 0) return;
  d.waitFg = (qsStreamCheck() != 0 || qsModelReadCheck() != 0) ? 1 : 0;
  if (d.waitFg) return;
  if (d.nowIndex < 0) {
    s32 pick = -1;
    if (!discBusy()) {
      // Only queue indices below 4095 can be picked. The strict comparison gives ties to the lower
      // slot: indices 7, 3, 3 in slots 0 to 2 pick slot 1.
      s32 best = 0xFFF;
      for (s32 i = 0; i < QS_DVD_TBL_NUM; ++i) {
        if (d.tbl[i].proc == 1 && d.tbl[i].queIdx < best) {
          best = d.tbl[i].queIdx;
          pick = i;
        }
      }
    }
    if (pick >= 0 && !discBusy()) {
      QsDvdTbl& e = d.tbl[pick];
      if (e.mode == QS_DVD_MODE_LOAD) {
        e.readNum = qsDvdAccess(e.mapDat, e.mapIdx, QS_DVD_MODE_LOAD);
        // On -1 the entry stays at proc 1 and is tried again on a later call.
        if (e.readNum != -1) {
          e.proc = 2;
          d.nowIndex = pick;
        }
      } else if (e.mode == QS_DVD_MODE_FREE) {
        qsDvdAccess(e.mapDat, e.mapIdx, QS_DVD_MODE_FREE);
        qsDvdTblReset(pick);
      }
    }
  }
  // Also reached in the call that started the read, so a set without a data group finishes
  // immediately.
  if (d.nowIndex >= 0) {
    QsDvdTbl& e = d.tbl[d.nowIndex];
    if (e.mode == QS_DVD_MODE_LOAD &&
        (e.readNum == -2 || (quizDvdAccessBusyChk() == 0 && quizDvdAccessEndChk(e.readNum) == 0))) {
      loadFinish(e);
    }
  }
  // Only this queue's own requests are collected, each by its number: the completions of
  // the read queue's other owners stay for them to collect.
  if (!anyWork()) d.procFg = 0;
}

// Releases loaded sets directly instead of queueing them; one already marked for freeing still has
// datFg set and is released here, once.
void qsDvdExit() {
  for (s32 i = 0; i < QS_DVD_TBL_NUM; ++i) {
    QsDvdTbl& e = qsDvdDef.tbl[i];
    if (e.datFg == 0) continue;
    qsDvdAccess(e.mapDat, e.mapIdx, QS_DVD_MODE_FREE);
    qsDvdTblReset(i);
  }
}
