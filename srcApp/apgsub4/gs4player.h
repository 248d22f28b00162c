// Character profiles of the computer contestants: the story rivals with the player's own
// template in row 0, and the three strength levels of versus computers.
#pragma once

#include "common/types.h"

struct Gs4PlayerInfo {
  s8 name[18];  // Shift-JIS, NUL-terminated
  u8 strength;  // rank: rivals 30 (strongest) down to 1, the template 31, versus 0..2
  u8 speed;     // answer speed 0..7, row of the answer-time table
  u8 correct;   // chance of a right answer, percent
  u8 dkna;      // chance of staying silent when not right, percent
  u8 genre[5];  // favourite genres 1..11, 0 none
  u8 voldane;   // rank in the top show
  s64 prize;
  u8 kind, head, face, body, legs, foot, aitm, fitm;  // avatar kind and parts
};

constexpr s32 GS4_PLAYER_INFO_NUM = 31;
constexpr s32 GS4_VERSUS_INFO_NUM = 3;
constexpr s32 GS4_GENRE_NUM = 5;

extern const Gs4PlayerInfo gs4PlayerInfoBuf[GS4_PLAYER_INFO_NUM];
extern const Gs4PlayerInfo gs4VersusInfoBuf[GS4_VERSUS_INFO_NUM];
