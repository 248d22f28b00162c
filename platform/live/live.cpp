// Live play: the frame loop's side of the live devices. It hands each frame VI shows to the
// window, the SND mix to the sound device and what a capture device hears to the microphone
// in slot 1; it turns the keyboard and the controllers into pad input, and paces the run to
// the television's retrace. The devices themselves are the records of devices.h.
#include "platform/live/live.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <setjmp.h>
#include <signal.h>
#include <time.h>
#include <soxr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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
bool playerTookOver = false;  // a key or a controller was touched: the pad script has ended
bool fullscreen = false;      // the window is full screen
HostLiveHeld heldBefore;      // as the run before a restart left them

// Pacing (LivePace): the run's schedule of frame ends.
LivePace pacer;
u32 lastRetrace = 0;
u64 lateFrames = 0;
HostLiveCounts countsBefore;  // the runs' before a restart
// Pictures: the frames drawn, so that one is shown only when it and the one before it were
// (the frame buffer shown may be the one drawn a frame earlier). Every frame is drawn when
// every picture is asked for (frames out, the recording window), however late.
bool everyPicture = false;
bool drawing = true, drawnLast = true;  // this frame is drawn, the one before it was
char summary[128];

// The microphone: the capture device's samples resampled to the microphone's rate.
struct SoxrDelete {
  void operator()(soxr* s) const { soxr_delete(s); }
};
std::unique_ptr<soxr, SoxrDelete> resampler;
u32 resamplerRate = 0;  // the capture device's rate it was made for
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
// What the sound device holds queued beyond its own buffer (8 ms) before it plays: a field
// and a half (25 ms), so that a frame may end 17 ms late before the sound runs dry, while a
// key's sound is heard about 40 ms after its press (a field at most until the keys are
// taken, the frame's work, the lead, the device's buffer: 54 ms at most).
u32 soundLead() { return soundRate() * 3 / 2 / 60; }

void mixToSound(const s16* frames, u64 count) { sound.play(frames, count); }

