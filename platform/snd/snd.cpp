// SND sound system stand-in: every call recorded with the ids it hands out. Songs and
// effects sound what the pushed groups' sound data hold (the host's own format,
// common/sndbank.h) and end with it, or after a settable time (or when a test ends them);
// fades follow virtual time; streams play their ring out of auxiliary memory, decoding
// DSP-ADPCM (or 16-bit PCM) into a capture per stream. When asked, everything that sounds
// is mixed into a WAV file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/include/ar.h"
#include "common/byteorder.h"
#include "common/dspadpcm.h"
#include "platform/include/host.h"
#include "platform/host/internal.h"
#include "platform/include/os.h"
#include "platform/include/snd.h"
#include "platform/include/vi.h"
#include "platform/snd/bank.h"
#include "platform/snd/wavout.h"

namespace {

constexpr u32 kStreamSlots = 16;
constexpr u32 kWorkBytes = 1024;  // the system's own block, taken through the hooks

struct Seq {
  u16 group = 0, song = 0;
  bool valid = false;
  bool paused = false;
  u32 endRetrace = 0;  // 0: plays until stopped (or until `endTime`)
  u32 pausedAt = 0;
  OSTime pausedTime = 0;
  // The arrangement's notes over the group's samples, from virtual time `begin` on (moved
  // on by the time paused); a song that does not loop ends at `endTime`.
  sndbank::Song arrangement;
  std::vector<BankSample> samples;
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

// The mix of what sounds, written to the WAV file from its opening on at a fixed rate.
constexpr u32 kMixRate = 32000;
struct Mixer {
  WavOut wav;
  bool running = false;  // the file has started: mix frame 0 is at `origin`
  OSTime origin = 0;
  u64 written = 0;  // mix frames written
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
  u8 sfxVoices = 0;
  std::vector<u16> groups;
  std::vector<BankGroup> banks;          // the sounds of each group pushed, in push order
  std::vector<SampleCopy> sampleCopies;  // sample data copied: where to
  std::vector<Seq> seqs;                 // index = id
  std::vector<Fx> fx;                    // index = id
  Stream streams[kStreamSlots];
  u32 outputMode = SND_OUTPUTMODE_STEREO;
  u16 masterVolume = 127;
  std::vector<HostSndCall> calls;
  std::map<s32, u32> songLength, fxLength;  // key -1: the default
  u32 refuseFx = 0;
};

Snd snd;
Mixer mixer;

void record(const char* name, std::initializer_list<s64> args) {
  HostSndCall c{name, {}, VIGetRetraceCount()};
  size_t i = 0;
  for (s64 a : args) {
    if (i < 6) c.args[i++] = a;
  }
  snd.calls.push_back(c);
}
s64 addr(const void* p) { return static_cast<s64>(reinterpret_cast<uintptr_t>(p)); }

// The time the sound is due to end: `start` plus `samples` at `rate`, rounded up.
OSTime soundEnd(OSTime start, u64 samples, u32 rate) {
  return start + static_cast<OSTime>((samples * OS_TIMER_CLOCK + rate - 1) / rate);
}

bool lengthSet(const std::map<s32, u32>& m, s32 id) { return m.count(id) != 0 || m.count(-1) != 0; }

u32 lengthFor(const std::map<s32, u32>& m, s32 id) {
  auto it = m.find(id);
  if (it == m.end()) it = m.find(-1);
  return it == m.end() ? 0 : it->second;
}

// Brings a sequence up to now: its own end (the model's time silences it; the end of its
// arrangement plays out in the mix), then its fade.
void seqUpdate(Seq& s) {
  if (!s.valid) return;
  const u32 now = VIGetRetraceCount();
  const bool modelEnd = s.endRetrace != 0 && static_cast<s32>(now - s.endRetrace) >= 0;
  if (!s.paused && (modelEnd || (s.endTime != 0 && OSGetTime() >= s.endTime))) {
    s.valid = false;
    s.stopped = modelEnd;
    return;
  }
  if (s.fading) {
    const OSTime t = OSGetTime();
    if (t >= s.fadeEnd) {
      s.volume = s.fadeTo;
      s.fading = false;
      if (s.fadeMode == SND_SEQVOL_STOP) s.valid = false, s.stopped = true;
      if (s.fadeMode == SND_SEQVOL_PAUSE) {
        s.paused = true;
        s.pausedAt = now;
        s.pausedTime = t;
      }
    } else {
      const f32 part = static_cast<f32>(t - s.fadeStart) / static_cast<f32>(s.fadeEnd - s.fadeStart);
      s.volume = s.fadeFrom + (s.fadeTo - s.fadeFrom) * part;
    }
  }
}

Seq* seqFind(SND_SEQID id) {
  if (id >= snd.seqs.size()) return nullptr;
  seqUpdate(snd.seqs[id]);
  return &snd.seqs[id];
}

Fx* fxFind(SND_VOICEID id) {
  if (id >= snd.fx.size()) return nullptr;
  Fx& f = snd.fx[id];
  const bool modelEnd = f.endRetrace != 0 && static_cast<s32>(VIGetRetraceCount() - f.endRetrace) >= 0;
  if (f.sounding && (modelEnd || (f.endTime != 0 && OSGetTime() >= f.endTime))) {
    f.sounding = false;
    f.stopped = modelEnd;
  }
  return &f;
}

u32 fxSounding() {
  u32 n = 0;
  for (SND_VOICEID i = 0; i < snd.fx.size(); ++i) n += fxFind(i)->sounding ? 1 : 0;
  return n;
}

Stream* streamFind(SND_STREAMID id) {
  return id < kStreamSlots && snd.streams[id].allocated ? &snd.streams[id] : nullptr;
}

// Bytes of `samples` samples of the stream's data (ADPCM: 8-byte frames of 14 samples).
u32 streamBytes(const Stream& s, u32 samples) { return s.adpcm ? samples / 14 * 8 : samples * 2; }

s16 clamp16(s32 v) { return static_cast<s16>(std::clamp(v, -32768, 32767)); }

// Decodes sample `pos` of the ring from auxiliary memory.
s16 streamDecode(Stream& s, u32 pos) {
  const u8* ring = hostArBytes(s.ringAddr, streamBytes(s, s.samples));
  if (!ring) return 0;
  if (!s.adpcm) return static_cast<s16>(be16(ring + pos * 2));
  return dspAdpcmSample(ring + pos / kDspAdpcmFrameSamples * kDspAdpcmFrameBytes, pos % kDspAdpcmFrameSamples, s.coef,
                        s.history);
}

// Mix frames that have played out by virtual time `t`.
u64 mixFramesBy(OSTime t) {
  return t > mixer.origin ? static_cast<u64>(t - mixer.origin) * kMixRate / OS_TIMER_CLOCK : 0;
}

// Adds `v` at volume `vol` and pan `pan` (0 left, 127 right) to stereo frame `frame`.
void mixAdd(s32* frame, s32 v, u8 vol, u8 pan) {
  const s32 scaled = v * vol / 127;
  const s32 p = std::min<s32>(pan, 127);
  frame[0] += scaled * (127 - p) / 127;
  frame[1] += scaled * p / 127;
}

// The time from `start` to the end of mix frame `m`, in timer ticks x the mix rate (exact).
s64 mixSpan(OSTime start, u64 m) {
  return static_cast<s64>(m + 1) * OS_TIMER_CLOCK - (start - mixer.origin) * kMixRate;
}

// Positions in a sound: samples x kPosOne, so that one mix frame at any rate is a whole number.
constexpr s64 kPosOne = static_cast<s64>(OS_TIMER_CLOCK) * kMixRate;

s64 floorDiv(s64 a, s64 b) { return a / b - (a % b < 0 ? 1 : 0); }

// Where a sound is heard: between its samples `k` and `k` + 1, `part` / kPosOne of the way.
struct SoundPos {
  s64 k = 0, part = 0;
};

// The position heard `span` (mixSpan units, > 0) into a sound at `rate`: the sound heard
// runs two samples behind the samples played, so that each value heard lies between the
// last two samples that have played out by then and the mix never needs a sample still to
// play (samples before the first are silent). Exact in integers, so that at equal rates
// every sample is passed at the same part whatever the phase of the two clocks.
SoundPos soundPosAt(s64 span, u32 rate) {
  __extension__ typedef __int128 s128;
  const s128 p = static_cast<s128>(span) * rate;  // > 0
  const s64 whole = static_cast<s64>(p / kPosOne);
  return {whole - 2, static_cast<s64>(p % kPosOne)};
}

// The value `part` / kPosOne of the way from sample value `a` to `b`, rounded: linear
// interpolation, which keeps a sound at a lower rate than the mix's from being imaged
// up to the mix's Nyquist frequency as holding each sample would.
s32 soundValue(s32 a, s32 b, s64 part) {
  return static_cast<s32>(floorDiv(a * (kPosOne - part) + b * part + kPosOne / 2, kPosOne));
}

// Adds an effect's sample to the mix frames from `m0` on.
void fxMix(const Fx& f, s32* mix, u64 m0, u64 frames) {
  auto value = [&](s64 k) { return bankSampleValue(f.sample, k) * f.gain / 127; };
  for (u64 i = 0; i < frames; ++i) {
    const s64 span = mixSpan(f.start, m0 + i);
    if (span <= 0) continue;
    const SoundPos pos = soundPosAt(span, f.sample.rate);
    if (pos.k >= static_cast<s64>(f.sample.length)) break;
    mixAdd(&mix[i * 2], soundValue(value(pos.k), value(pos.k + 1), pos.part), f.volume, f.pan);
  }
}

// Adds a song's notes to the mix frames from `m0` on: each note's sample from its start for
// its duration (or the sample's length), the whole song again from its length on when it
// loops.
void seqMix(const Seq& q, s32* mix, u64 m0, u64 frames) {
  const s64 length = OSMillisecondsToTicks(q.arrangement.lengthMs) * kMixRate;
  const bool loops = (q.arrangement.flags & sndbank::kSongLoops) != 0;
  const u8 volume = static_cast<u8>(q.volume);
  for (u64 i = 0; i < frames; ++i) {
    s64 t = mixSpan(q.begin, m0 + i);
    if (t <= 0) continue;
    if (loops) {
      t %= length;
    } else if (t > length) {
      break;
    }
    for (const sndbank::Note& n : q.arrangement.notes) {
      const s64 into = t - OSMillisecondsToTicks(n.startMs) * kMixRate;
      if (into <= 0 || n.sample >= q.samples.size()) continue;
      if (n.durationMs != 0 && into > OSMillisecondsToTicks(n.durationMs) * kMixRate) continue;
      const BankSample& smp = q.samples[n.sample];
      const SoundPos pos = soundPosAt(into, smp.rate);
      if (pos.k >= static_cast<s64>(smp.length)) continue;
      auto value = [&](s64 k) { return bankSampleValue(smp, k) * n.volume / 127; };
      mixAdd(&mix[i * 2], soundValue(value(pos.k), value(pos.k + 1), pos.part), volume, n.pan);
    }
  }
}

// The stream's clock starts now; audio time before it plays nothing of the stream.
void streamAnchor(Stream& s) {
  s.anchor = std::max(hostAudioClock(), OSGetTime());
  s.anchorSample = s.played;
  s.frac = 0;
}

// Plays `n` samples of an active stream: decode and capture them, mix the stream into
// `frames` mix frames from mix frame `m0` on (when `mix` is given), then report the played
// regions to the program.
void streamPlay(Stream& s, u64 n, s32* mix, u64 m0, u64 frames) {
  if (s.samples == 0) return;
  const u64 p0 = s.played;
  std::vector<s16> chunk(n);
  for (u64 i = 0; i < n; ++i) chunk[i] = streamDecode(s, static_cast<u32>((p0 + i) % s.samples));
  s.capture.insert(s.capture.end(), chunk.begin(), chunk.end());
  // Sample `k` of the stream: in the chunk, or one of the last two played before it (the
  // frames of this span need no other); silence before the stream began.
  auto value = [&](s64 k) -> s32 {
    const s64 into = k - static_cast<s64>(p0);
    if (into >= 0) return into < static_cast<s64>(n) ? chunk[static_cast<size_t>(into)] : 0;
    return into >= -static_cast<s64>(s.tailHeld) ? s.tail[2 + into] : 0;
  };
  for (u64 f = 0; mix && f < frames; ++f) {
    const s64 span = mixSpan(s.anchor, m0 + f);
    if (span <= 0) continue;
    SoundPos pos = soundPosAt(span, s.frq);
    pos.k += static_cast<s64>(s.anchorSample);
    mixAdd(&mix[f * 2], soundValue(value(pos.k), value(pos.k + 1), pos.part), s.vol, s.pan);
  }
  if (n == 0) return;
  s.tail[0] = n >= 2 ? chunk[n - 2] : s.tail[1];
  s.tail[1] = chunk.back();
  s.tailHeld = std::min<u32>(s.tailHeld + static_cast<u32>(std::min<u64>(n, 2)), 2);
  s.played += n;
  if (!s.callback) {
    s.supplied = s.played;
    return;
  }
  const u64 pending = std::min<u64>(s.played - s.supplied, s.samples);
  const u32 from = static_cast<u32>(s.supplied % s.samples);
  const u32 len1 = static_cast<u32>(std::min<u64>(pending, s.samples - from));
  const u32 len2 = static_cast<u32>(pending - len1);
  const u32 b1 = streamBytes(s, from);
  const u32 got = s.callback(s.buffer + b1, len1, len2 ? s.buffer : nullptr, len2, s.user);
  s.supplied += std::min<u64>(got, pending);
}

}  // namespace

void hostSndResetState() {
  mixer.wav.close();
  mixer.running = false;
  mixer.origin = 0;
  mixer.written = 0;
  snd.~Snd();
  new (&snd) Snd();
}

void hostSndAdvance(OSTime from, OSTime to) {
  if (to <= from) return;
  const u64 m0 = mixer.written;
  const u64 m1 = mixer.wav.isOpen() && mixer.running ? std::max(m0, mixFramesBy(to)) : m0;
  std::vector<s32> mix((m1 - m0) * 2, 0);
  if (snd.installed) {
    for (Stream& s : snd.streams) {
      if (!s.allocated || !s.active || s.anchor >= to) continue;
      s.frac += static_cast<u64>(to - std::max(from, s.anchor)) * s.frq;
      const u64 n = s.frac / OS_TIMER_CLOCK;
      s.frac %= OS_TIMER_CLOCK;
      streamPlay(s, n, mix.empty() ? nullptr : mix.data(), m0, m1 - m0);
    }
    if (!mix.empty()) {
      // Each sound plays to its own end within the span (the end checks of the program
      // see it ended from its end time on).
      for (const Fx& f : snd.fx) {
        if (f.voiced && !f.stopped) fxMix(f, mix.data(), m0, m1 - m0);
      }
      for (Seq& q : snd.seqs) {
        if (q.valid) seqUpdate(q);  // the fade's volume now
        if (!q.stopped && !q.paused && !q.samples.empty()) seqMix(q, mix.data(), m0, m1 - m0);
      }
    }
  }
  if (mix.empty()) return;
  // The master volume, and in mono both sides the same.
  for (size_t i = 0; i < mix.size(); i += 2) {
    s32& l = mix[i];
    s32& r = mix[i + 1];
    if (snd.outputMode == SND_OUTPUTMODE_MONO) l = r = (l + r) / 2;
    l = l * snd.masterVolume / 127;
    r = r * snd.masterVolume / 127;
  }
  std::vector<s16> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) out[i] = clamp16(mix[i]);
  mixer.wav.write(out.data(), m1 - m0);
  mixer.written = m1;
}

