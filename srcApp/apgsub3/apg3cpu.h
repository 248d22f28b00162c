// The scene modules' own computer-player planner: right or not and a random answer moment
// per player, and the pad vibration of human players.
#pragma once

#include "common/types.h"

struct Apg3Cpu {
  u8 Correct;  // percent
  u8 Speed;
  u8 Ans;     // 1 right, 2 not right
  u8 CaseNo;  // nonzero: decided, apg3SincTim leaves the player alone
  u8 Time;
  u8 RandTime;  // 0..199
  u8 Frm;
};

extern Apg3Cpu apg3cpu[4];
extern const u8 apg3CpuAnsTimTbl2[10];
extern const u16 apg3CpuFlg[4];

u8 apg3SincTim(u8 pno, u8 cno, u16 genre, u8 Mnum);
u8 apg3SincTim3(u8 pno, u8 time);
void apg3cpuClr(u8 pno);
void apg3vibraReq(s32 pno, s32 pow);
