// Controllers: four pads read once per frame, stick clamping, reset and recalibration of
// ports, and the rumble motors.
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

// Per-port result of a read.
constexpr s8 PAD_ERR_NONE = 0;
constexpr s8 PAD_ERR_NO_CONTROLLER = -1;
constexpr s8 PAD_ERR_NOT_READY = -2;
constexpr s8 PAD_ERR_TRANSFER = -3;

// Port masks for PADReset and PADRecalibrate: port p is bit 31 - p.
constexpr u32 PAD_CHAN0_BIT = 0x80000000u;
constexpr u32 PAD_CHAN1_BIT = 0x40000000u;
constexpr u32 PAD_CHAN2_BIT = 0x20000000u;
constexpr u32 PAD_CHAN3_BIT = 0x10000000u;

// Motor commands.
constexpr u32 PAD_MOTOR_STOP = 0;
constexpr u32 PAD_MOTOR_RUMBLE = 1;
constexpr u32 PAD_MOTOR_STOP_HARD = 2;

struct PADStatus {
  u16 button;
  s8 stickX;
  s8 stickY;
  s8 substickX;
  s8 substickY;
  u8 triggerLeft;
  u8 triggerRight;
  u8 analogA;
  u8 analogB;
  s8 err;  // PAD_ERR_*; a port with an error reads as all zero
};

// Starts the controller library and looks for controllers on all four ports.
BOOL PADInit();
// Reads all four ports into status[0..3]; returns the mask of ports read without error.
u32 PADRead(PADStatus* status);
// Dead zones and range limits on the ports read without error: each stick axis within
// +-15 reads 0 and a stick's vector is limited to length 100; triggers and analogue
// buttons below 30 read 0.
void PADClamp(PADStatus* status);
// Looks again for controllers on the ports of mask: one plugged in since is found.
BOOL PADReset(u32 mask);
// As PADReset, also taking the sticks' and triggers' rest positions again.
BOOL PADRecalibrate(u32 mask);
// commands[0..3]: one motor command per port, all sent at once; an empty port ignores it.
void PADControlAllMotors(const u32* commands);
