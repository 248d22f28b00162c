// Player records: defaults, names, avatar parts and owned clothes, quiz progress, victory
// and answer counts, favourite genres, event flags, history, the configuration copy, and
// the big-endian image of a record that the scene modules put on the memory card.
#pragma once

#include "common/types.h"
#include "srcCom/worku0/worku0.h"

constexpr s32 PB_VICTORY_MAX = 999999999;
constexpr s64 PB_COUNT_MAX = 999999999999999999LL;
constexpr s32 PB_YEAR_MAX = 999999999;
constexpr s32 PB_RIVAL_MAX = 30;  // last row of the rival table

extern const PlayerParts pbDefaultPartsTbl[55];

// Operations on record no (0..4); another record number does nothing (getters: NULL or 0).
void pbInit(s32 no);
u8* pbNameGet(s32 no);
void pbNameSet(s32 no, u8* name);
PlayerParts* pbPartsGet(s32 no);
void pbMyInfoPartsSet(s32 no);
void pbDefaultPartsSet(s32 no, s32 kind);
void pbDefaultClothSet(s32 no);
s32 pbSupportGenreGet(s32 no, s32 index);
void pbSupportGenreSet(s32 no, s32 genre);
void pbCfgEventFlgCopy(s32 no);
void pbCfgVsNameCopy(s32 no);
void pbCfgVsLevelCopy(s32 no);
void pbCfgVsGenreCopy(s32 no);

// Operations on record 0.
u16 pbClothCk(s32 parts, s32 cnt);
void pbClothSet(s32 parts, s32 cnt);
s64 pbQuizProgSaveGet(s32 quiz, s32 ind);
void pbQuizProgSaveSet(s32 quiz, s32 ind, s64 cnt);
s32 pbQuizVictoryCntGet(s32 quiz);
void pbQuizVictoryCntCalc(s32 quiz, s32 cnt);
s32 pbQuizEntryPlayerGet(s32 index);
void pbQuizEntryPlayerSet(s32 player);
void pbQuizEntryPlayerInit();
void pbSaveTimeGet(s32* year, s32* month, s32* day, s32* hour, s32* minute, s32* second);
void pbSaveTimeSet(s32 year, s32 month, s32 day, s32 hour, s32 minute, s32 second);
s32 pbYearGet();
void pbYearSet(s32 cnt);
s32 pbMonthGet();
void pbMonthSet(s32 cnt);
s64 pbQuestionCntGet(s32 genre);
void pbQuestionCntCalc(s32 genre, s64 cnt);
s64 pbCorrectCntGet(s32 genre);
void pbCorrectCntCalc(s32 genre, s64 cnt);
void pbEventFlgSet(s32 cnt);
void pbEventFlgClr(s32 cnt);
s32 pbEventFlgCk(s32 cnt);
void pbEventOldFlgSet(s32 cnt);
void pbEventOldFlgUpdate();
s32 pbEventOldFlgCk(s32 cnt);
void pbCfgEventFlgSet(s32 cnt);
s32 pbQuizProgGet(s32 cnt);
void pbQuizProgSet(s32 cnt, s32 no);
void pbSoundTypeSet(s32 prm);
s32 pbQuizModeGet();
void pbQuizModeSet(s32 mode);
s32 pbVibrateModeGet();
void pbVibrateModeSet(s32 mode);
s32 pbHistoryYearGet(s32 ind);
s32 pbHistoryMonthGet(s32 ind);
s32 pbHistoryEventGet(s32 ind);
void pbHistorySet(s32 year, s32 month, s32 event);
s32 pbVoldaneTicketGet();

// Save image of one record: every field in order, big-endian, PB_DATA_SIZE bytes.
// pbDataPut writes record no into buf and returns the bytes written (0 when size is too
// small or no is not a record). pbDataGet checks an image read back from a card and takes
// it into record no only when every name is terminated and every count, index and part
// number is in range: 0, else -1 with the record unchanged.
constexpr u32 PB_DATA_SIZE = 4864;
u32 pbDataPut(s32 no, u8* buf, u32 size);
s32 pbDataGet(s32 no, const u8* buf, u32 size);