s64 nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// Sleeps to `due` on the steady clock (CLOCK_MONOTONIC) as an absolute time, so that a
// preemption between reading the clock and going to sleep does not push the wake-up later;
// a signal's wake-up sleeps on to the same time.
void sleepUntil(s64 due) {
  const timespec at{static_cast<time_t>(due / 1000000000), static_cast<long>(due % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

s64 fieldNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(fieldTime()).count(); }

// A frame ends at its retrace: the run keeps the schedule of the television's retraces
// (LivePace). The sound device's queue steers it by a little, so that the picture never
// runs ahead of the sound nor it far behind the picture.
s64 paceSchedule() {
  const u32 retrace = VIGetRetraceCount();
  const u32 fields = pacer.started ? retrace - lastRetrace : 0;
  lastRetrace = retrace;
  const u32 rate = soundRate();
  const s64 queued = static_cast<s64>(sound.queued());
  // Just after a field's mix is handed over, the lead and that field are queued.
  const s64 ahead = queued == 0 ? 0 : (queued - soundLead() - rate / 60) * 1000000000LL / rate;
  return pacer.schedule(nowNs(), fields, fieldNs(), ahead);
}

void applyInput() {
  // A pad script plays as an attract mode until a key or a controller is touched: from that
  // frame on the pads are the player's alone, whatever the script left on them.
  const bool takeOver = input.touched && !playerTookOver;
  if (takeOver) {
    playerTookOver = true;
    hostPadScriptStop();
  }
  input.touched = false;
  for (int p = 0; p < PAD_MAX_CONTROLLERS; ++p) {
    const LivePort& now = input.ports[p];
    LivePort& was = applied[p];
    // Before, only what changed is applied, so that the script plays on.
    if (takeOver || now.connected != was.connected) hostPadSetConnected(p, now.connected ? TRUE : FALSE);
    if (takeOver || std::memcmp(&now.input, &was.input, sizeof now.input) != 0) hostPadSet(p, now.input);
    was = now;
  }
  if (takeOver || input.micButton != micButton) {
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
    if (!resampler) continue;  // a device back at a rate that cannot be resampled: not heard
    out.resize(n * MIC_SAMPLE_RATE / std::min<u32>(resamplerRate, 4000) + 64);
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

// The resampler from the capture device's rate to the microphone's: the band kept as a
// sound file's resampling keeps it, flat to 4500 Hz, stopped from the microphone's half rate.
bool makeResampler(u32 rate, char* err, int errLen) {
  soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  quality.passband_end = 4500.0 / 5500.0;
  quality.stopband_begin = 1.0;
  soxr_error_t soxrErr = nullptr;
  resampler.reset(soxr_create(rate, MIC_SAMPLE_RATE, 1, &soxrErr, nullptr, &quality, nullptr));
  resamplerRate = resampler ? rate : 0;
  if (!resampler) hostMessage(err, errLen, "--mic-device: cannot resample %u Hz: %s", rate, soxrErr);
  return resampler != nullptr;
}

bool openCapture(const char* name, char* err, int errLen) {
  u32 rate = 0;
  if (!capture.open(name, &rate, err, errLen)) return false;
  if (!makeResampler(rate, err, errLen)) return false;
  micOpen = micPresent = true;
  hostMicSetDevice(1, HOST_MIC_PRESENT);
  hostAddPumpHook(micPump, nullptr);
  return true;
}

// The reason in err said on stderr with what follows from it, once: err is left empty.
void sayAndGoOn(char* err, const char* then) {
  std::fprintf(stderr, "quizmain: %s: %s\n", err, then);
  err[0] = '\0';
}

// The capture device --mic-device names as the microphone in slot 1. The system's default
// that cannot be opened (a machine without a capture device) leaves slot 1 without a
// microphone, as a console without one: said once, and the game plays on, as it does
// without a sound device. A device named that cannot be opened is refused.
bool startMicrophone(char* err, int errLen) {
  capture = *sdl->capture;
  const bool system = std::strcmp(asked.mic, "default") == 0;
  if (openCapture(system ? nullptr : asked.mic, err, errLen)) return true;
  if (!system) return false;
  sayAndGoOn(err, "the game plays without a microphone");
  capture.close();
  capture = kLiveCaptureNull;
  return true;
}

// ---- The display gone or not answering ----------------------------------------------
// A display can go at any time (the X server killed, the desktop logged out): Xlib finds it
// inside whatever call it was making and would end the program there, and nothing may be
// asked of the display after it. The game's thread talks to the display only in the window's
// work at a frame's end (showing the frame, taking the events), so a loss found there ends
// the run as Esc does, at that frame: the outputs put in place, the summary line, the
// program's end without closing the devices. One found while the window opens comes back to
// the open (openLost); a restarted program, whose display was there a moment before, then
// ends its run before its first frame. A display that stops answering (the X server
// stopped) holds the window's work: a stop signal then ends the run from the watch thread.
enum : int { kIdle, kInWindowWork, kTaken };  // the window's work; kTaken: the run is being ended
enum : int { kStarting, kRunning, kExiting };
std::atomic<int> windowWork{kIdle};
std::atomic<int> phase{kStarting};
std::atomic<bool> displayGone{false};
bool refusedAtStart = false;       // a restarted program's display refused the window: no frame is left
bool goneSaid = false;             // the display's loss at the start has been said
std::atomic<s64> workSince{0};     // when the window's work began (steady clock, ns)
std::atomic<s64> closingSince{0};  // when the devices' close began, 0 before
// The sound's play-out at the program's end: kPlayingOut while it waits, kSaid once it has
// played out or the cut has been said (by the close, or by the watch that ends the wait).
enum : int { kNotPlayingOut, kPlayingOut, kSaid };
std::atomic<int> playOut{kNotPlayingOut};
constexpr char kSoundCut[] = "quizmain: the sound device stopped taking sound: the end of the sound is cut\n";
std::atomic<int> exitStatus{0};
int signalAtExit = 0;  // the stop signal already received when the program began to end
pthread_t gameThread;
sigjmp_buf openLost;  // where the display's loss found while the window opens goes back to
// Read by the display's loss report, which may run in a fault's handler.
volatile sig_atomic_t opening = 0;

// How long the window's work may hold a stop signal, and the devices' close the program's end.
constexpr s64 kAnswerNs = 1'000'000'000;
constexpr s64 kCloseNs = 3'000'000'000;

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
  if (opening) siglongjmp(openLost, 1);
  if (phase == kStarting) {
    std::fputs("quizmain: --window: the display has gone\n", stderr);
    _exit(HOST_EXIT_BAD_OPTION);
  }
  if (phase == kExiting) _exit(exitStatus);
  if (windowWork.exchange(kTaken) == kTaken) park();  // the watch thread is ending the run
  endRun("the display has gone");
}

// A write to the X server's socket after the server has gone raises SIGPIPE, which would end
// the program before Xlib finds the loss. It is held on the game's thread while that talks to
// the display (the write fails, and Xlib's fatal I/O error ends the run as it should), and
// one that came meanwhile is taken before it is let through again.
void pipeSignalHold(bool hold) {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  if (hold) {
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    return;
  }
  const timespec now{};
  while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
  }
  pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
}

void windowWorkBegin() {
  workSince = nowNs();
  pipeSignalHold(true);
  windowWork = kInWindowWork;
}

void windowWorkEnd() {
  pipeSignalHold(false);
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
      if (signal && !signalAtExit) _exit(HOST_EXIT_SIGNAL_BASE + signal);
      if (closing && now - closing > kCloseNs) {
        // A play-out still waiting (its own bound passed on a busy machine) is cut by the end.
        if (playOut.exchange(kSaid) == kPlayingOut) {
          [[maybe_unused]] const ssize_t said = write(STDERR_FILENO, kSoundCut, sizeof kSoundCut - 1);
        }
        _exit(exitStatus);
      }
      continue;
    }
    if (phase != kRunning || windowWork != kInWindowWork || now - workSince < kAnswerNs) continue;
    if (!hostStopSignalReceived() && !displayGone) continue;
    int was = kInWindowWork;
    if (windowWork.compare_exchange_strong(was, kTaken)) endRun("the display does not answer");
  }
}

