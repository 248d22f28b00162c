// Stream manager: four stream slots that play long ADPCM channels from the disc through the
// sound system's stream voices, each slot's buffer used as two halves (one plays while the
// disc fills the other). The work happens in the sound system's update callback and the
// disc completion, both at interrupt time.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "platform/include/dvd.h"
#include "platform/include/snd.h"

constexpr s32 SMGR_STREAM_NUM = 4;
constexpr u32 SMGR_BUFFER_BYTES = 54912;
constexpr u32 SMGR_BUFFER_SAMPLES = 96096;  // 54912 / 8 frames of 14 samples
constexpr u32 SMGR_HALF_BYTES = SMGR_BUFFER_BYTES / 2;
constexpr u32 SMGR_HALF_SAMPLES = SMGR_BUFFER_SAMPLES / 2;
constexpr u32 SMGR_HANDLE_NONE = 0xFFFFFFFFu;

// One channel as the caller describes it.
struct STREAMINFO {
  const char* filename;  // the archive file
  u16 frq;               // sample rate
  u32 offset;            // byte offset of the ADPCM data in the file
  u32 length;            // bytes of ADPCM data
  SND_ADPCMSTREAM_INFO adpcmInfo;
};

struct STREAM {
  u8 state;  // 0 free, 1 allocated, 2 first read in flight, 3 waiting for the partner, 4 playing
  u32 handle;
  STREAM* child;   // on the left channel: the right
  STREAM* parent;  // on the right channel: the left
  STREAMINFO* info;
  u8 vol;
  u8 pan;
  DVDFileInfo fileInfo;  // identifies the slot in the disc completion
  SND_STREAMID stid;
  u32 playOffset;   // bytes already requested from the disc
  u32 totalLength;  // bytes of the channel
  void* buffer;
  u32 bufferLength;
  u32 bufferSamples;
  u8 bufferIndex;       // the half the next read fills
  s32 active;           // 1 until the data ran out
  s32 startShutdown;    // asked to end: muted, ends at its next update
  s32 dvdPending;       // a read is in flight
  s32 shutdownPending;  // ended with a read in flight: the completion frees the slot
};

struct STREAM_MGR {
  STREAM streams[SMGR_STREAM_NUM];
  u32 nextStreamHandle;
  s32 oldIRQState;
  u32 irqCounter;
};
extern STREAM_MGR streamMgr;

void smgrInit();
void smgrExit();
// The left channel's handle, or SMGR_HANDLE_NONE when two free slots are not available.
u32 smgrAllocateStereo(STREAMINFO* infoLeft, STREAMINFO* infoRight, u8 vol);
void smgrFree(u32 sth);
u32 smgrIsAnyActive();
u32 smgrStreamUpdateHandler(void* buffer1, u32 len1, void* buffer2, u32 len2, uintptr_t user);
void smgrDvdCallback(s32 result, DVDFileInfo* fileInfo);
