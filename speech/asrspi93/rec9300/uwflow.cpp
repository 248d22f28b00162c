// User-word training flow: the host's decisions, the per-repetition bookkeeping of the
// control table's callbacks, and the training after the last repetition.
#include <cstring>

#include "speech/asrspi93/rec9300/uwmodel.h"
#include "speech/asrspi93/rec9300/uwtrain.h"
#include "speech/heapspi/heapspi.h"

namespace {

constexpr u8 ARCHI_USERWORDTRAIN_OK = 10;
constexpr u8 ARCHI_USERWORDTRAIN_CANCEL = 11;
constexpr u8 ARCHI_USERWORDTRAIN_NOK = 12;
constexpr u8 ARCHI_USERWORDTRAININGSTOP = 16;
constexpr u8 ARCHI_SILADATPTON = 21;
constexpr u8 ARCHI_USERWORDTRAIN_OK_LASTUTT = 22;
constexpr u8 ARCHI_STOP_ARCHI_CONTROL = 35;
constexpr u8 ARCHI_GOTO_PROMPT = 105;

// The cast takes the _TOS address as the engine's own, so it holds only while the _TOS lies at the
// very start of _ENGINE.
_ENGINE* engineOf(_TOS* pTos) { return reinterpret_cast<_ENGINE*>(pTos); }

// Pointer and count are cleared together, so a second call on the same slot frees nothing.
// SpeechFrames keeps its value.
void freePhonemes(_ENGINE* e, u32 u) {
  if (e->UserWordUtt[u].pPhenoms) heap_Free(e->hHeap, e->UserWordUtt[u].pPhenoms);
  e->UserWordUtt[u].pPhenoms = nullptr;
  e->UserWordUtt[u].NbrPhenoms = 0;
}

// Rewinds the write pointer but keeps the buffer. TrainCountsFromAcq derives the number of stored
// frames from the distance between these two pointers, so equal pointers mean an empty repetition.
void emptyLabels(_ENGINE* e, u32 u) { e->pWriteLab[u] = e->UtteranceLabels[u]; }

// CurrUttIdx stays where it is, so the next recording reuses the slot. The bound guards the arrays
// when the index has already moved past the last slot.
void dropRepetition(_ENGINE* e) {
  if (e->CurrUttIdx < UW_NBRUTT) {
    emptyLabels(e, e->CurrUttIdx);
    freePhonemes(e, e->CurrUttIdx);
  }
  e->DoPrompt = PROMPTTYPE_START;
}

// Shared by the two accepting callbacks; `next` is the prompt after an accepted repetition.
u8 acceptRepetition(_ENGINE* e, _PROMPTTYPE next) {
  const u32 u = e->CurrUttIdx;
  // A refusal still returns 0 to the control table. It is signalled through
  // UWUttNotAcceptedByEngine, which userwordAcknowledge reads to lead the dialogue back to the
  // prompt.
  if (u >= UW_NBRUTT || e->UserWordUtt[u].SpeechFrames < e->ParamList.ArchiParam.UWMinSpeechDur) {
    _tosWarningLog(&e->Object, WARNG_SPEECHTOOSHORT, "WARNG_SPEECHTOOSHORT");
    e->UWUttNotAcceptedByEngine = 1;
    dropRepetition(e);
    return 0;
  }
  e->CurrUttIdx += 1;
  e->UWUttNotAcceptedByEngine = 0;
  e->DoPrompt = next;
  return 0;
}

// Label buffers change places by pointer, without copying frames. Start, write and end pointers
// must move together, or the stored length would be computed across two different buffers.
void swapRepetitions(_ENGINE* e, u32 a, u32 b) {
  const _USERWORDUTT w = e->UserWordUtt[a];
  e->UserWordUtt[a] = e->UserWordUtt[b];
  e->UserWordUtt[b] = w;
  u8* const l[3] = {e->UtteranceLabels[a], e->pWriteLab[a], e->pEndLab[a]};
  e->UtteranceLabels[a] = e->UtteranceLabels[b];
  e->pWriteLab[a] = e->pWriteLab[b];
  e->pEndLab[a] = e->pEndLab[b];
  e->UtteranceLabels[b] = l[0];
  e->pWriteLab[b] = l[1];
  e->pEndLab[b] = l[2];
}

// The flag that RejectTrainUtters sets makes cbDoUserWordTraining keep the session open instead of
// leaving it.
void rejectAndAskAgain(_ENGINE* e, const u8 rejected[3]) {
  e->NbrStates = 0;
  RejectTrainUtters(e, rejected);
  _tosWarningLog(&e->Object, WARNG_TRAINSESSIONINCONSIST, "WARNG_TRAINSESSIONINCONSIST");
}

}  // namespace

