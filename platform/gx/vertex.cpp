// Vertex assembly: descriptors, arrays, the direct and indexed vertex calls (written into
// a display list while one is being built), decoding of attributes in their vertex
// format, and the primitive hand-over at GXEnd.
#include <cstring>

#include "platform/host/internal.h"
#include "common/byteorder.h"
#include "platform/gx/gx_internal.h"

namespace {

void updateLastAttr() {
  gx.lastAttr = GX_VA_POS;
  for (GXAttr a : kGxAttrOrder) {
    if (gx.desc[a] != GX_NONE) gx.lastAttr = a;
  }
}

void setPos(f32 x, f32 y, f32 z) { gx.vertex.pos[0] = x, gx.vertex.pos[1] = y, gx.vertex.pos[2] = z; }

void setColor(GXAttr attr, u8 r, u8 g, u8 b, u8 a) {
  u8* c = attr == GX_VA_CLR1 ? gx.vertex.color1 : gx.vertex.color;
  c[0] = r, c[1] = g, c[2] = b, c[3] = a;
}

void setTex(GXAttr attr, f32 s, f32 t) {
  f32* d = attr == GX_VA_TEX0 ? gx.vertex.tex : gx.vertex.texN[attr - GX_VA_TEX1];
  d[0] = s, d[1] = t;
}

// Fixed-point components count in units of 2^-frac of the attribute's format.
f32 scaled(GXAttr attr, f32 v) { return v / static_cast<f32>(1u << (gx.state.vtxAttrFmt[gx.vtxFmt][attr].frac & 31)); }

bool directInList() { return gxRecordingList() && gx.inPrimitive; }

// Big-endian component of a type at p.
f32 component(GXCompType type, const u8* p) {
  switch (type) {
    case GX_U8: return p[0];
    case GX_S8: return static_cast<s8>(p[0]);
    case GX_U16: return be16(p);
    case GX_S16: return static_cast<s16>(be16(p));
    default: return bef32(p);
  }
}

u32 componentSize(GXCompType type) {
  switch (type) {
    case GX_U8:
    case GX_S8: return 1;
    case GX_U16:
    case GX_S16: return 2;
    default: return 4;
  }
}

u32 colorSize(GXCompType type) {
  switch (type) {
    case GX_RGB565:
    case GX_RGBA4: return 2;
    case GX_RGB8:
    case GX_RGBA6: return 3;
    default: return 4;
  }
}

u8 bits(u32 v, int n) {
  const u32 max = (1u << n) - 1;
  return static_cast<u8>((v & max) * 255 / max);
}

}  // namespace

void gxAttrDone(GXAttr attr) {
  if (!gx.inPrimitive) hostFatal("vertex data outside GXBegin/GXEnd");
  if (attr != gx.lastAttr) return;
  gx.lastColorWasClr0 = false;
  gx.nextTex = GX_VA_TEX0;
  if (gxRecordingList()) return;
  gx.building.push_back(gx.vertex);
  gxFreshVertex();
}

void gxFreshVertex() {
  gx.vertex = HostGxVertex{};
  std::memset(gx.vertex.color, 255, 4);
  std::memset(gx.vertex.color1, 255, 4);
  gx.vertex.mtxIdx = static_cast<u8>(gx.state.currentMtx);
}

u32 gxAttrSize(GXAttr attr) {
  const GXVtxAttrFmt& f = gx.state.vtxAttrFmt[gx.vtxFmt][attr];
  if (attr == GX_VA_PNMTXIDX) return 1;
  if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) return colorSize(f.type);
  const u32 n = attr == GX_VA_POS ? (f.cnt == GX_POS_XY ? 2 : 3) : attr == GX_VA_NRM ? 3 : (f.cnt == GX_TEX_S ? 1 : 2);
  return n * componentSize(f.type);
}

