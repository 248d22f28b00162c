// Minimal stand-ins for host interfaces that are not built yet: each returns what its
// caller needs to go on.
#include "gx.h"
#include "lyx.h"

GXFifoObj* GXInit(void* base, u32 size) {
  static GXFifoObj fifo;
  fifo = {base, size};
  return &fifo;
}

GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback cb) {
  static GXDrawDoneCallback current = nullptr;
  GXDrawDoneCallback old = current;
  current = cb;
  return old;
}

void LYXInit() {}

