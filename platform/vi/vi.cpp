// Video output: render mode, frame buffers and black screen are recorded; each retrace
// wait advances virtual time by one field and is a pump point.
#include "platform/host/internal.h"
#include "platform/include/gx.h"
#include "platform/include/host.h"
#include "platform/include/os.h"
#include "platform/include/vi.h"

namespace {

u32 retraceCount = 0;
u32 tvFormat = VI_NTSC;
BOOL progressiveCable = FALSE;
BOOL black = TRUE;  // the console starts with the video blanked
void* nextFrameBuffer = nullptr;
u32 configureCount = 0;
GXRenderModeObj mode{};

}  // namespace

void hostViResetState() {
  retraceCount = 0;
  tvFormat = VI_NTSC;
  progressiveCable = FALSE;
  black = TRUE;
  nextFrameBuffer = nullptr;
  configureCount = 0;
  mode = {};
}

void VIInit() {
  black = TRUE;
  nextFrameBuffer = nullptr;
}

void VIConfigure(const GXRenderModeObj* rm) {
  if (rm) mode = *rm;
  ++configureCount;
}

void VIFlush() {}
void VISetNextFrameBuffer(void* fb) { nextFrameBuffer = fb; }
void* VIGetNextFrameBuffer() { return nextFrameBuffer; }
void VISetBlack(BOOL b) { black = b ? TRUE : FALSE; }
u32 VIGetRetraceCount() { return retraceCount; }

void VIWaitForRetrace() {
  ++retraceCount;
  const u32 fieldsPerSecond = tvFormat == VI_PAL ? 50 : 60;
  hostOsAdvanceRetrace(OS_TIMER_CLOCK / fieldsPerSecond);
  hostPump();
}

u32 VIGetTvFormat() { return tvFormat; }
u32 VIGetDTVStatus() { return progressiveCable ? 1u : 0u; }
u32 VIGetNextField() { return (retraceCount + 1) & 1; }

void hostViSetTvFormat(u32 format) { tvFormat = format; }
void hostViSetProgressiveCable(BOOL attached) { progressiveCable = attached; }
BOOL hostViIsBlack() { return black; }
u32 hostViConfigureCount() { return configureCount; }
const GXRenderModeObj& hostViMode() { return mode; }
