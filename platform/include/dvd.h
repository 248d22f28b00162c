// Disc: files opened by path under the disc root, asynchronous prioritised reads with a
// completion callback, cancel, drive status, the cover check and the disc identity.
#pragma once

#include "common/types.h"

// Drive and command states (DVDGetDriveStatus, DVDGetCommandBlockStatus).
constexpr s32 DVD_STATE_FATAL_ERROR = -1;
constexpr s32 DVD_STATE_END = 0;  // idle / command ended
constexpr s32 DVD_STATE_BUSY = 1;
constexpr s32 DVD_STATE_WAITING = 2;
constexpr s32 DVD_STATE_COVER_CLOSED = 3;
constexpr s32 DVD_STATE_NO_DISK = 4;
constexpr s32 DVD_STATE_COVER_OPEN = 5;
constexpr s32 DVD_STATE_WRONG_DISK = 6;
constexpr s32 DVD_STATE_MOTOR_STOPPED = 7;
constexpr s32 DVD_STATE_PAUSING = 8;
constexpr s32 DVD_STATE_IGNORED = 9;
constexpr s32 DVD_STATE_CANCELED = 10;
constexpr s32 DVD_STATE_RETRY = 11;

// Completion results other than a byte count.
constexpr s32 DVD_RESULT_FATAL_ERROR = -1;
constexpr s32 DVD_RESULT_CANCELED = -3;

struct DVDFileInfo;
// Completion of a read: the byte count on success, a negative DVD_RESULT_* otherwise.
// Runs at interrupt time (on the host: at a pump point).
typedef void (*DVDCallback)(s32 result, DVDFileInfo* fileInfo);

struct DVDCommandBlock {
  s32 state;  // DVD_STATE_*: 0 once the command has ended
};

struct DVDFileInfo {
  DVDCommandBlock cb;
  u32 startAddr;
  u32 length;            // file size in bytes; kept after DVDClose
  DVDCallback callback;  // of the read in flight
  s32 hostFile;          // host file slot, -1 when not open
};

// Disc identity: the first four bytes are the game code.
struct DVDDiskID {
  char gameName[4];
  char company[2];
  u8 diskNumber;
  u8 gameVersion;
  u8 streaming;
  u8 streamingBufSize;
  u8 padding[22];
};

void DVDInit();
// Opens `path` (relative to the disc root, '/'-separated, never leaving the root).
BOOL DVDOpen(const char* path, DVDFileInfo* fileInfo);
BOOL DVDClose(DVDFileInfo* fileInfo);
// Queues a read of `length` bytes at `offset` into `addr`; FALSE when the read cannot be
// queued (file not open, a read already in flight on it, bad arguments). Bytes past the end
// of the file read as zeros.
BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, DVDCallback callback, s32 prio);
// Cancels the command; its callback gets DVD_RESULT_CANCELED at the next pump point.
BOOL DVDCancel(DVDCommandBlock* block);
s32 DVDGetDriveStatus();
// 0 when the cover has been opened since the last disc access, 1 otherwise.
BOOL DVDCheckDisk();
s32 DVDGetCommandBlockStatus(const DVDCommandBlock* block);
DVDDiskID* DVDGetCurrentDiskID();