u8 cbNewUserWordUtterance(_TOS* pTos, u8, u8, TOSPARAM, TOSPARAM) {
  _ENGINE* e = engineOf(pTos);
  e->FrameCount = 0;
  e->SampleBufSize = 0;
  e->CSampleFormat = static_cast<_CSAMPLEFORMAT>(4);
  e->TSDetected = 0;
  e->DTMFDetected = 0;
  return 0;
}

u8 cbUserWordResultAvailable(_TOS* pTos, u8, u8, TOSPARAM CParam1, TOSPARAM) {
  _ENGINE* e = engineOf(pTos);
  const auto* r = reinterpret_cast<_USERWORDRES*>(CParam1);
  const u32 u = e->CurrUttIdx;
  if (r == nullptr || u >= UW_NBRUTT) return 1;
  // The slot may still hold phonemes from an earlier attempt at the same repetition, so they go
  // before the new ones are stored.
  freePhonemes(e, u);
  _USERWORDUTT& w = e->UserWordUtt[u];
  w.SpeechFrames = r->SpeechFrames;
  if (r->NbrPhenoms != 0) {
    w.pPhenoms = static_cast<u16*>(heap_Alloc(e->hHeap, 2 * r->NbrPhenoms));
    if (w.pPhenoms == nullptr) return _tosErrorLog(&e->Object, ERR_ALLOC, "ERR_ALLOC");
    std::memcpy(w.pPhenoms, userwordresPhenoms(const_cast<_USERWORDRES*>(r)), 2 * r->NbrPhenoms);
    // The count is set after the copy; a failed allocation therefore leaves a null pointer with a
    // count of 0.
    w.NbrPhenoms = r->NbrPhenoms;
  }
  e->DoPrompt = PROMPTTYPE_ACCEPT;
  return 0;
}

u8 cbUtteranceAccepted(_TOS* pTos, u8, u8, TOSPARAM, TOSPARAM) {
  return acceptRepetition(engineOf(pTos), PROMPTTYPE_START);
}

u8 cbLastUtteranceAccepted(_TOS* pTos, u8, u8, TOSPARAM, TOSPARAM) {
  return acceptRepetition(engineOf(pTos), PROMPTTYPE_CONFIRM);
}

u8 cbUtteranceNotAccepted(_TOS* pTos, u8, u8, TOSPARAM, TOSPARAM) {
  dropRepetition(engineOf(pTos));
  return 0;
}

u8 cbCancelUserWordTraining(_TOS* pTos, u8, u8, TOSPARAM, TOSPARAM) {
  _ENGINE* e = engineOf(pTos);
  // The host's output addresses are forgotten first, so a cancelled session keeps no pointer into
  // host memory.
  e->AddrUserWordBuff = nullptr;
  e->AddrUserWordBuffSize = nullptr;
  return e->bUserWordTraining ? ExitUserWordTraining(e) : 0;
}

u8 cbDoUserWordTraining(_TOS* pTos, u8, u8, TOSPARAM, TOSPARAM) {
  _ENGINE* e = engineOf(pTos);
  if (DoUserWordTraining(e) != 0) return 1;
  // A set flag means the repetitions were inconsistent and some must be spoken again, so their
  // data has to survive. Otherwise training is finished and its memory is released.
  return e->UWUttNotAcceptedByEngine ? 0 : ExitUserWordTraining(e);
}

