// Spectrum block (FFTMod).
#include "speech/blocks/flblocks/fftmod.h"

#include <cmath>
#include <cstring>

#include "speech/blocks/flblocks/blockio.h"
#include "speech/blocks/flblocks/fft_tarn.h"
#include "speech/blocks/flblocks/simd4.h"
#include "speech/dbgspi/dbgspi.h"
#include "speech/osspi/osspi.h"

// Turns each analysis window into a spectrum with realfft and sends it to the output queues.
// ConstructFFTMod reads the setting that fixes the mode: a log energy on output 0 with the power
// spectrum on output 1, or an amplitude spectrum alone on output 0. InitFFTMod derives the sizes
// and the energy band once, and ProcessFFTMod relies on them for each frame. In the energy mode
// the signal level carries over from frame to frame, and ControlFFTMod hands out its address.
static const char* const s_tagSubMod = "FFTMod";

namespace {

constexpr s16 kMaxLevel = 1800;

bool isPowerOfTwo(u32 n) { return n != 0 && (n & (n - 1)) == 0; }

// Keeps a band edge at or below fftN/2 - 2: with 512 points, 255 and above become 254. fftN must
// be at least 4 or the unsigned subtraction wraps, so InitFFTMod checks it before calling.
u32 limitBin(u32 bin, u32 fftN) { return bin >= fftN / 2 - 1 ? fftN / 2 - 2 : bin; }

// floorf of a non-negative bin position, as unsigned (0 for anything below 0 or NaN).
u32 floorBin(float v) {
  const float f = floorf(v);
  if (!(f > 0.0f)) return 0;
  // Converting a float beyond the u32 range is undefined, so huge or infinite positions saturate
  // here; limitBin then brings them down to a real bin.
  return f >= 4294967295.0f ? 0xFFFFFFFFu : u32(f);
}

// The energy (none for the amplitude spectrum) and the spectrum of a frame.
DBG_TAP_FN void tapSpectrum(const _FFTMOD* f, const char* szFunc, const float* pLogE, const float* pSpec) {
  const DbgTaps taps(s_tagSubMod, f, szFunc, f->BaseBlock.Object.BlockName);
  if (pLogE) taps.Floats("Energy", pLogE, 1);
  taps.Floats("PowerSpec", pSpec, f->fftN / 2 + 1);
}

}  // namespace

// Bin k takes its cosine sum from r[k] and its sine sum from r[fftN - k]. Bins 0 and fftN/2 have
// no sine part, so they are squared alone.
float fftPowerSpectrum(const float* r, u32 fftN, u32 Nlow, u32 Nhigh, float EnergyFloor, float* pOutput) {
  const u32 half = fftN / 2;
  float energy = EnergyFloor;
  if (!pOutput) {
    for (u32 k = Nlow; k <= half && k <= Nhigh; k++)
      energy += (k == 0 || k == half) ? r[k] * r[k] : r[k] * r[k] + r[fftN - k] * r[fftN - k];
    return energy;
  }
  // The bins four at a time (the mirrored half loaded lane-reversed), then the band's
  // energy summed over them in bin order.
  pOutput[0] = r[0] * r[0];
  u32 k = 1;
  for (; k + 4 <= half; k += 4) {
    const F32x4 a = load4<F32x4>(r + k);
    // With 16 points and k = 1 this loads r[12..15] and reverses it to r[15], r[14], r[13], r[12],
    // the partners of r[1..4]; bins 5 to 7 are left to the scalar loop.
    const F32x4 b = reverse4(load4<F32x4>(r + fftN - k - 3));
    store4(pOutput + k, a * a + b * b);
  }
  for (; k < half; k++) pOutput[k] = r[k] * r[k] + r[fftN - k] * r[fftN - k];
  if (half > 0) pOutput[half] = r[half] * r[half];
  for (k = Nlow; k <= half && k <= Nhigh; k++) energy += pOutput[k];
  return energy;
}

void fftAmplitudeSpectrum(const float* r, u32 fftN, float* pOutput) {
  const u32 half = fftN / 2;
  for (u32 k = 0; k <= half; k++) {
    const float p = (k == 0 || k == half) ? r[k] * r[k] : r[k] * r[k] + r[fftN - k] * r[fftN - k];
    pOutput[k] = sqrtf(p);
  }
}

// The factor is 10 / ln 10, so a LogE of 27.37 is level 0 and 30 is 1142. A louder frame replaces
// the held level at once; otherwise the level sinks towards -7200 by about 2.3 percent of its
// distance: 1800 becomes (9000 * 64000 >> 16) - 7200 = 1589.
s16 fftNextSignalLevel(s16 Held, float LogE) {
  const float db = 4.3429446f * (LogE - 27.37f);
  // The level is a 16-bit value: out-of-range energies (down to minus infinity for a
  // silent window without energy floor) saturate instead of wrapping.
  s32 v = truncToS32(100.0 * double(db));
  if (v < -32768) v = -32768;
  if (v > kMaxLevel) v = kMaxLevel;
  if (v > Held) return s16(v);
  return s16((((s32(Held) + 7200) * 64000) >> 16) - 7200);
}

