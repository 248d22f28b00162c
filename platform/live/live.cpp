// Live play: the frame loop's side of the live devices. It hands each frame VI shows to the
// window, the SND mix to the sound device and what a capture device hears to the microphone
// in slot 1; it turns the keyboard and the controllers into pad input, and paces the run to
// the television's retrace. The devices themselves are the records of devices.h.
#include "platform/live/live.h"

#include <dlfcn.h>
#include <pthread.h>
#include <soxr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/internal.h"
#include "platform/include/gx.h"
#include "platform/include/mic.h"
#include "platform/include/pad.h"
#include "platform/include/vi.h"
#include "platform/live/devices.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Asked {
  bool window = false;
  const char* mic = nullptr;  // --mic-device NAME ("default": the system's default)
};
Asked asked;

// SDL's devices, once the first live run has loaded their library.
const LiveSdl* sdl = nullptr;

bool loadSdl(const char* option, char* err, int errLen) {
  if (sdl) return true;
  void* library = dlopen(QUIZ_LIVE_SDL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  using Entry = const LiveSdl* (*)();
  const Entry entry = library ? reinterpret_cast<Entry>(dlsym(library, kLiveSdlEntry)) : nullptr;
  if (!entry) {
    hostMessage(err, errLen, "%s: cannot load the live devices: %s", option, dlerror());
    return false;
  }
  sdl = entry();
  return true;
}

LiveWindow window = kLiveWindowNull;
LiveSound sound = kLiveSoundNull;
LiveControllers controllers = kLiveControllersNull;
LiveCapture capture = kLiveCaptureNull;

bool live = false;  // a device is open: the run keeps the television's pace
LiveInput input;
LivePort applied[PAD_MAX_CONTROLLERS];
bool micButton = false;

// Pacing: each frame ends no earlier than its retraces' time after the one before it.
Clock::time_point deadline;
bool started = false;
u32 lastRetrace = 0;
u64 lateFrames = 0;
char summary[64];

// The microphone: the capture device's samples resampled to the microphone's rate.
struct SoxrDelete {
  void operator()(soxr* s) const { soxr_delete(s); }
};
std::unique_ptr<soxr, SoxrDelete> resampler;
bool micOpen = false, micPresent = false, listening = false;

// The time of a field: 59.94 Hz (60 Hz sets the virtual clock, 1000/1001 of it the real
// one) but for PAL's 50 Hz.
Clock::duration fieldTime() {
  using namespace std::chrono;
  return VIGetTvFormat() == VI_PAL ? Clock::duration(duration_cast<Clock::duration>(milliseconds(20)))
                                   : duration_cast<Clock::duration>(nanoseconds(1001000000LL / 60));
}

constexpr u32 kMixRate = 32000;
// The mix's frames a field of virtual time holds, played over a field of real time: the
// device runs at the mix's 32000 Hz x (real field rate / virtual field rate).
u32 soundRate() { return VIGetTvFormat() == VI_PAL ? kMixRate : kMixRate * 1000 / 1001; }

void mixToSound(const s16* frames, u64 count) { sound.play(frames, count); }

// A frame ends at its retrace: the run waits for the time its retraces take on the
// television. One that ends past that time is late and the next frames count on from its
// end, as on the console a frame that misses its retrace shows a retrace later. The sound
// device's queue steers it by a little, so that the picture never runs ahead of it nor it
// far behind the picture (the sound card's clock is not the machine's).
void pace() {
  const Clock::time_point now = Clock::now();
  const u32 retrace = VIGetRetraceCount();
  if (!started) {
    started = true;
    deadline = now;
    lastRetrace = retrace;
    return;
  }
  const u32 fields = retrace - lastRetrace;
  lastRetrace = retrace;
  deadline += fieldTime() * fields;
  const u64 queued = sound.queued();
  const u64 field = soundRate() / 60;
  if (queued > 3 * field) deadline += std::chrono::milliseconds(1);
  if (now > deadline) {
    ++lateFrames;
    deadline = now;
    return;
  }
  std::this_thread::sleep_until(deadline);
}

void applyInput() {
  for (int p = 0; p < PAD_MAX_CONTROLLERS; ++p) {
    const LivePort& now = input.ports[p];
    LivePort& was = applied[p];
    // Only what changed is applied, so that a pad script plays on until a key or a
    // controller is touched.
    if (now.connected != was.connected) hostPadSetConnected(p, now.connected ? TRUE : FALSE);
    if (std::memcmp(&now.input, &was.input, sizeof now.input) != 0) hostPadSet(p, now.input);
    was = now;
  }
  if (input.micButton != micButton) {
    micButton = input.micButton;
    hostMicSetButton(1, micButton ? TRUE : FALSE);
  }
}

// At every pump point: the capture device runs while the game listens, and what it heard
// reaches the microphone resampled to 11000 Hz at the level a sound file gets.
void micPump(void*) {
  const bool on = MICIsActive(1) != FALSE;
  if (on != listening) {
    listening = on;
    capture.listen(on);
  }
  float in[2048];
  std::vector<float> out;
  std::vector<s16> mic;
  for (size_t n; (n = capture.take(in, std::size(in))) > 0;) {
    out.resize(n * MIC_SAMPLE_RATE / 4000 + 64);
    const float* at = in;
    while (n > 0) {
      size_t used = 0, done = 0;
      soxr_process(resampler.get(), at, n, &used, out.data(), out.size(), &done);
      for (size_t i = 0; i < done; ++i) mic.push_back(hostSoundToMic(out[i]));
      at += used;
      n -= used;
      if (used == 0 && done == 0) break;
    }
  }
  // Two seconds waiting is as far as the game may fall behind the room: beyond it the
  // newest sound is left out rather than heard ever later.
  if (!mic.empty() && hostMicPendingSamples() < 2u * MIC_SAMPLE_RATE) {
    hostMicFeed(mic.data(), static_cast<u32>(mic.size()));
  }
}

bool openCapture(const char* name, char* err, int errLen) {
  u32 rate = 0;
  if (!capture.open(name, &rate, err, errLen)) return false;
  // The band kept as a sound file's resampling keeps it: flat to 4500 Hz, stopped from the
  // microphone's half rate.
  soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  quality.passband_end = 4500.0 / 5500.0;
  quality.stopband_begin = 1.0;
  soxr_error_t soxrErr = nullptr;
  resampler.reset(soxr_create(rate, MIC_SAMPLE_RATE, 1, &soxrErr, nullptr, &quality, nullptr));
  if (!resampler) {
    hostMessage(err, errLen, "--mic-device: cannot resample %u Hz: %s", rate, soxrErr);
    return false;
  }
  micOpen = micPresent = true;
  hostMicSetDevice(1, HOST_MIC_PRESENT);
  hostAddPumpHook(micPump, nullptr);
  return true;
}

// ---- The display gone or not answering ----------------------------------------------
// A display can go at any time (the X server killed, the desktop logged out): Xlib finds it
// inside whatever call it was making and would end the program there, and nothing may be
// asked of the display after it. The game's thread talks to the display only in the window's
// work at a frame's end (showing the frame, taking the events), so a loss found there ends
// the run as Esc does, at that frame: the outputs put in place, the summary line, the
// program's end without closing the devices. A display that stops answering (the X server
// stopped) holds the window's work: a stop signal then ends the run from the watch thread.
enum : int { kIdle, kInWindowWork, kTaken };  // the window's work; kTaken: the run is being ended
enum : int { kStarting, kRunning, kExiting };
std::atomic<int> windowWork{kIdle};
std::atomic<int> phase{kStarting};
std::atomic<bool> displayGone{false};
std::atomic<s64> workSince{0};     // when the window's work began (steady clock, ns)
std::atomic<s64> closingSince{0};  // when the display's close began, 0 before
std::atomic<int> exitStatus{0};
int signalAtExit = 0;  // the stop signal already received when the program began to end
pthread_t gameThread;

// How long the window's work may hold a stop signal, and the display's close the program's end.
constexpr s64 kAnswerNs = 1'000'000'000;
constexpr s64 kCloseNs = 3'000'000'000;

s64 nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

[[noreturn]] void park() {
  for (;;) pause();
}

// Ends the run at this frame on behalf of a display that cannot be used any more.
[[noreturn]] void endRun(const char* why) {
  std::fprintf(stderr, "quizmain: --window: %s: the run ends\n", why);
  hostEndRunNow();
}

// The back end's report, from inside the call that found the display gone, on the thread
// that made it: it never returns into that call.
void onDisplayLost() {
  displayGone = true;
  // Another thread waits here; the game's thread ends the run at its window's work.
  if (!pthread_equal(pthread_self(), gameThread)) park();
  if (phase == kStarting) {
    std::fputs("quizmain: --window: the display has gone\n", stderr);
    _exit(HOST_EXIT_BAD_OPTION);
  }
  if (phase == kExiting) _exit(exitStatus);
  if (windowWork.exchange(kTaken) == kTaken) park();  // the watch thread is ending the run
  endRun("the display has gone");
}

void windowWorkBegin() {
  workSince = nowNs();
  windowWork = kInWindowWork;
}

void windowWorkEnd() {
  int was = kInWindowWork;
  if (!windowWork.compare_exchange_strong(was, kIdle)) park();  // the watch thread ends the run
  if (displayGone) {
    windowWork = kTaken;
    endRun("the display has gone");
  }
}

// Every tenth of a second: a stop signal held up by a display that does not answer ends the
// run; the program's end waits on the display's close a few seconds at most.
void watch() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const s64 now = nowNs();
    if (phase == kExiting) {
      const s64 closing = closingSince;
      const int signal = hostStopSignalReceived();
      if ((closing && now - closing > kCloseNs) || (signal && !signalAtExit)) _exit(exitStatus);
      continue;
    }
    if (phase != kRunning || windowWork != kInWindowWork || now - workSince < kAnswerNs) continue;
    if (!hostStopSignalReceived() && !displayGone) continue;
    int was = kInWindowWork;
    if (windowWork.compare_exchange_strong(was, kTaken)) endRun("the display does not answer");
  }
}

