// The software rasterizer's pieces: the embedded frame buffer, vertices after transform,
// lighting and coordinate generation, texture sampling, the combiner and the pixel tests.
#pragma once

#include "platform/gx/gx_internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gxr {

constexpr u32 kEfbWidth = 640;
constexpr u32 kEfbHeight = 528;

// Colour as 8-bit channels, depth as 24 bits.
struct alignas(64) Efb {
  u8 color[kEfbWidth * kEfbHeight][4];
  u32 depth[kEfbWidth * kEfbHeight];
};
extern Efb efbBuffer;
inline Efb& efb() { return efbBuffer; }

// A vertex ready for rasterising: clip-space position, then screen position, the colour
// channels (0..255) and the texture coordinates (s, t, q).
struct RVertex {
  f32 clip[4];
  f32 sx, sy, sz, invW;  // screen x, y, depth 0..1, 1 / w
  f32 eyeZ;              // view-space depth (positive ahead) for fog
  f32 col[2][4];
  f32 tex[8][3];
};

// What transforming a primitive's vertices reads of the state, resolved once a primitive:
// which channels are lit by which lights, each coordinate's source and matrices.
struct VertexSetup {
  const HostGxState* s;
  bool normal;   // a lit channel reads the transformed normal
  struct Part {  // a channel's colour (components 0..2) or its alpha (3)
    bool lit, matVtx, ambVtx;
    GXDiffuseFn diffFn;
    GXAttnFn attnFn;
    u8 lights, light[8];  // the lights of its mask, in order
  };
  struct Channel {
    Part part[2];  // colour, alpha
    bool alike;    // both parts worked out alike: one pass gives all four components
  } chan[2];
  u32 chans;  // channels computed, the others are zero
  struct Coord {
    GXTexGenSrc src;
    const f32 (*mtx)[4];   // nullptr: none
    const f32 (*post)[4];  // nullptr: none
    bool twoRows, normalize;
  } coord[8];
  u32 coords;
};
void setupVertices(const HostGxState& s, VertexSetup& v);
// n vertices transformed, lit and put on the screen.
void transformVertices(const VertexSetup& v, const HostGxVertex* in, u32 n, RVertex* out);
void toScreen(const HostGxState& s, RVertex& v);
// Clips a triangle against the near and far planes; writes up to 9 vertices, returns the count.
u32 clipTriangle(const RVertex tri[3], RVertex out[9]);
RVertex lerp(const RVertex& a, const RVertex& b, f32 t);

// Sampling of one stage's texture: decoded RGBA8 texels, their size, wrap and filter.
struct Sampler {
  const u8* rgba;  // width * height * 4, nullptr: no texture (the stage reads white)
  s32 width, height;
  u32 wrapS, wrapT;
  bool linear;
  // Between two mipmap levels: the next level's texels and its share (0: none).
  const u8* rgba2;
  s32 width2, height2;
  f32 share2;
};
// The sampler of slot map for a triangle whose level of detail is lod: log2 of texels per
// pixel (<= 0 magnifies).
Sampler samplerFor(const HostGxState& s, u32 map, f32 lod);
// A texture whose triangles all sample its level 0 (no mipmap filter, or one level stored),
// decoded once on the thread that draws, so that triangles set up on any thread only choose
// the filter by their level of detail, as samplerFor does.
struct FixedTexture {
  Sampler level0;  // linear as magnified
  bool minLinear;
  f32 lodBias;
};
// false: a level to choose for each triangle, or bytes outside main memory (left to
// samplerFor, which reports them).
bool fixTexture(const HostGxState& s, u32 map, FixedTexture& out);
inline Sampler fixedSampler(const FixedTexture& f, f32 lod) {
  Sampler sm = f.level0;
  if (lod + f.lodBias > 0.0f) sm.linear = f.minLinear;
  return sm;
}
// Texel colour at (u, v) in texture units (0..1 across), filtered: sample() in inline.h.
s32 wrapTexel(s32 i, s32 n, u32 mode);  // a texel index outside 0..n-1 by the wrap mode
// RGBA8 texels of a texture whose bytes (level 0, `bytes` long) are in memory now: decoded
// once and reused while those bytes (and its palette) stay the same. nullptr: bad palette.
const u8* decodedTexels(const HostGxState& s, const GXTexObj& t, size_t bytes);
bool paletteInside(const HostGxState& s, const GXTexObj& t);  // decodedTexels reports it when not
void nextPrimitiveTexels();                                   // a new primitive: memory may have changed since the last
void forgetDecodedTextures();

