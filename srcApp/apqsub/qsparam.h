// Contestants of a quiz show: the game type, the contestant table and the map from player
// seats to it, the computers' planned answers, the story player's answer statistics and the
// event flags and trophies that a finished programme earns.
#pragma once

#include "common/types.h"

constexpr s32 QS_PLAYER_DATA_NUM = 8;
constexpr s32 QS_PLAYER_TYPE_HUMAN = 0x1;
constexpr s32 QS_PLAYER_TYPE_COM = 0x2;

struct QsPlayerData {
  s32 type;    // bit 0 human, bit 1 computer
  s32 index;   // character row (story) or strength level (versus)
  s32 answer;  // planned answer of a computer: 0 right, 1-3 a wrong choice, 4 none
  s32 time;    // planned answer moment of a computer, answer countdown frames
  s32 rank;
  s32 winCnt, LoseCnt;
};

extern QsPlayerData qsPlayerData[QS_PLAYER_DATA_NUM];
extern s32 qsPlayerRunIndex[4];  // contestant entry of each seat, -1 none

// The game type: 0 the top quiz show, 1 bingo, 2 roulette.
struct QsGameDef {
  s32 gameNum;
};
extern QsGameDef qsGameDef;

constexpr s32 QS_QUIZ_SHOW_NUM = 5;
constexpr s32 QS_PROG_NUM = 16;  // programmes per quiz show
extern const s32 QsParameterEventBase[QS_QUIZ_SHOW_NUM];
extern const s32 QsParameterEventFlag[QS_QUIZ_SHOW_NUM][QS_PROG_NUM];
extern const s32 QsParameterCompleteCount[QS_QUIZ_SHOW_NUM];
extern const s32 apg3TrophyFlgTbl[21];

void qsGameInit(s32 gameNum);
void qsParameterPlayerInit(s32 type);  // type bit 0 story, bit 1 versus
void qsParameterPlayerClear();
void qsParameterPlayerSet(s32 playerNum, s32 index);
// Accessors of a seat's contestant; an unmapped seat answers 0 (NULL for names).
s32 qsParameterTypeGet(s32 playerNum);
s32 qsParameterIndexGet(s32 playerNum);
void qsParameterAnswerSet();
void qsParameterAnswerCut(s32 playerNum);
s32 qsParameterAnswerGet(s32 playerNum);
s32 qsParameterTimeGet(s32 playerNum);
s32 qsParameterHumanCheck(s32 playerNum);  // nonzero: the seat is a computer
s32 qsParameterHumanCntGet();
s8* qsParameterNameGet(s32 playerNum);
const s8* qsParameterReserveNameGet(s32 index);
s32 qsParameterReserveIndexGet(s32 index);

// Story player's statistics.
void qsParameterQueCntAdd(s32 genre);
void qsParameterCorrectAdd(s32 playerNum);
s64 qsParameterTotalQuestionGet();
s64 qsParameterTotalCorrectGet();
s64 qsParameterTotalRatioGet();

// Story-mode event flags.
void qsParameterEventSet();
void qsParameterEventBingoDoubleSet();
void qsParameterEventBingoTripleSet();
void qsParameterEventRoulette70000Set();
void qsParameterEventRouletteInterviewSet();
void qsParameterEventVoldaneLoseSet();
s32 qsParameterTrophyCompleteCheck();
s32 apg3TrophyCntChk();
s32 apg3TroCompChk(s32 no);
