// The live devices on SDL2: a window with a renderer, the keyboard and game controllers,
// an audio device fed from a queue of the mix, and a capture device.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/internal.h"
#include "platform/include/pad.h"
#include "platform/include/vi.h"
#include "platform/live/devices.h"

namespace {

u32 subsystems = 0;
std::string audioRefusal;  // why no sound driver started, when none did

// ALSA writes its own lines to stderr when a device cannot be opened (a machine with no
// sound card gives eight of them); SDL's error, which the game's one line quotes, says why.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// ---- Window ------------------------------------------------------------------------------

SDL_Window* win = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
u32 texW = 0, texH = 0;
bool textureLocked = false;
bool softwareRenderer = false;  // SDL's own: it draws on the processor
// Full screen by hand where no window manager does it: the window without its border over
// the whole display, and back where it was.
bool coveringDisplay = false;
SDL_Rect windowed{};

// A television's picture: 4:3 whatever the frame buffer's lines, scaled with the window.
constexpr int kTvWidth = 640, kTvHeight = 480;

// The display's retrace, where the renderer presents on it: a present waits for it only
// when it comes before the frame's end, so that a display a little faster than the
// television (60 Hz against 59.94) shows a picture twice now and then rather than pull the
// game to its own pace.
bool vsyncOffered = false, vsyncOn = false;
s64 retracePeriod = 0;  // ns
s64 lastRetrace = 0;    // when a present that waited for the retrace came back (ns)
int vsyncPresents = 0;

// The steady clock's time, as the frame's end is given.
s64 nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Whether the renderer draws with OpenGL on the processor (Mesa's llvmpipe or softpipe, no
// GPU): its name and, for a GL renderer, the GL_RENDERER string of its context, current on
// this thread once the renderer is made.
bool rendersOnProcessor(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return false;
  if (std::strcmp(info.name, "software") == 0) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  if (!name) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (std::strstr(name, soft)) return true;
  }
  return false;
}

// The renderer: the GPU's where there is one (it scales the picture, and presents on the
// retrace). Where OpenGL runs on the processor, its upload and present cost the game's
// thread several ms a frame and its own threads more: SDL's software renderer, writing
// straight into the window's memory (the X server's shared memory), costs a fraction of
// that. SDL_RENDER_DRIVER, where it is set, chooses instead.
SDL_Renderer* makeRenderer() {
  SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(win, -1, 0);
  if (r && !std::getenv("SDL_RENDER_DRIVER") && rendersOnProcessor(r)) {
    SDL_DestroyRenderer(r);
    // The window's memory itself, not a texture of another renderer standing for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!r) r = SDL_CreateRenderer(win, -1, 0);  // a display without window memory (Wayland)
  }
  if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  return r;
}

bool windowOpen(const char* title, char* err, int errLen) {
  win = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kTvWidth, kTvHeight,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  // Making a renderer may fault on a display that went meanwhile: that is its loss.
  liveDisplayGuard(win);
  if (win) renderer = makeRenderer();
  liveDisplayGuard(nullptr);
  if (!renderer) {
    hostMessage(err, errLen, "--window: cannot open a window: %s", SDL_GetError());
    return false;
  }
  SDL_RendererInfo info{};
  const bool known = SDL_GetRendererInfo(renderer, &info) == 0;
  vsyncOffered = known && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  softwareRenderer = known && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  vsyncOn = vsyncOffered;
  SDL_DisplayMode mode{};
  const int hz = SDL_GetWindowDisplayMode(win, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  retracePeriod = 1000000000LL / hz;
  lastRetrace = 0;
  vsyncPresents = 0;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_RenderSetLogicalSize(renderer, kTvWidth, kTvHeight);
  return true;
}

// The picture is written straight into the streaming texture's memory, in the pixel format
// of most windows (32-bit XRGB); the renderer scales it to the window. For SDL's software
// renderer the picture's lines are stretched to the television's 480 as they are written
// (on the drawing workers), so that at the window's own size its copy into the window is a
// plain copy rather than a filtered stretch on the game's thread.
LivePicture windowPicture(u32 width, u32 height) {
  if (!renderer) return {};
  const u32 lines = softwareRenderer && width == kTvWidth ? kTvHeight : height;
  if (!texture || width != texW || lines != texH) {
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, static_cast<int>(width),
                                static_cast<int>(lines));
    texW = width, texH = lines;
  }
  void* pixels = nullptr;
  int bytes = 0;
  if (!texture || SDL_LockTexture(texture, nullptr, &pixels, &bytes) != 0) return {};
  textureLocked = true;
  return {static_cast<u8*>(pixels), static_cast<size_t>(bytes), 4, lines};
}

void windowShow(s64 due) {
  if (!renderer || !textureLocked) return;
  SDL_UnlockTexture(texture);
  textureLocked = false;
  if (vsyncOffered) {
    // The first presents wait for the retrace whatever: they find when it comes.
    bool wait = vsyncPresents < 3;
    if (!wait && lastRetrace != 0) {
      const s64 now = nowNs();
      const s64 next = lastRetrace + (now - lastRetrace + retracePeriod - 1) / retracePeriod * retracePeriod;
      wait = next <= due;
    }
    if (wait != vsyncOn && SDL_RenderSetVSync(renderer, wait ? 1 : 0) == 0) vsyncOn = wait;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  if (vsyncOffered && vsyncOn) {
    lastRetrace = nowNs();
    ++vsyncPresents;
  }
}

void windowClose() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (win) SDL_DestroyWindow(win);
  texture = nullptr, renderer = nullptr, win = nullptr;
  textureLocked = false;
  coveringDisplay = false;
}

// An X server without a window manager has no one to make a window full screen: SDL then
// takes the window for full screen while it keeps its size, and shows a part of the picture
// magnified. Whether one runs is asked of the X server (an EWMH manager names itself on
// the root window), through the X library SDL has loaded.
bool xWithoutWindowManager() {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(win, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return false;
  auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(x11, "XInternAtom"));
  auto getProperty = reinterpret_cast<decltype(&XGetWindowProperty)>(dlsym(x11, "XGetWindowProperty"));
  auto rootWindow = reinterpret_cast<decltype(&XDefaultRootWindow)>(dlsym(x11, "XDefaultRootWindow"));
  auto release = reinterpret_cast<decltype(&XFree)>(dlsym(x11, "XFree"));
  bool none = false;
  if (internAtom && getProperty && rootWindow && release) {
    Display* display = wm.info.x11.display;
    const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    none = check == 0 ||
           getProperty(display, rootWindow(display), check, 0, 1, False, AnyPropertyType, &type, &format, &items,
                       &after, &data) != Success ||
           items == 0;
    if (data) release(data);
  }
  dlclose(x11);
  return none;
}

bool windowToggleFullscreen() {
  if (!win) return false;
  if (coveringDisplay) {
    SDL_SetWindowBordered(win, SDL_TRUE);
    SDL_SetWindowSize(win, windowed.w, windowed.h);
    SDL_SetWindowPosition(win, windowed.x, windowed.y);
    coveringDisplay = false;
    return false;
  }
  const bool full = (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full && xWithoutWindowManager()) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(win), 0), &bounds) == 0) {
      SDL_GetWindowPosition(win, &windowed.x, &windowed.y);
      SDL_GetWindowSize(win, &windowed.w, &windowed.h);
      SDL_SetWindowBordered(win, SDL_FALSE);
      SDL_SetWindowPosition(win, bounds.x, bounds.y);
      SDL_SetWindowSize(win, bounds.w, bounds.h);
      coveringDisplay = true;
      return true;
    }
  }
  if (SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    std::fprintf(stderr, "quizmain: F11: the window cannot be made full screen here (%s): it stays a window\n",
                 SDL_GetError());
  }
  return (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool windowGone() { return liveDisplayGone(win); }
const char* windowRefused() { return liveDisplayRefused(); }

// ---- Sound -------------------------------------------------------------------------------

// The mix waits in a queue that SDL's audio thread takes from. A file device (SDL's disk
// driver) takes every frame: its thread waits for the game's, so that the file holds the
// mix without a gap whatever the game's pace. A sound card (or SDL's dummy driver) pulls in
// real time: it starts, and starts again after running dry, only once the queue holds the
// lead, so that a frame that ends late still finds sound queued behind the device's buffer.
// Each time it finds less than it asks for it plays quiet for the rest, counted as a gap.
struct SoundQueue {
  std::mutex m;
  std::condition_variable cv;
  std::deque<s16> samples;  // interleaved stereo
  bool waitForAll = false;
  bool closing = false;
  bool fed = false;      // the game has handed over sound (no gap is counted before)
  bool playing = false;  // the lead is queued: the device takes from the queue
  size_t buffer = 0;     // samples the device takes at a time
  size_t lead = 0;       // samples queued before the device starts taking
  u32 gaps = 0;
  u32 cuts = 0;  // times the oldest sound was cut, the device taking it too slowly
};
SoundQueue queue;
SDL_AudioDeviceID playDevice = 0;
u32 soundRateOpen = 0;
// The longest lead a device is given: a quarter of a second.
constexpr size_t kQueueMaxFrames = 8000;
// The device's buffer: 8 ms at the mix's rate, the least most drivers take.
constexpr Uint16 kDeviceFrames = 256;

// The lowest real-time class, for a thread that must run the moment it wakes (the game's,
// its drawing workers', the sound device's); children start at the ordinary class.
bool gameThreadRealtime = false;  // the game's thread was granted it (liveTakeRealtime)

// SDL's sound thread runs at nice -20, which still waits for a busy program's timer tick
// when it wakes; where the game's thread was granted the real-time class, the sound
// thread holds it while the game's thread does (a run that stays behind leaves it a while).
// (The kernel is asked: the C library keeps a thread's class as it last saw it.)
pid_t soundsGameThread = 0;  // the thread that opened the device
void soundFollowsGameThread() {
  static thread_local bool held = false;
  if (!gameThreadRealtime) return;
  const int policy = sched_getscheduler(soundsGameThread);
  if (policy < 0) return;
  const bool realtime = (policy & ~SCHED_RESET_ON_FORK) == SCHED_RR;
  if (realtime == held) return;
  held = realtime;
  if (realtime) {
    liveTakeRealtime();
  } else {
    const sched_param param{};
    sched_setscheduler(0, SCHED_OTHER, &param);
  }
}

// Test rig: the play-out's return taken this much later (QUIZ_HOST_LIVE_PLAYOUT_HOLD).
u32 playOutHoldMs = 0;

// A test rig's hold from the environment variable `name` (liveHoldParse): 0 where it is not
// set; FALSE, with the reason in err, where it is not a hold.
bool rigHold(const char* name, u32 most, u32* ms, char* err, int errLen) {
  *ms = 0;
  const char* text = std::getenv(name);
  return !text || liveHoldParse(name, text, most, ms, err, errLen);
}

void SDLCALL soundPull(void*, Uint8* stream, int len) {
  soundFollowsGameThread();
  s16* out = reinterpret_cast<s16*>(stream);
  const size_t want = static_cast<size_t>(len) / sizeof(s16);
  std::unique_lock<std::mutex> lock(queue.m);
  if (queue.waitForAll) queue.cv.wait(lock, [&] { return queue.closing || queue.samples.size() >= want; });
  if (!queue.waitForAll && !queue.playing) queue.playing = queue.closing || queue.samples.size() >= queue.lead;
  const size_t n = queue.waitForAll || queue.playing ? std::min(want, queue.samples.size()) : 0;
  std::copy_n(queue.samples.begin(), n, out);
  queue.samples.erase(queue.samples.begin(), queue.samples.begin() + static_cast<std::ptrdiff_t>(n));
  std::fill(out + n, out + want, static_cast<s16>(0));
  if (n < want && queue.playing && !queue.closing) {
    if (queue.fed) ++queue.gaps;
    queue.playing = false;  // dry: the lead is queued again before the device goes on
  }
  queue.cv.notify_all();
}

bool soundOpen(u32 rate, u32 leadFrames, char* err, int errLen) {
  SDL_AudioSpec want{}, have{};
  want.freq = static_cast<int>(rate);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kDeviceFrames;
  want.callback = soundPull;
  const char* driver = SDL_GetCurrentAudioDriver();
  {
    // A device opened again starts from an empty queue that is not closing.
    std::lock_guard<std::mutex> lock(queue.m);
    queue.samples.clear();
    queue.closing = false;
    queue.fed = false;
    queue.playing = false;
    queue.gaps = 0;
    queue.cuts = 0;
  }
  queue.waitForAll = driver && std::strcmp(driver, "disk") == 0;
  if (!rigHold("QUIZ_HOST_LIVE_PLAYOUT_HOLD", kLivePlayOutHoldMostMs, &playOutHoldMs, err, errLen)) return false;
  soundsGameThread = gettid();
  playDevice = (subsystems & SDL_INIT_AUDIO) ? SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0) : 0;
  if (!playDevice) {
    hostMessage(err, errLen, "--window: cannot open the sound device: %s",
                (subsystems & SDL_INIT_AUDIO) ? SDL_GetError() : audioRefusal.c_str());
    return false;
  }
  queue.buffer = static_cast<size_t>(have.samples) * 2;
  soundRateOpen = static_cast<u32>(have.freq);
  // The lead is what the game hands over beyond the device's buffer.
  queue.lead = std::min<size_t>(static_cast<size_t>(leadFrames) * 2 + queue.buffer, kQueueMaxFrames * 2);
  SDL_PauseAudioDevice(playDevice, 0);
  return true;
}