u32 gxDecodeAttr(GXAttr attr, const u8* p, const u8* end) {
  const u32 size = gxAttrSize(attr);
  if (end < p || static_cast<size_t>(end - p) < size) return 0;
  const GXVtxAttrFmt& f = gx.state.vtxAttrFmt[gx.vtxFmt][attr];
  const u32 cs = componentSize(f.type);
  if (attr == GX_VA_PNMTXIDX) {
    gx.vertex.mtxIdx = p[0];
  } else if (attr == GX_VA_POS) {
    const f32 z = f.cnt == GX_POS_XY ? 0.0f : scaled(attr, component(f.type, p + 2 * cs));
    setPos(scaled(attr, component(f.type, p)), scaled(attr, component(f.type, p + cs)), z);
  } else if (attr == GX_VA_NRM) {
    // Fixed-point normals have a fixed point: 6 fraction bits for s8, 14 for s16.
    const f32 unit = f.type == GX_S8 ? 64.0f : f.type == GX_S16 ? 16384.0f : 1.0f;
    for (int i = 0; i < 3; ++i) gx.vertex.nrm[i] = component(f.type, p + i * cs) / unit;
  } else if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) {
    switch (f.type) {
      case GX_RGB565: {
        const u16 v = be16(p);
        setColor(attr, bits(v >> 11, 5), bits(v >> 5, 6), bits(v, 5), 255);
        break;
      }
      case GX_RGB8:
      case GX_RGBX8: setColor(attr, p[0], p[1], p[2], 255); break;
      case GX_RGBA4: {
        const u16 v = be16(p);
        setColor(attr, bits(v >> 12, 4), bits(v >> 8, 4), bits(v >> 4, 4), bits(v, 4));
        break;
      }
      case GX_RGBA6: {
        const u32 v = (static_cast<u32>(p[0]) << 16) | (p[1] << 8) | p[2];
        setColor(attr, bits(v >> 18, 6), bits(v >> 12, 6), bits(v >> 6, 6), bits(v, 6));
        break;
      }
      default: setColor(attr, p[0], p[1], p[2], p[3]); break;
    }
  } else {
    const f32 t = f.cnt == GX_TEX_S ? 0.0f : scaled(attr, component(f.type, p + cs));
    setTex(attr, scaled(attr, component(f.type, p)), t);
  }
  gxAttrDone(attr);
  return size;
}

void gxIndexedAttr(GXAttr attr, u32 index) {
  const u8* a = gx.array[attr];
  if (!a) hostFatal("indexed attribute %u without an array", attr);
  const u8* e = a + static_cast<size_t>(index) * gx.arrayStride[attr];
  const u32 size = gxAttrSize(attr);
  if (!gxInsideMemory(e, size)) {
    gxReportBad(GX_BAD_INDEX, "index %u of attribute %u lies outside main memory", index, attr);
    gx.dropPrimitive = true;
    gxAttrDone(attr);
    return;
  }
  gxDecodeAttr(attr, e, e + size);
}

void GXClearVtxDesc() {
  for (GXAttrType& t : gx.desc) t = GX_NONE;
  gx.lastAttr = GX_VA_POS;
}

void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
  if (attr >= GX_VA_COUNT || (attr > GX_VA_PNMTXIDX && attr < GX_VA_POS)) hostFatal("GXSetVtxDesc: attribute %u", attr);
  gx.desc[attr] = type;
  updateLastAttr();
}

void GXSetArray(GXAttr attr, const void* base, u8 stride) {
  if (attr >= GX_ARRAY_COUNT) hostFatal("GXSetArray: attribute %u", attr);
  gx.array[attr] = static_cast<const u8*>(base);
  gx.arrayStride[attr] = stride;
}

void GXBegin(GXPrimitive type, u32 vtxFmt, u16 nVerts) {
  if (gx.inPrimitive) hostFatal("GXBegin inside GXBegin/GXEnd");
  if (vtxFmt >= 8) hostFatal("GXBegin: vertex format %u", vtxFmt);
  gx.vtxFmt = vtxFmt;
  gx.inPrimitive = true;
  gx.dropPrimitive = false;
  gx.expected = nVerts;
  gx.primType = type;
  gx.building.clear();
  gx.building.reserve(nVerts);
  gxFreshVertex();
  if (gxRecordingList()) {
    const u8 cmd = static_cast<u8>(type | vtxFmt);
    gxListPut(&cmd, 1);
    gxListPutBE<u16>(nVerts);
  }
}

void GXEnd() {
  if (!gx.inPrimitive) hostFatal("GXEnd without GXBegin");
  gx.inPrimitive = false;
  if (gxRecordingList()) return;
  if (gx.building.size() != gx.expected) {
    hostFatal("GXEnd: %zu vertices sent, %u announced", gx.building.size(), gx.expected);
  }
  if (gx.dropPrimitive) return;
  gxSubmit(gx.primType, gx.building);
  gx.building.clear();
}

