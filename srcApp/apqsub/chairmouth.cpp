// Host mouth sync. qsChairMouthCheck runs at interrupt time inside the stream callback;
// the frame side only reads gamePrm.xTelop, one word, so no lock is taken.
#include "srcApp/apqsub/chairmouth.h"

#include "srcCom/worku0/worku0.h"

QsChairMouthDef qsChairMouthDef;

void qsChairMouthClear() {
  qsChairMouthDef.bufPos = 0;
  qsChairMouthDef.now = 0;
  gamePrm.xTelop = 0;
}

void qsChairMouthCheck(u32 len1, u32 len2, u32 sample, u32 total) {
  QsChairMouthDef& m = qsChairMouthDef;
  const u32 pos = len1 + len2;
  if (pos == m.bufPos) return;
  // A position below the last one has wrapped around the ring.
  const u32 played = pos >= m.bufPos ? pos - m.bufPos : pos + sample - m.bufPos;
  m.bufPos = pos;
  // 0.57 approximates bytes per sample of the stream buffers, so `now` estimates the
  // bytes played. The count is whole, so truncating the product alone gives the same
  // result as truncating the sum.
  const u32 bytes = static_cast<u32>(static_cast<f32>(played) * 0.57f);
  m.now = static_cast<s32>(static_cast<u32>(m.now) + bytes);
  gamePrm.xTelop = static_cast<u32>(m.now) < total ? 1 : 0;
}

void qsChairMouthStateInit() { qsChairMouthDef.state = QS_CHAIR_MOUTH_CLOSE; }

void qsChairMouthStateExit() { qsChairMouthDef.state = QS_CHAIR_MOUTH_CLOSE; }

s32 qsChairMouthStateGet() { return qsChairMouthDef.state; }

void qsChairMouthStateCtrl() {
  s32& st = qsChairMouthDef.state;
  if (gamePrm.xTelop == 1) {
    if (st == QS_CHAIR_MOUTH_CLOSE || st == QS_CHAIR_MOUTH_CLOSING) {
      st = QS_CHAIR_MOUTH_OPENING;
    } else if (st == QS_CHAIR_MOUTH_OPENING) {
      st = QS_CHAIR_MOUTH_OPEN;
    }
  } else {
    if (st == QS_CHAIR_MOUTH_OPENING || st == QS_CHAIR_MOUTH_OPEN) {
      st = QS_CHAIR_MOUTH_CLOSING;
    } else if (st == QS_CHAIR_MOUTH_CLOSING) {
      st = QS_CHAIR_MOUTH_CLOSE;
    }
  }
}
