// Global game records.
#include "srcCom/worku0/worku0.h"

GamePrm gamePrm;
PlayerBuf playerBuf[PB_PLAYER_NUM];
s32 mainLoopBreak = 0;
