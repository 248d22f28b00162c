// Channel normalisation block (Acne).
#include "speech/blocks/flblocks/acne.h"

#include <cstring>

#include "speech/blocks/flblocks/blockio.h"
#include "speech/blocks/flblocks/logadd.h"
#include "speech/dbgspi/dbgspi.h"

static const char* const s_tagSubMod = "Acne";

// AcneReset copies this table into both the tracked mean and the channel curve, and smooths only
// the curve.
const float g_SpeechMeanInit11kHz[kAcneBands] = {7.5637f, 8.2281f, 8.5960f, 8.6901f, 8.7195f, 8.7353f, 8.7409f,
                                                 8.7439f, 8.7445f, 8.7442f, 8.7438f, 8.7430f, 8.7414f, 8.7390f,
                                                 8.7338f, 8.7239f, 8.7083f, 8.6777f, 8.6297f, 8.5110f, 8.2116f};
// Lower bounds of the normalised bands, and the output itself as long as no channel curve is
// valid.
const float g_NoiseFloors11kHz[kAcneBands] = {
    -1.6742693f, -2.1850982f, -2.5215726f, -2.7728887f, -2.8782499f, -2.8782499f, -2.8782499f,
    -2.8782499f, -2.8782499f, -2.8782499f, -2.8782499f, -2.8782499f, -2.8782499f, -2.8782499f,
    -2.8782499f, -2.8782499f, -2.8782499f, -2.8782499f, -2.8782499f, -2.9869571f, -3.0510371f};

