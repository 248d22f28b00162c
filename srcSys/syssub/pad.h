// Pads: per-frame state of the four ports (held, pressed, stick directions), the first-pad
// copies, the rumble sequencer and the debug key repeat.
#pragma once

#include "common/types.h"
#include "platform/include/pad.h"  // the platform interface, not this file

constexpr int MAIN_PAD_MAX = 4;

// Stick directions share the direction buttons' bits.
constexpr u16 MAIN_PAD_DIR_LEFT = 0x1;
constexpr u16 MAIN_PAD_DIR_RIGHT = 0x2;
constexpr u16 MAIN_PAD_DIR_DOWN = 0x4;
constexpr u16 MAIN_PAD_DIR_UP = 0x8;
constexpr s8 MAIN_PAD_STICK_THRESHOLD = 36;

extern PADStatus mainPadBuf[MAIN_PAD_MAX];
extern u16 pad_nml[MAIN_PAD_MAX];  // held this frame
extern u16 pad_old[MAIN_PAD_MAX];  // held last frame
extern u16 pad_pls[MAIN_PAD_MAX];  // pressed this frame
extern u8 pad_ltrg[MAIN_PAD_MAX];
extern u8 pad_rtrg[MAIN_PAD_MAX];
extern s8 pad_lx[MAIN_PAD_MAX];
extern s8 pad_ly[MAIN_PAD_MAX];
extern s8 pad_rx[MAIN_PAD_MAX];
extern s8 pad_ry[MAIN_PAD_MAX];
extern u16 pad_lsnml[MAIN_PAD_MAX];
extern u16 pad_lsold[MAIN_PAD_MAX];
extern u16 pad_lspls[MAIN_PAD_MAX];
extern u16 pad_rsnml[MAIN_PAD_MAX];
extern u16 pad_rsold[MAIN_PAD_MAX];
extern u16 pad_rspls[MAIN_PAD_MAX];

// Copies of the first controller's values.
extern u16 padnml;
extern u16 padpls;
extern u8 padltrg;
extern u8 padrtrg;
extern s8 padlx;
extern s8 padly;
extern s8 padrx;
extern s8 padry;
extern u16 padlsnml;
extern u16 padlspls;
extern u16 padrsnml;
extern u16 padrspls;

// Bit 31 - p for every port seen with a controller; bits are only added.
extern u32 mainPadConnectedBits;

void mainPadInit(s32 recalibrate);
void mainPadRead();
s32 mainPadControllerChk(s32 pnum);
PADStatus* mainPadBufGet(s32 pnum);

// Rumble: a pattern is u16 triples {step length, on time, off time} in frames at frame
// step 1.0, ended by a step length of 0.
struct VibrateCtl {
  s32 status;  // 1 while a pattern plays
  const u16* datp;
  s16 datTimeSeq;
  s16 datTimeOn;
  s16 datTimeOff;
  s16 ctlTimeSeq;
  s16 ctlTimeOn;
  s16 ctlTimeOff;
};
extern VibrateCtl vibrateBuf[MAIN_PAD_MAX];
extern u32 vibrateCmd[MAIN_PAD_MAX];
extern u32 vibrateRunModeFlag;
extern const u16 vibrateSeqDataDef0[];

void vibrateInit();
void vibrateSet(s32 pnum, const u16* datp);  // NULL: the default pattern
void vibrateStop(s32 pnum);                  // -1: all four
void vibrateExit();
void vibrateCont();

// Debug key repeat.
struct DbgPadBuf {
  s32 keyTime[MAIN_PAD_MAX];  // time left until the next repeat
  s32 repNum[MAIN_PAD_MAX];   // how long the keys have been held
  s32 waitData[2];            // first delay, repeat interval
  s32 timeData[2];            // hold time from which the interval applies, then every frame
};
extern u16 dbgPad[MAIN_PAD_MAX];
extern DbgPadBuf dbgPadBuf;

void dbgPadInit();
void dbgPadKeyTimeSet(s32 time1, s32 time2);
void dbgPadRead(s32 padno);