void soundPlay(const s16* frames, u64 count) {
  if (!playDevice || count == 0) return;
  std::lock_guard<std::mutex> lock(queue.m);
  queue.samples.insert(queue.samples.end(), frames, frames + count * 2);
  queue.fed = true;
  // A real-time device waiting for its lead keeps the newest of it (the game hands over all
  // the sound of its start at once). One playing that takes its sound slower than the game
  // gives it (a clock slower than the machine's by more than the pace follows) holds at
  // most three times its lead: beyond, the oldest is cut down to twice the lead, so that
  // the sound stays with the picture.
  size_t keep = queue.lead;
  if (queue.playing) keep = queue.samples.size() > 3 * queue.lead ? 2 * queue.lead : queue.samples.size();
  if (!queue.waitForAll && queue.samples.size() > keep) {
    if (queue.playing) ++queue.cuts;
    queue.samples.erase(queue.samples.begin(),
                        queue.samples.begin() + static_cast<std::ptrdiff_t>(queue.samples.size() - keep));
  }
  queue.cv.notify_all();
}

u64 soundQueued() {
  std::lock_guard<std::mutex> lock(queue.m);
  return queue.samples.size() / 2;
}

u32 soundGaps() {
  std::lock_guard<std::mutex> lock(queue.m);
  return queue.gaps;
}

