// Regression combiner and stacker blocks.
#include "speech/blocks/flblocks/combiner.h"

#include <cstring>

#include "speech/blocks/flblocks/blockio.h"
#include "speech/dbgspi/dbgspi.h"

static const char* const s_tagSubMod = "Combiner";

namespace {

// Ring entry `lag` frames before the one at Frame.
float* ringEntry(_COMBINER* c, u32 lag) { return c->VectBufPtrs[(c->Frame + COMBINER_RING - lag) % COMBINER_RING]; }

// An entry holds x[0] with its delta and delta-delta, then n statics, n deltas and n delta-deltas.
// Each new frame completes older entries: the deltas two frames back and the delta-deltas three
// back. That is why the output lags by three frames.
void addFrame(_COMBINER* c, const float* x) {
  const u32 n = c->DimInVector;
  const u32 st = 3, de = 3 + n, dd = 3 + 2 * n;  // statics, deltas, delta-deltas
  float* t = ringEntry(c, 0);
  float* t1 = ringEntry(c, 1);
  float* t2 = ringEntry(c, 2);
  float* t3 = ringEntry(c, 3);
  float* t4 = ringEntry(c, 4);
  c->FrameCounter++;
  t[0] = x[0];
  // The difference is centred on t2 and weights the outer neighbours double. For the ramp 0, 1, 2,
  // 3, 4 it gives 0.2 * (8 + 3 - 1 - 0) = 2.
  t2[1] = 0.2f * (2.0f * t[0] + t1[0] - t3[0] - 2.0f * t4[0]);
  t3[2] = t2[1] - t4[1];
  for (u32 i = 0; i < n; ++i) {
    t[st + i] = x[2 + i];
    t2[de + i] = 0.375f * (2.0f * x[2 + i] + t1[st + i] - t3[st + i] - 2.0f * t4[st + i]);
  }
  // Needs the deltas at t2 from the loop above; those at t4 were computed two frames ago.
  for (u32 i = 0; i < n; ++i) t3[dd + i] = t2[de + i] - t4[de + i];
}

// One pass of the drain after a flush: the frames left in the ring leave one per pass, the
// third-last with statics and deltas, the last two with statics only. An utterance of one
// or two frames moves the ring position so that the fixed lag of 3 lands on its frames,
// which then leave with statics only. Returns false when there is nothing to output.
bool drainStep(_COMBINER* c) {
  if (c->Flushing == 1) {
    if (c->FrameCounter == 0) {
      c->Flushing = 0;
      return false;
    }
    if (c->FrameCounter < 3) {
      // Frame already points past the last entry. After a single frame it moves on by 2, so lag 3
      // reads the entry just before the old position, which is that frame.
      c->Frame = static_cast<u16>((c->Frame + 3 - c->FrameCounter) % COMBINER_RING);
      // The count decides both how many passes remain and what they contain. One frame gives 5,
      // which drops to 4 and ends after one output; two frames give 6 and two outputs.
      c->FrameCounter += 4;
    } else {
      // The passes then run with counts 6, 5 and 4, one for each of the three frames still
      // waiting.
      c->FrameCounter = 7;
    }
    c->Flushing = 2;
  }
  c->FrameCounter--;
  if (c->FrameCounter <= 4) c->Flushing = 0;
  return true;
}

// The count selects the content: above 6 the full vector, at 6 statics and deltas, below that
// statics only. This covers the start of an utterance as well as the drain, since in both cases
// neighbours are lacking on one side.
void writeOutput(const _COMBINER* c, const float* e, float* out) {
  const u32 n = c->DimInVector;
  const u32 len = c->DimOutVector - 1u;
  if (c->FrameCounter > 6) {
    // The copy starts at e + 1, so x[0] itself never leaves the block; only its delta and
    // delta-delta do.
    std::memcpy(out, e + 1, len * sizeof(float));
    return;
  }
  std::memset(out, 0, len * sizeof(float));
  std::memcpy(out + 2, e + 3, n * sizeof(float));
  if (c->FrameCounter == 6) {
    out[0] = e[1];
    std::memcpy(out + 2 + n, e + 3 + n, n * sizeof(float));
  }
}

// An input number outside the configured range is ignored, yet the control still counts as
// handled.
u8 stackerFlag(_STACKER* s, u32 input, u8 on) {
  if (s->EnableStackerInput && input < s->NbrOfInputs) s->EnableStackerInput[input] = on;
  return 1;
}

}  // namespace