// ---- System ---------------------------------------------------------------------------
void sndSetHooks(const SND_HOOKS* hooks) {
  record("sndSetHooks", {addr(hooks)});
  if (hooks) snd.hooks = *hooks;
}

s32 sndInit(u8 voices, u8 musicVoices, u8 sfxVoices, u8 studios, u32 flags, u32 aramSize) {
  record("sndInit", {voices, musicVoices, sfxVoices, studios, flags, aramSize});
  if (snd.installed) return SND_ERR_ALREADY_INIT;
  if (musicVoices + sfxVoices > voices || studios == 0) return SND_ERR_BAD_ARGS;
  const u32 base = ARCheckInit() ? ARAlloc(aramSize) : 0xFFFFFFFFu;
  if (base == 0xFFFFFFFFu) return SND_ERR_NO_MEMORY;
  snd.work = snd.hooks.malloc ? snd.hooks.malloc(kWorkBytes) : nullptr;
  if (snd.hooks.malloc && !snd.work) return SND_ERR_NO_MEMORY;
  snd.installed = true;
  snd.aramBase = base;
  snd.aramSize = aramSize;
  snd.aramUsed = 0;
  snd.sfxVoices = sfxVoices;
  snd.masterVolume = 127;
  hostAudioStartClock();
  return SND_ERR_OK;
}

