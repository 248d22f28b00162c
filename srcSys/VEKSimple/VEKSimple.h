// Movie player: streams a VEK movie from the disc through ten frame buffers, decodes its
// picture into three planes drawn as textures, and mixes its sound into the audio output
// at audio-DMA time. The scene modules use the glue in srcSys/syssub/mvvek.h.
#pragma once

#include "common/types.h"
#include "platform/include/dvd.h"
#include "platform/include/gx.h"

constexpr s32 VEK_READ_BUFFERS = 10;
constexpr s32 VEK_AUDIO_BUFFERS = 3;
constexpr u32 VEK_OUTPUT_SAMPLES = 160;  // stereo samples per audio-DMA block

struct VekMovieHeader {
  char magic[4];
  u32 version;
  u32 bufSize;
  u32 audioMaxSamples;
  f32 frameRate;
  u32 numFrames;
  u32 firstFrameSize;
  u32 movieDataSize;
  u32 compInfoDataOffsets;
  u32 offsetDataOffsets;
  u32 movieDataOffsets;
  u32 finalFrameDataOffsets;
};

struct VekComponentList {
  u32 numComponents;
  u8 frameComp[16];  // 0 video, 1 audio
};

struct VekVideoFormat {
  u32 xSize, ySize, videoType;
};

struct VekAudioFormat {
  u32 sndChannels, sndFrequency, sndNumSamples, sndNumTracks;
};

struct VekReadSlot {
  u8* ptr;
  s32 frameNumber;
  s32 isValid;
  u32 size;  // bytes read into it
};

struct VekPictureSet {
  u8* ytexture;
  u8* utexture;
  u8* vtexture;
  s32 frameNumber;  // -1 when none
};

struct VekAudioSlot {
  s16* buffer;
  s16* curPtr;
  u32 validSample;
};

struct VekSimpleControl {
  DVDFileInfo fileInfo;
  VekMovieHeader header;
  VekComponentList compInfo;
  VekVideoFormat videoInfo;
  VekAudioFormat audioInfo;
  u8* vekWork;
  s32 open;
  u8 preFetchState, audioState, loop, audioExist;
  s32 curOffset, readSize;
  s32 dvdError;
  u32 readProgress;
  s32 nextDecodeIndex, readIndex;
  s32 totalReadFrame;
  f32 curVolume, targetVolume, deltaVolume;
  s32 rampCount;
  VekReadSlot readBuffer[VEK_READ_BUFFERS];
  VekPictureSet textureSet;
  VekAudioSlot audioBuffer[VEK_AUDIO_BUFFERS];
  s32 audioDecodeIndex, audioOutputIndex;
};

// The player's state, visible to its tests.
extern VekSimpleControl SimpleControl;
extern s32 AudioSystem;
extern u16 VolumeTable[128];
extern s16 SoundBuffer[2][VEK_OUTPUT_SAMPLES * 2];
extern s32 SoundBufferIndex;

BOOL VEKSimpleInit(s32 audioSystem);
void VEKSimpleQuit();
BOOL VEKSimpleOpen(const char* fileName);
BOOL VEKSimpleClose();
u32 VEKSimpleCalcNeedMemory();
BOOL VEKSimpleSetBuffer(void* buffer);
BOOL VEKSimplePreLoad(s32 loop);
void VEKSimpleAudioStart();
void VEKSimpleAudioStop();
BOOL VEKSimpleLoadStop();
s32 VEKSimpleDecode(s32 audioTrack);
s32 VEKSimpleDrawCurrentFrame(GXRenderModeObj* rmode, u32 x, u32 y, u32 polygonW, u32 polygonH);
BOOL VEKSimpleGetVideoInfo(VekVideoFormat* videoInfo);
BOOL VEKSimpleGetAudioInfo(VekAudioFormat* audioInfo);
void __VEKSimpleDVDCallback(s32 result, DVDFileInfo* fileInfo);
void VEKAudioMixCallback();
void MixAudio(s16* destination, const s16* source, u32 sample);
