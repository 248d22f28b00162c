// The primitive record kept for tests. Recording is cheap: vertices go into one array per
// frame and a state change costs only the 64-byte blocks of the state that changed since
// the last primitive. The primitives with their full state are built from that when
// someone first asks for them (and from then on as each primitive comes).
#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "platform/gx/gx_internal.h"

static_assert(std::is_trivially_copyable_v<HostGxState>, "state blocks are copied as bytes");

void GxLog::start(const HostGxState& s) {
  base = s;
  prims.clear();
  vertices.clear();
  deltas.clear();
  view.clear();
  applied = 0;
  last.reset();
}

const std::vector<HostGxPrimitive>& GxLog::built() {
  while (view.size() < prims.size()) {
    const GxRecord& r = prims[view.size()];
    if (!last) work = base;
    if (!last || r.version > applied) {
      for (; applied < r.version; ++applied) {
        const GxDelta& d = deltas[applied];
        std::memcpy(reinterpret_cast<u8*>(&work) + d.offset, d.bytes, d.size);
      }
      last = std::make_shared<const HostGxState>(work);
    }
    view.emplace_back(r.type, last);
    view.back().vertices.assign(vertices.begin() + r.first, vertices.begin() + r.first + r.count);
  }
  return view;
}

namespace {

bool sameBlock(const u8* a, const u8* b, u32 n) {
  if (n != GxDelta::kBlock) return std::memcmp(a, b, n) == 0;
  u64 x[8], y[8], diff = 0;
  std::memcpy(x, a, sizeof x);
  std::memcpy(y, b, sizeof y);
  for (int i = 0; i < 8; ++i) diff |= x[i] ^ y[i];
  return diff == 0;
}

// The blocks of the state that differ from the state last recorded become deltas: every
// block after a change through gxState(), else those gxStateField marked.
void recordBlock(GxLog& log, u32 b) {
  constexpr u32 kSize = static_cast<u32>(sizeof(HostGxState));
  const u8* now = reinterpret_cast<const u8*>(&gx.state);
  u8* rec = reinterpret_cast<u8*>(&gx.recorded);
  const u32 off = b * GxDelta::kBlock, n = std::min<u32>(GxDelta::kBlock, kSize - off);
  if (sameBlock(now + off, rec + off, n)) return;
  std::memcpy(rec + off, now + off, n);
  GxDelta& d = log.deltas.emplace_back();
  d.offset = off, d.size = n;
  std::memcpy(d.bytes, now + off, n);
}

void recordChanges(GxLog& log) {
  constexpr u32 kBlocks = static_cast<u32>((sizeof(HostGxState) + GxDelta::kBlock - 1) / GxDelta::kBlock);
  if (gx.anyBlockChanged) {
    for (u32 b = 0; b < kBlocks; ++b) recordBlock(log, b);
  } else {
    for (u32 w = 0; w < std::size(gx.changedBlocks); ++w) {
      for (u64 bits = gx.changedBlocks[w]; bits; bits &= bits - 1)
        recordBlock(log, w * 64 + static_cast<u32>(__builtin_ctzll(bits)));
    }
  }
  gx.anyBlockChanged = false;
  for (u64& w : gx.changedBlocks) w = 0;
}

}  // namespace

void gxSubmit(GXPrimitive type, u32 first, u32 count) {
  GxLog& log = gx.pending;
  hostGxDraw(type, log.vertices.data() + first, count, gx.state);
  if (gx.stateChanged) {
    recordChanges(log);
    gx.stateChanged = false;
  }
  log.prims.push_back({type, first, count, static_cast<u32>(log.deltas.size())});
  if (gx.viewing) log.built();
}

void gxFrameDone() {
  std::swap(gx.frame, gx.pending);
  gx.pending.start(gx.recorded);
}

const std::vector<HostGxPrimitive>& hostGxPending() {
  gx.viewing = true;
  return gx.pending.built();
}

const std::vector<HostGxPrimitive>& hostGxFrame() {
  gx.viewing = true;
  return gx.frame.built();
}
