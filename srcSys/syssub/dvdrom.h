// Disc reader: one asynchronous read at a time, collected by polling, and the per-frame
// disc-error watch with its full-screen message.
#pragma once

#include "common/types.h"
#include "platform/include/dvd.h"

// One read: allocated in heap 2 by the start, freed by its owner with dvdromLoadFree.
struct DvdromLoadInfo {
  DVDFileInfo fileInfo;  // the open file; its length is the file size
  const char* fileName;  // the caller's path, not copied
  s8* buffer;            // where the data goes
  s32 length;            // bytes asked for (before rounding to 32)
  s32 offset;            // byte offset in the file
  s32 mType;             // 0 the caller's buffer; 1 or 2 allocated by the reader in that heap
  s32 loadFinish;        // 1 once a check has collected the completed read
};

// Buffer codes for the start functions: the reader allocates the buffer in that heap.
inline s8* dvdromBufCode(s32 heap) { return reinterpret_cast<s8*>(static_cast<uintptr_t>(heap)); }

typedef void (*DvdromLoadErrorFunc)();

// Reader state: 1 idle, 0 busy, 2 done (not yet collected), -1 failed for good.
extern volatile s32 dvdromReadDone;
extern DVDFileInfo* volatile dvdromReadFileInfo;

// Error watch: this frame's code (0, -1 fatal, 4 no disc, 5 cover open, 6 wrong disc,
// 11 retry, 100 cover opened since the last access) and whether the screen is up.
extern s32 dvdromLoadErrorStatus;
extern s32 dvdromLoadErrorFlag;
extern s32 dvdromLoadCoverOpenChkMode;  // 0 cover check on, 1 off
extern s32 dvdromLoadOpenErrorDispFlag;
extern DvdromLoadErrorFunc dvdromLoadErrorFuncp;
extern DvdromLoadErrorFunc dvdromLoadErrorNotifyFuncp;
extern DvdromLoadInfo* dvdromLoadErrLdIinfp;

void dvdromSysInit();
// A read the game asked for and that was refused (a file the disc cannot give, a range that
// its archive's offset table cannot describe): noted by the frame of the game's tasks it was
// asked in. The game asks again in every frame in which it waits for the read, so a read
// refused in the last frame whose tasks ran is one the game is still waiting on.
void dvdromReadRefusedNote();
bool dvdromReadRefusedLastFrame();
// NULL while an audio stream plays or is requested; otherwise as dvdromLoadSyncStart_sub.
DvdromLoadInfo* dvdromLoadSyncStart(const char* fileName, s8* buffer, s32 length, s32 offset);
// Without the stream test (stream headers, the cover probe).
DvdromLoadInfo* dvdromLoadSyncStartStream(const char* fileName, s8* buffer, s32 length, s32 offset);
// buffer: dvdromBufCode(1|2) or a 32-byte aligned buffer of length rounded up to 32;
// length 0 reads the rest of the file from offset. NULL when the reader is not idle, the
// file cannot be opened, the offset lies past the end or memory runs out.
DvdromLoadInfo* dvdromLoadSyncStart_sub(const char* fileName, s8* buffer, s32 length, s32 offset);
void dvdromLoadSyncCallback(s32 result, DVDFileInfo* fileInfo);
// 0 done (collected now or before), 1 busy or another record's read, -1 failed.
s32 dvdromLoadSyncChk(DvdromLoadInfo* infop);
void dvdromLoadFree(DvdromLoadInfo* infop);
// The caller's buffer of a live read (not one the reader allocated) that holds ptr: its
// start and the bytes read into it (rounded up to 32). The last 16 such reads are known.
BOOL dvdromLoadBufferOf(const void* ptr, const void** start, u32* size);

void dvdromLoadCoverOpenChkEnable();
void dvdromLoadCoverOpenChkDisable();
void dvdromLoadErrorChk();
s32 dvdromLoadErrorChkEx();   // 1 while the error screen must be shown
s32 dvdromLoadErrorChkEx2();  // 1 when the drive is in its fatal-error state
void dvdromLoadErrorDisp();
void dvdromLoadErrorFuncSet(void* funcp);
void dvdromLoadErrorNotifyFuncSet(void* funcp);

// Lines of the built-in screen's message for an error code (none for 100 and unknown codes).
s32 dvdromLoadErrorMsgGet(s32 status, const char* const** lines);
// Draws an error message as the disc-error screens do: each line centred on the 640-wide
// screen in the 22-pixel debug font, from y 198 down, 22 apart.
void dvdromLoadErrorTextDraw(const char* const* lines, s32 count);