void sndQuit() {
  record("sndQuit", {});
  if (!snd.installed) return;
  if (snd.work && snd.hooks.free) snd.hooks.free(snd.work);
  snd.work = nullptr;
  snd.installed = false;
  snd.groups.clear();
  snd.banks.clear();
  snd.sampleCopies.clear();
  for (Seq& s : snd.seqs) s.valid = false, s.stopped = true;
  for (Fx& f : snd.fx) f.sounding = false, f.stopped = true;
  for (Stream& s : snd.streams) s = Stream{};
}

BOOL sndIsInstalled() { return snd.installed; }

BOOL sndPushGroup(void* project, u16 gid, void* samples, void* sampleDir, void* pool) {
  record("sndPushGroup", {addr(project), gid, addr(samples), addr(sampleDir), addr(pool)});
  if (!snd.installed || !project || !samples || !sampleDir || !pool) return FALSE;
  if (std::find(snd.groups.begin(), snd.groups.end(), gid) != snd.groups.end()) return FALSE;
  BankPlace place{snd.aramBase + snd.aramUsed, snd.aramSize - snd.aramUsed};
  for (const SampleCopy& c : snd.sampleCopies) {
    if (c.data == samples) place.reuseBase = c.base, place.reuseBytes = c.bytes;
  }
  BankGroup bank;
  u32 copied = 0;
  if (!bankRead(gid, project, samples, sampleDir, pool, place, &bank, &copied)) return FALSE;
  if (copied) {
    snd.sampleCopies.push_back({samples, place.base, copied});
    snd.aramUsed += (copied + 31) & ~31u;
  }
  snd.groups.push_back(gid);
  snd.banks.push_back(std::move(bank));
  return TRUE;
}

