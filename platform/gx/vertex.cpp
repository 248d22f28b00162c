// Vertex assembly: descriptors, arrays, the direct and indexed vertex calls (written into
// a display list while one is being built), decoding of attributes in their vertex
// format, and the primitive hand-over at GXEnd.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/host/internal.h"
#include "common/byteorder.h"
#include "platform/gx/gx_internal.h"

namespace {

// The attributes the descriptor sends, in order, and the one that completes a vertex.
void takeDescriptor() {
  gx.sentCount = 0;
  // The order comes from kGxAttrOrder, not from the order of the GXSetVtxDesc calls, so lastAttr
  // is the same however the descriptor was built up.
  for (GXAttr a : kGxAttrOrder) {
    if (gx.desc[a] != GX_NONE) gx.sent[gx.sentCount++] = a;
  }
  // An empty descriptor leaves position as the closing attribute, so gxAttrDone has something to
  // compare with and a position call still completes a vertex.
  gx.lastAttr = gx.sentCount ? gx.sent[gx.sentCount - 1] : GX_VA_POS;
}

void setPos(f32 x, f32 y, f32 z) { gx.vertex->pos[0] = x, gx.vertex->pos[1] = y, gx.vertex->pos[2] = z; }

void setColor(GXAttr attr, u8 r, u8 g, u8 b, u8 a) {
  u8* c = attr == GX_VA_CLR1 ? gx.vertex->color1 : gx.vertex->color;
  c[0] = r, c[1] = g, c[2] = b, c[3] = a;
}

void setTex(GXAttr attr, f32 s, f32 t) {
  // Coordinate 0 has its own field and texN starts at coordinate 1, so GX_VA_TEX3 lands in
  // texN[2].
  f32* d = attr == GX_VA_TEX0 ? gx.vertex->tex : gx.vertex->texN[attr - GX_VA_TEX1];
  d[0] = s, d[1] = t;
}

// Fixed-point components count in units of 2^-frac of the attribute's format (the scale
// is a power of two, so multiplying by it rounds as dividing by 2^frac would).
f32 scaled(GXAttr attr, f32 v) { return v * gx.code[attr].scale; }

// Outside a primitive this is false even while a list is recorded, so a stray vertex call takes
// the direct path and gxAttrDone stops the run before anything reaches the list.
bool directInList() { return gxRecordingList() && gx.inPrimitive; }

// Big-endian component of a type at p.
template <GXCompType T>
f32 component(const u8* p) {
  if constexpr (T == GX_U8) return p[0];
  if constexpr (T == GX_S8) return static_cast<s8>(p[0]);
  if constexpr (T == GX_U16) return be16(p);
  // The cast brings the sign back: the bytes FF F0 read as 65520 and become -16.
  if constexpr (T == GX_S16) return static_cast<s16>(be16(p));
  return bef32(p);
}

// Every type other than the four fixed-point ones counts as four bytes, which matches byType
// reading them as f32.
constexpr u32 componentSize(GXCompType t) { return t == GX_U8 || t == GX_S8 ? 1 : t == GX_U16 || t == GX_S16 ? 2 : 4; }

template <GXCompType T, u32 N>
void readPos(const GxAttrCode& c, const u8* p, HostGxVertex& v) {
  constexpr u32 cs = componentSize(T);
  v.pos[0] = component<T>(p) * c.scale;
  v.pos[1] = component<T>(p + cs) * c.scale;
  // With two components the bytes after y belong to the next attribute, so z is set to zero and
  // not read.
  v.pos[2] = N == 2 ? 0.0f : component<T>(p + 2 * cs) * c.scale;
}

template <GXCompType T>
void readNrm(const GxAttrCode& c, const u8* p, HostGxVertex& v) {
  for (u32 i = 0; i < 3; ++i) v.nrm[i] = component<T>(p + i * componentSize(T)) * c.scale;
}

template <GXCompType T, u32 N>
void readTex(const GxAttrCode& c, const u8* p, HostGxVertex& v) {
  f32* d = c.slot == 0 ? v.tex : v.texN[c.slot - 1];
  d[0] = component<T>(p) * c.scale;
  d[1] = N == 1 ? 0.0f : component<T>(p + componentSize(T)) * c.scale;
}

void readMtxIdx(const GxAttrCode&, const u8* p, HostGxVertex& v) { v.mtxIdx = p[0]; }

u8 bits(u32 v, int n) {
  // The mask drops the bits above the field, so callers need only shift it down. The full field
  // maps to 255: for five bits, 31 gives 255 and 16 gives 16 * 255 / 31 = 131.
  const u32 max = (1u << n) - 1;
  return static_cast<u8>((v & max) * 255 / max);
}

template <GXCompType T>
void readColor(const GxAttrCode& c, const u8* p, HostGxVertex& v) {
  u8* d = c.slot ? v.color1 : v.color;
  auto set = [d](u8 r, u8 g, u8 b, u8 a) { d[0] = r, d[1] = g, d[2] = b, d[3] = a; };
  if constexpr (T == GX_RGB565) {
    const u16 x = be16(p);
    set(bits(x >> 11, 5), bits(x >> 5, 6), bits(x, 5), 255);
  } else if constexpr (T == GX_RGB8 || T == GX_RGBX8) {
    set(p[0], p[1], p[2], 255);
  } else if constexpr (T == GX_RGBA4) {
    const u16 x = be16(p);
    set(bits(x >> 12, 4), bits(x >> 8, 4), bits(x >> 4, 4), bits(x, 4));
  } else if constexpr (T == GX_RGBA6) {
    // Four six-bit channels share three bytes, red on top: FC 00 3F gives red 63 and alpha 63,
    // both widened to 255, with green and blue 0.
    const u32 x = (static_cast<u32>(p[0]) << 16) | (p[1] << 8) | p[2];
    set(bits(x >> 18, 6), bits(x >> 12, 6), bits(x >> 6, 6), bits(x, 6));
  } else {
    set(p[0], p[1], p[2], p[3]);
  }
}

// pick's reader for components of a type, any type beyond the fixed-point ones read as f32.
template <class Pick>
GxAttrReader byType(GXCompType t, Pick pick) {
  // Turns the run-time type into a compile-time one, so that a reader is chosen once for a format
  // and no component has to test its type again.
  switch (t) {
    case GX_U8: return pick(std::integral_constant<GXCompType, GX_U8>{});
    case GX_S8: return pick(std::integral_constant<GXCompType, GX_S8>{});
    case GX_U16: return pick(std::integral_constant<GXCompType, GX_U16>{});
    case GX_S16: return pick(std::integral_constant<GXCompType, GX_S16>{});
    default: return pick(std::integral_constant<GXCompType, GX_F32>{});
  }
}

// How attr is read in the vertex format f.
GxAttrCode codeOf(GXAttr attr, const GXVtxAttrFmt& f) {
  // These defaults already describe a matrix index: one byte, unscaled, slot 0. The branches below
  // replace what differs, and size must stay equal to the bytes the chosen reader consumes, since
  // gxDecodeAttr checks and advances by it.
  GxAttrCode c{readMtxIdx, 1.0f, 1, 0};
  if (attr == GX_VA_PNMTXIDX) return c;
  // A frac of 8 gives 1/256, so a stored 384 reads as 1.5. The mask keeps the exponent within 0 to
  // 31.
  c.scale = std::ldexp(1.0f, -static_cast<int>(f.frac & 31));
  if (attr == GX_VA_POS) {
    const bool xy = f.cnt == GX_POS_XY;
    c.read = byType(f.type, [xy](auto t) -> GxAttrReader {
      return xy ? readPos<decltype(t)::value, 2> : readPos<decltype(t)::value, 3>;
    });
    c.size = static_cast<u8>((xy ? 2 : 3) * componentSize(f.type));
  } else if (attr == GX_VA_NRM) {
    // Fixed-point normals have a fixed point: 6 fraction bits for s8, 14 for s16.
    c.scale = f.type == GX_S8 ? 1.0f / 64.0f : f.type == GX_S16 ? 1.0f / 16384.0f : 1.0f;
    c.read = byType(f.type, [](auto t) -> GxAttrReader { return readNrm<decltype(t)::value>; });
    c.size = static_cast<u8>(3 * componentSize(f.type));
  } else if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) {
    c.slot = attr == GX_VA_CLR1;
    switch (f.type) {
      case GX_RGB565: c.read = readColor<GX_RGB565>, c.size = 2; break;
      case GX_RGB8: c.read = readColor<GX_RGB8>, c.size = 3; break;
      // The fourth byte is counted in the size but not read; alpha becomes 255.
      case GX_RGBX8: c.read = readColor<GX_RGBX8>, c.size = 4; break;
      case GX_RGBA4: c.read = readColor<GX_RGBA4>, c.size = 2; break;
      case GX_RGBA6: c.read = readColor<GX_RGBA6>, c.size = 3; break;
      default: c.read = readColor<GX_RGBA8>, c.size = 4; break;
    }
  } else {
    const bool s = f.cnt == GX_TEX_S;
    c.slot = static_cast<u8>(attr - GX_VA_TEX0);
    c.read = byType(f.type, [s](auto t) -> GxAttrReader {
      return s ? readTex<decltype(t)::value, 1> : readTex<decltype(t)::value, 2>;
    });
    c.size = static_cast<u8>((s ? 1 : 2) * componentSize(f.type));
  }
  return c;
}