u32 soundCuts() {
  std::lock_guard<std::mutex> lock(queue.m);
  return queue.cuts;
}

bool soundPlayOut() {
  if (!playDevice) return true;
  // What is queued plays out, in the time it takes at the device's rate and a little more,
  // 2 s at most: the program's end gives the devices' close 3 s (live.cpp), and a device
  // that stops taking sound is said before. The last part of a device buffer is filled with
  // quiet, so that the device takes it whole (a part left waiting would be lost with the
  // close).
  std::unique_lock<std::mutex> lock(queue.m);
  if (const size_t part = queue.buffer ? queue.samples.size() % queue.buffer : 0)
    queue.samples.insert(queue.samples.end(), queue.buffer - part, static_cast<s16>(0));
  queue.playing = true;
  queue.cv.notify_all();
  const auto takes = std::chrono::milliseconds(queue.samples.size() / 2 * 1000 / std::max(soundRateOpen, 1u));
  // A file device may wait on a busy disk: it gets longer.
  const auto more = std::chrono::milliseconds(queue.waitForAll ? 1500 : 500);
  const auto most = std::chrono::milliseconds(2000);
  const bool played = queue.cv.wait_for(lock, std::min<std::chrono::milliseconds>(takes * 2 + more, most),
                                        [] { return queue.samples.empty(); });
  if (playOutHoldMs) {
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(playOutHoldMs));
    lock.lock();
  }
  queue.closing = true;
  queue.cv.notify_all();
  return played;
}

}  // namespace

void liveSoundHold(bool hold) {
  if (!playDevice) return;
  if (hold) {
    SDL_LockAudioDevice(playDevice);
  } else {
    SDL_UnlockAudioDevice(playDevice);
  }
}

