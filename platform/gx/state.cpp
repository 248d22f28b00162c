// Graphics state and the primitive record. Every call sets the state the console's
// graphics processor would hold; each primitive is kept with its vertices and a copy of
// the state it was drawn with, and a frame copy closes the frame's record.
#include <cmath>
#include <cstring>

#include "../host/internal.h"
#include "common/byteorder.h"
#include "gx.h"
#include "host.h"

namespace {

constexpr HostGxVertex kFreshVertex{{0, 0, 0}, {255, 255, 255, 255}, {0, 0}, {0, 0, 0}};

struct Recorder {
  HostGxState state;
  HostGxCounters counters;
  std::vector<HostGxPrimitive> pending;
  std::vector<HostGxPrimitive> frame;
  void* lastCopyDest;
  GXAttrType desc[GX_VA_TEX0 + 1];
  bool inPrimitive;
  u16 expected;
  HostGxPrimitive building;
  HostGxVertex vertex;
  GXDrawDoneCallback drawDone;
  GXFifoObj fifo;
  u32 vtxFmt;  // format of the primitive being sent
  const u8* array[GX_VA_TEX0 + 1];  // indexed attribute arrays (console memory)
  u8 arrayStride[GX_VA_TEX0 + 1];
};

Recorder gx;

void identity34(f32 m[3][4]) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
  }
}

void runDrawDone(void*) {
  if (gx.drawDone) gx.drawDone();
}

// The last attribute of a vertex in descriptor order completes it.
GXAttr lastAttr() {
  if (gx.desc[GX_VA_TEX0] != GX_NONE) return GX_VA_TEX0;
  if (gx.desc[GX_VA_CLR0] != GX_NONE) return GX_VA_CLR0;
  if (gx.desc[GX_VA_NRM] != GX_NONE) return GX_VA_NRM;
  return GX_VA_POS;
}

void attrDone(GXAttr attr) {
  if (!gx.inPrimitive) hostFatal("vertex data outside GXBegin/GXEnd");
  if (attr != lastAttr()) return;
  gx.building.vertices.push_back(gx.vertex);
  gx.vertex = kFreshVertex;
}

}  // namespace

void hostGxResetState() {
  gx = Recorder{};
  gx.state.zCompare = 1;
  gx.state.zFunc = GX_LEQUAL;
  gx.state.zUpdate = 1;
  gx.state.colorUpdate = 1;
  gx.state.alphaUpdate = 1;
  gx.state.clearZ = 0xFFFFFF;
  gx.state.alphaComp0 = gx.state.alphaComp1 = GX_ALWAYS;
  gx.state.zCompBeforeTex = 1;
  for (auto& m : gx.state.posMtx) identity34(m);
  for (auto& m : gx.state.texMtx) identity34(m);
  gx.vertex = kFreshVertex;
}

GXFifoObj* GXInit(void* base, u32 size) {
  const GXDrawDoneCallback keep = gx.drawDone;
  hostGxResetState();
  gx.drawDone = keep;
  gx.fifo = {base, size};
  return &gx.fifo;
}

void GXSetViewport(f32 x, f32 y, f32 w, f32 h, f32 n, f32 f) {
  const f32 v[6] = {x, y, w, h, n, f};
  std::memcpy(gx.state.viewport, v, sizeof v);
  gx.state.viewportJitter = FALSE;
}

void GXSetViewportJitter(f32 x, f32 y, f32 w, f32 h, f32 n, f32 f, u32 field) {
  GXSetViewport(x, y, w, h, n, f);
  gx.state.viewportJitter = TRUE;
  gx.state.viewportJitterField = field;
}

void GXSetScissor(u32 left, u32 top, u32 wd, u32 ht) {
  const u32 s[4] = {left, top, wd, ht};
  std::memcpy(gx.state.scissor, s, sizeof s);
}

