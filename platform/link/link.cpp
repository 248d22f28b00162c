// SI probe and the LYX hand-held link over a simulated hand-held on each port.
#include <cstring>
#include <deque>
#include <vector>

#include "platform/host/internal.h"
#include "common/byteorder.h"
#include "platform/include/host.h"
#include "platform/include/lyx.h"
#include "platform/include/si.h"

namespace {

// What the hand-held's program is doing with the words it takes.
enum class Dialogue { kHandshake, kIdle, kContextIn, kPacketIn };

// One port's simulated hand-held. Console words arrive through a one-word mailbox (inPending,
// inWord), and its answers queue in out. A block of 32 bytes gathers in incoming, with count the
// words taken so far.
struct HandHeld {
  bool attached = false;
  bool running = false;  // a program runs on it
  HostLinkPeer cfg;
  u8 flags = 0;
  u32 initialCode = 0;
  u8 context[32] = {};
  std::deque<u32> out;  // words for the console; the front one is offered
  bool inPending = false;
  u32 inWord = 0;
  Dialogue dialogue = Dialogue::kHandshake;
  int count = 0;
  u8 incoming[32] = {};
  u8 lastPacket[32] = {};
  u32 exchanges = 0;
  u32 boots = 0;
  u32 resets = 0;
  std::vector<u8> bootImage;
  u32 busyProbes = 0;
  u32 probes = 0;
  HostLinkReplyFn replyFn = nullptr;
  void* replyUser = nullptr;
};

HandHeld ports[SI_MAX_CHAN];

// A channel outside 0 to 3 gives nullptr, which callers test before touching the state.
HandHeld* port(s32 chan) { return chan >= 0 && chan < SI_MAX_CHAN ? &ports[chan] : nullptr; }

void offerBytes(HandHeld& h, const u8* bytes, int words) {
  for (int i = 0; i < words; ++i) h.out.push_back(be32(bytes + 4 * i));
}

// The program starts its dialogue again: it offers its initial code.
void restartDialogue(HandHeld& h) {
  h.flags = 0x20;
  // Replaces the whole queue, so words the console had not yet read are dropped.
  h.out.assign(1, h.initialCode);
  h.inPending = false;
  h.dialogue = Dialogue::kHandshake;
  h.count = 0;
}

// Advances the dialogue by one word. While a block is coming in, words are pure data: one that
// equals a command word is stored, not obeyed.
void takeWord(HandHeld& h, u32 w) {
  switch (h.dialogue) {
    case Dialogue::kHandshake:  // the console's game code
      h.flags = 0x30;
      h.dialogue = Dialogue::kIdle;
      return;
    case Dialogue::kContextIn:
    case Dialogue::kPacketIn:
      // Word 0 fills bytes 0 to 3 and word 7 bytes 28 to 31; the eighth ends the block.
      putBe32(h.incoming + 4 * h.count, w);
      if (++h.count < 8) return;
      if (h.dialogue == Dialogue::kContextIn) {
        std::memcpy(h.context, h.incoming, 32);
        // A received context is sent back whole.
        offerBytes(h, h.context, 8);
      } else {
        std::memcpy(h.lastPacket, h.incoming, 32);
        ++h.exchanges;
      }
      h.dialogue = Dialogue::kIdle;
      return;
    case Dialogue::kIdle: break;
  }
  switch (w) {
    case LYX_WORD_CONTEXT_REQUEST: offerBytes(h, h.context, 8); break;
    case LYX_WORD_CONTEXT_START:
      h.dialogue = Dialogue::kContextIn;
      h.count = 0;
      break;
    case LYX_WORD_CONTEXT_RESET:  // unbound: channel, bound flag, host and session cleared
      h.context[1] = 0;
      h.context[3] = 0;
      std::memset(h.context + 4, 0, 8);
      break;
    // The reply is queued before the console's new packet arrives, so replyFn sees the packet of
    // the exchange before (zeros at first). Without a replyFn that packet itself is the reply.
    case LYX_WORD_EXCHANGE: {
      u8 reply[32];
      std::memcpy(reply, h.lastPacket, 32);
      // The channel is the element's index, so h must be an element of ports.
      if (h.replyFn) h.replyFn(static_cast<s32>(&h - ports), h.lastPacket, reply, h.replyUser);
      offerBytes(h, reply, 8);
      h.dialogue = Dialogue::kPacketIn;
      h.count = 0;
      break;
    }
    default:  // a session id: kept and echoed
      putBe32(h.context + 8, w);
      h.out.push_back(w);
      break;
  }
}

// Every call first lets the hand-held take the word written before it.
void step(HandHeld& h) {
  if (h.inPending) {
    h.inPending = false;
    // With no program running the word is lost, though the mailbox is still emptied.
    if (h.running) takeWord(h, h.inWord);
  }
}

u8 statusOf(const HandHeld& h) {
  if (!h.running) return 0;
  return static_cast<u8>(h.flags | (h.inPending ? LYX_STATUS_SEND : 0) | (h.out.empty() ? 0 : LYX_STATUS_RECV));
}

// Runs one call on an attached hand-held; NO_RESPONSE (status 0) otherwise.
template <typename F>
s32 call(s32 chan, u8* status, F&& body) {
  // The order matters: the earlier word is taken first, then the body runs, then status is read. A
  // write's own status therefore shows LYX_STATUS_SEND, and the next call on the port clears it.
  HandHeld* h = port(chan);
  if (!h || !h->attached) {
    if (status) *status = 0;
    return LYX_NO_RESPONSE;
  }
  step(*h);
  const s32 r = body(*h);
  if (status) *status = statusOf(*h);
  return r;
}

// The byte at 0xBD must equal 0xE7 minus the sum of bytes 0xA0 to 0xBC, modulo 256. A sum of 0
// needs 0xE7; a sum of 0xE8 needs 0xFF.
bool headerSound(const u8* image) {
  u32 sum = 0;
  for (int i = 0xA0; i <= 0xBC; ++i) sum += image[i];
  return image[0xBD] == static_cast<u8>(0xE7 - sum);
}

}  // namespace

