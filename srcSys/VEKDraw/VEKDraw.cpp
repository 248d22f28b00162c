// Movie picture drawing: graphics state for the YUV quad and its restoration.
#include "srcSys/VEKDraw/VEKDraw.h"

#include "mtx.h"

namespace {
constexpr u32 kVtxFmt = 7;
}

void VEKGXYuv2RgbSetup(const GXRenderModeObj* rmode) {
  const f32 w = rmode->fbWidth;
  const f32 h = rmode->efbHeight;
  GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
  f32 proj[4][4];
  C_MTXOrtho(proj, 0.0f, h, 0.0f, w, 0.0f, -1.0f);
  GXSetProjection(proj, GX_ORTHOGRAPHIC);
  GXSetViewport(0.0f, 0.0f, w, h, 0.0f, 1.0f);
  GXSetScissor(0, 0, rmode->fbWidth, rmode->efbHeight);
  Mtx ident;
  PSMTXIdentity(ident);
  GXLoadPosMtxImm(ident, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  GXSetZMode(1, GX_ALWAYS, 0);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetColorUpdate(1);
  GXSetAlphaUpdate(0);
  GXSetDispCopyGamma(GX_GM_1_0);
  GXSetNumChans(0);
  GXSetNumTexGens(2);
  GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY);
  GXSetTexCoordGen2(GX_TEXCOORD0 + 1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(kVtxFmt, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
  GXSetVtxAttrFmt(kVtxFmt, GX_VA_TEX0, GX_TEX_ST, GX_U16, 0);
  // Stages: Y, then the U and V contributions, then the constant offsets; the combiner's
  // constants carry the BT.601 factors (R = Y + 1.402 (V - 128), G = Y - 0.344 (U - 128)
  // - 0.714 (V - 128), B = Y + 1.772 (U - 128)).
  GXSetNumTevStages(4);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0 + 1, GX_TEXMAP0 + 1, GX_COLOR_NULL);
  GXSetTevOrder(GX_TEVSTAGE0 + 1, GX_TEXCOORD0 + 1, GX_TEXMAP0 + 2, GX_COLOR_NULL);
  GXSetTevOrder(GX_TEVSTAGE0 + 2, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevOrder(GX_TEVSTAGE0 + 3, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
}

void VEKGXYuv2RgbDraw(u8* y_data, u8* u_data, u8* v_data, u32 x, u32 y, u32 textureWidth, u32 textureHeight,
                      u32 polygonWidth, u32 polygonHeight) {
  GXTexObj tex[3];
  u8* planes[3] = {y_data, u_data, v_data};
  for (u32 i = 0; i < 3; ++i) {
    const u16 w = static_cast<u16>(i == 0 ? textureWidth : textureWidth / 2);
    const u16 h = static_cast<u16>(i == 0 ? textureHeight : textureHeight / 2);
    GXInitTexObj(&tex[i], planes[i], w, h, GX_TF_I8, GX_CLAMP, GX_CLAMP, 0);
    GXInitTexObjLOD(&tex[i], GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
    GXLoadTexObj(&tex[i], GX_TEXMAP0 + i);
  }
  const s16 x0 = static_cast<s16>(x), y0 = static_cast<s16>(y);
  const s16 x1 = static_cast<s16>(x + polygonWidth), y1 = static_cast<s16>(y + polygonHeight);
  GXBegin(GX_QUADS, kVtxFmt, 4);
  GXPosition3s16(x0, y0, 0);
  GXTexCoord2u16(0, 0);
  GXPosition3s16(x1, y0, 0);
  GXTexCoord2u16(1, 0);
  GXPosition3s16(x1, y1, 0);
  GXTexCoord2u16(1, 1);
  GXPosition3s16(x0, y1, 0);
  GXTexCoord2u16(0, 1);
  GXEnd();
}

void VEKGXRestore() {
  GXSetZMode(1, GX_ALWAYS, 0);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetNumTexGens(1);
  GXSetNumChans(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
}
