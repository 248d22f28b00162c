// Voice activity detector: classification, set-up, controls and session data.
#include "speech/blocks/flblocks/vad.h"

#include <cmath>
#include <cstring>

#include "speech/blocks/flblocks/blockio.h"
#include "speech/dbgspi/dbgspi.h"

// Grades frames as speech or silence from one log energy per frame. ProcessVad takes that energy
// from its inputs, VadFastTrackProcess compares it with running noise and talker-peak levels kept
// in the block and sets FrameType, and ProcessVad then writes the outputs and runs the gain and
// abnormal-signal checks. InitVad must have filled the bin table and ring pointers before the
// first frame. A reset clears Initialised, so the trackers restart from the next frame's energy.
// The session controls copy the adaptive state to and from a fixed-size record.
static const char* const s_tagSubMod = "Vad";

namespace {

// The frame's type and the trackers after it: peak, speech threshold, speech/silence
// threshold, noise floor, noise range, local peak and SNR.
DBG_TAP_FN void tapFrame(const _VAD* v, const char* szFunc) {
  const DbgTaps taps(s_tagSubMod, v, szFunc, v->BaseBlock.Object.BlockName);
  taps.Floats("FrameType", &v->FrameType, 1);
  const float state[] = {v->SignalPeakTrackerState,
                         v->SpeechThr,
                         v->SpeechSilenceThr,
                         v->NoiseFloorTrackerState,
                         v->NoiseRangeTrackerState,
                         v->LocalSignalPeak,
                         v->SNR};
  taps.Floats("State", state, sizeof state / sizeof state[0]);
}

constexpr float kHistoSpan = 20.5f;  // ln units covered by the histogram
constexpr s16 kLastBin = kVadHistoBins - 1;

// Session record offsets.
constexpr u32 kSesInitialised = 0;
constexpr u32 kSesSignalPeak = 4;
constexpr u32 kSesSpeechThr = 8;
constexpr u32 kSesSpeechSilenceThr = 12;
constexpr u32 kSesNoiseRange = 16;
constexpr u32 kSesNoiseFloor = 20;
constexpr u32 kSesLocalPeak = 24;
constexpr u32 kSesExceedDur = 28;
constexpr u32 kSesOneShot = 30;
constexpr u32 kSesTimeLeft = 32;
constexpr u32 kSesDwell = 34;
constexpr u32 kSesAbsoluteThr = 36;
// The offsets are literals tied to the array lengths: 40 + 20 floats gives 120 for the index, and
// 122 + 150 s16 counts ends at 422, padded to 424. Changing a length constant means moving the
// offsets after it.
constexpr u32 kSesDelayLine = 40;
constexpr u32 kSesDelayIndex = 120;
constexpr u32 kSesHist = 122;
constexpr u32 kSesNrInHisto = 424;
constexpr u32 kSesCirBuff = 428;
constexpr u32 kSesCirIndex = 508;

template <typename T>
void put(u8* rec, u32 off, const T& v) {
  // memcpy keeps this valid at any record address, aligned or not.
  std::memcpy(rec + off, &v, sizeof v);
}
template <typename T>
T get(const u8* rec, u32 off) {
  T v;
  std::memcpy(&v, rec + off, sizeof v);
  return v;
}

// Callers pass a value far above real log energies, so the noise range stays untouched until 20
// classified frames have replaced the filling.
void fillDelayLine(_VAD* v, float value) {
  for (float& d : v->pLogEDelayLineStart) d = value;
  v->pLogEDelayLine = v->pLogEDelayLineStart;
}

s16 binOf(const _VAD* v, float E) {
  // Adding 0.5 rounds to the nearest bin. With BinMin 10.5, E = 12.0 gives 0.5 + 149 * 1.5 / 20.5
  // = 11.4, so bin 11. The limits are tested before the conversion to s16, so extreme energies
  // land in an end bin.
  const float b = 0.5f + float(kLastBin) * (E - v->BinMin) / kHistoSpan;
  if (b >= float(kLastBin)) return kLastBin;
  return b > 0.0f ? s16(b) : 0;
}

void startTrackers(_VAD* v, float E) {
  v->NoiseRangeTrackerState = 1.0f;
  v->NoiseFloorTrackerState = E;
  // Both forms describe the same level. With the default range of 4 and E = 12, the absolute peak
  // is 17; under AGC the stored 4 is relative to the noise level 12 + 1.
  v->SignalPeakTrackerState = v->AgcOn ? v->InitSignalRange : (1.0f + E) + v->InitSignalRange;
  v->SNR = 3.0f;
  v->SpeechSilenceThr = v->NoiseFloorTrackerState + 1.5f * v->NoiseRangeTrackerState;
  v->SpeechThr = float(double(v->SpeechSilenceThr) + 1.1513);
  // Low enough that the first upper quantile replaces it.
  v->LocalSignalPeak = -1.0e20f;
  v->NrUpdates = 0;
  v->Initialised = 1;
  for (s16& h : v->Hist) h = 0;
  // The bin ring needs no clearing: its entries are not read back until NrInHisto shows that 40
  // new ones have been written.
  v->NrInHisto = 0;
}

void vadGetSession(const _VAD* v, u8* rec) {
  // Clears the padding bytes too, so the whole record has defined contents.
  std::memset(rec, 0, kVadSessionSize);
  put(rec, kSesInitialised, v->Initialised);
  put(rec, kSesSignalPeak, v->SignalPeakTrackerState);
  put(rec, kSesSpeechThr, v->SpeechThr);
  put(rec, kSesSpeechSilenceThr, v->SpeechSilenceThr);
  put(rec, kSesNoiseRange, v->NoiseRangeTrackerState);
  put(rec, kSesNoiseFloor, v->NoiseFloorTrackerState);
  put(rec, kSesLocalPeak, v->LocalSignalPeak);
  put(rec, kSesExceedDur, v->ExceedDur);
  put(rec, kSesOneShot, v->OneShotCountDown);
  put(rec, kSesTimeLeft, v->TimeLeftAfterReset);
  put(rec, kSesDwell, v->SpeechDwellTime);
  put(rec, kSesAbsoluteThr, v->AbsoluteThr);
  std::memcpy(rec + kSesDelayLine, v->pLogEDelayLineStart, sizeof v->pLogEDelayLineStart);
  // Ring positions are stored as indices, since pointers would mean nothing in another block.
  put(rec, kSesDelayIndex, u16(v->pLogEDelayLine - v->pLogEDelayLineStart));
  std::memcpy(rec + kSesHist, v->Hist, sizeof v->Hist);
  put(rec, kSesNrInHisto, v->NrInHisto);
  std::memcpy(rec + kSesCirBuff, v->CirBuffStart, sizeof v->CirBuffStart);
  put(rec, kSesCirIndex, u16(v->Cir - v->CirBuffStart));
}

// Session data come from outside: the ring positions and every bin index held in the
// bin ring must lie inside their arrays.
bool vadSessionValid(const u8* rec) {
  if (get<u16>(rec, kSesDelayIndex) >= kVadDelayLineLength) return false;
  if (get<u16>(rec, kSesCirIndex) >= kVadHistoFrames) return false;
  for (u32 i = 0; i < kVadHistoFrames; i++) {
    const s16 bin = get<s16>(rec, kSesCirBuff + 2 * i);
    // VadFastTrackProcess uses these entries as subscripts when it removes the oldest frame from
    // Hist, so a bad one would write outside the array.
    if (bin < 0 || bin > kLastBin) return false;
  }
  return true;
}

void vadPutSession(_VAD* v, const u8* rec) {
  v->Initialised = get<u8>(rec, kSesInitialised);
  v->SignalPeakTrackerState = get<float>(rec, kSesSignalPeak);
  v->SpeechThr = get<float>(rec, kSesSpeechThr);
  v->SpeechSilenceThr = get<float>(rec, kSesSpeechSilenceThr);
  v->NoiseRangeTrackerState = get<float>(rec, kSesNoiseRange);
  v->NoiseFloorTrackerState = get<float>(rec, kSesNoiseFloor);
  v->LocalSignalPeak = get<float>(rec, kSesLocalPeak);
  v->ExceedDur = get<s16>(rec, kSesExceedDur);
  v->OneShotCountDown = get<s16>(rec, kSesOneShot);
  v->TimeLeftAfterReset = get<s16>(rec, kSesTimeLeft);
  v->SpeechDwellTime = get<u16>(rec, kSesDwell);
  v->AbsoluteThr = get<float>(rec, kSesAbsoluteThr);
  std::memcpy(v->pLogEDelayLineStart, rec + kSesDelayLine, sizeof v->pLogEDelayLineStart);
  v->pLogEDelayLine = v->pLogEDelayLineStart + get<u16>(rec, kSesDelayIndex);
  std::memcpy(v->Hist, rec + kSesHist, sizeof v->Hist);
  v->NrInHisto = get<u32>(rec, kSesNrInHisto);
  std::memcpy(v->CirBuffStart, rec + kSesCirBuff, sizeof v->CirBuffStart);
  v->Cir = v->CirBuffStart + get<u16>(rec, kSesCirIndex);
}

u8 controlSession(_VAD* v, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam) {
  u8* base = reinterpret_cast<u8*>(CParam);
  u32* pOffset = reinterpret_cast<u32*>(DParam);
  if (ControlId == VAD_GET_SESSION) {
    // With a NULL base nothing is copied, but the offset still advances, which lets a caller add
    // up the space needed.
    if (base) vadGetSession(v, base + *pOffset);
    *pOffset += kVadSessionSize;
    return 1;
  }
  // No session to restore means a fresh start; here the offset stays as it was.
  if (!base) {
    VadReset(v);
    return 1;
  }
  const u8* rec = base + *pOffset;
  *pOffset += kVadSessionSize;
  // The offset has already moved past this record, so a rejected one does not misalign the records
  // that follow.
  if (!vadSessionValid(rec)) {
    VadReset(v);
    _tosErrorLog(&v->BaseBlock.Object, ERR_INCOMPATIBLESESSIONDATA, "ERR_INCOMPATIBLESESSIONDATA");
    return 0;
  }
  vadPutSession(v, rec);
  return 1;
}

}  // namespace