BOOL sndPopGroup() {
  record("sndPopGroup", {});
  if (snd.groups.empty()) return FALSE;
  snd.groups.pop_back();
  snd.banks.pop_back();
  return TRUE;
}

void sndOutputMode(u32 mode) {
  record("sndOutputMode", {mode});
  snd.outputMode = mode;
}

void sndVolume(u16 volume, u16 time, u8 volGroup) {
  record("sndVolume", {volume, time, volGroup});
  snd.masterVolume = volume;
}

// ---- Sequences ------------------------------------------------------------------------
SND_SEQID sndSeqPlayEx(u16 groupId, u16 songId, void* arrangement, SND_PLAYPARA* para, u8 studio) {
  const bool ok =
      snd.installed && arrangement && std::find(snd.groups.begin(), snd.groups.end(), groupId) != snd.groups.end();
  SND_SEQID id = SND_ID_ERROR;
  if (ok) {
    id = static_cast<SND_SEQID>(snd.seqs.size());
    Seq s;
    s.group = groupId;
    s.song = songId;
    s.valid = true;
    if (para) s.volume = std::min<f32>(para->volume, 127.0f);
    const u32 len = lengthFor(snd.songLength, songId);
    s.endRetrace = len ? VIGetRetraceCount() + len : 0;
    s.begin = std::max(hostAudioClock(), OSGetTime());
    const BankGroup& bank =
        snd.banks[static_cast<size_t>(std::find(snd.groups.begin(), snd.groups.end(), groupId) - snd.groups.begin())];
    if (sndbank::readSong(static_cast<const u8*>(arrangement), bankReadable(arrangement), &s.arrangement)) {
      s.samples = bank.samples;
      const bool loops = (s.arrangement.flags & sndbank::kSongLoops) != 0;
      if (!loops && !lengthSet(snd.songLength, songId)) {
        s.endTime = s.begin + OSMillisecondsToTicks(s.arrangement.lengthMs);
        if (s.endTime == s.begin) s.endTime = s.begin + 1;  // an empty song ends at once
      }
    }
    snd.seqs.push_back(s);
  }
  record("sndSeqPlayEx", {groupId, songId, addr(arrangement), addr(para), studio, static_cast<s64>(id)});
  return id;
}

