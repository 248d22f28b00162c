// Question contexts: the scene's handle on the question loader. Asks the loader for genres,
// takes the next ready question of the current level (in voice mode only one meant for the
// microphone), hands its speech blocks to the voice front end and gives it back to the pool,
// restoring the default recognition context. qsContextCtrl runs the steps once per frame.
#pragma once

#include "common/types.h"
#include "srcApp/apgsub2/questread.h"

typedef void (*QsContextFunc)();

struct QsContextDef {
  QuestWork* context;  // the current question, NULL when none
  s32 readNum;         // its pool slot index, -1 none
  s32 genreNum;        // its genre
  s32 difficulty;      // pool level the next read takes
  s32 settingNum;      // questions set since the last clear
  s32 readFg;          // 1 while a question is held
  s32 genreLock;
  s32 good[12];  // genre weights: entry i weighs genre i + 1; entry 11 is 0
  s32 pulldata;  // 1 once the loader has its genre request
  s32 reLoad;    // 1 when the question given back is replaced by a new read
  QsContextFunc procFunc;
  s32 procCont;  // bit 0 while the steps run
};
extern QsContextDef qsContextDef;

void qsContextInit();
void qsContextExit();
void qsContextMicRecordingStop();
void qsContextGenreSet(s32 genre);
void qsContextGenreLockSet(s32* genre);  // 12 flags: nonzero = the genre is chosen
s32 qsContextGenrePullCheck();           // 1 once the loader has been given its genre request
void qsContextDifficultySet(s32 difficulty);
void qsContextRead();
void qsContextFree();
void qsContextReset();
void qsContextCtrl();
s32 qsContextCheck();
QuestWork* qsContextGet();
s32 qsContextGenreGet();
s32 qsContextSetqueGet();
void qsContextSetqueClear();

// The steps.
void qsContextCtrlReadInit();
void qsContextCtrlRead();
void qsContextCtrlReadVoice();
void qsContextCtrlReadEnd();
void qsContextCtrlFreeInit();
void qsContextCtrlFreeStart();
void qsContextCtrlFreeWait();
void qsContextCtrlFreeEnd();
