// Name plates and skip indicator: two fading overlays of the quiz screen. The plate shows
// a frame, a number plate and a contestant's name; the skip sign is a text layer over a
// base that pulses while it stands.
#pragma once

#include "common/types.h"

struct ObjCb;
struct MsgCb;

constexpr s32 QS_NAME_LEN = 64;

struct QsNameDef {
  ObjCb* cbFrame;
  ObjCb* cbNum;
  MsgCb* cbName;  // name text block or NULL
  void (*procFunc)();
  s32 procFg;    // bit 0: a fade runs
  s32 procType;  // 10 in, other values out
  s32 basePat;
  s8 name[QS_NAME_LEN];  // the name followed by the end code
  f32 length;            // characters of the name
};
extern QsNameDef qsNameDef;

struct QsSkipDef {
  ObjCb* cbStr;
  ObjCb* cbBase;
  s32 alphaDir;  // 1 the base pulse rises, 0 it falls
  s32 procFg;    // bit 0: running
  s32 procType;  // 10 in, other values out
};
extern QsSkipDef qsSkipDef;

void qsNameInit();
void qsNameExit();
void qsNameClear();
void qsNameReset();
void qsNameScreen(s32 grpNum, s32 scrNum);
void qsNameSet(s32 playerNum, s32 dispType, s32 rank, s32 type);
s32 qsNameCheck();
void qsNameCtrl();

void qsSkipInit();
void qsSkipExit();
void qsSkipReset();
void qsSkipScreen(s32 grpNum, s32 scrNum);
void qsSkipPos(f32 x, f32 y);
void qsSkipMode(s32 mode);
void qsSkipSet(s32 type);
s32 qsSkipCheck();
void qsSkipCtrl();
