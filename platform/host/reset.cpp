// hostReset: every interface back to power-on.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/include/host.h"
#include "platform/host/internal.h"

void hostReset() {
  hostPumpResetState();
  hostOsResetState();
  hostViResetState();
  hostGxResetState();
  hostPadResetState();
  hostCardResetState();
  hostLinkResetState();
  hostMicResetState();
  hostDvdResetState();
  hostAudioResetState();
  hostSndResetState();
}

void hostFatal(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::fputs("host: ", stderr);
  std::vfprintf(stderr, fmt, ap);
  std::fputc('\n', stderr);
  va_end(ap);
  std::abort();
}
