// The live devices' back ends: each a small record of function pointers, so that the frame
// loop's side (live.cpp) does not care whether a window, a sound device or a controller is
// real (SDL, sdl.cpp), absent (the null records) or a test's recording.
#pragma once

#include <vector>

#include "common/types.h"
#include "platform/include/host.h"

// Where a window takes the picture VI shows: `lines` lines (the picture's height, or the
// height the window shows it at, stretched) of `pitch` bytes, each pixel `pixelBytes` bytes
// as hostGxXfbToRgb writes them (3 or 4). pixels nullptr: nowhere, nothing is shown.
struct LivePicture {
  u8* pixels = nullptr;
  size_t pitch = 0;
  u32 pixelBytes = 3;
  u32 lines = 0;
};

// The picture VI shows, once a frame: the frame loop writes it in place, then shows it.
struct LiveWindow {
  // FALSE with a one-line reason in err when there is no display to open it on.
  bool (*open)(const char* title, char* err, int errLen);
  // Where to write a picture of `width` x `height` pixels.
  LivePicture (*picture)(u32 width, u32 height);
  // Shows the picture written, scaled to the window: on the display's retrace where it
  // offers one and that retrace comes before `due` (the frame's end on the steady clock, in
  // ns), else at once.
  void (*show)(s64 due);
  bool (*toggleFullscreen)();  // TRUE when the window is full screen after it
  bool (*gone)();              // the display has gone (asked when a quit event came)
  // The first of the window's requests the display refused (the window destroyed by another
  // client): its error, nullptr while there was none.
  const char* (*refused)();
  void (*close)();
};

// The mix played: 16-bit stereo frames at `rate`.
struct LiveSound {
  // The device starts (and starts again after running dry) once `lead` frames are queued
  // beyond its own buffer.
  bool (*open)(u32 rate, u32 lead, char* err, int errLen);
  void (*play)(const s16* frames, u64 count);
  u64 (*queued)();  // frames handed over and not yet played
  u32 (*gaps)();    // times the device ran dry while the game kept on
  u32 (*cuts)();    // times the oldest sound was cut, the device taking it too slowly
  // Plays out what is queued, before the close; FALSE when the device stopped taking it in
  // the time that takes (2 s at most) and the rest was cut.
  bool (*playOut)();
  void (*close)();  // waits for the device's thread, as long as the device holds it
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
  bool touched = false;       // a key (F11 aside), a controller's button or stick was pressed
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
  // The rate the device runs at, 0 while it is not there (polled once a frame): one that
  // comes back may run at another.
  u32 (*rate)();
  void (*close)();
};
// The rate a capture device is asked for (it may give another): 48000 Hz.
extern u32 liveCaptureAsk;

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
  // Whether the display is there: FALSE only where no server listens at its socket or port.
  bool (*displayThere)();
};
extern "C" const LiveSdl* liveSdlDevices();
constexpr const char* kLiveSdlEntry = "liveSdlDevices";
extern const LiveWindow kLiveWindowSdl;
extern const LiveSound kLiveSoundSdl;
extern const LiveControllers kLiveControllersSdl;
extern const LiveCapture kLiveCaptureSdl;
// SDL's video and audio subsystems started for what is asked (FALSE, reason in err). An X
// server that hangs up on the connection while it listens on (it resets as its last client
// goes) is tried again for a few seconds. Where
// the display's connection is lost, `displayLost` is called from inside the call that found
// it (or the fault it met there), on the thread that made it, and must not return.
bool liveSdlStart(bool video, bool audio, void (*displayLost)(), char* err, int errLen);
void liveSdlStop();
// The display's loss (sdl_display.cpp): the handlers set for SDL's video driver, before it
// opens the display and again once it runs; whether the window's display has gone; the
// first request of the window's the display refused (nullptr none). liveDisplayGuard(window)
// takes a fault on this thread, while the X connection of `window` has hung up, for the
// display's loss until liveDisplayGuard(nullptr).
struct SDL_Window;
void liveDisplayWatch(void (*lost)());
bool liveDisplayGone(SDL_Window* window);
const char* liveDisplayRefused();
void liveDisplayGuard(SDL_Window* window);

