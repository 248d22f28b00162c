// The graphics processor's host-side state shared by the GX sources: the register state,
// the vertex being assembled, the display-list writer and the primitive record.
#pragma once

#include <cstdarg>
#include <memory>
#include <vector>

#include "platform/include/gx.h"
#include "platform/include/host.h"

// A block of the state as it changed before a primitive.
struct GxDelta {
  static constexpr u32 kBlock = 64;
  u32 offset, size;
  u8 bytes[kBlock];
};
struct GxRecord {
  GXPrimitive type;
  u32 first, count;  // vertices
  u32 version;       // deltas applied before it
};
// The primitives of a frame: the state at its start, the changes, the vertices; `built()`
// makes the primitives with their full state (shared while it does not change).
struct GxLog {
  HostGxState base;
  std::vector<GxRecord> prims;
  std::vector<HostGxVertex> vertices;
  std::vector<GxDelta> deltas;
  std::vector<HostGxPrimitive> view;  // built so far
  HostGxState work;
  u32 applied = 0;
  std::shared_ptr<const HostGxState> last;
  void start(const HostGxState& s);
  const std::vector<HostGxPrimitive>& built();
};

// How one attribute is read in a vertex format: its reader, the scale of its fixed-point
// components and its size.
struct GxAttrCode;
using GxAttrReader = void (*)(const GxAttrCode& c, const u8* p, HostGxVertex& v);
struct GxAttrCode {
  GxAttrReader read;
  f32 scale;
  u8 size;  // bytes of a direct value
  u8 slot;  // colour 0 or 1, texture coordinate 0 .. 7
};

struct GxRecorder {
  HostGxState state;
  bool stateChanged;     // since the last primitive recorded
  bool anyBlockChanged;  // a change through gxState(): every block is compared
  u64 changedBlocks[(sizeof(HostGxState) + 64 * 64 - 1) / (64 * 64)];  // marked by gxStateField
  HostGxState recorded;                                                // the state of the last primitive recorded
  bool viewing;  // someone asked for the primitives: they are built as they come
  HostGxCounters counters;
  GxLog pending;
  GxLog frame;
  void* lastCopyDest;
  GXAttrType desc[GX_VA_COUNT];
  GXAttr lastAttr;  // the attribute that completes a vertex, in descriptor order
  bool inPrimitive;
  bool dropPrimitive;  // bad vertex data: the primitive is not drawn
  u16 expected;
  GXPrimitive primType;
  u32 firstVertex;  // the primitive's vertices go into pending.vertices from here
  // The vertex being assembled: the last of pending.vertices while a primitive is sent
  // (not into a display list), else the scratch one.
  HostGxVertex* vertex = &scratch;
  HostGxVertex scratch;
  bool lastColorWasClr0;  // of the vertex being assembled
  u32 nextTex = GX_VA_TEX0;
  GXDrawDoneCallback drawDone;
  GXFifoObj fifo;
  u32 vtxFmt;  // format of the primitive being sent
  // Each vertex format's attribute readers, made at the GXBegin of a format not marked in
  // formatsRead and kept until GXSetVtxAttrFmt changes that format: they depend on nothing
  // else (an indexed attribute's array is looked up as it is read).
  GxAttrCode formatCode[8][GX_VA_COUNT];
  u8 formatsRead;                          // a bit a format
  const GxAttrCode* code = formatCode[0];  // the primitive's: its format's readers
  // The attributes the descriptor sends, in order (taken as it changes).
  GXAttr sent[GX_VA_COUNT];
  u32 sentCount;
  const u8* array[GX_ARRAY_COUNT];  // attribute and matrix arrays (console memory)
  u8 arrayStride[GX_ARRAY_COUNT];
  // Display-list writer.
  u8* dlBase;
  u32 dlSize, dlUsed;
  bool dlOverflow;
  u32 reported;  // kinds of bad data already reported
};

extern GxRecorder gx;

