// Avatars: records and their display slots.
#pragma once

#include "common/types.h"

// One avatar (0..3 the players, 4 the host): the chosen kind and part variants lead the
// record.
struct UMyInfo {
  u8 kind;  // character kind 0..10; 10 is the host
  u8 head, body, legs, foot, aitm;  // 0..15
  u8 fitm;  // 0..6
  u8 mot;   // current motion 0..25
};
constexpr int U_MY_INFO_NUM = 5;
extern UMyInfo uMyInfoBuf[U_MY_INFO_NUM];

void uMyInfoAllInit();
s32 uMyInfoKindGet(s32 no);
void uMyModelcbAllInit();

// Motions: start unless already playing, ask to end after this loop, ended check.
void uMyInfoMotSet2(s32 no, s32 mot);
void uMyInfoMotEndReq(s32 no);
u32 uMyInfoMotEndCk(s32 no);