// A vertex before its attributes come: white colours, zeros (and the current matrix). Not
// a constant, which the compiler would store as zeros by a slow string instruction: copied,
// it is a few plain moves.
HostGxVertex freshVertex = [] {
  HostGxVertex v{};
  for (int i = 0; i < 4; ++i) v.color[i] = v.color1[i] = 255;
  return v;
}();

// The next vertex of the primitive is assembled in place, at the end of the record.
void nextVertex() {
  std::vector<HostGxVertex>& to = gx.pending.vertices;
  // Growing the vector may move its elements, so gx.vertex is taken afresh after every push and no
  // older pointer into the record may be kept.
  to.push_back(freshVertex);
  gx.vertex = &to.back();
  gx.vertex->mtxIdx = static_cast<u8>(gx.state.currentMtx);
}

// The primitive's vertex format: each attribute's reader, made once while the format stays.
void takeFormat() {
  GxAttrCode* code = gx.formatCode[gx.vtxFmt];
  // Set before the early return below, because a format read earlier still has to become the
  // current one.
  gx.code = code;
  // One bit for each format; GXBegin refuses formats of 8 and up, so the shift fits the byte.
  // While the bit stays set, a change to vtxAttrFmt does not reach the readers: whoever changes a
  // format has to clear its bit.
  const u8 bit = static_cast<u8>(1u << gx.vtxFmt);
  if (gx.formatsRead & bit) return;
  gx.formatsRead |= bit;
  for (u32 a = 0; a < GX_VA_COUNT; ++a) {
    // GXSetVtxDesc refuses the same range, so these attributes never enter the descriptor and need
    // no reader.
    if (a > GX_VA_PNMTXIDX && a < GX_VA_POS) continue;
    code[a] = codeOf(static_cast<GXAttr>(a), gx.state.vtxAttrFmt[gx.vtxFmt][a]);
  }
}

}  // namespace

