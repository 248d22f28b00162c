// Audio hardware stand-ins: the output DMA (AI), auxiliary memory as a byte array (AR), its
// copy queue (ARQ) and the voice mixer's frame callback (AX), all driven by one pump hook
// that follows virtual time.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/include/ai.h"
#include "platform/include/ar.h"
#include "platform/include/arq.h"
#include "platform/include/ax.h"
#include "platform/include/host.h"
#include "platform/host/internal.h"
#include "platform/include/os.h"

namespace {

constexpr u32 kAiRate = 32000;  // output samples a second
constexpr u32 kAxFrameMs = 5;   // voice-mixer frame

struct AiState {
  bool init = false;
  AIDCallback callback = nullptr;
  void* start = nullptr;
  u32 length = 0;
  bool running = false;
  u64 frac = 0;     // ticks x rate not yet a whole sample
  u64 inBlock = 0;  // samples of the current block played
};

struct ArState {
  std::vector<u8> mem;
  bool init = false;
  u32* stack = nullptr;
  u32 stackEntries = 0;
  u32 depth = 0;
  u32 top = AR_SYSTEM_SIZE;
};

struct ArqState {
  bool init = false;
};

struct AxState {
  bool init = false;
  AXUserCallback callback = nullptr;
  u64 frac = 0;
  AIDCallback oldDma = nullptr;  // the DMA callback registered before the mixer's
  u32 block = 0;
};

// The mixer's output blocks (console memory for the DMA).
alignas(32) u8 axOut[2][AX_OUTPUT_SAMPLES * 4];

AiState ai;
ArState ar;
ArqState arq;
AxState ax;
bool clockOn = false;
OSTime lastTime = 0;

void audioPump(void*) {
  const OSTime from = lastTime;
  const OSTime now = OSGetTime();
  if (now <= from) return;
  // Moved forward before the advances, so callbacks that ask hostAudioClock get the new time and a
  // nested pump does not count the same ticks again.
  lastTime = now;
  const u64 ticks = static_cast<u64>(now - from);
  hostAiAdvance(ticks);
  hostAxAdvance(ticks);
  hostSndAdvance(from, now);
}

// The request itself is the callback's argument, so it must stay alive until this scheduled call
// has run.
void arqDone(void* arg) {
  ARQRequest* r = static_cast<ARQRequest*>(arg);
  if (r->callback) r->callback(reinterpret_cast<uintptr_t>(r));
}

}  // namespace

void hostAudioResetState() {
  ai = AiState{};
  ar = ArState{};
  arq = ArqState{};
  ax = AxState{};
  clockOn = false;
  lastTime = 0;
}

// Once the clock runs this is the time last pumped, which can lag behind OSGetTime until the next
// audioPump.
OSTime hostAudioClock() { return clockOn ? lastTime : OSGetTime(); }

void hostAudioStartClock() {
  if (clockOn) return;
  clockOn = true;
  // Set before the hook is added, so the first pump counts only the time since the clock started.
  lastTime = OSGetTime();
  hostAddPumpHook(audioPump, nullptr);
}

// ---- AI -------------------------------------------------------------------------------
void AIInit(u8*) {
  if (ai.init) return;
  // This also clears the DMA callback, so one registered before the first AIInit is lost.
  ai = AiState{};
  ai.init = true;
  hostAudioStartClock();
}

void AIReset() { ai = AiState{}; }
BOOL AICheckInit() { return ai.init; }

AIDCallback AIRegisterDMACallback(AIDCallback callback) {
  AIDCallback old = ai.callback;
  ai.callback = callback;
  return old;
}

void AIInitDMA(void* start, u32 length) {
  ai.start = start;
  ai.length = length;
}

void AIStartDMA() {
  if (!ai.init || ai.length < 4) return;
  ai.running = true;
  ai.inBlock = 0;
}

void AIStopDMA() { ai.running = false; }
void* AIGetDMAStartAddr() { return ai.start; }
u32 AIGetDMALength() { return ai.length; }

void hostAiAdvance(u64 ticks) {
  if (!ai.running) return;
  ai.frac += ticks * kAiRate;
  u64 samples = ai.frac / OS_TIMER_CLOCK;
  // The remainder is carried over, so many short pumps play as many samples as one long one: two
  // advances worth half a sample each add up to one.
  ai.frac %= OS_TIMER_CLOCK;
  // A block of stereo 16-bit samples ends; the callback names the next one (AIInitDMA).
  while (ai.running && samples > 0) {
    // Worked out on each pass because the callback may have set a new length. With 640-byte blocks
    // (160 samples), 400 samples due make two callbacks and leave inBlock at 80.
    const u64 blockSamples = ai.length / 4;
    const u64 step = std::min(samples, blockSamples - ai.inBlock);
    ai.inBlock += step;
    samples -= step;
    if (ai.inBlock >= blockSamples) {
      // Cleared before the callback, which may stop the DMA; that ends the loop and drops the
      // samples still due.
      ai.inBlock = 0;
      if (ai.callback) ai.callback();
    }
  }
}

// ---- AR -------------------------------------------------------------------------------
u32 ARInit(u32* stackBase, u32 numEntries) {
  // A repeated call keeps the first stack and the current allocations.
  if (ar.init) return ar.top;
  ar.mem.assign(AR_SIZE, 0);
  ar.init = true;
  ar.stack = stackBase;
  ar.stackEntries = numEntries;
  ar.depth = 0;
  ar.top = AR_SYSTEM_SIZE;
  return ar.top;
}

