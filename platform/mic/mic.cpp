// Host microphone: two memory-card slots that may hold a microphone, its mounted sample ring,
// gain and push button. The sound it hears comes from a WAV file or from test buffers and is
// written into the ring of every sampling microphone at pump points, in step with virtual
// time (11000 samples per second of OSGetTime). The source advances only while a microphone
// samples; a dry source delivers nothing, or silence when asked (a live room).
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/include/host.h"
#include "platform/host/internal.h"
#include "platform/include/mic.h"
#include "platform/include/os.h"
#include "platform/mic/micstate.h"

namespace {

struct Channel {
  HostMicDevice device = HOST_MIC_NONE;
  bool mounted = false;
  bool sampling = false;
  // The buffer given to MICMount. It stays the caller's: nothing here allocates or frees it.
  s16* ring = nullptr;
  s32 ringSamples = 0;
  // Index in `ring` that the next sample goes to; it wraps at `ringSamples`, while `written`
  // counts on, so a reader can tell a full lap from no new samples.
  s32 top = 0;
  u64 written = 0;
  s32 gain = 0;
  bool button = false;
  MICCallback detach = nullptr;
};

Channel channels[2];
std::deque<s16> source;
bool silenceWhenDry = false;
bool hooked = false;
OSTime clockStart = 0;
u64 clockSamples = 0;  // samples of virtual time accounted for

bool validChan(s32 chan) { return chan == 0 || chan == 1; }

bool present(const Channel& c) { return c.device == HOST_MIC_PRESENT; }
// Pulling the device leaves `mounted` and `sampling` as they are, so presence is tested here each
// time; a device put back goes on filling the same ring.
bool active(const Channel& c) { return c.mounted && c.sampling && present(c); }

// Counts from `clockStart` rather than from the last pump, so the rounding down does not add up:
// pumps 1/60 s apart see 183, 366 and 550 samples and deliver 183, 183 and 184.
u64 samplesOfTime() {
  const OSTime t = OSGetTime() - clockStart;
  return t <= 0 ? 0 : static_cast<u64>(t) * MIC_SAMPLE_RATE / OS_TIMER_CLOCK;
}

void deliver(void*) {
  const u64 now = samplesOfTime();
  u64 due = now - clockSamples;
  // Moved on before the test for an active channel, so time that passes while nothing samples, or
  // while the source is dry, is dropped and not made up later in a burst.
  clockSamples = now;
  bool any = false;
  for (const Channel& c : channels) any = any || active(c);
  if (!any) return;
  while (due-- > 0) {
    s16 s = 0;
    if (!source.empty()) {
      s = source.front();
      source.pop_front();
    } else if (!silenceWhenDry) {
      break;
    }
    // One source sample goes to both channels when both are active; they do not take turns at the
    // source.
    for (Channel& c : channels) {
      if (!active(c)) continue;
      c.ring[c.top] = s;
      c.top = (c.top + 1) % c.ringSamples;
      ++c.written;
    }
  }
}

// The first call sets the zero of the sample clock; later ones change nothing, so the entry points
// that need the clock can each call it.
void ensureHook() {
  if (hooked) return;
  hooked = true;
  clockStart = OSGetTime();
  clockSamples = 0;
  hostAddPumpHook(deliver, nullptr);
}

void detached(void* arg) {
  const s32 chan = static_cast<s32>(reinterpret_cast<intptr_t>(arg));
  // The callback is looked up when the event runs, not when it was scheduled, so a MICReset in
  // between cancels it.
  if (channels[chan].detach) channels[chan].detach(chan, MIC_RESULT_NOCARD);
}

}  // namespace

void hostMicResetState() {
  for (Channel& c : channels) c = Channel{};
  source.clear();
  silenceWhenDry = false;
  hooked = false;  // hostReset dropped the pump hooks
  hostM2SResetState();
}

