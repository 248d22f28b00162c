// Live play: the host's second back end, a window for VI, the keyboard and game controllers
// for PAD, the speakers for the SND mix and a capture device as the microphone in slot 1.
// Headless stays the default: none of this runs unless an option asks for it. These are the
// points where the host's headless code hands over to it.
#pragma once

#include "common/types.h"
#include "platform/include/host.h"

// Options: before a parse, nothing live is asked for. hostLiveOption looks at one argument
// (and the value after it, nullptr when there is none): 0 not a live option, 1 taken alone,
// 2 taken with its value, -1 refused with a one-line message in err.
void hostLiveOptionsReset();
int hostLiveOption(const char* arg, const char* value, char* err, int errLen);
const char* hostLiveUsage();
// Opens the devices the options asked for (nothing for a headless run). FALSE with a one-line
// message in err when one cannot be opened (no display, no such capture device).
bool hostLiveStart(const HostOptions& opts, char* err, int errLen);
// At each frame's end: shows the frame, takes the player's input and waits for the frame's
// retrace. TRUE once the player has closed the window (the run ends at this frame).
bool hostLiveFrameEnd();
// Closes the devices hostLiveStart opened (also done at the program's exit).
void hostLiveStop();
// TRUE once the display has gone, or a restarted program's display refused its window: a
// restarted program whose display went or refused it as it opened the window has no frame
// left to run. A loss not said yet is said here, in one line.
bool hostLiveDisplayGone();
// Ends the program with `status` once the run's outputs are in place. The live devices close
// first, but for a display that has gone or stopped answering: nothing more is asked of it
// (the program ends without closing them), and a close that hangs ends in a few seconds.
[[noreturn]] void hostLiveExit(int status);
// What the summary line adds for a live run ("" for a headless one): ", late frames N".
const char* hostLiveSummary();
// The summary's counts of the run so far, the runs before a restart's included (`any`
// false for a headless run); a restarted program goes on from those its run before had.
struct HostLiveCounts {
  u64 late = 0, gaps = 0, cuts = 0;
  bool any = false;
};
HostLiveCounts hostLiveCounts();
void hostLiveCountsContinue(const HostLiveCounts& before);
// What else of live play a restart carries: the pads the player's (a key or a controller
// touched: the pad script ended) and the window full screen. A restarted program's window
// opens as the run before left it.
struct HostLiveHeld {
  bool player = false, fullscreen = false;
};
HostLiveHeld hostLiveHeld();
void hostLiveHeldContinue(const HostLiveHeld& before);
// A pad's motor command, as PADControlAllMotors hands it to a plugged controller.
void hostLiveRumble(int port, u32 command);