void hostLinkResetState() {
  for (HandHeld& h : ports) h = HandHeld{};
}

void LYXInit() {}

// Busy answers come before the device type: with busyProbes at 2, two probes say busy and the
// third gives the type. Busy probes count too.
u32 SIProbe(s32 chan) {
  HandHeld* h = port(chan);
  if (!h) return SI_ERROR_NO_RESPONSE;
  ++h->probes;
  if (h->busyProbes > 0) {
    --h->busyProbes;
    return SI_ERROR_BUSY;
  }
  if (h->attached) return SI_TYPE_HANDHELD;
  return hostPadConnected(chan) ? SI_TYPE_PAD : SI_ERROR_NO_RESPONSE;
}

s32 LYXGetStatus(s32 chan, u8* status) {
  return call(chan, status, [](HandHeld&) { return LYX_READY; });
}

s32 LYXReset(s32 chan, u8* status) {
  return call(chan, status, [](HandHeld& h) {
    ++h.resets;
    if (h.running) restartDialogue(h);
    return LYX_READY;
  });
}

s32 LYXRead(s32 chan, u8* buffer, u8* status) {
  return call(chan, status, [&](HandHeld& h) {
    u32 w = 0;
    // An empty queue still returns LYX_READY, with a zero word; only LYX_STATUS_RECV in an earlier
    // status tells that a word was waiting.
    if (!h.out.empty()) {
      w = h.out.front();
      h.out.pop_front();
    }
    if (buffer) putBe32(buffer, w);
    return LYX_READY;
  });
}

s32 LYXWrite(s32 chan, const u8* buffer, u8* status) {
  return call(chan, status, [&](HandHeld& h) {
    // call has already let the program take the previous word, so this overwrites nothing pending.
    h.inWord = buffer ? be32(buffer) : 0;
    h.inPending = true;
    return LYX_READY;
  });
}

