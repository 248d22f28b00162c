// The display's loss as SDL's video drivers meet it. Xlib calls its fatal I/O error handler
// from inside the call that found the X server's connection gone, and ends the program with
// status 1 if that handler returns; a Wayland connection that fails becomes SDL's quit event,
// the display's error set.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

#include "platform/include/host.h"
#include "platform/live/devices.h"

namespace {

void (*reportLoss)() = nullptr;

// Never returns into Xlib: the report ends the run (or waits for the thread that does).
int onXConnectionLost(void*) {
  if (reportLoss) reportLoss();
  _exit(HOST_EXIT_BAD_OPTION);
}

}  // namespace

void liveDisplayWatch(void (*lost)()) {
  reportLoss = lost;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  // SDL's X11 driver has loaded Xlib: its handler is set there, with no link to it here.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = xlib ? reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler")) : nullptr) {
    set(onXConnectionLost);
  }
}

bool liveDisplayGone(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
  void* client = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
  using GetError = int (*)(void*);
  auto error = client ? reinterpret_cast<GetError>(dlsym(client, "wl_display_get_error")) : nullptr;
  return error && error(info.info.wl.display) != 0;
}
