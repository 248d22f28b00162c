// Disc reader and disc-error watch. One asynchronous read at a time: a start returns a
// load record, the completion callback only records the outcome, and the owner collects it
// by polling. The watch turns the drive status into an error code once per frame, confirms
// a cover opened since the last access with a small probe read, and freezes the game behind
// a full-screen message until the drive and the reader are well again.
#include "srcSys/syssub/dvdrom.h"

#include <cstdio>
#include <cstring>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "srcSys/audsys/audsys.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/pad.h"
#include "srcSys/works0/works0.h"

volatile s32 dvdromReadDone = 1;
DVDFileInfo* volatile dvdromReadFileInfo = nullptr;

s32 dvdromLoadErrorStatus = 0;
s32 dvdromLoadErrorFlag = 0;
s32 dvdromLoadCoverOpenChkMode = 1;
s32 dvdromLoadOpenErrorDispFlag = 0;
DvdromLoadErrorFunc dvdromLoadErrorFuncp = nullptr;
DvdromLoadErrorFunc dvdromLoadErrorNotifyFuncp = nullptr;
DvdromLoadInfo* dvdromLoadErrLdIinfp = nullptr;

namespace {

// Reads into a caller's own buffer while their records live: an archive read there may be
// addressed by its buffer, bounded by the read. A fixed table; the oldest read gives way.
constexpr s32 kOwnBufferReads = 16;
struct OwnBufferRead {
  const DvdromLoadInfo* infop;
  const s8* buffer;
  u32 size;
};
OwnBufferRead ownBufferReads[kOwnBufferReads];
s32 ownBufferNext = 0;

void ownBufferForget(const DvdromLoadInfo* infop) {
  for (OwnBufferRead& r : ownBufferReads) {
    if (r.infop == infop) r = {};
  }
}

alignas(32) s8 dvdromLoadErrorChkEx_loadBuf[64];
constexpr const char* kProbeFile = "add01dat.bin";
constexpr s32 kProbeSize = 32;

// Messages of the built-in screen, Shift-JIS.
constexpr const char* kMsgCoverOpen[] = {
    "\x83\x66\x83\x42\x83\x58\x83\x4E\x83\x4A\x83\x6F\x81\x5B\x82\xAA\x81\x40\x82\xD0\x82\xE7\x82\xA2\x82\xC4\x82"
    "\xA2\x82\xDC\x82\xB7",  // ディスクカバーが　ひらいています
    "\x83\x51\x81\x5B\x83\x80\x82\xF0\x82\xC2\x82\xC3\x82\xAF\x82\xE9\x82\xCE\x82\xA0\x82\xA2\x82\xCD\x81\x40\x83"
    "\x66\x83\x42\x83\x58\x83\x4E\x83\x4A\x83\x6F\x81\x5B\x82\xF0\x82\xB5\x82\xDF\x82\xC4\x82\xAD\x82\xBE\x82\xB3"
    "\x82\xA2",  // ゲームをつづけるばあいは　ディスクカバーをしめてください
};
constexpr const char* kMsgNoDisc[] = {
    "\x81\x75\x83\x51\x81\x5B\x83\x80\x96\xBC\x8F\xCC\x81\x76\x82\xCC",  // 「ゲーム名称」の
    "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xF0\x83\x5A\x83\x62\x83\x67\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82"
    "\xA2",  // ディスクをセットしてください
};
constexpr const char* kMsgWrongDisc[] = {
    "\x82\xB1\x82\xCC\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xCD",          // このディスクは
    "\x81\x75\x83\x51\x81\x5B\x83\x80\x96\xBC\x8F\xCC\x81\x76\x82\xCC",  // 「ゲーム名称」の
    "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1",  // ディスクではありません
    "\x81\x75\x83\x51\x81\x5B\x83\x80\x96\xBC\x8F\xCC\x81\x76\x82\xCC",  // 「ゲーム名称」の
    "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xF0\x83\x5A\x83\x62\x83\x67\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82"
    "\xA2",  // ディスクをセットしてください
};
constexpr const char* kMsgRetry[] = {
    "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xF0\x82\xE6\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82"
    "\xBD",  // ディスクをよめませんでした
    "\x82\xAD\x82\xED\x82\xB5\x82\xAD\x82\xCD\x81\x40\x82\xD9\x82\xF1\x82\xBD\x82\xA2\x82\xCC\x81\x40\x82"
    "\xC6\x82\xE8"
    "\x82\xA0\x82\xC2\x82\xA9\x82\xA2\x82\xB9\x82\xC2\x82\xDF\x82\xA2\x82\xB5\x82\xE5\x82\xF0",  // くわしくは　ほんたいの　とりあつかいせつめいしょを
    "\x82\xA8\x82\xE6\x82\xDD\x82\xAD\x82\xBE\x82\xB3\x82\xA2",  // およみください
};
constexpr const char* kMsgFatal[] = {
    "\x83\x47\x83\x89\x81\x5B\x82\xAA\x81\x40\x82\xCD\x82\xC1\x82\xB9\x82\xA2\x82\xB5\x82\xDC\x82\xB5\x82"
    "\xBD",  // エラーが　はっせいしました
    "\x82\xD9\x82\xF1\x82\xBD\x82\xA2\x82\xCC\x83\x70\x83\x8F\x81\x5B\x83\x7B\x83\x5E\x83\x93\x82\xF0\x82"
    "\xA8\x82\xB5\x82\xC4\x81\x40\x82\xC5\x82\xF1\x82\xB0\x82\xF1\x82\xF0\x83\x49\x83\x74\x82\xC9\x82\xB5",  // ほんたいのパワーボタンをおして　でんげんをオフにし
    "\x82\xD9\x82\xF1\x82\xBD\x82\xA2\x82\xCC\x81\x40\x82\xC6\x82\xE8\x82\xA0\x82\xC2\x82\xA9\x82\xA2\x82"
    "\xB9\x82\xC2\x82\xDF\x82\xA2\x82\xB5\x82\xE5\x82\xCC",  // ほんたいの　とりあつかいせつめいしょの
    "\x82\xB5\x82\xB6\x82\xC9\x81\x40\x82\xB5\x82\xBD\x82\xAA\x82\xC1\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82"
    "\xA2",  // しじに　したがってください
};

struct ErrorMsg {
  s32 status;
  const char* const* lines;
  s32 count;
};
template <size_t N>
constexpr ErrorMsg msg(s32 status, const char* const (&lines)[N]) {
  return {status, lines, static_cast<s32>(N)};
}
constexpr ErrorMsg kErrorMsgs[] = {
    msg(5, kMsgCoverOpen), msg(4, kMsgNoDisc), msg(6, kMsgWrongDisc), msg(11, kMsgRetry), msg(-1, kMsgFatal),
};

// The value of taskframecount + 1 in the frame of the last refused read, 0 for none.
u32 refusedReadFrame = 0;
bool dvdromReadFailed = false;  // the last read ended in the drive's failure, not a cancel
// taskframecount when the current frame began: the disc-error watch runs first in every
// frame, before the task walk counts the frame. A read refused anywhere in the frame, in the
// task walk or after it (the audio front end's stream control), belongs to the frame the
// walk counts.
u32 frameTasksBefore = 0;

// Files whose reader-allocated buffer could not be had, named once each (callers ask again
// every frame). A fixed table of copied names; past it, further files are not named.
constexpr s32 kNamedMax = 16;
constexpr u32 kNameBytes = 64;
char namedNoRoom[kNamedMax][kNameBytes];
s32 namedNoRoomCount = 0;

bool noRoomFirstNamed(const char* fileName) {
  for (s32 i = 0; i < namedNoRoomCount; ++i) {
    if (std::strncmp(namedNoRoom[i], fileName, kNameBytes - 1) == 0) return false;
  }
  if (namedNoRoomCount == kNamedMax) return false;
  std::snprintf(namedNoRoom[namedNoRoomCount++], kNameBytes, "%s", fileName);
  return true;
}

// A read whose buffer or load record the heap cannot give: the game waits on it as on any
// refused read, and the file is named once with what it asked for (`what`, "its N bytes are")
// and what the heap holds.
void refuseNoRoom(const char* fileName, s32 heap, const char* what) {
  dvdromReadRefusedNote();
  if (!noRoomFirstNamed(fileName)) return;
  HostHeapUsage use{};
  hostOsHeapUsage(heap == 1 ? memHeapHandle1 : memHeapHandle2, &use);
  const u32 heapBytes = heap == 1 ? memMallocLength1 : memMallocLength2;
  OSReport("dvdrom: %s refused: %s more than heap %d can give (%u of its %u bytes are free)\n", fileName, what, heap,
           use.freeBytes, heapBytes);
}

void refuseNoRoomForBuffer(const char* fileName, s32 heap, s32 length, s32 offset, u32 fileBytes) {
  char what[64];
  if (offset == 0 && static_cast<u32>(length) == fileBytes) {
    std::snprintf(what, sizeof what, "its %d bytes are", length);
  } else {
    std::snprintf(what, sizeof what, "%d bytes at offset %d are", length, offset);
  }
  refuseNoRoom(fileName, heap, what);
}

// Undo a start that could not be issued: nothing allocated stays, the reader is idle again.
DvdromLoadInfo* startRefused(DvdromLoadInfo* infop, bool opened) {
  if (infop) {
    if (opened) DVDClose(&infop->fileInfo);
    memFree(infop);
  }
  dvdromReadDone = 1;
  return nullptr;
}

void builtinScreen() {
  gpView2DInit();
  gpView2DScreenFill(0, 0, 0, 255);
  gpView2DExit();
  const char* const* lines = nullptr;
  const s32 count = dvdromLoadErrorMsgGet(dvdromLoadErrorStatus, &lines);
  dvdromLoadErrorTextDraw(lines, count);
}

}  // namespace