void casrFreeUserWordTraining(_ENGINE* pEngine) {
  for (u32 u = 0; u < UW_NBRUTT; ++u) freePhonemes(pEngine, u);
  casrFreeSegmentation(pEngine);
  TrainFree(pEngine);
}

u8 ExitUserWordTraining(_ENGINE* pEngine) {
  _ENGINE* e = pEngine;
  casrFreeUserWordTraining(e);
  e->DoPrompt = PROMPTTYPE_TRAINEND;
  // Results are combined with |=, so a failing event does not keep the later ones from being
  // raised.
  u8 r = casrRaise(e, ARCHI_STOP_ARCHI_CONTROL, "ARCHI_STOP_ARCHI_CONTROL");
  r |= casrRaise(e, ARCHI_SILADATPTON, "ARCHI_SILADATPTON");
  r |= casrRaise(e, ARCHI_USERWORDTRAININGSTOP, "ARCHI_USERWORDTRAININGSTOP");
  e->bUserWordTraining = 0;
  return r ? 1 : 0;
}

// One bad repetition is replaced alone; with two or more, all are dropped. Survivors move to the
// front, so new recordings fill the slots behind them. With Rejected = {1,0,0} and CurrUttIdx 3,
// slots 1 and 2 move to 0 and 1, the emptied slot ends at 2, and CurrUttIdx becomes 2.
void RejectTrainUtters(_ENGINE* pEngine, const u8 Rejected[3]) {
  _ENGINE* e = pEngine;
  u32 n = 0;
  for (u32 u = 0; u < UW_NBRUTT; ++u) n += Rejected[u] ? 1 : 0;
  const bool all = n > 1;
  if (all) n = UW_NBRUTT;
  u32 kept = 0;
  for (u32 u = 0; u < UW_NBRUTT; ++u) {
    if (all || Rejected[u]) {
      freePhonemes(e, u);
      e->UserWordUtt[u].SpeechFrames = 0;
      emptyLabels(e, u);
      continue;
    }
    if (kept != u) swapRepetitions(e, kept, u);
    ++kept;
  }
  // The comparison stops the unsigned index from wrapping when fewer repetitions were accepted
  // than are dropped.
  e->CurrUttIdx = static_cast<u16>(e->CurrUttIdx > n ? e->CurrUttIdx - n : 0);
  e->DoPrompt = PROMPTTYPE_START;
  e->UWUttNotAcceptedByEngine = 1;
}

s32 DoUserWordTraining(_ENGINE* pEngine) {
  _ENGINE* e = pEngine;
  u32 best = 0;
  u8 rejected[UW_NBRUTT] = {0, 0, 0};
  u8 any = 0;
  // Clearing the host's outputs first means that an error or a rejection leaves it with a null
  // word and size 0.
  if (e->AddrUserWordBuff) *e->AddrUserWordBuff = nullptr;
  if (e->AddrUserWordBuffSize) *e->AddrUserWordBuffSize = 0;
  e->UWUttNotAcceptedByEngine = 0;
  float norm[3][3] = {}, len[3][3] = {};
  if (ScoreTranscriptions(e, norm, len, &best, rejected, &any) != 0) return 1;
  if (any) {
    rejectAndAskAgain(e, rejected);
    return 0;
  }
  e->NbrStates = e->UserWordUtt[best].NbrPhenoms;
  if (FindBestTranscription(e, norm, len, &best) != 0) return 1;
  // FindBestTranscription receives best by address and may pick another winner, so the state count
  // is read again from the winning transcription.
  e->NbrStates = e->UserWordUtt[best].NbrPhenoms;
  if (DoDurationModeling(e, best) != 0) return 1;
  // TrainInit sizes its count matrices from NbrStates, so the value must be current before that
  // call.
  e->NbrStates = e->UserWordUtt[best].NbrPhenoms;
  if (TrainInit(e) != 0) return 1;
  TrainModels(e, best);
  // This check runs on the transcription TrainModels has just rewritten, so a rejection here
  // discards that result before the host sees it.
  if (CheckConsistency(e, best, rejected, &any) != 0) return 1;
  if (any) {
    rejectAndAskAgain(e, rejected);
    return 0;
  }
  // The word goes to the host, which owns it from now on; nobody to hand it to, no copy.
  const _USERWORDUTT& w = e->UserWordUtt[best];
  if (e->AddrUserWordBuff == nullptr) return 0;
  // The host needs its own copy because ExitUserWordTraining frees the phonemes of every
  // repetition.
  u16* word = static_cast<u16*>(heap_Alloc(e->hHeap, 2 * w.NbrPhenoms + 2));
  if (word == nullptr) return 1;
  std::memcpy(word, w.pPhenoms, 2 * w.NbrPhenoms);
  *e->AddrUserWordBuff = word;
  if (e->AddrUserWordBuffSize) *e->AddrUserWordBuffSize = 2 * w.NbrPhenoms;
  return 0;
}

