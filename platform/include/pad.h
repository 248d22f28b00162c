// Controllers: four pads read once per frame.
#pragma once

#include "common/types.h"

constexpr int PAD_MAX_CONTROLLERS = 4;

constexpr u16 PAD_BUTTON_LEFT = 0x0001;
constexpr u16 PAD_BUTTON_RIGHT = 0x0002;
constexpr u16 PAD_BUTTON_DOWN = 0x0004;
constexpr u16 PAD_BUTTON_UP = 0x0008;
constexpr u16 PAD_TRIGGER_Z = 0x0010;
constexpr u16 PAD_TRIGGER_R = 0x0020;
constexpr u16 PAD_TRIGGER_L = 0x0040;
constexpr u16 PAD_BUTTON_A = 0x0100;
constexpr u16 PAD_BUTTON_B = 0x0200;
constexpr u16 PAD_BUTTON_X = 0x0400;
constexpr u16 PAD_BUTTON_Y = 0x0800;
constexpr u16 PAD_BUTTON_START = 0x1000;

constexpr s8 PAD_ERR_NONE = 0;
constexpr s8 PAD_ERR_NO_CONTROLLER = -1;
constexpr s8 PAD_ERR_NOT_READY = -2;
constexpr s8 PAD_ERR_TRANSFER = -3;

struct PADStatus {
  u16 button;
  s8 stickX;
  s8 stickY;
  s8 substickX;
  s8 substickY;
  u8 triggerL;
  u8 triggerR;
  u8 analogA;
  u8 analogB;
  s8 err;
};

BOOL PADInit();
u32 PADRead(PADStatus* status);  // fills PAD_MAX_CONTROLLERS records