void VadFastTrackProcess(_VAD* v, float E) {
  v->FrameType = 0.01f;
  if (!v->Initialised) startTrackers(v, E);
  if (v->TimeLeftAfterReset > 0) {
    // Clearing the flag again makes the next frame reseed the trackers. With the default of 2,
    // frames 1 and 2 keep type 0.01 and frame 3 supplies the starting levels.
    v->Initialised = 0;
    v->TimeLeftAfterReset--;
    return;
  }

  // Histogram of the last up to 40 energies.
  s16 quantThr;
  if (v->NrInHisto < kVadHistoFrames) {
    v->NrInHisto++;
    // The rank is about 15 % of the frames held, rounded up: 1 for one frame, 4 for 20 and 7 for
    // 40, which matches the constant used once the window is full.
    quantThr = s16(ceilf(float(0.15f * float(v->NrInHisto) + 0.001)));
  } else {
    // In a full window Cir points at the oldest entry, so its count must go before the slot is
    // overwritten below.
    v->Hist[*v->Cir]--;
    quantThr = 7;
  }
  const s16 bin = binOf(v, E);
  v->Hist[bin]++;
  *v->Cir = bin;
  if (++v->Cir == v->CirBuffEnd) v->Cir = v->CirBuffStart;

  // Quantiles; the scans stop at the last bin whatever the counts hold.
  s16 sum = 0;
  s16 lo = 0;
  for (; lo < kLastBin; lo++) {
    sum = s16(sum + v->Hist[lo]);
    if (sum >= quantThr) break;
  }
  // Counting down from the top gives the matching upper quantile: in a full window, the bins of
  // the 7th lowest and 7th highest energies.
  sum = 0;
  s16 hi = kLastBin;
  for (; hi > 0; hi--) {
    sum = s16(sum + v->Hist[hi]);
    if (sum >= quantThr) break;
  }
  const float lowerLogE = v->HistoBins[lo];
  const float upperLogE = v->HistoBins[hi];

  // Noise floor.
  float d = lowerLogE - v->NoiseFloorTrackerState;
  // The floor rises slowly and falls faster. A quantile 2 above it adds only 0.01 * 0.5 = 0.005,
  // while one 2 below takes off 0.05 * 2 = 0.1, so speech hardly lifts the noise estimate.
  if (d > 0.5f) d = 0.5f;
  v->NoiseFloorTrackerState += (d > 0.0f ? 0.01f : 0.05f) * d;

  // Delay line: the energy of 20 frames ago.
  const float delayed = *v->pLogEDelayLine;
  *v->pLogEDelayLine = E;
  if (++v->pLogEDelayLine == v->pLogEDelayLineEnd) v->pLogEDelayLine = v->pLogEDelayLineStart;

  // Noise range, updated only when that frame lay in the noise band.
  if (double(delayed - v->NoiseFloorTrackerState) < 0.5 + double(v->NoiseRangeTrackerState)) {
    d = (upperLogE - v->NoiseFloorTrackerState) - v->NoiseRangeTrackerState;
    if (d > 0.1f) d = 0.1f;
    v->NoiseRangeTrackerState += (d > 0.0f ? 0.02f : 0.2f) * d;
    // A lower limit keeps the speech/silence threshold at least 1.5 * 0.46 = 0.69 above the noise
    // floor.
    if (v->NoiseRangeTrackerState < 0.46f) v->NoiseRangeTrackerState = 0.46f;
  }
  v->SpeechSilenceThr = 1.5f * v->NoiseRangeTrackerState + v->NoiseFloorTrackerState;
  // Under AGC the peak trackers are held relative to this level; otherwise they are absolute and
  // it is 0.
  const float noiseLevel = v->AgcOn ? v->NoiseRangeTrackerState + v->NoiseFloorTrackerState : 0.0f;

  // Local peak of the running measurement window.
  v->LocalSignalPeak -= 0.01f * ((v->SignalPeakTrackerState + noiseLevel) - v->SpeechSilenceThr);
  if (upperLogE > v->LocalSignalPeak) v->LocalSignalPeak = upperLogE - noiseLevel;

  v->SpeechThr = float(double(v->SpeechSilenceThr) + 1.1513);
  v->AbsoluteThr = (v->Sensitivity + v->LNDB0) + (-7.0f) - 1000.0f;
  if (v->SpeechThr < v->AbsoluteThr) v->SpeechThr = v->AbsoluteThr;

  if (E > v->SpeechThr)
    v->ExceedDur++;
  else
    v->ExceedDur = 0;
  if (v->ExceedDur > v->MinSpeechExceedDuration) {
    // A zero countdown means no window is open, so the local peak restarts from the threshold.
    // Later loud frames only renew the countdown, and the window outlasts the loud stretch.
    if (v->OneShotCountDown == 0) v->LocalSignalPeak = v->SpeechSilenceThr - noiseLevel;
    v->OneShotCountDown = v->BlindTime;
  }

  // Peak measurement window.
  const s16 c = v->OneShotCountDown;
  v->OneShotCountDown = s16(c - 1);
  if (c > 0) {
    v->SpeechDwellTime++;
    // The peak is updated when the dwell time is up, when the window closes, or at once when the
    // local peak is more than 1 ln unit higher.
    if (v->SpeechDwellTime == u16(v->SampleTime) || v->OneShotCountDown == 0 ||
        v->LocalSignalPeak > v->SignalPeakTrackerState + 1.0f) {
      d = v->LocalSignalPeak - v->SignalPeakTrackerState;
      v->SpeechDwellTime = 0;
      // Rises are followed faster than falls: a local peak 1.5 higher adds 0.45, one 1.5 lower
      // takes off 0.075.
      v->SignalPeakTrackerState += (d > 0.0f ? 0.3f : 0.05f) * d;
      // TestChangeMike watches this count to decide when a gain change is due.
      v->NrUpdates++;
    }
  } else {
    // The decrement above took an idle counter to -1. It must return to 0, the value that marks
    // the next loud stretch as a new window.
    v->OneShotCountDown = 0;
    v->SpeechDwellTime = 0;
  }

  const float realPeak = v->SignalPeakTrackerState + noiseLevel;
  v->SNR = realPeak - v->SpeechSilenceThr;

  float ft;
  if (v->Mode_9100) {
    // t is at least 0.5 above the threshold, so the division is by a positive number. With
    // threshold 13.5, peak 17 and range 2, t is 15 and E = 14.25 gives 0.5.
    const float a = v->SpeechSilenceThr + 0.5f;
    const float b = realPeak - v->DetectDynamicRange;
    const float t = a > b ? a : b;
    ft = (E - v->SpeechSilenceThr) / (t - v->SpeechSilenceThr);
  } else if (E > v->SpeechSilenceThr) {
    // A logistic curve reaching 0.5 where E lies DetectDynamicRange below the peak. With peak 17
    // and range 2, E = 15 gives 0.5 and E = 16 about 0.88.
    ft = 1.0f / (1.0f + expf(-2.0f * (v->DetectDynamicRange + (E - realPeak))));
  } else {
    ft = 0.0f;
  }
  // The linear ramp can leave 0..1 on either side; the logistic value cannot.
  if (ft < 0.0f) ft = 0.0f;
  if (ft > 1.0f) ft = 1.0f;
  v->FrameType = ft;
}

