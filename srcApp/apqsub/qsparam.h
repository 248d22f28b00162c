// Contestants of a quiz show: the contestant table and the map from player seats to it.
#pragma once

#include "common/types.h"

constexpr s32 QS_PLAYER_DATA_NUM = 8;
constexpr s32 QS_PLAYER_TYPE_HUMAN = 0x1;
constexpr s32 QS_PLAYER_TYPE_COM = 0x2;

struct QsPlayerData {
  s32 type;    // bit 0 human, bit 1 computer
  s32 index;   // character row (story) or strength level (versus)
  s32 answer;  // planned answer of a computer
  s32 time;    // planned answer moment of a computer
  s32 rank;
  s32 winCnt, LoseCnt;
};

extern QsPlayerData qsPlayerData[QS_PLAYER_DATA_NUM];
extern s32 qsPlayerRunIndex[4];  // contestant entry of each seat, -1 none

// The game type of the show: 0 top quiz show, 1 bingo, 2 roulette.
struct QsGameDef {
  s32 gameNum;
};
extern QsGameDef qsGameDef;
