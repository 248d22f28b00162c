// Graphics state: every call sets the state the console's graphics processor would hold.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/host/internal.h"
#include "platform/gx/gx_internal.h"
#include "platform/include/host.h"
#include "platform/include/os.h"

// Keeps the single recorder that the graphics calls share, and fills its state from their
// arguments. Setters write through gxState() or gxStateField(), whose marks tell gxSubmit what to
// compare before it records a primitive; a plain write to gx.state would leave no mark. Readers
// use gx.state directly. hostGxResetState builds the starting state and GXInit wraps it, while
// GXCopyDisp draws the line between one frame's primitives and the next. Ids out of range end in
// hostFatal, and the array accesses after those checks count on it not returning.
GxRecorder gx;

namespace {

// The callback is looked up when the task runs, not when it was scheduled, so one replaced or
// cleared in between takes effect.
void runDrawDone(void*) {
  if (gx.drawDone) gx.drawDone();
}

// Row 0 keeps the channels in place; rows 1 to 3 spread red, green or blue over all three colours
// and leave alpha alone.
constexpr u8 kSwapTables[4][4] = {{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}};

}  // namespace

void gxIdentity34(f32 m[3][4]) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
  }
}

// Counts every bad item but prints a message just once for each kind. The kinds are tested as bits
// of gx.reported, so each needs a bit of its own. Text beyond 255 characters is cut off.
void gxReportBad(GxBadData kind, const char* fmt, ...) {
  ++gx.counters.badData;
  if (gx.reported & kind) return;
  gx.reported |= kind;
  char line[256];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  std::fprintf(stderr, "host: gx: %s\n", line);
}

bool gxInsideMemory(const void* p, size_t n) {
  const u8* base = static_cast<const u8*>(OSConsoleAddrToPtr(OS_CONSOLE_BASE));
  const u8* q = static_cast<const u8*>(p);
  if (q < base || q > base + OS_MEMORY_SIZE) return true;  // not console memory
  // Comparing n with the room left avoids forming p + n, which could run past the end. With 16
  // bytes left, n = 16 passes and n = 17 fails; at the very end only n = 0 passes.
  return n <= static_cast<size_t>(base + OS_MEMORY_SIZE - q);
}

// Limits n to what lies between p and the end of its heap block. For a 100-byte block with p 60
// bytes in, a request for 64 gives 40. A pointer that belongs to no known block gets n back
// unchanged.
size_t gxHeldBytes(const void* p, size_t n) {
  const void* start = nullptr;
  u32 size = 0;
  if (!hostOsHeapBlockOf(p, &start, &size)) return n;
  const size_t held = static_cast<size_t>(static_cast<const u8*>(start) + size - static_cast<const u8*>(p));
  return held < n ? held : n;
}