void sndSeqStop(SND_SEQID seqId) {
  record("sndSeqStop", {seqId});
  if (Seq* s = seqFind(seqId)) s->valid = false, s->stopped = true;
}

void sndSeqPause(SND_SEQID seqId) {
  record("sndSeqPause", {seqId});
  Seq* s = seqFind(seqId);
  if (!s || !s->valid || s->paused) return;
  s->paused = true;
  s->pausedAt = VIGetRetraceCount();
  s->pausedTime = OSGetTime();
}

void sndSeqContinue(SND_SEQID seqId) {
  record("sndSeqContinue", {seqId});
  Seq* s = seqFind(seqId);
  if (!s || !s->valid || !s->paused) return;
  s->paused = false;
  // Time paused does not count towards the song's end.
  if (s->endRetrace != 0) s->endRetrace += VIGetRetraceCount() - s->pausedAt;
  const OSTime paused = OSGetTime() - s->pausedTime;
  s->begin += paused;
  if (s->endTime != 0) s->endTime += paused;
}

u32 sndSeqGetValid(SND_SEQID seqId) {
  Seq* s = seqFind(seqId);
  return s && s->valid ? 1 : 0;
}

void sndSeqVolume(u8 volume, u16 time, SND_SEQID seqId, u8 mode) {
  record("sndSeqVolume", {volume, time, seqId, mode});
  Seq* s = seqFind(seqId);
  if (!s || !s->valid) return;
  s->fading = true;
  s->fadeFrom = s->volume;
  s->fadeTo = std::min<f32>(volume, 127.0f);
  s->fadeStart = OSGetTime();
  s->fadeEnd = s->fadeStart + OSMillisecondsToTicks(time);
  s->fadeMode = mode;
  seqUpdate(*s);
}

