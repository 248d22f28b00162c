// Hand-held link library: boots a program on a hand-held through a controller port and
// moves four bytes at a time each way. Every call reports the hand-held's status byte.
#pragma once

#include "common/types.h"

// Results.
constexpr s32 LYX_READY = 0;
constexpr s32 LYX_NO_RESPONSE = 1;  // no hand-held answers on the port
constexpr s32 LYX_BUSY = 2;
constexpr s32 LYX_BOOT_RUNNING = 3;  // boot: the hand-held already runs a program
constexpr s32 LYX_BOOT_REFUSED = 4;  // boot: the image was refused (size or header)

// Status byte.
constexpr u8 LYX_STATUS_SEND = 0x02;   // the hand-held has not yet taken the last word written
constexpr u8 LYX_STATUS_RECV = 0x08;   // the hand-held holds a word for the console to read
constexpr u8 LYX_STATUS_FLAGS = 0x30;  // the two flags its program sets (both: ready)

// Program images: a header of 0xC0 bytes (its complement byte at 0xBD covers 0xA0 to
// 0xBC) followed by the program, at most 256 KB in all.
constexpr s32 LYX_IMAGE_HEADER_SIZE = 0xC0;
constexpr s32 LYX_IMAGE_MAX_SIZE = 0x40000;

void LYXInit();
s32 LYXGetStatus(s32 chan, u8* status);
s32 LYXReset(s32 chan, u8* status);
s32 LYXRead(s32 chan, u8* buffer, u8* status);         // 4 bytes from the hand-held
s32 LYXWrite(s32 chan, const u8* buffer, u8* status);  // 4 bytes to the hand-held
s32 LYXLinkBoot(s32 chan, s32 paletteColor, s32 paletteSpeed, const u8* program, s32 length, u8* status);

// Words of the dialogue between this program and the program it boots on the hand-held
// (big-endian on the link). The host's simulated hand-held answers them.
constexpr u32 LYX_WORD_CONTEXT_RESET = 0x43525354u;    // "CRST": forget the bound session
constexpr u32 LYX_WORD_CONTEXT_START = 0x43535452u;    // "CSTR": eight context words follow
constexpr u32 LYX_WORD_CONTEXT_REQUEST = 0x43524551u;  // "CREQ": send your eight context words
constexpr u32 LYX_WORD_EXCHANGE = 0x58434847u;         // "XCHG": one 32-byte packet each way
constexpr u32 LYX_CODE_ACCEPTED = 0x4C595831u;         // "LYX1": initial code accepted besides the game's