void GXGetScissor(u32* left, u32* top, u32* wd, u32* ht) {
  *left = gx.state.scissor[0];
  *top = gx.state.scissor[1];
  *wd = gx.state.scissor[2];
  *ht = gx.state.scissor[3];
}

void GXSetScissorBoxOffset(s32 x, s32 y) {
  gx.state.scissorOffset[0] = x;
  gx.state.scissorOffset[1] = y;
}

void GXSetDispCopySrc(u16 left, u16 top, u16 wd, u16 ht) {
  const u16 s[4] = {left, top, wd, ht};
  std::memcpy(gx.state.copySrc, s, sizeof s);
}

void GXSetDispCopyDst(u16 wd, u16 ht) {
  gx.state.copyDst[0] = wd;
  gx.state.copyDst[1] = ht;
}

u32 GXSetDispCopyYScale(f32 vscale) {
  gx.state.copyYScale = vscale;
  return static_cast<u32>(gx.state.copySrc[3] * vscale);
}

void GXSetCopyFilter(u8 aa, const u8 pattern[12][2], u8 vf, const u8 vfilter[7]) {
  gx.state.copyAa = aa;
  gx.state.copyVf = vf;
  if (pattern) std::memcpy(gx.state.copySamplePattern, pattern, sizeof gx.state.copySamplePattern);
  if (vfilter) std::memcpy(gx.state.copyVfilter, vfilter, sizeof gx.state.copyVfilter);
}

void GXSetPixelFmt(GXPixelFmt pixFmt, GXZFmt16 zFmt) {
  gx.state.pixelFmt = pixFmt;
  gx.state.zFmt = zFmt;
}

void GXSetDispCopyGamma(GXGamma gamma) { gx.state.gamma = gamma; }

void GXSetCopyClear(GXColor clearColor, u32 clearZ) {
  gx.state.clearColor = clearColor;
  gx.state.clearZ = clearZ;
}

void GXCopyDisp(void* dest, u8 /*clear*/) {
  ++gx.counters.copyDisp;
  gx.lastCopyDest = dest;
  gx.frame = std::move(gx.pending);
  gx.pending.clear();
}

void GXDrawDone() {
  ++gx.counters.drawDone;
  // The processor's completion interrupt: delivered at the next pump point.
  if (gx.drawDone) hostSchedule(0, runDrawDone, nullptr);
}

void GXInvalidateVtxCache() { ++gx.counters.invalidateVtx; }
void GXInvalidateTexAll() { ++gx.counters.invalidateTex; }

void GXSetZMode(u8 compareEnable, GXCompare func, u8 updateEnable) {
  gx.state.zCompare = compareEnable;
  gx.state.zFunc = func;
  gx.state.zUpdate = updateEnable;
}

void GXSetColorUpdate(u8 enable) { gx.state.colorUpdate = enable; }
void GXSetAlphaUpdate(u8 enable) { gx.state.alphaUpdate = enable; }

void GXSetProjection(const f32 mtx[4][4], GXProjectionType type) {
  std::memcpy(gx.state.projection, mtx, sizeof gx.state.projection);
  gx.state.projectionType = type;
}

void GXLoadPosMtxImm(const f32 mtx[3][4], u32 id) {
  const u32 slot = id / 3;  // matrix ids step by three rows
  if (slot >= 10) hostFatal("GXLoadPosMtxImm: matrix id %u", id);
  std::memcpy(gx.state.posMtx[slot], mtx, sizeof gx.state.posMtx[slot]);
}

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

void GXSetCurrentMtx(u32 id) { gx.state.currentMtx = id; }

void GXLoadNrmMtxImm(const f32 mtx[3][4], u32 id) {
  const u32 slot = id / 3;
  if (slot >= 10) hostFatal("GXLoadNrmMtxImm: matrix id %u", id);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) gx.state.nrmMtx[slot][r][c] = mtx[r][c];
  }
}