u8 userwordAcknowledge(_ENGINE* pEngine, u32 Decision) {
  _ENGINE* e = pEngine;
  switch (Decision) {
    case UW_DECISION_NOTOK: return casrRaise(e, ARCHI_USERWORDTRAIN_NOK, "ARCHI_USERWORDTRAIN_NOK");
    case UW_DECISION_CANCEL: return casrRaise(e, ARCHI_USERWORDTRAIN_CANCEL, "ARCHI_USERWORDTRAIN_CANCEL");
    default: break;
  }
  u8 r = 0;
  // CurrUttIdx counts the repetitions accepted so far. With NbrUttForTrain 3, an index of 2 means
  // this decision concerns the last one.
  if (e->CurrUttIdx + 1u >= e->NbrUttForTrain) {
    r |= casrRaise(e, ARCHI_USERWORDTRAIN_OK_LASTUTT, "ARCHI_USERWORDTRAIN_OK_LASTUTT");
    const u16 s = e->Tos.ActiveState;
    // The state is read after the event, so it shows where the acceptance led. If the engine
    // refused the repetition or found the set inconsistent, the dialogue must return to the
    // prompt; from CASR_UWTRAINED, two more events come first.
    if ((s == CASR_CONFIRM || s == CASR_UWTRAINED) && e->UWUttNotAcceptedByEngine) {
      u8 back = 0;
      if (s == CASR_UWTRAINED) {
        back |= casrRaise(e, ARCHI_STOP_ARCHI_CONTROL, "ARCHI_STOP_ARCHI_CONTROL");
        back |= casrRaise(e, ARCHI_SILADATPTON, "ARCHI_SILADATPTON");
      }
      back |= casrRaise(e, ARCHI_GOTO_PROMPT, "ARCHI_GOTO_PROMPT");
      if (back) r |= 1;
    }
  } else {
    r |= casrRaise(e, ARCHI_USERWORDTRAIN_OK, "ARCHI_USERWORDTRAIN_OK");
  }
  // Without start detection nothing needs to be waited for in this state, so it is left at once.
  if (e->Tos.ActiveState == CASR_RECORDSLEEP && e->ParamList.TriggerParam.DoStartDetection == 0)
    r |= casrRaise(e, ARCHI_GOTONEXTSTATE, "ARCHI_GOTONEXTSTATE");
  return r;
}

s32 casrAcknowledge(_ENGINE* pEngine, u32 Decision) {
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  _ENGINE* e = pEngine;
  const u16 s = e->Tos.ActiveState;
  if (s != CASR_PROMPT && s != CASR_ACCEPT && s != CASR_CONFIRM)
    return _tosErrorLog(&e->Object, ERR_WRONG_STATE, "ERR_WRONG_STATE");
  if (Decision < UW_DECISION_OK || Decision > UW_DECISION_CANCEL)
    return _tosErrorLog(&e->Object, ERR_INVALID_SPI, "ERR_INVALID_SPI");
  const u8 refused = userwordAcknowledge(e, Decision);
  // The refusal's error code is fetched before the prompt is delivered. The prompt goes out even
  // after a refusal, and an error in delivering it takes precedence.
  const s32 r = refused ? casrLastError(e, refused) : 0;
  bool prompted = false;
  if (const s32 err = casrDeliverPrompt(e, &prompted)) return err;
  return r;
}
