// Controllers: per-port scripted state read back by PADRead, clamping, port resets and
// recorded motor commands.
#include "platform/include/pad.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/host/internal.h"
#include "platform/include/host.h"
#include "script.h"
#include "platform/include/vi.h"
#include "platform/live/live.h"

namespace {

struct Port {
  bool connected;  // a controller is plugged in
  // PADRead reports no controller until this is set, so a pad plugged in during play stays unseen
  // until PADInit, PADReset or PADRecalibrate.
  bool found;      // ... and the library has found it (after a reset of the port)
  s8 injectedErr;
  HostPadInput input;
  u32 resets;
  u32 recalibrates;
  u32 motor;
  u32 motorStarts;  // times the motor went from stopped to rumbling
};
Port ports[PAD_MAX_CONTROLLERS];
std::vector<HostPadMotorCall> motorCalls;
// Entries must be in order of frame: both cursors stop at the first one that lies ahead, and
// whatever follows it waits.
std::vector<PadScriptEntry> script;
size_t scriptNext = 0;
size_t coverNext = 0;  // the disc cover's lines play by frame, whether the pads are read or not

bool validPort(int port) { return port >= 0 && port < PAD_MAX_CONTROLLERS; }

void portsReset(u32 mask, bool recalibrate) {
  for (int p = 0; p < PAD_MAX_CONTROLLERS; ++p) {
    // Port 0 has the highest bit of the mask and each later port the next one down.
    if ((mask & (PAD_CHAN0_BIT >> p)) == 0) continue;
    Port& port = ports[p];
    port.found = port.connected;
    port.resets += recalibrate ? 0 : 1;
    port.recalibrates += recalibrate ? 1 : 0;
  }
}

// Plays the script up to the current retrace.
void scriptApply() {
  // Runs only from PADRead. After a gap all entries due are played at once in order, so of two
  // inputs for one port the game sees just the later.
  const u32 now = VIGetRetraceCount();
  while (scriptNext < script.size() && script[scriptNext].frame <= now) {
    const PadScriptEntry& e = script[scriptNext++];
    switch (e.kind) {
      case PadScriptEntry::kInput: hostPadSet(e.port, e.input); break;
      case PadScriptEntry::kUnplug: hostPadSetConnected(e.port, FALSE); break;
      case PadScriptEntry::kPlug: hostPadSetConnected(e.port, TRUE); break;
      case PadScriptEntry::kMicPress: hostMicSetButton(e.port, TRUE); break;
      case PadScriptEntry::kMicRelease: hostMicSetButton(e.port, FALSE); break;
      case PadScriptEntry::kMicUnplug: hostMicSetDevice(e.port, HOST_MIC_NONE); break;
      case PadScriptEntry::kMicPlug: hostMicSetDevice(e.port, HOST_MIC_PRESENT); break;
      case PadScriptEntry::kCoverOpen:
      case PadScriptEntry::kCoverClose: break;  // played by hostPadScriptFrame
    }
  }
}

// The dead zone cuts without shifting the rest: 14 becomes 0, while 15 stays 15 and -15 stays -15.
s8 clampAxis(s32 v) { return static_cast<s8>(std::abs(v) < 15 ? 0 : v); }

void clampStick(s8* x, s8* y) {
  constexpr s32 kMax = 100;
  s32 cx = clampAxis(*x);
  s32 cy = clampAxis(*y);
  const s32 len2 = cx * cx + cy * cy;
  if (len2 > kMax * kMax) {
    // Scale onto the circle, rounding toward the centre.
    s32 len = kMax;
    while (len * len < len2) ++len;
    // For (100, 100) len2 is 20000 and len stops at 142, the root rounded up; 100 * 100 / 142
    // gives 70 for each axis, and (70, 70) lies within the circle. Negative values are cut toward
    // zero too.
    cx = cx * kMax / len;
    cy = cy * kMax / len;
  }
  *x = static_cast<s8>(cx);
  *y = static_cast<s8>(cy);
}

u8 clampAnalog(u8 v) { return v < 30 ? 0 : v; }

}  // namespace

void hostPadResetState() {
  for (Port& p : ports) p = Port{};
  // After a reset only port 0 has a controller, already found.
  ports[0].connected = ports[0].found = true;
  motorCalls.clear();
  script.clear();
  scriptNext = coverNext = 0;
}

void hostPadSet(int port, const HostPadInput& input) {
  if (validPort(port)) ports[port].input = input;
}

void hostPadSetButtons(int port, u16 buttons) {
  if (validPort(port)) ports[port].input.button = buttons;
}

bool hostPadConnected(int port) { return validPort(port) && ports[port].connected; }

void hostPadSetConnected(int port, BOOL connected) {
  if (!validPort(port)) return;
  Port& p = ports[port];
  p.connected = connected != FALSE;
  // Unplugging forgets that the pad was found and stops its motor, while plugging in changes
  // neither; the input is kept and shows once the port is found again.
  if (!p.connected) {
    p.found = false;
    p.motor = PAD_MOTOR_STOP;
  }
}

void hostPadInjectError(int port, s8 err) {
  if (validPort(port)) ports[port].injectedErr = err;
}

