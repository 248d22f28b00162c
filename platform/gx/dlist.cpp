// Display lists: writing primitives into a buffer and running such a buffer, or a list
// the gim tools wrote, through the current descriptor and arrays.
#include <cstring>

#include "platform/host/internal.h"
#include "common/byteorder.h"
#include "platform/gx/gx_internal.h"

// Appends whole or not at all: the first write that does not fit sets dlOverflow, and later writes
// are then refused even if they would fit. With 30 of 32 bytes used, a 4-byte put copies nothing.
// dlUsed never passes dlSize, so the subtraction cannot wrap.
void gxListPut(const void* bytes, u32 n) {
  if (gx.dlOverflow || n > gx.dlSize - gx.dlUsed) {
    gx.dlOverflow = true;
    return;
  }
  std::memcpy(gx.dlBase + gx.dlUsed, bytes, n);
  gx.dlUsed += n;
}

void GXBeginDisplayList(void* list, u32 size) {
  if (gxRecordingList()) hostFatal("GXBeginDisplayList inside a display list");
  if (!list) hostFatal("GXBeginDisplayList without a buffer");
  gx.dlBase = static_cast<u8*>(list);
  gx.dlSize = size;
  gx.dlUsed = 0;
  gx.dlOverflow = false;
}

u32 GXEndDisplayList() {
  if (!gxRecordingList()) hostFatal("GXEndDisplayList without GXBeginDisplayList");
  // Pads to a multiple of 32, so 45 bytes used become 64. If the buffer ends first, the put sets
  // dlOverflow, which ends the loop and makes the result 0.
  while (!gx.dlOverflow && gx.dlUsed % 32) {
    const u8 nop = GX_NOP;
    gxListPut(&nop, 1);
  }
  const u32 used = gx.dlOverflow ? 0 : gx.dlUsed;
  gx.dlBase = nullptr;
  gx.dlSize = gx.dlUsed = 0;
  return used;
}

namespace {

bool isPrimitive(u8 op) {
  switch (op) {
    case GX_QUADS:
    case GX_TRIANGLES:
    case GX_TRIANGLESTRIP:
    case GX_TRIANGLEFAN:
    case GX_LINES:
    case GX_LINESTRIP:
    case GX_POINTS: return true;
    default: return false;
  }
}

// One primitive of a list at p; returns the bytes it took, or 0 when it runs past end.
u32 runPrimitive(u8 cmd, const u8* p, const u8* end) {
  if (end - p < 3 || gx.desc[GX_VA_POS] == GX_NONE) return 0;
  const u16 count = be16(p + 1);
  const u8* q = p + 3;
  // The low three bits of the command pick the vertex format and the rest the primitive: 0x9A
  // gives 0x98 and format 2.
  GXBegin(static_cast<GXPrimitive>(cmd & 0xF8), cmd & 7u, count);
  for (u32 v = 0; v < count; ++v) {
    for (u32 k = 0; k < gx.sentCount; ++k) {
      const GXAttr a = gx.sent[k];
      const GXAttrType type = gx.desc[a];
      u32 took = 0;
      if (type == GX_INDEX8 || type == GX_INDEX16) {
        took = type == GX_INDEX8 ? 1 : 2;
        // Checked before the index is read, so a list cut inside a two-byte index is never read
        // past its end.
        if (end - q < static_cast<ptrdiff_t>(took))
          took = 0;
        else
          gxIndexedAttr(a, type == GX_INDEX8 ? q[0] : be16(q));
      } else {
        took = gxDecodeAttr(a, q, end);
      }
      if (took == 0) {
        // The primitive is given up without GXEnd. inPrimitive must be cleared here, or the next
        // GXCallDisplayList would be fatal.
        gx.inPrimitive = false;
        gxDropVertices();
        return 0;
      }
      q += took;
    }
  }
  GXEnd();
  return static_cast<u32>(q - p);
}

}  // namespace

void GXCallDisplayList(const void* list, u32 nbytes) {
  if (gxRecordingList()) hostFatal("GXCallDisplayList inside a display list");
  if (gx.inPrimitive) hostFatal("GXCallDisplayList inside GXBegin/GXEnd");
  ++gx.counters.displayLists;
  const u8* p = static_cast<const u8*>(list);
  if (!p || !gxInsideMemory(p, nbytes)) {
    gxReportBad(GX_BAD_LIST, "display list of %u bytes outside main memory", nbytes);
    return;
  }
  const u8* end = p + nbytes;
  while (p < end) {
    const u8 cmd = *p;
    u32 took = 0;
    if (cmd == GX_NOP) {
      took = 1;
    } else if (isPrimitive(cmd & 0xF8)) {
      took = runPrimitive(cmd, p, end);
    }
    // An unknown command has no known length to skip, so the rest of the list is dropped.
    // Primitives already run stay run.
    if (took == 0) {
      gxReportBad(GX_BAD_LIST, "display list command %02x at byte %td cannot be run", cmd,
                  p - static_cast<const u8*>(list));
      return;
    }
    p += took;
  }
}
