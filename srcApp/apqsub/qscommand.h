// Up effect and answer cursors. The up effect is a column of four sprites that flash one
// after another while a score rises. The answer cursors are the pad players' choice
// cursors over the four answers of a question: cursor i follows pad i, glides between the
// answer positions of the game type and decides with A.
#pragma once

#include "common/types.h"

struct ObjCb;

struct QsUpEffectDef {
  s32 procUpEf;  // bit 0: running
  ObjCb* cbUpEf[4];
  s32 efCnt;  // sprite shown
  s32 time;   // frames until the next switch
};
extern QsUpEffectDef qsUpEffectDef;

struct QsCommandPos {
  f32 x, y;
};

constexpr s32 QS_COMMAND_NUM = 4;
constexpr s32 QS_COMMAND_GRID = 500;  // positions 0 1 over 2 3
constexpr s32 QS_COMMAND_LIST = 510;  // positions one under the other

struct QsCommandWork {
  ObjCb* cbCommand;
  QsCommandPos pos[4];  // the four answer positions
  s32 nowSel;           // position selected
  s32 oldSel;           // position the cursor comes from
  s32 decide;           // decided position, -1 until A is pressed
  s32 runFg;            // bit 0: active (moves and animates)
  s32 procSel;          // bit 0: takes pad input
  s32 typeSel;          // QS_COMMAND_GRID or QS_COMMAND_LIST
};

struct QsCommandDef {
  QsCommandWork tbl[QS_COMMAND_NUM];
  s32 count;  // cursors in use
};
extern QsCommandDef qsCommandDef;

// Answer positions per game type (top show, bingo, roulette).
extern const QsCommandPos QsCommandDefPos[3][4];

void qsUpEffectInit(s32 grpNum, s32 scrNum);
void qsUpEffectExit();
void qsUpEffectReset();
void qsUpEffectSize(f32 size);
void qsUpEffectStart();
void qsUpEffectStop();
s32 qsUpEffectCtrl();

// Cursors exist only in pad mode: count (at most 4) cursors of the game type's cursor
// picture; in voice mode, or for a game type without cursor pictures, none.
void qsCommandInit(s32 count);
void qsCommandExit();
void qsCommandReset(s32 index);
void qsCommandPos(s32 index, s32 type);
void qsCommandScreen(s32 index, s32 grpNum, s32 scrNum);
void qsCommandStart(s32 index);
void qsCommandWait(s32 index);
s32 qsCommandResultGet(s32 index);  // the decided position 0..3, -1 while none
void qsCommandCtrl();