void GXSetVtxAttrFmt(u32 vtxfmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac) {
  if (vtxfmt >= 8 || attr > GX_VA_TEX0) hostFatal("GXSetVtxAttrFmt: format %u attribute %u", vtxfmt, attr);
  gx.state.vtxAttrFmt[vtxfmt][attr] = {cnt, type, frac};
}

void GXSetNumTexGens(u8 n) { gx.state.numTexGens = n; }
void GXSetNumChans(u8 n) { gx.state.numChans = n; }

void GXSetChanCtrl(GXChannelID chan, u8 enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn) {
  if (chan > GX_COLOR1A1) hostFatal("GXSetChanCtrl: channel %u", chan);
  const GXChanCtrl c{enable, ambSrc, matSrc, lightMask, diffFn, attnFn};
  // The colour-and-alpha ids set both halves of their channel.
  if (chan == GX_COLOR0A0 || chan == GX_COLOR1A1) {
    const u32 n = chan - GX_COLOR0A0;
    gx.state.chanCtrl[GX_COLOR0 + n] = c;
    gx.state.chanCtrl[GX_ALPHA0 + n] = c;
  }
  gx.state.chanCtrl[chan] = c;
}

void GXSetChanMatColor(GXChannelID chan, GXColor color) {
  if (chan != GX_COLOR0A0 && chan != GX_COLOR1A1) hostFatal("GXSetChanMatColor: channel %u", chan);
  gx.state.chanMatColor[chan - GX_COLOR0A0] = color;
}

void GXSetNumTevStages(u8 n) { gx.state.numTevStages = n; }

void GXSetTevOp(u32 stage, GXTevMode mode) {
  if (stage >= 16) hostFatal("GXSetTevOp: stage %u", stage);
  gx.state.tev[stage].op = mode;
}

void GXSetTevOrder(u32 stage, u32 coord, u32 map, u32 color) {
  if (stage >= 16) hostFatal("GXSetTevOrder: stage %u", stage);
  GXTevStage& t = gx.state.tev[stage];
  t.coord = coord;
  t.map = map;
  t.color = color;
}

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
  gx.state.blendType = type;
  gx.state.blendSrc = src;
  gx.state.blendDst = dst;
  gx.state.blendOp = op;
}

void GXSetZCompLoc(u8 beforeTex) { gx.state.zCompBeforeTex = beforeTex; }

void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1) {
  gx.state.alphaComp0 = comp0;
  gx.state.alphaRef0 = ref0;
  gx.state.alphaOp = op;
  gx.state.alphaComp1 = comp1;
  gx.state.alphaRef1 = ref1;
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
  if (id == 0 || (id & (id - 1)) != 0 || id > GX_LIGHT7) hostFatal("GXLoadLightObjImm: light %u", id);
  const int index = __builtin_ctz(id);
  gx.state.lights[index] = *lt;
  gx.state.lightsLoaded |= static_cast<u8>(id);
  ++gx.counters.lightLoads;
}

void GXClearVtxDesc() {
  for (GXAttrType& t : gx.desc) t = GX_NONE;
}

void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
  if (attr > GX_VA_TEX0) hostFatal("GXSetVtxDesc: attribute %u", attr);
  gx.desc[attr] = type;
}

void GXBegin(GXPrimitive type, u32 vtxFmt, u16 nVerts) {
  if (gx.inPrimitive) hostFatal("GXBegin inside GXBegin/GXEnd");
  if (vtxFmt >= 8) hostFatal("GXBegin: vertex format %u", vtxFmt);
  gx.vtxFmt = vtxFmt;
  gx.inPrimitive = true;
  gx.expected = nVerts;
  gx.building = HostGxPrimitive{type, {}, gx.state};
  gx.building.vertices.reserve(nVerts);
}

void GXPosition3f32(f32 x, f32 y, f32 z) {
  gx.vertex.pos[0] = x;
  gx.vertex.pos[1] = y;
  gx.vertex.pos[2] = z;
  attrDone(GX_VA_POS);
}

