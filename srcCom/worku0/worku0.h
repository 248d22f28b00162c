// Global game records shared by the mode controller, the quiz services and the scene
// modules: the game parameter block.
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
  s32 xGameMode;     // 0 story mode, nonzero versus mode
  s32 xQuizNo;       // quiz programme 0..4, set per mode by the mode controller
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
