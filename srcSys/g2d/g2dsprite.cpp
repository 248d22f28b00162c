// G2D sprites: one textured quad per sprite in the wrapped 2D world.
#include <cmath>

#include "platform/include/gx.h"
#include "srcSys/g2d/g2d.h"

namespace {

// Draws a sprite in two steps that share the sprite's texture coordinates. G2DInitSprite derives
// them from the texel rectangle and the texture's size, so it has to run before the first
// G2DDrawSprite and again after either changes. G2DDrawSprite then sets the pipeline state, places
// the quad at the copy nearest the camera and sends four vertices. It relies on the projection and
// position matrix already being loaded.
constexpr f32 kYScale = 0.93333334f;  // vertical factor of the virtual screen
constexpr f64 kPi = 3.14159265358979323846;

// Nearest copy on the torus: an offset from the camera brought into [-half, half).
f32 wrapped(f32 d, f32 half, f32 world) {
  // One correction is enough only while the offset is less than about one and a half worlds. In a
  // world of 1000 with half 500, 700 becomes -300 and -700 becomes 300.
  if (d >= half) return d - world;
  if (d < -half) return d + world;
  return d;
}

void setBlend(s32 alphaMode) {
  switch (alphaMode) {
    case 0:
    case 1: GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR); break;
    case 2: GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_CLEAR); break;
    // In subtract mode the GX ignores both factors and computes destination minus source.
    case 3: GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR); break;
    default: break;  // blending left as it is
  }
}

}  // namespace

void G2DInitSprite(G2DSprite* sp) {
  const f32 w = GXGetTexObjWidth(sp->to);
  const f32 h = GXGetTexObjHeight(sp->to);
  // The half-texel inset puts the edges on texel centres, so filtering does not pull in
  // neighbouring texels. Start 16 and width 32 in a 64-wide texture give 16.5/64 and 47.5/64.
  sp->rS0 = (static_cast<f32>(sp->nTlcS) + 0.5f) / w;
  sp->rS1 = (static_cast<f32>(sp->nTlcS + sp->nWidth) - 0.5f) / w;
  sp->rT0 = (static_cast<f32>(sp->nTlcT) + 0.5f) / h;
  sp->rT1 = (static_cast<f32>(sp->nTlcT + sp->nHeight) - 0.5f) / h;
}

void G2DDrawSprite(G2DSprite* sp, G2DPosOri* po) {
  const G2DGlobal& g = G2DGlobalGet();
  // Depth is neither tested nor written, so among sprites the later draw covers the earlier one.
  GXSetZMode(0, GX_LESS, 0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetNumTexGens(1);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTevStages(1);
  GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXLoadTexObj(sp->to, GX_TEXMAP0);
  setBlend(po->alphaMode);
  GXSetZCompLoc(0);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);

  const f32 x = g.poCam.rPosX + wrapped(po->rPosX - g.poCam.rPosX, g.rHalfX, g.rWorldX);
  const f32 y = g.poCam.rPosY + wrapped(po->rPosY - g.poCam.rPosY, g.rHalfY, g.rWorldY);
  const f64 rad = static_cast<f64>(po->angle) * kPi / 180.0;
  const f32 s = static_cast<f32>(std::sin(rad));
  const f32 c = static_cast<f32>(std::cos(rad));
  const f32 w = sp->nWidth, h = sp->nHeight;
  // u and v are the rotated half-width and half-height vectors. At angle 0, a 32 by 16 sprite at
  // scale 1 has u = (-16, 0) and v = (0, -8), and its first corner is (x - 16, y + 7.47).
  const f32 ux = -0.5f * w * c * po->scalex, uy = -0.5f * w * s * po->scalex;
  const f32 vx = -0.5f * h * s * po->scaley, vy = -0.5f * h * c * po->scaley;
  // The vertical factor comes after rotation, so it squeezes along the screen's y axis and not
  // along the sprite's own height.
  const f32 pos[4][2] = {{x + ux - vx, y + kYScale * (-uy - vy)},
                         {x + ux + vx, y + kYScale * (vy - uy)},
                         {x - ux + vx, y + kYScale * (vy + uy)},
                         {x - ux - vx, y + kYScale * (uy - vy)}};
  const f32 s0 = sp->rS0, s1 = sp->rS1, t0 = sp->rT0, t1 = sp->rT1;
  const f32 tex[4][4][2] = {
      {{s0, t1}, {s0, t0}, {s1, t0}, {s1, t1}},
      {{s1, t1}, {s1, t0}, {s0, t0}, {s0, t1}},
      {{s0, t0}, {s0, t1}, {s1, t1}, {s1, t0}},
      {{s1, t0}, {s1, t1}, {s0, t1}, {s0, t0}},
  };
  // Bit 0 of flip swaps s and bit 1 swaps t; the mask keeps other bits from indexing past the four
  // rows.
  const auto& uv = tex[po->flip & 3];
  GXBegin(GX_QUADS, 0, 4);
  for (int i = 0; i < 4; ++i) {
    GXPosition2f32(pos[i][0], pos[i][1]);
    GXColor4u8(po->colR, po->colG, po->colB, po->alpha);
    GXTexCoord2f32(uv[i][0], uv[i][1]);
  }
  GXEnd();
}
