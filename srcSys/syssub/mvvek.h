// Movie glue for the scene modules: audio libraries up and down around a movie, the
// player's memory, the picture's place on screen and fatal stops.
#pragma once

#include "common/types.h"
#include "platform/include/gx.h"
#include "srcSys/VEKSimple/VEKSimple.h"

struct MvVek {
  s32 status;  // 0 closed, 1 open
  u32 AramMemArray[2];
  u32 x, y;  // top-left corner of the picture
  GXRenderModeObj* rmode;
  void* buffer;
  VekVideoFormat videoInfo;
  VekAudioFormat audioInfo;
  s32 start;  // 1: start the sound after the next draw
  s32 audioTrack;
  s32 frameNowCnt;  // frame last drawn; -1 before the first
};

extern MvVek mvVekBuf;

void mvVekSysInit();
void mvVekInit(const char* fileName);
void mvVekPlayStart(s32 playMode);
void mvVekCont();
void mvVekExit();
void mvVekCallbackAudioFrame();