void VadReset(_VAD* v) {
  v->Initialised = 0;
  v->TimeLeftAfterReset = s16(_tosGetProfileU32(&v->BaseBlock.Object, 6, "VAD_NRFRAMESTOSKIPAFTERRESET", 2));
  fillDelayLine(v, 3.4028235e38f);
  ResetAgc(v);
}

_BLOCK* ConstructVad(_TOS* pTos, u8 BlockID) {
  // The profile is read before the block exists, so a temporary object carries the engine pointer
  // and block ID for the lookups.
  _OBJECT tmp{};
  tmp.pTos = pTos;
  tmp.BlockID = BlockID;
  const u8 outputLevels = u8(_tosGetProfileU32(&tmp, 37, "VAD_OUTPUTLEVELS", 0));
  const u8 nbrInputs = u8(_tosGetProfileU32(&tmp, 45, "VAD_NBRINPUTS", 1));
  _BLOCK* b = tosIdleBlockConstruct(pTos, BlockID, nbrInputs, outputLevels ? 2 : 1, ProcessVad, InitVad, ControlVad,
                                    sizeof(_VAD));
  // The flag must agree with the number of outputs created, because InitVad and ProcessVad use
  // output 1 whenever it is set.
  if (b) reinterpret_cast<_VAD*>(b)->OutputLevels = outputLevels;
  return b;
}