BOOL hostMicRing(s32 chan, MicRing* ring) {
  if (!validChan(chan)) return FALSE;
  const Channel& c = channels[chan];
  if (!c.mounted || !present(c)) return FALSE;
  *ring = {c.ring, c.ringSamples, c.written};
  return TRUE;
}

// One flag per channel serves both users, so M2SStop also ends sampling that MICStart began.
// Setting it on an unmounted channel delivers nothing, and MICMount clears it.
void hostMicSetSampling(s32 chan, BOOL on) {
  if (!validChan(chan)) return;
  ensureHook();
  channels[chan].sampling = on;
}

// ---- host controls ----

void hostMicSetDevice(s32 chan, HostMicDevice device) {
  if (!validChan(chan)) return;
  Channel& c = channels[chan];
  const bool wasPresent = present(c);
  c.device = device;
  // Only the step away from a present microphone is reported; a later change from another device
  // to none is not. The callback goes through the scheduler instead of running inside this call.
  if (wasPresent && !present(c) && c.mounted && c.detach) {
    hostSchedule(0, detached, reinterpret_cast<void*>(static_cast<intptr_t>(chan)));
  }
}

void hostMicSetButton(s32 chan, BOOL down) {
  if (validChan(chan)) channels[chan].button = down;
}

s32 hostMicGain(s32 chan) { return validChan(chan) ? channels[chan].gain : 0; }

// Appends a copy, so successive feeds are heard one after another and the caller may release its
// samples.
void hostMicFeed(const s16* samples, u32 count) {
  ensureHook();
  source.insert(source.end(), samples, samples + count);
}

u32 hostMicPendingSamples() { return static_cast<u32>(source.size()); }

void hostMicSetSilenceWhenDry(BOOL on) { silenceWhenDry = on; }

// ---- MIC ----

void MICInit() { ensureHook(); }

// Device, gain and button outlast a reset; only the mount, its sampling and its callback end.
s32 MICReset(s32 chan) {
  if (!validChan(chan)) return MIC_RESULT_INVALID;
  Channel& c = channels[chan];
  c.mounted = false;
  c.sampling = false;
  c.detach = nullptr;
  return MIC_RESULT_READY;
}

s32 MICProbeEx(s32 chan) {
  if (!validChan(chan)) return MIC_RESULT_INVALID;
  switch (channels[chan].device) {
    case HOST_MIC_PRESENT: return MIC_RESULT_READY;
    case HOST_MIC_OTHER: return MIC_RESULT_WRONGDEVICE;
    default: return MIC_RESULT_NOCARD;
  }
}

s32 MICMount(s32 chan, s16* buffer, s32 bytes, MICCallback detach) {
  // At least two bytes means at least one sample, which keeps the modulo by `ringSamples` from
  // dividing by zero.
  if (!validChan(chan) || !buffer || bytes < 2) return MIC_RESULT_INVALID;
  Channel& c = channels[chan];
  if (c.mounted) return MIC_RESULT_ALREADY_MOUNTED;
  const s32 probe = MICProbeEx(chan);
  if (probe != MIC_RESULT_READY) return probe;
  ensureHook();
  c.mounted = true;
  c.sampling = false;
  c.ring = buffer;
  // `bytes` is a size in bytes: 7 gives a ring of 3 samples, and the odd byte is not used.
  c.ringSamples = bytes / 2;
  std::memset(buffer, 0, static_cast<size_t>(c.ringSamples) * 2);
  c.top = 0;
  // Starting again at 0 is what lets the stream's `buffered` notice a remount, when its read
  // position lies beyond the new count.
  c.written = 0;
  c.detach = detach;
  return MIC_RESULT_READY;
}

s32 MICUnmount(s32 chan) {
  if (!validChan(chan)) return MIC_RESULT_INVALID;
  Channel& c = channels[chan];
  if (!c.mounted) return MIC_RESULT_NOT_MOUNTED;
  c.mounted = false;
  c.sampling = false;
  return MIC_RESULT_READY;
}

