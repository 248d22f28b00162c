// The scene modules' computer-player planner and the vibration request of human players.
#include "srcApp/apgsub3/apg3cpu.h"

#include "srcApp/apgsub4/gs4player.h"
#include "srcApp/apqsub/qsinput.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/cal.h"

// Plans a computer player's answer in two stages: one call draws right or not right plus a random
// moment, and a later poll compares that moment with a time table. Both share the player's entry
// in apg3cpu, so the plan must be drawn before polling. Vibration requests are filtered by player
// and mode.
Apg3Cpu apg3cpu[4];
const u8 apg3CpuAnsTimTbl2[10] = {255, 255, 255, 255, 255, 224, 187, 98, 32, 0};
const u16 apg3CpuFlg[4] = {1, 2, 4, 8};

u8 apg3SincTim(u8 pno, u8 cno, u16 genre, u8 Mnum) {
  (void)Mnum;  // a silent outcome is not told apart in this family
  if (pno >= 4 || cno >= GS4_PLAYER_INFO_NUM) return 0;
  Apg3Cpu& c = apg3cpu[pno];
  if (c.CaseNo != 0) return 0;
  const Gs4PlayerInfo& row = gs4PlayerInfoBuf[cno];
  bool favourite = false;
  for (u8 g : row.genre) favourite = favourite || (genre != 0 && g == genre);
  s32 correct = 0, speed = 0;
  if (gamePrm.xGameMode == 0) {
    // A favourite genre adds 20 points: 70 becomes 90, while 90 becomes 110 and is capped at 100
    // below.
    correct = row.correct + (favourite ? 20 : 0);
    speed = row.speed + (favourite ? 1 : 0);
  } else {
    const s32 level = gamePrm.xVsComLevel[pno];
    if (level < 0 || level >= GS4_VERSUS_INFO_NUM) return 0;
    correct = gs4VersusInfoBuf[level].correct;
    speed = gs4VersusInfoBuf[level].speed;
  }
  c.Correct = static_cast<u8>(correct > 100 ? 100 : correct);
  c.Speed = static_cast<u8>(speed > 8 ? 8 : speed);
  if (calRandom(100) < c.Correct) {
    c.Ans = 1;
  } else {
    calRandom(100);
    c.Ans = 2;
  }
  c.RandTime = static_cast<u8>(calRandom(200));
  c.CaseNo = 0;
  return c.Ans;
}

u8 apg3SincTim3(u8 pno, u8 time) {
  if (pno >= 4 || time >= 10) return 0;
  // The threshold falls as time rises: at 5 or less every draw of 0..199 passes, at 7 (98) draws
  // 0..98 pass, and at 9 only a draw of 0.
  return apg3CpuAnsTimTbl2[time] >= apg3cpu[pno].RandTime ? 1 : 0;
}

void apg3cpuClr(u8 pno) {
  if (pno < 4) apg3cpu[pno] = Apg3Cpu{};
}

void apg3vibraReq(s32 pno, s32 pow) {
  if (pno < 0 || pno >= 4 || gamePrm.xVibrateMode != 0 || (gamePrm.xVsModeFlg & apg3CpuFlg[pno])) return;
  qsVibrateStart2(pno, pow);
}
