// Speech trigger block: set-up, the per-frame speech finder, events, controls and session data.
#include "speech/blocks/flblocks/triggerlr.h"

#include <cstdlib>
#include <cstring>

#include "speech/blocks/flblocks/blockio.h"
#include "speech/blocks/flblocks/vad.h"
#include "speech/dbgspi/dbgspi.h"
#include "speech/osspi/osspi.h"

// Finds the start and the end of speech frame by frame and reports them as control events.
// ProcessTriggerLR copies the inputs, runFrame feeds the voicing analysis while a start is sought,
// and findSpeech moves BufferState on the log likelihood ratio, with energy and voicing conditions
// on the way into speech. runFrame then turns BufferState, bSpeechSeen and SilenceDuration into
// events according to TriggerState. After Init, TRIGGER_NEW_UTTERANCE sets the mode and starts
// input readers. The histogram of speech peaks survives a new utterance and makes up the session
// record together with its valid flag.
static const char* const s_tagSubMod = "TriggerLR";

namespace {

// ln(10) / 10, from decibels to the natural log of a power: 10 dB becomes 2.3026.
constexpr float kDbToLn = 0.23025851f;
// Far below a usable log threshold, so a slot without a measurement counts against voicing in the
// median.
constexpr float kNoVoicing = -2147483648.0f;
constexpr TOSPARAM kGarbledSoundCode = 70;

// Maps the external sensitivity linearly onto two thresholds; its range must not be empty. With
// the defaults, 50 of 0..100 gives factor 0.5, hence a peak distance of 15 dB (3.454) and a
// voicing threshold of 0.70 before the log. A higher setting lets the energy threshold sink
// further below the peak and, with the default ends, lowers the voicing threshold.
void mapSensitivity(_TRIGGERLR* t) {
  const float factor = float(t->ExternalSensitivity - t->ExtSens_Min) / float(t->ExtSens_Max - t->ExtSens_Min);
  t->PeakSensitivity = (float(t->PeakSens_Min) + factor * float(t->PeakSens_Max - t->PeakSens_Min)) * kDbToLn;
  t->logVoicingThreshold = logf_check(t->VoicThr_Beg + factor * (t->VoicThr_End - t->VoicThr_Beg));
}

// The setting is in hundredths of a decibel and 4.3429446 is 10 / ln(10): -7200 gives 27.37 -
// 16.58 = 10.79. The original value is kept so that getParam can return it unchanged.
void setAbsThr(_TRIGGERLR* t, s32 oriAbsThr) {
  t->OriAbsThr = oriAbsThr;
  t->AbsThr = float(27.37 + (double(oriAbsThr) / 4.3429446) / 100.0);
}

// Clears what belongs to one utterance. The histogram, currentPeak and bPeakIsValid stay, so the
// energy threshold learned from earlier speech carries over.
void resetUtterance(_TRIGGERLR* t) {
  t->FrameCounter = t->BeginTime = t->JumpBack = 0;
  t->SpeechDuration = t->SilenceDuration = 0;
  t->bSpeechSeen = t->bVoicedState = 0;
  t->BufferState = BUFFER_STATE_LEADINGSILENCE;
  Voicing_Reset(t);
}

// With the valid flag cleared, findSpeech derives currentPeak from the noise threshold until
// enterPeak supplies a new one.
void resetSession(_TRIGGERLR* t) {
  SlidingHisto_Clear(t);
  Voicing_Reset(t);
  t->bPeakIsValid = 0;
}

// Four bytes for bPeakIsValid, then the histogram's own data; getSession and putSession rely on
// this layout.
u32 sessionSize(const _TRIGGERLR* t) { return 4 + SlidingHisto_sizeof_SessionData(t); }

// ---- Voicing-value ring -----------------------------------------------------------------------

float median3(const float* v) {
  // Orders the first two values, then limits the third to their range: 3, 1, 2 gives lo 1, hi 3
  // and the result 2.
  const float lo = v[0] < v[1] ? v[0] : v[1];
  const float hi = v[0] < v[1] ? v[1] : v[0];
  if (v[2] > hi) return hi;
  if (v[2] > lo) return v[2];
  return lo;
}

// Moves on one slot and marks it empty, so frames too quiet to be measured push out older voicing
// values.
void advanceVoicingSlot(_TRIGGERLR* t) {
  if (++t->pLogAutoCorrBufferNewest == t->pLogAutoCorrBufferEnd)
    t->pLogAutoCorrBufferNewest = t->pLogAutoCorrBufferBase;
  *t->pLogAutoCorrBufferNewest = kNoVoicing;
}

void voicingCheck(_TRIGGERLR* t, float e, float finalThr) {
  // The negated comparison also turns away a NaN energy. Once set, bVoicedState holds through
  // short gaps until a new onset or utterance clears it.
  if (!(e >= finalThr) || t->bVoicedState) return;
  *t->pLogAutoCorrBufferNewest = Voicing_GetMaxVoicing(t);
  // The median passes only if at least two of the three slots exceed the threshold, so a single
  // voiced frame is not enough.
  if (median3(t->pLogAutoCorrBufferBase) > t->logVoicingThreshold) t->bVoicedState = 1;
}

// ---- Speech finder ------------------------------------------------------------------------------

struct FrameIn {
  float lr;        // log likelihood ratio
  float e;         // frame energy
  float noise;     // speech/silence threshold of the level record
  float smoothed;  // running median of the energy
};

void enterPeak(_TRIGGERLR* t) {
  // The item goes in before the quantile is taken, so there is an entry to take it from.
  SlidingHisto_NewItem(t, t->maxE4PeakTracker);
  t->bPeakUpdated = 1;
  t->bPeakIsValid = 1;
  t->currentPeak = SlidingHisto_LowerQuantile(t, t->Quantile);
}

// 1 when a raised event could not be delivered (the rest of the frame is skipped).
u8 findSpeech(_TRIGGERLR* t, const FrameIn& in) {
  // The noise threshold is the noise level plus a margin, but at least AbsThr. With the default
  // margin 17 dB (3.91) and AbsThr 10.79, noise 8.0 gives 11.91, while noise 5.0 gives 8.91 and is
  // raised to 10.79.
  float noiseThr = in.noise + t->NoiseSensitivity;
  if (!(noiseThr > t->AbsThr)) noiseThr = t->AbsThr;
  // Without a learned peak this makes peakThr fall back to noiseThr, which then decides alone.
  if (!t->bPeakIsValid) t->currentPeak = noiseThr + t->PeakSensitivity;
  const float peakThr = t->currentPeak - t->PeakSensitivity;
  // A learned peak of 18.0 with a distance of 3.45 asks for 14.55, even where the noise threshold
  // is lower.
  const float finalThr = peakThr > noiseThr ? peakThr : noiseThr;
  const bool loud = in.e >= finalThr;
  const float s = in.smoothed;

  switch (t->BufferState) {
    case BUFFER_STATE_LEADINGSILENCE:
      // Limits how far a start can reach back before the onset. With MaxSilGap 15 and an onset at
      // frame 100, JumpBack is 15 there and 20 at frame 105, so a start found then gives BeginTime
      // 85.
      if (t->JumpBack > t->MaxSilGap) t->JumpBack = t->MaxSilGap;
      // An onset has to pass the high threshold, while staying in speech takes only the low one;
      // the gap between them stops flicker around a single value.
      if (in.lr > t->HighThresLogLR) {
        t->BufferState = BUFFER_STATE_MAYBESPEECH;
        t->bPeakUpdated = t->bSpeechCondWithoutE = t->bPeakCondition = 0;
        t->bIssueGarbledSound = 0;
        t->SpeechDuration = 1;
        t->SilenceDuration = 0;
        t->PeakDuration = loud ? 1 : 0;
        t->maxE4PeakTracker = s;
        t->maxLogLR = in.lr;
        // Voicing gathered before this onset must not count for it, so the ring and the flag start
        // afresh.
        if (t->TriggerState == TRIGGERLR_START_DETECTION) {
          for (float* v = t->pLogAutoCorrBufferBase; v < t->pLogAutoCorrBufferEnd; v++) *v = kNoVoicing;
          t->pLogAutoCorrBufferNewest = t->pLogAutoCorrBufferBase;
          if (loud) *t->pLogAutoCorrBufferNewest = Voicing_GetMaxVoicing(t);
          t->bVoicedState = 0;
        }
      } else {
        // Trailing silence keeps counting here, from the value reached in the silence state. A new
        // onset sets it back to zero, so the wait for the end event starts over.
        if (t->bSpeechSeen && t->bDoStopDetection) t->SilenceDuration++;
        if (t->TriggerState == TRIGGERLR_START_DETECTION) Voicing_MaintainNoiseEner(t);
      }
      return 0;

    case BUFFER_STATE_MAYBESPEECH:
      if (!t->bVoicedState) advanceVoicingSlot(t);
      if (!(in.lr > t->LowThresLogLR)) {
        t->BufferState = BUFFER_STATE_SILENCEAFTERMAYBESPEECH;
        t->SilenceDuration = 1;
        return 0;
      }
      if (s > t->maxE4PeakTracker) t->maxE4PeakTracker = s;
      if (in.lr > t->maxLogLR) t->maxLogLR = in.lr;
      t->SpeechDuration++;
      if (loud) {
        t->PeakDuration++;
        t->bIssueGarbledSound = 1;
      } else {
        // The peak duration needs consecutive loud frames; bPeakCondition, once reached, survives
        // a quieter frame.
        t->PeakDuration = 0;
      }
      if (t->PeakDuration >= t->MinPeakDuration) t->bPeakCondition = 1;
      voicingCheck(t, in.e, finalThr);
      // With the defaults this takes six frames, a best likelihood ratio above 100 and a top
      // smoothed energy no lower than the noise threshold. The flag then holds until the next
      // onset.
      if (t->SpeechDuration >= t->MinSpeechDur && t->maxLogLR > t->MinimalLogLR && t->maxE4PeakTracker >= noiseThr)
        t->bSpeechCondWithoutE = 1;
      // Long speech-like sound feeds the histogram while it lasts. Restarting at MinSpeechDur
      // rather than zero keeps the duration condition met, so with 100 and 6 the next entry
      // follows 94 frames later.
      if (t->SpeechDuration >= t->maxSpeechDuration && t->bSpeechCondWithoutE) {
        enterPeak(t);
        t->SpeechDuration = t->MinSpeechDur;
        t->maxE4PeakTracker = s;
      }
      if (t->bSpeechCondWithoutE && t->bPeakCondition && t->bVoicedState) {
        t->BufferState = BUFFER_STATE_SPEECH;
        t->bSpeechSeen = 1;
      }
      return 0;

    case BUFFER_STATE_SILENCEAFTERMAYBESPEECH:
      if (!t->bVoicedState) advanceVoicingSlot(t);
      // Sound resuming within the gap must earn its duration and peak conditions again, but keeps
      // the top energy and the voicing found so far. A ratio between the two thresholds still
      // counts as silence.
      if (in.lr > t->HighThresLogLR) {
        t->BufferState = BUFFER_STATE_MAYBESPEECH;
        t->SpeechDuration = 1;
        if (s > t->maxE4PeakTracker) t->maxE4PeakTracker = s;
        t->maxLogLR = in.lr;
        t->bSpeechCondWithoutE = t->bPeakCondition = 0;
        t->PeakDuration = loud ? 1 : 0;
        voicingCheck(t, in.e, finalThr);
        return 0;
      }
      // The count began at 1 on the first silent frame, so with MaxSilGap 15 the sixteenth one
      // ends the attempt.
      if (++t->SilenceDuration > t->MaxSilGap) {
        t->BufferState = BUFFER_STATE_LEADINGSILENCE;
        // The state has already changed, so a failed event is not raised again for the same sound;
        // the peak update below is then skipped.
        if (t->bIssueGarbledSound && _tosControl(&t->BaseBlock.Object, TRIGGER_GARBLED_SOUND_DETECTED,
                                                 "TRIGGER_GARBLED_SOUND_DETECTED", kGarbledSoundCode, t->FrameCounter))
          return 1;
        // Speech-like sound that failed the loudness or voicing test still enters its peak. This
        // lets the threshold come down when the speech is quieter than the peaks learned before.
        if (!t->bPeakUpdated && t->bSpeechCondWithoutE) enterPeak(t);
      }
      return 0;

    case BUFFER_STATE_SPEECH:
      if (in.lr > t->LowThresLogLR) {
        if (s > t->maxE4PeakTracker) t->maxE4PeakTracker = s;
        // Each full maxSpeechDuration enters one peak, and the maximum restarts from the current
        // frame so that the next entry reflects the newer level.
        if (++t->SpeechDuration >= t->maxSpeechDuration) {
          enterPeak(t);
          t->SpeechDuration = 0;
          t->maxE4PeakTracker = s;
        }
      } else {
        t->BufferState = BUFFER_STATE_SILENCEAFTERSPEECH;
        t->SilenceDuration = 1;
      }
      return 0;

    case BUFFER_STATE_SILENCEAFTERSPEECH:
      // A pause within MaxSilGap rejoins the same speech, and SpeechDuration goes on from where it
      // stopped.
      if (in.lr > t->HighThresLogLR) {
        t->BufferState = BUFFER_STATE_SPEECH;
        t->SpeechDuration++;
        if (s > t->maxE4PeakTracker) t->maxE4PeakTracker = s;
      } else if (++t->SilenceDuration > t->MaxSilGap) {
        t->BufferState = BUFFER_STATE_LEADINGSILENCE;
        // Speech too short for a periodic entry contributes its peak here, at its end.
        if (!t->bPeakUpdated) enterPeak(t);
      }
      return 0;
  }
  return 0;
}

// ---- Controls ---------------------------------------------------------------------------------

u8 newUtterance(_TRIGGERLR* t) {
  _BLOCK* b = &t->BaseBlock;
  resetUtterance(t);
  if (t->bDoStartDetection) {
    t->TriggerState = TRIGGERLR_START_DETECTION;
    // The queue helper reports success as 0, a control as 1, hence the comparison.
    return tosBaseBlockStartInputQueues(b, 0) == 0;
  }
  if (t->bDoStopDetection) {
    t->TriggerState = TRIGGERLR_TS_DETECTION;
    u8 ok = 1;
    for (u32 i = 1; i < b->NrInputs; i++) {
      _INPUTQUEUE* in = &b->InputQueues[i];
      // A failure is remembered but does not keep the remaining readers from being started.
      if (in->pQ && !qQueueControl(in->pQ, QUE_START_READER, in->ReadPos, 0)) ok = 0;
    }
    return ok;
  }
  t->TriggerState = TRIGGERLR_IDLE;
  return tosBaseBlockDisableInputQueues(b) == 0;
}

void getParam(const _TRIGGERLR* t, _PARAMLIST_TRIGGER* p) {
  p->DoStartDetection = u32(t->bDoStartDetection);
  p->DoStopDetection = u32(t->bDoStopDetection);
  p->TSCount = t->OriTSCount;
  p->Sensitivity = t->ExternalSensitivity;
  p->MinSpeechDur = t->OriMinSpeechDur;
  p->AbsTriggThreshold = t->OriAbsThr;
}

// TriggerState is left alone, so a changed start flag takes effect with the next
// TRIGGER_NEW_UTTERANCE.
void setParam(_TRIGGERLR* t, const _PARAMLIST_TRIGGER* p) {
  t->bDoStartDetection = s32(p->DoStartDetection);
  t->bDoStopDetection = s32(p->DoStopDetection);
  t->ExternalSensitivity = p->Sensitivity;
  mapSensitivity(t);
  t->OriTSCount = p->TSCount;
  t->OriMinSpeechDur = p->MinSpeechDur;
  // The outside values are ten per frame and the division truncates: 65 becomes 6 frames, while
  // getParam still returns 65.
  t->TSCount = t->OriTSCount / 10;
  t->MinSpeechDur = t->OriMinSpeechDur / 10;
  setAbsThr(t, p->AbsTriggThreshold);
}

void getSession(const _TRIGGERLR* t, u8* rec) {
  // Copied as bytes because the running offset need not leave the record aligned. currentPeak is
  // not stored, as putSession recomputes it from the histogram.
  std::memcpy(rec, &t->bPeakIsValid, 4);
  SlidingHisto_GetSession(t, rec + 4);
}

// False when the record does not fit the histogram; the session is then left reset.
bool putSession(_TRIGGERLR* t, const u8* rec) {
  resetSession(t);
  s32 peakValid;
  std::memcpy(&peakValid, rec, 4);
  if (!SlidingHisto_PutSession(t, rec + 4)) return false;
  // A peak needs at least one entry to take a quantile of; without one there is none.
  t->bPeakIsValid = peakValid && t->NbInHisto > 0;
  if (t->bPeakIsValid) t->currentPeak = SlidingHisto_LowerQuantile(t, t->Quantile);
  return true;
}

u8 controlSession(_TRIGGERLR* t, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam) {
  u8* base = reinterpret_cast<u8*>(CParam);
  u32* pOffset = reinterpret_cast<u32*>(DParam);
  if (ControlId == TRIGGER_GET_SESSION) {
    // A NULL base writes nothing but still advances the offset, which lets a caller add up the
    // size before allocating.
    if (base) getSession(t, base + *pOffset);
    *pOffset += sessionSize(t);
    return 1;
  }
  // Putting a NULL session is a reset; the offset is neither read nor moved.
  if (!base) {
    resetSession(t);
    return 1;
  }
  // The offset moves past the record before it is checked, so a refused record does not misplace
  // the one after it.
  const u8* rec = base + *pOffset;
  *pOffset += sessionSize(t);
  if (!putSession(t, rec)) {
    _tosErrorLog(&t->BaseBlock.Object, ERR_INCOMPATIBLESESSIONDATA, "ERR_INCOMPATIBLESESSIONDATA");
    return 0;
  }
  return 1;
}

}  // namespace

