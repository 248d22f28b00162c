// Engine callbacks of the control table for the signal events: speech start, end of speech,
// gain requests and abnormal signal conditions, passed to the host with times in samples;
// and the Gender block's removal of a losing branch.
#include "speech/asrspi93/rec9300/engine.h"

namespace {

_ENGINE* engineOf(_TOS* pTos) { return reinterpret_cast<_ENGINE*>(pTos); }

constexpr u32 kSamplesPerFrame = 110;
constexpr TOSPARAM kTriggerGarbled = 70;
constexpr u32 GARBLEDSOUND = 4;

void markEndOfSpeech(_ENGINE* e, u32 Frame) {
  e->TSDetected = 1;
  casrLatchCallbackErr(e, e->CRecogCallBacks.cbTSDetected(Frame * kSamplesPerFrame, &e->UserData));
  e->pActiveBlocks = nullptr;  // every block runs from now on, to flush the front end
}

}  // namespace

u8 cbStartDetected(_TOS* pTos, u8, u8, TOSPARAM CParam1, TOSPARAM CParam2) {
  _ENGINE* e = engineOf(pTos);
  e->StartDetected = 1;
  const u32 frame = static_cast<u32>(CParam2 - CParam1);
  casrLatchCallbackErr(e, e->CRecogCallBacks.cbStartDetected(frame * kSamplesPerFrame, &e->UserData));
  return 0;
}

u8 cbTSDetected(_TOS* pTos, u8, u8, TOSPARAM CParam1, TOSPARAM) {
  markEndOfSpeech(engineOf(pTos), static_cast<u32>(CParam1));
  return 0;
}

// The search counts frames from the utterance begin that the trigger found.
u8 cbTSAfterStartDetected(_TOS* pTos, u8, u8, TOSPARAM CParam1, TOSPARAM) {
  _ENGINE* e = engineOf(pTos);
  const u32 begin = e->pBeginTime != nullptr ? *e->pBeginTime : 0;
  markEndOfSpeech(e, static_cast<u32>(CParam1) + begin);
  return 0;
}

u8 cbGainRequest(_TOS* pTos, u8, u8, TOSPARAM CParam1, TOSPARAM) {
  _ENGINE* e = engineOf(pTos);
  if (e->CRecogCallBacks.cbAgc != nullptr)
    casrLatchCallbackErr(e, e->CRecogCallBacks.cbAgc(static_cast<u16>(CParam1 & 0xFFFF), &e->UserData));
  return 0;
}

u8 cbAskCurrentGain(_TOS* pTos, u8, u8, TOSPARAM, TOSPARAM) {
  _ENGINE* e = engineOf(pTos);
  if (e->CRecogCallBacks.cbAskCurrentGain != nullptr)
    casrLatchCallbackErr(e, e->CRecogCallBacks.cbAskCurrentGain(&e->UserData));
  return 0;
}

u8 cbTOSAbnormalCond(_TOS* pTos, u8, u8, TOSPARAM CParam1, TOSPARAM CParam2) {
  _ENGINE* e = engineOf(pTos);
  if (e->CRecogCallBacks.cbAbnorm == nullptr) return 0;
  const u32 cond = CParam1 == kTriggerGarbled ? GARBLEDSOUND : static_cast<u32>(CParam1);
  casrLatchCallbackErr(e,
                       e->CRecogCallBacks.cbAbnorm(cond, static_cast<u32>(CParam2) * kSamplesPerFrame, &e->UserData));
  return 0;
}

// The Gender block has removed a losing branch; the winner alone stays enabled.
u8 cbGenderDisable(_TOS* pTos, u8, u8, TOSPARAM CParam1, TOSPARAM CParam2) {
  _ENGINE* e = engineOf(pTos);
  if (CParam2 > 2) return 1;
  if (CParam1 < 3) e->GenderActive[CParam1] = e->GenderInputLive[CParam1] = 0;
  e->ParamList.GenderParam.EnabledGendersMask = 1u << CParam2;
  return 0;
}
