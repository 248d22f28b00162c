// Quiz disc data queue: loads the quiz screens' picture sets one at a time through the
// quiz read queue, lowest queue index first, binds their cell banks and frees them again.
#pragma once

#include "common/types.h"
#include "srcApp/apqsub/qsanime.h"

constexpr s32 QS_DVD_TBL_NUM = 64;

struct QsDvdTbl {
  QsDvdMap* mapDat;  // null: entry free
  s32 mapIdx;
  QsAnime2dData* aniDat;
  s32 aniIdx;
  s32 aniCnt;
  s32 bank;     // 0 or less: no binding
  s32 proc;     // 0 idle, 1 waiting, 2 read running
  s32 datFg;    // 1 once loaded
  s32 queIdx;   // order of processing; -1 in a free entry
  s32 readNum;  // read request; -2 when the set has no data group
  s32 mode;     // 10 load, 20 free
};

struct QsDvdDef {
  QsDvdTbl tbl[QS_DVD_TBL_NUM];
  s32 nowIndex;  // entry whose read runs, -1 none
  s32 procFg;    // 1 while some entry has work
  s32 waitFg;    // 1 in a frame that held back for a stream or a model load
};
extern QsDvdDef qsDvdDef;

constexpr s32 QS_DVD_MODE_LOAD = 10;
constexpr s32 QS_DVD_MODE_FREE = 20;

void qsDvdInit();
void qsDvdTblReset(s32 idx);
// The entry taken, or -1 when all 64 are busy (nothing is queued).
s32 qsDvdQueue(QsDvdMap* mapDat, s32 mapIdx, QsAnime2dData* aniDat, s32 aniIdx, s32 aniCnt, s32 bank, s32 queIdx);
void qsDvdFree(s32 queIdx);
s32 qsDvdDatCheck(s32 queIdx);
s32 qsDvdAccessCheck();
s32 qsDvdAccess(QsDvdMap* mapDat, s32 mapIdx, s32 mode);
void qsDvdCtrl();
void qsDvdExit();
