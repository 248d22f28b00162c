// Movie picture drawing: graphics state for the YUV quad and its restoration.
#include "srcSys/VEKDraw/VEKDraw.h"

#include "platform/include/mtx.h"

namespace {
constexpr u32 kVtxFmt = 7;

// One combiner stage of the conversion: konst selections, colour and alpha inputs
// (a, b, c, d), the colour scale, the alpha operation and clamping.
struct Stage {
  GXTevKColorSel kc;
  GXTevKAlphaSel ka;
  GXTevColorArg c[4];
  GXTevAlphaArg a[4];
  GXTevScale colourScale;
  GXTevOp alphaOp;
  u8 clamp;
};
constexpr Stage kStages[4] = {
    {GX_TEV_KCSEL_K0,
     GX_TEV_KASEL_K0_A,
     {GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_C1},
     {GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_A1},
     GX_CS_SCALE_1,
     GX_TEV_SUB,
     0},
    {GX_TEV_KCSEL_K1,
     GX_TEV_KASEL_K1_A,
     {GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV},
     {GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_APREV},
     GX_CS_SCALE_2,
     GX_TEV_SUB,
     0},
    {GX_TEV_KCSEL_1,
     GX_TEV_KASEL_1,
     {GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_CPREV},
     {GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_APREV},
     GX_CS_SCALE_1,
     GX_TEV_ADD,
     1},
    {GX_TEV_KCSEL_K2,
     GX_TEV_KASEL_K2_A,
     {GX_CC_APREV, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO},
     {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST},
     GX_CS_SCALE_1,
     GX_TEV_ADD,
     1},
};
}  // namespace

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
  // Whatever the scene left: no fog, no culling, every pixel passes.
  GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0});
  GXSetCullMode(GX_CULL_NONE);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  GXSetNumChans(0);
  GXSetNumTexGens(2);
  GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY);
  GXSetTexCoordGen2(GX_TEXCOORD0 + 1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(kVtxFmt, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
  GXSetVtxAttrFmt(kVtxFmt, GX_VA_TEX0, GX_TEX_ST, GX_U16, 0);
  // BT.601 in four stages (R = Y + 1.402 (V - 128), G = Y - 0.344 (U - 128) - 0.714 (V - 128),
  // B = Y + 1.772 (U - 128)), the factors in the konst colours, the offsets in register 1:
  //   0 (U):  colour C1 + U K0 = (-90, 0, 0.886 U - 114); alpha A1 - U K0a = 135 - 0.344 U
  //   1 (V):  colour 2 (prev + V K1) = (1.402 V - 180, 0, 1.772 U - 228); alpha prev - 0.714 V
  //   2 (Y):  colour prev + Y = (R, Y, B), alpha prev + Y = G, both clamped
  //   3:      colour from K2 = (255, 0, 255): red and blue kept, green taken from the alpha;
  //           alpha K2a
  GXSetNumTevStages(4);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0 + 1, GX_TEXMAP0 + 1, GX_COLOR_NULL);
  GXSetTevOrder(GX_TEVSTAGE0 + 1, GX_TEXCOORD0 + 1, GX_TEXMAP0 + 2, GX_COLOR_NULL);
  GXSetTevOrder(GX_TEVSTAGE0 + 2, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevOrder(GX_TEVSTAGE0 + 3, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  GXSetTevKColor(GX_KCOLOR0, GXColor{0, 0, 226, 88});
  GXSetTevKColor(GX_KCOLOR1, GXColor{179, 0, 0, 182});
  GXSetTevKColor(GX_KCOLOR2, GXColor{255, 0, 255, 128});
  GXSetTevColorS10(GX_TEVREG1, GXColorS10{-90, 0, -114, 135});
  for (u32 i = 0; i < 4; ++i) {
    const Stage& st = kStages[i];
    const u32 s = GX_TEVSTAGE0 + i;
    GXSetTevKColorSel(s, st.kc);
    GXSetTevKAlphaSel(s, st.ka);
    GXSetTevColorIn(s, st.c[0], st.c[1], st.c[2], st.c[3]);
    GXSetTevAlphaIn(s, st.a[0], st.a[1], st.a[2], st.a[3]);
    GXSetTevColorOp(s, GX_TEV_ADD, GX_TB_ZERO, st.colourScale, st.clamp, GX_TEVPREV);
    GXSetTevAlphaOp(s, st.alphaOp, GX_TB_ZERO, GX_CS_SCALE_1, st.clamp, GX_TEVPREV);
    GXSetTevSwapMode(s, GX_TEV_SWAP0, GX_TEV_SWAP0);
  }
  GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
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
  for (u32 s = GX_TEVSTAGE0; s < GX_TEVSTAGE0 + 4; ++s) GXSetTevSwapMode(s, GX_TEV_SWAP0, GX_TEV_SWAP0);
  GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
}