// The test rig's key presses (QUIZ_HOST_LIVE_KEYS): "RETRACE KEY" or "RETRACE -KEY" (its
// release), comma separated, KEY one of SDL's key names. FALSE with a one-line reason in err.
struct LiveKeyPush {
  u32 retrace;
  s32 key;  // SDL_Keycode
  bool down;
};
constexpr size_t kLiveKeysMax = 65536;
bool liveKeysParse(const char* text, std::vector<LiveKeyPush>* out, char* err, int errLen);

// A test's hold on SDL's sound device: while held, the device takes nothing from its queue (its
// pulls take SDL's lock of the device), so that the queue is seen as it is at one moment.
void liveSoundHold(bool hold);

// The test rig's holds, in ms from 1 to `most`: on each frame (QUIZ_HOST_LIVE_FRAME_HOLD, each
// frame's input taken that much later, so that a run falls behind however fast the machine;
// 1000 at most) and on the sound's play-out at the program's end (QUIZ_HOST_LIVE_PLAYOUT_HOLD,
// its return taken that much later, as on a machine too busy to wake it; 10000 at most).
// FALSE with a one-line reason in err, naming `name`.
constexpr u32 kLiveHoldMostMs = 1000;
constexpr u32 kLivePlayOutHoldMostMs = 10000;
bool liveHoldParse(const char* name, const char* text, u32 most, u32* ms, char* err, int errLen);

// A recording window: each picture shown is also written as DIR/frameNNNNNN.png, numbered
// by the frame (the test rig's view of what the window got), then handed to `inner`; each
// full-screen toggle adds "FRAME on" or "FRAME off" to DIR/fullscreen.txt.
LiveWindow liveWindowRecorded(const LiveWindow& inner, const char* dir);

// The pace of a live run, on the steady clock (ns): frame N ends at its retraces' time after
// the first frame's end, one schedule from the start, so that a late frame is caught up by
// the frames after it (drawn no picture while the run is half a field or more behind) rather
// than slowing the game: a late frame costs pictures, not time, and the sound queued ahead
// of the device does not run dry. A run a quarter of a second behind (the process stopped,
// the machine suspended) takes up the schedule from where it is. `ahead` is how far the
// sound queued runs ahead of its lead (ns; the sound device's clock is not the machine's):
// the schedule follows it by at most 0.1 % (a sound card's clock is off by far less; sound
// that a device takes slower still is dropped beyond a quarter of a second queued).
struct LivePace {
  // The time the frame ends that ends at `now` after `fields` more retraces of `field` ns.
  s64 schedule(s64 now, u32 fields, s64 field, s64 ahead);
  struct End {
    bool late;  // the frame ended past its time
    bool draw;  // the next frame is drawn
  };
  // The frame ended at `now`: the run sleeps until `due` after it.
  End end(s64 now, s64 field);
  bool started = false;
  s64 due = 0;
};

// This thread takes the lowest real-time class, its children starting at the ordinary one
// (FALSE refused, the reason in errno).
bool liveTakeRealtime();

// Whether a run granted the real-time class holds it. The class runs the run's threads the
// moment they wake beside busy programs; where the run stays behind anyway, nothing bounds
// the processor time it holds there (a second of frames late in a row: it leaves it); once
// it keeps up (a second of frames in time in a row) it takes it again.
struct LiveRealtime {
  enum Change { kKeep, kLeave, kTake };
  // A frame ended, late or not, of `second` frames a second.
  Change frame(bool late, u32 second);
  bool granted = false;  // the run had the class at its start
  bool held = false;
  u32 inRow = 0;  // frames in a row that tell against the class held (late in it, in time out of it)
};