namespace {

float minf(float a, float b) { return a < b ? a : b; }

// Each session field takes four bytes, and p moves on by reference, so the order of the calls is
// the record layout.
void copyWords(u8*& p, const void* v, u32 n) {
  std::memcpy(p, v, 4 * n);
  p += 4 * n;
}
void readWords(const u8*& p, void* v, u32 n) {
  std::memcpy(v, p, 4 * n);
  p += 4 * n;
}

// The field order must match putSession, and the total must match AcneSessionSize: 3 words, 3n
// band values and 7 scalars, which is 73 words or 292 bytes for n = 21. Held frames are not part
// of the record.
void getSession(const _ACNE* a, u8* p) {
  const u32 n = a->nLogPower;
  const u32 state = a->CmsState;
  const u32 flush = a->FlushFlag;
  const u32 valid = a->ValidChannel;
  copyWords(p, &state, 1);
  copyWords(p, &flush, 1);
  copyWords(p, &valid, 1);
  copyWords(p, a->pChannelCompensation, n);
  copyWords(p, a->pSpeechMean, n);
  copyWords(p, a->pSilenceMean, n);
  copyWords(p, &a->SignalPeak, 1);
  copyWords(p, &a->NbrSpeechFrames, 1);
  copyWords(p, &a->NbrSilenceFrames, 1);
  copyWords(p, &a->NbrSpeechFramesForLevel, 1);
  copyWords(p, &a->TotUpdate, 1);
  copyWords(p, &a->SpeakerFrameCtr, 1);
  copyWords(p, &a->SilGap, 1);
}

// An imported state must be one of the three, and the counters not negative.
bool putSession(_ACNE* a, const u8* p) {
  const u32 n = a->nLogPower;
  u32 state, flush, valid;
  s32 silFrames, silGap;
  std::memcpy(&state, p, 4);
  // The checked fields are picked out by position before anything is stored. NbrSilenceFrames is
  // the third scalar after the band arrays and SilGap the seventh; with n = 21 they are words 68
  // and 72.
  std::memcpy(&silFrames, p + 4 * (3 + 3 * n + 2), 4);
  std::memcpy(&silGap, p + 4 * (3 + 3 * n + 6), 4);
  if (state > AwaitingEvent || silFrames < 0 || silGap < 0) return false;
  readWords(p, &state, 1);
  readWords(p, &flush, 1);
  readWords(p, &valid, 1);
  a->CmsState = _CMSSTATE(state);
  a->FlushFlag = u8(flush);
  a->ValidChannel = u8(valid);
  readWords(p, a->pChannelCompensation, n);
  readWords(p, a->pSpeechMean, n);
  readWords(p, a->pSilenceMean, n);
  readWords(p, &a->SignalPeak, 1);
  readWords(p, &a->NbrSpeechFrames, 1);
  readWords(p, &a->NbrSilenceFrames, 1);
  readWords(p, &a->NbrSpeechFramesForLevel, 1);
  readWords(p, &a->TotUpdate, 1);
  readWords(p, &a->SpeakerFrameCtr, 1);
  readWords(p, &a->SilGap, 1);
  return true;
}

DbgTaps acneTaps(const _ACNE* a, const char* szFunc) {
  return DbgTaps(s_tagSubMod, a, szFunc, a->BaseBlock.Object.BlockName);
}

// The speech mean after an update, and the adaptation since the last smoothing.
DBG_TAP_FN void tapSpeechMean(const _ACNE* a, const char* szFunc) {
  const DbgTaps taps = acneTaps(a, szFunc);
  taps.Floats("SpeechMean", a->pSpeechMean, a->nLogPower);
  taps.Floats("Update", &a->TotUpdate, 1);
}

// A frame leaving the block: the held frame read, and what was made of it.
DBG_TAP_FN void tapOutput(const _ACNE* a, const char* szFunc, const float* held, const float* out) {
  const DbgTaps taps = acneTaps(a, szFunc);
  const u32 n = a->nLogPower;
  taps.Floats("QRead", held, n + 1);
  if (!out) return;
  taps.Floats("SpecOut", out + 1, n);
  taps.Floats("Energy", out, 1);
  taps.Floats("FormattedOutput", out, n + 1);
}

// Stops when the queue is empty, or early when smoothing the channel curve fails.
void releaseAll(_ACNE* a) {
  while (NormalizeAndEnQ(a)) {
  }
}

// The speech mean follows a speech-weighted frame: fast upwards, slowly downwards, a
// downward step limited per frame, then a common level correction.
void updateSpeechMean(_ACNE* a, const float* x0, float w) {
  const u32 n = a->nLogPower;
  float* mean = a->pSpeechMean;
  const float* noise = a->pSilenceMean;
  a->NbrSpeechFrames += w;
  // The capped count turns a running average into one with a fixed forgetting rate. Reaching the
  // cap is also what ProcessAcne takes as the sign of a stable estimate.
  if (a->NbrSpeechFrames > a->NbrFramesForStableCMS) a->NbrSpeechFrames = a->NbrFramesForStableCMS;
  const float alpha = w / a->NbrSpeechFrames;
  a->TotUpdate += alpha;
  // With InBal 4 and the count going from 5 to 6, alpha is 1/6, so a band moves up by 0.67 of the
  // difference but down by only 0.04. At the default cap of 50 the steps are 0.08 and 0.005.
  const float up = minf(alpha * a->InBal, 1.0f);
  const float down = minf(alpha / a->InBal, 1.0f);
  float sum = 0.0f;
  for (u32 i = 0; i < n; i++) {
    float x = x0[i];
    // A band is not allowed to teach a value below its noise level plus the mask, which keeps
    // bands buried in noise from dragging the mean down.
    if (noise[i] + a->PreMaskwrtNoise > x) x = noise[i] + a->PreMaskwrtNoise;
    float d = x - mean[i];
    if (d < a->PreMaskwrtPeak) d = a->PreMaskwrtPeak;
    mean[i] += d * (d > 0.0f ? up : down);
    // The remainder is measured against the mean just moved, with the same preference for upward
    // differences.
    const float r = x - mean[i];
    sum += r > 0.0f ? r * a->InBal : r / a->InBal;
  }
  // The level has its own count, which starts at 0.5 and is capped at 200. A first frame of weight
  // 1 gives beta 1/1.5 = 0.67, and at the cap beta is 0.005.
  a->NbrSpeechFramesForLevel += w;
  if (a->NbrSpeechFramesForLevel > 200.0f) a->NbrSpeechFramesForLevel = 200.0f;
  const float beta = w / a->NbrSpeechFramesForLevel;
  a->TotUpdate += beta;
  float delta = sum * beta / float(n);
  // The correction is limited to 0.7 per frame and is equal for all bands, so it shifts the level
  // of the mean without changing its shape.
  if (delta > 0.7f) delta = 0.7f;
  if (delta < -0.7f) delta = -0.7f;
  for (u32 i = 0; i < n; i++) mean[i] += delta;
}

}  // namespace