void dvdromLoadErrorTextDraw(const char* const* lines, s32 count) {
  dbgFontViewInit();
  dbgFontDispTypeSet(0);
  dbgFontSizeSet(22);
  for (s32 i = 0; i < count; ++i) {
    const s32 x = (640 - dbgFontStrSizeGet("%s", lines[i])) / 2;
    dbgFontPrintf(x, 198 + 22 * i, 0, "%s", lines[i]);
  }
  dbgFontViewExit();
}

void dvdromSysInit() {
  DVDInit();
  for (OwnBufferRead& r : ownBufferReads) r = {};
  ownBufferNext = 0;
  refusedReadFrame = 0;
  dvdromReadFailed = false;
  frameTasksBefore = taskframecount;
  namedNoRoomCount = 0;
  dvdromReadDone = 1;
  dvdromReadFileInfo = nullptr;
  dvdromLoadErrorStatus = 0;
  dvdromLoadErrorFlag = 0;
  dvdromLoadCoverOpenChkMode = 1;
  dvdromLoadOpenErrorDispFlag = 0;
  dvdromLoadErrorFuncp = nullptr;
  dvdromLoadErrorNotifyFuncp = nullptr;
  dvdromLoadErrLdIinfp = nullptr;
}

DvdromLoadInfo* dvdromLoadSyncStart(const char* fileName, s8* buffer, s32 length, s32 offset) {
  if (apAudStreamCheck() != -1) return nullptr;
  return dvdromLoadSyncStart_sub(fileName, buffer, length, offset);
}

