// The live devices' back ends: each a small record of function pointers, so that the frame
// loop's side (live.cpp) does not care whether a window, a sound device or a controller is
// real (SDL, sdl.cpp), absent (the null records) or a test's recording.
#pragma once

#include <vector>

#include "common/types.h"
#include "platform/include/host.h"

// The picture VI shows, once a frame.
struct LiveWindow {
  // FALSE with a one-line reason in err when there is no display to open it on.
  bool (*open)(const char* title, char* err, int errLen);
  void (*show)(const u8* rgb, u32 width, u32 height);
  bool (*toggleFullscreen)();  // TRUE when the window is full screen after it
  bool (*gone)();              // the display has gone (asked when a quit event came)
  void (*close)();
};

// The mix played: 16-bit stereo frames at `rate`.
struct LiveSound {
  bool (*open)(u32 rate, char* err, int errLen);
  void (*play)(const s16* frames, u64 count);
  u64 (*queued)();  // frames handed over and not yet played
  u32 (*gaps)();    // times the device ran dry while the game kept on
  void (*close)();  // plays out what is queued first
};

// What the player did since the last poll: the pads' input, the microphone's push button,
// the window's keys and its closing.
struct LivePort {
  bool connected = false;
  HostPadInput input{};
};
struct LiveInput {
  LivePort ports[4];
  bool micButton = false;
  bool quit = false;          // the window was closed, or Esc pressed
  int fullscreenToggles = 0;  // F11 presses since the last poll (the frame loop takes them)
};
struct LiveControllers {
  bool (*open)(char* err, int errLen);
  // Takes the events that came since the last poll into `state` (kept between polls).
  void (*poll)(LiveInput* state);
  void (*rumble)(int port, bool on);
  void (*close)();
};

// A capture device as the microphone: mono float samples at its own rate.
struct LiveCapture {
  // `name` nullptr: the default device. FALSE with a one-line reason in err.
  bool (*open)(const char* name, u32* rate, char* err, int errLen);
  void (*listen)(bool on);                 // the device runs only while the game listens
  size_t (*take)(float* out, size_t max);  // samples captured since the last take
  bool (*present)();                       // the device is still there (polled once a frame)
  void (*close)();
};

extern const LiveWindow kLiveWindowNull;
extern const LiveSound kLiveSoundNull;
extern const LiveControllers kLiveControllersNull;
extern const LiveCapture kLiveCaptureNull;

// SDL's (sdl*.cpp), in a shared library of their own that the first live run loads (a
// headless run loads no SDL): its one entry, liveSdlDevices, hands over the records.
struct LiveSdl {
  const LiveWindow* window;
  const LiveSound* sound;
  const LiveControllers* controllers;
  const LiveCapture* capture;
  bool (*start)(bool video, bool audio, void (*displayLost)(), char* err, int errLen);
  void (*stop)();
};
extern "C" const LiveSdl* liveSdlDevices();
constexpr const char* kLiveSdlEntry = "liveSdlDevices";
extern const LiveWindow kLiveWindowSdl;
extern const LiveSound kLiveSoundSdl;
extern const LiveControllers kLiveControllersSdl;
extern const LiveCapture kLiveCaptureSdl;
// SDL's video and audio subsystems started for what is asked (FALSE, reason in err). Where
// the display's connection is lost, `displayLost` is called from inside the call that found
// it, on the thread that made it, and must not return.
bool liveSdlStart(bool video, bool audio, void (*displayLost)(), char* err, int errLen);
void liveSdlStop();
// The display's loss (sdl_display.cpp): the handler set for SDL's video driver once it runs,
// and whether the window's display has gone.
struct SDL_Window;
void liveDisplayWatch(void (*lost)());
bool liveDisplayGone(SDL_Window* window);

// The test rig's key presses (QUIZ_HOST_LIVE_KEYS): "RETRACE KEY" or "RETRACE -KEY" (its
// release), comma separated, KEY one of SDL's key names. FALSE with a one-line reason in err.
struct LiveKeyPush {
  u32 retrace;
  s32 key;  // SDL_Keycode
  bool down;
};
constexpr size_t kLiveKeysMax = 65536;
bool liveKeysParse(const char* text, std::vector<LiveKeyPush>* out, char* err, int errLen);

// A recording window: each picture shown is also written as DIR/frameNNNNNN.png, numbered
// by the frame (the test rig's view of what the window got), then handed to `inner`; each
// full-screen toggle adds "FRAME on" or "FRAME off" to DIR/fullscreen.txt.
LiveWindow liveWindowRecorded(const LiveWindow& inner, const char* dir);
