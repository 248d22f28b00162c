// Framing and window block.
#include "speech/blocks/flblocks/window.h"

#include <cmath>
#include <cstring>

#include "speech/blocks/flblocks/blockio.h"
#include "speech/blocks/flblocks/simd4.h"
#include "speech/dbgspi/dbgspi.h"

static const char* const s_tagSubMod = "Window";

namespace {

constexpr u16 kFramesInRing = 3;

float* wrap(const _WINDOW* w, float* p) { return p == w->pEndSam ? w->pBeginSam : p; }

// Fills one window from the ring: the last OverLap values of the oldest slot (at
// pWriteSam), the whole middle slot and the first OverLap values of the newest slot.
// o[i] = p[i] * c[i] for n values, four at a time; advances the three pointers.
void multiplyInto(float*& o, const float*& p, const float*& c, u32 n) {
  u32 i = 0;
  for (; i + 4 <= n; i += 4) store4(o + i, load4<F32x4>(p + i) * load4<F32x4>(c + i));
  for (; i < n; i++) o[i] = p[i] * c[i];
  o += n;
  p += n;
  c += n;
}

void fillWindow(const _WINDOW* w, float* pOut) {
  const u16 fl = w->FrameLength;
  const u16 ol = w->OverLap;
  const float* c = w->pflWindowCoef;
  float* o = pOut;
  const float* p = w->pWriteSam + (fl - ol);
  multiplyInto(o, p, c, ol);
  p = wrap(w, w->pWriteSam + fl);
  multiplyInto(o, p, c, fl);
  p = wrap(w, const_cast<float*>(p));
  multiplyInto(o, p, c, ol);
  // An odd (WindowLength - FrameLength) leaves the last value uncovered: it is cleared.
  for (float* end = pOut + w->WindowLength; o < end;) *o++ = 0.0f;
}

// The taps of an emitted window: the ring values it was made from (oldest, middle and newest
// run, a line each) and the window.
DBG_TAP_FN void tapWindow(const _WINDOW* w, const float* pOut, const char* szFunc) {
  const DbgTaps taps(s_tagSubMod, w, szFunc);
  const u16 fl = w->FrameLength;
  const u16 ol = w->OverLap;
  const float* middle = wrap(w, w->pWriteSam + fl);
  taps.Floats("Buffer", w->pWriteSam + (fl - ol), ol);
  taps.Floats("Buffer", middle, fl);
  taps.Floats("Buffer", wrap(w, const_cast<float*>(middle) + fl), ol);
  taps.Floats("WindowedSamples", pOut, w->WindowLength);
}

// Emits the last window of an utterance; the element written, or NULL.
float* windowFlush(_WINDOW* w) {
  const u16 fl = w->FrameLength;
  float* pOut = static_cast<float*>(blockOutElem(&w->BaseBlock, 0));
  const float* latest = (w->pWriteSam == w->pBeginSam ? w->pEndSam : w->pWriteSam) - fl;
  std::memmove(w->pWriteSam, latest, fl * sizeof(float));
  w->pWriteSam[0] = float(w->FirstSampleOfLastFrame) - float(w->LastSampleOfLastFrame);
  w->pWriteSam = wrap(w, w->pWriteSam + fl);
  if (pOut) fillWindow(w, pOut);
  w->EmptyBuffer = 1;
  w->FlushFlag = 0;
  return pOut;
}

}  // namespace

void windowHammingCoef(float* pCoef, u16 Length) {
  for (u16 i = 0; i < Length; i++) {
    const float arg = float(6.283185308 * float(i) / float(Length - 1));
    pCoef[i] = 0.54f - 0.46f * cosf(arg);
  }
}

_BLOCK* ConstructWindow(_TOS* pTos, u8 BlockID) {
  return tosBaseBlockConstruct(pTos, BlockID, 1, 1, ProcessWindow, InitWindow, ControlWindow, sizeof(_WINDOW));
}

