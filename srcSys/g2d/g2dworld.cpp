// G2D camera, world and viewport.
#include "platform/include/gx.h"
#include "platform/include/mtx.h"
#include "srcSys/g2d/g2d.h"

namespace {
G2DGlobal glob;
}

const G2DGlobal& G2DGlobalGet() { return glob; }

void G2DSetViewport(u16 nLeft, u16 nTop, u16 nWidth, u16 nHeight) {
  glob.nViewportTlcX = nLeft;
  glob.nViewportTlcY = nTop;
  glob.nViewportWidth = nWidth;
  glob.nViewportHeight = nHeight;
}

void G2DInitWorld(u32 nWorldX, u32 nWorldY) {
  glob.rWorldX = static_cast<f32>(nWorldX);
  glob.rWorldY = static_cast<f32>(nWorldY);
  glob.rHalfX = static_cast<f32>(nWorldX / 2);
  glob.rHalfY = static_cast<f32>(nWorldY / 2);
  GXSetZMode(0, GX_ALWAYS, 1);
  Mtx44 proj;
  C_MTXOrtho(proj, 224.0f, -224.0f, -320.0f, 320.0f, 100.0f, 1000.0f);
  GXSetProjection(proj, GX_ORTHOGRAPHIC);
}

// The camera looks from 300 units in front of the world plane; the viewport's offset from
// the frame centre moves the looked-at point so that the pose's point sits at the
// viewport's centre.
void G2DSetCamera(const G2DPosOri* po) {
  glob.poCam = *po;
  // Halves rounded down (an arithmetic shift), also for a viewport wider than the frame.
  const s32 ox = ((640 - static_cast<s32>(glob.nViewportWidth)) >> 1) - glob.nViewportTlcX;
  const s32 oy = ((448 - static_cast<s32>(glob.nViewportHeight)) >> 1) - glob.nViewportTlcY;
  const f32 ux = po->rOriX;
  const f32 uy = po->rOriY;
  const f32 x = po->rPosX - ux * static_cast<f32>(oy) - uy * static_cast<f32>(ox);
  const f32 y = po->rPosY + ux * static_cast<f32>(ox) - uy * static_cast<f32>(oy);
  const Vec eye{x, y, -300.0f};
  const Vec up{ux, uy, 0.0f};
  const Vec at{x, y, 0.0f};
  Mtx view;
  C_MTXLookAt(view, &eye, &up, &at);
  GXLoadPosMtxImm(view, GX_PNMTX0);
}
