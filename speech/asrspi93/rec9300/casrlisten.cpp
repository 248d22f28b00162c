// One utterance of the recognizer: start, input in buffers of any length cut into frames and
// run through the blocks, stop; the per-utterance label store and its replay through the
// searches.
#include <cstring>

#include "speech/asrspi93/rec9300/engine.h"
#include "speech/dbgspi/dbgspi.h"
#include "speech/heapspi/heapspi.h"

static const char* const s_tagSubMod = "REC";

namespace {

constexpr u32 kLabelGrowth = 2000;
constexpr u8 kSilenceBit = 0x80;
// The silence-flag queue (48) carries 1 for a speech frame and 0 for a silence frame. That
// is the meaning of the blocks on both sides of it: LookAhead writes 0 for silence, and
// spectral subtraction (noise update), the distance block (silence adaptation) and both
// searches read 0 as silence. Label input follows the blocks: a frame whose first byte
// carries the silence bit gives 0, every other label frame gives 1. Writing 0 for frames
// without the mark, or for the formats that carry none, would make every frame silence.
constexpr u8 kSpeechFrame = 1, kSilenceFrame = 0;

const u8 kNBestBlocks[] = {31, 32, 0};
const u8 kTreeBlocks[] = {35, 0};

u8 logErr(_ENGINE* e, u16 code, const char* name) { return _tosErrorLog(&e->Object, code, name); }

bool listening(u16 s) {
  switch (s) {
    case CASR_SLEEP:
    case CASR_RUN:
    case CASR_SPELLSLEEP:
    case CASR_SPELLRUN:
    case CASR_ISOWORDSLEEP:
    case CASR_ISOWORDRUN:
    case CASR_RECORDSLEEP:
    case CASR_RECORD: return true;
    default: return false;
  }
}

bool labelFormat(u32 f) { return f >= UTTFORMAT_CEPSTRA && f <= UTTFORMAT_LABELS_NOSIL; }

// Appends one element to utterance u's label buffer, growing it by a fixed step.
bool storeLabel(_ENGINE* e, u32 u, const void* p, u32 n) {
  if (e->pWriteLab[u] == nullptr || static_cast<u32>(e->pEndLab[u] - e->pWriteLab[u]) < n) {
    const u32 used = static_cast<u32>(e->pWriteLab[u] - e->UtteranceLabels[u]);
    const u32 cap = static_cast<u32>(e->pEndLab[u] - e->UtteranceLabels[u]) + kLabelGrowth;
    if (cap - used < n) return false;
    u8* grown = static_cast<u8*>(heap_Alloc(e->hHeap, cap));
    if (grown == nullptr) return false;
    if (used != 0) std::memcpy(grown, e->UtteranceLabels[u], used);
    if (e->UtteranceLabels[u] != nullptr) heap_Free(e->hHeap, e->UtteranceLabels[u]);
    e->UtteranceLabels[u] = grown;
    e->pWriteLab[u] = grown + used;
    e->pEndLab[u] = grown + cap;
  }
  std::memcpy(e->pWriteLab[u], p, n);
  e->pWriteLab[u] += n;
  return true;
}

// Ends of utterance shared by acquisition and stop: the due second pass, a pending prompt.
s32 finishUtterance(_ENGINE* e, bool* pPrompted) {
  *pPrompted = false;
  if (e->DoSecondPass && casrDoSecondPass(e) != 0) return casrLastError(e, 1);
  return casrDeliverPrompt(e, pPrompted);
}

}  // namespace

s32 casrDeliverPrompt(_ENGINE* pEngine, bool* pDelivered) {
  _ENGINE* e = pEngine;
  if (e->DoPrompt == PROMPTTYPE_NOPROMPT) return 0;
  const u32 prompt = e->DoPrompt;
  e->DoPrompt = PROMPTTYPE_NOPROMPT;
  *pDelivered = true;
  const s32 before = e->CallbackErrLog;
  casrLatchCallbackErr(e, e->cbTrain(e, prompt));
  return before == 0 && e->CallbackErrLog != 0 ? ERR_CALLBACK_ERROR : 0;
}