u32 AcneSessionSize(const _ACNE* a) { return (3 * a->nLogPower + 10) * 4; }

_BLOCK* ConstructAcne(_TOS* pTos, u8 BlockID) {
  return tosBaseBlockConstruct(pTos, BlockID, 4, 1, ProcessAcne, InitAcne, ControlAcne, sizeof(_ACNE));
}

u8 InitAcne(_BLOCK* pBlock) {
  _ACNE* a = reinterpret_cast<_ACNE*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  const u32 n = u16(_tosGetProfileU32(o, 9, "ACNE_NLOGPOWER", 21));
  a->nLogPower = n;
  a->Qdepth = u16(_tosGetProfileU32(o, 2, "ACNE_CIRCBUFLEN", 100));
  a->PreMaskwrtNoise = _tosGetProfileFloat(o, 3, "ACNE_PREMASKWRTNOISE", -1000.0f) * 0.11513f;
  a->PreMaskwrtPeak = _tosGetProfileFloat(o, 4, "ACNE_PREMASKWRTPEAK", -1000.0f) * 0.11513f;
  a->NbrFramesForStableCMS = _tosGetProfileFloat(o, 5, "ACNE_NBRFRAMESFORSTABLECMS", 50.0f);
  a->MaxSilGap = s16(_tosGetProfileU32(o, 6, "ACNE_MAXSILENCEGAP", 15));
  a->LogEMask = _tosGetProfileFloat(o, 7, "ACNE_LOGEMASK", -30.0f) * 0.23026f;
  const float segmentWidth = _tosGetProfileFloat(o, 8, "ACNE_SEGMENTWIDTH", 2.6f);
  // The inputs are the log spectrum, the noise spectrum, one speech weight and a record of levels,
  // of which ProcessAcne reads the first two floats.
  pBlock->InputQueues[0].Size = u16(4 * n);
  pBlock->InputQueues[1].Size = u16(4 * n);
  pBlock->InputQueues[2].Size = 4;
  pBlock->InputQueues[3].Size = 24;
  pBlock->OutputQueues[0].Size = u16(4 * (n + 1));
  // The floors and the initial mean are tables of 21 bands.
  if (n != kAcneBands) return 1;

  // A held element has the n bands first and the log energy last, whereas an output element has
  // the energy in front.
  a->pInternalQueue = qQueueConstruct(o->pTos, StopID, 1);
  if (!a->pInternalQueue || !qQueueInitEx(a->pInternalQueue, u16(4 * (n + 1)), 1, 0)) return 1;
  // One allocation serves all three arrays. pSpeechMean must remain its start, because the
  // destructor frees only that pointer.
  float* mean = blockCallocFloats(pBlock, 3 * n);
  if (!mean) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  a->pSpeechMean = mean;
  a->pSilenceMean = mean + n;
  a->pChannelCompensation = mean + 2 * n;
  a->InBal = 4.0f;
  // With the default of 50 frames this is 0.2. At both caps a full-weight frame adds 0.02 + 0.005
  // to TotUpdate, so the curve is then renewed about every eight or nine speech frames; early in a
  // session a single frame is enough.
  a->SmootherRecomputeThr = 10.0f / a->NbrFramesForStableCMS;
  a->InitNbrSpeechFrames = 5.0f;
  a->pNoiseFloors = g_NoiseFloors11kHz;
  a->pSpeechMeanInit = g_SpeechMeanInit11kHz;
  a->pSmootherInfo = &Smoother9300Info11kHz;
  a->pSmoother = smtConstruct(o->pTos, n, a->pSmootherInfo, segmentWidth, 0.0f);
  if (!a->pSmoother) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  return AcneReset(a) ? 1 : 0;
}