// The bytes stay in mem and hostArBytes still reaches them; the next ARInit zeroes them.
void ARReset() { ar.init = false; }
BOOL ARCheckInit() { return ar.init; }

u32 ARAlloc(u32 length) {
  length = (length + 31) & ~31u;
  if (!ar.init || ar.depth >= ar.stackEntries || length > AR_SIZE - ar.top) return 0xFFFFFFFFu;
  const u32 addr = ar.top;
  // The caller's array holds the block lengths, not addresses. ARFree pops the last one and lowers
  // top by it, so blocks are freed in reverse order of allocation.
  if (ar.stack) ar.stack[ar.depth] = length;
  ++ar.depth;
  ar.top += length;
  return addr;
}

u32 ARFree(u32* length) {
  // Without a stack array no length was recorded, so nothing can be freed and top stays put.
  if (!ar.init || ar.depth == 0 || !ar.stack) return ar.top;
  const u32 len = ar.stack[--ar.depth];
  ar.top -= len;
  if (length) *length = len;
  return ar.top;
}

u32 ARGetBaseAddress() { return AR_SYSTEM_SIZE; }
u32 ARGetSize() { return AR_SIZE; }

u8* hostArBytes(u32 addr, u32 length) {
  // Comparing with the space left avoids the wrap that addr + length could have in 32 bits. An
  // empty range right at AR_SIZE is accepted.
  if (ar.mem.empty() || addr > AR_SIZE || length > AR_SIZE - addr) return nullptr;
  return ar.mem.data() + addr;
}

BOOL hostArRead(u32 addr, void* dst, u32 length) {
  const u8* p = hostArBytes(addr, length);
  if (!p) return FALSE;
  std::memcpy(dst, p, length);
  return TRUE;
}

BOOL hostArWrite(u32 addr, const void* src, u32 length) {
  u8* p = hostArBytes(addr, length);
  if (!p) return FALSE;
  std::memcpy(p, src, length);
  return TRUE;
}

// ---- ARQ ------------------------------------------------------------------------------
void ARQInit() { arq.init = true; }
void ARQReset() { arq.init = false; }
BOOL ARQCheckInit() { return arq.init; }

BOOL ARQPostRequest(ARQRequest* request, uintptr_t owner, u32 type, u32 priority, uintptr_t source, uintptr_t dest,
                    u32 length, ARQCallback callback) {
  if (!arq.init || !request) return FALSE;
  const bool toAram = type == ARQ_TYPE_MRAM_TO_ARAM;
  const uintptr_t aramAddr = toAram ? dest : source;
  // Checked at full width before the cast below: on a 64-bit host 0x100000010 would otherwise be
  // cut to 0x10 and pass.
  if (aramAddr > AR_SIZE) return FALSE;
  u8* aram = hostArBytes(static_cast<u32>(aramAddr), length);
  if (!aram) return FALSE;
  *request = ARQRequest{nullptr, owner, type, priority, source, dest, length, callback};
  // The copy is done at once and only the callback waits for the scheduler, so the source may be
  // reused as soon as this returns. A type other than MRAM_TO_ARAM copies out of auxiliary memory.
  if (toAram) {
    std::memcpy(aram, reinterpret_cast<const void*>(source), length);
  } else {
    std::memcpy(reinterpret_cast<void*>(dest), aram, length);
  }
  hostSchedule(0, arqDone, request);
  return TRUE;
}

// ---- AX -------------------------------------------------------------------------------
namespace {

// End of a block: render the next one (silence: no voices) and queue it.
void axDmaCallback() {
  // The two buffers alternate, so the block just played is not the one being cleared and queued.
  ax.block ^= 1;
  std::memset(axOut[ax.block], 0, sizeof axOut[ax.block]);
  AIInitDMA(axOut[ax.block], sizeof axOut[ax.block]);
  // The earlier callback runs last, so an AIInitDMA it makes replaces the mixer's block.
  if (ax.oldDma) ax.oldDma();
}

}  // namespace

void AXInit() {
  if (ax.init) return;
  ax = AxState{};
  ax.init = true;
  std::memset(axOut, 0, sizeof axOut);
  ax.oldDma = AIRegisterDMACallback(axDmaCallback);
  // A DMA already running is left to finish its block, and axDmaCallback then queues the mixer's.
  // Otherwise it is started here, which needs AIInit to have been called first.
  if (!ai.running) {
    AIInitDMA(axOut[0], sizeof axOut[0]);
    AIStartDMA();
  }
  hostAudioStartClock();
}

void AXQuit() {
  // Unhooked only while the mixer's callback is still the registered one, so a callback put in
  // later is not overwritten. The DMA itself keeps running.
  if (ax.init && ai.callback == axDmaCallback) AIRegisterDMACallback(ax.oldDma);
  ax = AxState{};
}
BOOL AXIsInit() { return ax.init; }

AXUserCallback AXRegisterCallback(AXUserCallback callback) {
  AXUserCallback old = ax.callback;
  ax.callback = callback;
  return old;
}

void hostAxAdvance(u64 ticks) {
  if (!ax.init) return;
  constexpr u64 kFrameTicks = static_cast<u64>(OS_TIMER_CLOCK) / 1000 * kAxFrameMs;
  ax.frac += ticks;
  // ax.init is tested again because the callback may call AXQuit. With 12 ms due the callback runs
  // twice and 2 ms stay in frac for the next pump.
  while (ax.init && ax.frac >= kFrameTicks) {
    ax.frac -= kFrameTicks;
    if (ax.callback) ax.callback();
  }
}
