// One utterance through the voice system glue, frame by frame as the game's frame loop runs
// it: the glue's before-hook (microphone watch, engine set-up), listening started by the
// caller as the voice front end does in its button-free mode, the after-hook that pumps the
// microphone samples into the engine, and the retrace that advances virtual time.
#include <algorithm>
#include <cstring>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/vrssys/vrssys.h"
#include "tools/speechlang/speechlang.h"
#include "platform/include/vi.h"

namespace speechlang {

namespace {

constexpr s32 kButtonFreeMode = 3;  // start and end of speech found by the engine
constexpr s32 kResults = 3;         // the voice front end keeps three
constexpr s32 kTimeOutSeconds = kListenSeconds;
constexpr u32 kRate = 11000;

// What the voice front end keeps from the glue's result hook: the glue calls the hook for
// every notification too (with its slots cleared), so results are copied when they come; a
// time-out or an overload ends the utterance as well.
struct Kept {
  bool Done = false, TimedOut = false;
  std::vector<std::pair<s32, std::vector<s32>>> Results;  // confidence, word ids
};
Kept g_kept;
void onResult() {
  const s32 n = vrsResultGetResultNum();
  if (vrsNotifyChkTimeout()) {
    g_kept.Done = g_kept.TimedOut = true;
  } else if (vrsBuf.notifyAbnormalState == 2) {
    g_kept.Done = true;
  } else if (n > 0) {
    g_kept.Done = true;
    g_kept.Results.clear();
    for (s32 i = 0; i < n; ++i) {
      std::vector<s32> words;
      for (s32 k = 0; k < vrsResultGetNbrWords(i); ++k) words.push_back(vrsResultGetWordsID(i, k));
      g_kept.Results.push_back({vrsResultGetConf(i), words});
    }
  }
}

// Quiet room noise (about -60 dB) so that the engine can measure the background.
void feedNoise(u32 samples, u32* seed) {
  std::vector<s16> n(samples);
  for (s16& s : n) {
    *seed = *seed * 1103515245u + 12345u;
    s = static_cast<s16>(static_cast<s32>((*seed >> 16) & 0x3F) - 32);
  }
  hostMicFeed(n.data(), samples);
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

bool recognise(const std::vector<u8>& language, const std::vector<u8>& context, const std::vector<s16>& samples,
               u32 nbrAnswers, Recognition* out, std::string* err) {
  *out = Recognition{};
  hostReset();
  OSInit();
  memHeapAlloc();
  vrsSysInit();
  vrsInit();
  g_kept = Kept{};
  vrsResultSetCallBack(onResult);
  // The glue keeps the blocks' addresses while the engine uses them.
  std::vector<u32> lang = aligned(language), ctx = aligned(context);
  bool ok = true;
  if (vrsLanguageSet(lang.data(), static_cast<u32>(language.size())) != 0) {
    *err = "the speech API refused the language";
    ok = false;
  }
  vrsRecogSetRecogMode(kButtonFreeMode);
  vrsRecogSetRecogNum(kResults);
  vrsRecogSetRecogTime(kTimeOutSeconds);
  vrsContextSet(ctx.data(), static_cast<u32>(context.size()), nullptr, 0, nullptr, 0);
  hostMicSetDevice(1, HOST_MIC_PRESENT);
  hostMicSetSilenceWhenDry(FALSE);
  u32 seed = 1;
  feedNoise(kRate * 3 / 10, &seed);
  hostMicFeed(samples.data(), static_cast<u32>(samples.size()));
  feedNoise(kRate, &seed);
  const u32 frames = static_cast<u32>((samples.size() * 60) / kRate) + 60 * (kTimeOutSeconds + 2);
  bool listening = false;
  for (u32 f = 0; ok && f < frames && !g_kept.Done; ++f) {
    vrsSysContBefore();
    if (!listening && vrsBuf.hEngine && vrsBuf.engineReqFlag == 0) {
      if (vrsRecogStart() != 0) {
        *err = "the speech API did not start listening";
        ok = false;
        break;
      }
      listening = true;
    } else if (!listening && f > 10) {
      *err = "the speech API refused the context";
      ok = false;
      break;
    }
    vrsSysContAfter();
    VIWaitForRetrace();
  }
  if (ok) {
    vrsRecogStop();  // a stop while still recognising may deliver the result here
    out->TimedOut = g_kept.TimedOut;
    // The best by confidence, the first of equals (the front end's stable ranking).
    const std::pair<s32, std::vector<s32>>* best = nullptr;
    for (const auto& r : g_kept.Results)
      if (!best || r.first > best->first) best = &r;
    if (best && !out->TimedOut) {
      out->Conf = best->first;
      for (s32 id : best->second) {
        if (id >= 1 && static_cast<u32>(id) <= nbrAnswers) {
          out->Answer = id - 1;
          break;
        }
      }
    }
  }
  vrsExit();
  hostReset();
  return ok;
}

}  // namespace speechlang
