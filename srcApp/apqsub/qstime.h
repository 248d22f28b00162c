// Answer timer and genre plate: the seconds left as two digit pictures beside the question
// window, and the genre of the question on a plate above it.
#pragma once

#include "common/types.h"

struct ObjCb;

struct QsQuizTimeDef {
  ObjCb* cbTime10;
  ObjCb* cbTime01;
  s32 runFg;                    // bit 0: displayed and stepped
  s32 timeMax;                  // frames
  s32 time;                     // frames left
  s32 stackTime, stackTimeMax;  // pushed by the answer window
  s32 decFg;                    // bit 0: counting down
  s32 oldTime10, oldTime01;     // digits shown, -1 none yet
  s32 procTime;                 // bit 0: a recovery is pending
  s32 typeTime;                 // 0 normal, 200 recovery, 210 answer window
  f32 limitX;
};
extern QsQuizTimeDef qsQuizTimeDef;

constexpr s32 QS_TIME_NORMAL = 0;
constexpr s32 QS_TIME_RECOVERY = 200;
constexpr s32 QS_TIME_ANSWER = 210;

struct QsQuizGenreDef {
  f32 genreX, genreY;  // offset from the question window
  ObjCb* cbGenre;
  s32 genreNum;
  s32 patCnt;
  s32 procGenre;  // bit 0: scaling runs
  s32 typeGenre;  // 10 in, 20 out, -1 none
  s32 animeCnt;
  s32 grpNum, scrNum;
};
extern QsQuizGenreDef qsQuizGenreDef;

void qsQuizTimeInit(s32 timeMax);  // seconds
void qsQuizTimeExit();
void qsQuizTimeReset();
void qsQuizTimeDisp();
void qsQuizTimeDec();
void qsQuizTimeStop();
s32 qsQuizTimeGet();
void qsQuizTimeMaxSet(s32 time);  // seconds
s32 qsQuizTimeAnswerSet();
void qsQuizTimeAnswerPop();
void qsQuizTimeRecovery();
s32 qsQuizTimeCheck();
s32 qsQuizTimeCtrl();

void qsVoldaneTimeInit(s32 timeMax);
void qsVoldaneTimeReset();
void qsVoldaneTimeDisp();
void qsVoldaneTimeNumUpdate();
void qsVoldaneTimePosUpdate();
void qsQuizBingoTimeInit(s32 timeMax);
void qsQuizBingoTimeReset();
void qsQuizBingoTimeDisp();
void qsQuizBingoTimeNumUpdate();
void qsQuizBingoTimePosUpdate();
void qsQuizRouletteTimeInit(s32 timeMax);
void qsQuizRouletteTimeReset();
void qsQuizRouletteTimeDisp();
void qsQuizRouletteTimeNumUpdate();
void qsQuizRouletteTimePosUpdate();

void qsQuizGenreInit();
void qsQuizGenreExit();
void qsQuizGenreReset();
void qsQuizGenreScreen(s32 grpNum, s32 scrNum);
void qsQuizGenreSet(s32 type, s32 genreNum);
s32 qsQuizGenreCheck();
s32 qsQuizGenreCtrl();
void qsQuizGenrePosUpdate();