void hostGxResetState() {
  // Rebuilding the object in place restores each member's initial value and keeps its address. It
  // drops the draw-done callback too, which is why GXInit saves that first.
  gx.~GxRecorder();
  new (&gx) GxRecorder{};
  HostGxState& s = gx.state;
  s.zCompare = 1;
  s.zFunc = GX_LEQUAL;
  s.zUpdate = 1;
  s.colorUpdate = 1;
  s.alphaUpdate = 1;
  s.clearZ = 0xFFFFFF;
  s.alphaComp0 = s.alphaComp1 = GX_ALWAYS;
  s.zCompBeforeTex = 1;
  s.cullMode = GX_CULL_NONE;
  s.numChans = 0;
  s.numTexGens = 1;
  s.numTevStages = 1;
  for (auto& m : s.posMtx) gxIdentity34(m);
  for (auto& m : s.texMtx) gxIdentity34(m);
  for (auto& m : s.ptTexMtx) gxIdentity34(m);
  for (int i = 0; i < 10; ++i) {
    // Just the diagonal is written; the other entries keep what construction gave them.
    for (int r = 0; r < 3; ++r) s.nrmMtx[i][r][r] = 1.0f;
  }
  std::memcpy(s.swapTable, kSwapTables, sizeof s.swapTable);
  for (u32 i = 0; i < GX_MAX_TEVSTAGE; ++i) {
    // The first eight stages pair with the coordinate and map of their own number; later ones
    // start with neither.
    s.tev[i].coord = i < 8 ? i : GX_TEXCOORD_NULL;
    s.tev[i].map = i < 8 ? i : GX_TEXMAP_NULL;
    s.tev[i].color = GX_COLOR0A0;
    GXSetTevOp(i, GX_REPLACE);
    s.tev[i].kcsel = GX_TEV_KCSEL_1;
    s.tev[i].kasel = GX_TEV_KASEL_1;
  }
  for (u32 i = 0; i < 8; ++i)
    s.texGen[i] = {GX_TG_MTX2x4, static_cast<GXTexGenSrc>(GX_TG_TEX0 + i), GX_IDENTITY, 0, GX_PTIDENTITY};
  for (auto& c : s.chanMatColor) c = {255, 255, 255, 255};
  s.chanAmbColor[0] = s.chanAmbColor[1] = {0, 0, 0, 0};
  for (auto& row : s.vtxAttrFmt) {
    for (auto& f : row) f = {GX_POS_XYZ, GX_F32, 0};
  }
  s.currentMtx = GX_PNMTX0;
  gxFreshVertex();
  // The writes through s above leave no marks, so both flags are set by hand. Without them the
  // first primitive could be recorded with blocks missing.
  gx.stateChanged = true;
  gx.anyBlockChanged = true;
  gx.lastAttr = GX_VA_POS;
  hostGxRasterReset();
}

GXFifoObj* GXInit(void* base, u32 size) {
  // A callback registered before GXInit has to survive the reset.
  const GXDrawDoneCallback keep = gx.drawDone;
  hostGxResetState();
  gx.drawDone = keep;
  gx.fifo = {base, size};
  return &gx.fifo;
}

void GXSetViewport(f32 x, f32 y, f32 w, f32 h, f32 n, f32 f) {
  const f32 v[6] = {x, y, w, h, n, f};
  std::memcpy(gxState().viewport, v, sizeof v);
  gxState().viewportJitter = FALSE;
}

void GXSetViewportJitter(f32 x, f32 y, f32 w, f32 h, f32 n, f32 f, u32 field) {
  // GXSetViewport turns the jitter flag off, so it has to run before the flag is set here.
  GXSetViewport(x, y, w, h, n, f);
  gxState().viewportJitter = TRUE;
  gxState().viewportJitterField = field;
}

void GXSetScissor(u32 left, u32 top, u32 wd, u32 ht) {
  const u32 s[4] = {left, top, wd, ht};
  std::memcpy(gxState().scissor, s, sizeof s);
}

void GXGetScissor(u32* left, u32* top, u32* wd, u32* ht) {
  *left = gx.state.scissor[0];
  *top = gx.state.scissor[1];
  *wd = gx.state.scissor[2];
  *ht = gx.state.scissor[3];
}

void GXSetScissorBoxOffset(s32 x, s32 y) {
  gxState().scissorOffset[0] = x;
  gxState().scissorOffset[1] = y;
}

void GXSetDispCopySrc(u16 left, u16 top, u16 wd, u16 ht) {
  const u16 s[4] = {left, top, wd, ht};
  std::memcpy(gxState().copySrc, s, sizeof s);
}

void GXSetDispCopyDst(u16 wd, u16 ht) {
  gxState().copyDst[0] = wd;
  gxState().copyDst[1] = ht;
}

u32 GXSetDispCopyYScale(f32 vscale) {
  gxState().copyYScale = vscale;
  // The line count uses the source height held now, so GXSetDispCopySrc has to come first. The
  // fraction is dropped: 241 lines at 1.5 give 361.
  return static_cast<u32>(gx.state.copySrc[3] * vscale);
}

void GXSetCopyFilter(u8 aa, const u8 pattern[12][2], u8 vf, const u8 vfilter[7]) {
  gxState().copyAa = aa;
  gxState().copyVf = vf;
  // A null pattern or filter leaves the earlier one in force.
  if (pattern) std::memcpy(gxState().copySamplePattern, pattern, sizeof gx.state.copySamplePattern);
  if (vfilter) std::memcpy(gxState().copyVfilter, vfilter, sizeof gx.state.copyVfilter);
}