// ---- Sound effects --------------------------------------------------------------------
SND_VOICEID sndFXStartEx(u16 fxId, u8 volume, u8 pan, u8 studio) {
  SND_VOICEID id = SND_ID_ERROR;
  if (snd.refuseFx > 0) {
    --snd.refuseFx;
  } else if (snd.installed && fxSounding() < snd.sfxVoices) {
    id = static_cast<SND_VOICEID>(snd.fx.size());
    const u32 len = lengthFor(snd.fxLength, fxId);
    Fx f;
    f.sounding = true;
    f.endRetrace = len ? VIGetRetraceCount() + len : 0;
    // The effect of the latest group pushed that has it.
    for (auto g = snd.banks.rbegin(); g != snd.banks.rend() && !f.voiced; ++g) {
      for (const sndbank::Effect& e : g->effects) {
        if (e.fxId != fxId) continue;
        f.voiced = true;
        f.sample = g->samples[e.sample];
        f.start = std::max(hostAudioClock(), OSGetTime());
        f.volume = std::min<u8>(volume, 127);
        f.gain = std::min<u8>(e.volume, 127);
        f.pan = pan;
        if (!lengthSet(snd.fxLength, fxId)) f.endTime = soundEnd(f.start, f.sample.length, f.sample.rate);
        break;
      }
    }
    snd.fx.push_back(f);
  }
  record("sndFXStartEx", {fxId, volume, pan, studio, static_cast<s64>(id)});
  return id;
}

void sndFXKeyOff(SND_VOICEID voiceId) {
  record("sndFXKeyOff", {voiceId});
  if (Fx* f = fxFind(voiceId)) f->sounding = false, f->stopped = true;
}

SND_VOICEID sndFXCheck(SND_VOICEID voiceId) {
  Fx* f = fxFind(voiceId);
  return f && f->sounding ? voiceId : SND_ID_ERROR;
}

BOOL sndFXCtrl(SND_VOICEID voiceId, u8 controller, u8 value) {
  record("sndFXCtrl", {voiceId, controller, value});
  Fx* f = fxFind(voiceId);
  if (!f || !f->sounding) return FALSE;
  if (controller == 7) f->volume = std::min<u8>(value, 127);  // volume
  if (controller == 10) f->pan = std::min<u8>(value, 127);    // pan
  return TRUE;
}

// ---- Auxiliary effects ----------------------------------------------------------------
BOOL sndAuxCallbackPrepareReverbHI(SND_AUX_REVERBHI* rev) {
  record("sndAuxCallbackPrepareReverbHI", {addr(rev)});
  if (!rev || rev->time <= 0.0f || rev->mix < 0.0f || rev->mix > 1.0f) return FALSE;
  rev->prepared = TRUE;
  return TRUE;
}
BOOL sndAuxCallbackShutdownReverbHI(SND_AUX_REVERBHI* rev) {
  record("sndAuxCallbackShutdownReverbHI", {addr(rev)});
  if (!rev) return FALSE;
  rev->prepared = FALSE;
  return TRUE;
}
void sndAuxCallbackReverbHI(u8, SND_AUX_INFO*, void*) {}

