// G2D tile layers: the tiles under the viewport gathered per material into the caller's
// sort buffer, then drawn as one batch of quads per material.
#include <algorithm>
#include <cmath>

#include "common/byteorder.h"
#include "platform/include/gx.h"
#include "srcSys/g2d/g2d.h"

namespace {

// The sort buffer: one 16-bit slot per material, then chains of 4-byte entries
// {s16 tile, s8 column, s8 row}. At a chain position a negative value v sends the chain
// -v bytes further on; anything else is the entry itself.
struct SortBuffer {
  u8* buf;
  G2DMatDesc* mat;
  s32 end;  // end mark

  static s32 next(const G2DMatDesc& m) { return static_cast<s32>(static_cast<u32>(m.nReserved) >> 16); }
  static s32 count(const G2DMatDesc& m) { return m.nReserved & 0xFFFF; }

  void append(u32 material, s32 tile, s32 column, s32 row) {
    G2DMatDesc& m = mat[material];
    s32 at = next(m);
    if (at != end) {
      end += 2;  // stays free as the link slot of the chain that ends at the old mark
      putBe16(buf + at, static_cast<u16>(static_cast<s16>(at - end)));
    }
    putBe16(buf + end, static_cast<u16>(tile));
    buf[end + 2] = static_cast<u8>(static_cast<s8>(column));
    buf[end + 3] = static_cast<u8>(static_cast<s8>(row));
    end += 4;
    m.nReserved = static_cast<s32>(static_cast<u32>(end) << 16 | static_cast<u32>(count(m) + 1));
  }
};

struct Pt {
  f64 x, y;
};

// Smallest and largest x of the convex quad between y = y0 and y = y1; FALSE when the
// quad does not reach that band.
bool bandExtent(const Pt (&q)[4], f64 y0, f64 y1, f64* xmin, f64* xmax) {
  bool any = false;
  auto take = [&](f64 x) {
    if (!any) *xmin = *xmax = x, any = true;
    *xmin = std::min(*xmin, x);
    *xmax = std::max(*xmax, x);
  };
  for (int e = 0; e < 4; ++e) {
    const Pt a = q[e], b = q[(e + 1) % 4];
    if (a.y == b.y) {
      if (a.y >= y0 && a.y <= y1) take(a.x), take(b.x);
      continue;
    }
    // The part of the edge inside the band, by its parameter along the edge.
    f64 t0 = (y0 - a.y) / (b.y - a.y), t1 = (y1 - a.y) / (b.y - a.y);
    if (t0 > t1) std::swap(t0, t1);
    t0 = std::max(t0, 0.0);
    t1 = std::min(t1, 1.0);
    if (t0 > t1) continue;
    take(a.x + (b.x - a.x) * t0);
    take(a.x + (b.x - a.x) * t1);
  }
  return any;
}

s32 clampTo(s32 v, s32 hi) { return v < 0 ? 0 : v > hi ? hi : v; }

void setTileState(const G2DMatDesc& m) {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
  GXSetNumTevStages(1);
  if (m.nCategory == G2D_CTG_TEXTURE) {
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY);
    GXLoadTexObj(m.to, GX_TEXMAP0);
    if (m.color) {
      GXSetNumChans(1);
      GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
      GXSetChanMatColor(GX_COLOR0A0, *m.color);
      GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
      GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    } else {
      GXSetNumChans(0);
      GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
      GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    }
    return;
  }
  const bool indexed = m.nCategory == G2D_CTG_RGBA_INDEX8;
  GXSetVtxDesc(GX_VA_CLR0, indexed ? GX_INDEX8 : GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_CLR0, indexed ? GX_CLR_RGBA : GX_CLR_RGB, indexed ? GX_RGBA8 : GX_RGB8, 0);
  if (indexed) GXSetArray(GX_VA_CLR0, m.clut, 4);
  GXSetNumTexGens(0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
}

}  // namespace