_BLOCK* ConstructTriggerLR(_TOS* pTos, u8 BlockID) {
  // Four inputs and no output: the results leave as control events.
  return tosIdleBlockConstruct(pTos, BlockID, 4, 0, ProcessTriggerLR, InitTriggerLR, ControlTriggerLR,
                               sizeof(_TRIGGERLR));
}

u8 InitTriggerLR(_BLOCK* pBlock) {
  _TRIGGERLR* t = reinterpret_cast<_TRIGGERLR*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  pBlock->InputQueues[1].Size = sizeof(_VADLEVELS);
  pBlock->InputQueues[2].Size = 4;
  pBlock->InputQueues[3].Size = 4;

  t->MinSpeechDur = _tosGetProfileU32(o, 1, "TRIGGERLR_MINSPEECHDURATION", 6);
  t->OriMinSpeechDur = t->MinSpeechDur * 10;
  t->MinPeakDuration = _tosGetProfileU32(o, 2, "TRIGGERLR_MINPEAKDURATION", 3);
  t->MaxSilGap = _tosGetProfileU32(o, 3, "TRIGGERLR_MAXSILENCEGAP", 15);
  t->Qdepth = _tosGetProfileU32(o, 4, "TRIGGERLR_MAXJUMPBACK", 45);
  // The negative default passes through the unsigned getter and is restored by the cast back to
  // s32.
  setAbsThr(t, s32(_tosGetProfileU32(o, 5, "TRIGGERLR_ABSOLUTEENERGYHRESHOLD", u32(-7200))));
  t->bWaveMode = s32(_tosGetProfileU32(o, 31, "TRIGGERLR_WAVEMODE", 0));
  t->LowThresLogLR = logf_check(_tosGetProfileFloat(o, 8, "TRIGGERLR_LOWLRTHRESHOLD", 1.0f));
  t->HighThresLogLR = logf_check(_tosGetProfileFloat(o, 9, "TRIGGERLR_HIGHLRTHRESHOLD", 5.0f));
  t->MinimalLogLR = logf_check(_tosGetProfileFloat(o, 10, "TRIGGERLR_MINIMALLR", 100.0f));
  const s32 noiseSens = s32(_tosGetProfileU32(o, 6, "TRIGGERLR_NOISESENSITIVITY", 17));
  // The sign of the setting is dropped: 17 and -17 both give a margin of 3.91.
  t->NoiseSensitivity = float(std::abs(noiseSens)) * kDbToLn;
  t->ExtSens_Min = _tosGetProfileU32(o, 18, "TRIGGERLR_EXTSENS_MIN", 0);
  t->ExtSens_Max = _tosGetProfileU32(o, 19, "TRIGGERLR_EXTSENS_MAX", 100);
  t->PeakSens_Min = s32(_tosGetProfileU32(o, 20, "TRIGGERLR_PEAKSENS_MIN", 5));
  t->PeakSens_Max = s32(_tosGetProfileU32(o, 21, "TRIGGERLR_PEAKSENS_MAX", 25));
  t->VoicThr_Beg = _tosGetProfileFloat(o, 22, "TRIGGERLR_VOICTHR_BEG", 0.75f);
  t->VoicThr_End = _tosGetProfileFloat(o, 23, "TRIGGERLR_VOICTHR_END", 0.65f);
  t->ExternalSensitivity = _tosGetProfileU32(o, 7, "TRIGGERLR_SENSITIVITY", 50);
  // The sensitivity maps onto the range between its two ends; an empty range maps nothing.
  if (t->ExtSens_Min == t->ExtSens_Max) return 1;
  mapSensitivity(t);
  t->Quantile = _tosGetProfileFloat(o, 15, "TRIGGERLR_LOWERQUANTILE", 0.5f);
  t->maxSpeechDuration = _tosGetProfileU32(o, 16, "TRIGGERLR_MAXSPEECHDURATION", 100);
  t->bPeakIsValid = 0;

  if (SlidingHisto_Init(t)) return 1;
  t->pLogAutoCorrBufferBase = blockCallocFloats(pBlock, kTriggerVoicingRing);
  if (!t->pLogAutoCorrBufferBase) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  t->pLogAutoCorrBufferEnd = t->pLogAutoCorrBufferBase + kTriggerVoicingRing;
  t->pLogAutoCorrBufferNewest = t->pLogAutoCorrBufferBase;
  if (InitVoicing(t)) return 1;
  // Two bytes for each s16 sample of a frame.
  pBlock->InputQueues[0].Size = u16(2 * t->NrInSamples);
  t->bDoStartDetection = t->bDoStopDetection = 1;
  t->TSCount = _tosGetProfileU32(o, 17, "TRIGGERLR_TSCOUNT", 50);
  // Profile durations are in frames, the parameter list's in tenths of one: 50 is reported as 500.
  t->OriTSCount = t->TSCount * 10;
  return 0;
}

