// Pitch window block.
#include "speech/blocks/flblocks/pitchwin.h"

#include <cmath>
#include <cstring>

#include "speech/blocks/flblocks/blockio.h"

namespace {

// Keeps the latest frames of undersampled input in a ring of whole-frame slots and emits, for each
// arriving frame, all of them oldest first as floats multiplied by a bell-shaped weight table.
// Init derives the sizes from the profile and builds the table. Process then writes one slot,
// reads the whole ring and moves both positions on by one slot. This helper makes that move and
// wraps by equality, which works only because the slots tile the ring exactly. A new utterance
// zeroes the ring and puts the positions back.
s32* nextFrame(const _PITCHWINDOW* w, s32* p) {
  p += w->SampleLengthOfOneInputFrame;
  return p == w->pSampleEnd ? w->pSampleBegin : p;
}

void PitchWindowReset(_PITCHWINDOW* w) {
  std::memset(w->pSampleBegin, 0, w->PitchWindowSampleLength * sizeof(s32));
  w->pSampleRead = w->pSampleBegin;
  // The write slot starts just behind the read slot, counted round the ring. With four slots the
  // first frame goes into slot 3 and the first window reads slots 0 to 3, three silent frames and
  // then the new one.
  w->pSampleWrite = w->pSampleBegin + (w->NbrOfInputFrames - 1) * w->SampleLengthOfOneInputFrame;
}

}  // namespace

// Fills both halves from one cosine value per distance from the centre. With Length 88 the centre
// is index 44, i = 1 sets indices 43 and 45, and the last line sets index 0 to about 0.08, which
// has no mirror partner.
void CreateWindow(float* pWindow, u16 SampleFrequency, u16 Length) {
  const s32 half = Length / 2;
  const float fs = float(SampleFrequency);
  const float omega = 6.28318530718f / (float(Length) / fs);
  const float dt = 1.0f / fs;
  float t = float(half - 1) / fs;
  pWindow[half] = 1.0f;
  for (s32 i = 1; i <= half - 1; i++) {
    const float v = 0.54f - 0.46f * cosf(omega * t);
    pWindow[half - i] = v;
    pWindow[half + i] = v;
    t -= dt;
  }
  pWindow[0] = 0.54f - 0.46f * cosf(omega * t);
}

_BLOCK* ConstructPitchWindow(_TOS* pTos, u8 BlockID) {
  return tosIdleBlockConstruct(pTos, BlockID, 1, 1, ProcessPitchWindow, InitPitchWindow, ControlPitchWindow,
                               sizeof(_PITCHWINDOW));
}

u8 InitPitchWindow(_BLOCK* pBlock) {
  _PITCHWINDOW* w = reinterpret_cast<_PITCHWINDOW*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  const u32 inFreq = _tosGetProfileU32(o, 1, "INPUT_FREQUENCY", 2200);
  const float seconds = _tosGetProfileFloat(o, 2, "PITCHWINDOW_TIMELENGTH", 0.04f);
  const u32 frame = _tosGetProfileU32(o, 3, "ENGINE_NBR_SAMPLES_PER_FRAME", 110);
  const u32 engineFreq = _tosGetProfileU32(o, 4, "ENGINE_INPUT_SAMPLEFREQUENCY", 11000);
  // Adding 0.5 before truncation rounds to the nearest sample. The default 0.04 s gives 88 values
  // at 2200 Hz and 440 engine samples, so four frames of 110 with 22 values each.
  w->PitchWindowSampleLength = u16(truncToS32(float(inFreq) * seconds + 0.5f));
  const u32 engineLength = u32(truncToS32(float(engineFreq) * seconds + 0.5f));
  // The window must span whole engine frames, and each of them must give the same whole
  // number of window values: otherwise the frame slots would not tile the ring.
  const u32 frames = frame != 0 && engineLength % frame == 0 ? engineLength / frame : 0;
  if (frames == 0 || w->PitchWindowSampleLength < frames || w->PitchWindowSampleLength % frames != 0) {
    _tosErrorLog(o, WINDOW_TIMELENGTH_ERROR, "WINDOW_TIMELENGTH_ERROR");
    return 1;
  }
  w->NbrOfInputFrames = u16(frames);
  w->SampleLengthOfOneInputFrame = u16(w->PitchWindowSampleLength / frames);
  pBlock->InputQueues[0].Size = u16(4 * w->SampleLengthOfOneInputFrame);
  pBlock->OutputQueues[0].Size = u16(4 * w->PitchWindowSampleLength);

  w->pWindow = blockCallocFloats(pBlock, w->PitchWindowSampleLength);
  w->pSampleBegin = static_cast<s32*>(heap_Calloc(o->pTos->hHeap, w->PitchWindowSampleLength, sizeof(s32)));
  if (!w->pWindow || !w->pSampleBegin) {
    blockFree(pBlock, w->pWindow);
    blockFree(pBlock, w->pSampleBegin);
    // Cleared because CTRL_DESTRUCT hands these same pointers to blockFree.
    w->pWindow = nullptr;
    w->pSampleBegin = nullptr;
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  CreateWindow(w->pWindow, u16(inFreq), w->PitchWindowSampleLength);
  w->pSampleEnd = w->pSampleBegin + w->PitchWindowSampleLength;
  PitchWindowReset(w);
  return 0;
}

void ProcessPitchWindow(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _PITCHWINDOW* w = reinterpret_cast<_PITCHWINDOW*>(pBlock);
  const s32* x = static_cast<const s32*>(pInputs[0]);
  if (!x) return;
  const u16 fl = w->SampleLengthOfOneInputFrame;
  std::memcpy(w->pSampleWrite, x, fl * sizeof(s32));
  // The write position now equals the read position, so the loop below starts at the oldest frame
  // and ends with the one just stored.
  w->pSampleWrite = nextFrame(w, w->pSampleWrite);

  if (float* pOut = static_cast<float*>(blockOutElem(pBlock, 0))) {
    const float* c = w->pWindow;
    s32* frame = w->pSampleRead;
    for (u16 f = 0; f < w->NbrOfInputFrames; f++) {
      for (u16 i = 0; i < fl; i++) *pOut++ = float(frame[i]) * *c++;
      frame = nextFrame(w, frame);
    }
  }
  // Moves on even when there was no output element, so that the read position stays one slot ahead
  // of the write position.
  w->pSampleRead = nextFrame(w, w->pSampleRead);
}

u8 ControlPitchWindow(_BLOCK* pBlock, u8 ControlId, TOSPARAM, TOSPARAM) {
  _PITCHWINDOW* w = reinterpret_cast<_PITCHWINDOW*>(pBlock);
  switch (ControlId) {
    case PITCHWINDOW_NEW_UTTERANCE: PitchWindowReset(w); return 1;
    case CTRL_DESTRUCT:
      blockFree(pBlock, w->pWindow);
      blockFree(pBlock, w->pSampleBegin);
      tosBaseBlockDestruct(pBlock);
      return 1;
    default: return 0;
  }
}
