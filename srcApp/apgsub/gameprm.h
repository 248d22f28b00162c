// Game parameter helpers: the loaded-save summary, the console-wide event flags, the
// versus-opponent names, and the copy of player record 0's configuration into gamePrm.
#pragma once

#include "common/types.h"
#include "srcCom/worku0/worku0.h"

constexpr int GP_EVENT_FLG_NUM = 96;  // flag n is bit n % 32 of word n / 32
constexpr int GP_VS_NAME_NUM = 11;
constexpr int GP_NAME_SIZE = 20;

// The 11 default names (Shift-JIS): player defaults and versus-opponent defaults.
extern const char* const uDefaultNameAsciiTbl[GP_VS_NAME_NUM];

// Event-flag words shared by gamePrm and the player records; a flag outside 0..95 is
// never set and never reported set.
void gpEventFlgBitSet(u32* words, s32 cnt);
void gpEventFlgBitClr(u32* words, s32 cnt);
s32 gpEventFlgBitCk(const u32* words, s32 cnt);

LoadInfo* gpLoadInfopGet();
void gpLoadInfoClear();
void gpEtcInit();
void gpLoadInfoSet(u8* namep, s32 year, s32 month, s32 day, s32 hour, s32 minute, s32 second, s32 index);

void gpCfgEventFlgSet(s32 cnt);
s32 gpCfgEventFlgCk(s32 cnt);
void gpCfgEventFlgUpdate();

void gpCfgDefaultVsNameSet();
void gpCfgVsNameCopy(s32 no, u8* wp);
s32 gpCfgVsNameComp(s32 no, u8* wp);
void gpCfgVsNameInsert(s32 no, u8* wp);
void gpCfgVsNameUpdate();
void gpCfgVsLevelUpdate();
void gpCfgVsGenreUpdate();
