// The SND stand-in's mix: at each retrace, everything that sounds (the streams, the effects'
// and the songs' samples) summed into stereo frames at a fixed rate, scaled by the master
// volume, and written to the WAV file from its opening on.
#include <algorithm>
#include <cstdint>
#include <queue>
#include <vector>

#include "platform/host/internal.h"
#include "platform/include/host.h"
#include "platform/include/os.h"
#include "platform/include/snd.h"
#include "platform/snd/bank.h"
#include "platform/snd/mixer.h"
#include "platform/snd/state.h"
#include "platform/snd/wavout.h"

namespace sndhost {

namespace {

// The mix of what sounds, written to the WAV file from its opening on at a fixed rate.
constexpr u32 kMixRate = 32000;
struct Mixer {
  WavOut wav;
  bool running = false;  // the file has started: mix frame 0 is at `origin`
  OSTime origin = 0;
  u64 written = 0;     // mix frames written
  OSTime resumed = 0;  // the sound time a resumed file holds when it starts
};

Mixer mixer;
void (*liveSink)(const s16* frames, u64 count) = nullptr;  // the live sound device's, if any

s16 clamp16(s64 v) { return static_cast<s16>(std::clamp<s64>(v, -32768, 32767)); }

// Mix frames that have played out by virtual time `t`.
u64 mixFramesBy(OSTime t) {
  return t > mixer.origin ? static_cast<u64>(t - mixer.origin) * kMixRate / OS_TIMER_CLOCK : 0;
}

// Adds `v` at volume `vol` and pan `pan` (0 left, 127 right) to stereo frame `frame`.
void mixAdd(s64* frame, s32 v, u8 vol, u8 pan) {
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
void fxMix(const Fx& f, s64* mix, u64 m0, u64 frames) {
  auto value = [&](s64 k) { return bankSampleValue(f.sample, k) * f.gain / 127; };
  for (u64 i = 0; i < frames; ++i) {
    const s64 span = mixSpan(f.start, m0 + i);
    if (span <= 0) continue;
    const SoundPos pos = soundPosAt(span, f.sample.rate);
    if (pos.k >= static_cast<s64>(f.sample.length)) break;
    mixAdd(&mix[i * 2], soundValue(value(pos.k), value(pos.k + 1), pos.part), f.volume, f.pan);
  }
}

// The notes of `q` that may be heard in the mix frames from `m0` on: those whose time in the
// song overlaps the song times of the frames (the song from its start again when it loops).
std::vector<const SeqNote*> seqNotesIn(const Seq& q, u64 m0, u64 frames) {
  const s64 first = std::max<s64>(mixSpan(q.begin, m0), 1), last = mixSpan(q.begin, m0 + frames - 1);
  std::vector<const SeqNote*> in;
  if (last < first || q.length <= 0 || (!q.loops && first > q.length)) return in;
  std::pair<s64, s64> ranges[2] = {{first, std::min(last, q.length)}, {0, -1}};
  if (q.loops && last - first >= q.length) {
    ranges[0] = {0, q.length};
  } else if (q.loops) {
    ranges[0] = {first % q.length, last % q.length};
    if (ranges[0].second < ranges[0].first) ranges[1] = {0, ranges[0].second}, ranges[0].second = q.length;
  }
  for (const SeqNote& n : q.notes) {
    for (const auto& [from, to] : ranges) {
      if (n.start < to && n.stop > from) {
        in.push_back(&n);
        break;
      }
    }
  }
  return in;
}

// Adds a song's notes to the mix frames from `m0` on: each note's sample from its start for
// its duration (or the sample's length), the whole song again from its length on when it
// loops.
void seqMix(const Seq& q, s64* mix, u64 m0, u64 frames) {
  const std::vector<const SeqNote*> notes = seqNotesIn(q, m0, frames);
  if (notes.empty()) return;
  const u8 volume = static_cast<u8>(q.volume);
  for (u64 i = 0; i < frames; ++i) {
    s64 t = mixSpan(q.begin, m0 + i);
    if (t <= 0) continue;
    if (q.loops) {
      t %= q.length;
    } else if (t > q.length) {
      break;
    }
    for (const SeqNote* n : notes) {
      const s64 into = t - n->start;
      if (into <= 0 || (n->duration != 0 && into > n->duration)) continue;
      const BankSample& smp = q.samples[n->sample];
      const SoundPos pos = soundPosAt(into, smp.rate);
      if (pos.k >= static_cast<s64>(smp.length)) continue;
      auto value = [&](s64 k) { return bankSampleValue(smp, k) * n->volume / 127; };
      mixAdd(&mix[i * 2], soundValue(value(pos.k), value(pos.k + 1), pos.part), volume, n->pan);
    }
  }
}

// Adds a stream's samples `chunk` (played from its sample `played` on) to the mix frames from
// `m0` on.
void streamMix(const Stream& s, const std::vector<s16>& chunk, s64* mix, u64 m0, u64 frames) {
  const u64 p0 = s.played, n = chunk.size();
  // Sample `k` of the stream: in the chunk, or one of the last two played before it (the
  // frames of this span need no other); silence before the stream began.
  auto value = [&](s64 k) -> s32 {
    const s64 into = k - static_cast<s64>(p0);
    if (into >= 0) return into < static_cast<s64>(n) ? chunk[static_cast<size_t>(into)] : 0;
    return into >= -static_cast<s64>(s.tailHeld) ? s.tail[2 + into] : 0;
  };
  for (u64 f = 0; f < frames; ++f) {
    const s64 span = mixSpan(s.anchor, m0 + f);
    if (span <= 0) continue;
    SoundPos pos = soundPosAt(span, s.frq);
    pos.k += static_cast<s64>(s.anchorSample);
    mixAdd(&mix[f * 2], soundValue(value(pos.k), value(pos.k + 1), pos.part), s.vol, s.pan);
  }
}

}  // namespace

void seqArrange(Seq& q, const sndbank::Song& song, const std::vector<BankSample>& samples, u32 voices) {
  __extension__ typedef __int128 s128;
  q.samples = samples;
  q.length = OSMillisecondsToTicks(song.lengthMs) * kMixRate;
  q.loops = (song.flags & sndbank::kSongLoops) != 0;
  std::vector<SeqNote> notes;
  for (const sndbank::Note& n : song.notes) {
    const s64 start = OSMillisecondsToTicks(n.startMs) * kMixRate;
    if (n.sample >= samples.size() || start >= q.length) continue;  // never heard
    const BankSample& smp = samples[n.sample];
    const s64 duration = OSMillisecondsToTicks(n.durationMs) * kMixRate;
    // Heard until its position passes the sample's end (two samples late) or its duration.
    s128 heard = (static_cast<s128>(smp.length + 2) * kPosOne + smp.rate - 1) / smp.rate;
    if (duration != 0) heard = std::min<s128>(heard, duration + 1);
    const s64 stop = static_cast<s64>(std::min<s128>(start + heard, INT64_MAX));
    notes.push_back({start, duration, stop, n.sample, std::min<u8>(n.volume, 127), n.pan});
  }
  std::stable_sort(notes.begin(), notes.end(), [](const SeqNote& a, const SeqNote& b) { return a.start < b.start; });
  std::priority_queue<s64, std::vector<s64>, std::greater<s64>> sounding;  // the stops of the notes taken
  q.notes.clear();
  for (const SeqNote& n : notes) {
    while (!sounding.empty() && sounding.top() <= n.start) sounding.pop();
    if (sounding.size() >= voices) continue;
    sounding.push(n.stop);
    q.notes.push_back(n);
  }
}

void mixerReset() {
  mixer.wav.close();
  mixer.running = false;
  mixer.origin = 0;
  mixer.written = 0;
  mixer.resumed = 0;
  WavOut::setFrameLimit(~0ull);
}

}  // namespace sndhost

using namespace sndhost;

void hostSndAdvance(OSTime from, OSTime to) {
  if (to <= from) return;
  const u64 m0 = mixer.written;
  const u64 m1 = (mixer.wav.isOpen() || liveSink) && mixer.running ? std::max(m0, mixFramesBy(to)) : m0;
  // Sums of every sound (wide enough for any number of them), clamped to 16 bits at the end.
  std::vector<s64> mix((m1 - m0) * 2, 0);
  if (snd.installed) {
    for (Stream& s : snd.streams) {
      if (!s.allocated || !s.active || s.anchor >= to) continue;
      s.frac += static_cast<u64>(to - std::max(from, s.anchor)) * s.frq;
      const u64 n = s.frac / OS_TIMER_CLOCK;
      s.frac %= OS_TIMER_CLOCK;
      const std::vector<s16> chunk = streamNext(s, n);
      if (!mix.empty()) streamMix(s, chunk, mix.data(), m0, m1 - m0);
      streamPlayed(s, chunk);
    }
    if (!mix.empty()) {
      // Each sound plays to its own end within the span (the end checks of the program
      // see it ended from its end time on).
      for (const auto& [id, f] : snd.fx) {
        if (f.voiced && !f.stopped) fxMix(f, mix.data(), m0, m1 - m0);
      }
      for (auto& [id, q] : snd.seqs) {
        if (q.valid) seqUpdate(q);  // the fade's volume now
        if (!q.stopped && !q.paused && !q.samples.empty()) seqMix(q, mix.data(), m0, m1 - m0);
      }
    }
  }
  forgetEnded(to);
  if (mix.empty()) return;
  // The master volume, and in mono both sides the same.
  for (size_t i = 0; i < mix.size(); i += 2) {
    s64& l = mix[i];
    s64& r = mix[i + 1];
    if (snd.outputMode == SND_OUTPUTMODE_MONO) l = r = (l + r) / 2;
    l = l * snd.masterVolume / 127;
    r = r * snd.masterVolume / 127;
  }
  std::vector<s16> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) out[i] = clamp16(mix[i]);
  mixer.wav.write(out.data(), m1 - m0);
  if (liveSink) liveSink(out.data(), m1 - m0);
  mixer.written = m1;
}