u8 InitWindow(_BLOCK* pBlock) {
  _WINDOW* w = reinterpret_cast<_WINDOW*>(pBlock);
  w->FrameLength = u16(_tosGetProfileU32(&pBlock->Object, 1, "WINDOW_FRAMELENGTH", 110));
  w->WindowLength = u16(_tosGetProfileU32(&pBlock->Object, 2, "WINDOW_WINDOWLENGTH", 330));
  w->OverLap = u16((w->WindowLength - w->FrameLength) / 2);
  if (w->FrameLength > w->WindowLength || w->WindowLength > kFramesInRing * w->FrameLength) return 1;

  pBlock->InputQueues[0].Size = u16(2 * w->FrameLength);
  pBlock->OutputQueues[0].Size = u16(4 * w->WindowLength);

  w->NbrFramesInWindow = kFramesInRing;
  w->pBeginSam = blockCallocFloats(pBlock, kFramesInRing * u32(w->FrameLength));
  w->pflWindowCoef = blockCallocFloats(pBlock, w->WindowLength);
  if (!w->pBeginSam || !w->pflWindowCoef) {
    blockFree(pBlock, w->pBeginSam);
    blockFree(pBlock, w->pflWindowCoef);
    w->pBeginSam = w->pflWindowCoef = nullptr;
    _tosErrorLog(&pBlock->Object, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  w->pWriteSam = w->pBeginSam;
  w->pEndSam = w->pBeginSam + kFramesInRing * w->FrameLength;
  windowHammingCoef(w->pflWindowCoef, w->WindowLength);
  if (gv_bDBGInitialised) {
    // The coefficients as a constant table of 16-bit fractions.
    DbgTaps(s_tagSubMod, w, __func__).S16Table("S16Coef", "window_coef", w->WindowLength, [w](u32 i) {
      return lroundf(w->pflWindowCoef[i] * 32768.0f);
    });
  }
  w->PrevSample = 0.0f;
  w->FirstFrame = 1;
  w->EmptyBuffer = 1;
  w->FlushFlag = 0;
  return 0;
}

void ProcessWindow(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _WINDOW* w = reinterpret_cast<_WINDOW*>(pBlock);
  const s16* x = static_cast<const s16*>(pInputs[0]);
  if (x) {
    const u16 fl = w->FrameLength;
    w->FirstSampleOfLastFrame = x[0];
    float prev = w->PrevSample;
    for (u16 n = 0; n < fl; n++) {
      w->pWriteSam[n] = float(x[n]) - prev;
      prev = float(x[n]);
    }
    w->PrevSample = prev;
    w->LastSampleOfLastFrame = x[fl - 1];
    float* q = wrap(w, w->pWriteSam + fl);
    if (w->FirstFrame) {
      // The first frame of an utterance becomes its own left neighbour.
      w->pWriteSam[0] = 0.0f;
      std::memcpy(q, w->pWriteSam, fl * sizeof(float));
      w->pWriteSam = wrap(w, q + fl);
      w->FirstFrame = 0;
      w->EmptyBuffer = 0;
    } else {
      w->pWriteSam = q;
      float* pOut = static_cast<float*>(blockOutElem(pBlock, 0));
      if (pOut) {
        fillWindow(w, pOut);
        if (gv_bDBGInitialised) tapWindow(w, pOut, __func__);
      }
    }
  }
  if (w->FlushFlag) {
    const float* pOut = windowFlush(w);
    if (gv_bDBGInitialised && pOut) tapWindow(w, pOut, __func__);
  }
}

u8 ControlWindow(_BLOCK* pBlock, u8 ControlId, TOSPARAM, TOSPARAM) {
  _WINDOW* w = reinterpret_cast<_WINDOW*>(pBlock);
  switch (ControlId) {
    case WINDOW_NEW_UTTERANCE:
      w->PrevSample = 0.0f;
      w->FirstFrame = 1;
      w->EmptyBuffer = 1;
      return 1;
    case WINDOW_FLUSH:
      if (!w->EmptyBuffer) w->FlushFlag = 1;
      return 1;
    case CTRL_DESTRUCT:
      blockFree(pBlock, w->pBeginSam);
      blockFree(pBlock, w->pflWindowCoef);
      tosBaseBlockDestruct(pBlock);
      return 1;
    default: return 0;
  }
}
