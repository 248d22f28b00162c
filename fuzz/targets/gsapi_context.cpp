// The speech API's immediate context: a context, an action and parameter table and a word
// list (the input's three parts), each with its size, set on an engine opened once with a
// language, activated in the recognizer with the context's own parameters, and its words
// and actions looked up.
#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "fuzz/fuzz.h"
#include "platform/include/host.h"
#include "platform/include/m2s.h"
#include "platform/include/mic.h"
#include "speech/gsapi/gsapidefs.h"
#include "tools/speechdata/speechdata.h"

namespace {
namespace sd = speechdata;

void onResult(void*, u32, _GSAPI_RESULT*, u32) {}

void* engine() {
  static void* h = nullptr;
  if (h) return h;
  fuzz::hostSpeechHeap();  // the current heap the API takes its memory from
  static std::vector<s16> ring(8192);
  MICInit();
  M2SInit();
  hostMicSetDevice(1, HOST_MIC_PRESENT);
  static const fuzz::Bytes lang = sd::writeLanguage(sd::minimalLanguage());
  if (MICMount(1, ring.data(), static_cast<s32>(ring.size() * 2), nullptr) != 0) std::abort();
  M2SSetActiveChannel(1);
  if (gsapi_Init(onResult, 0) != 0) std::abort();
  static std::vector<u32> langWords(lang.size() / 4 + 1);
  std::memcpy(langWords.data(), lang.data(), lang.size());
  if (gsapi_LanguageLoadBuffer(langWords.data(), static_cast<u32>(lang.size()), nullptr, 0) != 0 ||
      gsapi_EngineOpen(0, &h) != 0)
    std::abort();
  return h;
}

void run(const u8* data, size_t size) {
  void* h = engine();
  const std::vector<fuzz::Bytes> parts = fuzz::split(data, size, 3);
  const fuzz::Exact ctx(parts[0].data(), parts[0].size()), gcd(parts[1].data(), parts[1].size()),
      wrd(parts[2].data(), parts[2].size());
  auto words = [](const fuzz::Exact& e) { return e.size() ? reinterpret_cast<const u32*>(e.data()) : nullptr; };
  if (gsapi_EngineSetImmediateContext(h, words(ctx), ctx.size(), words(gcd), gcd.size(), words(wrd), wrd.size()) != 0)
    return;
  for (u32 id : {0u, 1u, 2u, 1000u}) {
    const char* s = nullptr;
    gsapi_GetResultString(h, id, &s);
  }
  gsapi_EngineSetParam(h, GSAPI_PARAM_MAXNBEST, 3);
}

std::vector<fuzz::Bytes> seeds() {
  std::array<u32, sd::kGcdParams> p{};
  p[GSAPI_PARAM_CONF_THRESHOLD] = 4000;
  const fuzz::Bytes ctx = sd::writeContext(sd::smallContext());
  return {fuzz::join({ctx, sd::writeGcd({sd::gcdParams(0x1FFFF, p), sd::gcdActionArray({1, 2, 3})}),
                      sd::writeWrd({"a", "bc", ""})}),
          fuzz::join({ctx, {}, {}})};
}
}  // namespace

FUZZ_TARGET(gsapi_context, run, seeds);