u32 hostPadResetCount(int port) { return validPort(port) ? ports[port].resets : 0; }
u32 hostPadRecalibrateCount(int port) { return validPort(port) ? ports[port].recalibrates : 0; }
u32 hostPadMotor(int port) { return validPort(port) ? ports[port].motor : PAD_MOTOR_STOP; }
u32 hostPadMotorStarts(int port) { return validPort(port) ? ports[port].motorStarts : 0; }
u32 hostPadMotorCallCount() { return static_cast<u32>(motorCalls.size()); }
HostPadMotorCall hostPadMotorCallGet(u32 index) {
  if (index >= motorCalls.size()) hostFatal("motor call %u of %zu", index, motorCalls.size());
  return motorCalls[index];
}

void hostPadScriptInstall(std::vector<PadScriptEntry> entries) {
  script = std::move(entries);
  scriptNext = coverNext = 0;
}

void hostPadScriptStop() {
  // The pads' and the microphone's lines end here; the cover's, which stand for the disc
  // drive and not for a player, play on.
  std::vector<PadScriptEntry> kept;
  for (size_t i = std::min(scriptNext, coverNext); i < script.size(); ++i) {
    if (i >= coverNext &&
        (script[i].kind == PadScriptEntry::kCoverOpen || script[i].kind == PadScriptEntry::kCoverClose))
      kept.push_back(script[i]);
  }
  script = std::move(kept);
  // Only unplayed cover lines are left, so the pads' cursor goes to the end and the cover's to the
  // start.
  scriptNext = script.size();
  coverNext = 0;
}

// The cover lines due by now; the pads' lines wait for the game to read its pads.
void hostPadScriptFrame() {
  const u32 now = VIGetRetraceCount();
  // This cursor passes over pad and microphone lines without playing them and scriptApply does the
  // reverse for cover lines, so the two can run in either order.
  for (; coverNext < script.size() && script[coverNext].frame <= now; ++coverNext) {
    const PadScriptEntry& e = script[coverNext];
    if (e.kind == PadScriptEntry::kCoverOpen) hostDiscOpenCover();
    if (e.kind == PadScriptEntry::kCoverClose) hostDiscCloseCover();
  }
}

BOOL PADInit() {
  for (Port& p : ports) p.found = p.connected;
  return TRUE;
}

u32 PADRead(PADStatus* status) {
  // Due script lines are played first, so that an input for this frame is in the status returned
  // now.
  scriptApply();
  u32 read = 0;
  for (int i = 0; i < PAD_MAX_CONTROLLERS; ++i) {
    const Port& p = ports[i];
    PADStatus& st = status[i];
    st = PADStatus{};
    // An injected error hides the port's real state, even an unplugged one, for as long as it is
    // set.
    if (p.injectedErr != PAD_ERR_NONE) {
      st.err = p.injectedErr;
    } else if (!p.connected || !p.found) {
      st.err = PAD_ERR_NO_CONTROLLER;
    } else {
      st.button = p.input.button;
      st.stickX = p.input.stickX;
      st.stickY = p.input.stickY;
      st.substickX = p.input.substickX;
      st.substickY = p.input.substickY;
      st.triggerLeft = p.input.triggerLeft;
      st.triggerRight = p.input.triggerRight;
      st.analogA = p.input.analogA;
      st.analogB = p.input.analogB;
      // Only ports that gave input are in the result: with pads on 0 and 2 it is PAD_CHAN0_BIT |
      // PAD_CHAN0_BIT >> 2.
      read |= PAD_CHAN0_BIT >> i;
    }
  }
  return read;
}

void PADClamp(PADStatus* status) {
  for (int i = 0; i < PAD_MAX_CONTROLLERS; ++i) {
    PADStatus& st = status[i];
    if (st.err != PAD_ERR_NONE) continue;
    clampStick(&st.stickX, &st.stickY);
    clampStick(&st.substickX, &st.substickY);
    st.triggerLeft = clampAnalog(st.triggerLeft);
    st.triggerRight = clampAnalog(st.triggerRight);
    st.analogA = clampAnalog(st.analogA);
    st.analogB = clampAnalog(st.analogB);
  }
}

BOOL PADReset(u32 mask) {
  portsReset(mask, false);
  return TRUE;
}

BOOL PADRecalibrate(u32 mask) {
  portsReset(mask, true);
  return TRUE;
}

void PADControlAllMotors(const u32* commands) {
  HostPadMotorCall call{VIGetRetraceCount(), {}};
  for (int i = 0; i < PAD_MAX_CONTROLLERS; ++i) {
    // The command is logged for every port, even one with no pad, whose motor state then stays as
    // it was.
    call.commands[i] = commands[i];
    Port& p = ports[i];
    if (!p.connected || !p.found) continue;
    // Both tests compare with the previous command, so p.motor is overwritten last: from a stopped
    // motor, rumble sent on ten calls in a row counts one start and reaches hostLiveRumble once.
    if (p.motor != PAD_MOTOR_RUMBLE && commands[i] == PAD_MOTOR_RUMBLE) ++p.motorStarts;
    if (p.motor != commands[i]) hostLiveRumble(i, commands[i]);
    p.motor = commands[i];
  }
  motorCalls.push_back(call);
}