void stopAll() {
  if (!live) return;
  live = false;
  hostSndSetLiveSink(nullptr);
  sound.close();
  capture.close();
  controllers.close();
  closingSince = nowNs();
  // Nothing is asked of a display that has gone.
  if (!displayGone) {
    window.close();
    sdl->stop();
  }
  window = kLiveWindowNull;
  sound = kLiveSoundNull;
  controllers = kLiveControllersNull;
  capture = kLiveCaptureNull;
  input = LiveInput{};
  for (LivePort& p : applied) p = LivePort{};
  micButton = started = micOpen = micPresent = listening = false;
  lateFrames = 0;
}

}  // namespace

void hostLiveOptionsReset() { asked = Asked{}; }

int hostLiveOption(const char* arg, const char* value, char* err, int errLen) {
  if (std::strcmp(arg, "--window") == 0) {
    asked.window = true;
    return 1;
  }
  if (std::strcmp(arg, "--mic-device") == 0) {
    if (!value || !*value) {
      hostMessage(err, errLen, "option %s needs a value (a capture device's name, or default)", arg);
      return -1;
    }
    asked.mic = value;
    return 2;
  }
  return 0;
}

const char* hostLiveUsage() {
  return "\n"
         "Playing live:\n"
         "  --window            show the game in a window (4:3, scaled with it; F11 full\n"
         "                      screen), paced to the television's 59.94 Hz (50 Hz PAL), its\n"
         "                      sound on the sound device, the keyboard as pad 1 and game\n"
         "                      controllers as pads 1 to 4, plugged and pulled as it runs;\n"
         "                      closing it, Esc or the display going away ends the run as\n"
         "                      --frames does (the summary line counts the late frames); no\n"
         "                      display: status 2\n"
         "  --mic-device NAME   a capture device as the microphone in slot 1 (default: the\n"
         "                      system's default device), heard while the game listens;\n"
         "                      pulled out and plugged in as the device goes and comes\n"
         "Keys (pad 1): arrows the + pad, Enter START, X A, Z B, C X (the button), S Y,\n"
         "  D Z, Q L, W R, I J K L the stick, T F G H the C stick; Space the microphone's\n"
         "  push button (a controller's left shoulder too). B+X+START held resets.\n"
         "Controllers: A B X Y and START as named, the + pad, both sticks, the triggers as L\n"
         "  and R (their click past nine tenths), the right shoulder Z; rumble.\n";
}

