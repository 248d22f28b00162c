// Video and frame set-up.
#include "srcSys/syssub/gpsys.h"

#include <cstdint>

#include "platform/include/mtx.h"
#include "platform/include/os.h"
#include "srcSys/works0/works0.h"
#include "platform/include/vi.h"

// Holds the display mode in gpRenderMode and takes each frame from view set-up to the television.
// A mode has to be chosen first, because the frame buffers are sized from it, and the buffers have
// to exist before the pixel set-up, which ends in a copy into one. Each frame is then bracketed by
// gpSysRenderBefore and gpSysRenderAfter, the latter copying the picture out and waiting for the
// retrace. The logo functions swap in a mode of their own and later rebuild the normal one.
GpInfo gpInfo[2];
u32 gpActivePage = 0;
GXRenderModeObj* gpRenderMode = nullptr;
GXRenderModeObj gpRenderModeObj;
void* gpDefaultFifo = nullptr;
GXFifoObj* gpDefaultFifoObj = nullptr;
// Counts up from 1 in gpSysRenderAfter: three frames stay black, the fourth brings it to 5, which
// unblanks the screen and parks it at 0.
u8 gpFirstFrame = 1;
u8 gpStatEnable = 0;
s32 gpVlogoModeFlag = 0;
s32 gpVlogoRenderModeFlag = 0;

namespace {

constexpr u32 kFifoSize = 0x40000;
constexpr u16 kLogoWidth = 608;
constexpr u16 kLogoHeight = 448;

GXRenderModeObj logoMode(u32 tv, u32 xfbMode, const u8 (&vf)[7]) {
  GXRenderModeObj m{};
  m.viTVmode = tv;
  m.fbWidth = kLogoWidth;
  m.efbHeight = kLogoHeight;
  m.xfbHeight = kLogoHeight;
  m.viXOrigin = 27;
  m.viYOrigin = 16;
  m.viWidth = 666;
  m.viHeight = kLogoHeight;
  m.xFBmode = xfbMode;
  for (auto& point : m.sample_pattern) point[0] = point[1] = 6;
  for (int i = 0; i < 7; ++i) m.vfilter[i] = vf[i];
  return m;
}

// Both sets of weights add up to 64, which keeps brightness unchanged. The first mixes in the
// neighbouring lines against interlace flicker; the second uses only the middle taps, so lines
// stay sharp.
constexpr u8 kLogoFilterNml[7] = {8, 8, 10, 12, 10, 8, 8};
constexpr u8 kLogoFilterProg[7] = {0, 0, 21, 22, 21, 0, 0};
GXRenderModeObj sRMObjHResoNml = logoMode(VI_TVMODE_NTSC_INT, VI_XFBMODE_DF, kLogoFilterNml);
GXRenderModeObj sRMObjHResoProg = logoMode(VI_TVMODE_NTSC_PROG, VI_XFBMODE_SF, kLogoFilterProg);

uintptr_t round32(uintptr_t v) { return (v + 31) & ~uintptr_t(31); }

// The program's copy of a platform mode: 16 lines of overscan off top and bottom, a
// wider picture 30 columns in.
void adoptMode(const GXRenderModeObj* platformMode) {
  // This call fills the whole object, so the two overrides must come after it. 30 + 660 + 30
  // centres the picture in 720 columns.
  GXAdjustForOverscan(platformMode, &gpRenderModeObj, 0, 16);
  gpRenderModeObj.viWidth = 660;
  gpRenderModeObj.viXOrigin = 30;
  gpRenderMode = &gpRenderModeObj;
}

const GXRenderModeObj* modeForTvFormat() {
  switch (VIGetTvFormat()) {
    case VI_NTSC: return &GXNtsc480IntDf;
    case VI_PAL: return &GXPal528IntDf;
    case VI_MPAL: return &GXMpal480IntDf;
    // No value is returned after the switch; this relies on OSPanic not coming back.
    default: OSPanic("syssub", 12452, "DEMOInit: invalid TV format\n");
  }
}

// Viewport, scissor, copy and pixel set-up of the current mode, then one clearing copy.
void gxSetUpForMode() {
  const GXRenderModeObj& m = *gpRenderMode;
  GXSetViewport(0.0f, 0.0f, m.fbWidth, m.efbHeight, 0.0f, 1.0f);
  GXSetScissor(0, 0, m.fbWidth, m.efbHeight);
  GXSetDispCopySrc(0, 0, m.fbWidth, m.efbHeight);
  GXSetDispCopyDst(m.fbWidth, m.xfbHeight);
  GXSetDispCopyYScale(static_cast<f32>(m.xfbHeight) / static_cast<f32>(m.efbHeight));
  GXSetCopyFilter(m.aa, m.sample_pattern, 1, m.vfilter);
  // Antialiasing works only with the 16-bit colour and depth format.
  GXSetPixelFmt(m.aa ? GX_PF_RGB565_Z16 : GX_PF_RGB8_Z24, GX_ZC_LINEAR);
  // Writes to the frame buffer, so gpSysFrameBufferMemSet must have run before.
  GXCopyDisp(gpInfop->frameBuffer, 1);
  GXSetDispCopyGamma(GX_GM_1_0);
}

}  // namespace

