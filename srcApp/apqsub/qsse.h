// Music and sound-effect managers of the quiz scenes. The music manager remembers the song
// before the current one; the effect manager keeps 32 slots of its own, plays effects at once
// or after a delay, refuses an effect whose twin has only just started and frees a slot once
// the audio front end reports the effect finished.
#pragma once

#include "common/types.h"

struct QsMusicDef {
  s32 playNum;  // song started last
  s32 oldNum;   // the one before it
};
extern QsMusicDef qsMusicDef;

constexpr s32 QS_SE_TBL_NUM = 32;
constexpr s32 QS_SE_FREE = 0;
constexpr s32 QS_SE_PLAY = 1;
constexpr s32 QS_SE_RESERVE = 2;

struct QsSeWork {
  s32 seNum;
  s32 bufNum;  // effect slot of the audio front end, -1 none
  s32 wait;    // frames left before a reserved effect starts
  s32 procFg;  // QS_SE_FREE, QS_SE_PLAY or QS_SE_RESERVE
  s32 count;   // steps since the effect started
};
struct QsSeDef {
  QsSeWork tbl[QS_SE_TBL_NUM];
};
extern QsSeDef qsSeDef;

void qsMusicInit();
void qsMusicStart(s32 musicNum);
void qsMusicStartOld();
void qsMusicFade(s32 frame);  // to silence over frame frames, then stopped
void qsMusicExit();
s32 qsMusicCheck();      // 1 while music slot 0 plays a song
s32 qsMusicNumberGet();  // song in music slot 0, -1 none

void qsSeInit();
void qsSeReset();
void qsSeClear(s32 bufNum);  // frees slot bufNum of the table
void qsSeExit();
void qsSeStart(s32 seNum);
void qsSeStartDirect(s32 seNum);  // no slot, no duplicate guard
void qsSeReserve(s32 seNum, s32 wait);
void qsSeStop(s32 seNum);
void qsSeAllStop();
s32 qsSeCheck(s32 seNum);  // 1 while a slot plays this effect
void qsSeCtrl();