BOOL sndAuxCallbackPrepareChorus(SND_AUX_CHORUS* cho) {
  record("sndAuxCallbackPrepareChorus", {addr(cho)});
  if (!cho) return FALSE;
  cho->prepared = TRUE;
  return TRUE;
}
BOOL sndAuxCallbackShutdownChorus(SND_AUX_CHORUS* cho) {
  record("sndAuxCallbackShutdownChorus", {addr(cho)});
  if (!cho) return FALSE;
  cho->prepared = FALSE;
  return TRUE;
}
void sndAuxCallbackChorus(u8, SND_AUX_INFO*, void*) {}

BOOL sndAuxCallbackPrepareDelay(SND_AUX_DELAY* del) {
  record("sndAuxCallbackPrepareDelay", {addr(del)});
  if (!del) return FALSE;
  del->prepared = TRUE;
  return TRUE;
}
BOOL sndAuxCallbackShutdownDelay(SND_AUX_DELAY* del) {
  record("sndAuxCallbackShutdownDelay", {addr(del)});
  if (!del) return FALSE;
  del->prepared = FALSE;
  return TRUE;
}
void sndAuxCallbackDelay(u8, SND_AUX_INFO*, void*) {}

void sndSetAuxProcessingCallbacks(u8 studio, SND_AUX_CALLBACK auxA, void* userA, u8 midiA, SND_SEQID seqA,
                                  SND_AUX_CALLBACK auxB, void* userB, u8 midiB, SND_SEQID seqB) {
  record("sndSetAuxProcessingCallbacks",
         {studio, addr(reinterpret_cast<void*>(auxA)), addr(userA), addr(reinterpret_cast<void*>(auxB)), addr(userB),
          (static_cast<s64>(midiA) << 40) | (static_cast<s64>(seqA) << 8) | midiB});
  (void)seqB;
}

// ---- Streams --------------------------------------------------------------------------
SND_STREAMID sndStreamAllocEx(u8 prio, void* buffer, u32 samples, u32 frq, u8 vol, u8 pan, u8 span, u8 auxA, u8 auxB,
                              u8 studio, u32 flags, SND_STREAM_UPDATE_CALLBACK callback, uintptr_t user,
                              const SND_ADPCMSTREAM_INFO* adpcmInfo) {
  SND_STREAMID id = SND_ID_ERROR;
  const bool adpcm = (flags & SND_STREAM_ADPCM) != 0;
  if (snd.installed && buffer && samples > 0 && (!adpcm || samples % 14 == 0)) {
    for (SND_STREAMID i = 0; i < kStreamSlots; ++i) {
      if (snd.streams[i].allocated) continue;
      Stream s;
      s.adpcm = adpcm;
      const u32 bytes = (streamBytes(s, samples) + 31) & ~31u;
      if (bytes > snd.aramSize - snd.aramUsed) break;
      s.allocated = true;
      s.buffer = static_cast<u8*>(buffer);
      s.samples = samples;
      s.frq = frq;
      s.vol = vol;
      s.pan = pan;
      s.callback = callback;
      s.user = user;
      s.ringAddr = snd.aramBase + snd.aramUsed;
      snd.aramUsed += bytes;
      if (adpcmInfo) std::memcpy(s.coef, adpcmInfo->coefTab, sizeof s.coef);
      snd.streams[i] = std::move(s);
      if ((flags & SND_STREAM_INACTIVE) == 0) {
        snd.streams[i].active = true;
        streamAnchor(snd.streams[i]);
      }
      id = i;
      break;
    }
  }
  record("sndStreamAllocEx", {prio, samples, frq, (static_cast<s64>(vol) << 24) | (pan << 16) | (span << 8) | studio,
                              flags, static_cast<s64>(id)});
  (void)auxA;
  (void)auxB;
  return id;
}

void sndStreamFree(SND_STREAMID id) {
  record("sndStreamFree", {id});
  if (Stream* s = streamFind(id)) {
    s->allocated = false;
    s->active = false;
  }
}

BOOL sndStreamActivate(SND_STREAMID id) {
  record("sndStreamActivate", {id});
  Stream* s = streamFind(id);
  if (!s || s->active) return FALSE;
  s->active = true;
  s->played = s->supplied = 0;
  streamAnchor(*s);
  s->tailHeld = 0;
  s->history = {};
  s->capture.clear();
  return TRUE;
}

void sndStreamDeactivate(SND_STREAMID id) {
  record("sndStreamDeactivate", {id});
  if (Stream* s = streamFind(id)) s->active = false;
}

