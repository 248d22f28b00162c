// Stationarity block.
#include "speech/blocks/flblocks/stationarity.h"

#include "speech/blocks/flblocks/blockio.h"
#include "speech/blocks/flblocks/vad.h"
#include "speech/dbgspi/dbgspi.h"

// Weights frames by how steady the energy around them is. Energies enter a ring of 2 x MaxDelay +
// 1 frames and frame types a delay line of MaxDelay, so the type that comes out belongs to the
// middle of the energy window. Delay counts the frames still owed an output; after
// STATIONARITY_FLUSH, passes without input work them off until it reaches zero.
static const char* const s_tagSubMod = "Stationarity";

namespace {

// True when the energies of the whole window span less than the threshold.
bool energyStationary(const _STATIONARITY* s) {
  float lo = *s->pBeginStationarityBuf;
  float hi = lo;
  for (const float* p = s->pBeginStationarityBuf; p < s->pEndStationarityBuf; p++) {
    if (*p < lo) lo = *p;
    if (*p > hi) hi = *p;
  }
  // The bound is strict: with the default 2.0, energies from 10.0 to 11.9 pass, a span of exactly
  // 2.0 does not.
  return hi - lo < s->StationarityThreshold;
}

void freeRings(_STATIONARITY* s) {
  blockFree(&s->BaseBlock, s->pBeginStationarityBuf);
  blockFree(&s->BaseBlock, s->pBeginVadDelayBuf);
  s->pBeginStationarityBuf = s->pBeginVadDelayBuf = nullptr;
}

}  // namespace

_BLOCK* ConstructStationarity(_TOS* pTos, u8 BlockID) {
  return tosBaseBlockConstruct(pTos, BlockID, 2, 1, ProcessStationarity, InitStationarity, ControlStationarity,
                               sizeof(_STATIONARITY));
}

u8 InitStationarity(_BLOCK* pBlock) {
  _STATIONARITY* s = reinterpret_cast<_STATIONARITY*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  pBlock->InputQueues[0].Size = sizeof(_VADLEVELS);
  pBlock->InputQueues[1].Size = 4;
  pBlock->OutputQueues[0].Size = 4;
  // Narrowed to eight bits, so a setting of 256 becomes 0 and is refused below.
  s->MaxDelay = u8(_tosGetProfileU32(o, 1, "STATIONARITY_DELAY", 2));
  s->StationarityThreshold = _tosGetProfileFloat(o, 2, "STATIONARITY_THRESHOLD", 2.0f);
  if (s->MaxDelay == 0) return 1;  // the delay line needs at least one frame
  const u32 windowLength = 2 * s->MaxDelay + 1;
  s->pBeginStationarityBuf = blockCallocFloats(pBlock, windowLength);
  s->pBeginVadDelayBuf = blockCallocFloats(pBlock, s->MaxDelay);
  if (!s->pBeginStationarityBuf || !s->pBeginVadDelayBuf) {
    freeRings(s);
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  s->pEndStationarityBuf = s->pBeginStationarityBuf + windowLength;
  s->pWriteStationarityBuf = s->pBeginStationarityBuf;
  s->pEndVadDelayBuf = s->pBeginVadDelayBuf + s->MaxDelay;
  s->pWriteVadDelayBuf = s->pBeginVadDelayBuf;
  return 0;
}

void ProcessStationarity(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _STATIONARITY* s = reinterpret_cast<_STATIONARITY*>(pBlock);
  const auto* levels = static_cast<const _VADLEVELS*>(pInputs[0]);
  const auto* frameType = static_cast<const float*>(pInputs[1]);
  float e = 0.0f;
  float v = 0.0f;
  // One input is enough; the missing one counts as zero, and that zero enters its ring.
  if (levels || frameType) {
    e = levels ? levels->LogE : 0.0f;
    v = frameType ? *frameType : 0.0f;
    if (s->Delay == 0) {
      // First frame after Init or a flush: the window starts filled with it.
      for (float* p = s->pBeginStationarityBuf; p < s->pEndStationarityBuf; p++) *p = e;
      s->pWriteStationarityBuf = s->pBeginStationarityBuf;
    } else {
      *s->pWriteStationarityBuf = e;
      if (++s->pWriteStationarityBuf == s->pEndStationarityBuf) s->pWriteStationarityBuf = s->pBeginStationarityBuf;
    }
    s->Delay++;
  } else if (!s->Flushing) {
    // Outside a flush, a pass without input moves neither ring, so gaps do not shift the delay.
    return;
  }

  // Read before write: the slot still holds the type stored MaxDelay frames ago. With MaxDelay 2,
  // frame 3 takes out the type of frame 1, whose energy is then in the middle of the window.
  float w = *s->pWriteVadDelayBuf;
  *s->pWriteVadDelayBuf = v;
  if (++s->pWriteVadDelayBuf == s->pEndVadDelayBuf) s->pWriteVadDelayBuf = s->pBeginVadDelayBuf;

  // Ending the flush at zero keeps the decrement below from wrapping the unsigned count. With two
  // frames owed, two passes answer and the third clears the flag.
  if (s->Flushing && s->Delay == 0) s->Flushing = 0;
  if (s->Delay > s->MaxDelay || s->Flushing) {
    s->Delay--;
    if (w > 0.0f && !energyStationary(s)) w *= 0.1f;
    blockOut(pBlock, 0, &w);
    if (gv_bDBGInitialised)
      dbgTapLine(s_tagSubMod, s, __func__, "InOut", "%8.6f\t%8.6f\t%8.6f\n", double(e), double(v), double(w));
  }
}

u8 ControlStationarity(_BLOCK* pBlock, u8 ControlId, TOSPARAM, TOSPARAM) {
  _STATIONARITY* s = reinterpret_cast<_STATIONARITY*>(pBlock);
  switch (ControlId) {
    case STATIONARITY_FLUSH: s->Flushing = 1; return 1;
    case CTRL_DESTRUCT:
      // The rings go first, since freeing them still uses the block.
      freeRings(s);
      tosBaseBlockDestruct(pBlock);
      return 1;
    default: return 0;
  }
}
