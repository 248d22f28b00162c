// Character motion queues, stepped once per frame by the scene for each avatar.
#include "srcApp/apgsub3/apg3mymot.h"

#include "srcApp/apgsub/myinfo.h"
#include "srcApp/apgsub/usub.h"

// Plays numbered motion sequences for the avatars. Setting a sequence only records it; the
// per-frame controller starts its first motion, waits for each motion to end before starting the
// next, and clears flg when the sequence is over. The wait check reads that same flg.
Apg3MyMot apg3mymot[APG3_MY_MOT_NUM];

// Avatar motions of each sequence; motion 0 (standing wait) ends a sequence as it starts.
const u32 apg3MyCharMotTbl[APG3_MY_MOT_SEQ_NUM][3] = {
    {0, 0, 0},    // 0
    {1, 0, 0},    // 1
    {2, 0, 0},    // 2
    {3, 4, 0},    // 3
    {5, 0, 0},    // 4
    {6, 7, 0},    // 5
    {8, 9, 0},    // 6
    {10, 12, 0},  // 7
    {13, 0, 0},   // 8
    {14, 0, 0},   // 9
    {15, 16, 0},  // 10
    {24, 0, 0},   // 11
    {23, 0, 0},   // 12
    {19, 0, 0},   // 13
    {20, 0, 0},   // 14
    {21, 22, 0},  // 15
    {18, 0, 0},   // 16
    {3, 4, 0},    // 17
    {2, 0, 0},    // 18
    {5, 0, 0},    // 19
    {6, 7, 0},    // 20
    {14, 3, 4},   // 21
    {3, 4, 0},    // 22
    {2, 0, 0},    // 23
    {6, 7, 0},    // 24
    {24, 0, 0},   // 25
    {25, 24, 0},  // 26
    {25, 23, 0},  // 27
    {25, 24, 0},  // 28
    {25, 24, 0},  // 29
    {23, 0, 0},   // 30
    {21, 0, 0},   // 31
    {24, 0, 0},   // 32
    {25, 23, 0},  // 33
    {24, 0, 0},   // 34
    {23, 0, 0},   // 35
    {24, 0, 0},   // 36
    {25, 24, 0},  // 37
    {25, 23, 0},  // 38
    {25, 24, 0},  // 39
    {25, 23, 0},  // 40
    {23, 0, 0},   // 41
    {25, 24, 0},  // 42
    {23, 0, 0},   // 43
    {25, 23, 0},  // 44
    {24, 0, 0},   // 45
    {21, 22, 0},  // 46
};
// Steps to play per sequence, counting a closing motion 0 where the avatar should return to
// standing. Sequence 7 has 3 steps: 10, 12, then 0. Sequence 3 has 2, so it finishes on motion 4.
// A count must not exceed the three columns of the motion table.
const u32 apg3MyCharMotMaxTbl[APG3_MY_MOT_SEQ_NUM] = {1, 1, 2, 2, 2, 2, 2, 3, 1, 1, 3, 1, 1, 1, 1, 2,
                                                      2, 2, 2, 2, 2, 3, 2, 2, 2, 1, 3, 2, 2, 3, 1, 1,
                                                      1, 2, 1, 1, 1, 3, 2, 2, 2, 1, 2, 1, 2, 1, 2};

void apg3MyCharMotSet(u8 pno, u8 mot, u8 flg) {
  // Only the five avatars and the numbered sequences exist.
  if (pno >= APG3_MY_MOT_NUM || mot >= APG3_MY_MOT_SEQ_NUM) return;
  Apg3MyMot& e = apg3mymot[pno];
  e.flg = flg;
  e.cnt = 0;
  e.mot = mot;
}

void apg3MyCharMotCtlr(u8 pno) {
  if (pno >= APG3_MY_MOT_NUM) return;
  Apg3MyMot& e = apg3mymot[pno];
  if (e.flg == 0) return;
  // With cnt at 0 nothing of this sequence has started, so the first motion does not wait for
  // whatever the avatar was doing.
  if (e.cnt != 0 && uMyInfoMotEndCk(pno) == 0) return;
  const u32 steps = apg3MyCharMotMaxTbl[e.mot];
  if (e.cnt >= steps) {
    e.flg = 0;
    return;
  }
  const u32 m = apg3MyCharMotTbl[e.mot][e.cnt];
  uMyInfoMotSet2(pno, static_cast<s32>(m));
  // The end request goes to motions that have a successor; the last one gets it only when bit 1 of
  // flg is set.
  if (e.cnt + 1u < steps || (e.flg & 2)) uMyInfoMotEndReq(pno);
  if (m == 0) {
    e.flg = 0;
  } else {
    ++e.cnt;
  }
}

s32 apg3MyCharMotWaitChk(u8 pno) {
  if (pno >= APG3_MY_MOT_NUM) return 1;
  return apg3mymot[pno].flg == 0 ? 1 : 0;
}

void apg3MyCharMotBufClr(u8 pno) {
  if (pno >= APG3_MY_MOT_NUM) return;
  // Zeroing flg makes the queue idle, so the wait check reports 1 at once.
  uMemset(reinterpret_cast<s8*>(&apg3mymot[pno]), 0, sizeof(Apg3MyMot));
}