namespace {

// Waits for the device's thread, which a device that stopped taking sound holds.
void soundClose() {
  if (!playDevice) return;
  {
    std::lock_guard<std::mutex> lock(queue.m);
    queue.closing = true;  // the thread waits for sound no more
    queue.cv.notify_all();
  }
  SDL_CloseAudioDevice(playDevice);
  playDevice = 0;
}

// ---- Controllers and keyboard ------------------------------------------------------------

struct Controller {
  SDL_GameController* pad = nullptr;
  SDL_JoystickID id = -1;
};
Controller plugged[PAD_MAX_CONTROLLERS];
// A pulled controller frees its port: one that came while all four were taken gets it at
// the next poll, so that the game reads the port as empty for a frame first.
bool portFreed = false;
bool keys[SDL_NUM_SCANCODES];
// Keys pressed since the last poll: held for one frame at least, so that a tap shorter than
// a frame still reaches the game.
bool tapped[SDL_NUM_SCANCODES];
bool held(SDL_Scancode key) { return keys[key] || tapped[key]; }

// Test rig: key events pushed through SDL's queue at given retraces, as a player's would
// come (QUIZ_HOST_LIVE_KEYS, liveKeysParse).
std::vector<LiveKeyPush> pushed;
size_t pushedNext = 0;
// Test rig: each frame's input taken this much later (QUIZ_HOST_LIVE_FRAME_HOLD, liveHoldParse),
// so that a run falls behind whatever the machine.
u32 holdMs = 0;

void pushKeys() {
  const u32 now = VIGetRetraceCount();
  for (; pushedNext < pushed.size() && pushed[pushedNext].retrace <= now; ++pushedNext) {
    SDL_Event e{};
    e.type = pushed[pushedNext].down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = pushed[pushedNext].down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = pushed[pushedNext].key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(pushed[pushedNext].key);
    e.key.windowID = win ? SDL_GetWindowID(win) : 0;
    SDL_PushEvent(&e);
  }
}

bool controllersOpen(char* err, int errLen) {
  std::memset(keys, 0, sizeof keys);
  std::memset(tapped, 0, sizeof tapped);
  for (Controller& c : plugged) c = Controller{};
  portFreed = false;
  pushed.clear();
  pushedNext = 0;
  if (!rigHold("QUIZ_HOST_LIVE_FRAME_HOLD", kLiveHoldMostMs, &holdMs, err, errLen)) return false;
  // The rig's presses are a player's, made once in the run: a restarted program (frames
  // run before it) makes none of them again.
  if (const char* text = std::getenv("QUIZ_HOST_LIVE_KEYS"); text && hostFramesRun() == 0)
    return liveKeysParse(text, &pushed, err, errLen);
  return true;
}

void plug(int device) {
  if (!SDL_IsGameController(device)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
  for (const Controller& c : plugged) {
    if (c.pad && c.id == id) return;  // already on a port
  }
  for (Controller& c : plugged) {
    if (c.pad) continue;
    c.pad = SDL_GameControllerOpen(device);
    c.id = c.pad ? id : -1;
    return;
  }
}

void pull(SDL_JoystickID id) {
  for (Controller& c : plugged) {
    if (c.pad && c.id == id) {
      SDL_GameControllerClose(c.pad);
      c = Controller{};
      portFreed = true;
    }
  }
}
void plugWaiting() {
  if (!portFreed) return;
  portFreed = false;
  for (int device = 0, n = SDL_NumJoysticks(); device < n; ++device) plug(device);
}

s8 stick(s32 axis, bool invert) {
  // SDL's -32768..32767 onto the console's raw stick range; its dead zone is the game's.
  s32 v = axis * 100 / 32767;
  if (invert) v = -v;
  return static_cast<s8>(std::clamp(v, -128, 127));
}
u8 trigger(s32 axis) { return static_cast<u8>(std::clamp(axis, 0, 32767) * 255 / 32767); }

HostPadInput controllerInput(SDL_GameController* c) {
  HostPadInput in{};
  struct Map {
    SDL_GameControllerButton button;
    u16 bit;
  };
  static const Map kButtons[] = {
      {SDL_CONTROLLER_BUTTON_A, PAD_BUTTON_A},
      {SDL_CONTROLLER_BUTTON_B, PAD_BUTTON_B},
      {SDL_CONTROLLER_BUTTON_X, PAD_BUTTON_X},
      {SDL_CONTROLLER_BUTTON_Y, PAD_BUTTON_Y},
      {SDL_CONTROLLER_BUTTON_START, PAD_BUTTON_START},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_TRIGGER_Z},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_BUTTON_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_BUTTON_RIGHT},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_BUTTON_DOWN},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_BUTTON_UP},
  };
  for (const Map& m : kButtons) {
    if (SDL_GameControllerGetButton(c, m.button)) in.button |= m.bit;
  }
  in.stickX = stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX), false);
  in.stickY = stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY), true);
  in.substickX = stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX), false);
  in.substickY = stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY), true);
  in.triggerLeft = trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  in.triggerRight = trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  // The triggers' digital click at the end of their travel.
  if (in.triggerLeft > 230) in.button |= PAD_TRIGGER_L;
  if (in.triggerRight > 230) in.button |= PAD_TRIGGER_R;
  return in;
}

HostPadInput keyboardInput() {
  HostPadInput in{};
  struct Map {
    SDL_Scancode key;
    u16 bit;
  };
  static const Map kButtons[] = {
      {SDL_SCANCODE_LEFT, PAD_BUTTON_LEFT},    {SDL_SCANCODE_RIGHT, PAD_BUTTON_RIGHT},
      {SDL_SCANCODE_DOWN, PAD_BUTTON_DOWN},    {SDL_SCANCODE_UP, PAD_BUTTON_UP},
      {SDL_SCANCODE_RETURN, PAD_BUTTON_START}, {SDL_SCANCODE_KP_ENTER, PAD_BUTTON_START},
      {SDL_SCANCODE_X, PAD_BUTTON_A},          {SDL_SCANCODE_Z, PAD_BUTTON_B},
      {SDL_SCANCODE_C, PAD_BUTTON_X},          {SDL_SCANCODE_S, PAD_BUTTON_Y},
      {SDL_SCANCODE_D, PAD_TRIGGER_Z},         {SDL_SCANCODE_Q, PAD_TRIGGER_L},
      {SDL_SCANCODE_W, PAD_TRIGGER_R},
  };
  for (const Map& m : kButtons) {
    if (held(m.key)) in.button |= m.bit;
  }
  auto axis = [](SDL_Scancode minus, SDL_Scancode plus) {
    return static_cast<s8>((held(plus) ? 100 : 0) - (held(minus) ? 100 : 0));
  };
  in.stickX = axis(SDL_SCANCODE_J, SDL_SCANCODE_L);
  in.stickY = axis(SDL_SCANCODE_K, SDL_SCANCODE_I);
  in.substickX = axis(SDL_SCANCODE_F, SDL_SCANCODE_H);
  in.substickY = axis(SDL_SCANCODE_G, SDL_SCANCODE_T);
  in.triggerLeft = held(SDL_SCANCODE_Q) ? 255 : 0;
  in.triggerRight = held(SDL_SCANCODE_W) ? 255 : 0;
  return in;
}