bool hostLiveStart(const HostOptions& opts, char* err, int errLen) {
  if (!asked.window && !asked.mic) return true;
  if (asked.mic && opts.mic) {
    hostMessage(err, errLen, "--mic-device and --mic both name the microphone in slot 1: give one");
    return false;
  }
  gameThread = pthread_self();
  phase = kStarting;
  displayGone = false;
  windowWork = kIdle;
  closingSince = 0;
  if (!loadSdl(asked.window ? "--window" : "--mic-device", err, errLen)) return false;
  if (!sdl->start(asked.window, true, onDisplayLost, err, errLen)) return false;
  live = true;
  static bool stopAtExit = false;
  if (!stopAtExit) std::atexit(stopAll);
  stopAtExit = true;
  static bool watching = false;
  if (asked.window && !watching) std::thread(watch).detach();
  watching = watching || asked.window;
  // Port 1 is the keyboard's: plugged in, as at power-on; controllers come and go.
  input.ports[0].connected = applied[0].connected = true;
  controllers = *sdl->controllers;
  if (!controllers.open(err, errLen)) {
    stopAll();
    return false;
  }
  if (asked.window) {
    window = *sdl->window;
    if (const char* dir = std::getenv("QUIZ_HOST_WINDOW_RECORD")) window = liveWindowRecorded(*sdl->window, dir);
    sound = *sdl->sound;
    if (!window.open("quizmain", err, errLen)) {
      stopAll();
      return false;
    }
    if (!sound.open(soundRate(), err, errLen)) {
      // A machine without a sound device still plays the game, silent, as a console
      // without speakers does: said once, and the mix still goes to --audio-out.
      std::fprintf(stderr, "quizmain: %s: the game plays without sound\n", err);
      err[0] = '\0';
      sound = kLiveSoundNull;
    }
    hostSndSetLiveSink(mixToSound);
    hostGxSetDrawing(TRUE);
  }
  if (asked.mic) {
    capture = *sdl->capture;
    if (!openCapture(std::strcmp(asked.mic, "default") == 0 ? nullptr : asked.mic, err, errLen)) {
      stopAll();
      return false;
    }
  }
  phase = kRunning;
  return true;
}

