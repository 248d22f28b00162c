// Pads: the once-per-frame read of the four ports, rumble patterns played in frame-step
// units, and the debug key repeat.
#include "srcSys/syssub/pad.h"

#include <cstring>

#include "srcSys/main/main.h"
#include "srcSys/works0/works0.h"

// Reads the four controllers once per frame into per-port arrays, works out new presses against
// the previous frame, and copies port 0 into the single-pad globals. vibrateCont moves each
// running rumble pattern on by one frame and sends the four motor commands together. dbgPadRead
// builds repeating key input from the arrays mainPadRead fills, so it has to run after it in the
// same frame.
PADStatus mainPadBuf[MAIN_PAD_MAX];
u16 pad_nml[MAIN_PAD_MAX];
u16 pad_old[MAIN_PAD_MAX];
u16 pad_pls[MAIN_PAD_MAX];
u8 pad_ltrg[MAIN_PAD_MAX];
u8 pad_rtrg[MAIN_PAD_MAX];
s8 pad_lx[MAIN_PAD_MAX];
s8 pad_ly[MAIN_PAD_MAX];
s8 pad_rx[MAIN_PAD_MAX];
s8 pad_ry[MAIN_PAD_MAX];
u16 pad_lsnml[MAIN_PAD_MAX];
u16 pad_lsold[MAIN_PAD_MAX];
u16 pad_lspls[MAIN_PAD_MAX];
u16 pad_rsnml[MAIN_PAD_MAX];
u16 pad_rsold[MAIN_PAD_MAX];
u16 pad_rspls[MAIN_PAD_MAX];

u16 padnml;
u16 padpls;
u8 padltrg;
u8 padrtrg;
s8 padlx;
s8 padly;
s8 padrx;
s8 padry;
u16 padlsnml;
u16 padlspls;
u16 padrsnml;
u16 padrspls;

u32 mainPadConnectedBits;

VibrateCtl vibrateBuf[MAIN_PAD_MAX];
u32 vibrateCmd[MAIN_PAD_MAX];
u32 vibrateRunModeFlag;
// At frame step 1.0: four rounds of 4 frames on and 1 off, then five rounds of 1 on and 1 off.
const u16 vibrateSeqDataDef0[] = {20, 4, 1, 10, 1, 1, 0};

u16 dbgPad[MAIN_PAD_MAX];
DbgPadBuf dbgPadBuf;