// Port 1's input: the keyboard's and a controller's on that port together.
HostPadInput merged(const HostPadInput& a, const HostPadInput& b) {
  HostPadInput in = a;
  in.button |= b.button;
  auto pick = [](s8 x, s8 y) { return x != 0 ? x : y; };
  in.stickX = pick(a.stickX, b.stickX);
  in.stickY = pick(a.stickY, b.stickY);
  in.substickX = pick(a.substickX, b.substickX);
  in.substickY = pick(a.substickY, b.substickY);
  in.triggerLeft = std::max(a.triggerLeft, b.triggerLeft);
  in.triggerRight = std::max(a.triggerRight, b.triggerRight);
  return in;
}

void captureEvent(const SDL_AudioDeviceEvent& e);

void controllersPoll(LiveInput* state) {
  if (holdMs) std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
  plugWaiting();
  pushKeys();
  for (SDL_Event e; SDL_PollEvent(&e);) {
    switch (e.type) {
      case SDL_QUIT: state->quit = true; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) state->quit = true;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        if (down && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) state->quit = true;
        if (down && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) ++state->fullscreenToggles;
        if (down && e.key.keysym.scancode != SDL_SCANCODE_F11) state->touched = true;
        if (e.key.keysym.scancode > SDL_SCANCODE_UNKNOWN && e.key.keysym.scancode < SDL_NUM_SCANCODES) {
          keys[e.key.keysym.scancode] = down;
          if (down) tapped[e.key.keysym.scancode] = true;
        }
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN: state->touched = true; break;
      case SDL_CONTROLLERAXISMOTION:
        // A stick or trigger pushed past a quarter of its way (not its rest's drift).
        if (e.caxis.value > 8192 || e.caxis.value < -8192) state->touched = true;
        break;
      case SDL_CONTROLLERDEVICEADDED: plug(e.cdevice.which); break;
      case SDL_CONTROLLERDEVICEREMOVED: pull(e.cdevice.which); break;
      case SDL_AUDIODEVICEADDED:
      case SDL_AUDIODEVICEREMOVED: captureEvent(e.adevice); break;
      default: break;
    }
  }
  bool micButton = held(SDL_SCANCODE_SPACE);
  for (int p = 0; p < PAD_MAX_CONTROLLERS; ++p) {
    const Controller& c = plugged[p];
    HostPadInput in = c.pad ? controllerInput(c.pad) : HostPadInput{};
    if (c.pad && SDL_GameControllerGetButton(c.pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER)) micButton = true;
    if (p == 0) in = merged(keyboardInput(), in);
    state->ports[p].connected = p == 0 || c.pad != nullptr;
    state->ports[p].input = in;
  }
  state->micButton = micButton;
  std::memset(tapped, 0, sizeof tapped);
}

void controllersRumble(int port, bool on) {
  if (port < 0 || port >= PAD_MAX_CONTROLLERS || !plugged[port].pad) return;
  // Held until the next command: a long rumble that a stop ends.
  SDL_GameControllerRumble(plugged[port].pad, on ? 0xC000 : 0, on ? 0xC000 : 0, on ? 10000 : 0);
}

void controllersClose() {
  for (Controller& c : plugged) {
    if (c.pad) SDL_GameControllerClose(c.pad);
    c = Controller{};
  }
}

// ---- Capture -----------------------------------------------------------------------------

SDL_AudioDeviceID captureDevice = 0;
std::string captureName;  // "" the default device
bool captureNamed = false;
bool captureOn = false;
bool captureOpened = false;  // the run has a capture device, there or pulled out
u32 captureRate = 0;

// Opens the capture device; `rate` gets the rate it runs at.
SDL_AudioDeviceID openCaptureDevice(u32* rate, char* err, int errLen) {
  SDL_AudioSpec want{}, have{};
  want.freq = static_cast<int>(liveCaptureAsk);
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 480;  // 10 ms
  const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(captureNamed ? captureName.c_str() : nullptr, 1, &want, &have,
                                                    SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!dev) {
    if (err) {
      std::string names;
      for (int i = 0, n = SDL_GetNumAudioDevices(1); i < n; ++i) {
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) names += std::string(names.empty() ? "" : ", ") + name;
      }
      hostMessage(err, errLen, "--mic-device %s: cannot open it: %s (capture devices: %s)",
                  captureNamed ? captureName.c_str() : "default",
                  (subsystems & SDL_INIT_AUDIO) ? SDL_GetError() : audioRefusal.c_str(),
                  names.empty() ? "none" : names.c_str());
    }
    return 0;
  }
  *rate = static_cast<u32>(have.freq);
  SDL_PauseAudioDevice(dev, captureOn ? 0 : 1);
  return dev;
}

bool captureOpen(const char* name, u32* rate, char* err, int errLen) {
  captureNamed = name != nullptr;
  captureName = name ? name : "";
  captureOn = false;
  captureRate = 0;
  captureDevice = openCaptureDevice(&captureRate, err, errLen);
  if (!captureDevice) return false;
  captureOpened = true;
  *rate = captureRate;
  return true;
}

// The device pulled out closes; one that comes (the one named, or any for the default)
// opens in its place, at whatever rate it gives.
void captureEvent(const SDL_AudioDeviceEvent& e) {
  if (!e.iscapture || !captureOpened) return;
  if (e.type == SDL_AUDIODEVICEREMOVED && e.which == captureDevice) {
    SDL_CloseAudioDevice(captureDevice);
    captureDevice = 0;
  }
  if (e.type == SDL_AUDIODEVICEADDED && !captureDevice) {
    const char* added = SDL_GetAudioDeviceName(static_cast<int>(e.which), 1);
    if (captureNamed && (!added || captureName != added)) return;
    captureDevice = openCaptureDevice(&captureRate, nullptr, 0);
  }
}

void captureListen(bool on) {
  captureOn = on;
  if (captureDevice) SDL_PauseAudioDevice(captureDevice, on ? 0 : 1);
}

size_t captureTake(float* out, size_t max) {
  if (!captureDevice) return 0;
  s16 in[1024];
  const size_t n =
      SDL_DequeueAudio(captureDevice, in, static_cast<Uint32>(std::min(max, std::size(in)) * sizeof(s16))) /
      sizeof(s16);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(in[i]) / 32768.0f;
  return n;
}

u32 captureRateNow() { return captureDevice ? captureRate : 0; }