void GXPosition2f32(f32 x, f32 y) { GXPosition3f32(x, y, 0.0f); }

void GXColor4u8(u8 r, u8 g, u8 b, u8 a) {
  gx.vertex.color[0] = r;
  gx.vertex.color[1] = g;
  gx.vertex.color[2] = b;
  gx.vertex.color[3] = a;
  attrDone(GX_VA_CLR0);
}

void GXColor1u32(u32 rgba) {
  GXColor4u8(static_cast<u8>(rgba >> 24), static_cast<u8>(rgba >> 16), static_cast<u8>(rgba >> 8),
             static_cast<u8>(rgba));
}

void GXColor3u8(u8 r, u8 g, u8 b) { GXColor4u8(r, g, b, 255); }

void GXSetArray(GXAttr attr, const void* base, u8 stride) {
  if (attr > GX_VA_TEX0) hostFatal("GXSetArray: attribute %u", attr);
  gx.array[attr] = static_cast<const u8*>(base);
  gx.arrayStride[attr] = stride;
}

void GXColor1x8(u8 index) {
  const u8* a = gx.array[GX_VA_CLR0];
  if (!a) hostFatal("GXColor1x8 without a colour array");
  const u8* e = a + static_cast<size_t>(index) * gx.arrayStride[GX_VA_CLR0];
  GXColor4u8(e[0], e[1], e[2], e[3]);
}

void GXTexCoord2f32(f32 s, f32 t) {
  gx.vertex.tex[0] = s;
  gx.vertex.tex[1] = t;
  attrDone(GX_VA_TEX0);
}

// Fixed-point components count in units of 2^-frac of the attribute's format.
static f32 fixedComponent(GXAttr attr, s16 v) {
  return static_cast<f32>(v) / static_cast<f32>(1u << (gx.state.vtxAttrFmt[gx.vtxFmt][attr].frac & 31));
}

void GXPosition2s16(s16 x, s16 y) { GXPosition3f32(fixedComponent(GX_VA_POS, x), fixedComponent(GX_VA_POS, y), 0.0f); }

void GXTexCoord2s16(s16 s, s16 t) { GXTexCoord2f32(fixedComponent(GX_VA_TEX0, s), fixedComponent(GX_VA_TEX0, t)); }

void GXPosition3s16(s16 x, s16 y, s16 z) {
  GXPosition3f32(fixedComponent(GX_VA_POS, x), fixedComponent(GX_VA_POS, y), fixedComponent(GX_VA_POS, z));
}

void GXTexCoord2u16(u16 s, u16 t) {
  const f32 scale = static_cast<f32>(1u << (gx.state.vtxAttrFmt[gx.vtxFmt][GX_VA_TEX0].frac & 31));
  GXTexCoord2f32(static_cast<f32>(s) / scale, static_cast<f32>(t) / scale);
}

void GXNormal3f32(f32 x, f32 y, f32 z) {
  gx.vertex.nrm[0] = x;
  gx.vertex.nrm[1] = y;
  gx.vertex.nrm[2] = z;
  attrDone(GX_VA_NRM);
}

static const u8* arrayEntry(GXAttr attr, u16 index) {
  const u8* a = gx.array[attr];
  if (!a) hostFatal("indexed attribute %u without an array", attr);
  return a + static_cast<size_t>(index) * gx.arrayStride[attr];
}

void GXPosition1x16(u16 index) {
  const u8* e = arrayEntry(GX_VA_POS, index);
  GXPosition3f32(bef32(e), bef32(e + 4), bef32(e + 8));
}

void GXNormal1x16(u16 index) {
  const u8* e = arrayEntry(GX_VA_NRM, index);
  GXNormal3f32(bef32(e), bef32(e + 4), bef32(e + 8));
}