namespace {

DBG_TAP_FN void tapInputs(const _TRIGGERLR* t, const char* szFunc, const s16* samples, const FrameIn& in) {
  const DbgTaps taps(s_tagSubMod, t, szFunc);
  taps.Data("Input_Samples", samples, t->NrInSamples, E_S16);
  taps.Floats("Input_LR", &in.lr, 1);
  taps.Floats("Input_LogE", &in.e, 1);
  taps.Floats("Input_SpSilThr", &in.noise, 1);
  taps.Floats("Input_SmoothLogE", &in.smoothed, 1);
}

DBG_TAP_FN void tapState(const _TRIGGERLR* t, const char* szFunc) {
  const DbgTaps taps(s_tagSubMod, t, szFunc);
  taps.Data("SpeechSeen", &t->bSpeechSeen, 1, E_BOOL);
  taps.Floats("CurrentPeak", &t->currentPeak, 1);
  taps.Data("NbInHisto", &t->NbInHisto, 1, E_U32);
  taps.Data("SilDur", &t->SilenceDuration, 1, E_U32);
  taps.Data("SpeechDur", &t->SpeechDuration, 1, E_U32);
  taps.Data("BufferSate", &t->BufferState, 1, E_ENUM);
  taps.Data("BeginTime", &t->BeginTime, 1, E_U32);
}

// One frame: voicing, the speech finder, and the start and end events it leads to.
void runFrame(_TRIGGERLR* t, const FrameIn& in, const s16* samples) {
  _BLOCK* pBlock = &t->BaseBlock;
  _OBJECT* o = &pBlock->Object;
  // Counts every frame, even one skipped below. JumpBack grows at most as fast and is cleared
  // together with it, so the subtraction for BeginTime cannot wrap.
  t->FrameCounter++;
  if (t->TriggerState == TRIGGERLR_START_DETECTION) {
    if (Voicing_AddSignal(t, samples)) return;
    if (++t->JumpBack > t->Qdepth) t->JumpBack = t->Qdepth;
  }
  if (findSpeech(t, in)) return;

  // If the event fails, both states stay as they are and the next frame tries again. JumpBack
  // grows along with FrameCounter, so BeginTime stays the same until JumpBack reaches Qdepth.
  if (t->TriggerState == TRIGGERLR_START_DETECTION && t->BufferState == BUFFER_STATE_SPEECH) {
    t->BeginTime = t->FrameCounter - t->JumpBack;
    if (!t->bDoStopDetection) {
      _INPUTQUEUE* s = &pBlock->InputQueues[0];
      if (s->pQ && !qQueueControl(s->pQ, QUE_DISABLE_READER, s->ReadPos, 0)) return;
    }
    DBG_TRACEARG(DBG_LEVEL_DETAIL, t, "Start Detected, frame %d  sending TRIGGERLR_START_DETECTED ...\n",
                 int(t->FrameCounter));
    const u8 id = t->bWaveMode ? TRIGGER_START_DETECTED_WAVE : TRIGGER_START_DETECTED;
    if (_tosControl(o, id, t->bWaveMode ? "TRIGGER_START_DETECTED_WAVE" : "TRIGGER_START_DETECTED", t->JumpBack,
                    t->FrameCounter))
      return;
    // With stop detection the same utterance goes on to wait for trailing silence; otherwise the
    // work is done and the inputs are switched off.
    if (t->bDoStopDetection) {
      t->TriggerState = TRIGGERLR_TS_DETECTION;
    } else if (tosBaseBlockDisableInputQueues(pBlock)) {
      return;
    }
  }

  // Strictly greater: with TSCount 50, the end is reported on the 51st silent frame in a row after
  // speech.
  if (t->TriggerState == TRIGGERLR_TS_DETECTION && t->bSpeechSeen && t->SilenceDuration > t->TSCount) {
    // Cleared while the event runs, so that a nested pass of its reaction cannot raise
    // it again; a failed dispatch keeps the speech pending and the event is repeated.
    t->bSpeechSeen = 0;
    DBG_TRACEARG(DBG_LEVEL_DETAIL, t, "Trailing Silence Detected, frame %d sending TRIGGERLR_TS_DETECTED ...\n",
                 int(t->FrameCounter));
    if (_tosControl(o, TRIGGER_TS_DETECTED, "TRIGGER_TS_DETECTED", t->FrameCounter, 0)) {
      t->bSpeechSeen = 1;
      return;
    }
    t->TriggerState = TRIGGERLR_IDLE;
  }
}

}  // namespace

