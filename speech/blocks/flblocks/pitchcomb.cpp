// Pitch combiner block.
#include "speech/blocks/flblocks/pitchcomb.h"

#include "speech/blocks/flblocks/blockio.h"
#include "speech/osspi/osspi.h"

namespace {

// Puts each frame's energy, log pitch and voicing into rings, puts slopes and means over centred
// windows into three more, and reads out one feature vector whenever 7 frames are held. The rings
// have equal length and a frame has the same slot in all of them, so moving every read pointer by
// one reaches the next frame. ProcessPitchCombiner depends on its order of steps: the voicing
// status decides what the pitch step does, and both must precede the output. After the last input,
// a flush hands out the frames still held.
constexpr u32 kRings = 6;

_PITCHBUFFER* ring(_PITCHCOMBINER* c, u32 i) {
  _PITCHBUFFER* const all[kRings] = {&c->NormE,         &c->LogPitch,     &c->VUV,
                                     &c->DeltaLogPitch, &c->MeanLogPitch, &c->DeltaNormE};
  return all[i];
}

float* next(const _PITCHBUFFER& b, float* p) { return ++p == b.pEnd ? b.pBeg : p; }
float* prev(const _PITCHBUFFER& b, float* p) { return (p == b.pBeg ? b.pEnd : p) - 1; }
void advanceWrite(_PITCHBUFFER& b) { b.pWrite = next(b, b.pWrite); }
void put(_PITCHBUFFER& b, float v) {
  *b.pWrite = v;
  advanceWrite(b);
}

void InitBuffer(_PITCHBUFFER& b, u32 Length) {
  b.pRead = b.pWrite = b.pBeg;
  b.pEnd = b.pBeg + Length;
  for (float* p = b.pBeg; p != b.pEnd; p++) *p = 0.0f;
}

// Largest of n floats, the first on ties.
float MaxFloatInArray(const float* p, u32 n) {
  if (n == 0) return 0.0f;
  float m = p[0];
  for (u32 i = 1; i < n; i++)
    if (p[i] > m) m = p[i];
  return m;
}

// Sum of n ring entries from p on, each times its weight (1 without weights), over denom.
float windowSum(const _PITCHBUFFER& b, const float* p, const float* coeff, u32 n, float denom) {
  const u32 len = u32(b.pEnd - b.pBeg);
  const u32 at = u32(p - b.pBeg);
  float sum = 0.0f;
  for (u32 i = 0; i < n; i++) {
    // The window may run over the end of the ring: with 7 slots, a start at slot 5 and n 5, it
    // reads slots 5, 6, 0, 1 and 2.
    const float v = b.pBeg[(at + i) % len];
    sum += coeff ? coeff[i] * v : v;
  }
  return sum / denom;
}

void PitchCombinerReset(_PITCHCOMBINER* c) {
  for (u32 i = 0; i < kRings; i++) InitBuffer(*ring(c, i), c->FrameQuota);
  // A window's result belongs to its middle frame, so these write pointers start half a window
  // ahead: the first pitch window, frames 0 to 6, writes slot 3, and the first energy window,
  // frames 0 to 4, writes slot 2.
  for (u32 i = 0; i < u32(c->NbrOfCoeff / 2); i++) {
    advanceWrite(c->MeanLogPitch);
    advanceWrite(c->DeltaLogPitch);
  }
  for (u32 i = 0; i < u32(c->NbrOfCoeffE / 2); i++) advanceWrite(c->DeltaNormE);
  c->pVoicedLogPitch = c->LogPitch.pRead;
  c->pNormE_CalcReadPointer = c->NormE.pRead;
  c->NormPitch = 0.0f;
  c->LastCalculated_MeanLogPitch = 0.0f;
  c->VoicedCount = c->VUV_Status = c->NbrInBuffer = 0;
  c->BeginVoicedFlag = c->EndVoicedFlag = c->FlushFlag = c->Increment_pVoicedLogPitch = 0;
  c->VeryFirstTime = c->Last_DeltaAndMeanLogPitchValues_ToWrite = c->LastDeltaNormEsToWrite = 1;
}

void ReadInputs(_PITCHCOMBINER* c, float pitch, u8 voiced, const float* mel) {
  put(c->NormE, MaxFloatInArray(mel + 1, c->nLogPower));
  put(c->LogPitch, logf_check(pitch));
  *c->VUV.pWrite = float(voiced);
}

void StatusProcessing(_PITCHCOMBINER* c) {
  // ReadInputs left the write pointer on this flag so that it can be read here; the advance at the
  // end completes the write. Only a voicing byte of exactly 1 counts as voiced.
  if (*c->VUV.pWrite == 1.0f) {
    if (c->VUV_Status == 0) {
      c->VUV_Status = 1;
      c->BeginVoicedFlag = 1;
    }
    c->VoicedCount++;
  } else if (c->VUV_Status) {
    // LogPitchProcessing takes the count from 7 back to 6 after each full window, so a run that
    // had one ends with 6 here.
    if (c->VoicedCount == c->NbrOfCoeff - 1) c->EndVoicedFlag = 1;
    c->VUV_Status = 0;
    c->VoicedCount = 0;
  }
  advanceWrite(c->VUV);
}

// Writes v into the n entries before the write position.
void fillBefore(_PITCHBUFFER& b, float v, u32 n) {
  // p starts on the newest entry and steps back before each write, so the newest entry keeps its
  // value: with the write position at slot 4 and n 3, slots 2, 1 and 0 are filled.
  float* p = prev(b, b.pWrite);
  for (u32 i = 0; i < n; i++) *(p = prev(b, p)) = v;
}

// Writes v into n entries from p on.
void fillFrom(_PITCHBUFFER& b, float* p, float v, u32 n) {
  for (u32 i = 0; i < n; i++, p = next(b, p)) *p = v;
}

void CheckBeginVoicedFlag(_PITCHCOMBINER* c) {
  if (!c->BeginVoicedFlag) return;
  const u32 half = c->NbrOfCoeff / 2;
  // The first full window of a run is centred on its fourth frame; the three frames before it have
  // no window of their own and take the same values. The oldest of them is output in this very
  // tick, so the fill cannot come later.
  fillBefore(c->DeltaLogPitch, c->LastCalculated_DeltaLogPitch, half);
  fillBefore(c->MeanLogPitch, c->LastCalculated_MeanLogPitch, half);
  c->BeginVoicedFlag = 0;
}

void CheckEndVoicedFlag(_PITCHCOMBINER* c) {
  if (!c->EndVoicedFlag) return;
  const u32 half = c->NbrOfCoeff / 2;
  // The slot just passed over is the first voiced frame without a centred window. If frame 10 is
  // the first unvoiced one, the last window was centred on frame 6, and frames 7, 8 and 9 are
  // filled. Later ticks pass over these slots without writing, so the values last until they are
  // output.
  fillFrom(c->MeanLogPitch, prev(c->MeanLogPitch, c->MeanLogPitch.pWrite), c->LastCalculated_MeanLogPitch, half);
  fillFrom(c->DeltaLogPitch, prev(c->DeltaLogPitch, c->DeltaLogPitch.pWrite), c->LastCalculated_DeltaLogPitch, half);
  c->EndVoicedFlag = 0;
}

void LogPitchProcessing(_PITCHCOMBINER* c) {
  if (c->VoicedCount == c->NbrOfCoeff) {
    c->Increment_pVoicedLogPitch = 1;
    const float slope =
        windowSum(c->LogPitch, c->pVoicedLogPitch, c->pCoeff, c->NbrOfCoeff, float(c->DenominatorPitch));
    const float mean = windowSum(c->LogPitch, c->pVoicedLogPitch, nullptr, c->NbrOfCoeff, float(c->NbrOfCoeff));
    put(c->DeltaLogPitch, slope);
    c->LastCalculated_DeltaLogPitch = slope;
    put(c->MeanLogPitch, mean);
    c->LastCalculated_MeanLogPitch = mean;
    CheckBeginVoicedFlag(c);
    // Back to 6, so that the next voiced frame makes 7 again and every further frame of the run
    // gets a window.
    c->VoicedCount--;
  } else {
    // Without a full voiced window the slots are passed over, not cleared, but the pointers must
    // still move to stay aligned with the frames.
    advanceWrite(c->DeltaLogPitch);
    advanceWrite(c->MeanLogPitch);
    CheckEndVoicedFlag(c);
  }
}

void Possible_Incrementation_of_pVoicedLogPitch(_PITCHCOMBINER* c) {
  if (c->VUV_Status == 0) {
    // Outside a run the window start follows the write position, which is the slot of the next
    // frame and so the first of a run that may begin there. Within a run it stays put until a
    // window has been computed, then moves one frame at a time.
    c->pVoicedLogPitch = c->LogPitch.pWrite;
  } else if (c->Increment_pVoicedLogPitch) {
    c->pVoicedLogPitch = next(c->LogPitch, c->pVoicedLogPitch);
    c->Increment_pVoicedLogPitch = 0;
  }
}

void NormE_Processing(_PITCHCOMBINER* c) {
  const float slope =
      windowSum(c->NormE, c->pNormE_CalcReadPointer, c->pCoeffE, c->NbrOfCoeffE, float(c->DenominatorEnergy));
  put(c->DeltaNormE, slope);
  c->pNormE_CalcReadPointer = next(c->NormE, c->pNormE_CalcReadPointer);
  if (c->VeryFirstTime) {
    // The first slope lands in slot 2; slots 0 and 1 have no centred window and copy it.
    fillFrom(c->DeltaNormE, c->DeltaNormE.pBeg, slope, c->NbrOfCoeffE / 2);
    c->VeryFirstTime = 0;
  }
}

void OutputProcedure(_PITCHCOMBINER* c) {
  float* o = static_cast<float*>(blockOutElem(&c->BaseBlock, 0));
  // With no output element the frame is dropped: outputOne still moves the read pointers and
  // lowers the count.
  if (!o) return;
  o[0] = 32.0f * c->NormPitch;
  o[1] = 53.0f * *c->DeltaLogPitch.pRead;
  o[2] = float(1.107 * double(*c->NormE.pRead));
  o[3] = float(0.832 * double(*c->DeltaNormE.pRead));
  o[4] = *c->VUV.pRead == 1.0f ? c->Voiced_OutputValue : c->Unvoiced_OutputValue;
}

void Increment_Normal_ReadPointers(_PITCHCOMBINER* c) {
  for (u32 i = 0; i < kRings; i++) {
    _PITCHBUFFER* b = ring(c, i);
    b->pRead = next(*b, b->pRead);
  }
}

void outputOne(_PITCHCOMBINER* c) {
  c->NormPitch = *c->LogPitch.pRead - *c->MeanLogPitch.pRead;
  OutputProcedure(c);
  Increment_Normal_ReadPointers(c);
  c->NbrInBuffer--;
}

// Copies the entry before the write position into the next n entries.
void repeatLast(_PITCHBUFFER& b, u32 n) {
  const float v = *prev(b, b.pWrite);
  for (u32 i = 0; i < n; i++) put(b, v);
}

// One flush tick; 1 while more frames remain.
u8 FlushPitchCombiner(_PITCHCOMBINER* c) {
  if (c->NbrInBuffer == 0) {
    c->FlushFlag = 0;
    return 0;
  }
  if (c->Last_DeltaAndMeanLogPitchValues_ToWrite) {
    // Must be tested before outputOne lowers the count. The newest three frames never became the
    // centre of a pitch window, so they repeat the last entry; with fewer than 6 frames held the
    // slots stay as they are.
    if (c->NbrInBuffer >= c->NbrOfCoeff - 1) {
      repeatLast(c->DeltaLogPitch, c->NbrOfCoeff / 2);
      repeatLast(c->MeanLogPitch, c->NbrOfCoeff / 2);
    }
    c->Last_DeltaAndMeanLogPitchValues_ToWrite = 0;
  }
  if (c->LastDeltaNormEsToWrite) {
    repeatLast(c->DeltaNormE, c->NbrOfCoeffE / 2);
    c->LastDeltaNormEsToWrite = 0;
  }
  outputOne(c);
  return c->NbrInBuffer > 0 ? 1 : 0;
}

void freeArrays(_PITCHCOMBINER* c) {
  _BLOCK* b = &c->BaseBlock;
  for (u32 i = 0; i < kRings; i++) {
    blockFree(b, ring(c, i)->pBeg);
    ring(c, i)->pBeg = nullptr;
  }
  blockFree(b, c->pCoeff);
  blockFree(b, c->pCoeffE);
  c->pCoeff = c->pCoeffE = nullptr;
}

}  // namespace