s32 LYXLinkBoot(s32 chan, s32 paletteColor, s32 /*paletteSpeed*/, const u8* program, s32 length, u8* status) {
  return call(chan, status, [&](HandHeld& h) {
    // A running program is not replaced: its dialogue restarts and the image passed is ignored.
    if (h.running) {
      restartDialogue(h);
      return LYX_BOOT_RUNNING;
    }
    // The length is tested before headerSound reads into the image.
    if (h.cfg.refuseBoot || !program || length < LYX_IMAGE_HEADER_SIZE || length > LYX_IMAGE_MAX_SIZE ||
        !headerSound(program)) {
      return LYX_BOOT_REFUSED;
    }
    ++h.boots;
    h.bootImage.assign(program, program + length);
    h.running = true;
    h.context[0] = 1;
    h.context[1] = static_cast<u8>(paletteColor / 2);
    h.context[3] = 1;
    // The word spans bytes 0xC8 to 0xCB, so an image shorter than 0xCC bytes gets 0.
    putBe32(h.context + 4, length >= 0xCC ? be32(program + 0xC8) : 0);
    putBe32(h.context + 8, 0);
    std::memset(h.context + 16, 0, 16);
    // Must be set before restartDialogue, which queues it as the first word offered.
    h.initialCode = be32(program + 0xAC);
    restartDialogue(h);
    return LYX_READY;
  });
}

// Exchange and reset counts and the boot image start afresh. A peer that is not running offers
// nothing until LYXLinkBoot starts it.
void hostLinkAttach(s32 chan, const HostLinkPeer& peer) {
  HandHeld* h = port(chan);
  if (!h) return;
  const HandHeld kept = *h;  // probe and reply settings stay
  *h = HandHeld{};
  h->busyProbes = kept.busyProbes;
  h->replyFn = kept.replyFn;
  h->replyUser = kept.replyUser;
  h->boots = kept.boots;
  h->probes = kept.probes;
  h->attached = true;
  h->cfg = peer;
  std::memcpy(h->context, peer.context, 32);
  h->initialCode = peer.initialCode;
  if (peer.running) {
    h->running = true;
    restartDialogue(*h);
  }
  hostPadSetConnected(chan, FALSE);
}

// Unlike attaching, this also drops the reply function and remaining busy probes.
void hostLinkDetach(s32 chan) {
  if (HandHeld* h = port(chan)) {
    const HandHeld kept = *h;
    *h = HandHeld{};
    h->boots = kept.boots;
    h->probes = kept.probes;
  }
}

void hostLinkSetProbeBusy(s32 chan, u32 probes) {
  if (HandHeld* h = port(chan)) h->busyProbes = probes;
}

void hostLinkSetReply(s32 chan, HostLinkReplyFn fn, void* user) {
  if (HandHeld* h = port(chan)) {
    h->replyFn = fn;
    h->replyUser = user;
  }
}

u32 hostLinkBootCount(s32 chan) { return port(chan) ? port(chan)->boots : 0; }

// The pointer is into the port's own vector: a new boot, attach, detach or state reset invalidates
// it. On nullptr, length is left unwritten.
const u8* hostLinkBootImage(s32 chan, u32* length) {
  HandHeld* h = port(chan);
  if (!h || h->bootImage.empty()) return nullptr;
  if (length) *length = static_cast<u32>(h->bootImage.size());
  return h->bootImage.data();
}

// An exchange counts once the packet's eighth word is taken, which is at the call after its write.
u32 hostLinkExchangeCount(s32 chan) { return port(chan) ? port(chan)->exchanges : 0; }

void hostLinkLastPacket(s32 chan, u8* packet) {
  if (HandHeld* h = port(chan)) std::memcpy(packet, h->lastPacket, 32);
}

void hostLinkPeerContext(s32 chan, u8* context) {
  if (HandHeld* h = port(chan)) std::memcpy(context, h->context, 32);
}

u32 hostLinkResetCount(s32 chan) { return port(chan) ? port(chan)->resets : 0; }

u32 hostLinkProbeCount(s32 chan) { return port(chan) ? port(chan)->probes : 0; }

// Error bits are tested before the exact types, busy first when both are set.
const char* SIGetTypeString(u32 type) {
  if (type & SI_ERROR_BUSY) return "Busy";
  if (type & SI_ERROR_NO_RESPONSE) return "No response";
  if (type == SI_TYPE_HANDHELD) return "GameBoy Advance";
  if (type == SI_TYPE_PAD) return "Standard controller";
  return "Unknown";
}