_BLOCK* ConstructCombiner(_TOS* pTos, u8 BlockID) {
  return tosBaseBlockConstruct(pTos, BlockID, 1, 1, CombinerProcess, CombinerInit, CombinerControl, sizeof(_COMBINER));
}

u8 CombinerInit(_BLOCK* pBlock) {
  _COMBINER* c = reinterpret_cast<_COMBINER*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  c->DimInVector = static_cast<u16>(_tosGetProfileU32(o, 2, "COMBINER_INPUT_VECTOR_SIZE", 12));
  // With the default of 12, an entry has 39 floats, the input 14 and the output 38, which is 152
  // bytes. The stacker's default for its first input has the same size.
  c->DimOutVector = static_cast<u16>(3 * c->DimInVector + 3);
  pBlock->InputQueues[0].Size = static_cast<u16>(4 * (c->DimInVector + 2));
  pBlock->OutputQueues[0].Size = static_cast<u16>(4 * (c->DimOutVector - 1));
  c->VectBuf = blockCallocFloats(pBlock, COMBINER_RING * c->DimOutVector);
  if (!c->VectBuf) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 2;
  }
  for (u32 k = 0; k < COMBINER_RING; ++k) c->VectBufPtrs[k] = c->VectBuf + k * c->DimOutVector;
  c->Frame = 0;
  return 0;
}

void CombinerProcess(_BLOCK* pBlock, void* pInputs[], int) {
  _COMBINER* c = reinterpret_cast<_COMBINER*>(pBlock);
  // Input takes precedence over the drain, so a flush requested while frames are still queued
  // waits until a call brings none.
  if (const auto* x = static_cast<const float*>(pInputs[0])) {
    if (gv_bDBGInitialised) dbgTapFloats(s_tagSubMod, c, __func__, nullptr, "Input", x, c->DimInVector + 2u);
    addFrame(c, x);
  } else if (!c->Flushing || !drainStep(c)) {
    return;
  }
  // Up to the third frame, lag 3 would still point at an entry from before the utterance.
  if (c->FrameCounter > 3) {
    if (auto* out = static_cast<float*>(blockOutElem(pBlock, 0))) {
      writeOutput(c, ringEntry(c, 3), out);
      if (gv_bDBGInitialised)
        dbgTapFloats(s_tagSubMod, c, __func__, nullptr, "FormattedOutput", out, c->DimOutVector - 1u);
    }
  }
  // The position advances even when the output slot refuses the vector, which keeps the lags
  // right.
  c->Frame = static_cast<u16>((c->Frame + 1) % COMBINER_RING);
}

u8 CombinerControl(_BLOCK* pBlock, u8 ControlID, TOSPARAM CParam, TOSPARAM) {
  _COMBINER* c = reinterpret_cast<_COMBINER*>(pBlock);
  switch (ControlID) {
    case COMBINER_NEW_UTTERANCE:
      c->FrameCounter = 0;
      c->Flushing = 0;
      // Cleared entries make the missing past of the first frames read as zero. Frame need not be
      // reset, because entries are addressed only relative to it.
      std::memset(c->VectBuf, 0, COMBINER_RING * c->DimOutVector * sizeof(float));
      return 1;
    case COMBINER_FLUSH:
      // Frames may still be queued for the block: the drain starts once they have come.
      if (c->FrameCounter == 0 && (CParam == 0 || !qCheckInputQueues(pBlock->InputQueues, 1))) return 1;
      // The drain itself runs in CombinerProcess, one frame per call without input.
      c->Flushing = 1;
      return 1;
    case CTRL_DESTRUCT:
      blockFree(pBlock, c->VectBuf);
      c->VectBuf = nullptr;
      tosBaseBlockDestruct(pBlock);
      return 1;
    default: return 0;
  }
}