DvdromLoadInfo* dvdromLoadSyncStartStream(const char* fileName, s8* buffer, s32 length, s32 offset) {
  return dvdromLoadSyncStart_sub(fileName, buffer, length, offset);
}

void dvdromReadRefusedNote() { refusedReadFrame = frameTasksBefore + 1; }
bool dvdromReadRefusedLastFrame() { return refusedReadFrame != 0 && refusedReadFrame == taskframecount; }

DvdromLoadInfo* dvdromLoadSyncStart_sub(const char* fileName, s8* buffer, s32 length, s32 offset) {
  if (dvdromReadDone != 1) return nullptr;
  dvdromReadDone = 0;
  DvdromLoadInfo* infop = static_cast<DvdromLoadInfo*>(memMalloc(2, 32, sizeof(DvdromLoadInfo)));
  if (!infop) {
    char what[64];
    std::snprintf(what, sizeof what, "its load record of %zu bytes is", sizeof(DvdromLoadInfo));
    refuseNoRoom(fileName, 2, what);
    return startRefused(nullptr, false);
  }
  if (!DVDOpen(fileName, &infop->fileInfo)) {
    dvdromReadRefusedNote();
    return startRefused(infop, false);
  }
  if (length == 0) {
    // The rest of the file; an offset past its end leaves nothing to read.
    if (offset < 0 || static_cast<u32>(offset) > infop->fileInfo.length) return startRefused(infop, true);
    length = static_cast<s32>(infop->fileInfo.length - static_cast<u32>(offset));
  }
  const s32 readLen = static_cast<s32>((static_cast<u32>(length) + 31u) & ~31u);
  const uintptr_t code = reinterpret_cast<uintptr_t>(buffer);
  infop->mType = 0;
  if (code == 1 || code == 2) {
    buffer = static_cast<s8*>(memMalloc(static_cast<s32>(code), 32, static_cast<u32>(readLen)));
    if (!buffer) {
      refuseNoRoomForBuffer(fileName, static_cast<s32>(code), length, offset, infop->fileInfo.length);
      return startRefused(infop, true);
    }
    infop->mType = static_cast<s32>(code);
  }
  infop->fileName = fileName;
  infop->buffer = buffer;
  infop->length = length;
  infop->offset = offset;
  infop->loadFinish = 0;
  if (!DVDReadAsyncPrio(&infop->fileInfo, buffer, readLen, offset, dvdromLoadSyncCallback, 2)) {
    OSPanic("syssub", __LINE__, "Error occurred when issuing read");
  }
  if (infop->mType == 0) {
    ownBufferReads[ownBufferNext] = {infop, buffer, static_cast<u32>(readLen)};
    ownBufferNext = (ownBufferNext + 1) % kOwnBufferReads;
  }
  return infop;
}

