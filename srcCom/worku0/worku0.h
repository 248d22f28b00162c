// Global game records shared by the mode controller, the quiz services and the scene
// modules: the game parameter block and the player records.
#pragma once

#include "common/types.h"

// Summary of the save last loaded.
struct LoadInfo {
  u8 name[20];
  s32 year, month, day, hour, minute, second;
  s32 index;
};

struct GamePrm {
  s32 DebugBgmMode;     // 1: music start requests of the quiz services are ignored
  s32 DebugSeMode;      // 1: sound-effect start requests are ignored
  s32 DebugStreamMode;  // 1: stream start requests are ignored
  s32 xDebugMode;
  s32 xrnkInitMode;
  s32 xTitleOptLnkMode;
  s32 xGameMode;  // 0 story mode, nonzero versus mode
  s32 xQuizNo;    // quiz programme 0..4, set per mode by the mode controller
  s32 xQuizProgNo;
  s32 xQuizMode;     // 0 voice answers, nonzero pad answers
  s32 xVibrateMode;  // nonzero: rumble off for the quiz services
  u32 xVsModeFlg;    // bit i: versus player i is a computer
  s32 xVsModelBuf[4];
  s32 xVsComLevel[4];
  u32 xVsGenreFlg;
  s32 xVsQuizNo;
  s32 xVsProgNo;
  s32 xVsStepNo;
  s32 xQuestLevel;
  s32 xBaseMenuCursor;
  s32 xIconCursor;
  s32 xGameCursor;
  s32 xSingleCursor;
  s32 xOptCursor;
  s32 xTelop;  // 1 while the host's spoken line plays
  s32 xSaveCnt;
  LoadInfo xLoadInfoBuf;
  u32 xEventFlg[3];
  u8 xVsName[11][20];  // Shift-JIS, NUL-terminated
};

extern GamePrm gamePrm;

// Avatar parts of a player: body type and one part number per part type.
struct PlayerParts {
  u8 kind;  // avatar body type 0..10
  u8 head, body, legs, foot, aitm, fitm;
  u8 dummy;
};

// Owned clothes: bit n of a word = item n of that part type is owned.
struct PlayerCloth {
  u16 flgHead, flgBody, flgLegs, flgFoot, flgAitm, flgFitm;
};

// One dated history entry; year 0 marks an unused entry.
struct PlayerHistory {
  s32 year, month, event;
};

constexpr int PB_PLAYER_NUM = 5;
constexpr int PB_PROG_SAVE_NUM = 68;
constexpr int PB_GENRE_NUM = 12;  // genres 1..11; index 0 is not a genre
constexpr int PB_HISTORY_NUM = 80;

// One player record. Record 0 is also the story-mode player.
struct PlayerBuf {
  u8 name[20];    // Shift-JIS, NUL-terminated
  s32 soundType;  // 0 mono, 1 stereo
  s32 bgmType;
  s32 saveYear, saveMonth, saveDay, saveHour, saveMinute, saveSecond;
  PlayerParts partsBuf;
  PlayerCloth clothBuf;
  s32 year, month;  // in-game date of the history entries
  s64 quizProgSave[PB_PROG_SAVE_NUM][6];
  s32 quizVictoryCnt[5];
  s32 quizEntryPlayerBuf[8];  // story entrants (rival rows), negative = free
  s32 quizEntryCnt;
  s64 quizQuestionCntBuf[PB_GENRE_NUM];
  s64 quizCorrectCntBuf[PB_GENRE_NUM];
  s32 supportGenre[5];  // favourite genres, 0 = empty slot
  u32 eventFlg[3];
  u32 eventOldFlg[3];
  s32 quizMode;
  s32 vibrateMode;
  s32 quizProgBuf[5];
  PlayerHistory historyBuf[PB_HISTORY_NUM];
  u32 cfgVsGenreFlg;
  s32 cfgQuestLevel;
  u32 cfgEventFlg[3];
  u8 cfgVsName[11][20];
};

extern PlayerBuf playerBuf[PB_PLAYER_NUM];

// The scene-leave countdown that the boot sequence and the quiz services share: set to 32
// when a scene asks to leave, counted down to 1; 0 while a scene runs.
extern s32 mainLoopBreak;
