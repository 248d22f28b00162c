// Host microphone-to-speech stream: reads the active microphone channel's ring with a read
// position of its own. Samples written after M2SStart are buffered (up to the ring's length;
// older ones are overwritten) until M2SAdvanceBuffer consumes them.
#include <cstring>

#include "platform/include/m2s.h"
#include "platform/include/mic.h"
#include "platform/mic/micstate.h"

namespace {

struct Stream {
  s16* work = nullptr;
  s16 own[M2S_MAX_SAMPLES];
  s32 chan = 1;
  bool open = false;
  bool started = false;
  u64 readPos = 0;
};
Stream st;

// Samples buffered, or -1 when the stream cannot deliver.
s32 buffered(MicRing* ring) {
  if (!st.open || !st.started || !hostMicRing(st.chan, ring)) return -1;
  if (ring->written < st.readPos) st.readPos = ring->written;  // remounted
  if (ring->written - st.readPos > static_cast<u64>(ring->samples)) st.readPos = ring->written - ring->samples;
  return static_cast<s32>(ring->written - st.readPos);
}

}  // namespace

void hostM2SResetState() { st = Stream{}; }

void M2SInit() { st = Stream{}; }
void M2SSetBuffer(s16* buffer) { st.work = buffer; }
void M2SSetActiveChannel(s32 chan) { st.chan = chan; }

s32 M2SOpen() {
  st.open = true;
  st.started = false;
  return 0;
}

s32 M2SClose() {
  if (st.started) hostMicSetSampling(st.chan, FALSE);
  st.open = false;
  st.started = false;
  return 0;
}

s32 M2SStart() {
  if (!st.open) return -1;
  st.started = true;
  MicRing ring;
  st.readPos = hostMicRing(st.chan, &ring) ? ring.written : 0;
  hostMicSetSampling(st.chan, TRUE);
  return 0;
}

s32 M2SStop() {
  if (!st.open) return -1;
  if (st.started) hostMicSetSampling(st.chan, FALSE);
  st.started = false;
  return 0;
}

s32 M2SGetSamples(s16** ppSamples, s32 nSamples) {
  MicRing ring;
  const s32 left = buffered(&ring);
  if (left < 0) return -1;
  s32 n = nSamples < left ? nSamples : left;
  if (n > M2S_MAX_SAMPLES) n = M2S_MAX_SAMPLES;
  if (n < 0) n = 0;
  s16* out = st.work ? st.work : st.own;
  for (s32 i = 0; i < n; ++i) out[i] = ring.ring[(st.readPos + i) % static_cast<u64>(ring.samples)];
  if (ppSamples) *ppSamples = out;
  return n;
}

s32 M2SGetSamplesLeft() {
  MicRing ring;
  return buffered(&ring);
}

s32 M2SAdvanceBuffer(s32 nSamples) {
  MicRing ring;
  const s32 left = buffered(&ring);
  if (left < 0) return -1;
  if (nSamples > 0) st.readPos += static_cast<u64>(nSamples < left ? nSamples : left);
  return 0;
}
