// Pause menu (task 13): START by a human player opens a small menu over the dimmed quiz
// screen with continue and quit, or continue, retry and quit.
#pragma once

#include "common/types.h"

struct MsgCb;
struct ObjCb;

typedef void (*UPauseFunc)();

struct UPauseDef {
  ObjCb* cbFrame;
  ObjCb* cbCursor;
  ObjCb* cbEffect;    // pulsing highlight behind the cursor
  ObjCb* cbDecision;  // decision flash
  ObjCb* cbBlind;     // half-dark backdrop box
  ObjCb* cbFade;      // closing fade box
  s32 grp, scr;       // base display group and screen mask of the menu's objects
  s32 procMenu;       // bit 0: the menu is open
  UPauseFunc procFunc;
  s32 typeMenu;  // 0 two items, 1 three items
  s32 selOld, selNow;
  s32 enable;                     // 0: START may open the menu
  UPauseFunc funcEnd, funcReset;  // the scene's quit and retry callbacks
  f32 curPosY;                    // cursor offset from the frame's centre
  s32 endState;                   // 1 once quitting or retrying has started
  MsgCb* msgQuest;
  MsgCb* msgAns[4];
  ObjCb* msgCur[2];
  // Alphas of the registered elements when the menu opened; 0 leaves the element alone.
  s32 msgDipQue, msgDipAns[4], msgDipCur[2];
  s32 effectFg;  // highlight pulse: 0 rising, 1 falling
  s32 wait;      // frames after closing before START is watched again
  s32 strmStop;  // 1 while open: the stream is asked to stop every frame
};
extern UPauseDef uPauseDef;
extern const f32 uPauseCursorY[2][3];

void uPauseEntry(s8 type, s32 grp, s32 scr, void* funcEnd, void* funcReset);
void uPauseExit();
void uPauseEnable(s32 mode);
s32 uPauseEnableStateGet();
void uPauseFirstClear();
s32 uPauseEndStateGet();  // nonzero once quitting or retrying has started
// The quiz elements the menu dims while it is open (NULL: none).
void uPauseMsgQuestSet(MsgCb* quest);
void uPauseMsgAnswerSet(MsgCb* ans1, MsgCb* ans2, MsgCb* ans3, MsgCb* ans4);
void uPauseMsgCursor1Set(ObjCb* cur1);
void uPauseMsgCursor2Set(ObjCb* cur2);

void uPauseInit();
void uPauseCtrl();