// Called after each attribute has been stored or recorded. A vertex ends when lastAttr arrives,
// not when a number of attributes has come, so attributes must be sent in descriptor order: one
// sent after the last belongs to the next vertex. The colour and texture cursors start over at
// that point.
void gxAttrDone(GXAttr attr) {
  if (!gx.inPrimitive) hostFatal("vertex data outside GXBegin/GXEnd");
  if (attr != gx.lastAttr) return;
  gx.lastColorWasClr0 = false;
  gx.nextTex = GX_VA_TEX0;
  // A recorded vertex exists only as bytes in the list. Adding one to the pending record here
  // would leave an entry that GXEnd does not remove while recording.
  if (gxRecordingList()) return;
  nextVertex();
}

// Resets the vertex gx.vertex already points at, without growing the record; GXBegin uses it on
// the scratch vertex while recording.
void gxFreshVertex() {
  *gx.vertex = freshVertex;
  gx.vertex->mtxIdx = static_cast<u8>(gx.state.currentMtx);
}

// Gives the number of bytes consumed, or 0 when fewer than the attribute needs are left; then
// nothing is read and the vertex does not advance. No reader has size 0, so the two results cannot
// be confused.
u32 gxDecodeAttr(GXAttr attr, const u8* p, const u8* end) {
  const GxAttrCode& c = gx.code[attr];
  // The order test comes first because a negative distance would turn into a huge size_t and pass
  // the length test.
  if (end < p || static_cast<size_t>(end - p) < c.size) return 0;
  c.read(c, p, *gx.vertex);
  // Must follow the read: if this attribute completes the vertex, gx.vertex moves on to the next
  // one.
  gxAttrDone(attr);
  return c.size;
}

