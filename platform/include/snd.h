// SND sound system: song sequences and sound effects from pushed sound groups, auxiliary
// effects, master volume and streams. Streams play program-supplied data (PCM16 or
// DSP-ADPCM) out of a ring in auxiliary memory and ask for more through an update callback
// at interrupt time (on the host at pump points).
#pragma once

#include <cstdint>

#include "common/types.h"

typedef u32 SND_SEQID;
typedef u32 SND_VOICEID;
typedef u32 SND_STREAMID;
constexpr u32 SND_ID_ERROR = 0xFFFFFFFFu;

constexpr s32 SND_ERR_OK = 0;
constexpr s32 SND_ERR_NO_MEMORY = 1;
constexpr s32 SND_ERR_BAD_ARGS = 2;
constexpr s32 SND_ERR_ALREADY_INIT = 3;

struct SND_HOOKS {
  void* (*malloc)(u32 size);
  void (*free)(void* addr);
};
void sndSetHooks(const SND_HOOKS* hooks);

// voices = music + sfx at most; aramSize bytes of auxiliary memory are taken for samples
// and stream rings (the audio hardware must be started first: AIInit, ARInit, ARQInit).
s32 sndInit(u8 voices, u8 musicVoices, u8 sfxVoices, u8 studios, u32 flags, u32 aramSize);
void sndQuit();
BOOL sndIsInstalled();

// Makes group `gid` of the project available; FALSE for missing data or a group pushed twice.
BOOL sndPushGroup(void* project, u16 gid, void* samples, void* sampleDir, void* pool);
BOOL sndPopGroup();

constexpr u32 SND_OUTPUTMODE_MONO = 0;
constexpr u32 SND_OUTPUTMODE_STEREO = 1;
constexpr u32 SND_OUTPUTMODE_SURROUND = 2;
void sndOutputMode(u32 mode);
// Master volume of volume group `volGroup` (255: all) to `volume` over `time` ms.
void sndVolume(u16 volume, u16 time, u8 volGroup);

// Sequences (songs).
struct SND_PLAYPARA {
  u32 flags;
  u32 trackMute[2];
  u16 speed;
  u8 volume;
  u16 volumeTime;
};
SND_SEQID sndSeqPlayEx(u16 groupId, u16 songId, void* arrangement, SND_PLAYPARA* para, u8 studio);
void sndSeqStop(SND_SEQID seqId);
void sndSeqPause(SND_SEQID seqId);
void sndSeqContinue(SND_SEQID seqId);
// Nonzero while the sequence exists (playing or paused).
u32 sndSeqGetValid(SND_SEQID seqId);
constexpr u8 SND_SEQVOL_CONTINUE = 0;
constexpr u8 SND_SEQVOL_STOP = 1;
constexpr u8 SND_SEQVOL_PAUSE = 2;
// Volume to `volume` over `time` ms; at the end the sequence stops or pauses by `mode`.
void sndSeqVolume(u8 volume, u16 time, SND_SEQID seqId, u8 mode);

// Sound effects.
SND_VOICEID sndFXStartEx(u16 fxId, u8 volume, u8 pan, u8 studio);
void sndFXKeyOff(SND_VOICEID voiceId);
// The voice id while it sounds, SND_ID_ERROR once it has ended.
SND_VOICEID sndFXCheck(SND_VOICEID voiceId);
BOOL sndFXCtrl(SND_VOICEID voiceId, u8 controller, u8 value);

// Auxiliary effects of a studio.
constexpr u8 SND_AUX_REASON_BUFFERUPDATE = 0;
constexpr u8 SND_AUX_REASON_PARAMETERUPDATE = 1;
struct SND_AUX_INFO {
  s32* left;
  s32* right;
  s32* surround;
};
typedef void (*SND_AUX_CALLBACK)(u8 reason, SND_AUX_INFO* info, void* user);

struct SND_AUX_REVERBHI {
  BOOL tempDisableFX;
  f32 coloration;
  f32 mix;
  f32 time;
  f32 damping;
  f32 preDelay;
  f32 crosstalk;
  BOOL prepared;
};
struct SND_AUX_CHORUS {
  u32 baseDelay;
  u32 variation;
  u32 period;
  BOOL prepared;
};
struct SND_AUX_DELAY {
  u32 delay[3];     // ms, left, right, surround
  u32 feedback[3];  // percent
  u32 output[3];    // percent
  BOOL prepared;
};
BOOL sndAuxCallbackPrepareReverbHI(SND_AUX_REVERBHI* rev);
BOOL sndAuxCallbackShutdownReverbHI(SND_AUX_REVERBHI* rev);
void sndAuxCallbackReverbHI(u8 reason, SND_AUX_INFO* info, void* user);
BOOL sndAuxCallbackPrepareChorus(SND_AUX_CHORUS* cho);
BOOL sndAuxCallbackShutdownChorus(SND_AUX_CHORUS* cho);
void sndAuxCallbackChorus(u8 reason, SND_AUX_INFO* info, void* user);
BOOL sndAuxCallbackPrepareDelay(SND_AUX_DELAY* del);
BOOL sndAuxCallbackShutdownDelay(SND_AUX_DELAY* del);
void sndAuxCallbackDelay(u8 reason, SND_AUX_INFO* info, void* user);
void sndSetAuxProcessingCallbacks(u8 studio, SND_AUX_CALLBACK auxA, void* userA, u8 midiA, SND_SEQID seqA,
                                  SND_AUX_CALLBACK auxB, void* userB, u8 midiB, SND_SEQID seqB);

// Streams.
struct SND_ADPCMSTREAM_INFO {
  s16 coefTab[8][2];
};
constexpr u32 SND_STREAM_ADPCM = 0x1;
constexpr u32 SND_STREAM_INACTIVE = 0x10000;
constexpr u32 SND_STREAM_MANUALARAMUPD = 0x20000;
// Called with the ring regions played since the samples last supplied (the second region
// after a wrap, else length 0); returns the samples the program has now supplied, which
// are taken from the start of the first region.
typedef u32 (*SND_STREAM_UPDATE_CALLBACK)(void* buffer1, u32 len1, void* buffer2, u32 len2, uintptr_t user);
// `samples` of the ring (a multiple of 14 for ADPCM); `buffer` is the main-memory copy.
SND_STREAMID sndStreamAllocEx(u8 prio, void* buffer, u32 samples, u32 frq, u8 vol, u8 pan, u8 span, u8 auxA, u8 auxB,
                              u8 studio, u32 flags, SND_STREAM_UPDATE_CALLBACK callback, uintptr_t user,
                              const SND_ADPCMSTREAM_INFO* adpcmInfo);
void sndStreamFree(SND_STREAMID id);
// Starts the stream from the start of its ring; FALSE for an unknown id or one active.
BOOL sndStreamActivate(SND_STREAMID id);
void sndStreamDeactivate(SND_STREAMID id);
void sndStreamMixParameterEx(SND_STREAMID id, u8 vol, u8 pan, u8 span, u8 auxA, u8 auxB);
void sndStreamFrq(SND_STREAMID id, u32 frq);
BOOL sndStreamADPCMParameter(SND_STREAMID id, const SND_ADPCMSTREAM_INFO* info);
// Copies samples [off1, off1 + len1) and [off2, off2 + len2) of the main-memory buffer to
// the ring in auxiliary memory (ADPCM offsets and lengths a multiple of 14).
void sndStreamARAMUpdate(SND_STREAMID id, u32 off1, u32 len1, u32 off2, u32 len2);
