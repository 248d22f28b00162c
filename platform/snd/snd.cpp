// SND sound system stand-in: every call recorded with the ids it hands out. Songs and
// effects sound what the pushed groups' sound data hold (the host's own format,
// common/sndbank.h) and end with it, or after a settable time (or when a test ends them);
// fades follow virtual time. The streams are in stream.cpp; the mix of everything that
// sounds, written to a WAV file when asked, in mixer.cpp.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/include/ar.h"
#include "platform/include/host.h"
#include "platform/host/internal.h"
#include "platform/include/os.h"
#include "platform/include/snd.h"
#include "platform/include/vi.h"
#include "platform/snd/bank.h"
#include "platform/snd/mixer.h"
#include "platform/snd/state.h"

namespace sndhost {

// Keeps the whole state of the sound system in one object and carries out the program's calls on
// it. Pushed groups supply the effects and samples; starting a song or effect makes an entry under
// a fresh id, which the mixer reads at each advance. No timer ends a sound: its end and its fades
// are worked out from the current time whenever the entry is looked up or the mix advances.
// Entries are therefore reached through seqFind and fxFind, which bring them up to date first, and
// forgetEnded drops them once they have played out.
Snd snd;

void record(const char* name, std::initializer_list<s64> args) {
  HostSndCall c{name, {}, VIGetRetraceCount()};
  size_t i = 0;
  for (s64 a : args) {
    // A call record holds six arguments; further ones are dropped.
    if (i < 6) c.args[i++] = a;
  }
  snd.calls.push_back(c);
  // Only the latest calls are kept, while callCount goes on counting, so hostSndCallGet can work
  // out which indexes are still held.
  if (snd.calls.size() > kCallsKept) snd.calls.pop_front();
  ++snd.callCount;
  ++snd.callsOf[name];
}

namespace {

// A sequence's own end, as far as now: the model's time silences it, the end of its
// arrangement plays out in the mix.
void seqEnd(Seq& s) {
  if (!s.valid) return;
  // The signed difference keeps the test right when the retrace counter wraps: an end at
  // 0xFFFFFFFE seen at retrace 5 gives 7, so it has passed. An endRetrace of 0 means no such end.
  const bool modelEnd = s.endRetrace != 0 && static_cast<s32>(VIGetRetraceCount() - s.endRetrace) >= 0;
  if (!s.paused && (modelEnd || (s.endTime != 0 && OSGetTime() >= s.endTime))) {
    s.valid = false;
    // `stopped` tells the mixer to cut the sound. A song that reached its own end leaves it false,
    // so that its last part, not yet mixed, is still heard.
    s.stopped = modelEnd;
  }
}

// An effect's own end, as far as now.
void fxEnd(Fx& f) {
  const bool modelEnd = f.endRetrace != 0 && static_cast<s32>(VIGetRetraceCount() - f.endRetrace) >= 0;
  if (f.sounding && (modelEnd || (f.endTime != 0 && OSGetTime() >= f.endTime))) {
    f.sounding = false;
    // As for songs, only an end by set length cuts the effect; one that ran out of samples keeps
    // its tail.
    f.stopped = modelEnd;
  }
}

// The next id of `m` to hand out: counted up, past SND_ID_ERROR and the ids in use.
template <class Map>
u32 nextId(u32* next, const Map& m) {
  u32 id = 0;
  // The counter may wrap in a long run, so each candidate is checked against the entries still
  // held.
  do id = (*next)++;
  while (id == SND_ID_ERROR || m.count(id) != 0);
  return id;
}

constexpr u32 kWorkBytes = 1024;  // the system's own block, taken through the hooks

// Sound data of the host's own format that do not hold together leave their sounds silent,
// named once (per `once` and reason) so that a user hears why.
void refuse(const char* why, const std::string& what, const std::string& once) {
  // The insertion comes last, so only reasons that will be printed are remembered; it fails for a
  // pair already seen.
  if (!why || why == sndbank::kOtherFormat || !snd.reported.insert(once + '\n' + why).second) return;
  std::fprintf(stderr, "host: snd: %s refused: %s\n", what.c_str(), why);
}

// The time the sound is due to end: `start` plus `samples` at `rate`, rounded up.
OSTime soundEnd(OSTime start, u64 samples, u32 rate) {
  // Rounding up keeps the end from falling before the last sample is over: with a clock of 10
  // ticks a second, 1 sample at rate 3 takes (10 + 2) / 3 = 4 ticks.
  return start + static_cast<OSTime>((samples * OS_TIMER_CLOCK + rate - 1) / rate);
}

// The entry under -1 stands for every id without one of its own. A length set to 0 still counts as
// set, so the sound gets neither a retrace end nor an end from its data and lasts until it is
// stopped.
bool lengthSet(const std::map<s32, u32>& m, s32 id) { return m.count(id) != 0 || m.count(-1) != 0; }

u32 lengthFor(const std::map<s32, u32>& m, s32 id) {
  auto it = m.find(id);
  if (it == m.end()) it = m.find(-1);
  return it == m.end() ? 0 : it->second;
}

// An entry may be returned although its song has ended, so callers that need a live one must also
// test `valid`. The pointer holds until the entry is erased.
Seq* seqFind(SND_SEQID id) {
  auto it = snd.seqs.find(id);
  if (it == snd.seqs.end()) return nullptr;
  seqUpdate(it->second);
  return &it->second;
}

Fx* fxFind(SND_VOICEID id) {
  auto it = snd.fx.find(id);
  if (it == snd.fx.end()) return nullptr;
  fxEnd(it->second);
  return &it->second;
}

// Ends are applied before counting, so effects that have just run out no longer take up a voice.
u32 fxSounding() {
  u32 n = 0;
  for (auto& [id, f] : snd.fx) {
    fxEnd(f);
    n += f.sounding ? 1 : 0;
  }
  return n;
}

}  // namespace

void seqUpdate(Seq& s) {
  seqEnd(s);
  if (!s.valid) return;
  const u32 now = VIGetRetraceCount();
  if (s.fading) {
    const OSTime t = OSGetTime();
    // A fade of no duration has fadeEnd equal to fadeStart and is caught here, which keeps the
    // division below from having a zero divisor.
    if (t >= s.fadeEnd) {
      s.volume = s.fadeTo;
      s.fading = false;
      if (s.fadeMode == SND_SEQVOL_STOP) s.valid = false, s.stopped = true;
      if (s.fadeMode == SND_SEQVOL_PAUSE) {
        // The pause is noted just as sndSeqPause does it, so sndSeqContinue can resume a song that
        // was paused by its fade.
        s.paused = true;
        s.pausedAt = now;
        s.pausedTime = t;
      }
    } else {
      // Linear in time: a fade from 100 to 40 that is a quarter done gives 100 + (40 - 100) * 0.25
      // = 85.
      const f32 part = static_cast<f32>(t - s.fadeStart) / static_cast<f32>(s.fadeEnd - s.fadeStart);
      s.volume = s.fadeFrom + (s.fadeTo - s.fadeFrom) * part;
    }
  }
}

// hostSndAdvance calls this after mixing up to `to`, so a sound's last frames are summed before
// its entry goes. From then on its id is unknown to the lookups and may be handed out again.
void forgetEnded(OSTime to) {
  for (auto it = snd.fx.begin(); it != snd.fx.end();) {
    Fx& f = it->second;
    fxEnd(f);
    // A sample is heard two of its samples late (see the mixer).
    const bool heard = f.voiced && !f.stopped && to < soundEnd(f.start, u64{f.sample.length} + 2, f.sample.rate);
    it = f.sounding || heard ? std::next(it) : snd.fx.erase(it);
  }
  for (auto it = snd.seqs.begin(); it != snd.seqs.end();) {
    Seq& q = it->second;
    seqEnd(q);
    // A song past its end stays until the mix has reached endTime; a stopped one goes at once.
    it = q.valid || (!q.stopped && to < q.endTime) ? std::next(it) : snd.seqs.erase(it);
  }
}

}  // namespace sndhost

