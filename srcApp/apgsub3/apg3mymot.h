// Character motion queues: numbered sequences of up to three avatar motions played one
// after the other; each but the last plays once, the last repeats or plays once.
#pragma once

#include "common/types.h"

struct Apg3MyMot {
  u8 flg;  // 0 idle; nonzero running; bit 1: the last motion also plays only once
  u8 cnt;  // motions of the sequence started so far
  u8 mot;  // sequence number 0..46
};
constexpr int APG3_MY_MOT_NUM = 5;
constexpr int APG3_MY_MOT_SEQ_NUM = 47;
extern Apg3MyMot apg3mymot[APG3_MY_MOT_NUM];
extern const u32 apg3MyCharMotTbl[APG3_MY_MOT_SEQ_NUM][3];
extern const u32 apg3MyCharMotMaxTbl[APG3_MY_MOT_SEQ_NUM];

void apg3MyCharMotSet(u8 pno, u8 mot, u8 flg);
void apg3MyCharMotCtlr(u8 pno);
s32 apg3MyCharMotWaitChk(u8 pno);
void apg3MyCharMotBufClr(u8 pno);
