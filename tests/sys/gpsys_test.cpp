// Video and frame set-up: render modes, frame buffers, the frame end's copy, black-out and
// pacing, progressive scan, viewport and scissor conversion.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/works0/works0.h"
#include "tests/support/sys_fixture.h"
#include "tests/support/video_start.h"
#include "platform/include/vi.h"

namespace {

// Unlike the other fixtures here this one does not build on SysTest, so a test starts without
// video or an arena and has to ask for what it needs. The host is reset on both sides to keep
// state from passing between tests.
class GpSys : public ::testing::Test {
 protected:
  void SetUp() override {
    hostReset();
    gpFirstFrame = 1;  // the start-up black-out as a fresh program has it
  }
  void TearDown() override { hostReset(); }
  void startVideo() {
    // The frame buffers are cut from the arena, so OSInit has to run first. The leading :: on the
    // next call picks the shared helper; without it the method would call itself.
    OSInit();
    ::startVideo();
  }
  // One frame as the loop frames it, with nothing drawn.
  u32 retracesOfOneFrame() {
    const u32 before = VIGetRetraceCount();
    // The frame's start is set to the present retrace, so the pacing at the frame end counts from
    // here and the difference returned is the length of this one frame.
    mainCpuFrameCnt = before;
    gpInfop = &gpInfo[gpActivePage];
    gpSysRenderBefore();
    gpSysRenderAfter();
    return VIGetRetraceCount() - before;
  }
};

TEST_F(GpSys, RenderModePerTelevisionFormat) {
  struct Case {
    u32 format;
    u32 tvMode;
    u16 efbHeight;
  };
  // PAL gets 496 lines and the other two formats 448. In each case the frame buffer in memory is
  // as high as the embedded one, so the copy needs no vertical scaling.
  for (const Case& c : {Case{VI_NTSC, VI_TVMODE_NTSC_INT, 448}, Case{VI_PAL, VI_TVMODE_PAL_INT, 496},
                        Case{VI_MPAL, VI_TVMODE_MPAL_INT, 448}}) {
    hostViSetTvFormat(c.format);
    gpSysRenderModeInit(nullptr);
    ASSERT_EQ(gpRenderMode, &gpRenderModeObj);
    EXPECT_EQ(gpRenderMode->viTVmode, c.tvMode);
    EXPECT_EQ(gpRenderMode->fbWidth, 640);
    EXPECT_EQ(gpRenderMode->efbHeight, c.efbHeight);
    EXPECT_EQ(gpRenderMode->xfbHeight, c.efbHeight);
    // The picture is centred in the 720 units of a video line: (720 - 660) / 2 = 30.
    EXPECT_EQ(gpRenderMode->viWidth, 660);
    EXPECT_EQ(gpRenderMode->viXOrigin, 30);
  }
  GXRenderModeObj own = GXNtsc480Prog;
  // The caller's object is used in place and not copied into gpRenderModeObj, which is why the
  // pointers are compared.
  gpSysRenderModeInit(&own);
  EXPECT_EQ(gpRenderMode, &own);  // taken unchanged
}

TEST_F(GpSys, UnknownTelevisionFormatStops) {
  hostViSetTvFormat(VI_EURGB60);
  EXPECT_EQ(catchPanic([] { gpSysRenderModeInit(nullptr); }), "syssub:12452 DEMOInit: invalid TV format\n");
}

TEST_F(GpSys, FrameBuffersAndFifoComeFromTheArena) {
  OSInit();
  // The arena's low end is read before anything is taken, as the set-up moves it.
  const uintptr_t lo = reinterpret_cast<uintptr_t>(OSGetArenaLo());
  gpSysRenderModeInit(nullptr);
  gpSysFrameBufferMemSet();
  const uintptr_t fb0 = reinterpret_cast<uintptr_t>(gpInfo[0].frameBuffer);
  const uintptr_t fb1 = reinterpret_cast<uintptr_t>(gpInfo[1].frameBuffer);
  const uintptr_t fifo = reinterpret_cast<uintptr_t>(gpDefaultFifo);
  // The start is rounded up to 32 bytes, so an address ending in 0x01 becomes one ending in 0x20.
  // A buffer takes 640 * 448 * 2 = 573440 bytes, itself a multiple of 32, so the second buffer and
  // the fifo follow without a gap.
  EXPECT_EQ(fb0, (lo + 31) & ~uintptr_t(31));
  EXPECT_EQ(fb1 - fb0, 640u * 448u * 2u);
  EXPECT_EQ(fifo - fb1, 640u * 448u * 2u);
  // The arena now begins behind the 256 KB fifo, which keeps later users of the arena off these
  // blocks.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(OSGetArenaLo()), fifo + 0x40000);
}

TEST_F(GpSys, StartUpSetsTheCopyAndClearsOnce) {
  startVideo();
  const HostGxState& s = hostGxState();
  EXPECT_EQ(s.viewport[2], 640.0f);
  EXPECT_EQ(s.viewport[3], 448.0f);
  EXPECT_EQ(s.scissor[3], 448u);
  EXPECT_EQ(s.copyDst[1], 448);
  EXPECT_EQ(s.copyYScale, 1.0f);
  EXPECT_EQ(s.pixelFmt, GX_PF_RGB8_Z24);
  // Start-up makes one copy before any frame is drawn, and buffer 0 is the one shown.
  EXPECT_EQ(hostGxCounters().copyDisp, 1u);
  EXPECT_EQ(hostGxLastCopyDest(), gpInfo[0].frameBuffer);
  EXPECT_EQ(VIGetNextFrameBuffer(), gpInfo[0].frameBuffer);
}

TEST_F(GpSys, FrameEndCopiesShowsAndFlipsThePage) {
  startVideo();
  EXPECT_EQ(retracesOfOneFrame(), 1u);
  // The copy goes to the page that was active during the frame, and the flip comes after it: page
  // 0 is copied, then page 1 becomes active.
  EXPECT_EQ(hostGxLastCopyDest(), gpInfo[0].frameBuffer);
  EXPECT_EQ(VIGetNextFrameBuffer(), gpInfo[0].frameBuffer);
  EXPECT_EQ(gpActivePage, 1u);
  retracesOfOneFrame();
  EXPECT_EQ(hostGxLastCopyDest(), gpInfo[1].frameBuffer);
  EXPECT_EQ(gpActivePage, 0u);
  EXPECT_EQ(hostGxState().zFunc, GX_LEQUAL);
}

TEST_F(GpSys, FirstThreeFramesAreBlack) {
  startVideo();
  // Black is switched off here so that the black frames below must come from the frame end and not
  // from the start-up state.
  VISetBlack(0);
  for (int i = 0; i < 3; ++i) {
    retracesOfOneFrame();
    EXPECT_TRUE(hostViIsBlack()) << i;
  }
  retracesOfOneFrame();
  EXPECT_FALSE(hostViIsBlack());
  EXPECT_EQ(gpFirstFrame, 0);
}

TEST_F(GpSys, FramePacingFollowsTheFrameStep) {
  startVideo();
  // The step is the number of retraces a frame lasts, so 2 makes the same empty frame wait for
  // two.
  mainCpuFrameRate = 1.0f;
  EXPECT_EQ(retracesOfOneFrame(), 1u);
  mainCpuFrameRate = 2.0f;
  EXPECT_EQ(retracesOfOneFrame(), 2u);
  mainCpuFrameRate = 3.0f;
  EXPECT_EQ(retracesOfOneFrame(), 3u);
  // The step is a global that hostReset is not relied on to restore, so it is put back by hand.
  mainCpuFrameRate = 1.0f;
}

TEST_F(GpSys, ProgressiveCheckAndSwitch) {
  struct Case {
    BOOL cable;
    u32 saved;
    s32 pad;
    s32 expected;
  };
  // Without the cable the answer is 0 whatever else is set. With it, either the saved mode or the
  // pad argument is enough.
  for (const Case& c : {Case{FALSE, 1, 1, 0}, Case{TRUE, 0, 0, 0}, Case{TRUE, 1, 0, 1}, Case{TRUE, 0, 1, 1}}) {
    hostViSetProgressiveCable(c.cable);
    OSSetProgressiveMode(c.saved);
    EXPECT_EQ(gpSysViProgChk(c.pad), c.expected);
  }
  startVideo();
  // The count taken here shows that switching off leaves the video alone, while switching on
  // configures it exactly once more.
  const u32 configured = hostViConfigureCount();
  gpSysViProgSet(0);
  EXPECT_EQ(OSGetProgressiveMode(), 0u);
  EXPECT_EQ(gpRenderMode->viTVmode, VI_TVMODE_NTSC_INT);  // the picture stays as it was
  EXPECT_EQ(hostViConfigureCount(), configured);
  gpSysViProgSet(1);
  EXPECT_EQ(OSGetProgressiveMode(), 1u);
  EXPECT_EQ(gpRenderMode->viTVmode, VI_TVMODE_NTSC_PROG);
  EXPECT_EQ(hostViConfigureCount(), configured + 1);
}

TEST_F(GpSys, ViewportAndScissorScaleToTheFrame) {
  startVideo();
  // The arguments are fractions of the 640 by 448 frame: x is 0.5 * 640 = 320, y is 0.25 * 448 =
  // 112 and the height is 0.5 * 448 = 224.
  gpSysViewportSet(0.5f, 0.25f, 0.5f, 0.5f);
  // This is a reference to the live state, so the checks further down see the later calls too.
  const HostGxState& s = hostGxState();
  EXPECT_EQ(s.viewport[0], 320.0f);
  EXPECT_EQ(s.viewport[1], 112.0f);
  EXPECT_EQ(s.viewport[3], 224.0f);
  gpSysScissorSet(0.1f, 0.1f, 0.333f, 0.5f);
  EXPECT_EQ(gpInfop->scissorOrigX, 64u);
  EXPECT_EQ(gpInfop->scissorOrigY, 44u);  // 44.8 truncated
  // 0.333 * 640 = 213.12, cut down to 213.
  EXPECT_EQ(gpInfop->scissorWidth, 213u);
  EXPECT_EQ(s.scissor[2], 213u);
  // The call takes a colour without alpha; alpha becomes 255 and depth the largest 24-bit value,
  // which is the far end.
  gpSysFZbufferClear(1, 2, 3);
  EXPECT_EQ(s.clearColor.a, 255);
  EXPECT_EQ(s.clearZ, 0xFFFFFFu);
}

TEST_F(GpSys, LogoModeAndBack) {
  startVideo();
  gpVlogoRenderModeSet();
  EXPECT_EQ(gpVlogoModeFlag, 1);
  EXPECT_EQ(gpVlogoRenderModeFlag, 0);
  EXPECT_EQ(gpRenderMode->fbWidth, 608);
  // The scissor has to follow the narrower mode, or it would keep the width of the normal frame.
  EXPECT_EQ(hostGxState().scissor[2], 608u);
  gpVlogoViewInit();
  EXPECT_EQ(hostGxState().projectionType, GX_ORTHOGRAPHIC);
  EXPECT_EQ(hostGxState().viewport[4], -1.0f);
  gpVlogoRenderModeReset();
  EXPECT_EQ(gpVlogoModeFlag, 0);
  EXPECT_EQ(gpRenderMode, &gpRenderModeObj);
  EXPECT_EQ(gpRenderMode->efbHeight, 448);
}

}  // namespace