void dvdromLoadSyncCallback(s32 result, DVDFileInfo* fileInfo) {
  // Every negative result is a failure (fatal error, cancelled, ...), not only -1.
  if (result < 0) {
    dvdromReadDone = -1;
    dvdromReadFailed = result == DVD_RESULT_FATAL_ERROR;
    return;
  }
  dvdromReadFileInfo = fileInfo;
  dvdromReadDone = 2;
}

s32 dvdromLoadSyncChk(DvdromLoadInfo* infop) {
  if (infop->loadFinish) return 0;
  const s32 state = dvdromReadDone;
  if (state == 0) return 1;
  if (state == -1) {
    // A read the drive failed is waited on as a refused one: the caller asks again each frame.
    if (dvdromReadFailed) dvdromReadRefusedNote();
    return -1;
  }
  if (dvdromReadFileInfo != &infop->fileInfo) return 1;
  dvdromReadDone = 1;
  DVDClose(&infop->fileInfo);
  infop->loadFinish = 1;
  return 0;
}

void dvdromLoadFree(DvdromLoadInfo* infop) {
  if (!infop) return;
  ownBufferForget(infop);
  if (infop->mType == 1 || infop->mType == 2) memFree(infop->buffer);
  memFree(infop);
}

BOOL dvdromLoadBufferOf(const void* ptr, const void** start, u32* size) {
  const s8* at = static_cast<const s8*>(ptr);
  for (const OwnBufferRead& r : ownBufferReads) {
    if (r.infop && at >= r.buffer && at < r.buffer + r.size) {
      *start = r.buffer;
      *size = r.size;
      return TRUE;
    }
  }
  return FALSE;
}

void dvdromLoadCoverOpenChkEnable() { dvdromLoadCoverOpenChkMode = 0; }
void dvdromLoadCoverOpenChkDisable() { dvdromLoadCoverOpenChkMode = 1; }