namespace {

constexpr u32 kAllPorts = PAD_CHAN0_BIT | PAD_CHAN1_BIT | PAD_CHAN2_BIT | PAD_CHAN3_BIT;
constexpr u16 kDirections = MAIN_PAD_DIR_LEFT | MAIN_PAD_DIR_RIGHT | MAIN_PAD_DIR_DOWN | MAIN_PAD_DIR_UP;
constexpr u16 kDbgButtons = PAD_BUTTON_A | PAD_BUTTON_B;

constexpr u32 portBit(int p) { return PAD_CHAN0_BIT >> p; }

// A stick folded into the four direction bits.
u16 stickDirections(s8 x, s8 y) {
  u16 d = 0;
  // The threshold itself counts, and a diagonal sets two bits: x = 40, y = -36 gives RIGHT | DOWN
  // = 0x6.
  if (x >= MAIN_PAD_STICK_THRESHOLD) d |= MAIN_PAD_DIR_RIGHT;
  if (x <= -MAIN_PAD_STICK_THRESHOLD) d |= MAIN_PAD_DIR_LEFT;
  if (y >= MAIN_PAD_STICK_THRESHOLD) d |= MAIN_PAD_DIR_UP;
  if (y <= -MAIN_PAD_STICK_THRESHOLD) d |= MAIN_PAD_DIR_DOWN;
  return d;
}

// *pls gets the directions absent from *old, so *old may be overwritten only after that. Going
// from 0x2 to 0xA yields 0x8.
void stickUpdate(s8 x, s8 y, u16* nml, u16* old, u16* pls) {
  const u16 d = stickDirections(x, y);
  *nml = d;
  *pls = d & static_cast<u16>(~*old);
  *old = d;
}

// Clearing the old values too makes a button still held at the next read count as newly pressed.
void padStateClear() {
  std::memset(mainPadBuf, 0, sizeof mainPadBuf);
  for (int p = 0; p < MAIN_PAD_MAX; ++p) {
    pad_nml[p] = pad_old[p] = pad_pls[p] = 0;
    pad_ltrg[p] = pad_rtrg[p] = 0;
    pad_lx[p] = pad_ly[p] = pad_rx[p] = pad_ry[p] = 0;
    pad_lsnml[p] = pad_lsold[p] = pad_lspls[p] = 0;
    pad_rsnml[p] = pad_rsold[p] = pad_rspls[p] = 0;
  }
  padnml = padpls = 0;
  padltrg = padrtrg = 0;
  padlx = padly = padrx = padry = 0;
  padlsnml = padlspls = padrsnml = padrspls = 0;
}

// The frame step as the counters add it: truncated toward zero.
s32 frameStep() { return static_cast<s32>(mainCpuFrameRate); }

// A pattern time converted to frames at the current frame step, at least 1.
s16 vibrateFrames(u16 t) {
  // At step 2.0 a time of 20 gives 10 frames, while 1 truncates to 0 and is raised to 1. An on or
  // off time of 0 therefore also lasts one frame.
  const s32 frames = static_cast<s32>(static_cast<f32>(t) / mainCpuFrameRate);
  return static_cast<s16>(frames == 0 ? 1 : frames);
}

// One frame of one pad's pattern; true when its motor command was set.
bool vibrateStep(VibrateCtl& v, u32& cmd) {
  // The current triple has run out: load the next one, or at the terminator finish with a last
  // stop command.
  if (v.ctlTimeSeq == 0) {
    if (v.datp[0] == 0) {
      v.status = 0;
      cmd = PAD_MOTOR_STOP;
      return true;
    }
    v.datTimeSeq = vibrateFrames(v.datp[0]);
    v.datTimeOn = vibrateFrames(v.datp[1]);
    v.datTimeOff = vibrateFrames(v.datp[2]);
    v.datp += 3;
    v.ctlTimeSeq = v.datTimeSeq;
    // Makes the new step begin with its on phase, even if the previous step ended midway through a
    // round.
    v.ctlTimeOn = v.ctlTimeOff = 0;
  }
  if (v.ctlTimeSeq == 0) return false;
  v.ctlTimeSeq -= 1;
  if (v.ctlTimeOn == 0 && v.ctlTimeOff == 0) {
    v.ctlTimeOn = v.datTimeOn;
    v.ctlTimeOff = v.datTimeOff;
  }
  if (v.ctlTimeOn != 0) {
    v.ctlTimeOn -= 1;
    cmd = PAD_MOTOR_RUMBLE;
    return true;
  }
  if (v.ctlTimeOff != 0) {
    v.ctlTimeOff -= 1;
    cmd = PAD_MOTOR_STOP;
    return true;
  }
  return false;
}

}  // namespace

void mainPadInit(s32 recalibrate) {
  if (recalibrate == 0) {
    PADInit();
    PADReset(kAllPorts);
  } else {
    PADRecalibrate(kAllPorts);
  }
  // Every port starts as connected, so the mask in mainPadRead lets an empty one be reset from the
  // first frame.
  mainPadConnectedBits = kAllPorts;
  padStateClear();
  if (mainUpperHooks.padRepeatInit) mainUpperHooks.padRepeatInit();
}

void mainPadRead() {
  PADRead(mainPadBuf);
  PADClamp(mainPadBuf);

  u32 resetBits = 0;
  for (int p = 0; p < MAIN_PAD_MAX; ++p) {
    const s8 err = mainPadBuf[p].err;
    // A transfer error still counts as a connected controller; other errors neither reset the port
    // nor add its bit.
    if (err == PAD_ERR_NO_CONTROLLER) {
      resetBits |= portBit(p);
    } else if (err == PAD_ERR_NONE || err == PAD_ERR_TRANSFER) {
      mainPadConnectedBits |= portBit(p);
    }
  }
  // An empty port is reset every frame so that a controller plugged in later is found.
  if (resetBits != 0) PADReset(resetBits & mainPadConnectedBits);

  for (int p = 0; p < MAIN_PAD_MAX; ++p) {
    const PADStatus& st = mainPadBuf[p];
    pad_nml[p] = st.button;
    pad_pls[p] = st.button & static_cast<u16>(~pad_old[p]);
    pad_old[p] = st.button;
    pad_ltrg[p] = st.triggerLeft;
    pad_rtrg[p] = st.triggerRight;
    pad_lx[p] = st.stickX;
    pad_ly[p] = st.stickY;
    pad_rx[p] = st.substickX;
    pad_ry[p] = st.substickY;
    stickUpdate(st.stickX, st.stickY, &pad_lsnml[p], &pad_lsold[p], &pad_lspls[p]);
    stickUpdate(st.substickX, st.substickY, &pad_rsnml[p], &pad_rsold[p], &pad_rspls[p]);
  }

  padnml = pad_nml[0];
  padpls = pad_pls[0];
  padltrg = pad_ltrg[0];
  padrtrg = pad_rtrg[0];
  padlx = pad_lx[0];
  padly = pad_ly[0];
  padrx = pad_rx[0];
  padry = pad_ry[0];
  padlsnml = pad_lsnml[0];
  padlspls = pad_lspls[0];
  padrsnml = pad_rsnml[0];
  padrspls = pad_rspls[0];

  if (mainUpperHooks.padRepeatSet) mainUpperHooks.padRepeatSet();
}