void GXSetPixelFmt(GXPixelFmt pixFmt, GXZFmt16 zFmt) {
  gxState().pixelFmt = pixFmt;
  gxState().zFmt = zFmt;
}

void GXSetDispCopyGamma(GXGamma gamma) { gxState().gamma = gamma; }

void GXSetCopyClear(GXColor clearColor, u32 clearZ) {
  gxState().clearColor = clearColor;
  gxState().clearZ = clearZ;
}

void GXCopyDisp(void* dest, u8 clear) {
  ++gx.counters.copyDisp;
  hostGxCopyDisplay(dest, clear != 0, gx.state);
  gx.lastCopyDest = dest;
  // This comes last: it turns the pending primitives into the finished frame and starts a new log
  // from the state last recorded. State set since the last primitive is therefore still picked up
  // as a change by the next one.
  gxFrameDone();
}

void GXDrawDone() {
  ++gx.counters.drawDone;
  // The processor's completion interrupt: delivered at the next pump point.
  if (gx.drawDone) hostSchedule(0, runDrawDone, nullptr);
}

void GXInvalidateVtxCache() { ++gx.counters.invalidateVtx; }
void GXInvalidateTexAll() { ++gx.counters.invalidateTex; }

void GXSetZMode(u8 compareEnable, GXCompare func, u8 updateEnable) {
  // gxStateField marks the field's own blocks, so the next primitive compares those few. gxState()
  // makes it compare the whole state, which suits settings that change less often.
  gxStateField(gx.state.zCompare) = compareEnable;
  gxStateField(gx.state.zFunc) = func;
  gxStateField(gx.state.zUpdate) = updateEnable;
}

void GXSetColorUpdate(u8 enable) { gxState().colorUpdate = enable; }
void GXSetAlphaUpdate(u8 enable) { gxState().alphaUpdate = enable; }

void GXSetProjection(const f32 mtx[4][4], GXProjectionType type) {
  std::memcpy(gxState().projection, mtx, sizeof gx.state.projection);
  gxState().projectionType = type;
}

void GXLoadPosMtxImm(const f32 mtx[3][4], u32 id) {
  // Id 27 is slot 9, the last one, and id 30 is refused. An id between two steps rounds down, so 4
  // also means slot 1.
  const u32 slot = id / 3;  // matrix ids step by three rows
  if (slot >= 10) hostFatal("GXLoadPosMtxImm: matrix id %u", id);
  std::memcpy(gxStateField(gx.state.posMtx[slot]), mtx, sizeof gx.state.posMtx[slot]);
}

// Packs the projection into seven floats: the type first, then the six entries that matter. The x
// and y offsets sit in the fourth column for an orthographic matrix and in the third for a
// perspective one.
void GXGetProjectionv(f32* p) {
  const auto& m = gx.state.projection;
  const bool ortho = gx.state.projectionType == GX_ORTHOGRAPHIC;
  p[0] = ortho ? 1.0f : 0.0f;
  p[1] = m[0][0];
  p[2] = ortho ? m[0][3] : m[0][2];
  p[3] = m[1][1];
  p[4] = ortho ? m[1][3] : m[1][2];
  p[5] = m[2][2];
  p[6] = m[2][3];
}

void GXSetCurrentMtx(u32 id) { gxStateField(gx.state.currentMtx) = id; }

void GXLoadNrmMtxImm(const f32 mtx[3][4], u32 id) {
  const u32 slot = id / 3;
  if (slot >= 10) hostFatal("GXLoadNrmMtxImm: matrix id %u", id);
  for (int r = 0; r < 3; ++r) {
    // Normals take no translation, so the fourth column is not copied.
    for (int c = 0; c < 3; ++c) gxStateField(gx.state.nrmMtx[slot])[r][c] = mtx[r][c];
  }
}