// The combiner set up once for a state: each stage's inputs resolved to the registers they
// read, konst values chosen, swaps applied as tables.
struct TevInput {
  u8 row;   // register row: 0..3 PREV, REG0..2, 4 texture, 5 rasterised, 6 konst, 7 zero, 8 one, 9 half
  u8 comp;  // 4: the component being computed, else this component for all
};
struct TevStageCode {
  TevInput color[4], alpha[4];
  GXTevStageOp colorOp, alphaOp;
  GXTevClampMode clampMode;
  s32 konst[4];  // colour konst r, g, b and alpha konst
  u8 rasSwap[4], texSwap[4];
  u8 ras;  // 0 or 1 channel, 2 zero
};
enum TevShortcut : u8 { TEV_GENERAL, TEV_MODULATE, TEV_PASSCLR, TEV_REPLACE };
struct TevCode {
  u32 stages;
  TevShortcut shortcut;
  TevStageCode stage[16];
  s32 regs[4][4];  // registers as loaded
};
void compileTev(const HostGxState& s, TevCode& code);
// The combiner over all stages: ras[2] the channel colours, tex[stage] the texels;
// combine() in inline.h takes the shortcuts.
void combineStages(const TevCode& code, const u8 ras[2][4], const u8 tex[16][4], u8 out[4]);

// The state the pixel stage reads (alpha compare, fog, depth, blending, write masks), taken
// from the whole state once a primitive so that queued pixels keep what they were drawn with.
struct PixelState {
  GXPixelFmt pixelFmt;
  u8 zCompare, zUpdate, colorUpdate, alphaUpdate, zCompBeforeTex;
  GXCompare zFunc;
  GXCompare alphaComp0, alphaComp1;
  u8 alphaRef0, alphaRef1;
  GXAlphaOp alphaOp;
  GXBlendMode blendType;
  GXBlendFactor blendSrc, blendDst;
  GXLogicOp blendOp;
  u8 dstAlphaEnable, dstAlpha;
  GXFogType fogType;
  f32 fogStart, fogEnd;
  GXColor fogColor;
  u8 fogRangeAdj;
  u16 fogRangeCenter;
  GXFogAdjTable fogAdjTable;
  f32 viewportWidth;
};
PixelState pixelStateOf(const HostGxState& s);
bool alphaPasses(const PixelState& s, u8 alpha);
void applyFog(const PixelState& s, f32 eyeZ, f32 screenX, u8 c[4]);
void writePixelGeneral(const PixelState& s, u8 dst[4], const u8 src[4]);

// What a primitive's triangles, lines and points share: the whole state (read only on the
// thread that draws), the pixel stage's part of it, the compiled combiner and what setting a
// triangle up reads of the rest. Triangles whose textures are all fixed are set up on the
// workers; the others (levels to choose) where they are drawn.
struct Primitive {
  const HostGxState* s;
  PixelState px;
  TevCode tev;
  u8 coordOf[16];                  // each stage's texture coordinate, 8 for none
  u8 mapOf[16];                    // each stage's texture slot
  bool usesChan[2], usesCoord[8];  // the channels the combiner reads, the coordinates sampled
  u32 packedFloats;                // a vertex as queued for the workers (tri.cpp)
  bool early, fog;
  s32 x0, y0, x1, y1;  // scissor inside the frame buffer, inclusive-exclusive
  struct Texture {
    bool image;
    f32 width, height;
  } texture[16];  // each stage's
  s8 fixed;       // -1 not looked at yet; 1 every stage's texture fixed in `fixedTex`
  FixedTexture fixedTex[16];
};
void setupPrimitive(const HostGxState& s, Primitive& p);
void drawTriangle(Primitive& p, const RVertex& a, const RVertex& b, const RVertex& c);  // fixes its textures
void drawLine(const Primitive& p, const RVertex& a, const RVertex& b);
void drawPoint(const Primitive& p, const RVertex& a);

// Drawing on worker threads (workers.cpp). The frame buffer's rows are dealt out to the
// workers in bands of kBandRows; each worker draws every queued job, in the order queued, on
// its own bands only, so every pixel sees the primitives in order and no two workers write
// the same pixel. Jobs are queued only with more than one worker; with one the drawing runs
// at once on the calling thread.
constexpr s32 kBandRows = 8;
struct Band {
  u32 index, count;  // the worker's number and the number of workers
  bool owns(s32 y) const { return count == 1 || static_cast<u32>(y / kBandRows) % count == index; }
  // The first row at or after y in one of this worker's bands.
  s32 nextRow(s32 y) const {
    if (owns(y)) return y;
    const s32 band = y / kBandRows, ahead = static_cast<s32>((index + count - static_cast<u32>(band) % count) % count);
    return (band + ahead) * kBandRows;
  }
};
using DrawJob = void (*)(const void* data, const Band& band);
u32 drawWorkers();  // decided at the first call: 1 draws on the calling thread
// Memory for a job's data (aligned for any type), kept until the drawing is joined outside
// a primitive; beginPrimitive/endPrimitive bracket the set-up of one primitive's jobs.
void* jobMemory(size_t bytes);
void beginPrimitive();
void endPrimitive();
// Queues a job that draws rows y0 .. y1 - 1 (only the workers whose bands meet them run it).
void queueJob(DrawJob draw, const void* data, s32 y0, s32 y1);
// Every job queued is drawn when this returns: whatever reads the frame buffer, writes it on
// this thread or changes what a queued job reads joins first.
void joinDrawing();
// Runs a job on every worker's bands (after the jobs queued) and joins: a job whose data
// lives only until it returns.
void onWorkers(DrawJob job, const void* data, s32 y0, s32 y1);

#include "inline.h"

}  // namespace gxr