// A caller's mode is kept by pointer, not copied, so it must outlive its use here.
void gpSysRenderModeInit(GXRenderModeObj* mode) {
  if (mode) {
    gpRenderMode = mode;
    return;
  }
  adoptMode(modeForTvFormat());
}

s32 gpSysViProgChk(s32 padInfo) {
  if (VIGetDTVStatus() == 0) return 0;
  return (OSGetProgressiveMode() == 1 || padInfo != 0) ? 1 : 0;
}

void gpSysViProgSystemChange() { adoptMode(&GXNtsc480Prog); }

// Zero only clears the stored setting and leaves the running mode alone; any other value stores it
// and switches the video output as well.
void gpSysViProgSet(s32 mode) {
  if (mode == 0) {
    OSSetProgressiveMode(0);
    return;
  }
  OSSetProgressiveMode(1);
  adoptMode(&GXNtsc480Prog);
  VIConfigure(gpRenderMode);
  VIFlush();
}

void gpSysFrameBufferMemSet() {
  const GXRenderModeObj& m = *gpRenderMode;
  // Lines are padded to 16 pixels of 2 bytes: 640 x 448 takes 573440 bytes.
  const uintptr_t fbSize = uintptr_t((m.fbWidth + 15) & ~15) * m.xfbHeight * 2;
  uintptr_t lo = reinterpret_cast<uintptr_t>(OSGetArenaLo());
  gpInfo[0].frameBuffer = reinterpret_cast<void*>(round32(lo));
  gpInfo[1].frameBuffer = reinterpret_cast<void*>(round32(reinterpret_cast<uintptr_t>(gpInfo[0].frameBuffer) + fbSize));
  lo = round32(reinterpret_cast<uintptr_t>(gpInfo[1].frameBuffer) + fbSize);
  gpDefaultFifo = reinterpret_cast<void*>(round32(lo));
  lo = round32(reinterpret_cast<uintptr_t>(gpDefaultFifo) + kFifoSize);
  // Raising the arena's low end is what reserves the buffers, so this has to run before
  // memHeapAlloc turns the rest into heaps.
  OSSetArenaLo(reinterpret_cast<void*>(lo));
}

void gpSysGXInit() { gxSetUpForMode(); }

void gpSysVIInit() {
  VISetNextFrameBuffer(gpInfo[0].frameBuffer);
  VIFlush();
  VIWaitForRetrace();
  if (gpRenderMode->viTVmode & 1) VIWaitForRetrace();  // a double-strike mode
}

void gpSysRenderBefore() {
  const GXRenderModeObj& m = *gpRenderMode;
  if (m.field_rendering) {
    GXSetViewportJitter(0.0f, 0.0f, m.fbWidth, m.efbHeight, 0.0f, 1.0f, VIGetNextField());
  } else {
    GXSetViewport(0.0f, 0.0f, m.fbWidth, m.efbHeight, 0.0f, 1.0f);
  }
  // The CPU may have rewritten vertices and textures in memory since the last frame; stale cache
  // entries would still be drawn.
  GXInvalidateVtxCache();
  GXInvalidateTexAll();
}