// ---- Direct values --------------------------------------------------------------------

#define GX_LIST_OR(attr, ...) \
  if (directInList()) {       \
    __VA_ARGS__;              \
    return gxAttrDone(attr);  \
  }

void GXPosition3f32(f32 x, f32 y, f32 z) {
  GX_LIST_OR(GX_VA_POS, gxListPutBE(x), gxListPutBE(y), gxListPutBE(z));
  setPos(x, y, z);
  gxAttrDone(GX_VA_POS);
}

void GXPosition2f32(f32 x, f32 y) {
  GX_LIST_OR(GX_VA_POS, gxListPutBE(x), gxListPutBE(y));
  setPos(x, y, 0.0f);
  gxAttrDone(GX_VA_POS);
}

template <class T>
static void fixedPos(T x, T y, const T* z) {
  GX_LIST_OR(GX_VA_POS, gxListPutBE(x), gxListPutBE(y), z ? gxListPutBE(*z) : void());
  setPos(scaled(GX_VA_POS, x), scaled(GX_VA_POS, y), z ? scaled(GX_VA_POS, *z) : 0.0f);
  gxAttrDone(GX_VA_POS);
}

void GXPosition2s16(s16 x, s16 y) { fixedPos<s16>(x, y, nullptr); }
void GXPosition3s16(s16 x, s16 y, s16 z) { fixedPos<s16>(x, y, &z); }
void GXPosition2u16(u16 x, u16 y) { fixedPos<u16>(x, y, nullptr); }
void GXPosition3u16(u16 x, u16 y, u16 z) { fixedPos<u16>(x, y, &z); }
void GXPosition3u8(u8 x, u8 y, u8 z) { fixedPos<u8>(x, y, &z); }

void GXNormal3f32(f32 x, f32 y, f32 z) {
  GX_LIST_OR(GX_VA_NRM, gxListPutBE(x), gxListPutBE(y), gxListPutBE(z));
  gx.vertex.nrm[0] = x, gx.vertex.nrm[1] = y, gx.vertex.nrm[2] = z;
  gxAttrDone(GX_VA_NRM);
}

void GXNormal3s16(s16 x, s16 y, s16 z) {
  GX_LIST_OR(GX_VA_NRM, gxListPutBE(x), gxListPutBE(y), gxListPutBE(z));
  gx.vertex.nrm[0] = x / 16384.0f, gx.vertex.nrm[1] = y / 16384.0f, gx.vertex.nrm[2] = z / 16384.0f;
  gxAttrDone(GX_VA_NRM);
}

void GXNormal3s8(s8 x, s8 y, s8 z) {
  GX_LIST_OR(GX_VA_NRM, gxListPutBE(x), gxListPutBE(y), gxListPutBE(z));
  gx.vertex.nrm[0] = x / 64.0f, gx.vertex.nrm[1] = y / 64.0f, gx.vertex.nrm[2] = z / 64.0f;
  gxAttrDone(GX_VA_NRM);
}

// Colours go to channel 0's vertex colour unless the descriptor has only colour 1 or
// colour 0 is complete for this vertex (a second colour call sets colour 1).
static GXAttr colorAttr() {
  return gx.desc[GX_VA_CLR1] != GX_NONE && (gx.desc[GX_VA_CLR0] == GX_NONE || gx.lastColorWasClr0) ? GX_VA_CLR1
                                                                                                   : GX_VA_CLR0;
}

static void color(u8 r, u8 g, u8 b, u8 a, u32 bytes) {
  const GXAttr attr = colorAttr();
  gx.lastColorWasClr0 = attr == GX_VA_CLR0 && gx.desc[GX_VA_CLR1] != GX_NONE;
  if (directInList()) {
    const u8 v[4] = {r, g, b, a};
    gxListPut(v, bytes);
    return gxAttrDone(attr);
  }
  setColor(attr, r, g, b, a);
  gxAttrDone(attr);
}

void GXColor4u8(u8 r, u8 g, u8 b, u8 a) { color(r, g, b, a, 4); }
void GXColor3u8(u8 r, u8 g, u8 b) { color(r, g, b, 255, 3); }
void GXColor1u32(u32 rgba) {
  color(static_cast<u8>(rgba >> 24), static_cast<u8>(rgba >> 16), static_cast<u8>(rgba >> 8), static_cast<u8>(rgba), 4);
}

