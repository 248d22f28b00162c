// One utterance through the game's voice front end, frame by frame as the game's frame loop
// runs it: the glue's before-hook (microphone watch and button, engine set-up), the front
// end's task step (listening started and stopped by the button, or at once in the
// button-free mode), the after-hook that pumps the microphone samples into the engine, and
// the retrace that advances virtual time. The outcome is read as the answer judge reads it.
#include <cstring>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "platform/include/vi.h"
#include "srcApp/apgsub/uvrs.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/vrssys/vrssys.h"
#include "tools/speechlang/speechlang.h"

namespace speechlang {

namespace {

constexpr s32 kButtonFreeMode = 3;  // the front end's mode that listens without the button
constexpr u32 kRate = 11000;
constexpr u32 kFrameRate = 60;

// What the engine told the glue while listening, noted on the way to the glue's own notify
// callback.
Recognition* g_noted = nullptr;
void noteNotify(void* hEngine, _GSAPI_NOTIFY_TYPE type, uintptr_t wParam, u32 lParam) {
  if (type == GSAPI_NOTIFY_STARTLISTENING) g_noted->Listened = true;
  if (type == GSAPI_NOTIFY_ABNORMCOND && lParam < kAbnormalConditions) g_noted->Condition = static_cast<int>(lParam);
  vrsCbNotify(hEngine, type, wParam, lParam);
}

// Quiet room noise around the answer, so that the engine can measure the background: white
// noise of up to 32 steps of a 16-bit recording's full scale (-65 dBFS RMS), heard at the
// level every sound file is, so that a recording's speech lies as far above it as it would
// above its own room's noise.
std::vector<s16> roomNoise(u32 samples, u32* seed) {
  std::vector<s16> n(samples);
  for (s16& s : n) {
    *seed = *seed * 1103515245u + 12345u;
    s = hostSoundToMic(static_cast<float>(static_cast<s32>((*seed >> 16) & 0x3F) - 32) / 32768.0f);
  }
  return n;
}

void feed(const std::vector<s16>& samples) { hostMicFeed(samples.data(), static_cast<u32>(samples.size())); }

// One frame of the game's loop around the front end's task.
void frame() {
  vrsSysContBefore();
  uVrsCont();
  vrsSysContAfter();
  VIWaitForRetrace();
}

}  // namespace

std::vector<u32> aligned(const std::vector<u8>& bytes) {
  std::vector<u32> w((bytes.size() + 3) / 4 + 1, 0);
  if (!bytes.empty()) std::memcpy(w.data(), bytes.data(), bytes.size());
  return w;
}

bool readWav(const std::string& path, std::vector<s16>* samples, std::string* err) {
  char msg[512];
  if (!hostWavRead(path.c_str(), samples, msg, sizeof msg)) {
    *err = msg;
    return false;
  }
  return true;
}

Listener::Listener(const std::vector<u8>& language, const std::vector<u8>& context, u32 nbrAnswers, Listening how)
    : language_(aligned(language)),
      context_(aligned(context)),
      languageSize_(static_cast<u32>(language.size())),
      contextSize_(static_cast<u32>(context.size())),
      nbrAnswers_(nbrAnswers),
      how_(how) {
  if (how == Listening::ButtonFree) {
    u32 seed = 1;
    noiseBefore_ = roomNoise(kRate * 3 / 10, &seed);
    noiseAfter_ = roomNoise(kRate, &seed);
  }
}

Listener::~Listener() { hostReset(); }

bool Listener::hear(const std::vector<s16>& samples, Recognition* out, std::string* err) {
  *out = Recognition{};
  g_noted = out;
  if (heard_)
    hostResetWithoutGraphics();
  else
    hostReset();
  heard_ = true;
  OSInit();
  memHeapAlloc();
  vrsSysInit();
  // The microphone is in its slot before the front end starts, as in the game.
  hostMicSetDevice(1, HOST_MIC_PRESENT);
  vrsSysContBefore();
  const bool pushToTalk = how_ == Listening::PushToTalk;
  hostMicSetSilenceWhenDry(pushToTalk ? TRUE : FALSE);
  // The glue keeps the blocks' addresses while the engine uses them.
  err->clear();
  bool ok = uVrsStart(language_.data(), languageSize_,
                      UVrsContext{context_.data(), nullptr, nullptr, contextSize_, 0, 0, -1, -1});
  if (!ok) *err = "the speech API refused the language";
  gsapi_NotifySetCallback(noteNotify);
  if (!pushToTalk) {
    uVrsBuf.recogMode = kButtonFreeMode;
    vrsRecogSetRecogMode(kButtonFreeMode);
  }
  uVrsReq();
  u32 frames = 0, release = 0;
  if (pushToTalk) {
    // The button goes up once the after-hook has pumped the whole file into the engine.
    release = static_cast<u32>((samples.size() * kFrameRate + kRate - 1) / kRate) + 1;
    frames = release + 1;
    feed(samples);
  } else {
    feed(noiseBefore_);
    feed(samples);
    feed(noiseAfter_);
    frames = static_cast<u32>((samples.size() * kFrameRate) / kRate) + kFrameRate * (kListenSeconds + 2);
  }
  hostMicSetButton(1, pushToTalk ? TRUE : FALSE);
  for (u32 f = 0; ok && f < frames && !uVrsResultCk(); ++f) {
    if (pushToTalk && f == release) hostMicSetButton(1, FALSE);
    frame();
    if (f == 10 && vrsBuf.engineReqFlag != 0) ok = false;  // the set-up is still failing
  }
  if (ok && vrsBuf.engineReqFlag != 0) ok = false;
  if (!ok && err->empty()) *err = "the speech API refused the context";
  if (ok && !out->Listened) {
    *err = "the speech API did not start listening";
    ok = false;
  }
  if (ok) {
    vrsRecogStop();  // a stop while still recognising may deliver the result here
    out->TimedOut = (uVrsResultFlgGet() & UVRS_FLG_TIMEOUT) != 0;
    out->TooLoud = (uVrsResultFlgGet() & UVRS_FLG_OVERLOAD) != 0;
    if (const UVrsResult* best = uVrsResultGet(0)) {
      out->Conf = best->conf;
      if (best->wordID >= 1 && static_cast<u32>(best->wordID) <= nbrAnswers_) out->Answer = best->wordID - 1;
    }
  }
  g_noted = nullptr;
  uVrsEnd();
  return ok;
}

bool recognise(const std::vector<u8>& language, const std::vector<u8>& context, const std::vector<s16>& samples,
               u32 nbrAnswers, Recognition* out, std::string* err, Listening how) {
  Listener listener(language, context, nbrAnswers, how);
  return listener.hear(samples, out, err);
}

}  // namespace speechlang
