// Stream requests: the list of the host's lines and its per-frame state machine.
#include "srcApp/apqsub/qsstream.h"

#include "srcApp/apgsub/usound.h"
#include "srcApp/apgsub/warning.h"
#include "srcApp/apgsub2/questread.h"
#include "srcApp/apgsub2/quizdvd.h"
#include "srcApp/apqsub/qscontext.h"
#include "srcApp/apqsub/qsdvd.h"
#include "srcApp/apqsub/qsmodel.h"
#include "srcApp/apqsub/qsplay.h"
#include "srcCom/worku0/worku0.h"

QsStreamDef qsStreamDef;

namespace {
constexpr s32 STREAM_GRP = 2;

bool keepPlaying() { return qsPlayFadedInChk() && uWarningDispCk() == 0; }

// Another quiz load that a new stream must not read the disc alongside.
bool discBusy() {
  return quizDvdAccessBusyChk() != 0 || qsDvdDef.procFg != 0 || qsModelReadCheck() != 0 ||
         (qsContextGenrePullCheck() != 0 && questReadPoolChk() == 0);
}

void append(s32 request) {
  QsStreamDef& d = qsStreamDef;
  if (d.listUseMax >= QS_STREAM_LIST_NUM) return;
  d.procList[d.listUseMax++] = request;
  d.procFg = 1;
}

// The requests move up by one; the next step looks at the new head.
void removeHead() {
  QsStreamDef& d = qsStreamDef;
  if (d.listUseMax > 0) {
    for (s32 i = 1; i < QS_STREAM_LIST_NUM; ++i) d.procList[i - 1] = d.procList[i];
    d.procList[QS_STREAM_LIST_NUM - 1] = 0;
    --d.listUseMax;
  }
  d.procFunc = nullptr;
}

bool playListed() {
  for (s32 i = 0; i < qsStreamDef.listUseMax; ++i) {
    if (qsStreamDef.procList[i] > 0) return true;
  }
  return false;
}
}  // namespace

void qsStreamListClear() {
  qsStreamDef.listUseMax = 0;
  for (s32& r : qsStreamDef.procList) r = 0;
}

void qsStreamInit() {
  qsStreamDef.procFunc = nullptr;
  qsStreamDef.procFg = 0;
  qsStreamDef.runFg = 0;
  qsStreamListClear();
}

void qsStreamExit() {
  uSoundFadeSet(60, 0, 4);
  qsStreamDef.procFunc = nullptr;
  qsStreamDef.procFg = 0;
  qsStreamDef.runFg = 0;
}

// Stream numbers are items above 0: a 0 in the list would read as its end while requests
// are still listed, and every load waiting on qsStreamCheck would wait for good.
void qsStreamStart(s32 strmNum) {
  if (strmNum <= 0) return;
  const QsStreamDef& d = qsStreamDef;
  if (d.listUseMax >= 2 && d.procList[d.listUseMax - 1] != QS_STREAM_STOP) qsStreamStop();
  append(strmNum);
}

void qsStreamStop() { append(QS_STREAM_STOP); }

s32 qsStreamCheck() { return qsStreamDef.listUseMax > 0 || qsStreamDef.runFg != 0 ? 1 : 0; }

void qsStreamCtrl() {
  QsStreamDef& d = qsStreamDef;
  if (d.procFg == 1) {
    if (d.procFunc == nullptr) {
      const s32 head = d.procList[0];
      if (head > 0) {
        d.procFunc = qsStreamCtrlPlayInit;
      } else if (head < 0) {
        d.procFunc = qsStreamCtrlStopInit;
      } else {
        d.procFg = 0;
      }
    } else {
      d.procFunc();
    }
  }
  if (!keepPlaying()) {
    for (s32 i = 0; i < d.listUseMax; ++i) {
      if (d.procList[i] > 0) d.procList[i] = QS_STREAM_STOP;
    }
    if (d.runFg == 1) qsStreamStop();
  }
  if (d.runFg == 1 && uSoundStreamChk() == -1) d.runFg = 0;
}

void qsStreamCtrlPlayInit() {
  QsStreamDef& d = qsStreamDef;
  const s32 n = d.procList[0];
  if (n <= 0 || !qsPlayFadedInChk()) {
    removeHead();
    return;
  }
  // The disc data queue holding back for streams waits for this one: start at once.
  if (qsDvdDef.waitFg == 0 && discBusy()) return;
  uSoundStreamStart(STREAM_GRP, n, STREAM_GRP, n);
  d.runFg = 1;
  d.procFunc = qsStreamCtrlPlayWait;
}

void qsStreamCtrlPlayWait() {
  if (uSoundStreamChk() == -1 || gamePrm.xTelop == 1) removeHead();
}

void qsStreamCtrlStopInit() {
  uSoundStreamStop();
  qsStreamDef.runFg = 0;
  qsStreamDef.procFunc = qsStreamCtrlStopWait;
}

void qsStreamCtrlStopWait() {
  if (uSoundStreamChk() != -1) return;
  removeHead();
  if (!playListed()) qsStreamListClear();
}
