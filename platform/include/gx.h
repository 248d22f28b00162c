// Graphics: render modes and the command FIFO (the drawing interface grows with the
// graphics engine).
#pragma once

#include "common/types.h"

enum VITVMode : u32 {
  VI_TVMODE_NTSC_INT = 0,
  VI_TVMODE_NTSC_PROG = 2,
  VI_TVMODE_PAL_INT = 4,
  VI_TVMODE_MPAL_INT = 8,
  VI_TVMODE_EURGB60_INT = 20,
};

struct GXRenderModeObj {
  u32 viTVmode;
  u16 fbWidth;
  u16 efbHeight;
  u16 xfbHeight;
  u16 viXOrigin;
  u16 viYOrigin;
  u16 viWidth;
  u16 viHeight;
  u32 xFBmode;  // 0 single field, 1 double field
  u8 field_rendering;
  u8 aa;
};

struct GXFifoObj {
  void* base;
  u32 size;
};

GXFifoObj* GXInit(void* base, u32 size);

// Runs at interrupt time when the graphics processor has finished the frame's drawing.
typedef void (*GXDrawDoneCallback)();
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback cb);