void ProcessTriggerLR(_BLOCK* pBlock, void* pInputs[], int NbrInputs) {
  _TRIGGERLR* t = reinterpret_cast<_TRIGGERLR*>(pBlock);
  // Every input is needed; a frame without its level, ratio or smoothed energy (a reader
  // stopped elsewhere) is passed over. The values are copied first: an event's reaction
  // may run a nested pass that reuses the input array.
  if (NbrInputs < 4 || !pInputs[0] || !pInputs[1] || !pInputs[2] || !pInputs[3]) return;
  const auto* levels = static_cast<const _VADLEVELS*>(pInputs[1]);
  const FrameIn in{*static_cast<const float*>(pInputs[2]), levels->LogE, levels->SpeechSilenceThr,
                   *static_cast<const float*>(pInputs[3])};
  // This pointer need not be copied, since runFrame reads the samples before it can raise an
  // event.
  const s16* samples = static_cast<const s16*>(pInputs[0]);
  if (gv_bDBGInitialised) tapInputs(t, __func__, samples, in);
  runFrame(t, in, samples);
  if (gv_bDBGInitialised) tapState(t, __func__);
}

u8 ControlTriggerLR(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam) {
  _TRIGGERLR* t = reinterpret_cast<_TRIGGERLR*>(pBlock);
  switch (ControlId) {
    case TRIGGER_NEW_UTTERANCE: return newUtterance(t);
    // Hands out the address, not the value: the caller sees later starts too, but must not use it
    // after the block is destroyed.
    case TRIGGER_GET_PBEGINTIME: *reinterpret_cast<u32**>(CParam) = &t->BeginTime; return 1;
    case TRIGGER_GET_PARAM: getParam(t, reinterpret_cast<_PARAMLIST_TRIGGER*>(CParam)); return 1;
    case TRIGGER_SET_PARAM: setParam(t, reinterpret_cast<const _PARAMLIST_TRIGGER*>(CParam)); return 1;
    case TRIGGER_SET_WAVEMODE: t->bWaveMode = s32(CParam); return 1;
    case TRIGGER_PUT_SESSION:
    case TRIGGER_GET_SESSION: return controlSession(t, ControlId, CParam, DParam);
    case CTRL_DESTRUCT:
      // The block's own buffers are released before the base, because these calls still use the
      // block.
      blockFree(pBlock, t->pLogAutoCorrBufferBase);
      t->pLogAutoCorrBufferBase = nullptr;
      SlidingHisto_Free(t);
      Voicing_Free(t);
      tosBaseBlockDestruct(pBlock);
      return 1;
    default: return 0;
  }
}
