// The SND stand-in's state, shared by its files: the sound system's own settings and
// groups, its songs, effects and streams, and the call log (snd.cpp: the system, songs and
// effects; stream.cpp: the streams; mixer.cpp: the mix of what sounds and its WAV file).
#pragma once

#include <deque>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/dspadpcm.h"
#include "common/types.h"
#include "platform/include/host.h"
#include "platform/include/os.h"
#include "platform/include/snd.h"
#include "platform/snd/bank.h"

namespace sndhost {

constexpr u32 kStreamSlots = 16;
constexpr u32 kCallsKept = 4096;

// A note of a song as the mix plays it, in song time in mix units (timer ticks x the mix
// rate): its sample from `start` on, for `duration` (0: the sample's length); it is heard
// no later than `stop`.
struct SeqNote {
  s64 start = 0, duration = 0, stop = 0;
  u16 sample = 0;
  u8 volume = 127, pan = 64;
};

struct Seq {
  u16 group = 0, song = 0;
  bool valid = false;
  bool paused = false;
  u32 endRetrace = 0;  // 0: plays until stopped (or until `endTime`)
  u32 pausedAt = 0;
  OSTime pausedTime = 0;
  // The arrangement's notes over the group's samples, from virtual time `begin` on (moved
  // on by the time paused), `length` long (mix units); a song that does not loop ends at
  // `endTime`.
  std::vector<SeqNote> notes;
  std::vector<BankSample> samples;
  s64 length = 0;
  bool loops = false;
  OSTime begin = 0, endTime = 0;
  bool stopped = false;  // stopped before its end: silent from the next mix on
  f32 volume = 127.0f;
  // Fade in progress: from `fadeFrom` to `fadeTo` between the two times.
  bool fading = false;
  f32 fadeFrom = 0.0f, fadeTo = 0.0f;
  OSTime fadeStart = 0, fadeEnd = 0;
  u8 fadeMode = SND_SEQVOL_CONTINUE;
};

struct Fx {
  bool sounding = false;
  u32 endRetrace = 0;  // 0: sounds until stopped (or until `endTime`)
  // The effect's sample from virtual time `start` on, when the groups hold it.
  bool voiced = false;
  bool stopped = false;  // keyed off: silent from the next mix on
  BankSample sample;
  OSTime start = 0, endTime = 0;
  u8 volume = 127, pan = 64;
  u8 gain = 127;  // the effect's own volume in the project
};

struct Stream {
  bool allocated = false;
  bool active = false;
  u8* buffer = nullptr;  // the program's main-memory copy
  u32 samples = 0;
  u32 frq = 0;
  u8 vol = 0, pan = 64;
  bool adpcm = false;
  SND_STREAM_UPDATE_CALLBACK callback = nullptr;
  uintptr_t user = 0;
  s16 coef[8][2] = {};
  u32 ringAddr = 0;
  u64 frac = 0;
  u64 played = 0;
  u64 supplied = 0;
  // The stream's sample clock: sample `anchorSample` starts at audio time `anchor` (set at
  // activation and at a change of rate); `played` follows it exactly.
  OSTime anchor = 0;
  u64 anchorSample = 0;
  // The last samples played (`tail[1]` is sample played - 1), for the mix's interpolation.
  s16 tail[2] = {};
  u32 tailHeld = 0;
  DspAdpcmHistory history;
  std::vector<s16> capture;
};

// Sample data a push copied into auxiliary memory: from where, to where, how many bytes.
struct SampleCopy {
  const void* data;
  u32 base, bytes;
};

struct Snd {
  bool installed = false;
  SND_HOOKS hooks{nullptr, nullptr};
  void* work = nullptr;
  u32 aramBase = 0, aramSize = 0, aramUsed = 0;
  u8 musicVoices = 0, sfxVoices = 0;
  std::vector<u16> groups;
  std::vector<BankGroup> banks;          // the sounds of each group pushed, in push order
  std::vector<SampleCopy> sampleCopies;  // sample data copied: where to
  // The songs and effects that may still sound, by id (ids counted up from 0); one that
  // has ended is forgotten once the mix is past it.
  std::map<SND_SEQID, Seq> seqs;
  std::map<SND_VOICEID, Fx> fx;
  SND_SEQID nextSeq = 0;
  SND_VOICEID nextFx = 0;
  Stream streams[kStreamSlots];
  u32 outputMode = SND_OUTPUTMODE_STEREO;
  u16 masterVolume = 127;
  // The call log: every call counted by name, the latest kCallsKept of them kept.
  std::deque<HostSndCall> calls;
  u32 callCount = 0;
  std::map<std::string, u32> callsOf;
  std::map<s32, u32> songLength, fxLength;  // key -1: the default
  u32 refuseFx = 0;
  std::set<std::string> reported;  // damaged sound data named so far
};

extern Snd snd;

// Records a call with its integer arguments (at most six).
void record(const char* name, std::initializer_list<s64> args);
inline s64 addr(const void* p) { return static_cast<s64>(reinterpret_cast<uintptr_t>(p)); }

// Brings a sequence up to now: its own end (the model's time silences it; the end of its
// arrangement plays out in the mix), then its fade.
void seqUpdate(Seq& s);

// Forgets the songs and effects that have ended and that the mix, now at virtual time `to`,
// no longer hears.
void forgetEnded(OSTime to);

// The next `n` samples of an active stream, decoded (and kept in its capture); then, once
// the mix has taken them, streamPlayed counts them as played: the stream keeps its last two
// for the mix and asks the program to refill what was played.
std::vector<s16> streamNext(Stream& s, u64 n);
void streamPlayed(Stream& s, const std::vector<s16>& chunk);

}  // namespace sndhost