// Once a frame: the capture device pulled out is no microphone in slot 1 (the game's
// warning shows); one back, at the rate it had or another, is the microphone again.
void captureFollow() {
  const u32 rate = capture.rate();
  bool present = rate != 0;
  if (present && rate != resamplerRate) {
    char err[128];
    present = makeResampler(rate, err, sizeof err);
    if (!present) std::fprintf(stderr, "quizmain: %s\n", err);
  }
  if (present != micPresent) {
    micPresent = present;
    hostMicSetDevice(1, micPresent ? HOST_MIC_PRESENT : HOST_MIC_NONE);
  }
}

// ---- The real-time class, as the frames go ------------------------------------------
// A run granted the real-time class leaves it while it stays behind and takes it again once
// it keeps up (LiveRealtime): the game's thread here, the drawing workers after it, the sound
// device's thread (sdl.cpp) at its next pull.
LiveRealtime realtime;

bool realtimeNow() { return (sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) == SCHED_RR; }

void realtimeStart() {
  realtime = LiveRealtime{};
  realtime.granted = realtime.held = realtimeNow();
}

void realtimeFollow(bool late) {
  const u32 second = static_cast<u32>((1000000000 + fieldNs() / 2) / fieldNs());
  const LiveRealtime::Change change = realtime.frame(late, second);
  if (change == LiveRealtime::kKeep) return;
  if (change == LiveRealtime::kLeave) {
    const sched_param param{};
    sched_setscheduler(0, SCHED_OTHER | SCHED_RESET_ON_FORK, &param);
    std::fputs(
        "quizmain: --window: the run has been behind for a second: it leaves the real-time class until it "
        "keeps up\n",
        stderr);
  } else {
    if (!liveTakeRealtime()) {
      std::fprintf(stderr, "quizmain: --window: the run keeps up again: the real-time class is refused now: %s\n",
                   std::strerror(errno));
      realtime.granted = realtime.held = false;
      return;
    }
    std::fputs("quizmain: --window: the run keeps up again: it takes the real-time class again\n", stderr);
  }
  hostGxDrawWorkersFollowPriority();
}