s32 casrReadLabelInQueue(_ENGINE* pEngine, u32 Utterance) {
  _ENGINE* e = pEngine;
  _QUEUE* Q = e->LabelInQueue.pQ;
  if (Q == nullptr || Utterance >= 3) return 0;
  while (const void* p = qDeQueueOne(Q, e->LabelInQueue.ReadPos))
    if (!storeLabel(e, Utterance, p, Q->Size)) return logErr(e, ERR_ALLOC, "ERR_ALLOC");
  qFreeUnusedElemements(Q);
  return 0;
}

s32 casrEnableLabelInQueue(_ENGINE* pEngine, u8 On) {
  _QUEUE* Q = pEngine->LabelInQueue.pQ;
  if (Q == nullptr) return 1;
  return qQueueControl(Q, On ? QUE_START_READER : QUE_DISABLE_READER, pEngine->LabelInQueue.ReadPos, 0) ? 0 : 1;
}

s32 casrInitSampleFormat(_ENGINE* pEngine, s32 Format) {
  _ENGINE* e = pEngine;
  // An unknown format is not kept: the next buffer may still fix the utterance's format.
  if (Format < 0 || Format >= static_cast<s32>(UTTFORMAT_UNKNOWN))
    return logErr(e, ERR_BADSAMFORMAT, "ERR_BADSAMFORMAT");
  e->CSampleFormat = static_cast<_CSAMPLEFORMAT>(Format);
  const bool labels = labelFormat(static_cast<u32>(Format));
  if (labels) {
    e->OutQueue = e->LabelOutQueue;
    e->pActiveBlocks = e->IsActiveContextIsoWord ? kTreeBlocks : kNBestBlocks;
  } else {
    e->OutQueue = e->SampleOutQueue;
    e->pActiveBlocks = nullptr;
  }
  u8 r =
      labels ? casrRaise(e, 106, "ARCHI_STOP_SPECSUB_SIL_QUEUE") : casrRaise(e, 107, "ARCHI_START_SPECSUB_SIL_QUEUE");
  const bool detect = e->ParamList.TriggerParam.DoStartDetection != 0;
  if (detect && labels) r |= casrRaise(e, ARCHI_GOTONEXTSTATE, "ARCHI_GOTONEXTSTATE");
  if (detect && !labels) {
    e->StartDetected = 0;
    r |= casrRaise(e, ARCHI_START_DETECTION, "ARCHI_START_DETECTION");
  } else {
    e->StartDetected = 1;
    r |= casrRaise(e, ARCHI_NO_START_DETECTION, "ARCHI_NO_START_DETECTION");
  }
  const u32 elem = e->OutQueue.pQ != nullptr ? e->OutQueue.pQ->Size : 0;
  const bool fiveBooks = e->pLang != nullptr && e->pLang->langGetNbrCodeBook(e->pLang) >= LANG_MAX_CODEBOOKS;
  e->FrameSize = (Format == UTTFORMAT_LABELS && !fiveBooks && elem > 0) ? elem - 1 : elem;
  return r ? 1 : 0;
}