void GXColor1x16(u16 index) {
  const u8* e = arrayEntry(GX_VA_CLR0, index);
  GXColor4u8(e[0], e[1], e[2], e[3]);
}

void GXTexCoord1x16(u16 index) {
  const u8* e = arrayEntry(GX_VA_TEX0, index);
  GXTexCoord2s16(static_cast<s16>(be16(e)), static_cast<s16>(be16(e + 2)));
}

void GXEnd() {
  if (!gx.inPrimitive) hostFatal("GXEnd without GXBegin");
  if (gx.building.vertices.size() != gx.expected) {
    hostFatal("GXEnd: %zu vertices sent, %u announced", gx.building.vertices.size(), gx.expected);
  }
  gx.inPrimitive = false;
  gx.pending.push_back(std::move(gx.building));
}

// ---- Textures, palettes, texture coordinates ----------------------------------------

void GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, u8 mipmap) {
  *obj = GXTexObj{};
  obj->image = image;
  obj->width = width;
  obj->height = height;
  obj->format = format;
  obj->wrapS = wrapS;
  obj->wrapT = wrapT;
  obj->mipmap = mipmap;
  obj->minFilt = GX_LINEAR;
  obj->magFilt = GX_LINEAR;
}

void GXInitTexObjCI(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                    GXTexWrapMode wrapT, u8 mipmap, u32 tlut) {
  GXInitTexObj(obj, image, width, height, format, wrapS, wrapT, mipmap);
  obj->tlut = tlut;
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, f32 minLod, f32 maxLod, f32 lodBias,
                     u8 biasClamp, u8 doEdgeLod, GXAnisotropy maxAniso) {
  obj->minFilt = minFilt;
  obj->magFilt = magFilt;
  obj->minLod = minLod;
  obj->maxLod = maxLod;
  obj->lodBias = lodBias;
  obj->biasClamp = biasClamp;
  obj->edgeLod = doEdgeLod;
  obj->maxAniso = maxAniso;
}

u16 GXGetTexObjWidth(const GXTexObj* obj) { return obj->width; }
u16 GXGetTexObjHeight(const GXTexObj* obj) { return obj->height; }

void GXLoadTexObj(const GXTexObj* obj, u32 texMap) {
  if (texMap >= 8) hostFatal("GXLoadTexObj: slot %u", texMap);
  gx.state.texMap[texMap] = *obj;
}

void GXInitTlutObj(GXTlutObj* obj, const void* lut, GXTlutFmt format, u16 entries) { *obj = {lut, format, entries}; }

void GXLoadTlut(const GXTlutObj* obj, u32 tlutName) {
  if (tlutName >= 16) hostFatal("GXLoadTlut: slot %u", tlutName);
  gx.state.tlut[tlutName] = *obj;
}

void GXSetTexCoordGen2(u32 dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, u8 normalize, u32 postMtx) {
  if (dst >= 8) hostFatal("GXSetTexCoordGen2: coordinate %u", dst);
  gx.state.texGen[dst] = {func, src, mtx, normalize, postMtx};
}

void GXLoadTexMtxImm(const f32 mtx[3][4], u32 id, GXTexMtxType type) {
  if (id < GX_TEXMTX0 || id >= GX_IDENTITY || (id - GX_TEXMTX0) % 3 != 0) hostFatal("GXLoadTexMtxImm: matrix id %u", id);
  f32 (&m)[3][4] = gx.state.texMtx[(id - GX_TEXMTX0) / 3];
  identity34(m);
  for (int r = 0; r < (type == GX_MTX2x4 ? 2 : 3); ++r) {
    for (int c = 0; c < 4; ++c) m[r][c] = mtx[r][c];
  }
}

