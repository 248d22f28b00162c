// Movie player: disc streaming, decoding, drawing and sound mixing.
#include "srcSys/VEKSimple/VEKSimple.h"

#include <cstring>

#include "platform/include/ai.h"
#include "common/byteorder.h"
#include "platform/include/os.h"
#include "srcSys/VEKDraw/VEKDraw.h"
#include "srcSys/main/main.h"
#include "platform/include/vek.h"

// Runs a movie through two rings held in SimpleControl: disc reads fill ten frame slots,
// VEKSimpleDecode turns the oldest into picture planes and sound, and the audio DMA callback
// drains three sound buffers. A full slot halts reading until a decode frees it, and a full sound
// buffer halts decoding until the mixer empties it, so in a movie with sound, playback paces the
// stream. The order is VEKSimpleInit, Open, CalcNeedMemory, SetBuffer, PreLoad, AudioStart, then
// Decode and DrawCurrentFrame repeatedly; ending takes AudioStop, LoadStop, Close, Quit. Disc and
// audio callbacks share this state with the main code, hence the stretches with interrupts
// disabled.
VekSimpleControl SimpleControl;
s32 AudioSystem = 0;
// Two output blocks of 160 stereo samples (640 bytes): one plays while the other is mixed. The
// alignment keeps cache flushes and DMA on whole 32-byte lines.
alignas(32) s16 SoundBuffer[2][VEK_OUTPUT_SAMPLES * 2];
s32 SoundBufferIndex = 0;