_BLOCK* ConstructFFTMod(_TOS* pTos, u8 BlockID) {
  // The number of outputs must be known before the block exists, so a temporary object carries
  // just what the profile lookup needs.
  _OBJECT tmp{};
  tmp.pTos = pTos;
  tmp.BlockID = BlockID;
  const u8 logECalc = u8(_tosGetProfileU32(&tmp, 7, "FFTMOD_LOG_E_CALC", 1));
  _BLOCK* b = tosIdleBlockConstruct(pTos, BlockID, 1, logECalc ? 2 : 1, ProcessFFTMod, InitFFTMod, ControlFFTMod,
                                    sizeof(_FFTMOD));
  // InitFFTMod and ProcessFFTMod choose the output queues by this flag, so it must agree with the
  // output count passed above.
  if (b) reinterpret_cast<_FFTMOD*>(b)->LogECalc = logECalc;
  return b;
}

u8 InitFFTMod(_BLOCK* pBlock) {
  _FFTMOD* f = reinterpret_cast<_FFTMOD*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  const s16 fNyquist = s16(_tosGetProfileU32(o, 3, "FFTMOD_FNYQUIST", 5500));
  f->fftN = u16(_tosGetProfileU32(o, 4, "FFTMOD_FFTN", 512));
  f->WindowLength = u16(_tosGetProfileU32(o, 6, "FFTMOD_WINDOWINLENGTH", 512));
  if (f->WindowLength > f->fftN) return 1;
  // The transform needs a power of two of at least 4 points.
  if (f->fftN < 4 || !isPowerOfTwo(f->fftN)) return 1;
  if (f->fftN > f->WindowLength) {
    f->ZeroPadding = 1;
    f->NbrZeroPadBytes = 4 * (f->fftN - f->WindowLength);
    f->pFFTIn = blockCallocFloats(pBlock, f->fftN);
    if (!f->pFFTIn) {
      _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
      return 1;
    }
  }
  // Queue sizes are in bytes: 512 points give 257 bins, hence 1028.
  const u16 specSize = u16(4 * (f->fftN / 2 + 1));
  pBlock->InputQueues[0].Size = u16(4 * f->WindowLength);
  if (f->LogECalc) {
    pBlock->OutputQueues[0].Size = 4;
    pBlock->OutputQueues[1].Size = specSize;
  } else {
    pBlock->OutputQueues[0].Size = specSize;
  }
  const float lower = _tosGetProfileFloat(o, 1, "FFTMOD_LOWEREDGEFORLOGE", 300.0f);
  const float upper = _tosGetProfileFloat(o, 2, "FFTMOD_UPPEREDGEFORLOGE", 4500.0f);
  const float n = float(f->fftN);
  const float twoNyq = 2.0f * float(fNyquist);
  // The lower edge is rounded down and the upper one up. With the defaults, 512 * 300 / 11000 =
  // 13.96 gives bin 13, and 209.45 + 0.9999 gives bin 210.
  f->Nlow = limitBin(floorBin(n * lower / twoNyq), f->fftN);
  f->Nhigh = limitBin(floorBin(0.9999f + n * upper / twoNyq), f->fftN);
  if (f->Nhigh < f->Nlow) f->Nhigh = f->Nlow;
  f->EnergyFloor = _tosGetProfileFloat(o, 5, "FFTMOD_ENERGYFLOOR", 0.0f);
  return 0;
}

void ProcessFFTMod(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _FFTMOD* f = reinterpret_cast<_FFTMOD*>(pBlock);
  float* in = static_cast<float*>(pInputs[0]);
  if (!in) return;
  float* buf = in;  // the block is its queue's only reader: transform in place
  // A queue element holds only WindowLength samples, too few for an in-place transform of fftN
  // points, so the window is copied and its tail zeroed again for each frame, as realfft overwrote
  // the buffer last time.
  if (f->ZeroPadding) {
    std::memcpy(f->pFFTIn, in, 4 * f->WindowLength);
    std::memset(f->pFFTIn + f->WindowLength, 0, f->NbrZeroPadBytes);
    buf = f->pFFTIn;
  }
  float* out = static_cast<float*>(blockOutElem(pBlock, f->LogECalc ? 1 : 0));
  realfft(f->fftN, buf);
  if (f->LogECalc) {
    const float energy = fftPowerSpectrum(buf, f->fftN, f->Nlow, f->Nhigh, f->EnergyFloor, out);
    const float logE = logf_check(energy);
    blockOut(pBlock, 0, &logE);
    f->SignalLevel = fftNextSignalLevel(f->SignalLevel, logE);
    if (gv_bDBGInitialised) tapSpectrum(f, __func__, &logE, out);
  } else if (out) {
    fftAmplitudeSpectrum(buf, f->fftN, out);
    if (gv_bDBGInitialised) tapSpectrum(f, __func__, nullptr, out);
  }
}

u8 ControlFFTMod(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM) {
  _FFTMOD* f = reinterpret_cast<_FFTMOD*>(pBlock);
  switch (ControlId) {
    // The caller gets the address of the live field, so it sees later frames' levels without
    // asking again, but only while the block exists. In the amplitude mode the caller's pointer is
    // left unwritten although the result is still 1.
    case FFTMOD_GET_PSIGNALLEVEL:
      if (f->LogECalc)
        *reinterpret_cast<s16**>(CParam) = &f->SignalLevel;
      else
        _tosErrorLog(&pBlock->Object, 102, "CONTROL_ERROR");
      return 1;
    case CTRL_DESTRUCT:
      if (f->ZeroPadding) blockFree(pBlock, f->pFFTIn);
      tosBaseBlockDestruct(pBlock);
      return 1;
    default: return 0;
  }
}