u8 AcneReset(_ACNE* a) {
  const u32 n = a->nLogPower;
  // Held frames are discarded, not output.
  qQueueReset(a->pInternalQueue);
  a->CmsState = AwaitingEvent;
  a->FlushFlag = 0;
  // A positive initial count treats the table as if that many speech frames had taught it, so
  // there is a usable channel curve from the first frame on.
  if (a->InitNbrSpeechFrames > 0.0f) {
    std::memcpy(a->pSpeechMean, a->pSpeechMeanInit, 4 * n);
    std::memcpy(a->pChannelCompensation, a->pSpeechMeanInit, 4 * n);
    if (Smoothing(a->pSmoother, a->pChannelCompensation)) return 1;
    a->ValidChannel = 1;
  } else {
    std::memset(a->pSpeechMean, 0, 4 * n);
    a->ValidChannel = 0;
  }
  std::memset(a->pSilenceMean, 0, 4 * n);
  a->SignalPeak = 100000.0f;
  a->NbrSpeechFrames = a->InitNbrSpeechFrames;
  a->NbrSilenceFrames = 0;
  a->NbrSpeechFramesForLevel = 0.5f;
  a->TotUpdate = 0.0f;
  a->SpeakerFrameCtr = 0;
  a->SilGap = 0;
  return 0;
}

u32 NormalizeAndEnQ(_ACNE* a) {
  const u32 n = a->nLogPower;
  // The element stays in the queue until qFreeUnusedElements below, since held is read up to the
  // debug tap.
  const float* held = static_cast<const float*>(qDeQueueOne(a->pInternalQueue, 0));
  if (!held) return 0;
  // Smoothing is put off until a frame leaves and enough adaptation has gathered. It works in
  // place on a copy, so the tracked mean itself stays unsmoothed.
  if (a->TotUpdate > a->SmootherRecomputeThr) {
    a->TotUpdate = 0.0f;
    std::memcpy(a->pChannelCompensation, a->pSpeechMean, 4 * n);
    if (Smoothing(a->pSmoother, a->pChannelCompensation)) return 0;
    a->ValidChannel = 1;
    if (gv_bDBGInitialised)
      dbgTapFloats(s_tagSubMod, a, __func__, a->BaseBlock.Object.BlockName, "ChannelCompensation",
                   a->pChannelCompensation, n);
  }
  float* out = static_cast<float*>(blockOutElem(&a->BaseBlock, 0));
  if (out) {
    for (u32 i = 0; i < n; i++) {
      const float f = a->pNoiseFloors[i];
      if (!a->ValidChannel) {
        out[1 + i] = f;
        continue;
      }
      const float x = held[i] - a->pChannelCompensation[i];
      // 0.5 ln(e^(2x) + e^(2f)): a soft maximum with the floor.
      out[1 + i] = f > x ? f + HLnOnePlusExpHFloat(x - f) : x + HLnOnePlusExpHFloat(f - x);
    }
    // The peak is the latest one known when the frame leaves, not the one that held when it was
    // queued. LogEMask works as the floor of the energy.
    out[0] = LogAdd(held[n] - a->SignalPeak, a->LogEMask);
  }
  if (gv_bDBGInitialised) tapOutput(a, __func__, held, out);
  qFreeUnusedElemements(a->pInternalQueue);
  a->FrameCounter++;
  return 1;
}