namespace {

// Limits on what a movie file may ask for; the header is outside input.
constexpr u32 kMaxFrameBytes = 1024 * 1024;
constexpr u32 kMaxPictureSide = 1024;  // largest texture side
constexpr u32 kMaxAudioSamples = 65536;
constexpr u32 kMaxTracks = 16;
constexpr s32 kDiscPrio = 2;

s32 Initialized = 0;
AIDCallback OldAIDCallback = nullptr;
// Used when AudioSystem is 1: the block the other sound system queued at the previous callback,
// mixed one callback later.
void* LastAudioBuffer = nullptr;
void* CurAudioBuffer = nullptr;
alignas(32) u8 WorkBuffer[64];

// Rounds up to a multiple of 32: 32 stays 32, 33 becomes 64.
constexpr u32 align32(u32 v) { return (v + 31) & ~31u; }

// Two words, then one size word per component: 16 bytes for a picture with sound.
u32 frameHeaderBytes() { return 8 + 4 * SimpleControl.compInfo.numComponents; }

// A frame size that fits a frame buffer and holds at least the frame's size words.
bool frameSizeOk(s32 size) {
  // The signed comparison comes first, so a negative size is rejected before the cast could make
  // it look huge.
  return size >= static_cast<s32>(frameHeaderBytes()) && static_cast<u32>(size) <= SimpleControl.header.bufSize;
}

// Synchronous read through the reduced frame loop; false when it cannot be issued.
bool readWait(void* dst, s32 length, u32 offset) {
  VekSimpleControl& c = SimpleControl;
  if (offset > 0x7FFFFFFFu) return false;
  if (!DVDReadAsyncPrio(&c.fileInfo, dst, length, static_cast<s32>(offset), nullptr, kDiscPrio)) return false;
  mainloopDvdWait(&c.fileInfo);
  return true;
}

// Leaves readIndex alone, so a looping movie carries on in the next slot and the ring has no seam.
void rewindStream() {
  VekSimpleControl& c = SimpleControl;
  c.totalReadFrame = 0;
  c.curOffset = static_cast<s32>(c.header.movieDataOffsets);
  c.readSize = static_cast<s32>(c.header.firstFrameSize);
}

// The frame just read into buffer readIndex is in: mark it and step to the next one.
void frameArrived() {
  VekSimpleControl& c = SimpleControl;
  VekReadSlot& slot = c.readBuffer[c.readIndex];
  slot.frameNumber = c.totalReadFrame;
  slot.isValid = 1;
  slot.size = static_cast<u32>(c.readSize);
  c.totalReadFrame += 1;
  // The offset must advance by the old readSize before the next line replaces it. A frame's first
  // word is the size of the frame after it, so frames can only be followed in order.
  c.curOffset += c.readSize;
  c.readSize = static_cast<s32>(be32(slot.ptr));
  c.readIndex = (c.readIndex + 1) % VEK_READ_BUFFERS;
}

// Issues the next streaming read when its buffer is free; interrupts disabled.
void continueReading() {
  VekSimpleControl& c = SimpleControl;
  // A valid slot has not been decoded yet and must not be overwritten; VEKSimpleDecode calls here
  // again once it has freed one.
  if (c.readBuffer[c.readIndex].isValid || c.dvdError || !c.preFetchState || c.readProgress) return;
  if (c.totalReadFrame > static_cast<s32>(c.header.numFrames) - 1) {
    if (!c.loop) return;
    rewindStream();
  }
  c.readProgress = 1;
  // A size from the disc is checked before it is used as a read length. After a failure dvdError
  // blocks further streaming until resetStream clears it.
  if (!frameSizeOk(c.readSize) || !DVDReadAsyncPrio(&c.fileInfo, c.readBuffer[c.readIndex].ptr, c.readSize, c.curOffset,
                                                    __VEKSimpleDVDCallback, kDiscPrio)) {
    c.readProgress = 0;
    c.dvdError = 1;
  }
}

// Stream state as it is right after opening.
void resetStream() {
  // Keeps the buffer pointers, so after VEKSimpleLoadStop the movie can be preloaded again without
  // a new VEKSimpleSetBuffer.
  VekSimpleControl& c = SimpleControl;
  c.curOffset = static_cast<s32>(c.header.movieDataOffsets);
  c.readSize = static_cast<s32>(c.header.firstFrameSize);
  c.readProgress = 0;
  c.nextDecodeIndex = c.readIndex = 0;
  c.totalReadFrame = 0;
  c.audioDecodeIndex = c.audioOutputIndex = 0;
  c.dvdError = 0;
  c.textureSet.frameNumber = -1;
  for (VekReadSlot& s : c.readBuffer) s.isValid = 0, s.size = 0;
  for (VekAudioSlot& s : c.audioBuffer) s.validSample = 0, s.curPtr = s.buffer;
}

// Multiples of 16 and 8 make the pixel count a multiple of 128, so the quarter-size U and V planes
// are whole multiples of 32 bytes.
bool videoFormatOk(const VekVideoFormat& v) {
  return v.xSize != 0 && v.ySize != 0 && v.xSize % 16 == 0 && v.ySize % 8 == 0 && v.xSize <= kMaxPictureSide &&
         v.ySize <= kMaxPictureSide;
}

// The four compared bytes include the terminating zero. Capping bufSize and audioMaxSamples keeps
// the products in VEKSimpleCalcNeedMemory far below 32-bit overflow.
bool headerOk(const VekSimpleControl& c) {
  const VekMovieHeader& h = c.header;
  return std::memcmp(h.magic, "VEK", 4) == 0 && h.version == VEK_VERSION && h.numFrames != 0 &&
         h.bufSize <= kMaxFrameBytes && h.audioMaxSamples <= kMaxAudioSamples &&
         h.compInfoDataOffsets < c.fileInfo.length && h.movieDataOffsets < c.fileInfo.length;
}

// Squared volume curve where 32768 is full gain, which needs an unsigned 16-bit entry. Setting 64
// gives 32768 * 4096 / 16129 = 8321, about a quarter of full gain.
constexpr u16 volumeEntry(u32 i) { return static_cast<u16>(32768u * i * i / (127u * 127u)); }
constexpr auto makeVolumeTable() {
  struct T {
    u16 v[128];
  } t{};
  for (u32 i = 0; i < 128; ++i) t.v[i] = volumeEntry(i);
  return t;
}
constexpr auto kVolume = makeVolumeTable();
static_assert(kVolume.v[127] == 32768 && kVolume.v[64] == 8321);

s16 clamp16(s32 v) { return static_cast<s16>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// The frame number changes only after a successful decode, and it is what
// VEKSimpleDrawCurrentFrame reports.
BOOL VideoDecode(const u8* videoFrame, u32 size, s32 frameNumber) {
  VekSimpleControl& c = SimpleControl;
  if (VEKVideoDecode(videoFrame, size, c.videoInfo.xSize, c.videoInfo.ySize, c.textureSet.ytexture,
                     c.textureSet.utexture, c.textureSet.vtexture, c.vekWork) != 0) {
    return FALSE;
  }
  c.textureSet.frameNumber = frameNumber;
  return TRUE;
}

}  // namespace

u16 VolumeTable[128] = {};

// With audioSystem 0 the player drives the audio DMA itself; otherwise it chains onto a callback
// that another sound system must already have registered, or it fails.
BOOL VEKSimpleInit(s32 audioSystem) {
  std::memset(&SimpleControl, 0, sizeof SimpleControl);
  std::memcpy(VolumeTable, kVolume.v, sizeof VolumeTable);
  LCEnable();
  if (!VEKInit()) return FALSE;
  // Keeps the mix callback from running before OldAIDCallback and the buffer state are in place.
  const BOOL level = OSDisableInterrupts();
  AudioSystem = audioSystem;
  SoundBufferIndex = 0;
  LastAudioBuffer = CurAudioBuffer = nullptr;
  OldAIDCallback = AIRegisterDMACallback(VEKAudioMixCallback);
  if (!OldAIDCallback && AudioSystem != 0) {
    AIRegisterDMACallback(nullptr);
    OSRestoreInterrupts(level);
    return FALSE;
  }
  if (AudioSystem == 0) {
    std::memset(SoundBuffer, 0, sizeof SoundBuffer);
    // DMA reads main memory, so the zeros have to leave the cache before the first block starts.
    DCFlushRange(SoundBuffer, sizeof SoundBuffer);
    AIInitDMA(SoundBuffer[SoundBufferIndex], sizeof SoundBuffer[0]);
    AIStartDMA();
  }
  OSRestoreInterrupts(level);
  Initialized = 1;
  return TRUE;
}

void VEKSimpleQuit() {
  LCDisable();
  const BOOL level = OSDisableInterrupts();
  AIRegisterDMACallback(OldAIDCallback);
  OSRestoreInterrupts(level);
  Initialized = 0;
}

// Reads block through readWait. On success the movie is open but has no memory yet; the caller
// sizes it with VEKSimpleCalcNeedMemory and hands it over with VEKSimpleSetBuffer.
BOOL VEKSimpleOpen(const char* fileName) {
  VekSimpleControl& c = SimpleControl;
  if (!Initialized || c.open) return FALSE;
  std::memset(&c.videoInfo, 0, sizeof c.videoInfo);
  std::memset(&c.audioInfo, 0, sizeof c.audioInfo);
  if (!DVDOpen(fileName, &c.fileInfo)) return FALSE;
  auto fail = [&c] {
    DVDClose(&c.fileInfo);
    return FALSE;
  };
  // The header is 48 bytes; the read is rounded up because disc reads work in multiples of 32.
  if (!readWait(WorkBuffer, 64, 0)) return fail();
  VekMovieHeader& h = c.header;
  std::memcpy(h.magic, WorkBuffer, 4);
  // Destinations for the eleven words after the magic. The null entry, at byte 4 + 4 * 3 = 16, is
  // the frame rate, a float that is read separately below.
  u32* words[] = {&h.version,           &h.bufSize,          &h.audioMaxSamples,      nullptr,
                  &h.numFrames,         &h.firstFrameSize,   &h.movieDataSize,        &h.compInfoDataOffsets,
                  &h.offsetDataOffsets, &h.movieDataOffsets, &h.finalFrameDataOffsets};
  for (u32 i = 0; i < 11; ++i) {
    if (words[i]) *words[i] = be32(WorkBuffer + 4 + 4 * i);
  }
  h.frameRate = bef32(WorkBuffer + 16);
  if (!headerOk(c)) return fail();

  if (!readWait(WorkBuffer, 32, h.compInfoDataOffsets)) return fail();
  c.compInfo.numComponents = be32(WorkBuffer);
  std::memcpy(c.compInfo.frameComp, WorkBuffer + 4, 16);
  c.audioExist = 0;
  const u32 n = c.compInfo.numComponents;
  if (n == 0 || n > VEK_MAX_COMPONENTS) return fail();
  // Skips the count word and 16 kind bytes. Format records follow in component order, 12 bytes for
  // video and 16 for audio: with video first, they lie 20 and 32 bytes past compInfoDataOffsets.
  u32 offset = h.compInfoDataOffsets + 20;
  u32 videos = 0;
  for (u32 i = 0; i < n; ++i) {
    if (!readWait(WorkBuffer, 32, offset)) return fail();
    if (c.compInfo.frameComp[i] == VEK_COMPONENT_VIDEO) {
      c.videoInfo = {be32(WorkBuffer), be32(WorkBuffer + 4), be32(WorkBuffer + 8)};
      offset += 12;
      ++videos;
    } else if (c.compInfo.frameComp[i] == VEK_COMPONENT_AUDIO && !c.audioExist) {
      c.audioInfo = {be32(WorkBuffer), be32(WorkBuffer + 4), be32(WorkBuffer + 8), be32(WorkBuffer + 12)};
      c.audioExist = 1;
      offset += 16;
    } else {
      return fail();  // another kind, or a second sound component
    }
  }
  // One picture of a size the planes and textures can hold; frames that fit their buffers.
  if (videos != 1 || !videoFormatOk(c.videoInfo)) return fail();
  if (c.audioExist && (c.audioInfo.sndNumTracks == 0 || c.audioInfo.sndNumTracks > kMaxTracks)) return fail();
  if (h.bufSize < frameHeaderBytes() || h.firstFrameSize < frameHeaderBytes() || h.firstFrameSize > h.bufSize) {
    return fail();
  }

  resetStream();
  // With audioState at 0 MixAudio ignores the movie, so the remaining fields can be set after open
  // without disabling interrupts.
  c.preFetchState = c.audioState = c.loop = 0;
  c.open = 1;
  c.curVolume = c.targetVolume = 127.0f;
  c.deltaVolume = 0.0f;
  c.rampCount = 0;
  return TRUE;
}

// Refuses while sound or streaming is on, so VEKSimpleAudioStop and then VEKSimpleLoadStop come
// first.
BOOL VEKSimpleClose() {
  VekSimpleControl& c = SimpleControl;
  if (!c.open || c.preFetchState || c.readProgress || (c.audioExist && c.audioState)) return FALSE;
  DVDClose(&c.fileInfo);
  c.open = 0;
  return TRUE;
}

// Must add up the same pieces that VEKSimpleSetBuffer lays out. A 640x480 picture takes 307200 + 2
// * 76800 = 460800 bytes of planes; sound takes 4 bytes per stereo sample.
u32 VEKSimpleCalcNeedMemory() {
  const VekSimpleControl& c = SimpleControl;
  if (!c.open) return 0;
  const u32 plane = c.videoInfo.xSize * c.videoInfo.ySize;
  u32 size = VEK_READ_BUFFERS * align32(c.header.bufSize) + align32(plane) + 2 * align32(plane / 4);
  if (c.audioExist) size += VEK_AUDIO_BUFFERS * align32(c.header.audioMaxSamples * 4);
  return size + VEK_WORK_SIZE;
}

// Splits one caller-owned block into planes, frame slots, sound buffers and decoder work space, in
// that order. The pieces are 32-byte aligned only if the block itself is, and it must stay
// allocated while the movie uses it.
BOOL VEKSimpleSetBuffer(void* buffer) {
  VekSimpleControl& c = SimpleControl;
  if (c.audioState) return FALSE;
  // Nothing is laid out in these cases, although the result is TRUE.
  if (!c.open || c.preFetchState || !buffer) return TRUE;
  u8* p = static_cast<u8*>(buffer);
  const u32 plane = c.videoInfo.xSize * c.videoInfo.ySize;
  c.textureSet.ytexture = p;
  p += align32(plane);
  c.textureSet.utexture = p;
  p += align32(plane / 4);
  c.textureSet.vtexture = p;
  p += align32(plane / 4);
  DCInvalidateRange(c.textureSet.ytexture, static_cast<u32>(p - c.textureSet.ytexture));
  for (VekReadSlot& s : c.readBuffer) {
    s = VekReadSlot{p, 0, 0, 0};
    p += align32(c.header.bufSize);
  }
  if (c.audioExist) {
    for (VekAudioSlot& s : c.audioBuffer) {
      s = VekAudioSlot{reinterpret_cast<s16*>(p), reinterpret_cast<s16*>(p), 0};
      p += align32(c.header.audioMaxSamples * 4);
    }
  }
  c.vekWork = p;
  return TRUE;
}

// Fills the ring before playback. When looping, all ten slots are filled even from a shorter
// movie: four frames load as 0 to 3, 0 to 3, 0, 1, and streaming resumes at frame 2.
BOOL VEKSimplePreLoad(s32 loop) {
  VekSimpleControl& c = SimpleControl;
  if (!c.open || c.preFetchState || !c.readBuffer[0].ptr) return FALSE;
  const s32 frames = static_cast<s32>(c.header.numFrames < 10 ? c.header.numFrames : 10);
  const s32 n = loop ? VEK_READ_BUFFERS : frames;
  for (s32 i = 0; i < n; ++i) {
    if (!frameSizeOk(c.readSize) ||
        !readWait(c.readBuffer[c.readIndex].ptr, c.readSize, static_cast<u32>(c.curOffset))) {
      c.dvdError = 1;
      return FALSE;
    }
    frameArrived();
    if (loop && c.totalReadFrame > static_cast<s32>(c.header.numFrames) - 1) rewindStream();
  }
  c.loop = loop ? 1 : 0;
  // Lets continueReading work from now on; the first read it issues follows the first decode that
  // frees a slot.
  c.preFetchState = 1;
  return TRUE;
}

void VEKSimpleAudioStart() { SimpleControl.audioState = 1; }
void VEKSimpleAudioStop() { SimpleControl.audioState = 0; }

// Needs the sound stopped first, because resetStream rewinds the sound buffers that MixAudio reads
// from.
BOOL VEKSimpleLoadStop() {
  VekSimpleControl& c = SimpleControl;
  if (!c.open || c.audioState) return FALSE;
  const BOOL level = OSDisableInterrupts();
  c.preFetchState = 0;
  // Comes before resetStream, so the cancelled read is dealt with before its state is cleared.
  if (c.readProgress) DVDCancel(&c.fileInfo.cb);
  resetStream();
  c.curVolume = c.targetVolume;
  c.rampCount = 0;
  OSRestoreInterrupts(level);
  return TRUE;
}

// Keeps the stream going by itself: a finished read is recorded and the next one issued, until the
// ring is full or the movie ends.
void __VEKSimpleDVDCallback(s32 result, DVDFileInfo*) {
  VekSimpleControl& c = SimpleControl;
  // A cancelled read brought no frame, so the ring must not advance.
  if (result == DVD_RESULT_CANCELED) return;
  if (result < 0) {
    // The read is over either way: nothing is in flight any more.
    c.dvdError = 1;
    c.readProgress = 0;
    return;
  }
  // Cleared before continueReading, which would otherwise see a read in flight and return.
  c.readProgress = 0;
  frameArrived();
  continueReading();
}

// Returns 0 when a frame was decoded, 1 for a frame that does not decode, 2 when no frame is
// ready, 3 when the sound buffers are full, 4 for a track out of range. Only 0 releases the slot.
s32 VEKSimpleDecode(s32 audioTrack) {
  VekSimpleControl& c = SimpleControl;
  VekReadSlot& slot = c.readBuffer[c.nextDecodeIndex];
  if (!c.open || !slot.isValid) return 2;
  if (c.audioExist) {
    if (audioTrack < 0 || static_cast<u32>(audioTrack) >= c.audioInfo.sndNumTracks) return 4;
    // Tested before any decoding, so the picture does not run ahead of sound that has nowhere to
    // go.
    if (c.audioBuffer[c.audioDecodeIndex].validSample != 0) return 3;
  }
  // The component sizes come from the disc: each component must lie inside the frame.
  const u32 n = c.compInfo.numComponents;
  // 64-bit, so that sizes from the disc times the track count cannot wrap past the bounds check.
  // With video of 5000 bytes and two tracks of 200, video starts at 16, the tracks at 5016 and
  // 5216, and the frame ends at 5416.
  u64 at = frameHeaderBytes();
  for (u32 i = 0; i < n; ++i) {
    const u32 size = be32(slot.ptr + 8 + 4 * i);
    const bool audio = c.compInfo.frameComp[i] == VEK_COMPONENT_AUDIO;
    const u64 span = audio ? static_cast<u64>(size) * c.audioInfo.sndNumTracks : size;
    if (at + span > slot.size) return 1;
    const u8* data = slot.ptr + at;
    if (audio) {
      VekAudioSlot& out = c.audioBuffer[c.audioDecodeIndex];
      const u32 count = VEKAudioDecode(out.buffer, c.header.audioMaxSamples,
                                       data + static_cast<u64>(size) * static_cast<u32>(audioTrack), size, 0);
      // The mixer runs from an interrupt and must not see the new sample count with the old read
      // pointer.
      const BOOL level = OSDisableInterrupts();
      out.validSample = count;
      out.curPtr = out.buffer;
      OSRestoreInterrupts(level);
      // A frame without samples keeps its buffer free: playback only moves on past
      // buffers it has emptied, so skipping an empty one would stall the sound.
      if (count != 0) c.audioDecodeIndex = (c.audioDecodeIndex + 1) % VEK_AUDIO_BUFFERS;
    } else if (!VideoDecode(data, size, slot.frameNumber)) {
      return 1;
    }
    at += span;
  }
  // Must precede continueReading, which may be waiting for this very slot.
  slot.isValid = 0;
  c.nextDecodeIndex = (c.nextDecodeIndex + 1) % VEK_READ_BUFFERS;
  const BOOL level = OSDisableInterrupts();
  continueReading();
  OSRestoreInterrupts(level);
  return 0;
}

// Returns the number of the frame drawn, or -1 when nothing has been decoded since the stream was
// reset.
s32 VEKSimpleDrawCurrentFrame(GXRenderModeObj* rmode, u32 x, u32 y, u32 polygonW, u32 polygonH) {
  const VekSimpleControl& c = SimpleControl;
  if (c.textureSet.frameNumber < 0) return -1;
  VEKGXYuv2RgbSetup(rmode);
  VEKGXYuv2RgbDraw(c.textureSet.ytexture, c.textureSet.utexture, c.textureSet.vtexture, x, y, c.videoInfo.xSize,
                   c.videoInfo.ySize, polygonW, polygonH);
  VEKGXRestore();
  return c.textureSet.frameNumber;
}

BOOL VEKSimpleGetVideoInfo(VekVideoFormat* videoInfo) {
  if (!SimpleControl.open || !videoInfo) return FALSE;
  *videoInfo = SimpleControl.videoInfo;
  return TRUE;
}

// For a movie without sound the result is all zeros, as VEKSimpleOpen clears it.
BOOL VEKSimpleGetAudioInfo(VekAudioFormat* audioInfo) {
  if (!SimpleControl.open || !audioInfo) return FALSE;
  *audioInfo = SimpleControl.audioInfo;
  return TRUE;
}

// Runs once per DMA block: queues the other SoundBuffer half, then fills it while the current
// block plays, so mixing has to finish within one block.
void VEKAudioMixCallback() {
  BOOL level;
  constexpr u32 kBlockBytes = sizeof SoundBuffer[0];
  if (AudioSystem != 0) {
    if (AudioSystem == 1) {
      // Mode 1 mixes the block noted at the previous callback; the other mode mixes the one just
      // queued.
      if (LastAudioBuffer) CurAudioBuffer = LastAudioBuffer;
      if (OldAIDCallback) OldAIDCallback();
      LastAudioBuffer = AIGetDMAStartAddr();
    } else {
      if (OldAIDCallback) OldAIDCallback();
      CurAudioBuffer = AIGetDMAStartAddr();
    }
    SoundBufferIndex ^= 1;
    // Follows the chained callback, so that this address replaces the one that callback queued.
    AIInitDMA(SoundBuffer[SoundBufferIndex], kBlockBytes);
    // Mixing is long, so other interrupts are let in meanwhile.
    level = OSEnableInterrupts();
    // Drops stale cached copies, so the mixer reads what is in main memory.
    if (CurAudioBuffer) DCInvalidateRange(CurAudioBuffer, kBlockBytes);
    MixAudio(SoundBuffer[SoundBufferIndex], static_cast<const s16*>(CurAudioBuffer), VEK_OUTPUT_SAMPLES);
  } else {
    SoundBufferIndex ^= 1;
    AIInitDMA(SoundBuffer[SoundBufferIndex], kBlockBytes);
    level = OSEnableInterrupts();
    MixAudio(SoundBuffer[SoundBufferIndex], nullptr, VEK_OUTPUT_SAMPLES);
  }
  DCFlushRange(SoundBuffer[SoundBufferIndex], kBlockBytes);
  OSRestoreInterrupts(level);
}

// Counts in stereo samples and may span several sound buffers: for 160 with 100 left in the first,
// it takes 100, then 60 from the next.
void MixAudio(s16* destination, const s16* source, u32 sample) {
  VekSimpleControl& c = SimpleControl;
  if (c.open && c.audioState && c.audioExist) {
    while (sample > 0) {
      VekAudioSlot& in = c.audioBuffer[c.audioOutputIndex];
      if (in.validSample == 0) break;
      const u32 take = sample < in.validSample ? sample : in.validSample;
      for (u32 i = 0; i < take; ++i) {
        if (c.rampCount > 0) {
          c.rampCount -= 1;
          c.curVolume += c.deltaVolume;
        } else {
          // Landing on the target exactly removes rounding error built up during a ramp.
          c.curVolume = c.targetVolume;
        }
        s32 vol = static_cast<s32>(c.curVolume);
        // Holds the value to VolumeTable's index range.
        vol = vol < 0 ? 0 : vol > 127 ? 127 : vol;
        // The gain is a fraction of 32768: at volume 64 a sample of 10000 becomes 8321 * 10000 >>
        // 15 = 2539. Even full gain times -32768 fits 32 bits.
        const s32 g = VolumeTable[vol];
        for (int ch = 0; ch < 2; ++ch) {
          const s32 base = source ? *source++ : 0;
          *destination++ = clamp16(base + ((g * *in.curPtr++) >> 15));
        }
      }
      in.validSample -= take;
      sample -= take;
      // Moves on only from an emptied buffer, matching the order in which VEKSimpleDecode fills
      // them.
      if (in.validSample == 0) c.audioOutputIndex = (c.audioOutputIndex + 1) % VEK_AUDIO_BUFFERS;
    }
  }
  // What the movie does not cover is the audio system's own output, or silence.
  if (source) {
    // Both pointers have already moved past the mixed part, and sample holds what is left, at 4
    // bytes each.
    std::memcpy(destination, source, sample * 4);
  } else {
    std::memset(destination, 0, sample * 4);
  }
}
