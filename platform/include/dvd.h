// Disc: files opened by path, asynchronous prioritised reads, drive status.
#pragma once

#include "common/types.h"

constexpr s32 DVD_STATE_FATAL_ERROR = -1;
constexpr s32 DVD_STATE_END = 0;
constexpr s32 DVD_STATE_BUSY = 1;

struct DVDCommandBlock {
  s32 state;  // DVD_STATE_*: 0 once the command has ended
};

struct DVDFileInfo {
  DVDCommandBlock cb;
  u32 startAddr;
  u32 length;
};

s32 DVDGetCommandBlockStatus(const DVDCommandBlock* block);
