// Stream manager: slot allocation in stereo pairs, the first reads, refills of one half
// while the other plays, and the end of a channel (data exhausted, asked to stop, a failed
// read or start).
#include "srcSys/stream/smgr.h"

#include <cstring>
#include <initializer_list>

#include "platform/include/os.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/mem.h"

STREAM_MGR streamMgr;

namespace {

constexpr s32 kReadPrio = 2;

// Nestable lock: the outermost disables interrupts, the last unlock restores them.
void lock() {
  if (streamMgr.irqCounter++ == 0) streamMgr.oldIRQState = OSDisableInterrupts();
}
void unlock() {
  if (streamMgr.irqCounter == 0) return;
  if (--streamMgr.irqCounter == 0) OSRestoreInterrupts(streamMgr.oldIRQState);
}

bool handleInUse(u32 h) {
  for (const STREAM& s : streamMgr.streams) {
    if (s.state != 0 && s.handle == h) return true;
  }
  return false;
}

u32 newHandle() {
  for (;;) {
    const u32 h = streamMgr.nextStreamHandle++;
    if (h != SMGR_HANDLE_NONE && !handleInUse(h)) return h;
  }
}

STREAM* freeSlot(const STREAM* except) {
  for (STREAM& s : streamMgr.streams) {
    if (s.state == 0 && &s != except) return &s;
  }
  return nullptr;
}

u8* half(STREAM* s, u8 index) { return static_cast<u8*>(s->buffer) + (index ? SMGR_HALF_BYTES : 0); }

// The partner's link to this slot goes; the slot's own links too.
void unlink(STREAM* s) {
  if (s->child && s->child->parent == s) s->child->parent = nullptr;
  if (s->parent && s->parent->child == s) s->parent->child = nullptr;
  s->child = nullptr;
  s->parent = nullptr;
}

// The channel ends: its file closes and the slot is free, unless a read is still in
// flight, whose completion then frees it.
void slotEnd(STREAM* s) {
  if (s->dvdPending) {
    s->shutdownPending = 1;
    return;
  }
  DVDClose(&s->fileInfo);
  unlink(s);
  s->state = 0;
}

bool start(STREAM* s);

// A read of the channel that could not be issued or did not complete: the channel ends at
// once and its partner plays on alone (started now when its first read is in and it was
// waiting for this channel's).
void slotFail(STREAM* s) {
  STREAM* partner = s->child ? s->child : s->parent;
  if (s->state == 4) sndStreamDeactivate(s->stid);
  s->dvdPending = 0;
  s->shutdownPending = 0;
  slotEnd(s);
  if (partner && partner->state == 3) start(partner);
}

bool issueRead(STREAM* s, void* dst, u32 size, u32 offset) {
  s->dvdPending = 1;
  if (!DVDReadAsyncPrio(&s->fileInfo, dst, static_cast<s32>(size), static_cast<s32>(s->info->offset + offset),
                        smgrDvdCallback, kReadPrio)) {
    s->dvdPending = 0;
    return false;
  }
  return true;
}

void refill(STREAM* s) {
  u8* target = half(s, s->bufferIndex);
  u32 size = SMGR_HALF_BYTES;
  bool read = true;
  if (s->playOffset + SMGR_HALF_BYTES > s->totalLength) {
    if (s->playOffset < s->totalLength) {
      size = s->totalLength - s->playOffset;
      std::memset(target + size, 0, SMGR_HALF_BYTES - size);
    } else {
      std::memset(target, 0, SMGR_HALF_BYTES);
      sndStreamARAMUpdate(s->stid, s->bufferIndex == 1 ? SMGR_HALF_SAMPLES : 0, SMGR_HALF_SAMPLES, 0, 0);
      read = false;
    }
  }
  if (read) {
    if (!issueRead(s, target, size, s->playOffset)) {
      slotFail(s);
      return;
    }
    s->playOffset += size;
  } else if (s->active) {
    s->active = 0;  // the zeroed half plays out
  } else {
    sndStreamDeactivate(s->stid);
    slotEnd(s);
    return;
  }
  s->bufferIndex ^= 1;
}

// First half handed over, then activation; false when the sound system refuses it.
bool start(STREAM* s) {
  sndStreamMixParameterEx(s->stid, s->vol, s->pan, 0, 0, 0);
  sndStreamFrq(s->stid, s->info->frq);
  sndStreamADPCMParameter(s->stid, &s->info->adpcmInfo);
  sndStreamARAMUpdate(s->stid, 0, SMGR_HALF_SAMPLES, 0, 0);
  if (!sndStreamActivate(s->stid)) {
    s->state = 0;
    DVDClose(&s->fileInfo);
    return false;
  }
  s->state = 4;
  refill(s);
  return true;
}

STREAM* slotOfFile(DVDFileInfo* fileInfo) {
  for (STREAM& s : streamMgr.streams) {
    if (&s.fileInfo == fileInfo) return &s;
  }
  return nullptr;
}

STREAM* slotOfHandle(u32 sth) {
  for (STREAM& s : streamMgr.streams) {
    if (s.state != 0 && s.handle == sth) return &s;
  }
  return nullptr;
}

void setUpChannel(STREAM* s, STREAMINFO* info, u8 vol, u8 pan) {
  s->info = info;
  s->vol = vol;
  s->pan = pan;
  s->active = 1;
  s->startShutdown = 0;
  s->shutdownPending = 0;
  s->dvdPending = 1;
  s->bufferIndex = 1;
  s->bufferLength = SMGR_BUFFER_BYTES;
  s->bufferSamples = SMGR_BUFFER_SAMPLES;
  s->playOffset = SMGR_HALF_BYTES;
  s->totalLength = info->length;
  const u32 first = s->totalLength < SMGR_HALF_BYTES ? s->totalLength : SMGR_HALF_BYTES;
  std::memset(half(s, 0) + first, 0, SMGR_HALF_BYTES - first);
  s->state = 2;
}

// Opens the channel's file and issues its first read; a channel whose file cannot be
// opened or read ends at once.
void firstRead(STREAM* s) {
  const u32 first = s->totalLength < SMGR_HALF_BYTES ? s->totalLength : SMGR_HALF_BYTES;
  s->fileInfo.hostFile = -1;
  if (!s->info->filename || !DVDOpen(s->info->filename, &s->fileInfo) || first == 0 ||
      !issueRead(s, half(s, 0), first, 0)) {
    slotFail(s);
  }
}

}  // namespace

