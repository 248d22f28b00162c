// Session data import: the recognizer's header checks and the front-end blocks' states,
// into an engine set up once with a language and a context whose gender branches are built.
#include <cstdlib>
#include <cstring>
#include <vector>

#include <initializer_list>

#include "fuzz/fuzz.h"
#include "speech/asrspi93/asrspi.h"
#include "speech/rsrc/rsrc.h"
#include "tools/speechdata/speechdata.h"

namespace {
s32 onResult(_ASRBASE_RESULT*, uintptr_t) { return 0; }

void* engine() {
  static void* h = nullptr;
  if (h) return h;
  void* heap = fuzz::hostSpeechHeap();
  static _YK_SAFEHANDLE_TAG rsrc{};
  static const std::vector<u8> lang = speechdata::writeLanguage(speechdata::minimalLanguage());
  static const std::vector<u8> ctx = speechdata::writeContext(speechdata::smallContext());
  static _ASRBASE_SIGNALCALLBACKS sig{};
  static _ASRSPI_RECOGCALLBACKS cbs{onResult, &sig};
  if (rsrc_Open(heap, nullptr, nullptr, nullptr, &rsrc) != 0 ||
      asrspi_OpenEngine(rsrc, ASRBASE_PCM_16_11KHZ, &h) != 0 || asrspi_ActivateLng(h, lang.data()) != 0 ||
      asrspi_ActivateCtx(h, ctx.data(), 0) != 0 || asrspi_Start(h, 0, &cbs, 0) != 0 || asrspi_Stop(h) != 0)
    std::abort();
  return h;
}

void run(const u8* data, size_t size) {
  void* h = engine();
  const fuzz::Exact in(data, size);
  asrspi_ActivateSessionData(h, in.data(), in.size());
}

std::vector<fuzz::Bytes> seeds() {
  void* h = engine();
  u32 size = 0;
  if (asrspi_ExportSessionData(h, ASRBASE_SESSIONDATA, nullptr, &size) != 0) std::abort();
  fuzz::Bytes b(size);
  if (asrspi_ExportSessionData(h, ASRBASE_SESSIONDATA, b.data(), &size) != 0) std::abort();
  const u32 reset[2] = {1, 8};
  fuzz::Bytes r(8);
  std::memcpy(r.data(), reset, 8);
  r[0] = b[0], r[1] = b[1], r[2] = b[2], r[3] = b[3];  // the session block's data type
  return {b, r};
}
}  // namespace

FUZZ_TARGET(session_data, run, seeds);