u8 InitVad(_BLOCK* pBlock) {
  _VAD* v = reinterpret_cast<_VAD*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  for (u32 i = 0; i < pBlock->NrInputs; i++) pBlock->InputQueues[i].Size = 4;
  pBlock->OutputQueues[0].Size = 4;
  if (v->OutputLevels) pBlock->OutputQueues[1].Size = sizeof(_VADLEVELS);

  v->Mode_9100 = u8(_tosGetProfileU32(o, 46, "VAD_9100_MODE", 0));
  v->BinMin = v->Mode_9100 ? 6.5f : 10.5f;
  for (u32 i = 0; i < kVadHistoBins; i++) v->HistoBins[i] = v->BinMin + float(i) * kHistoSpan / float(kLastBin);
  v->CirBuffEnd = v->CirBuffStart + kVadHistoFrames;
  v->Cir = v->CirBuffStart;

  v->LNDB0 = _tosGetProfileFloat(o, 43, "VAD_LNDB0", 0.0f);
  v->TimeLeftAfterReset = s16(_tosGetProfileU32(o, 6, "VAD_NRFRAMESTOSKIPAFTERRESET", 2));
  v->BlindTime = s16(_tosGetProfileU32(o, 8, "VAD_BLINDTIME", 40));
  v->SampleTime = s16(_tosGetProfileU32(o, 9, "VAD_SAMPLETIME", 50));
  v->MinSpeechExceedDuration = s16(_tosGetProfileU32(o, 10, "VAD_MINSPEECHEXCEEDDURATION", 10));
  // Dividing by 4.3429 (10 / ln 10) converts dB to ln units: 8.69 dB becomes about 2.0.
  v->DetectDynamicRange = float(double(_tosGetProfileFloat(o, 11, "VAD_DETECTDYNAMICRANGE", 8.69f)) / 4.3429);
  v->Sensitivity = 0.0023025852f * float(s16(_tosGetProfileU32(o, 13, "VAD_SENSITIVITY", 1000)));
  // One unit is taken off because the starting noise range of 1.0 is added back when the trackers
  // start: 21.7145 dB gives 5 - 1 = 4.
  v->InitSignalRange = float(double(_tosGetProfileFloat(o, 36, "VAD_INITSIGNALRANGE", 21.7145f)) / 4.3429 - 1.0);
  v->AbsoluteThr = _tosGetProfileFloat(o, 27, "VAD_ABSOLUTETHR", -1000.0f) / 4.3429446f + v->LNDB0;

  v->pLogEDelayLineEnd = v->pLogEDelayLineStart + kVadDelayLineLength;
  fillDelayLine(v, 2147483648.0f);
  v->GainInitialised = 0;

  v->AGCSpeed = _tosGetProfileFloat(o, 41, "VAD_AGCSPEED", 100.0f) / 100.0f;
  // Seconds become frames at 100 per second, the unit of FrameCounter.
  v->TimeOut = _tosGetProfileU32(o, 40, "VAD_TIMEOUT", 10) * 100;
  v->LogETarget = v->LNDB0 - 1.8420681f;
  v->MikeCoarse = 0;
  v->FarTalk = u8(_tosGetProfileU32(o, 39, "VAD_FARTALK", 0));
  v->MikeRange = v->FarTalk ? 13107 : 7864;
  v->CheckAbnormal = u8(_tosGetProfileU32(o, 42, "VAD_CHECKABNORMAL", 0));
  v->EnergyIn = 0.0f;
  return 0;
}