using namespace sndhost;

// The state is destroyed and built again in place, which returns every field to its initial value
// while references to `snd` keep their address.
void hostSndResetState() {
  mixerReset();
  snd.~Snd();
  new (&snd) Snd();
}

// ---- System ---------------------------------------------------------------------------
void sndSetHooks(const SND_HOOKS* hooks) {
  record("sndSetHooks", {addr(hooks)});
  if (hooks) snd.hooks = *hooks;
}

s32 sndInit(u8 voices, u8 musicVoices, u8 sfxVoices, u8 studios, u32 flags, u32 aramSize) {
  record("sndInit", {voices, musicVoices, sfxVoices, studios, flags, aramSize});
  if (snd.installed) return SND_ERR_ALREADY_INIT;
  // The sum is taken as int, so two u8 counts such as 200 and 100 give 300 and do not wrap.
  if (musicVoices + sfxVoices > voices || studios == 0) return SND_ERR_BAD_ARGS;
  const u32 base = ARCheckInit() ? ARAlloc(aramSize) : 0xFFFFFFFFu;
  if (base == 0xFFFFFFFFu) return SND_ERR_NO_MEMORY;
  // The allocation hook is optional: without one the system runs with no work block, but a hook
  // that returns null fails the start.
  snd.work = snd.hooks.malloc ? snd.hooks.malloc(kWorkBytes) : nullptr;
  if (snd.hooks.malloc && !snd.work) return SND_ERR_NO_MEMORY;
  snd.installed = true;
  snd.aramBase = base;
  snd.aramSize = aramSize;
  snd.aramUsed = 0;
  snd.musicVoices = musicVoices;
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
  // Entries are marked, not erased, so ids the program still holds read as ended; the next
  // forgetEnded removes them.
  for (auto& [id, s] : snd.seqs) s.valid = false, s.stopped = true;
  for (auto& [id, f] : snd.fx) f.sounding = false, f.stopped = true;
  for (Stream& s : snd.streams) s = Stream{};
}