bool hostLiveFrameEnd() {
  if (!live) return false;
  windowWorkBegin();
  if (asked.window) {
    hostGxSetDrawing(TRUE);  // every frame is drawn: the window shows each
    std::vector<u8> rgb;
    u32 w, h;
    hostShownFrameRgb(rgb, &w, &h);
    window.show(rgb.data(), w, h);
  }
  controllers.poll(&input);
  for (; input.fullscreenToggles > 0; --input.fullscreenToggles) window.toggleFullscreen();
  // A quit that came of the display going (a Wayland compositor's connection closed).
  if (input.quit && window.gone()) displayGone = true;
  windowWorkEnd();
  applyInput();
  if (micOpen && capture.present() != micPresent) {
    micPresent = !micPresent;
    hostMicSetDevice(1, micPresent ? HOST_MIC_PRESENT : HOST_MIC_NONE);
  }
  pace();
  return input.quit;
}

void hostLiveStop() { stopAll(); }

void hostLiveExit(int status) {
  std::fflush(stdout);
  if (displayGone || windowWork == kTaken) _exit(status);
  exitStatus = status;
  signalAtExit = hostStopSignalReceived();
  phase = kExiting;
  std::exit(status);
}

const char* hostLiveSummary() {
  if (!started) return "";
  const u32 gaps = sound.gaps();
  if (gaps) {
    std::snprintf(summary, sizeof summary, ", late frames %llu, sound gaps %u",
                  static_cast<unsigned long long>(lateFrames), gaps);
  } else {
    std::snprintf(summary, sizeof summary, ", late frames %llu", static_cast<unsigned long long>(lateFrames));
  }
  return summary;
}

void hostLiveRumble(int port, u32 command) {
  if (live) controllers.rumble(port, command == PAD_MOTOR_RUMBLE);
}