void smgrInit() {
  for (s32 i = 0; i < SMGR_STREAM_NUM; ++i) {
    STREAM& s = streamMgr.streams[i];
    s = STREAM{};
    s.fileInfo.hostFile = -1;
    s.buffer = memMalloc(2, 32, SMGR_BUFFER_BYTES);
    s.bufferLength = SMGR_BUFFER_BYTES;
    s.bufferSamples = SMGR_BUFFER_SAMPLES;
    s.stid = sndStreamAllocEx(255, s.buffer, SMGR_BUFFER_SAMPLES, 32000, 0, 64, 0, 0, 0, 0,
                              SND_STREAM_ADPCM | SND_STREAM_INACTIVE | SND_STREAM_MANUALARAMUPD,
                              smgrStreamUpdateHandler, reinterpret_cast<uintptr_t>(&s), nullptr);
  }
  streamMgr.nextStreamHandle = 0;
  streamMgr.irqCounter = 0;
}

void smgrExit() {
  for (STREAM& s : streamMgr.streams) {
    // A channel still open has its read cancelled before its buffer goes back to the heap.
    if (s.state != 0) {
      DVDClose(&s.fileInfo);
      s.state = 0;
    }
    sndStreamFree(s.stid);
    memFree(s.buffer);
    s.buffer = nullptr;
  }
}

u32 smgrAllocateStereo(STREAMINFO* infoLeft, STREAMINFO* infoRight, u8 vol) {
  lock();
  STREAM* left = freeSlot(nullptr);
  if (!left) {
    unlock();
    return SMGR_HANDLE_NONE;
  }
  left->handle = newHandle();
  left->state = 1;
  left->child = left->parent = nullptr;
  STREAM* right = freeSlot(left);
  if (!right) {
    left->state = 0;
    unlock();
    return SMGR_HANDLE_NONE;
  }
  right->handle = newHandle();
  right->state = 1;
  right->child = right->parent = nullptr;
  left->child = right;
  right->parent = left;
  setUpChannel(left, infoLeft, vol, 0);
  setUpChannel(right, infoRight, vol, 127);
  unlock();
  const u32 handle = left->handle;
  firstRead(left);
  firstRead(right);
  if (mainUpperHooks.streamMouthClear) mainUpperHooks.streamMouthClear();
  return handle;
}

void smgrFree(u32 sth) {
  lock();
  if (STREAM* s = slotOfHandle(sth)) {
    for (STREAM* c : {s, s->child, s->parent}) {
      if (!c || c->state == 0 || c->startShutdown) continue;
      sndStreamMixParameterEx(c->stid, 0, c->pan, 0, 0, 0);
      c->startShutdown = 1;
    }
  }
  if (mainUpperHooks.streamMouthClear) mainUpperHooks.streamMouthClear();
  unlock();
}

u32 smgrIsAnyActive() {
  lock();
  u32 any = 0;
  for (const STREAM& s : streamMgr.streams) {
    if (s.state != 0) any = 1;
  }
  unlock();
  return any;
}

u32 smgrStreamUpdateHandler(void*, u32 len1, void*, u32 len2, uintptr_t user) {
  STREAM* s = reinterpret_cast<STREAM*>(user);
  if (s->state != 4) return 0;  // an update for a channel that has already ended
  if (s->startShutdown) {
    sndStreamDeactivate(s->stid);
    slotEnd(s);
    return 0;
  }
  if (mainUpperHooks.streamMouthCheck) mainUpperHooks.streamMouthCheck(len1, len2, SMGR_HALF_SAMPLES, s->totalLength);
  if (len1 + len2 < SMGR_HALF_SAMPLES) return 0;
  refill(s);
  return SMGR_HALF_SAMPLES;
}

void smgrDvdCallback(s32, DVDFileInfo* fileInfo) {
  STREAM* s = slotOfFile(fileInfo);
  if (!s) return;
  s->dvdPending = 0;
  if (s->shutdownPending) {
    s->shutdownPending = 0;
    DVDClose(&s->fileInfo);
    unlink(s);
    s->state = 0;
    return;
  }
  if (DVDGetCommandBlockStatus(&fileInfo->cb) != 0) {
    slotFail(s);
    return;
  }
  if (s->state == 2) {
    STREAM* partner = s->child ? s->child : s->parent;
    if (partner && partner->state == 3) {
      if (!start(partner)) unlink(partner);
      if (!start(s)) unlink(s);
    } else if (partner) {
      s->state = 3;
    } else {
      start(s);  // the partner has already ended: this channel plays alone
    }
  } else if (s->state == 4) {
    sndStreamARAMUpdate(s->stid, s->bufferIndex == 1 ? 0 : SMGR_HALF_SAMPLES, SMGR_HALF_SAMPLES, 0, 0);
  }
}