void stopAll() {
  if (!live) return;
  live = false;
  // At the program's end the watch gives the devices' close 3 s, whatever they do.
  closingSince = nowNs();
  hostSndSetLiveSink(nullptr);
  playOut = kPlayingOut;
  const bool played = sound.playOut();
  if (playOut.exchange(kSaid) == kPlayingOut && !played) std::fputs(kSoundCut, stderr);
  sound.close();
  capture.close();
  controllers.close();
  // Nothing is asked of a display that has gone.
  if (!displayGone) {
    pipeSignalHold(true);
    window.close();
    sdl->stop();
    pipeSignalHold(false);
  }
  window = kLiveWindowNull;
  sound = kLiveSoundNull;
  controllers = kLiveControllersNull;
  capture = kLiveCaptureNull;
  resampler.reset();
  resamplerRate = 0;
  input = LiveInput{};
  for (LivePort& p : applied) p = LivePort{};
  micButton = playerTookOver = fullscreen = micOpen = micPresent = listening = everyPicture = false;
  drawing = drawnLast = true;
  pacer = LivePace{};
  lateFrames = 0;
}

// SDL's devices started and the window opened: 1, or 0 refused (the reason in err, nothing
// left open). The display lost meanwhile (found inside Xlib, or a renderer's library
// faulting on its dead connection) comes back here: -1, and nothing more is asked of it.
// A restarted program's display was there a moment before: one with no server left at its
// socket has gone (-1); one that is there and refuses says why (0).
int openDisplay(bool restarted, char* err, int errLen) {
  if (sigsetjmp(openLost, 1) != 0) {
    opening = false;
    return -1;
  }
  opening = true;
  int opened = 1;
  const bool started = sdl->start(asked.window, true, onDisplayLost, err, errLen);
  if (!started || (asked.window && !window.open("quizmain", err, errLen))) {
    opened = asked.window && restarted && !sdl->displayThere() ? -1 : 0;
    if (started && opened == 0) window.close(), sdl->stop();
  }
  opening = false;
  return opened;
}

// The display lost while the window opened. A first run stops, as without a display; a
// restarted program ends its run before its first frame (hostLiveDisplayGone), as a loss
// found at a frame's end ends it.
bool displayGoneAtStart(bool restarted) {
  displayGone = true;
  goneSaid = true;
  window = kLiveWindowNull;
  if (!restarted) {
    std::fputs("quizmain: --window: the display has gone\n", stderr);
    _exit(HOST_EXIT_BAD_OPTION);
  }
  std::fputs("quizmain: --window: the display has gone: the run ends\n", stderr);
  return true;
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
         "                      --frames does (the summary line counts the late frames and\n"
         "                      the sound gaps); no display: status 2\n"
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
  refusedAtStart = false;
  goneSaid = false;
  windowWork = kIdle;
  closingSince = 0;
  if (!loadSdl(asked.window ? "--window" : "--mic-device", err, errLen)) return false;
  const char* record = asked.window ? std::getenv("QUIZ_HOST_WINDOW_RECORD") : nullptr;
  window = asked.window ? *sdl->window : kLiveWindowNull;
  if (record) window = liveWindowRecorded(*sdl->window, record);
  const bool restarted = hostFramesRun() > 0;
  pipeSignalHold(true);
  const int opened = openDisplay(restarted, err, errLen);
  pipeSignalHold(false);
  // Lost on another thread as the window opened (that thread waits for good): as lost here.
  if (opened < 0 || (opened > 0 && displayGone)) return displayGoneAtStart(restarted);
  if (opened == 0) {
    window = kLiveWindowNull;
    if (!restarted) return false;
    // The run before had frames and outputs: it ends before its first frame, as at a loss.
    sayAndGoOn(err, "the run ends");
    refusedAtStart = true;
    return true;
  }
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
  // A restarted program goes on as the player left the run: the pad script stays ended, the
  // window full screen.
  if (heldBefore.player) {
    playerTookOver = true;
    hostPadScriptStop();
  }
  if (heldBefore.fullscreen && asked.window) fullscreen = window.toggleFullscreen();
  if (asked.window) {
    everyPicture = record || opts.framesOut;
    sound = *sdl->sound;
    if (!sound.open(soundRate(), soundLead(), err, errLen)) {
      // A machine without a sound device still plays the game, silent, as a console
      // without speakers does: said once, and the mix still goes to --audio-out.
      sayAndGoOn(err, "the game plays without sound");
      sound = kLiveSoundNull;
    }
    hostSndSetLiveSink(mixToSound);
    hostGxSetDrawing(TRUE);
    // The drawing workers are as many as a headless run has (as many as the processors the
    // run may use, at most 8, or QUIZ_DRAW_WORKERS): of the fixed counts, 8 had the fewest
    // late frames as an ordinary user beside busy loops, and fewer in all than a count
    // chosen as the frames went (docs/live.md).
    realtimeStart();
  }
  if (asked.mic && !startMicrophone(err, errLen)) {
    stopAll();
    return false;
  }
  phase = kRunning;
  return true;
}