// Texture coordinates go to the next coordinate attribute of the descriptor in order.
static GXAttr texAttr() {
  for (u32 a = gx.nextTex; a <= GX_VA_TEX7; ++a) {
    if (gx.desc[a] != GX_NONE) return static_cast<GXAttr>(a);
  }
  return GX_VA_TEX0;
}

static void texDone(GXAttr attr) {
  gx.nextTex = attr + 1;
  gxAttrDone(attr);
}

void GXTexCoord2f32(f32 s, f32 t) {
  const GXAttr attr = texAttr();
  if (directInList()) {
    gxListPutBE(s), gxListPutBE(t);
    return texDone(attr);
  }
  setTex(attr, s, t);
  texDone(attr);
}

template <class T>
static void fixedTex(T s, T t) {
  const GXAttr attr = texAttr();
  if (directInList()) {
    gxListPutBE(s), gxListPutBE(t);
    return texDone(attr);
  }
  setTex(attr, scaled(attr, s), scaled(attr, t));
  texDone(attr);
}

void GXTexCoord2s16(s16 s, s16 t) { fixedTex<s16>(s, t); }
void GXTexCoord2u16(u16 s, u16 t) { fixedTex<u16>(s, t); }
void GXTexCoord2u8(u8 s, u8 t) { fixedTex<u8>(s, t); }

void GXMatrixIndex1x8(u8 index) {
  GX_LIST_OR(GX_VA_PNMTXIDX, gxListPut(&index, 1));
  gx.vertex.mtxIdx = index;
  gxAttrDone(GX_VA_PNMTXIDX);
}

// ---- Indices --------------------------------------------------------------------------

static void index(GXAttr attr, u32 i, bool wide) {
  if (directInList()) {
    if (wide)
      gxListPutBE(static_cast<u16>(i));
    else
      gxListPutBE(static_cast<u8>(i));
    return gxAttrDone(attr);
  }
  gxIndexedAttr(attr, i);
}

void GXPosition1x16(u16 i) { index(GX_VA_POS, i, true); }
void GXNormal1x16(u16 i) { index(GX_VA_NRM, i, true); }
void GXColor1x16(u16 i) { index(GX_VA_CLR0, i, true); }
void GXTexCoord1x16(u16 i) {
  const GXAttr attr = texAttr();
  gx.nextTex = attr + 1;
  index(attr, i, true);
}
void GXPosition1x8(u8 i) { index(GX_VA_POS, i, false); }
void GXNormal1x8(u8 i) { index(GX_VA_NRM, i, false); }
void GXColor1x8(u8 i) { index(GX_VA_CLR0, i, false); }
void GXTexCoord1x8(u8 i) {
  const GXAttr attr = texAttr();
  gx.nextTex = attr + 1;
  index(attr, i, false);
}

// ---- Matrices from arrays ---------------------------------------------------------------

static const u8* matrixEntry(GXAttr array, u16 index, u32 bytes) {
  const u8* a = gx.array[array];
  if (!a) hostFatal("matrix load without an array (%u)", array);
  const u8* e = a + static_cast<size_t>(index) * gx.arrayStride[array];
  if (!gxInsideMemory(e, bytes)) {
    gxReportBad(GX_BAD_INDEX, "matrix %u of array %u lies outside main memory", index, array);
    return nullptr;
  }
  return e;
}

void GXLoadPosMtxIndx(u16 mtxIndx, u32 id) {
  const u8* e = matrixEntry(GX_POS_MTX_ARRAY, mtxIndx, 48);
  if (!e) return;
  f32 m[3][4];
  for (int i = 0; i < 12; ++i) m[i / 4][i % 4] = bef32(e + 4 * i);
  GXLoadPosMtxImm(m, id);
}

void GXLoadNrmMtxIndx3x3(u16 mtxIndx, u32 id) {
  const u8* e = matrixEntry(GX_NRM_MTX_ARRAY, mtxIndx, 36);
  if (!e) return;
  f32 m[3][4] = {};
  for (int i = 0; i < 9; ++i) m[i / 3][i % 3] = bef32(e + 4 * i);
  GXLoadNrmMtxImm(m, id);
}