void GXSetVtxAttrFmt(u32 vtxfmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac) {
  if (vtxfmt >= 8 || attr >= GX_VA_COUNT) hostFatal("GXSetVtxAttrFmt: format %u attribute %u", vtxfmt, attr);
  gxState().vtxAttrFmt[vtxfmt][attr] = {cnt, type, frac};
  // One bit stands for each format; for format 3 the mask is 0xF7, which leaves the other seven as
  // they were.
  gx.formatsRead &= static_cast<u8>(~(1u << vtxfmt));  // its readers are made again
}

void GXSetNumTexGens(u8 n) { gxState().numTexGens = n; }
void GXSetNumChans(u8 n) { gxState().numChans = n; }

void GXSetChanCtrl(GXChannelID chan, u8 enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask, GXDiffuseFn diffFn,
                   GXAttnFn attnFn) {
  if (chan > GX_COLOR1A1) hostFatal("GXSetChanCtrl: channel %u", chan);
  const GXChanCtrl c{enable, ambSrc, matSrc, lightMask, diffFn, attnFn};
  // The colour-and-alpha ids set both halves of their channel.
  if (chan == GX_COLOR0A0 || chan == GX_COLOR1A1) {
    const u32 n = chan - GX_COLOR0A0;
    gxState().chanCtrl[GX_COLOR0 + n] = c;
    gxState().chanCtrl[GX_ALPHA0 + n] = c;
  }
  // The id's own entry is written in either case. A later call for one half changes that half
  // alone, and the combined entry stays as it was.
  gxState().chanCtrl[chan] = c;
}

void GXSetChanMatColor(GXChannelID chan, GXColor color) {
  // Material colours are held per channel pair, so ids naming just the colour or alpha half are
  // refused.
  if (chan != GX_COLOR0A0 && chan != GX_COLOR1A1) hostFatal("GXSetChanMatColor: channel %u", chan);
  gxStateField(gx.state.chanMatColor[chan - GX_COLOR0A0]) = color;
}

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
  gxStateField(gx.state.blendType) = type;
  gxStateField(gx.state.blendSrc) = src;
  gxStateField(gx.state.blendDst) = dst;
  gxStateField(gx.state.blendOp) = op;
}

void GXSetZCompLoc(u8 beforeTex) { gxState().zCompBeforeTex = beforeTex; }

void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1) {
  gxState().alphaComp0 = comp0;
  gxState().alphaRef0 = ref0;
  gxState().alphaOp = op;
  gxState().alphaComp1 = comp1;
  gxState().alphaRef1 = ref1;
}

void GXInitLightColor(GXLightObj* lt, GXColor color) { lt->color = color; }

void GXInitLightPos(GXLightObj* lt, f32 x, f32 y, f32 z) {
  lt->pos[0] = x;
  lt->pos[1] = y;
  lt->pos[2] = z;
}

void GXInitLightDir(GXLightObj* lt, f32 nx, f32 ny, f32 nz) {
  lt->dir[0] = -nx;  // the hardware keeps the direction towards the light
  lt->dir[1] = -ny;
  lt->dir[2] = -nz;
}

void GXInitSpecularDir(GXLightObj* lt, f32 nx, f32 ny, f32 nz) {
  constexpr f32 kFar = 1048576.0f;  // far enough to count as at infinity
  GXInitLightPos(lt, -nx * kFar, -ny * kFar, -nz * kFar);
  // This is the half-way vector between the direction to the light and the view axis (0, 0, 1).
  // For n = (0, 0, -1) it is (0, 0, 2), which scales to (0, 0, 1). For n = (0, 0, 1) it is zero,
  // and the length test below keeps that from being divided.
  f32 h[3] = {-nx, -ny, 1.0f - nz};
  const f32 mag = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
  for (int i = 0; i < 3; ++i) lt->dir[i] = mag > 0.0f ? h[i] / mag : 0.0f;
}

void GXInitLightAttn(GXLightObj* lt, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2) {
  lt->a0 = a0;
  lt->a1 = a1;
  lt->a2 = a2;
  lt->k0 = k0;
  lt->k1 = k1;
  lt->k2 = k2;
}

