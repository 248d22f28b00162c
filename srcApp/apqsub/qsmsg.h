// Quiz messages: the question text, the four shuffled answer choices of pad mode and the
// right-answer display, kept on the question window; and two general text starters.
#pragma once

#include "common/types.h"

struct MsgCb;
struct QuestWork;

struct QsMsgDef {
  MsgCb* quiz;
  MsgCb* answer[4];   // by screen position (pad mode)
  MsgCb* correct[2];  // caption and right answer
  s32 defAns[4];      // answer shown at each position: 0 right, 1 to 3 wrong
  s32 quizRow;        // lines of the question minus 1
  s32 correctNum;     // position of the right answer
  s32 procCrct;       // bit 0: the right-answer display runs
  s32 timeCrct;
  s32 answerRun;  // bit 0: answers may be shown
};

extern QsMsgDef qsMsgDef;

void qsMsgInit();
void qsMsgExit();
void qsMsgQuizSet(QuestWork* context);
void qsMsgQuizClear();
s32 qsMsgQuizCheck();
void qsMsgQuizPause(s32 mode);
void qsMsgQuizDisp(s32 mode);
void qsMsgAnswerClear();
void qsMsgAnswerDisp(s32 mode);
void qsMsgAnswerRun();
void qsMsgCorrectSet();
void qsMsgCorrectClear();
void qsMsgCorrectDisp(s32 mode);
s32 qsMsgCorrectCheck();
s32 qsMsgCorrectNumGet();
void qsMsgCtrl();
MsgCb* qsMsgPtrSet(u8* msg, s32 grpNum, s32 scrNum, s32 prioNum, s32 time, s32 size, u8 color, u8 alpha, s32 key,
                   s32 intX, s32 intY, s32 rubyY, s32 rubySize, f32 posX, f32 posY, f32 curX, f32 curY);
MsgCb* qsMsgNumSet(s32 msgNum, s32 grpNum, s32 scrNum, s32 prioNum, s32 time, s32 size, u8 color, u8 alpha, s32 key,
                   f32 posX, f32 posY, f32 curX, f32 curY);