void gxIndexedAttr(GXAttr attr, u32 index) {
  const u8* a = gx.array[attr];
  if (!a) hostFatal("indexed attribute %u without an array", attr);
  // Outside a primitive no vertex format has been taken to read it by: gxAttrDone stops there.
  if (!gx.inPrimitive) return gxAttrDone(attr);
  // Index 3 with a stride of 12 starts at byte 36 of the array.
  const u8* e = a + static_cast<size_t>(index) * gx.arrayStride[attr];
  const GxAttrCode& c = gx.code[attr];
  if (!gxInsideMemory(e, c.size)) {
    gxReportBad(GX_BAD_INDEX, "index %u of attribute %u lies outside main memory", index, attr);
    // The attribute still counts as sent, so the number of vertices agrees with the one announced
    // when GXEnd checks it; only then is the whole primitive thrown away.
    gx.dropPrimitive = true;
    gxAttrDone(attr);
    return;
  }
  gxDecodeAttr(attr, e, e + c.size);
}

void gxDropVertices() {
  // Cuts the record back to where this primitive began and leaves earlier pending ones alone.
  // gx.vertex may have pointed into the part cut off, so it moves to the scratch vertex.
  gx.pending.vertices.resize(gx.firstVertex);
  gx.vertex = &gx.scratch;
}

void GXClearVtxDesc() {
  for (GXAttrType& t : gx.desc) t = GX_NONE;
  takeDescriptor();
}

void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
  if (attr >= GX_VA_COUNT || (attr > GX_VA_PNMTXIDX && attr < GX_VA_POS)) hostFatal("GXSetVtxDesc: attribute %u", attr);
  gx.desc[attr] = type;
  takeDescriptor();
}

void GXSetArray(GXAttr attr, const void* base, u8 stride) {
  if (attr >= GX_ARRAY_COUNT) hostFatal("GXSetArray: attribute %u", attr);
  // Only the address is kept; elements are read when an index arrives, so the array must live
  // until then. A null base is accepted here and stops the run at the first index that uses it.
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
  takeFormat();
  std::vector<HostGxVertex>& to = gx.pending.vertices;
  gx.firstVertex = static_cast<u32>(to.size());
  if (gxRecordingList()) {
    gx.vertex = &gx.scratch;
    gxFreshVertex();
    // The format fills the low three bits, which is why it must be below 8: type 0x80 with format
    // 2 gives 0x82.
    const u8 cmd = static_cast<u8>(type | vtxFmt);
    gxListPut(&cmd, 1);
    gxListPutBE<u16>(nVerts);
    return;
  }
  // Room is needed for one vertex more than announced, since the next one is opened as soon as the
  // last is complete. With capacity 100, size 90 and 10 announced, the free 10 are one short and
  // the capacity doubles to 200.
  if (to.capacity() - to.size() <= nVerts) to.reserve(std::max(2 * to.capacity(), to.size() + nVerts + 1));
  nextVertex();
}

void GXEnd() {
  if (!gx.inPrimitive) hostFatal("GXEnd without GXBegin");
  gx.inPrimitive = false;
  // Nothing was added to the pending record while recording, so there is no vertex to take off and
  // no count to check.
  if (gxRecordingList()) return;
  // A triangle has four entries at this point: three complete and the one gxAttrDone opened after
  // them. A vertex left half sent is removed in the same way.
  gx.pending.vertices.pop_back();  // the one being assembled
  gx.vertex = &gx.scratch;
  const u32 sent = static_cast<u32>(gx.pending.vertices.size()) - gx.firstVertex;
  if (sent != gx.expected) hostFatal("GXEnd: %u vertices sent, %u announced", sent, gx.expected);
  if (gx.dropPrimitive) return gxDropVertices();
  gxSubmit(gx.primType, gx.firstVertex, sent);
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
  // The list gets the raw integers, and z only if it was given. The scale is left to the decoding,
  // so the type and component count of the vertex format must match the call used.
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
  gx.vertex->nrm[0] = x, gx.vertex->nrm[1] = y, gx.vertex->nrm[2] = z;
  gxAttrDone(GX_VA_NRM);
}