void G2DDrawLayer(G2DLayer* layer, s8* aSortBuffer) {
  const G2DGlobal& g = G2DGlobalGet();
  const u32 nMat = layer->nNumMaterials;
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  for (u32 m = 0; m < nMat; ++m) layer->matDesc[m].nReserved = static_cast<s32>((2 * m) << 16);
  if (nMat == 0) return;
  SortBuffer sb{reinterpret_cast<u8*>(aSortBuffer), layer->matDesc, static_cast<s32>(2 * nMat) - 2};

  const f32 tw = layer->nTileWidth, th = layer->nTileHeight;
  const s32 across = 1 << layer->nHS, down = 1 << layer->nVS;
  const f32 camX = g.poCam.rPosX, camY = g.poCam.rPosY;
  const s32 nMapX = static_cast<s32>(camX / tw), nMapY = static_cast<s32>(camY / th);
  s32 orgX = nMapX, orgY = nMapY;
  if (!layer->bWrap) {
    // Beyond the middle between the world's and the layer's size the camera looks at the
    // layer from the world's other side.
    const f32 px = camX >= (g.rWorldX + tw * static_cast<f32>(across)) / 2 ? camX - g.rWorldX : camX;
    const f32 py = camY >= (g.rWorldY + th * static_cast<f32>(down)) / 2 ? camY - g.rWorldY : camY;
    orgX = static_cast<s32>(std::floor(px / tw));
    orgY = static_cast<s32>(std::floor(py / th));
  }

  // The viewport rectangle in tile units relative to the camera's tile. Near-zero
  // orientation components are kept off zero so that every side has a finite slope.
  f32 ux = g.poCam.rOriX, uy = g.poCam.rOriY;
  if (std::fabs(ux) < 0.0001f) {
    ux = 0.0001f;
  } else if (std::fabs(uy) < 0.0001f) {
    uy = 0.0001f;
  }
  const f64 hh = g.nViewportHeight / 2.0, hw = g.nViewportWidth / 2.0;
  const f64 rx = -uy, ry = ux;
  Pt quad[4];
  const int signs[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};  // around the rectangle
  f64 ymin = 0, ymax = 0;
  for (int k = 0; k < 4; ++k) {
    const f64 wx = camX + signs[k][0] * hh * ux + signs[k][1] * hw * rx;
    const f64 wy = camY + signs[k][0] * hh * uy + signs[k][1] * hw * ry;
    quad[k] = {wx / tw - nMapX, wy / th - nMapY};
    ymin = k ? std::min(ymin, quad[k].y) : quad[k].y;
    ymax = k ? std::max(ymax, quad[k].y) : quad[k].y;
  }

  const u8* map = static_cast<const u8*>(layer->map);
  for (s32 j = static_cast<s32>(std::floor(ymin)); j <= static_cast<s32>(std::floor(ymax)); ++j) {
    f64 xmin, xmax;
    if (!bandExtent(quad, j, j + 1.0, &xmin, &xmax)) continue;
    for (s32 i = static_cast<s32>(std::floor(xmin)); i <= static_cast<s32>(std::floor(xmax)); ++i) {
      if (i < -128 || i > 127 || j < -128 || j > 127) continue;  // beyond the entry's reach
      const s32 col = layer->bWrap ? (i + orgX) & (across - 1) : clampTo(i + orgX, across - 1);
      const s32 row = layer->bWrap ? (j + orgY) & (down - 1) : clampTo(j + orgY, down - 1);
      const u32 at = static_cast<u32>(row) * static_cast<u32>(across) + static_cast<u32>(col);
      const s32 tile = layer->nBPI == 1 ? map[at] : be16(map + 2 * at);
      sb.append(layer->tileDesc[tile].nMaterial, tile, i, j);
    }
  }

  for (u32 m = 0; m < nMat; ++m) {
    const G2DMatDesc& md = layer->matDesc[m];
    const s32 n = SortBuffer::count(md);
    if (n == 0 || md.nCategory == G2D_CTG_EMPTY) continue;
    setTileState(md);
    f32 texW = 1, texH = 1;
    if (md.nCategory == G2D_CTG_TEXTURE) {
      texW = GXGetTexObjWidth(md.to);
      texH = GXGetTexObjHeight(md.to);
    }
    GXBegin(GX_QUADS, 0, static_cast<u16>(4 * n));
    s32 at = static_cast<s32>(2 * m);
    for (s32 k = 0; k < n; ++k) {
      const s16 v = static_cast<s16>(be16(sb.buf + at));
      if (v < 0) at -= v;
      const s32 tile = be16(sb.buf + at);
      const s32 i = static_cast<s8>(sb.buf[at + 2]), j = static_cast<s8>(sb.buf[at + 3]);
      at += 4;
      const G2DTileDesc& t = layer->tileDesc[tile];
      const f32 x0 = static_cast<f32>(nMapX + i) * tw, y0 = static_cast<f32>(nMapY + j) * th;
      const f32 x1 = x0 + tw, y1 = y0 + th;
      const f32 corner[4][2] = {{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
      const f32 s0 = t.nS * tw / texW, s1 = (t.nS + 1) * tw / texW;
      const f32 t0 = t.nT * th / texH, t1 = (t.nT + 1) * th / texH;
      const f32 uv[4][2] = {{s1, t0}, {s1, t1}, {s0, t1}, {s0, t0}};
      for (int c = 0; c < 4; ++c) {
        GXPosition2f32(corner[c][0], corner[c][1]);
        switch (md.nCategory) {
          case G2D_CTG_TEXTURE: GXTexCoord2f32(uv[c][0], uv[c][1]); break;
          case G2D_CTG_RGB_DIRECT: GXColor3u8(t.nS, t.nT, t.nCI); break;
          default: GXColor1x8(t.nCI); break;
        }
      }
    }
    GXEnd();
  }
}
