// Gain control and abnormal-signal checks of the voice activity detector. Both reach the
// outside only through controls raised into the recognizer's control table, whose
// reactions (host callbacks included) run inside these calls.
#include <cmath>

#include "speech/blocks/flblocks/blockio.h"
#include "speech/blocks/flblocks/vad.h"

namespace {

constexpr u16 kGainWaitFrames = 50;
constexpr u16 kMaxGain = 65535;
constexpr u16 kNoSignalGain = 0xBFFF;
constexpr u16 kPoorMicLowGain = 6555;

float realPeak(const _VAD* v) {
  return v->NoiseFloorTrackerState + (v->SignalPeakTrackerState + v->NoiseRangeTrackerState);
}

u8 raise(_VAD* v, u8 ControlId, const char* Name, TOSPARAM CParam1, TOSPARAM CParam2) {
  return _tosControl(&v->BaseBlock.Object, ControlId, Name, CParam1, CParam2);
}

u8 sendEventNotification(_VAD* v, _VAD_ABNORMCOND Event) {
  return raise(v, VAD_EVENTRECEIVED, "VAD_EVENTRECEIVED", Event, v->FrameCounter);
}

// The gain to ask for, for a real peak Diff ln units above the target: a step of
// 5 % x AGCSpeed per ln unit, confined in fine mode to the window around MikeCoarse,
// and always a valid nonzero gain (0 would read the gain instead of setting it).
u16 nextGain(const _VAD* v, u16 G0, float Diff) {
  const float g = float(G0) * (1.0f - 0.05f * v->AGCSpeed * Diff);
  s32 G = g >= float(kMaxGain) ? kMaxGain : (g > 0.0f ? s32(g) : 0);
  if (v->MikeCoarse) {
    const s32 lo = s32(v->MikeCoarse) - s32(v->MikeRange);
    const s32 hi = s32(v->MikeCoarse) + s32(v->MikeRange);
    if (G < lo) G = lo;
    if (G > hi) G = hi;
  }
  if (G < 1) G = 1;
  if (G > kMaxGain) G = kMaxGain;
  return u16(G);
}

u8 changeMike(_VAD* v) {
  const float diff = realPeak(v) - v->LogETarget;
  const u16 g0 = MikeCtrlExternal(v, 0);
  if (g0 == 0) return 0;
  v->OldMike = g0;
  v->FollowUpMike = NOFOLLOWUP;
  if (fabsf(diff) > 0.2f) {
    if (MikeCtrlExternal(v, nextGain(v, g0, diff)) == 0) {
      v->FollowUpMike = FOLLOWUP;
      return 0;
    }
  }
  if (v->MikeCoarse == 0) {
    if (v->NrUpdates > 10) {
      v->MikeCoarse = g0;
      v->NrUpdates = 0;
      const float p = realPeak(v);
      if ((v->MikeCoarse == kMaxGain && p < v->LogETarget - 2.7631021f) ||
          (v->MikeCoarse < kPoorMicLowGain && p > v->LogETarget + 1.3815511f)) {
        if (sendEventNotification(v, VAD_POORMIC)) return 1;
      }
    }
  } else {
    v->NrUpdates = 0;
  }
  return 0;
}

void followUpMike(_VAD* v) {
  if (v->Mike == 0 || v->FollowUpMike != FOLLOWUP) return;
  v->FollowUpMike = NOFOLLOWUP;
  if (v->MikeCoarse == 0) {
    const s32 change = s32(v->Mike) - s32(v->OldMike);
    if ((change < 0 ? -change : change) > s32(0.01f * float(v->OldMike))) v->NrUpdates = 0;
    if (v->NrUpdates > 10) {
      v->MikeCoarse = v->Mike;
      v->NrUpdates = 0;
    }
  } else {
    v->NrUpdates = 0;
  }
}

}  // namespace

void ResetAgc(_VAD* v) {
  v->NbrOfUtterances = 0;
  v->PrevNbrOfUtterances = 0;
  v->MikeCoarse = 0;
}

u8 EnableAGC(_VAD* v, u8 What) {
  if (v->AgcOn == What) return 0;
  v->AgcOn = What;
  const float noiseLevel = v->NoiseRangeTrackerState + v->NoiseFloorTrackerState;
  if (What) {
    v->Mike = 0;
    v->AskGainInProcess = 0;
    // The host may answer with VAD_MIKE_SET inside this call.
    if (raise(v, VAD_ASK_CURRENT_GAIN, "VAD_ASK_CURRENT_GAIN", 0, 0)) return 1;
    ResetAgc(v);
    v->SignalPeakTrackerState -= noiseLevel;
  } else {
    v->SignalPeakTrackerState += noiseLevel;
  }
  return 0;
}

u16 MikeCtrlExternal(_VAD* v, u16 NewMike) {
  if (v->AskGainInProcess) return 0;
  if (NewMike != 0 && NewMike != v->Mike) {
    v->AskGainInProcess = 1;
    v->AskGainWaitCount = kGainWaitFrames;
    v->Mike = 0;
    raise(v, VAD_CHANGE_MIKE, "VAD_CHANGE_MIKE", NewMike, 0);
    return 0;
  }
  return v->Mike;
}

u8 TestChangeMike(_VAD* v) {
  if (v->AskGainInProcess && --v->AskGainWaitCount == 0) {
    v->AskGainInProcess = 0;
    v->FollowUpMike = NOFOLLOWUP;
    v->NrUpdates = 0;
  }
  const u16 needed = v->MikeCoarse ? 2 : 1;
  if (v->NrUpdates >= needed && v->NrUpdates != v->PrevNrUpdates) {
    if (v->FollowUpMike == FOLLOWUP)
      followUpMike(v);
    else if (changeMike(v))
      return 1;
  }
  v->PrevNrUpdates = v->NrUpdates;
  return 0;
}

u8 CheckForAbnormalConditions(_VAD* v, float E) {
  if (!v->AgcOn || v->MikeCoarse) {
    const s32 sinceReport = s32(v->NbrOfUtterances) - s32(v->PrevNbrOfUtterances);
    if (v->SNR < 5.7564627f && sinceReport > 3) {
      if (sendEventNotification(v, VAD_BADSNR)) return 1;
      v->PrevNbrOfUtterances = v->NbrOfUtterances;
    }
    if (E - v->LNDB0 > 0.69077551f && v->PrevNbrOfUtterances != v->NbrOfUtterances) {
      v->PrevNbrOfUtterances = v->NbrOfUtterances;
      if (sendEventNotification(v, VAD_OVERLOAD)) return 1;
    } else {
      float p = v->SignalPeakTrackerState;
      if (v->AgcOn) p += v->NoiseRangeTrackerState + v->NoiseFloorTrackerState;
      if (p - v->LNDB0 < -6.9077554f && s32(v->NbrOfUtterances) - s32(v->PrevNbrOfUtterances) > 3) {
        if (sendEventNotification(v, VAD_TOOQUIET)) return 1;
        v->PrevNbrOfUtterances = v->NbrOfUtterances;
      }
    }
  }
  if (v->AgcOn && v->TimeOut != 0 && v->FrameCounter > v->TimeOut && v->NbrOfUtterances == 0) {
    if (sendEventNotification(v, VAD_NOSIGNAL)) return 1;
    if (!v->GainInitialised) {
      v->GainInitialised = 1;
      MikeCtrlExternal(v, kNoSignalGain);
    }
    // The counter restarts after every report, whether or not a gain request went
    // out, so that a report comes once per time-out.
    v->FrameCounter = 0;
  }
  return 0;
}