void GXNormal3s16(s16 x, s16 y, s16 z) {
  GX_LIST_OR(GX_VA_NRM, gxListPutBE(x), gxListPutBE(y), gxListPutBE(z));
  // The divisor is fixed whatever the format's frac says, as in codeOf: 16384 is 1.0 and -8192 is
  // -0.5.
  gx.vertex->nrm[0] = x / 16384.0f, gx.vertex->nrm[1] = y / 16384.0f, gx.vertex->nrm[2] = z / 16384.0f;
  gxAttrDone(GX_VA_NRM);
}

void GXNormal3s8(s8 x, s8 y, s8 z) {
  GX_LIST_OR(GX_VA_NRM, gxListPutBE(x), gxListPutBE(y), gxListPutBE(z));
  gx.vertex->nrm[0] = x / 64.0f, gx.vertex->nrm[1] = y / 64.0f, gx.vertex->nrm[2] = z / 64.0f;
  gxAttrDone(GX_VA_NRM);
}

// Colours go to channel 0's vertex colour unless the descriptor has only colour 1 or
// colour 0 is complete for this vertex (a second colour call sets colour 1).
static GXAttr colorAttr() {
  // With both colours described, the first call goes to colour 0 and the second to colour 1; with
  // only colour 1 described, every call goes there.
  return gx.desc[GX_VA_CLR1] != GX_NONE && (gx.desc[GX_VA_CLR0] == GX_NONE || gx.lastColorWasClr0) ? GX_VA_CLR1
                                                                                                   : GX_VA_CLR0;
}

static void color(u8 r, u8 g, u8 b, u8 a, u32 bytes) {
  const GXAttr attr = colorAttr();
  // Set before gxAttrDone, which clears it when this colour completes the vertex; set afterwards,
  // it would send the next vertex's first colour to colour 1.
  gx.lastColorWasClr0 = attr == GX_VA_CLR0 && gx.desc[GX_VA_CLR1] != GX_NONE;
  if (directInList()) {
    const u8 v[4] = {r, g, b, a};
    // GXColor3u8 passes 3, so its filled-in alpha of 255 stays out of the list and serves the
    // direct path only.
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
  // More coordinate calls than the descriptor has coordinates fall back to coordinate 0.
  return GX_VA_TEX0;
}

static void texDone(GXAttr attr) {
  // Moved on before gxAttrDone, which puts it back to coordinate 0 at the end of a vertex; in the
  // other order the next vertex would start one coordinate too far.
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
  gx.vertex->mtxIdx = index;
  gxAttrDone(GX_VA_PNMTXIDX);
}

// ---- Indices --------------------------------------------------------------------------

static void index(GXAttr attr, u32 i, bool wide) {
  if (directInList()) {
    // The width matters only to the list, where it decides how many bytes the index takes. No
    // array is looked at while recording.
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
  // Advanced before the call for the same reason as in texDone, as index ends in gxAttrDone.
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
  // The whole matrix has to lie inside, not just its first byte. A bad index is reported and gives
  // null, on which the callers return and load nothing.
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
  // Twelve big-endian floats, row by row: i = 7 reads byte 28 into m[1][3].
  for (int i = 0; i < 12; ++i) m[i / 4][i % 4] = bef32(e + 4 * i);
  GXLoadPosMtxImm(m, id);
}

void GXLoadNrmMtxIndx3x3(u16 mtxIndx, u32 id) {
  const u8* e = matrixEntry(GX_NRM_MTX_ARRAY, mtxIndx, 36);
  if (!e) return;
  f32 m[3][4] = {};
  // The array holds three floats a row, the matrix four: i = 5 reads byte 20 into m[1][2], and the
  // last column keeps its zeros.
  for (int i = 0; i < 9; ++i) m[i / 3][i % 3] = bef32(e + 4 * i);
  GXLoadNrmMtxImm(m, id);
}