void dvdromLoadErrorChk() {
  dvdromLoadErrorStatus = 0;
  switch (DVDGetDriveStatus()) {
    case DVD_STATE_FATAL_ERROR: dvdromLoadErrorStatus = -1; break;
    case DVD_STATE_NO_DISK: dvdromLoadErrorStatus = 4; break;
    case DVD_STATE_COVER_OPEN: dvdromLoadErrorStatus = 5; break;
    case DVD_STATE_WRONG_DISK: dvdromLoadErrorStatus = 6; break;
    case DVD_STATE_RETRY: dvdromLoadErrorStatus = 11; break;
    default: break;
  }
}

s32 dvdromLoadErrorChkEx() {
  frameTasksBefore = taskframecount;
  dvdromLoadErrorChk();
  const s32 driveError = dvdromLoadErrorStatus;

  s32 coverOpenErr = 0;
  if (dvdromLoadCoverOpenChkMode == 0 && dvdromLoadErrorFlag == 0 && dvdromLoadErrorStatus == 0 &&
      DVDCheckDisk() == 0) {
    coverOpenErr = 1;
    if (!dvdromLoadErrLdIinfp) {
      s8* buf = dvdromLoadErrorChkEx_loadBuf;
      dvdromLoadErrLdIinfp = apAudStreamCheck() == -1 ? dvdromLoadSyncStart(kProbeFile, buf, kProbeSize, 0)
                                                      : dvdromLoadSyncStartStream(kProbeFile, buf, kProbeSize, 0);
    }
  }
  if (dvdromLoadErrorStatus != 0) {
    dvdromLoadOpenErrorDispFlag = 0;
  } else if (coverOpenErr == 1 && dvdromLoadErrorFlag == 0) {
    dvdromLoadOpenErrorDispFlag = 1;
  }
  if (dvdromLoadOpenErrorDispFlag) dvdromLoadErrorStatus = 100;

  if (dvdromLoadErrorFlag == 0 && dvdromLoadErrorStatus != 0) {
    dvdromLoadErrorFlag = 1;
    if (dvdromLoadErrorNotifyFuncp) dvdromLoadErrorNotifyFuncp();
    vibrateStop(-1);
    apAudMusicPauseSet(0, 1);
    apAudSeVolumeSet(-1, 0);
    apAudStreamStop();
    return 1;
  }
  if (dvdromLoadErrorFlag) {
    if (dvdromLoadErrLdIinfp && dvdromLoadSyncChk(dvdromLoadErrLdIinfp) == 0) {
      dvdromLoadFree(dvdromLoadErrLdIinfp);
      dvdromLoadErrLdIinfp = nullptr;
    }
    if (dvdromReadDone < 1) return 1;
    if (driveError != 0) return 1;
    dvdromLoadOpenErrorDispFlag = 0;
    dvdromLoadErrorFlag = 0;
    apAudMusicPauseSet(0, 0);
    apAudSeVolumeSet(-1, 127);
    return 0;
  }
  return 0;
}

s32 dvdromLoadErrorChkEx2() { return DVDGetDriveStatus() == DVD_STATE_FATAL_ERROR ? 1 : 0; }

void dvdromLoadErrorDisp() {
  if (dvdromLoadErrorFuncp) {
    dvdromLoadErrorFuncp();
  } else {
    builtinScreen();
  }
}

void dvdromLoadErrorFuncSet(void* funcp) { dvdromLoadErrorFuncp = reinterpret_cast<DvdromLoadErrorFunc>(funcp); }
void dvdromLoadErrorNotifyFuncSet(void* funcp) {
  dvdromLoadErrorNotifyFuncp = reinterpret_cast<DvdromLoadErrorFunc>(funcp);
}

s32 dvdromLoadErrorMsgGet(s32 status, const char* const** lines) {
  for (const ErrorMsg& m : kErrorMsgs) {
    if (m.status == status) {
      *lines = m.lines;
      return m.count;
    }
  }
  *lines = nullptr;
  return 0;
}
