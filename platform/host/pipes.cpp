// SIGPIPE, which a write to a pipe whose reader has gone raises. The run's lines on stderr
// are worth less than its outputs: a reader of stderr that has gone (`2>&1 >out | true`)
// must not end the run, so SIGPIPE is ignored from the start (such a write then fails with
// EPIPE and the line is lost). The summary line's reader gone is the one case that ends the
// program as a program of a pipeline ends (status 141), once the outputs are in place.
#include <csignal>

#include "platform/include/host.h"

namespace {
// The program was started with SIGPIPE ignored (a parent's choice, as for the stop signals):
// then no write ever raises it, and a summary line without a reader is a write that fails.
bool startedIgnoring = false;
}  // namespace

void hostPipeSignalIgnore() {
  struct sigaction old {};
  startedIgnoring = sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
  std::signal(SIGPIPE, SIG_IGN);
}

void hostPipeSignalAsStarted() {
  if (!startedIgnoring) std::signal(SIGPIPE, SIG_DFL);
}

void hostPipeReaderGone() {
  if (startedIgnoring) return;
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
  std::raise(SIGPIPE);
}