s32 casrStart(_ENGINE* pEngine) {
  DBG_FUNC(pEngine);
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  _ENGINE* e = pEngine;
  e->Tos.ErrorLog = 0;
  // Idle with no context: a context lost where the searches did not let go of it is forgotten
  // all the same, and the engine may come back to idle without one. Nothing to listen for.
  if (e->Tos.ActiveState != CASR_IDLE || e->ActivatedContext == nullptr)
    return logErr(e, ERR_WRONG_STATE, "ERR_WRONG_STATE");
  QueueReport(&e->Tos, CHECK_EMPTINESS);
  e->pWriteLab[0] = e->UtteranceLabels[0];
  e->FrameCount = 0;
  e->TSDetected = e->StartDetected = e->DTMFDetected = e->DoSecondPass = 0;
  e->SampleBufSize = 0;
  e->CurrUttIdx = 0;
  if (casrApplyGenders(e, e->ParamList.GenderParam.EnabledGendersMask) != 0) return ERR_INVALID_GENDER;
  e->CSampleFormat = UTTFORMAT_UNKNOWN;
  u8 r;
  if (e->IsActiveContextIsoWord) {
    r = casrRaise(e, ARCHI_SWITCH_TO_TREEDP, "ARCHI_SWITCH_TO_TREEDP");
    if (r == 0) r = casrRaise(e, ARCHI_GOTOISOWORDSLEEP, "ARCHI_GOTOISOWORDSLEEP");
  } else {
    r = casrRaise(e, ARCHI_SWITCH_TO_NBESTDP, "ARCHI_SWITCH_TO_NBESTDP");
    if (r == 0)
      r = e->IsActiveContextSpelling ? casrRaise(e, ARCHI_GOTOSPELLSLEEP, "ARCHI_GOTOSPELLSLEEP")
                                     : casrRaise(e, ARCHI_GOTOSLEEP, "ARCHI_GOTOSLEEP");
  }
  if (r != 0) return casrLastError(e, r);
  e->StartDetected = 0;
  if (e->ParamList.TriggerParam.DoStartDetection == 0) {
    if (casrRaise(e, ARCHI_GOTONEXTSTATE, "ARCHI_GOTONEXTSTATE") != 0) return casrLastError(e, 1);
    e->StartDetected = 1;
  }
  return casrLastError(e, 0);
}

s32 casrAcquisition(_ENGINE* pEngine, s32 Format, const void* pBuf, u32 Size) {
  DBG_FUNC(pEngine);
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  _ENGINE* e = pEngine;
  if (pBuf == nullptr) return logErr(e, ERR_NULL_POINTER, "ERR_NULL_POINTER");
  if (!listening(e->Tos.ActiveState)) return logErr(e, ERR_WRONG_STATE, "ERR_WRONG_STATE");
  if (e->CSampleFormat == UTTFORMAT_UNKNOWN) {
    if (const s32 r = casrInitSampleFormat(e, Format)) return r;
  } else if (static_cast<u32>(Format) != static_cast<u32>(e->CSampleFormat)) {
    return logErr(e, ERR_BADSAMFORMAT, "ERR_BADSAMFORMAT");
  }
  e->Tos.ErrorLog = 0;
  e->CallbackErrLog = 0;
  const u8* in = static_cast<const u8*>(pBuf);
  const u32 frame = e->FrameSize;
  u64 avail = static_cast<u64>(Size) + e->SampleBufSize;
  bool dropRest = false;
  while (frame != 0 && avail >= frame) {
    u8* el = e->OutQueue.pQ != nullptr ? static_cast<u8*>(qEnQueueOne(e->OutQueue.pQ)) : nullptr;
    if (el == nullptr) return casrLastError(e, 1);
    const u32 kept = e->SampleBufSize;
    std::memcpy(el, e->SampleBuf, kept);
    std::memcpy(el + kept, in, frame - kept);
    in += frame - kept;
    e->SampleBufSize = 0;
    if (e->OutQueue.pQ->Size > frame) std::memset(el + frame, 0, e->OutQueue.pQ->Size - frame);
    if (gv_bDBGInitialised)
      dbg_Output("REC", "casrAcquisition", "casrAcquisition", "Samples", el, static_cast<u16>(frame), E_U8);
    if (labelFormat(e->CSampleFormat)) {
      u8 flag = kSpeechFrame;
      if (e->CSampleFormat == UTTFORMAT_LABELS && (el[0] & kSilenceBit)) {
        el[0] &= static_cast<u8>(~kSilenceBit);
        flag = kSilenceFrame;
      }
      if (e->SilOutQueue.pQ == nullptr || !qEnQueue(e->SilOutQueue.pQ, &flag, 1)) return casrLastError(e, 1);
    }
    e->FrameCount++;
    if (tosRun(&e->Tos, e->pActiveBlocks) != 0) return casrLastError(e, 1);
    if (casrReadLabelInQueue(e, e->CurrUttIdx) != 0) return casrLastError(e, 1);
    if (e->TSDetected) {
      dropRest = true;
      break;
    }
    const u32 timeOut = e->ParamList.ArchiParam.TimeOut;
    if ((timeOut != 0 && e->FrameCount > timeOut) || e->DTMFDetected) {
      if (casrRaise(e, ARCHI_FLUSH, "ARCHI_FLUSH") != 0 || casrReadLabelInQueue(e, e->CurrUttIdx) != 0)
        return casrLastError(e, 1);
      dropRest = true;
      break;
    }
    avail -= frame;
  }
  bool prompted = false;
  if (const s32 r = finishUtterance(e, &prompted)) return r;
  if (dropRest) {
    e->SampleBufSize = 0;
  } else if (!prompted) {
    // Fewer bytes than a frame are left: keep them for the next buffer.
    const u32 rest = static_cast<u32>(static_cast<const u8*>(pBuf) + Size - in);
    if (e->SampleBufSize + rest > sizeof e->SampleBuf) return logErr(e, ERR_BADSAMFORMAT, "ERR_BADSAMFORMAT");
    std::memcpy(e->SampleBuf + e->SampleBufSize, in, rest);
    e->SampleBufSize = static_cast<u16>(e->SampleBufSize + rest);
  }
  return casrLastError(e, 0);
}