void ProcessVad(_BLOCK* pBlock, void* pInputs[], int NbrInputs) {
  _VAD* v = reinterpret_cast<_VAD*>(pBlock);
  float E;
  if (NbrInputs <= 1) {
    if (NbrInputs < 1 || !pInputs[0]) return;
    E = *static_cast<const float*>(pInputs[0]);
  } else {
    float sum = 0.0f;
    float count = 0.0f;
    for (int i = 0; i < NbrInputs; i++) {
      if (!pInputs[i]) continue;
      sum += *static_cast<const float*>(pInputs[i]);
      count += 1.0f;
    }
    // A frame without any input leaves the counter, trackers and outputs alone.
    if (count == 0.0f) return;
    v->EnergyIn = sum / count;
    E = v->EnergyIn;
  }
  v->FrameCounter++;
  VadFastTrackProcess(v, E);
  if (gv_bDBGInitialised) tapFrame(v, __func__);
  blockOut(pBlock, 0, &v->FrameType);
  if (v->OutputLevels) {
    const _VADLEVELS levels{E,
                            v->SignalPeakTrackerState,
                            v->SpeechThr,
                            v->SpeechSilenceThr,
                            v->NoiseFloorTrackerState,
                            v->NoiseRangeTrackerState};
    blockOut(pBlock, 1, &levels);
  }
  // The outputs are already written when these checks raise controls. A nonzero result from the
  // gain step skips the abnormal-signal checks for this frame.
  if (v->AgcOn && TestChangeMike(v)) return;
  if (v->CheckAbnormal) CheckForAbnormalConditions(v, E);
}