void captureClose() {
  if (captureDevice) SDL_CloseAudioDevice(captureDevice);
  captureDevice = 0;
  captureRate = 0;
  captureOpened = false;
}

// A resource limit's soft value for a message.
std::string limitText(int resource) {
  rlimit l{};
  if (getrlimit(resource, &l) != 0) return "unknown";
  return l.rlim_cur == RLIM_INFINITY ? "unlimited" : std::to_string(l.rlim_cur);
}

// What was asked and why it was refused: the run goes on at the priority it has, beside
// which a busy program takes half a core.
void sayNoPriority(bool realtimeAsked, int realtimeRefused) {
  const std::string realtime = realtimeAsked ? std::string("the lowest real-time class refused (") +
                                                   std::strerror(realtimeRefused) + ", RLIMIT_RTPRIO " +
                                                   limitText(RLIMIT_RTPRIO) + "), nice -10 too ("
                                             : "nice -10 refused (";
  const char* oneProcessor = realtimeAsked ? "" : "; the real-time class is not asked for on one processor";
  std::fprintf(stderr,
               "quizmain: --window: no higher priority: %sRLIMIT_NICE %s, nor through RealtimeKit%s): frames may "
               "come late on a busy machine (docs/live.md says how to grant one)\n",
               realtime.c_str(), limitText(RLIMIT_NICE).c_str(), oneProcessor);
}

// The game's thread (this one) keeps the television's pace beside other programs. Where the
// system lets it (privileges, or an RLIMIT_RTPRIO), it runs in the lowest real-time class:
// a busy program of ordinary priority then never holds it or its drawing workers (which
// take its class when they start) off a core for a scheduler's slice, as one otherwise
// can at each wake. Its children start at the ordinary class. Where it may not, it asks
// for nice -10 through SDL, which asks RealtimeKit on a desktop; where that is refused
// too, it runs as it is. The frame's work is the same at any priority.
// On a single processor the class is not asked for: a machine too slow for the game's
// frames would then run nothing else.
void raiseGameThread() {
  cpu_set_t set;
  const bool several = sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1;
  gameThreadRealtime = several && liveTakeRealtime();
  const int realtimeRefused = several && !gameThreadRealtime ? errno : 0;
  if (!gameThreadRealtime && SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH) != 0) {
    sayNoPriority(several, realtimeRefused);
  }
}

// Whether a server takes a stream connection at `at`: FALSE only where it is sure that none
// does (the address refuses it, has no socket, or cannot be reached), the reason in *why.
bool listensAt(const sockaddr* at, socklen_t length, int* why) {
  const int fd = socket(at->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *why = errno;
    return *why != EAFNOSUPPORT;  // no such family here (IPv6 left out of the kernel)
  }
  const bool connected = connect(fd, at, length) == 0;
  *why = errno;
  ::close(fd);
  return connected ||
         (*why != ECONNREFUSED && *why != ENOENT && *why != ENETUNREACH && *why != EHOSTUNREACH && *why != ETIMEDOUT);
}

// Whether a server listens at a local socket (abstract when its path begins with '\0'):
// FALSE only where none does (the socket refuses, or there is none), the reason in *why.
bool socketListens(const char* path, size_t length, int* why) {
  sockaddr_un at{};
  if (length == 0 || length > sizeof at.sun_path) return true;
  at.sun_family = AF_UNIX;
  std::memcpy(at.sun_path, path, length);
  return listensAt(reinterpret_cast<const sockaddr*>(&at),
                   static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length), why);
}

// Whether a server listens at a TCP port of `host`, at any of its addresses: FALSE only where
// none does or the name has no address, the reason in *why.
bool tcpListens(const char* host, int port, std::string* why) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int looked = getaddrinfo(host, std::to_string(port).c_str(), &hints, &found);
  if (looked != 0) {
    *why = looked == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(looked);
    return false;
  }
  bool listens = false;
  int refused = 0;
  for (const addrinfo* a = found; a && !listens; a = a->ai_next) {
    int error = 0;
    listens = listensAt(a->ai_addr, a->ai_addrlen, &error);
    if (!refused || error != EAFNOSUPPORT) refused = error;  // a family this kernel lacks says less
  }
  freeaddrinfo(found);
  if (!listens) *why = std::strerror(refused);
  return listens;
}

// Xlib's own reading of a display's name: libxcb's, which libX11 loads.
using XcbParseDisplay = int (*)(const char*, char**, int*, int*);
XcbParseDisplay xcbParse() {
  static const auto parse = [] {
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    return xcb ? reinterpret_cast<XcbParseDisplay>(dlsym(xcb, "xcb_parse_display")) : nullptr;
  }();
  return parse;
}

// Where DISPLAY points, as Xlib reads it ([PROTOCOL/]HOST:NUMBER[.SCREEN]): FALSE where it
// does not parse.
struct XDisplayAt {
  std::string host;
  int number = 0, screen = 0;
  bool local = false;  // its server's socket in /tmp/.X11-unix
  bool tcp = false;    // its server's TCP port, 6000 + NUMBER
};
bool xDisplayAt(XDisplayAt* at) {
  const char* name = std::getenv("DISPLAY");
  char* host = nullptr;
  if (!name || !xcbParse() || !xcbParse()(name, &host, &at->number, &at->screen) || !host) {
    std::free(host);
    return false;
  }
  at->host = host;
  std::free(host);
  // A protocol named picks the connection itself: only the ones read here are asked after.
  const char* slash = std::strrchr(name, '/');
  const std::string protocol = slash ? std::string(name, slash) : "";
  const bool unixHost = at->host.empty() || at->host == "unix";
  at->local = unixHost && (protocol.empty() || protocol == "unix");
  at->tcp = !unixHost && (protocol.empty() || protocol == "tcp" || protocol == "inet" || protocol == "inet6");
  return true;
}

