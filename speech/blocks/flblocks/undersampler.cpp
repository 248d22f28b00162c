// Undersampler block.
#include "speech/blocks/flblocks/undersampler.h"

#include "speech/blocks/flblocks/blockio.h"

// Turns frames of 16-bit samples into shorter frames of 32-bit sums. InitUndersampler derives the
// group size and the queue sizes from the profile, and ProcessUndersampler relies on that having
// succeeded, because it divides by the group size.
_BLOCK* ConstructUndersampler(_TOS* pTos, u8 BlockID) {
  return tosIdleBlockConstruct(pTos, BlockID, 1, 1, ProcessUndersampler, InitUndersampler, ControlUndersampler,
                               sizeof(_UNDERSAMPLER));
}

u8 InitUndersampler(_BLOCK* pBlock) {
  _UNDERSAMPLER* u = reinterpret_cast<_UNDERSAMPLER*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  u->InputFrameSampleLength = u16(_tosGetProfileU32(o, 1, "INPUTFRAME_SAMPLELENGTH", 110));
  const u16 inFreq = u16(_tosGetProfileU32(o, 2, "INPUT_SAMPLE_FREQUENCY", 11000));
  const u16 outFreq = u16(_tosGetProfileU32(o, 3, "UNDERSAMPLER_FREQUENCY", 2000));
  // The ratio is an integer: 11000 / 2000 sums 5 samples, a rate of 2200 Hz.
  u->DownSampleRate = outFreq != 0 ? u8(u16(inFreq / outFreq)) : u8(0);
  // A rate of 0 (output rate above the input's, or 0) cannot divide a frame either.
  if (u->DownSampleRate == 0 || u->InputFrameSampleLength % u->DownSampleRate != 0) {
    _tosErrorLog(o, UNDERSAMPLER_FRAMELENGTH_ERROR, "UNDERSAMPLER_FRAMELENGTH_ERROR");
    return 1;
  }
  // Sizes are in bytes. With the defaults, 110 samples make a 220-byte input frame, and 110 / 5 =
  // 22 sums make an 88-byte output frame.
  pBlock->InputQueues[0].Size = u16(2 * u->InputFrameSampleLength);
  pBlock->OutputQueues[0].Size = u16(4 * (u->InputFrameSampleLength / u->DownSampleRate));
  return 0;
}

void ProcessUndersampler(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  const _UNDERSAMPLER* u = reinterpret_cast<const _UNDERSAMPLER*>(pBlock);
  const s16* x = static_cast<const s16*>(pInputs[0]);
  if (!x) return;
  s32* pOut = static_cast<s32*>(blockOutElem(pBlock, 0));
  if (!pOut) return;
  const u16 n = u->InputFrameSampleLength / u->DownSampleRate;
  for (u16 i = 0; i < n; i++) {
    s32 sum = 0;
    // x runs on from group to group, so the n groups consume exactly one frame. The rate is at
    // most 255, which keeps a sum below about 8.4 million in magnitude, well within s32.
    for (u8 k = 0; k < u->DownSampleRate; k++) sum += *x++;
    pOut[i] = sum;
  }
}

u8 ControlUndersampler(_BLOCK* pBlock, u8 ControlId, TOSPARAM, TOSPARAM) {
  if (ControlId != CTRL_DESTRUCT) return 0;
  tosBaseBlockDestruct(pBlock);
  return 1;
}