BOOL sndIsInstalled() { return snd.installed; }

BOOL sndPushGroup(void* project, u16 gid, void* samples, void* sampleDir, void* pool) {
  record("sndPushGroup", {addr(project), gid, addr(samples), addr(sampleDir), addr(pool)});
  if (!snd.installed || !project || !samples || !sampleDir || !pool) return FALSE;
  // A group id can be pushed only once at a time.
  if (std::find(snd.groups.begin(), snd.groups.end(), gid) != snd.groups.end()) return FALSE;
  BankPlace place{snd.aramBase + snd.aramUsed, snd.aramSize - snd.aramUsed};
  for (const SampleCopy& c : snd.sampleCopies) {
    // The search goes on to the end, so the latest copy made from this address wins.
    if (c.data == samples) place.reuseBase = c.base, place.reuseBytes = c.bytes;
  }
  BankGroup bank;
  u32 copied = 0;
  const char* why = nullptr;
  const bool fits = bankRead(gid, project, samples, sampleDir, pool, place, &bank, &copied, &why);
  // The empty key makes a reason common to all groups, so it is printed once and not for every
  // group.
  refuse(why, "sound data of group " + std::to_string(gid), "");  // the groups share their data
  // Only PCM that cannot be stored fails the push; a group with refused data is still pushed,
  // without sounds.
  if (!fits) return FALSE;
  if (copied) {
    snd.sampleCopies.push_back({samples, place.base, copied});
    // Usage grows in steps of 32 bytes so that the next copy starts aligned relative to the base:
    // 100 bytes take up 128.
    snd.aramUsed += (copied + 31) & ~31u;
  }
  // `groups` and `banks` are parallel: a group's index in one is its index in the other, so both
  // must grow and shrink together.
  snd.groups.push_back(gid);
  snd.banks.push_back(std::move(bank));
  return TRUE;
}

