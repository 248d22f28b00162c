// hostReset: every interface back to power-on. And the host's own faults, said as one
// `host: reason` line before the abort.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "platform/include/host.h"
#include "platform/host/internal.h"

namespace {

void resetInterfaces(bool graphics) {
  hostPumpResetState();
  hostFilesResetState();
  hostOsResetState();
  hostViResetState();
  if (graphics) hostGxResetState();
  hostPadResetState();
  hostCardResetState();
  hostLinkResetState();
  hostMicResetState();
  hostDvdResetState();
  hostAudioResetState();
  hostSndResetState();
}

// An exception no code caught (memory the C++ runtime could not get, under a memory limit):
// said as the host's other faults are, not in the runtime's words.
[[noreturn]] void onTerminate() {
  try {
    if (const std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
  } catch (const std::bad_alloc&) {
    hostFatal("out of memory (std::bad_alloc)");
  } catch (const std::exception& e) {
    hostFatal("an exception no code caught: %s", e.what());
  } catch (...) {
  }
  hostFatal("the program was ended (std::terminate)");
}

[[maybe_unused]] const std::terminate_handler previousTerminate = std::set_terminate(onTerminate);

}  // namespace

void hostReset() { resetInterfaces(true); }

void hostResetWithoutGraphics() { resetInterfaces(false); }

void hostFatal(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::fputs("host: ", stderr);
  std::vfprintf(stderr, fmt, ap);
  std::fputc('\n', stderr);
  va_end(ap);
  std::abort();
}
