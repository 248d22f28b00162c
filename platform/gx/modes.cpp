// The platform's render modes and the overscan adjustment.
#include "platform/include/gx.h"

namespace {

// Builds the four global render modes from one template, in which only the TV mode, line count,
// vertical origin, frame buffer mode and filter weights vary, and shrinks a mode evenly on all
// sides for overscan.
constexpr u8 kDeflicker[7] = {8, 8, 10, 12, 10, 8, 8};
constexpr u8 kSharp[7] = {0, 0, 21, 22, 21, 0, 0};

GXRenderModeObj mode(u32 tv, u16 efb, u16 yOrigin, u32 xfbMode, const u8 (&vf)[7]) {
  GXRenderModeObj m{};
  m.viTVmode = tv;
  m.fbWidth = 640;
  m.efbHeight = efb;
  m.xfbHeight = efb;
  m.viXOrigin = 40;
  m.viYOrigin = yOrigin;
  m.viWidth = 640;
  m.viHeight = efb;
  m.xFBmode = xfbMode;
  for (auto& point : m.sample_pattern) point[0] = point[1] = 6;  // every sample at the centre
  for (int i = 0; i < 7; ++i) m.vfilter[i] = vf[i];
  return m;
}

}  // namespace

GXRenderModeObj GXNtsc480IntDf = mode(VI_TVMODE_NTSC_INT, 480, 0, VI_XFBMODE_DF, kDeflicker);
GXRenderModeObj GXPal528IntDf = mode(VI_TVMODE_PAL_INT, 528, 23, VI_XFBMODE_DF, kDeflicker);
GXRenderModeObj GXMpal480IntDf = mode(VI_TVMODE_MPAL_INT, 480, 0, VI_XFBMODE_DF, kDeflicker);
GXRenderModeObj GXNtsc480Prog = mode(VI_TVMODE_NTSC_PROG, 480, 0, VI_XFBMODE_SF, kSharp);

// Each margin comes off both sides, so sizes lose twice what the origins gain: with hor 16 a width
// of 640 becomes 608 and an origin of 40 becomes 56. Working on a copy lets rmin and rmout be the
// same object.
void GXAdjustForOverscan(const GXRenderModeObj* rmin, GXRenderModeObj* rmout, u16 hor, u16 ver) {
  GXRenderModeObj m = *rmin;
  m.fbWidth = static_cast<u16>(m.fbWidth - 2 * hor);
  m.efbHeight = static_cast<u16>(m.efbHeight - 2 * ver);
  m.xfbHeight = static_cast<u16>(m.xfbHeight - 2 * ver);
  m.viXOrigin = static_cast<u16>(m.viXOrigin + hor);
  m.viYOrigin = static_cast<u16>(m.viYOrigin + ver);
  m.viWidth = static_cast<u16>(m.viWidth - 2 * hor);
  m.viHeight = static_cast<u16>(m.viHeight - 2 * ver);
  *rmout = m;
}