void gpSysRenderAfter() {
  if (gpStatEnable) {
    GXDrawDone();
    GXDrawDone();
  }
  // The clear in the copy obeys the depth and colour write masks, so both are switched on or the
  // last draw's state could leave old pixels behind.
  GXSetZMode(1, GX_LEQUAL, 1);
  GXSetColorUpdate(1);
  GXCopyDisp(gpInfop->frameBuffer, 1);
  // The copy must be finished before the buffer is queued for display.
  GXDrawDone();
  VISetNextFrameBuffer(gpInfop->frameBuffer);
  if (gpFirstFrame) {
    ++gpFirstFrame;
    VISetBlack(1);
    if (gpFirstFrame == 5) {
      VISetBlack(0);
      gpFirstFrame = 0;
    }
  }
  if (mainCpuFrameRate != 1.0f) {
    // Stops one retrace short, as the wait below supplies the last: with a count of 100 and a rate
    // of 2 the loop ends at 101 and the frame at 102.
    while (static_cast<f32>(VIGetRetraceCount()) < static_cast<f32>(mainCpuFrameCnt) + mainCpuFrameRate - 1.0f) {
      VIWaitForRetrace();
    }
  }
  VIFlush();
  VIWaitForRetrace();
  gpActivePage ^= 1;
}

// The clear depth is the largest 24-bit value, so whatever is drawn first passes the less-or-equal
// test.
void gpSysFZbufferClear(u8 r, u8 g, u8 b) { GXSetCopyClear(GXColor{r, g, b, 255}, 0xFFFFFF); }

// Arguments are fractions of the frame: 0.5, 0, 0.5, 1 on 640 x 448 gives the right half, 320
// columns from column 320.
void gpSysViewportSet(f32 xOrig, f32 yOrig, f32 wd, f32 ht) {
  const f32 w = gpRenderMode->fbWidth;
  const f32 h = gpRenderMode->efbHeight;
  GXSetViewport(w * xOrig, h * yOrig, w * wd, h * ht, 0.0f, 1.0f);
}

void gpSysScissorSet(f32 xOrig, f32 yOrig, f32 wd, f32 ht) {
  const f32 w = gpRenderMode->fbWidth;
  const f32 h = gpRenderMode->efbHeight;
  GpInfo& info = *gpInfop;
  info.scissorOrigX = static_cast<u32>(w * xOrig);
  info.scissorOrigY = static_cast<u32>(h * yOrig);
  info.scissorWidth = static_cast<u32>(w * wd);
  info.scissorHeight = static_cast<u32>(h * ht);
  GXSetScissor(info.scissorOrigX, info.scissorOrigY, info.scissorWidth, info.scissorHeight);
}

void gpVlogoInit() { gpVlogoModeFlag = 0; }

void gpVlogoRenderModeSet() {
  // Read before gpRenderMode is replaced; the flag below carries the answer to
  // gpVlogoRenderModeReset.
  const bool progressive = gpRenderMode->viTVmode == VI_TVMODE_NTSC_PROG;
  gpRenderMode = progressive ? &sRMObjHResoProg : &sRMObjHResoNml;
  gpVlogoRenderModeFlag = progressive ? 1 : 0;
  VIConfigure(gpRenderMode);
  GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
  GXSetDispCopySrc(0, 0, kLogoWidth, kLogoHeight);
  GXSetDispCopyDst(gpRenderMode->fbWidth, gpRenderMode->efbHeight);
  GXSetDispCopyYScale(static_cast<f32>(gpRenderMode->xfbHeight) / static_cast<f32>(gpRenderMode->efbHeight));
  GXSetDispCopyGamma(GX_GM_1_0);
  GXSetScissorBoxOffset(0, 0);
  GXSetScissor(0, 0, kLogoWidth, kLogoHeight);
  gpVlogoModeFlag = 1;
}

void gpVlogoViewInit() {
  Mtx identity;
  PSMTXIdentity(identity);
  GXLoadPosMtxImm(identity, GX_PNMTX0);
  Mtx44 ortho;
  // Units are pixels across, with y running down. The top edge is -23, so 471 units share 448
  // lines and y = 0 lands about 22 lines down.
  C_MTXOrtho(ortho, -23.0f, kLogoHeight, 0.0f, kLogoWidth, -100.0f, 100.0f);
  GXSetProjection(ortho, GX_ORTHOGRAPHIC);
  GXSetViewport(0.0f, 0.0f, kLogoWidth, kLogoHeight, -1.0f, 1.0f);
}

void gpVlogoRenderModeReset() {
  // Rebuilds the mode from the flag, not from a saved pointer, so a mode passed to
  // gpSysRenderModeInit does not come back.
  adoptMode(gpVlogoRenderModeFlag == 1 ? &GXNtsc480Prog : modeForTvFormat());
  VIConfigure(gpRenderMode);
  gxSetUpForMode();
  gpVlogoModeFlag = 0;
}
