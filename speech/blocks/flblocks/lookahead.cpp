// Look-ahead block.
#include "speech/blocks/flblocks/lookahead.h"

#include "speech/blocks/flblocks/blockio.h"
#include "speech/dbgspi/dbgspi.h"

// Smooths a stream of per-frame values into speech bytes by comparing a running sum over the last
// Span frames with a threshold. The first LookAhead frames produce no output, so each later byte
// belongs to a frame LookAhead steps back. With Span 15 and LookAhead 7, the byte for frame t
// covers frames t-7 to t+7. A flush request pays out the bytes still owed once a call arrives
// without input.
static const char* const s_tagSubMod = "LookAhead";

namespace {

// Writes the byte of the current window, 1 when its sum is above the threshold.
void emit(_LOOKAHEAD* l, const char* szFunc) {
  const u8 speech = l->Sum > l->Threshold ? 1 : 0;
  blockOut(&l->BaseBlock, 0, &speech);
  if (gv_bDBGInitialised)
    dbgTapLine(s_tagSubMod, l, szFunc, "FormattedOutput", "%f\t%d\n", double(l->Sum), int(speech));
}

}  // namespace

_BLOCK* ConstructLookAhead(_TOS* pTos, u8 BlockID) {
  return tosBaseBlockConstruct(pTos, BlockID, 1, 1, ProcessLookAhead, InitLookAhead, ControlLookAhead,
                               sizeof(_LOOKAHEAD));
}

u8 InitLookAhead(_BLOCK* pBlock) {
  _LOOKAHEAD* l = reinterpret_cast<_LOOKAHEAD*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  pBlock->InputQueues[0].Size = 4;
  pBlock->OutputQueues[0].Size = 1;
  l->LookAhead = u16(_tosGetProfileU32(o, 1, "LOOKAHEAD_LOOKAHEAD", 0));
  l->Span = u16(_tosGetProfileU32(o, 2, "LOOKAHEAD_SPAN", 15));
  l->Threshold = _tosGetProfileFloat(o, 3, "LOOKAHEAD_THRESHOLD", 1.0f);
  if (l->Span == 0) return 1;  // the window needs at least the frame itself
  l->pBegin = blockCallocFloats(pBlock, l->Span);
  if (!l->pBegin) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  l->pWrite = l->pBegin;
  l->pEnd = l->pBegin + l->Span;
  l->Sum = 0.0f;
  l->NbrFrames = 0;
  return 0;
}

void ProcessLookAhead(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _LOOKAHEAD* l = reinterpret_cast<_LOOKAHEAD*>(pBlock);
  if (pInputs[0]) {
    const float x = *static_cast<const float*>(pInputs[0]);
    // The slot about to be overwritten holds the oldest value, so it must leave the sum first.
    // Until the ring has filled once, this relies on the slots starting at zero.
    l->Sum -= *l->pWrite;
    *l->pWrite = x;
    if (++l->pWrite == l->pEnd) l->pWrite = l->pBegin;
    l->Sum += x;
    // With LookAhead 2, frames 1 and 2 only raise the count; frame 3 writes the byte that belongs
    // to frame 1, and the count then stays at 2.
    if (l->NbrFrames != l->LookAhead) {
      l->NbrFrames++;
    } else {
      emit(l, __func__);
    }
  } else if (l->Flushing) {
    // Every held-back frame gets the byte of the final window.
    for (; l->NbrFrames > 0; l->NbrFrames--) emit(l, __func__);
    l->Flushing = 0;
  }
}

u8 ControlLookAhead(_BLOCK* pBlock, u8 ControlId, TOSPARAM, TOSPARAM) {
  _LOOKAHEAD* l = reinterpret_cast<_LOOKAHEAD*>(pBlock);
  switch (ControlId) {
    // Only sets the flag; the bytes go out in ProcessLookAhead, on a call that has no input
    // element.
    case LOOKAHEAD_FLUSH: l->Flushing = 1; return 1;
    case CTRL_DESTRUCT:
      blockFree(pBlock, l->pBegin);
      tosBaseBlockDestruct(pBlock);
      return 1;
    default: return 0;
  }
}