s32 mainPadControllerChk(s32 pnum) { return mainPadBuf[pnum].err == PAD_ERR_NO_CONTROLLER ? 0 : 1; }

PADStatus* mainPadBufGet(s32 pnum) { return &mainPadBuf[pnum]; }

void vibrateInit() {
  std::memset(vibrateBuf, 0, sizeof vibrateBuf);
  std::memset(vibrateCmd, 0, sizeof vibrateCmd);
  vibrateRunModeFlag = 1;
}

void vibrateSet(s32 pnum, const u16* datp) {
  if (vibrateRunModeFlag == 0) return;
  VibrateCtl& v = vibrateBuf[pnum];
  v.status = 1;
  // The pattern is referenced, not copied, so the caller's array must outlive its playback.
  v.datp = datp ? datp : vibrateSeqDataDef0;
  // Forces the next vibrateCont to load the first triple, also when this replaces a running
  // pattern.
  v.ctlTimeSeq = 0;
}

void vibrateStop(s32 pnum) {
  for (int p = 0; p < MAIN_PAD_MAX; ++p) {
    if (pnum != -1 && pnum != p) continue;
    vibrateBuf[p] = VibrateCtl{};
    vibrateCmd[p] = PAD_MOTOR_STOP;
  }
  PADControlAllMotors(vibrateCmd);
}

// Leaves vibrateBuf alone, so a pattern with status 1 goes on at the next vibrateCont.
void vibrateExit() {
  for (u32& c : vibrateCmd) c = PAD_MOTOR_STOP;
  PADControlAllMotors(vibrateCmd);
}

void vibrateCont() {
  bool send = false;
  for (int p = 0; p < MAIN_PAD_MAX; ++p) {
    if (vibrateBuf[p].status == 1 && vibrateStep(vibrateBuf[p], vibrateCmd[p])) send = true;
  }
  if (send) PADControlAllMotors(vibrateCmd);
}

void dbgPadInit() {
  std::memset(dbgPad, 0, sizeof dbgPad);
  dbgPadBuf = DbgPadBuf{};
  dbgPadKeyTimeSet(20, 2);
}

// With 20 and 2 at frame step 1.0, a held key repeats after 20 frames, then every 2 frames, and
// from 80 frames on every frame.
void dbgPadKeyTimeSet(s32 time1, s32 time2) {
  dbgPadBuf.waitData[0] = time1;
  dbgPadBuf.waitData[1] = time2;
  dbgPadBuf.timeData[0] = time1;
  dbgPadBuf.timeData[1] = time1 + 60;
}

void dbgPadRead(s32 padno) {
  DbgPadBuf& b = dbgPadBuf;
  const s32 p = padno;
  dbgPad[p] = 0;
  if (b.keyTime[p] != 0) {
    b.keyTime[p] -= frameStep();
    if (b.keyTime[p] < 0) b.keyTime[p] = 0;
  }
  b.repNum[p] += frameStep();
  // Any new press restarts the delay, even of a button that dbgPad does not report.
  if (pad_pls[p] != 0 || pad_lspls[p] != 0) {
    dbgPad[p] = ((pad_pls[p] | pad_lspls[p]) & kDirections) | (pad_pls[p] & kDbgButtons);
    b.keyTime[p] = b.waitData[0];
    b.repNum[p] = 0;
  }
  if (b.keyTime[p] != 0 || (pad_nml[p] == 0 && pad_lsnml[p] == 0)) return;
  dbgPad[p] |= ((pad_nml[p] | pad_lsnml[p]) & kDirections) | (pad_nml[p] & kDbgButtons);
  // Applies when keys were already down as the counters were cleared: no press was seen, so the
  // full first delay follows.
  if (b.repNum[p] < b.timeData[0]) {
    b.keyTime[p] = b.waitData[0];
  } else if (b.repNum[p] < b.timeData[1]) {
    b.keyTime[p] = b.waitData[1];
  } else {
    b.keyTime[p] = 1;
  }
}