_BLOCK* ConstructStacker(_TOS* pTos, u8 BlockID) {
  return tosIdleBlockConstruct(pTos, BlockID, 2, 1, ProcessStacker, InitStacker, ControlStacker, sizeof(_STACKER));
}

u8 InitStacker(_BLOCK* pBlock) {
  _STACKER* s = reinterpret_cast<_STACKER*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  void* heap = o->pTos->hHeap;
  s->NbrOfInputs = static_cast<u16>(_tosGetProfileU32(o, 3, "STACKER_NBR_OF_INPUTS", 2));
  // At least one element is requested, so that a configuration without inputs is not mistaken for
  // a failed allocation.
  const u32 n = s->NbrOfInputs ? s->NbrOfInputs : 1;
  s->InputDimensions = static_cast<u16*>(heap_Calloc(heap, n, sizeof(u16)));
  s->EnableStackerInput = static_cast<u8*>(heap_Calloc(heap, n, sizeof(u8)));
  if (!s->InputDimensions || !s->EnableStackerInput) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  u32 total = 0;
  for (u32 i = 0; i < s->NbrOfInputs; ++i) {
    if (i == 0)
      s->InputDimensions[i] = static_cast<u16>(_tosGetProfileU32(o, 1, "STACKER_INPUTDIMENSION_0", 152));
    else if (i == 1)
      s->InputDimensions[i] = static_cast<u16>(_tosGetProfileU32(o, 2, "STACKER_INPUTDIMENSION_1", 20));
    else {
      // Only two inputs have a dimension in the profile, so a larger configured number fails the
      // initialisation.
      _tosErrorLog(o, ERR_TOO_MANY_STACKER_INPUTS, "TOO_MANY_STACKER_INPUTS");
      return 1;
    }
    s->EnableStackerInput[i] = 1;
    // Dimensions are in bytes: they serve as queue sizes here and as copy lengths in
    // ProcessStacker. The defaults add up to 172.
    pBlock->InputQueues[i].Size = s->InputDimensions[i];
    total += s->InputDimensions[i];
  }
  pBlock->OutputQueues[0].Size = static_cast<u16>(total);
  return 0;
}

void ProcessStacker(_BLOCK* pBlock, void* pInputs[], int) {
  _STACKER* s = reinterpret_cast<_STACKER*>(pBlock);
  bool any = false;
  // One input is enough to produce an output record.
  for (u32 i = 0; i < s->NbrOfInputs; ++i) any = any || pInputs[i] != nullptr;
  if (!any) return;
  auto* out = static_cast<u8*>(blockOutElem(pBlock, 0));
  if (!out) return;
  u32 off = 0;
  for (u32 i = 0; i < s->NbrOfInputs; ++i) {
    if (s->EnableStackerInput[i] && pInputs[i]) std::memcpy(out + off, pInputs[i], s->InputDimensions[i]);
    // The offset advances for a disabled or absent input too, so each part keeps its place; with
    // the defaults the second always starts at byte 152.
    off += s->InputDimensions[i];
  }
}

u8 ControlStacker(_BLOCK* pBlock, u8 ControlId, TOSPARAM, TOSPARAM) {
  _STACKER* s = reinterpret_cast<_STACKER*>(pBlock);
  switch (ControlId) {
    case DISABLE_STACKER_INPUT_0:
    // The input number is the distance from the first ID, so the IDs of each group must stay
    // consecutive.
    case DISABLE_STACKER_INPUT_1: return stackerFlag(s, ControlId - DISABLE_STACKER_INPUT_0, 0);
    case ENABLE_STACKER_INPUT_0:
    case ENABLE_STACKER_INPUT_1: return stackerFlag(s, ControlId - ENABLE_STACKER_INPUT_0, 1);
    case CTRL_DESTRUCT:
      blockFree(pBlock, s->InputDimensions);
      blockFree(pBlock, s->EnableStackerInput);
      s->InputDimensions = nullptr;
      s->EnableStackerInput = nullptr;
      tosBaseBlockDestruct(pBlock);
      return 1;
    default: return 0;
  }
}