BOOL sndPopGroup() {
  record("sndPopGroup", {});
  if (snd.groups.empty()) return FALSE;
  // The copied PCM and its sampleCopies entry stay, so pushing the same data again can reuse them.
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
    id = nextId(&snd.nextSeq, snd.seqs);
    Seq s;
    s.group = groupId;
    s.song = songId;
    s.valid = true;
    if (para) s.volume = std::min<f32>(para->volume, 127.0f);
    const u32 len = lengthFor(snd.songLength, songId);
    s.endRetrace = len ? VIGetRetraceCount() + len : 0;
    // The start is the later of the audio clock and the present time, so a song does not begin
    // before either.
    s.begin = std::max(hostAudioClock(), OSGetTime());
    const BankGroup& bank =
        snd.banks[static_cast<size_t>(std::find(snd.groups.begin(), snd.groups.end(), groupId) - snd.groups.begin())];
    sndbank::Song song;
    const std::string what = "song " + std::to_string(songId) + "'s arrangement";
    const char* why = sndbank::readSong(static_cast<const u8*>(arrangement), bankReadable(arrangement), &song);
    refuse(why, what, what);
    // A refused arrangement still gets a valid id; the song is silent and, with no endTime, lasts
    // until its set length or a stop.
    if (!why) {
      seqArrange(s, song, bank.samples, snd.musicVoices);
      // A looping song has no end of its own, and a set length takes the place of the
      // arrangement's.
      if (!s.loops && !lengthSet(snd.songLength, songId)) {
        s.endTime = s.begin + OSMillisecondsToTicks(song.lengthMs);
        // An endTime of 0 means none, so the extra tick also keeps a song begun at time 0 from
        // lasting forever.
        if (s.endTime == s.begin) s.endTime = s.begin + 1;  // an empty song ends at once
      }
    }
    snd.seqs[id] = std::move(s);
  }
  // Recorded last so that the id handed out, or SND_ID_ERROR, is among the arguments.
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
  // A second pause must not overwrite the first one's times, or part of the paused time would be
  // lost.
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
  // Moving the start keeps the place in the song: begun at 100, paused at 150 and continued at
  // 180, it now begins at 130 and is still 50 in.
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
  // seqFind has just updated the volume, so a fade that replaces a running one starts from the
  // level reached so far.
  s->fadeFrom = s->volume;
  s->fadeTo = std::min<f32>(volume, 127.0f);
  s->fadeStart = OSGetTime();
  s->fadeEnd = s->fadeStart + OSMillisecondsToTicks(time);
  s->fadeMode = mode;
  // Applies a fade of time 0 within this call, with its stop or pause.
  seqUpdate(*s);
}

// ---- Sound effects --------------------------------------------------------------------
SND_VOICEID sndFXStartEx(u16 fxId, u8 volume, u8 pan, u8 studio) {
  SND_VOICEID id = SND_ID_ERROR;
  if (snd.refuseFx > 0) {
    // Each start refused uses up one of the count set by hostSndRefuseFx.
    --snd.refuseFx;
  } else if (snd.installed && fxSounding() < snd.sfxVoices) {
    id = nextId(&snd.nextFx, snd.fx);
    const u32 len = lengthFor(snd.fxLength, fxId);
    Fx f;
    f.sounding = true;
    f.endRetrace = len ? VIGetRetraceCount() + len : 0;
    // The effect of the latest group pushed that has it.
    for (auto g = snd.banks.rbegin(); g != snd.banks.rend() && !f.voiced; ++g) {
      for (const sndbank::Effect& e : g->effects) {
        if (e.fxId != fxId) continue;
        f.voiced = true;
        // bankRead checked every effect's sample index against the directory, so it is in range
        // here. The sample is copied, so the effect does not depend on the group staying pushed.
        f.sample = g->samples[e.sample];
        f.start = std::max(hostAudioClock(), OSGetTime());
        f.volume = std::min<u8>(volume, 127);
        f.gain = std::min<u8>(e.volume, 127);
        f.pan = pan;
        if (!lengthSet(snd.fxLength, fxId)) f.endTime = soundEnd(f.start, f.sample.length, f.sample.rate);
        break;
      }
    }
    // An effect found in no group is kept too: it is silent but takes up a voice until its set
    // length or a key off.
    snd.fx[id] = f;
  }
  record("sndFXStartEx", {fxId, volume, pan, studio, static_cast<s64>(id)});
  return id;
}