namespace {

// Block size in texels and bytes per block of each format's tiling.
struct Tiling {
  u32 bw, bh, bytes;
};
Tiling tilingOf(u32 format) {
  switch (format) {
    case GX_TF_I4:
    case GX_TF_C4: return {8, 8, 32};
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_C8: return {8, 4, 32};
    case GX_TF_RGBA8: return {4, 4, 64};
    default: return {4, 4, 32};
  }
}

// A field of `bits` bits widened to 8 by repeating its bits.
u8 expand(u32 v, int bits) {
  u32 r = 0;
  for (int shift = 8 - bits; shift > -bits; shift -= bits) r |= shift >= 0 ? v << shift : v >> -shift;
  return static_cast<u8>(r);
}

GXColor rgb565(u16 v) { return {expand(v >> 11, 5), expand((v >> 5) & 63, 6), expand(v & 31, 5), 255}; }

GXColor rgb5a3(u16 v) {
  if (v & 0x8000) return {expand((v >> 10) & 31, 5), expand((v >> 5) & 31, 5), expand(v & 31, 5), 255};
  return {expand((v >> 8) & 15, 4), expand((v >> 4) & 15, 4), expand(v & 15, 4), expand((v >> 12) & 7, 3)};
}

GXColor paletteEntry(const GXTexObj& tex, u32 index) {
  const GXTlutObj& t = gx.state.tlut[tex.tlut & 15];
  if (!t.lut || index >= t.entries) return {0, 0, 0, 0};
  const u16 v = be16(static_cast<const u8*>(t.lut) + 2 * index);
  switch (t.format) {
    case GX_TL_IA8: return {static_cast<u8>(v), static_cast<u8>(v), static_cast<u8>(v), static_cast<u8>(v >> 8)};
    case GX_TL_RGB565: return rgb565(v);
    default: return rgb5a3(v);
  }
}

}  // namespace

GXColor hostGxTexel(const GXTexObj& tex, u32 s, u32 t) {
  if (!tex.image || s >= tex.width || t >= tex.height) return {0, 0, 0, 0};
  const Tiling k = tilingOf(tex.format);
  const u32 blocksAcross = (tex.width + k.bw - 1) / k.bw;
  const u8* block = static_cast<const u8*>(tex.image) + ((t / k.bh) * blocksAcross + s / k.bw) * k.bytes;
  const u32 i = (t % k.bh) * k.bw + s % k.bw;  // texel within its block
  switch (tex.format) {
    case GX_TF_I4:
    case GX_TF_C4: {
      const u8 n = (i & 1) ? block[i / 2] & 15 : block[i / 2] >> 4;
      if (tex.format == GX_TF_C4) return paletteEntry(tex, n);
      const u8 v = expand(n, 4);
      return {v, v, v, v};
    }
    case GX_TF_I8: return {block[i], block[i], block[i], block[i]};
    case GX_TF_C8: return paletteEntry(tex, block[i]);
    case GX_TF_IA4: {
      const u8 v = expand(block[i] & 15, 4);
      return {v, v, v, expand(block[i] >> 4, 4)};
    }
    case GX_TF_IA8: return {block[2 * i + 1], block[2 * i + 1], block[2 * i + 1], block[2 * i]};
    case GX_TF_RGB565: return rgb565(be16(block + 2 * i));
    case GX_TF_RGB5A3: return rgb5a3(be16(block + 2 * i));
    case GX_TF_RGBA8: return {block[2 * i + 1], block[32 + 2 * i], block[32 + 2 * i + 1], block[2 * i]};
    default: return {0, 0, 0, 0};
  }
}

GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback cb) {
  const GXDrawDoneCallback old = gx.drawDone;
  gx.drawDone = cb;
  return old;
}

const HostGxState& hostGxState() { return gx.state; }
const HostGxCounters& hostGxCounters() { return gx.counters; }
const std::vector<HostGxPrimitive>& hostGxPending() { return gx.pending; }
const std::vector<HostGxPrimitive>& hostGxFrame() { return gx.frame; }
void* hostGxLastCopyDest() { return gx.lastCopyDest; }