// Whether an X server listens where DISPLAY points, as Xlib connects to it: a local display's
// abstract socket, then its socket in /tmp/.X11-unix; another host's at its TCP port. FALSE
// only where it is sure that none does (or the name does not parse), the reason in *why.
bool xServerListens(std::string* why) {
  if (!xcbParse()) return true;
  XDisplayAt at;
  if (!xDisplayAt(&at)) {
    *why = "not a display's name ([HOST]:NUMBER[.SCREEN])";
    return false;
  }
  if (at.tcp) return tcpListens(at.host.c_str(), 6000 + at.number, why);
  if (!at.local) return true;
  char path[64];
  const int n = std::snprintf(path, sizeof path, "%c/tmp/.X11-unix/X%d", '\0', at.number);
  int refused = 0;
  const bool listens =
      socketListens(path, static_cast<size_t>(n), &refused) || socketListens(path + 1, std::strlen(path + 1), &refused);
  if (!listens) *why = std::strerror(refused);
  return listens;
}

// Whether the server DISPLAY points to lacks the screen that it names (Xlib then refuses the
// display with no reason of its own), the reason in *why: the server's screens are counted on
// a connection to the display with no screen named.
bool xScreenLacked(decltype(&XOpenDisplay) openDisplay, decltype(&XCloseDisplay) closeDisplay, std::string* why) {
  XDisplayAt at;
  if (!xDisplayAt(&at) || at.screen == 0) return false;
  const char* name = std::getenv("DISPLAY");
  const char* dot = std::strchr(std::strrchr(name, ':'), '.');
  Display* display = dot ? openDisplay(std::string(name, dot).c_str()) : nullptr;
  if (!display) return false;
  const int screens = ScreenCount(display);
  closeDisplay(display);
  if (at.screen < screens) return false;
  *why = "the X server has no screen " + std::to_string(at.screen) + " (it has " + std::to_string(screens) + ")";
  return true;
}

// How long a display whose server hangs up on a new connection while it listens on is tried
// again: an X server resets when its last client goes (a restart's program, its connection
// closed with the exec, meets that), and closes the connections it accepted meanwhile.
constexpr auto kDisplayRetry = std::chrono::seconds(5);
constexpr auto kDisplayRetryPause = std::chrono::milliseconds(20);

// Opens the X display DISPLAY names, as a probe, the connection in *held: FALSE with its
// name and the reason in err where it is refused or has no server. Xlib gives the reason
// in errno (no server to connect to) or as a line of its own on stderr (the server's refusal:
// "Authorization required, ..."): that line is taken into this one. A connection that the
// server hangs up on while it listens on is tried again for a few seconds.
bool xDisplayOpen(void** held, char* err, int errLen) {
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  auto openDisplay = x11 ? reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(x11, "XOpenDisplay")) : nullptr;
  auto closeDisplay = x11 ? reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(x11, "XCloseDisplay")) : nullptr;
  auto displayName = x11 ? reinterpret_cast<decltype(&XDisplayName)>(dlsym(x11, "XDisplayName")) : nullptr;
  if (!openDisplay || !closeDisplay || !displayName) return true;  // SDL's X11 driver says what it finds
  const auto until = std::chrono::steady_clock::now() + kDisplayRetry;
  bool screensCounted = false;
  for (;;) {
    const int said = memfd_create("xlib-said", MFD_CLOEXEC);
    const int terminal = said >= 0 ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0) : -1;
    if (terminal >= 0) dup2(said, STDERR_FILENO);
    Display* display = openDisplay(nullptr);
    if (terminal >= 0) {
      dup2(terminal, STDERR_FILENO);
      ::close(terminal);
    }
    char text[161] = "";
    const ssize_t n = said >= 0 ? pread(said, text, sizeof text - 1, 0) : 0;
    if (said >= 0) ::close(said);
    if (display) {
      *held = display;
      return true;
    }
    text[n > 0 ? n : 0] = '\0';
    text[std::strcspn(text, "\r\n")] = '\0';
    for (char* c = text; *c; ++c) {
      if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F) *c = '?';
    }
    // Xlib's errno may be left from any call of its own: the server's socket is asked itself.
    std::string why;
    bool gone = !text[0] && !xServerListens(&why);
    // The screens are counted once: the count's connection, closed, could be the server's last
    // client, whose going resets it again.
    if (!text[0] && !gone && !screensCounted) {
      screensCounted = true;
      gone = xScreenLacked(openDisplay, closeDisplay, &why);
    }
    const bool again = !text[0] && !gone && std::chrono::steady_clock::now() < until;
    if (!again) {
      const char* reason = text[0] ? text
                           : gone  ? why.c_str()
                                   : "the X server hangs up on every connection (tried for 5 s)";
      hostMessage(err, errLen, "--window: cannot open the X display '%s': %s", displayName(nullptr), reason);
      return false;
    }
    std::this_thread::sleep_for(kDisplayRetryPause);
  }
}

void xDisplayClose(void* held) {
  void* x11 = held ? dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD) : nullptr;
  auto closeDisplay = x11 ? reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(x11, "XCloseDisplay")) : nullptr;
  if (closeDisplay) closeDisplay(static_cast<Display*>(held));
  if (x11) dlclose(x11);
}

// Only X given: only SDL's X11 driver is tried (a Wayland one would say its own lines).
bool onlyXDriver() {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  return named ? std::strcmp(named, "x11") == 0 : !std::getenv("WAYLAND_DISPLAY");
}

// Whether the display the video driver opens is there: FALSE only where no server listens at
// its socket or port (X's, or the Wayland compositor's in XDG_RUNTIME_DIR).
bool displayThere() {
  std::string reason;
  if (onlyXDriver()) return xServerListens(&reason);
  int why = 0;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!wayland || !*wayland || (wayland[0] != '/' && !runtime)) return true;
  const std::string path = wayland[0] == '/' ? wayland : std::string(runtime) + "/" + wayland;
  return socketListens(path.c_str(), path.size(), &why);
}

}  // namespace

u32 liveCaptureAsk = 48000;