void GXLoadLightObjImm(const GXLightObj* lt, GXLightID light) {
  const u32 id = light;
  // The id must be a single bit: 4 & 3 is 0, so 4 passes and becomes index 2, while 6 & 5 is 4 and
  // is refused.
  if (id == 0 || (id & (id - 1)) != 0 || id > GX_LIGHT7) hostFatal("GXLoadLightObjImm: light %u", id);
  const int index = __builtin_ctz(id);
  // The light is copied, so later edits to lt have no effect until it is loaded again.
  gxState().lights[index] = *lt;
  gxState().lightsLoaded |= static_cast<u8>(id);
  ++gx.counters.lightLoads;
}

void GXSetChanAmbColor(GXChannelID chan, GXColor color) {
  if (chan != GX_COLOR0A0 && chan != GX_COLOR1A1) hostFatal("GXSetChanAmbColor: channel %u", chan);
  gxState().chanAmbColor[chan - GX_COLOR0A0] = color;
}

void GXSetDstAlpha(u8 enable, u8 alpha) {
  gxState().dstAlphaEnable = enable;
  gxState().dstAlpha = alpha;
}

void GXSetCullMode(GXCullMode mode) { gxState().cullMode = mode; }

void GXSetFog(GXFogType type, f32 startz, f32 endz, f32 nearz, f32 farz, GXColor color) {
  HostGxState& s = gxState();
  s.fogType = type;
  s.fogStart = startz;
  s.fogEnd = endz;
  s.fogNear = nearz;
  s.fogFar = farz;
  s.fogColor = color;
}

void GXInitFogAdjTable(GXFogAdjTable* table, u16 width, const f32 projmtx[4][4]) {
  // A pixel dx columns from the centre looks along a ray dx / (width / 2) / m00 to the
  // side per unit of depth (perspective); its distance grows by the ray's length.
  const bool ortho = projmtx[3][3] != 0.0f;
  for (int i = 0; i < 10; ++i) {
    const f32 dx = static_cast<f32>(i + 1) / 10.0f;  // in half widths
    const f32 side = ortho || projmtx[0][0] == 0.0f ? 0.0f : dx / projmtx[0][0];
    const f32 factor = std::sqrt(1.0f + side * side);
    // The factor is stored with 8 fraction bits. With m00 = 1 the last entry is sqrt(2) * 256,
    // rounded to 362; an orthographic matrix gives 256 throughout. The cap keeps the value within
    // 16 bits.
    table->r[i] = static_cast<u16>(std::lround(std::fmin(factor * 256.0f, 65535.0f)));
  }
  (void)width;
}

void GXSetFogRangeAdj(u8 enable, u16 center, const GXFogAdjTable* table) {
  HostGxState& s = gxState();
  s.fogRangeAdj = enable;
  s.fogRangeCenter = center;
  // A null table keeps the one set before, so the adjustment can be switched on or off alone.
  if (table) s.fogAdjTable = *table;
}

void GXPixModeSync() {}

void GXSetTexCopySrc(u16 left, u16 top, u16 wd, u16 ht) {
  const u16 v[4] = {left, top, wd, ht};
  std::memcpy(gxState().texCopySrc, v, sizeof v);
}

void GXSetTexCopyDst(u16 wd, u16 ht, u32 fmt, u8 mipmap) {
  HostGxState& s = gxState();
  s.texCopyDst[0] = wd;
  s.texCopyDst[1] = ht;
  s.texCopyFmt = fmt;
  s.texCopyMipmap = mipmap;
}

// Unlike GXCopyDisp, this does not end the frame; the pending primitives carry on collecting.
void GXCopyTex(void* dest, u8 clear) {
  ++gx.counters.copyTex;
  hostGxCopyTexture(dest, clear != 0, gx.state);
}

// Hands back the previous callback so that the caller can restore it.
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback cb) {
  const GXDrawDoneCallback old = gx.drawDone;
  gx.drawDone = cb;
  return old;
}

// The reference is to the live state, so it shows changes made after the call.
const HostGxState& hostGxState() { return gx.state; }
const HostGxCounters& hostGxCounters() { return gx.counters; }
void* hostGxLastCopyDest() { return gx.lastCopyDest; }
