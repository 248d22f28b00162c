// hostReset: every interface back to power-on.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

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
