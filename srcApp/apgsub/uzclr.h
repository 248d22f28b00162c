// Depth-clear objects: display objects whose draw callback writes one huge quad facing the
// camera into the depth buffer only, so later layers start from a fresh depth. Up to four,
// each kept at camera 0 by a task of its own.
#pragma once

#include "common/types.h"

struct ObjCb;

struct UZclrCb {
  u32 flg;     // bit 31: in use
  ObjCb* cbp;  // the display object
  s32 task;    // task slot, -1 none
};

constexpr u32 U_ZCLR_USE = 0x80000000u;
constexpr s32 U_ZCLR_GRP = 10000;  // sort group of every depth-clear object

extern UZclrCb* uZclrcbp;
extern s32 uZclrcbNum;

void uZclrcbAlloc(s32 num);
void uZclrcbFree();
void uZclrEntry(s32 no, s32 task, s32 pri, s32 scr);
void uZclrCont0();
void uZclrCont1();
void uZclrCont2();
void uZclrCont3();
void uZclrAllExit();
// Rotation order Z, X, Y, position at the camera's target, the camera's angles.
void uZclrFollowView(ObjCb* cbp, s32 view);
// The draw callback: depth only, compare always, written.
void uZclrDynFunc();
