// Music and sound-effect managers over the sound wrappers.
#include "srcApp/apqsub/qsse.h"

#include "platform/include/os.h"
#include "srcApp/apgsub/usound.h"
#include "srcApp/apgsub/warning.h"
#include "srcApp/apqsub/qsplay.h"
#include "srcSys/works0/works0.h"

// Passes music and effect starts to the sound wrappers when the scene allows sound, and keeps its
// own record of them. An effect started through qsSeStart takes a free slot at once, while a
// reserved one holds a slot until its delay runs out. qsSeCtrl must run regularly: it counts the
// delays, ages the playing slots and frees the finished ones, without which the table fills up and
// starts are dropped.
QsMusicDef qsMusicDef;
QsSeDef qsSeDef;

namespace {
// Music ignores the kind of the last fade: it may start on a faded-out screen.
bool musicAllowed() { return ufadeChk() == 0 && mainLoopBreak == 0 && uPauseEndStateGet() == 0; }

bool seAllowed() { return qsPlayFadedInChk() && uWarningDispCk() == 0; }

// An effect is refused while its twin started at most one step ago.
bool duplicate(s32 seNum) {
  for (const QsSeWork& w : qsSeDef.tbl) {
    // A new effect has count 0 and qsSeCtrl adds 1 per step, so a repeat passes from count 2 on.
    if ((w.procFg & QS_SE_PLAY) != 0 && w.seNum == seNum && w.count <= 1) return true;
  }
  return false;
}

QsSeWork* freeSlot() {
  for (QsSeWork& w : qsSeDef.tbl) {
    if (w.procFg == QS_SE_FREE) return &w;
  }
  return nullptr;
}

void clearAll() {
  for (s32 i = 0; i < QS_SE_TBL_NUM; ++i) qsSeClear(i);
}

void startInSlot(s32 seNum) {
  if (!seAllowed() || duplicate(seNum)) return;
  QsSeWork* w = freeSlot();
  if (w == nullptr) return;
  w->seNum = seNum;
  w->bufNum = uSoundSeStart(seNum);
  w->count = 0;
  w->wait = 0;
  w->procFg = QS_SE_PLAY;
}
}  // namespace

void qsMusicInit() { qsMusicDef = QsMusicDef{0, 0}; }

void qsMusicStart(s32 musicNum) {
  if (!musicAllowed()) return;
  uSoundMusicAutoStart(musicNum);
  qsMusicDef.oldNum = qsMusicDef.playNum;
  qsMusicDef.playNum = musicNum;
}

// If song 5 followed song 3, this starts 3 and keeps 5 as the old one, so a second call goes back
// to 5.
void qsMusicStartOld() { qsMusicStart(qsMusicDef.oldNum); }

void qsMusicFade(s32 frame) { uSoundFadeSet(frame, 0, 1); }

void qsMusicExit() { qsMusicFade(60); }

s32 qsMusicCheck() { return uSoundMusicChk() != -1 ? 1 : 0; }

s32 qsMusicNumberGet() { return uSoundMusicChk(); }

void qsSeInit() { clearAll(); }

void qsSeReset() { clearAll(); }

void qsSeClear(s32 bufNum) {
  if (bufNum < 0 || bufNum >= QS_SE_TBL_NUM) return;
  qsSeDef.tbl[bufNum] = QsSeWork{0, -1, 0, QS_SE_FREE, 0};
}

void qsSeExit() {
  qsSeAllStop();
  clearAll();
}

void qsSeStart(s32 seNum) { startInSlot(seNum); }

void qsSeStartDirect(s32 seNum) {
  if (seAllowed()) uSoundSeStart(seNum);
}

void qsSeReserve(s32 seNum, s32 wait) {
  QsSeWork* w = freeSlot();
  if (w == nullptr) {
    OSReport("バッファオーバーしています\n");
    return;
  }
  w->seNum = seNum;
  w->count = 0;
  w->wait = wait;
  w->procFg = QS_SE_RESERVE;
}

// This also cancels a reservation of the same effect before it sounds.
void qsSeStop(s32 seNum) {
  for (s32 i = 0; i < QS_SE_TBL_NUM; ++i) {
    const QsSeWork& w = qsSeDef.tbl[i];
    if (w.procFg == QS_SE_FREE || w.seNum != seNum) continue;
    if (w.bufNum >= 0 && uSoundSeChk(w.bufNum) != 0) uSoundSeStop(w.bufNum);
    qsSeClear(i);
  }
}

void qsSeAllStop() { uSoundSeAllStop(); }

s32 qsSeCheck(s32 seNum) {
  for (const QsSeWork& w : qsSeDef.tbl) {
    if ((w.procFg & QS_SE_PLAY) != 0 && w.seNum == seNum) return 1;
  }
  return 0;
}

void qsSeCtrl() {
  for (s32 i = 0; i < QS_SE_TBL_NUM; ++i) {
    QsSeWork& w = qsSeDef.tbl[i];
    if (w.procFg == QS_SE_PLAY) {
      ++w.count;
      if (w.bufNum == -1 || uSoundSeChk(w.bufNum) == 0) qsSeClear(i);
    } else if (w.procFg == QS_SE_RESERVE) {
      w.wait = static_cast<s32>(static_cast<f32>(w.wait) - mainCpuFrameRate);
      if (w.wait > 0) continue;
      const s32 seNum = w.seNum;
      // The number is saved first because clearing overwrites it. Clearing before the start gives
      // even a full table a free slot, at i or below, so this pass does not age the new effect.
      qsSeClear(i);
      startInSlot(seNum);
    }
  }
}