void sndStreamMixParameterEx(SND_STREAMID id, u8 vol, u8 pan, u8 span, u8 auxA, u8 auxB) {
  record("sndStreamMixParameterEx", {id, vol, pan, span, auxA, auxB});
  if (Stream* s = streamFind(id)) {
    s->vol = vol;
    s->pan = pan;
  }
}

void sndStreamFrq(SND_STREAMID id, u32 frq) {
  record("sndStreamFrq", {id, frq});
  Stream* s = streamFind(id);
  if (!s || s->frq == frq) return;
  s->frq = frq;
  if (s->active) streamAnchor(*s);  // the new rate counts from now
}

BOOL sndStreamADPCMParameter(SND_STREAMID id, const SND_ADPCMSTREAM_INFO* info) {
  record("sndStreamADPCMParameter", {id, addr(info)});
  Stream* s = streamFind(id);
  if (!s || !info) return FALSE;
  std::memcpy(s->coef, info->coefTab, sizeof s->coef);
  return TRUE;
}

void sndStreamARAMUpdate(SND_STREAMID id, u32 off1, u32 len1, u32 off2, u32 len2) {
  record("sndStreamARAMUpdate", {id, off1, len1, off2, len2});
  Stream* s = streamFind(id);
  if (!s) return;
  for (auto [off, len] : {std::pair{off1, len1}, std::pair{off2, len2}}) {
    if (len == 0 || off >= s->samples || len > s->samples - off) continue;
    const u32 from = streamBytes(*s, off);
    const u32 bytes = streamBytes(*s, len);
    hostArWrite(s->ringAddr + from, s->buffer + from, bytes);
  }
}

// ---- Host controls --------------------------------------------------------------------
u32 hostSndCallCount() { return static_cast<u32>(snd.calls.size()); }
HostSndCall hostSndCallGet(u32 index) { return index < snd.calls.size() ? snd.calls[index] : HostSndCall{}; }
u32 hostSndCallCountOf(const char* name) {
  return static_cast<u32>(std::count_if(snd.calls.begin(), snd.calls.end(),
                                        [&](const HostSndCall& c) { return std::strcmp(c.name, name) == 0; }));
}

void hostSndSetSongLength(s32 songId, u32 retraces) { snd.songLength[songId] = retraces; }
void hostSndSetFxLength(s32 fxId, u32 retraces) { snd.fxLength[fxId] = retraces; }
void hostSndEndSeq(u32 seqId) {
  if (seqId < snd.seqs.size()) snd.seqs[seqId].valid = false, snd.seqs[seqId].stopped = true;
}
void hostSndEndFx(u32 voiceId) {
  if (voiceId < snd.fx.size()) snd.fx[voiceId].sounding = false, snd.fx[voiceId].stopped = true;
}
void hostSndRefuseFx(u32 count) { snd.refuseFx = count; }

BOOL hostSndSeq(u32 seqId, HostSndSeqState* state) {
  Seq* s = seqFind(seqId);
  if (!s) return FALSE;
  *state = HostSndSeqState{s->valid, s->paused, s->group, s->song, static_cast<u8>(s->volume)};
  return TRUE;
}

BOOL hostSndStream(u32 streamId, HostSndStreamState* state) {
  if (streamId >= kStreamSlots) return FALSE;
  const Stream& s = snd.streams[streamId];
  *state = HostSndStreamState{s.allocated, s.active, s.frq, s.vol, s.pan, s.samples, s.played, s.supplied, s.ringAddr};
  return TRUE;
}

const s16* hostSndStreamCapture(u32 streamId, u32* count) {
  if (streamId >= kStreamSlots) {
    *count = 0;
    return nullptr;
  }
  const Stream& s = snd.streams[streamId];
  *count = static_cast<u32>(s.capture.size());
  return s.capture.data();
}

BOOL hostSndWavOpen(const char* path, BOOL append, BOOL startNow) {
  mixer.running = false;
  if (!mixer.wav.open(path, append, kMixRate)) return FALSE;
  if (startNow) hostSndWavStart();
  return TRUE;
}

void hostSndWavStart() {
  if (!mixer.wav.isOpen() || mixer.running) return;
  mixer.running = true;
  mixer.origin = OSGetTime();
  mixer.written = 0;
  hostAudioStartClock();  // the file runs from now on, sound or not
}

void hostSndWavClose() { mixer.wav.close(); }

u32 hostSndOutputMode() { return snd.outputMode; }
u16 hostSndMasterVolume() { return snd.masterVolume; }