bool hostLiveFrameEnd() {
  if (!live) return false;
  const s64 due = paceSchedule();
  const bool whole = asked.window && drawing && drawnLast;  // drawn and shown
  if (whole) {
    windowWorkBegin();
    u32 w, h;
    hostShownFrameSize(&w, &h);
    const LivePicture picture = window.picture(w, h);
    if (picture.pixels) {
      hostShownFrameInto(picture.pixels, picture.pitch, picture.pixelBytes, picture.lines);
      window.show(due);
    }
    windowWorkEnd();
  }
  const s64 ended = nowNs();
  const LivePace::End end = pacer.end(ended, fieldNs());
  if (end.late) ++lateFrames;
  if (asked.window) {
    realtimeFollow(end.late);
    drawnLast = drawing;
    drawing = end.draw || everyPicture;
    hostGxSetDrawing(drawing ? TRUE : FALSE);
  }
  sleepUntil(pacer.due);
  // The player's input is taken at the retrace, as late as can be before the next frame
  // reads it.
  windowWorkBegin();
  controllers.poll(&input);
  for (; input.fullscreenToggles > 0; --input.fullscreenToggles) fullscreen = window.toggleFullscreen();
  // A quit that came of the display going (a Wayland compositor's connection closed).
  if (input.quit && window.gone()) displayGone = true;
  windowWorkEnd();
  // A request of the window's that the display refused (the window destroyed by another
  // client): the run ends as when the window is closed.
  if (const char* why = window.refused(); why && !input.quit) {
    std::fprintf(stderr, "quizmain: --window: the display refused a request for the window (%s): the run ends\n", why);
    input.quit = true;
  }
  applyInput();
  if (micOpen) captureFollow();
  return input.quit;
}

void hostLiveStop() { stopAll(); }

bool hostLiveDisplayGone() {
  // Lost on another thread since the start: the run ends before its first frame, and says why.
  if (displayGone && !goneSaid) {
    goneSaid = true;
    std::fputs("quizmain: --window: the display has gone: the run ends\n", stderr);
  }
  return displayGone || refusedAtStart;
}

void hostLiveExit(int status) {
  std::fflush(stdout);
  if (displayGone || windowWork == kTaken) _exit(status);
  exitStatus = status;
  signalAtExit = hostStopSignalReceived();
  phase = kExiting;
  std::exit(status);
}

HostLiveCounts hostLiveCounts() {
  if (!pacer.started && !countsBefore.any) return {};
  return {countsBefore.late + lateFrames, countsBefore.gaps + sound.gaps(), countsBefore.cuts + sound.cuts(), true};
}

void hostLiveCountsContinue(const HostLiveCounts& before) { countsBefore = before; }

HostLiveHeld hostLiveHeld() { return {playerTookOver, fullscreen}; }

void hostLiveHeldContinue(const HostLiveHeld& before) { heldBefore = before; }

const char* hostLiveSummary() {
  const HostLiveCounts c = hostLiveCounts();
  if (!c.any) return "";
  int n = std::snprintf(summary, sizeof summary, ", late frames %llu", static_cast<unsigned long long>(c.late));
  const auto room = [&] { return sizeof summary - static_cast<size_t>(n); };
  if (c.gaps) n += std::snprintf(summary + n, room(), ", sound gaps %llu", static_cast<unsigned long long>(c.gaps));
  if (c.cuts) std::snprintf(summary + n, room(), ", sound cut %llu", static_cast<unsigned long long>(c.cuts));
  return summary;
}

void hostLiveRumble(int port, u32 command) {
  if (live) controllers.rumble(port, command == PAD_MOTOR_RUMBLE);
}