void sndFXKeyOff(SND_VOICEID voiceId) {
  record("sndFXKeyOff", {voiceId});
  // Setting `stopped` cuts the sound from the mix, unlike an effect that runs out by itself.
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
  // Other controllers are accepted without effect; FALSE means only that the voice no longer
  // sounds.
  return TRUE;
}

// ---- Auxiliary effects ----------------------------------------------------------------
BOOL sndAuxCallbackPrepareReverbHI(SND_AUX_REVERBHI* rev) {
  record("sndAuxCallbackPrepareReverbHI", {addr(rev)});
  // The time must be above 0 and the mix within 0 to 1; otherwise `prepared` is left as it was.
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
  // A record has room for six arguments, so the last packs three: midiA from bit 40, seqA from bit
  // 8 and midiB in the low byte. The values 1, 2 and 3 give 0x10000000203.
  record("sndSetAuxProcessingCallbacks",
         {studio, addr(reinterpret_cast<void*>(auxA)), addr(userA), addr(reinterpret_cast<void*>(auxB)), addr(userB),
          (static_cast<s64>(midiA) << 40) | (static_cast<s64>(seqA) << 8) | midiB});
  (void)seqB;
}

// ---- Host controls --------------------------------------------------------------------
u32 hostSndCallCount() { return snd.callCount; }
HostSndCall hostSndCallGet(u32 index) {
  // Indexes count from the first call ever made. After 10 calls with 4 kept, 6 to 9 are answered
  // and others get an empty record.
  const u32 first = snd.callCount - static_cast<u32>(snd.calls.size());
  return index >= first && index < snd.callCount ? snd.calls[index - first] : HostSndCall{"", {}, 0};
}
u32 hostSndCallCountOf(const char* name) {
  auto it = snd.callsOf.find(name);
  return it == snd.callsOf.end() ? 0 : it->second;
}

// Lengths are read when a sound starts, so a change does not touch those already playing.
void hostSndSetSongLength(s32 songId, u32 retraces) { snd.songLength[songId] = retraces; }
void hostSndSetFxLength(s32 fxId, u32 retraces) { snd.fxLength[fxId] = retraces; }
void hostSndEndSeq(u32 seqId) {
  auto it = snd.seqs.find(seqId);
  if (it != snd.seqs.end()) it->second.valid = false, it->second.stopped = true;
}
void hostSndEndFx(u32 voiceId) {
  auto it = snd.fx.find(voiceId);
  if (it != snd.fx.end()) it->second.sounding = false, it->second.stopped = true;
}
void hostSndRefuseFx(u32 count) { snd.refuseFx = count; }

BOOL hostSndSeq(u32 seqId, HostSndSeqState* state) {
  Seq* s = seqFind(seqId);
  if (!s) return FALSE;
  *state = HostSndSeqState{s->valid, s->paused, s->group, s->song, static_cast<u8>(s->volume)};
  return TRUE;
}

// Includes ended sounds that forgetEnded has not yet dropped.
u32 hostSndHeld() { return static_cast<u32>(snd.seqs.size() + snd.fx.size()); }

u32 hostSndOutputMode() { return snd.outputMode; }
u16 hostSndMasterVolume() { return snd.masterVolume; }