BOOL hostSndWavOpen(const char* path, BOOL startNow) {
  mixer.running = false;
  mixer.resumed = 0;
  if (!mixer.wav.open(path, kMixRate)) return FALSE;
  if (startNow) hostSndWavStart();
  return TRUE;
}

BOOL hostSndWavResume(const char* path, const HostSndWavHandOver& from) {
  mixer.running = false;
  mixer.resumed = std::max<OSTime>(from.played, 0);
  const u64 frames = static_cast<u64>(mixer.resumed) * kMixRate / OS_TIMER_CLOCK;
  return mixer.wav.resume(path, {from.writing, from.device, from.inode}, frames, kMixRate);
}

HostSndWavHandOver hostSndWavHandOver(s64 t) {
  const s64 played = hostSndWavPlayed(t);
  const WavOut::HandOver h = mixer.wav.handOver();
  if (h.writing.empty()) return {};
  return {h.writing, h.device, h.inode, played};
}

void hostSndWavStart() {
  if ((!mixer.wav.isOpen() && !liveSink) || mixer.running) return;
  mixer.running = true;
  // Mix frame 0 was `resumed` ago: the file's frames keep their times.
  mixer.origin = OSGetTime() - mixer.resumed;
  mixer.written = mixFramesBy(OSGetTime());
  hostAudioStartClock();  // the file runs from now on, sound or not
}

s64 hostSndWavPlayed(s64 t) {
  return mixer.running ? std::max<OSTime>(t - mixer.origin, mixer.resumed) : mixer.resumed;
}
const char* hostSndWavWriting() { return mixer.wav.isOpen() ? mixer.wav.writingPath() : nullptr; }

BOOL hostSndWavClose() { return mixer.wav.close(); }
void hostSndSetLiveSink(void (*sink)(const s16* frames, u64 count)) { liveSink = sink; }
void hostSndWavSetFrameLimit(u64 frames) { WavOut::setFrameLimit(frames); }