u8 ControlVad(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam) {
  _VAD* v = reinterpret_cast<_VAD*>(pBlock);
  switch (ControlId) {
    // Reported in hundredths of dB: the starting SNR of 3.0 gives 1302.
    case VAD_GET_SNR: *reinterpret_cast<u16*>(CParam) = u16(truncToS32(100.0f * (4.3429446f * v->SNR))); return 1;
    case VAD_MIKE_SET:
      // Ends the pending gain request, so MikeCtrlExternal returns the gain again instead of 0.
      v->AskGainInProcess = 0;
      v->Mike = u16(CParam);
      return 1;
    case VAD_SET_PARAM: {
      const _PARAMLIST_VAD* p = reinterpret_cast<const _PARAMLIST_VAD*>(CParam);
      // If the gain query fails, the far-talk and time-out settings are left unapplied.
      if (EnableAGC(v, u8(p->On))) return 0;
      if (v->FarTalk != u8(p->FarTalk)) {
        v->FarTalk = u8(p->FarTalk);
        v->MikeRange = p->FarTalk ? 13107 : 7864;
        ResetAgc(v);
      }
      v->TimeOut = p->TimeOut * 100;
      return 1;
    }
    case VAD_GET_PARAM: {
      _PARAMLIST_VAD* p = reinterpret_cast<_PARAMLIST_VAD*>(CParam);
      p->On = v->AgcOn;
      p->FarTalk = v->FarTalk;
      p->TimeOut = u32(v->TimeOut / 100.0);
      return 1;
    }
    case VAD_PUT_SESSION:
    case VAD_GET_SESSION: return controlSession(v, ControlId, CParam, DParam);
    case VAD_NEXT_UTTERANCE:
      v->NbrOfUtterances++;
      v->FrameCounter = 0;
      return 1;
    // Hands out the address of the live field, so the value changes with later frames and the
    // pointer must not outlive the block.
    case VAD_GET_PSNR: *reinterpret_cast<float**>(CParam) = &v->SNR; return 1;
    case CTRL_DESTRUCT: tosBaseBlockDestruct(pBlock); return 1;
    default: return 0;
  }
}