_BLOCK* ConstructPitchCombiner(_TOS* pTos, u8 BlockID) {
  return tosBaseBlockConstruct(pTos, BlockID, 3, 1, ProcessPitchCombiner, InitPitchCombiner, ControlPitchCombiner,
                               sizeof(_PITCHCOMBINER));
}

u8 InitPitchCombiner(_BLOCK* pBlock) {
  _PITCHCOMBINER* c = reinterpret_cast<_PITCHCOMBINER*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  c->nLogPower = u16(_tosGetProfileU32(o, 1, "NLOGPOWER_PARAM", 21));
  c->LastCalculated_MeanLogPitch = 0.0f;
  c->NbrOfOutputs = 5;
  pBlock->InputQueues[0].Size = 4;
  pBlock->InputQueues[1].Size = 1;
  pBlock->InputQueues[2].Size = u16(4 * (c->nLogPower + 1));
  pBlock->OutputQueues[0].Size = u16(4 * c->NbrOfOutputs);

  c->NbrOfCoeff = 7;
  c->NbrOfCoeffE = 5;
  c->FrameQuota = 7;
  bool ok = true;
  // The allocation stands before the test of ok, so every ring is tried even after a failure and
  // each pBeg is either valid or null when freeArrays runs.
  for (u32 i = 0; i < kRings; i++) ok = (ring(c, i)->pBeg = blockCallocFloats(pBlock, c->FrameQuota)) && ok;
  c->pCoeff = blockCallocFloats(pBlock, c->NbrOfCoeff);
  c->pCoeffE = blockCallocFloats(pBlock, c->NbrOfCoeffE);
  if (!ok || !c->pCoeff || !c->pCoeffE) {
    freeArrays(c);
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  for (s32 i = 0; i < c->NbrOfCoeff; i++) c->pCoeff[i] = float(i - c->NbrOfCoeff / 2);
  for (s32 i = 0; i < c->NbrOfCoeffE; i++) c->pCoeffE[i] = float(i - c->NbrOfCoeffE / 2);
  // Sums of the squared weights: 9 + 4 + 1 + 0 + 1 + 4 + 9 is 28 and 4 + 1 + 0 + 1 + 4 is 10. A
  // log pitch rising by 0.1 per frame thus gives a slope of 0.1. They must change together with
  // the window lengths.
  c->DenominatorPitch = 28;
  c->DenominatorEnergy = 10;
  PitchCombinerReset(c);
  c->Voiced_OutputValue = _tosGetProfileFloat(o, 2, "VOICED_OUT", 0.0f);
  c->Unvoiced_OutputValue = _tosGetProfileFloat(o, 3, "UNVOICED_OUT", 100000.0f);
  return 0;
}

void ProcessPitchCombiner(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _PITCHCOMBINER* c = reinterpret_cast<_PITCHCOMBINER*>(pBlock);
  const float* pitch = static_cast<const float*>(pInputs[0]);
  const u8* voiced = static_cast<const u8*>(pInputs[1]);
  const float* mel = static_cast<const float*>(pInputs[2]);
  if (!pitch || !voiced || !mel) {
    if (c->FlushFlag) FlushPitchCombiner(c);
    return;
  }
  ReadInputs(c, *pitch, *voiced, mel);
  c->NbrInBuffer++;
  StatusProcessing(c);
  if (c->NbrInBuffer >= c->NbrOfCoeff) LogPitchProcessing(c);
  Possible_Incrementation_of_pVoicedLogPitch(c);
  if (c->NbrInBuffer >= c->NbrOfCoeffE) NormE_Processing(c);
  // The output lowers the count to 6, so from the seventh frame on each input yields one output.
  if (c->NbrInBuffer == c->FrameQuota) outputOne(c);
}

u8 ControlPitchCombiner(_BLOCK* pBlock, u8 ControlId, TOSPARAM, TOSPARAM) {
  _PITCHCOMBINER* c = reinterpret_cast<_PITCHCOMBINER*>(pBlock);
  switch (ControlId) {
    case PITCHCOMBINER_NEW_UTTERANCE: PitchCombinerReset(c); return 1;
    // Only sets the flag: the held frames come out one per later ProcessPitchCombiner call that
    // lacks an input.
    case PITCHCOMBINER_FLUSH: c->FlushFlag = 1; return 1;
    case CTRL_DESTRUCT:
      freeArrays(c);
      tosBaseBlockDestruct(pBlock);
      return 1;
    default: return 0;
  }
}
