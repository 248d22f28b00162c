// The start-up part of the video set-up as main runs it (render mode, frame buffers, the
// graphics FIFO, VI), for tests and fuzz targets that draw or show frames.
#pragma once

#include "platform/include/gx.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/gpview.h"
#include "platform/include/vi.h"

inline void startVideo() {
  VIInit();
  gpSysRenderModeInit(nullptr);
  gpSysFrameBufferMemSet();
  VIConfigure(gpRenderMode);
  gpDefaultFifoObj = GXInit(gpDefaultFifo, 0x40000);
  gpSysGXInit();
  gpSysVIInit();
  gpInfop = &gpInfo[gpActivePage];
}