bool liveSdlStart(bool video, bool audio, void (*displayLost)(), char* err, int errLen) {
  const u32 want =
      (video ? SDL_INIT_VIDEO : 0) | (audio ? SDL_INIT_AUDIO : 0) | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
  // Game controllers' events come whether the window has the focus or not; the stop
  // signals stay the host's own (they end the run at a frame's end).
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL falls back to drawing off screen where there is no display: that only when asked
  // for by name (SDL_VIDEODRIVER=offscreen or dummy, a test rig's).
  const char* named = std::getenv("SDL_VIDEODRIVER");
  if (video && !named && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    hostMessage(err, errLen, "--window: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    return false;
  }
  if (video) liveDisplayWatch(displayLost);
  // Mesa writes its shader cache on a thread of the lowest priority (nice 19, SCHED_BATCH),
  // which a process's end waits for like any other: beside busy programs it waits seconds
  // for a core, and the program's end (a stop signal's among them) with it. The renderer's
  // few shaders are compiled afresh instead, unless the cache is asked for by name.
  if (video) setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  const bool onlyX = onlyXDriver();
  if (video && !named && onlyX) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // The probe's connection is held until SDL has its own: closed before, it could be the X
  // server's last client, whose going resets the server and closes SDL's connection with it.
  void* probe = nullptr;
  if (video && onlyX) {
    if (!xDisplayOpen(&probe, err, errLen)) return false;
  }
  // Sound starts on its own: a machine with a display and no sound driver still shows the
  // game (silent), and the sound device's open then says why.
  const bool started = SDL_Init(want & ~SDL_INIT_AUDIO) == 0;
  xDisplayClose(probe);
  if (!started) {
    hostMessage(err, errLen, "%s: %s", video ? "--window: no display to open a window on" : "--mic-device: no sound",
                SDL_GetError());
    return false;
  }
  subsystems = want & ~SDL_INIT_AUDIO;
  if (video) liveDisplayWatch(displayLost);  // again, should SDL have set its own
  if (video) raiseGameThread();
  audioRefusal.clear();
  snd_lib_error_set_handler(quietAlsa);
  if (audio) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      subsystems |= SDL_INIT_AUDIO;
    } else {
      audioRefusal = SDL_GetError();
    }
  }
  const char* driver = video ? SDL_GetCurrentVideoDriver() : nullptr;
  if (driver && !named && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    hostMessage(err, errLen, "--window: no display to open a window on");
    liveSdlStop();
    return false;
  }
  return true;
}

void liveSdlStop() {
  if (!subsystems) return;
  SDL_Quit();
  subsystems = 0;
}

const LiveWindow kLiveWindowSdl = {windowOpen, windowPicture, windowShow, windowToggleFullscreen,
                                   windowGone, windowRefused, windowClose};
const LiveSound kLiveSoundSdl = {soundOpen, soundPlay, soundQueued, soundGaps, soundCuts, soundPlayOut, soundClose};
const LiveControllers kLiveControllersSdl = {controllersOpen, controllersPoll, controllersRumble, controllersClose};
const LiveCapture kLiveCaptureSdl = {captureOpen, captureListen, captureTake, captureRateNow, captureClose};

extern "C" const LiveSdl* liveSdlDevices() {
  static const LiveSdl devices = {&kLiveWindowSdl, &kLiveSoundSdl, &kLiveControllersSdl, &kLiveCaptureSdl,
                                  liveSdlStart,    liveSdlStop,    displayThere};
  return &devices;
}

bool liveKeysParse(const char* text, std::vector<LiveKeyPush>* out, char* err, int errLen) {
  out->clear();
  const size_t length = strnlen(text, kLiveKeysMax + 1);
  if (length > kLiveKeysMax) {
    hostMessage(err, errLen, "QUIZ_HOST_LIVE_KEYS: longer than %zu bytes", kLiveKeysMax);
    return false;
  }
  const std::string all(text, length);
  auto space = [](char c) { return c == ' ' || c == '\t'; };
  for (size_t at = 0; at < all.size();) {
    size_t end = all.find(',', at);
    if (end == std::string::npos) end = all.size();
    std::string item = all.substr(at, end - at);
    at = end + 1;
    // "RETRACE KEY" or "RETRACE -KEY": a decimal retrace, blanks, one of SDL's key names.
    size_t i = 0;
    while (i < item.size() && space(item[i])) ++i;
    u64 retrace = 0;
    const size_t digits = i;
    for (; i < item.size() && item[i] >= '0' && item[i] <= '9' && retrace <= 0xFFFFFFFFull; ++i) {
      retrace = retrace * 10 + static_cast<u64>(item[i] - '0');
    }
    const size_t gap = i;
    while (i < item.size() && space(item[i])) ++i;
    size_t last = item.size();
    while (last > i && space(item[last - 1])) --last;
    const bool down = i >= last || item[i] != '-';
    const std::string name = item.substr(down ? i : i + 1, last - (down ? i : i + 1));
    if (gap == digits || retrace > 0xFFFFFFFFull || gap == i || name.empty() || name.size() > 63) {
      if (item.size() > 64) item = item.substr(0, 64) + "...";
      hostMessage(err, errLen, "QUIZ_HOST_LIVE_KEYS: '%s' is not 'RETRACE KEY'", item.c_str());
      return false;
    }
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) {
      hostMessage(err, errLen, "QUIZ_HOST_LIVE_KEYS: no key '%s'", name.c_str());
      return false;
    }
    out->push_back({static_cast<u32>(retrace), key, down});
  }
  return true;
}

bool liveHoldParse(const char* name, const char* text, u32 most, u32* ms, char* err, int errLen) {
  size_t places = 1;  // the most digits a number up to `most` takes
  for (u32 m = most; m >= 10; m /= 10) ++places;
  const size_t length = strnlen(text, places + 1);
  u32 n = 0;
  bool digits = length > 0 && length <= places;
  for (size_t i = 0; digits && i < length; ++i) {
    digits = text[i] >= '0' && text[i] <= '9';
    n = n * 10 + static_cast<u32>(text[i] - '0');
  }
  if (!digits || n < 1 || n > most) {
    hostMessage(err, errLen, "%s: '%.8s%s' is not a number of ms from 1 to %u", name, text,
                strnlen(text, 9) > 8 ? "..." : "", most);
    return false;
  }
  *ms = n;
  return true;
}