// The attributes of a vertex in the order they are sent.
inline constexpr GXAttr kGxAttrOrder[] = {GX_VA_PNMTXIDX, GX_VA_POS,  GX_VA_NRM,  GX_VA_CLR0, GX_VA_CLR1,
                                          GX_VA_TEX0,     GX_VA_TEX1, GX_VA_TEX2, GX_VA_TEX3, GX_VA_TEX4,
                                          GX_VA_TEX5,     GX_VA_TEX6, GX_VA_TEX7};

// The state for writing: marks it changed so that the next primitive records the change.
inline HostGxState& gxState() {
  gx.stateChanged = true;
  gx.anyBlockChanged = true;
  return gx.state;
}

// One field of the state for writing: only the blocks it covers are compared when the
// next primitive records the change (the calls a scene makes per object use this).
template <class T>
T& gxStateField(T& field) {
  const size_t from = static_cast<size_t>(reinterpret_cast<const u8*>(&field) - reinterpret_cast<const u8*>(&gx.state));
  for (size_t b = from / GxDelta::kBlock; b <= (from + sizeof(T) - 1) / GxDelta::kBlock; ++b) {
    gx.changedBlocks[b / 64] |= u64{1} << (b % 64);
  }
  gx.stateChanged = true;
  return field;
}

inline bool gxRecordingList() { return gx.dlBase != nullptr; }

// Bad data from the disc (lists, indices, textures): reported once per kind.
enum GxBadData : u32 {
  GX_BAD_LIST = 1,
  GX_BAD_INDEX = 2,
  GX_BAD_TEXTURE = 4,
  GX_BAD_PALETTE = 8,
};
void gxReportBad(GxBadData kind, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// True when [p, p + n) is inside main memory or not in it at all (host buffers of tests).
bool gxInsideMemory(const void* p, size_t n);
// How many of the n bytes from p the program holds: up to the end of the heap block p lies
// in; all of them when no heap block holds p.
size_t gxHeldBytes(const void* p, size_t n);

// Vertex assembly shared by the immediate calls and the display-list player.
void gxAttrDone(GXAttr attr);
void gxFreshVertex();  // white colours, zeros, the current matrix
// Reads one attribute in its vertex format from p (array entry or list data) into the
// vertex; returns the bytes it took, or 0 for a format it does not know.
u32 gxDecodeAttr(GXAttr attr, const u8* p, const u8* end);
void gxIndexedAttr(GXAttr attr, u32 index);
void gxDropVertices();                     // the vertices of the primitive being sent are given up
void gxListPut(const void* bytes, u32 n);  // raw bytes into the display list being written
template <class T>
void gxListPutBE(T v) {
  u8 b[sizeof(T)];
  u32 raw = 0;
  static_assert(sizeof(T) <= 4);
  __builtin_memcpy(&raw, &v, sizeof(T));
  for (u32 i = 0; i < sizeof(T); ++i) b[i] = static_cast<u8>(raw >> (8 * (sizeof(T) - 1 - i)));
  gxListPut(b, sizeof(T));
}

void gxIdentity34(f32 m[3][4]);
// A texture's texels as RGBA8 rows (width * height * 4 bytes), each as hostGxTexel gives it:
// rows firstRow .. endRow - 1 of them (at their place in rgba).
void gxDecodeTexels(const GXTexObj& tex, u8* rgba, u32 firstRow = 0, u32 endRow = 0xFFFFFFFF);
// Texture copies: the tiled layout a copy format is stored in, and one texel written.
u32 gxCopyLayout(u32 fmt);
void gxPutTexel(void* image, u16 width, u32 fmt, u32 s, u32 t, const u8 c[4]);
// The primitive is complete (count vertices of pending.vertices from first): draw it and
// record it.
void gxSubmit(GXPrimitive type, u32 first, u32 count);
void gxFrameDone();  // the display copy: the pending primitives become the frame's
// The software rasterizer (raster/): power-on, drawing, frame copies.
void hostGxRasterReset();
void hostGxDraw(GXPrimitive type, const HostGxVertex* v, u32 n, const HostGxState& s);
void hostGxCopyTexture(void* dest, bool clear, const HostGxState& s);
void hostGxCopyDisplay(void* dest, bool clear, const HostGxState& s);