s32 MICGetDeviceID(s32 chan, s32* id) {
  if (!validChan(chan) || !id) return MIC_RESULT_INVALID;
  const Channel& c = channels[chan];
  if (!c.mounted) return MIC_RESULT_NOT_MOUNTED;
  if (!present(c)) return MIC_RESULT_NOCARD;
  *id = 0;
  return MIC_RESULT_READY;
}

// The gain is only stored for MICGetGain and hostMicGain; `deliver` writes samples unscaled.
s32 MICSetGain(s32 chan, s32 gain) {
  if (!validChan(chan)) return MIC_RESULT_INVALID;
  if (!channels[chan].mounted) return MIC_RESULT_NOT_MOUNTED;
  channels[chan].gain = gain;
  return MIC_RESULT_READY;
}

s32 MICGetGain(s32 chan, s32* gain) {
  if (!validChan(chan) || !gain) return MIC_RESULT_INVALID;
  if (!channels[chan].mounted) return MIC_RESULT_NOT_MOUNTED;
  *gain = channels[chan].gain;
  return MIC_RESULT_READY;
}

s32 MICGetButton(s32 chan, u32* buttons) {
  if (!validChan(chan) || !buttons) return MIC_RESULT_INVALID;
  const Channel& c = channels[chan];
  if (!c.mounted) return MIC_RESULT_NOT_MOUNTED;
  if (!present(c)) return MIC_RESULT_NOCARD;
  *buttons = c.button ? static_cast<u32>(MIC_BUTTON_0) : 0u;
  return MIC_RESULT_READY;
}

s32 MICStart(s32 chan) {
  if (!validChan(chan)) return MIC_RESULT_INVALID;
  if (!channels[chan].mounted) return MIC_RESULT_NOT_MOUNTED;
  hostMicSetSampling(chan, TRUE);
  return MIC_RESULT_READY;
}

// Needs no mount, unlike MICStart, as clearing the flag has no effect on an unmounted channel.
s32 MICStop(s32 chan) {
  if (!validChan(chan)) return MIC_RESULT_INVALID;
  hostMicSetSampling(chan, FALSE);
  return MIC_RESULT_READY;
}

BOOL MICIsActive(s32 chan) { return validChan(chan) && active(channels[chan]); }

s32 MICGetCurrentTop(s32 chan) { return validChan(chan) && channels[chan].mounted ? channels[chan].top : 0; }

s32 MICGetSamples(s32 chan, s16* dst, s32 srcIndex, s32 maxSamples) {
  if (!validChan(chan) || !dst || maxSamples <= 0) return 0;
  const Channel& c = channels[chan];
  if (!c.mounted || srcIndex < 0 || srcIndex >= c.ringSamples) return 0;
  // Samples from `srcIndex` up to `top`, across the wrap: with a ring of 100, index 90 and top 5
  // this is 15, read from 90 to 99 and then 0 to 4. Equal indices mean empty, so one call gives at
  // most `ringSamples` - 1. No read position is kept here; the caller moves its own with
  // MICUpdateIndex.
  s32 n = (c.top - srcIndex + c.ringSamples) % c.ringSamples;
  if (n > maxSamples) n = maxSamples;
  for (s32 i = 0; i < n; ++i) dst[i] = c.ring[(srcIndex + i) % c.ringSamples];
  return n;
}

s32 MICUpdateIndex(s32 chan, s32 index, s32 count) {
  if (!validChan(chan) || !channels[chan].mounted) return 0;
  const s32 len = channels[chan].ringSamples;
  // The sum is taken in 64 bits so it cannot overflow, and the second modulo brings a negative
  // remainder back into the ring: index 5, count -10 and length 100 give -5, then 95.
  return static_cast<s32>(((static_cast<s64>(index) + count) % len + len) % len);
}
