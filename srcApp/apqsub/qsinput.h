// Merged pad input of the human contestants and the quiz screens' vibration sequences.
#pragma once

#include "common/types.h"

constexpr u16 QS_INPUT_PRESS_MASK = 0x1F60;   // A, B, X, Y, L, R, START: first frame only
constexpr u16 QS_INPUT_REPEAT_MASK = 0xE09F;  // directions, Z and the upper bits: repeated

extern const u16 QsVibrateSequenceShort[4];
extern const u16 QsVibrateSequenceStrong[4];

struct QsVibrateDef {
  s32 vibFg[4];
};
extern QsVibrateDef qsVibrateDef;

// 1 when seat playerNum (0..3) is mapped to a human contestant.
s32 qsPlayerHumanChk(s32 playerNum);
s32 qsInput(s32 playerNum);
// Merged input of pad p (0..3) alone, human or not.
s32 qsInputMerged(s32 p);

void qsVibrateStart(s32 playerNum, s32 seqNum);   // 2 short, 4 strong, else the default
void qsVibrateStart2(s32 playerNum, s32 seqNum);  // the same without the human test
void qsVibrateStop(s32 playerNum);
void qsVibrateAllStop();
void qsVibrateInit();
void qsVibrateExit();