s32 casrStop(_ENGINE* pEngine) {
  DBG_FUNC(pEngine);
  if (const s32 bad = casrCheckHandle(pEngine)) return bad;
  _ENGINE* e = pEngine;
  e->Tos.ErrorLog = 0;
  e->CallbackErrLog = 0;
  if (!listening(e->Tos.ActiveState)) {
    QueueReport(&e->Tos, CHECK_EMPTINESS);
    return logErr(e, ERR_WRONG_STATE, "ERR_WRONG_STATE");
  }
  if (casrRaise(e, ARCHI_FLUSH, "ARCHI_FLUSH") != 0) return casrLastError(e, 1);
  if (casrReadLabelInQueue(e, e->CurrUttIdx) != 0) return casrLastError(e, 1);
  bool prompted = false;
  if (const s32 r = finishUtterance(e, &prompted)) return r;
  QueueReport(&e->Tos, CHECK_EMPTINESS);
  return casrLastError(e, 0);
}

// ---- Label replay ----

s32 DoLabelStart(_ENGINE* pEngine) {
  if (casrEnableLabelInQueue(pEngine, 0) != 0) return 1;
  return casrRaise(pEngine, ARCHI_LABEL_START_SECONDPASS, "ARCHI_LABEL_START");
}

s32 SendPartOfLabelsToEngine(_ENGINE* pEngine, const u8* pActiveBlocks, u32 Utterance, u32 First, u32 End) {
  _ENGINE* e = pEngine;
  _QUEUE* Q = e->LabelOutQueue.pQ;
  if (Q == nullptr || Q->Size == 0 || Utterance >= 3) return 1;
  const u32 stored = static_cast<u32>(e->pWriteLab[Utterance] - e->UtteranceLabels[Utterance]) / Q->Size;
  if (End > stored) End = stored;
  for (u32 f = First; f < End; ++f) {
    if (!qEnQueue(Q, e->UtteranceLabels[Utterance] + static_cast<size_t>(f) * Q->Size, 1))
      return logErr(e, ERR_MALLOC, "ERR_MALLOC");
    if (tosRun(&e->Tos, pActiveBlocks) != 0) return 1;
  }
  return 0;
}

s32 SendLabelsToEngine(_ENGINE* pEngine, const u8* pActiveBlocks, u32 Utterance) {
  return SendPartOfLabelsToEngine(pEngine, pActiveBlocks, Utterance, 0, 0xFFFFFFFFu);
}

s32 DoLabelStop(_ENGINE* pEngine, const u8*) {
  const u8 r = casrRaise(pEngine, ARCHI_LABEL_STOP_SECONDPASS, "ARCHI_LABEL_STOP");
  const s32 q = casrEnableLabelInQueue(pEngine, 1);
  return (r != 0 || q != 0) ? 1 : 0;
}
