// The display's loss as SDL's video drivers meet it. Xlib calls its fatal I/O error handler
// from inside the call that found the X server's connection gone, and ends the program with
// status 1 if that handler returns; a Wayland connection that fails becomes SDL's quit event,
// the display's error set. A request the X server refuses (a window another client destroyed)
// goes to Xlib's error handler, whose default ends the program with status 1 too.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/include/host.h"
#include "platform/live/devices.h"

namespace {

void (*reportLoss)() = nullptr;
void* xlib = nullptr;  // libX11, loaded here before SDL's X11 driver loads it

// The first request the X server refused since the display opened: its error's text.
std::atomic<bool> refused{false};
char refusal[128];

// Never returns into Xlib: the report ends the run (or waits for the thread that does).
int onXConnectionLost(Display*) {
  if (reportLoss) reportLoss();
  _exit(HOST_EXIT_BAD_OPTION);
}

// Only notes the error: Xlib goes on, and the frame loop ends the run at the frame's end.
int onXError(Display* display, XErrorEvent* error) {
  if (refused) return 0;
  auto text = reinterpret_cast<decltype(&XGetErrorText)>(dlsym(xlib, "XGetErrorText"));
  char name[96] = "";
  if (text) text(display, error->error_code, name, sizeof name);
  if (name[0]) {
    std::snprintf(refusal, sizeof refusal, "%s", name);
  } else {
    std::snprintf(refusal, sizeof refusal, "X error %d", error->error_code);
  }
  refused = true;
  return 0;
}

// While the window opens, a renderer's library (Mesa's GLX) may read a reply that never came
// from a connection that has gone, and fault. Such a fault on the thread that opens the
// window, with the X connection's socket hung up, is the display's loss; any other goes
// where it went before.
int guardedSocket = -1;
pthread_t guardedThread;
struct sigaction beforeSegv, beforeBus;

void unguard() {
  if (guardedSocket < 0) return;
  guardedSocket = -1;
  sigaction(SIGSEGV, &beforeSegv, nullptr);
  sigaction(SIGBUS, &beforeBus, nullptr);
}

bool hungUp(int socket) {
  pollfd p{socket, POLLRDHUP, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void onFault(int, siginfo_t*, void*) {
  const bool lost = pthread_equal(pthread_self(), guardedThread) && hungUp(guardedSocket);
  unguard();  // a fault that comes again goes to the handler before
  if (lost && reportLoss) reportLoss();
}

}  // namespace

void liveDisplayWatch(void (*lost)()) {
  reportLoss = lost;
  refused = false;
  // SDL's X11 driver loads Xlib itself, with no link to it here: loaded first, the handlers
  // hold from the display's opening on.
  if (!xlib) xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!xlib) return;
  if (auto set = reinterpret_cast<decltype(&XSetIOErrorHandler)>(dlsym(xlib, "XSetIOErrorHandler")))
    set(onXConnectionLost);
  if (auto set = reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(xlib, "XSetErrorHandler"))) set(onXError);
}

const char* liveDisplayRefused() { return refused ? refusal : nullptr; }

bool liveDisplayGone(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
  void* client = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
  using GetError = int (*)(void*);
  auto error = client ? reinterpret_cast<GetError>(dlsym(client, "wl_display_get_error")) : nullptr;
  return error && error(info.info.wl.display) != 0;
}

void liveDisplayGuard(SDL_Window* window) {
  unguard();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !xlib || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  auto number = reinterpret_cast<decltype(&XConnectionNumber)>(dlsym(xlib, "XConnectionNumber"));
  if (!number) return;
  struct sigaction fault {};
  fault.sa_sigaction = onFault;
  fault.sa_flags = SA_SIGINFO;
  sigemptyset(&fault.sa_mask);
  guardedThread = pthread_self();
  guardedSocket = number(info.info.x11.display);
  sigaction(SIGSEGV, &fault, &beforeSegv);
  sigaction(SIGBUS, &fault, &beforeBus);
}
