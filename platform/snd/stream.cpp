// The SND stand-in's streams: each plays its ring out of auxiliary memory at its rate,
// decoding DSP-ADPCM (or 16-bit PCM) into a capture, and asks the program to refill the
// regions played.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "common/byteorder.h"
#include "common/dspadpcm.h"
#include "platform/host/internal.h"
#include "platform/include/host.h"
#include "platform/include/snd.h"
#include "platform/snd/state.h"

namespace sndhost {

namespace {

// Keeps a fixed table of streams, each with a main-memory buffer owned by the program and a ring
// of the same layout in auxiliary memory. Sound travels from the buffer through
// sndStreamARAMUpdate into the ring, and streamNext decodes it from there. streamPlayed must
// follow each streamNext, since only it moves `played` on; it then calls the program back for the
// regions used up. Ids that are out of range or not allocated find no stream.
Stream* streamFind(SND_STREAMID id) {
  return id < kStreamSlots && snd.streams[id].allocated ? &snd.streams[id] : nullptr;
}

// Bytes of `samples` samples of the stream's data (ADPCM: 8-byte frames of 14 samples).
u32 streamBytes(const Stream& s, u32 samples) { return s.adpcm ? samples / 14 * 8 : samples * 2; }

// Decodes sample `pos` of the ring from auxiliary memory.
s16 streamDecode(Stream& s, u32 pos) {
  // The whole ring is asked for, not one sample's bytes; without it the sample is silence.
  const u8* ring = hostArBytes(s.ringAddr, streamBytes(s, s.samples));
  if (!ring) return 0;
  if (!s.adpcm) return static_cast<s16>(be16(ring + pos * 2));
  return dspAdpcmSample(ring + pos / kDspAdpcmFrameSamples * kDspAdpcmFrameBytes, pos % kDspAdpcmFrameSamples, s.coef,
                        s.history);
}

// The stream's clock starts now; audio time before it plays nothing of the stream.
void streamAnchor(Stream& s) {
  // Callers set `played` first, because it becomes the sample that starts at the anchor.
  s.anchor = std::max(hostAudioClock(), OSGetTime());
  s.anchorSample = s.played;
  s.frac = 0;
}

}  // namespace

std::vector<s16> streamNext(Stream& s, u64 n) {
  if (s.samples == 0) return {};
  std::vector<s16> chunk(n);
  // ADPCM predicts each sample from the ones before, so samples are decoded in order and once each
  // through the stream's history.
  for (u64 i = 0; i < n; ++i) chunk[i] = streamDecode(s, static_cast<u32>((s.played + i) % s.samples));
  // A full capture takes no more samples, while the chunk is still returned whole.
  const u64 room = HOST_SND_CAPTURE_MAX - std::min<u64>(HOST_SND_CAPTURE_MAX, s.capture.size());
  s.capture.insert(s.capture.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(std::min(room, n)));
  return chunk;
}

void streamPlayed(Stream& s, const std::vector<s16>& chunk) {
  const u64 n = chunk.size();
  if (n == 0) return;
  // A chunk of one sample shifts the old last sample down, so the tail still holds two consecutive
  // samples.
  s.tail[0] = n >= 2 ? chunk[n - 2] : s.tail[1];
  s.tail[1] = chunk.back();
  s.tailHeld = std::min<u32>(s.tailHeld + static_cast<u32>(std::min<u64>(n, 2)), 2);
  s.played += n;
  if (!s.callback) {
    s.supplied = s.played;
    return;
  }
  // The request wraps at the ring's end: with 280 samples, 252 supplied and 308 played, 56 are
  // pending, 28 from offset 252 and 28 from offset 0.
  const u64 pending = std::min<u64>(s.played - s.supplied, s.samples);
  const u32 from = static_cast<u32>(s.supplied % s.samples);
  const u32 len1 = static_cast<u32>(std::min<u64>(pending, s.samples - from));
  const u32 len2 = static_cast<u32>(pending - len1);
  const u32 b1 = streamBytes(s, from);
  const u32 got = s.callback(s.buffer + b1, len1, len2 ? s.buffer : nullptr, len2, s.user);
  // A callback that gives less leaves the rest pending for the next call; the cap keeps `supplied`
  // from passing `played`.
  s.supplied += std::min<u64>(got, pending);
}

}  // namespace sndhost

using namespace sndhost;

// ---- Streams --------------------------------------------------------------------------
SND_STREAMID sndStreamAllocEx(u8 prio, void* buffer, u32 samples, u32 frq, u8 vol, u8 pan, u8 span, u8 auxA, u8 auxB,
                              u8 studio, u32 flags, SND_STREAM_UPDATE_CALLBACK callback, uintptr_t user,
                              const SND_ADPCMSTREAM_INFO* adpcmInfo) {
  SND_STREAMID id = SND_ID_ERROR;
  const bool adpcm = (flags & SND_STREAM_ADPCM) != 0;
  // ADPCM rings must be whole 14-sample frames, or streamBytes would round the size down.
  if (snd.installed && buffer && samples > 0 && (!adpcm || samples % 14 == 0)) {
    for (SND_STREAMID i = 0; i < kStreamSlots; ++i) {
      if (snd.streams[i].allocated) continue;
      Stream s;
      s.adpcm = adpcm;
      // Rounded up to 32 bytes: 140 ADPCM samples take 80 bytes and reserve 96.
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
      // Replacing the whole slot drops the counters, history and capture of the stream that held
      // it before.
      snd.streams[i] = std::move(s);
      if ((flags & SND_STREAM_INACTIVE) == 0) {
        snd.streams[i].active = true;
        streamAnchor(snd.streams[i]);
      }
      id = i;
      break;
    }
  }
  // Logged after the attempt, so the id or the error is included. Volume, pan, span and studio
  // share one value because a record holds six at most.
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
  // An active stream keeps its position and reports FALSE.
  if (!s || s->active) return FALSE;
  s->active = true;
  // Zeroed before streamAnchor, which copies `played`.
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
  // An unchanged rate must not move the anchor.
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
    // Subtracting avoids overflow in `off + len`; a bad region is skipped without stopping the
    // other.
    if (len == 0 || off >= s->samples || len > s->samples - off) continue;
    const u32 from = streamBytes(*s, off);
    const u32 bytes = streamBytes(*s, len);
    hostArWrite(s->ringAddr + from, s->buffer + from, bytes);
  }
}

BOOL hostSndStream(u32 streamId, HostSndStreamState* state) {
  if (streamId >= kStreamSlots) return FALSE;
  // A freed slot still reports its last values, with `allocated` false.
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
  // The pointer is into the live vector: more decoding, reactivation or reuse of the slot can
  // invalidate it.
  return s.capture.data();
}
