// Movie glue: brings the voice libraries up around a movie, gives the player its memory
// and places the picture in the middle of the screen.
#include "srcSys/syssub/mvvek.h"

#include "platform/include/ai.h"
#include "platform/include/ar.h"
#include "platform/include/arq.h"
#include "platform/include/ax.h"
#include "platform/include/os.h"
#include "srcSys/syssub/gpsys.h"
#include "platform/include/vi.h"

// Plays one movie at a time, with all its state in mvVekBuf. mvVekInit opens the file and gets the
// memory, mvVekPlayStart preloads, mvVekCont decodes and draws one picture per call, and mvVekExit
// undoes it all. While status is 0 the play and draw calls return at once.
MvVek mvVekBuf;

namespace {
// Centre a side; a picture wider or taller than the screen starts at its edge.
u32 centre(u32 screen, u32 picture) { return picture < screen ? (screen - picture) / 2 : 0; }
}  // namespace

void mvVekSysInit() { mvVekBuf.status = 0; }

void mvVekInit(const char* fileName) {
  MvVek& m = mvVekBuf;
  m.status = 1;
  m.frameNowCnt = 0;
  AIInit(nullptr);
  ARInit(m.AramMemArray, 2);
  ARQInit();
  // The mixer, synthesizer and sequencer run on AX voices, so AX comes up before them.
  AXInit();
  MIXInit();
  SYNInit();
  SEQInit();
  AXRegisterCallback(mvVekCallbackAudioFrame);
  VEKSimpleInit(1);
  GXSetDispCopyGamma(GX_GM_1_0);
  if (!VEKSimpleOpen(fileName)) OSPanic("syssub", __LINE__, "VEKSimpleOpen fail");
  VEKSimpleGetVideoInfo(&m.videoInfo);
  VEKSimpleGetAudioInfo(&m.audioInfo);
  m.rmode = &gpRenderModeObj;
  // A 512-wide picture on a 640-wide screen starts at column 64.
  m.x = centre(m.rmode->fbWidth, m.videoInfo.xSize);
  m.y = centre(m.rmode->efbHeight, m.videoInfo.ySize);
  // The size is asked for after the file is open; the block comes from the current heap.
  m.buffer = OSAlloc(VEKSimpleCalcNeedMemory());
  if (!m.buffer) OSPanic("syssub", __LINE__, "Can't allocate the memory\n");
  VEKSimpleSetBuffer(m.buffer);
}

void mvVekPlayStart(s32 playMode) {
  MvVek& m = mvVekBuf;
  if (m.status == 0) return;
  if (!VEKSimplePreLoad(playMode != 0)) OSPanic("syssub", __LINE__, "VEKSimplePreLoad fail");
  // The timer picks a track from 0 to the count less one; the test avoids dividing by zero on a
  // silent movie.
  m.audioTrack = m.audioInfo.sndNumTracks != 0 ? static_cast<s32>(OSGetTick() % m.audioInfo.sndNumTracks) : 0;
  m.start = 1;
}

void mvVekCont() {
  MvVek& m = mvVekBuf;
  if (m.status == 0) return;
  if (VEKSimpleDecode(m.audioTrack) == 1) OSPanic("syssub", __LINE__, "Fail to decode video data");
  m.frameNowCnt = VEKSimpleDrawCurrentFrame(m.rmode, m.x, m.y, m.videoInfo.xSize, m.videoInfo.ySize);
  // Sound waits until the first picture is drawn, so both begin together.
  if (m.start) {
    VEKSimpleAudioStart();
    m.start = 0;
  }
}

void mvVekExit() {
  MvVek& m = mvVekBuf;
  if (m.status != 0) {
    // Sound and loading stop before the buffer is freed.
    VEKSimpleAudioStop();
    VEKSimpleLoadStop();
    VEKSimpleClose();
    OSFree(m.buffer);
    m.buffer = nullptr;
    VEKSimpleQuit();
    VIWaitForRetrace();
    ARReset();
    ARQReset();
    AXQuit();
    AIReset();
  }
  m.status = 0;
}

void mvVekCallbackAudioFrame() {
  // Lets other interrupts in during the long audio work; the old level is restored at the end.
  const BOOL level = OSEnableInterrupts();
  SEQRunAudioFrame();
  SYNRunAudioFrame();
  MIXUpdateSettings();
  OSRestoreInterrupts(level);
}