void ProcessAcne(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _ACNE* a = reinterpret_cast<_ACNE*>(pBlock);
  const u32 n = a->nLogPower;
  // Only a reset or an imported session lowers the count, so once reached this holds on every
  // call. With the defaults it takes 45 frames of weight 1 after a reset, and what the event had
  // held goes out here.
  if (a->NbrSpeechFrames >= a->NbrFramesForStableCMS) {
    a->CmsState = StableCMS;
    a->FlushFlag = 1;
    releaseAll(a);
  }
  if (a->FlushFlag && qQueueNbrElements(a->pInternalQueue) == 0) a->FlushFlag = 0;

  const float* spec = static_cast<const float*>(pInputs[0]);
  const float* noise = static_cast<const float*>(pInputs[1]);
  const float* weight = static_cast<const float*>(pInputs[2]);
  const float* levels = static_cast<const float*>(pInputs[3]);
  const bool present = spec && noise && weight && levels;
  if (a->FlushFlag) {
    if (!present) {
      // Without new input a requested flush releases one frame per call; the flag is cleared above
      // once the queue is empty.
      NormalizeAndEnQ(a);
      return;
    }
    // A frame that arrives during a flush is not dropped: the held frames go out
    // first, then the new one is handled as usual.
    releaseAll(a);
    a->FlushFlag = 0;
  }
  if (!present) return;

  a->SignalPeak = levels[1];
  std::memcpy(a->pSilenceMean, noise, 4 * n);
  // The frame is queued before the state machine runs, so a release below can already output it.
  // If the queue refuses it, the statistics are still updated.
  if (float* e = static_cast<float*>(qEnQueueOne(a->pInternalQueue))) {
    std::memcpy(e, spec, 4 * n);
    e[n] = levels[0];
  }
  a->SpeakerFrameCtr++;
  const float w = *weight;
  // Weights between zero and 0.001 form a middle class: such a frame neither teaches the mean nor
  // starts an event, but it does end a run of silence.
  if (w > 0.001f) {
    updateSpeechMean(a, spec, w);
    if (gv_bDBGInitialised) tapSpeechMean(a, __func__);
  }
  if (w == 0.0f) {
    a->SilGap++;
    if (a->NbrSilenceFrames < 50) a->NbrSilenceFrames++;
  } else {
    a->SilGap = 0;
  }
  switch (a->CmsState) {
    case StableCMS: NormalizeAndEnQ(a); break;
    case AwaitingEvent:
      // The first speech frame of an event stays held. Other frames leave at once, so outside
      // events nothing piles up.
      if (w > 0.001f)
        a->CmsState = Event;
      else
        NormalizeAndEnQ(a);
      break;
    case Event:
      // With the default gap of 15, the sixteenth zero-weight frame in a row ends the event, and
      // all its frames go out normalised with what it taught.
      if (a->SilGap > a->MaxSilGap) {
        a->CmsState = AwaitingEvent;
        // If the event outgrows the queue depth, the oldest frame leaves each time the queue
        // fills, which bounds the delay.
        releaseAll(a);
      } else if (qQueueNbrElements(a->pInternalQueue) == a->Qdepth) {
        NormalizeAndEnQ(a);
      }
      break;
  }
}

u8 ControlAcne(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam) {
  _ACNE* a = reinterpret_cast<_ACNE*>(pBlock);
  u8* base = reinterpret_cast<u8*>(CParam);
  u32* pOffset = reinterpret_cast<u32*>(DParam);
  switch (ControlId) {
    case ACNE_FLUSH: a->FlushFlag = 1; return 1;
    case ACNE_GET_SESSION:
      // A null base only adds up the size, so a caller can measure the buffer in a first pass.
      // DParam must point to a valid offset in either pass.
      if (base) getSession(a, base + *pOffset);
      *pOffset += AcneSessionSize(a);
      return 1;
    case ACNE_PUT_SESSION: {
      // A null base on import means a fresh start, and the offset is left alone.
      if (!base) return AcneReset(a) == 0 ? 1 : 0;
      const u8* rec = base + *pOffset;
      *pOffset += AcneSessionSize(a);
      // The offset has already moved past the record, so a rejected one does not shift what
      // follows it. The block then continues from its initial state.
      if (!putSession(a, rec)) {
        AcneReset(a);
        _tosErrorLog(&pBlock->Object, ERR_INCOMPATIBLESESSIONDATA, "ERR_INCOMPATIBLESESSIONDATA");
        return 0;
      }
      return 1;
    }
    case CTRL_DESTRUCT:
      // The null checks let this also clean up after an initialisation that stopped halfway.
      if (a->pInternalQueue) qQueueControl(a->pInternalQueue, CTRL_DESTRUCT, 0, 0);
      blockFree(pBlock, a->pSpeechMean);
      smtDestruct(a->pSmoother, pBlock->Object.pTos);
      tosBaseBlockDestruct(pBlock);
      return 1;
    default: return 0;
  }
}
