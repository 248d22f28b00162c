// Graphics state of a face group: depth, vertex format, texture, lighting channels,
// highlight (texture ramp or specular channel), environment reflection, toon shading and
// blending. Every group sets the whole state it draws with.
#include "platform/include/gx.h"
#include "platform/include/mtx.h"
#include "platform/include/os.h"
#include "srcSys/gimsys/gimdisp.h"
#include "srcSys/gimsys/gimfile.h"
#include "srcSys/syssub/gpview.h"

namespace {

// 16 x 4 texels of 4+4-bit intensity-alpha in two 8 x 4 tiles; every row alike.
constexpr u8 placeholderTexel(int col) {
  const u8 a = col <= 4 ? 0 : col == 5 ? 8 : col <= 13 ? 15 : 0;
  return static_cast<u8>(a << 4);
}
struct DefaultTex {
  alignas(32) u8 texels[64];
  constexpr DefaultTex() : texels{} {
    for (int tile = 0; tile < 2; ++tile)
      for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 8; ++c) texels[tile * 32 + row * 8 + c] = placeholderTexel(tile * 8 + c);
  }
};
constexpr DefaultTex gimDispCallGfxPrmSet_DefaultTex;

// Ten highlight ramps of 16 x 4 texels of 8+8-bit intensity-alpha (four 4 x 4 tiles each,
// alpha then intensity per texel): white, alpha rising with the column, all rows alike.
constexpr s32 kHiliteRamps = 10;
constexpr u8 kHiliteAlpha[kHiliteRamps][16] = {
    {31, 31, 32, 34, 37, 39, 42, 44, 47, 49, 52, 54, 56, 57, 57, 57},
    {28, 28, 30, 34, 39, 44, 49, 54, 59, 63, 68, 73, 76, 78, 79, 79},
    {24, 24, 27, 34, 41, 48, 56, 63, 70, 78, 85, 92, 97, 99, 101, 101},
    {21, 21, 24, 34, 43, 53, 63, 73, 82, 92, 101, 111, 117, 121, 123, 123},
    {17, 17, 21, 33, 45, 57, 69, 82, 94, 106, 118, 130, 138, 142, 145, 145},
    {14, 14, 19, 33, 48, 62, 76, 91, 106, 120, 135, 149, 159, 163, 167, 167},
    {10, 10, 16, 33, 50, 66, 83, 101, 118, 134, 151, 168, 179, 185, 189, 189},
    {7, 7, 13, 33, 52, 71, 90, 110, 129, 149, 168, 187, 200, 206, 211, 211},
    {3, 3, 10, 32, 54, 75, 97, 120, 141, 163, 185, 206, 221, 228, 233, 233},
    {0, 0, 8, 32, 56, 80, 104, 129, 153, 177, 201, 225, 241, 249, 255, 255},
};
struct HiliteTex {
  alignas(32) u8 texels[kHiliteRamps][128];
  constexpr HiliteTex() : texels{} {
    for (int r = 0; r < kHiliteRamps; ++r)
      for (int tile = 0; tile < 4; ++tile)
        for (int i = 0; i < 16; ++i) {
          texels[r][tile * 32 + 2 * i] = kHiliteAlpha[r][tile * 4 + i % 4];
          texels[r][tile * 32 + 2 * i + 1] = 255;
        }
  }
};
constexpr HiliteTex gimDispCallGfxPrmSet_HiliteTex;

GXColor rgba(s32 r, s32 g, s32 b, s32 a) {
  return GXColor{static_cast<u8>(r), static_cast<u8>(g), static_cast<u8>(b), static_cast<u8>(a)};
}

GXTexWrapMode wrapOf(s32 code, GXTexWrapMode keep) {
  switch (code) {
    case GIM_WRAP_MIRROR: return GX_MIRROR;
    case GIM_WRAP_REPEAT: return GX_REPEAT;
    case GIM_WRAP_CLAMP: return GX_CLAMP;
    default: return keep;
  }
}

s32 texFormatOf(s32 type, s32 pixel) {
  switch (type) {
    case GIM_BMP_I: return pixel == 4 ? GX_TF_I4 : GX_TF_I8;
    case GIM_BMP_IA: return pixel == 8 ? GX_TF_IA4 : GX_TF_IA8;
    case GIM_BMP_RGB565: return GX_TF_RGB565;
    case GIM_BMP_RGBA8: return GX_TF_RGBA8;
    case GIM_BMP_CI: return pixel <= 16 ? GX_TF_C4 : GX_TF_C8;
    default: return GX_TF_I8;
  }
}

// Source 0 indexes the file's array, 1 the instance's computed array, 2 is sent directly.
void setAttr(GXAttr attr, s32 source, const void* file, u8 fileStride, const void* computed, u8 computedStride) {
  GXSetVtxDesc(attr, source == 2 ? GX_DIRECT : GX_INDEX16);
  if (source == 0) GXSetArray(attr, file, fileStride);
  if (source == 1) GXSetArray(attr, computed, computedStride);
}

// The face group's texture in slot 0, filtered by the bone's filter mode.
void loadGroupTexture() {
  const GimDispCallInfo& d = gimDispCallInfo;
  GXTexObj obj;
  const GXTexFmt fmt = static_cast<GXTexFmt>(d.texFmt);
  const GXTexWrapMode ws = static_cast<GXTexWrapMode>(d.texWrapS), wt = static_cast<GXTexWrapMode>(d.texWrapT);
  const u16 w = static_cast<u16>(d.texWidth), h = static_cast<u16>(d.texHeight);
  if (fmt == GX_TF_C4 || fmt == GX_TF_C8) {
    GXInitTexObjCI(&obj, d.texAdrs, w, h, fmt, ws, wt, 0, GX_TLUT0);
    if (d.pltAdrs) {
      GXTlutObj tlut;
      GXInitTlutObj(&tlut, d.pltAdrs, GX_TL_RGB5A3, static_cast<u16>(d.texPixelsize));
      GXLoadTlut(&tlut, GX_TLUT0);
    }
  } else {
    GXInitTexObj(&obj, d.texAdrs, w, h, fmt, ws, wt, 0);
  }
  const GXTexFilter filt = d.filterMode == 0 ? GX_LINEAR : GX_NEAR;
  GXInitTexObjLOD(&obj, filt, filt, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
  GXLoadTexObj(&obj, GX_TEXMAP0);
}

void loadTexture(const void* image, u16 w, u16 h, GXTexFmt fmt, u32 slot) {
  GXTexObj obj;
  GXInitTexObj(&obj, image, w, h, fmt, GX_CLAMP, GX_CLAMP, 0);
  GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
  GXLoadTexObj(&obj, slot);
}

// Stage 1 brightens the colour by the specular channel: prev (1 - spec) + spec.
void specularStage() {
  const u32 s = GX_TEVSTAGE0 + 1;
  GXSetTevOrder(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR1A1);
  GXSetTevColorIn(s, GX_CC_CPREV, GX_CC_ONE, GX_CC_RASC, GX_CC_ZERO);
  GXSetTevAlphaIn(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
  GXSetTevColorOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  GXSetTevAlphaOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
}

void passColourStage() {
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
}

// Light 0 as a point light whose colour is (its red, 0, 0, 255) for this draw; the light
// record keeps its own colour for the models drawn after.
void toonLight() {
  GpLight& l = gpLightBuf[0];
  const GpLight keep = l;
  l.status = 1;
  l.g = l.b = 0;
  l.a = 255;
  gpLightDispSet(0);
  l = keep;
  l.status = 1;
}

void toonShade() {
  const GimDispCallInfo& d = gimDispCallInfo;
  if (!d.cTexOut) {
    gimDispCallGfxPrmSet_Light(0);
    passColourStage();
    return;
  }
  toonLight();
  const u8 red = gpLightBuf[0].r;
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_SIGN, GX_AF_NONE);
  GXSetChanAmbColor(GX_COLOR0A0, GXColor{red, 16, 0, 255});
  GXSetChanMatColor(GX_COLOR0A0, GXColor{red, 255, 0, 255});
  // Coordinate 1 is the lit colour's (red, green): the band of the ramp.
  GXSetNumTexGens(2);
  GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY);
  GXSetTexCoordGen2(GX_TEXCOORD0 + 1, GX_TG_SRTG, GX_TG_COLOR0, GX_IDENTITY, 0, GX_PTIDENTITY);
  loadGroupTexture();
  loadTexture(gimCartoonData, 128, 32, GX_TF_RGB565, GX_TEXMAP0 + 1);
  GXSetNumTevStages(2);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  GXSetTevOrder(GX_TEVSTAGE0 + 1, GX_TEXCOORD0 + 1, GX_TEXMAP0 + 1, GX_COLOR_NULL);
  GXSetTevOp(GX_TEVSTAGE0 + 1, GX_MODULATE);
}

// Texture matrix 1 of the ramp highlight: s = k (H . n) + 1 - k with n the normal turned by
// the object's translation-rotation matrix and H the half-angle between the directions
// toward the viewer and toward light 0, so the ramp's bright end lies where n meets H.
void hiliteMatrix() {
  const GimDispCallInfo& d = gimDispCallInfo;
  const GpLight& l = gpLightBuf[0];
  Vec toLight{l.x, l.y, l.z};
  PSMTXMultVecSR(gpInfop->view, &toLight, &toLight);
  if (PSVECMag(&toLight) > 0.0f) PSVECNormalize(&toLight, &toLight);
  Vec h{toLight.x, toLight.y, toLight.z + 1.0f};
  if (PSVECMag(&h) > 0.0f) PSVECNormalize(&h, &h);
  Mtx vm, n;
  PSMTXConcat(gpInfop->view, d.modelMtxTR, vm);
  if (!PSMTXInvXpose(vm, n)) PSMTXIdentity(n);
  const f32 k = 0.43f + 6.3f * d.hilitePrm1;
  Mtx t{};
  for (int c = 0; c < 3; ++c) t[0][c] = k * (h.x * n[0][c] + h.y * n[1][c] + h.z * n[2][c]);
  t[0][3] = 1.0f - k;
  GXLoadTexMtxImm(t, GX_TEXMTX0 + 3, GX_MTX2x4);
}

// Texture matrix 0 of the reflection: the normal in view space, normalised, then mapped
// from -1..1 to the picture (y down).
void reflectionMatrix() {
  const GimDispCallInfo& d = gimDispCallInfo;
  Mtx vm, n;
  PSMTXConcat(gpInfop->view, d.modelMtx, vm);
  if (!PSMTXInvXpose(vm, n)) PSMTXIdentity(n);
  GXLoadTexMtxImm(n, GX_TEXMTX0, GX_MTX3x4);
  const Mtx post = {{0.5f, 0.0f, 0.0f, 0.5f}, {0.0f, -0.5f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.0f, 1.0f}};
  GXLoadTexMtxImm(post, GX_PTTEXMTX0, GX_MTX3x4);
}

void textureStages() {
  const GimDispCallInfo& d = gimDispCallInfo;
  const bool textured = d.texNumber >= 0;
  GXSetNumTexGens(d.hilite == 1 ? 2 : 1);
  if (d.reflection) {
    reflectionMatrix();
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX0, 1, GX_PTTEXMTX0);
  } else {
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY);
  }
  loadGroupTexture();
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  // Forced colour modulates the placeholder too, except under the ramp highlight.
  GXSetTevOp(GX_TEVSTAGE0, (textured || (d.frcColorRun && d.hilite != 1)) ? GX_MODULATE : GX_PASSCLR);
  if (d.hilite == 1) {
    hiliteMatrix();
    GXSetTexCoordGen2(GX_TEXCOORD0 + 1, GX_TG_MTX2x4, GX_TG_NRM, GX_TEXMTX0 + 3, 0, GX_PTIDENTITY);
    // The ramp number comes from the model record: one outside the table takes the last.
    const s32 ramp = d.hilitePrm2 >= 0 && d.hilitePrm2 < kHiliteRamps ? d.hilitePrm2 : kHiliteRamps - 1;
    loadTexture(gimDispCallGfxPrmSet_HiliteTex.texels[ramp], 16, 4, GX_TF_IA8, GX_TEXMAP0 + 1);
    GXSetNumTevStages(2);
    GXSetTevOrder(GX_TEVSTAGE0 + 1, GX_TEXCOORD0 + 1, GX_TEXMAP0 + 1, GX_COLOR_NULL);
    GXSetTevOp(GX_TEVSTAGE0 + 1, GX_DECAL);
  } else if (d.hilite == 2) {
    GXSetNumTevStages(2);
    specularStage();
  } else {
    GXSetNumTevStages(1);
  }
}

}  // namespace

void gimDispCallGfxPrmSet() {
  GimDispCallInfo& d = gimDispCallInfo;
  const GimEntryPrm* e = d.epp;
  d.cTexOut = (d.hilite == 1 || d.texNumber >= 0) ? 1 : 0;
  if (d.zMode) {
    GXSetZMode(1, GX_LESS, (d.zbufupdate == 1 || d.opaxlu == 0) ? 1 : 0);
  } else {
    GXSetZMode(0, GX_LESS, 0);
  }
  // Vertex format 0. Only a textured group carries texture coordinates: the highlight of
  // an untextured group is generated from its normals alone.
  GXClearVtxDesc();
  setAttr(GX_VA_POS, d.vtxModPos, e->vertexPosp, GIM_VTXPOS_SIZE, e->modPosp ? &e->modPosp->t : nullptr,
          sizeof(GimModPos));
  setAttr(GX_VA_NRM, d.vtxModNml, e->vertexNmlp, GIM_VTXNML_SIZE, e->modNmlp ? &e->modNmlp->n : nullptr,
          sizeof(GimModNml));
  setAttr(GX_VA_CLR0, d.vtxModCol, e->vertexColp, GIM_VTXCOL_SIZE, e->modColp, 4);
  if (d.texNumber >= 0) {
    GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
    GXSetArray(GX_VA_TEX0, e->vertexTexp, GIM_VTXTEX_SIZE);
  }
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_S16, 12);
  if (d.cTexOut) gimDispCallGfxPrmSet_TexPrmGet();

  if (d.cartoonShade) {
    toonShade();
  } else {
    gimDispCallGfxPrmSet_Light(d.hilite == 2 ? 5 : d.light);
    if (d.cTexOut) {
      textureStages();
    } else {
      passColourStage();
      if (d.hilite == 2) {
        GXSetNumTevStages(2);
        specularStage();
      }
    }
  }

  if (d.opaxlu == 1 && d.alphaMode == 1) {
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_CLEAR);
  } else if (d.opaxlu == 1 && d.alphaMode == 2) {
    GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR);
  } else {
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  }
  GXSetZCompLoc(0);
  GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_GREATER, 0);
}

void gimDispCallGfxPrmSet_TexPrmGet() {
  GimDispCallInfo& d = gimDispCallInfo;
  const GimEntryPrm* e = d.epp;
  if (d.texNumber < 0) {
    d.texType = GIM_BMP_IA;
    d.texAdrs = gimDispCallGfxPrmSet_DefaultTex.texels;
    d.texWidth = 16;
    d.texHeight = 4;
    d.texPixelsize = 0;
    d.texFmt = GX_TF_IA4;
    d.texWrapS = d.texWrapT = GX_CLAMP;
    d.pltAdrs = nullptr;
    return;
  }
  const u8* bmp = e->bitmapp + GIM_BITMAP_SIZE * static_cast<u32>(d.texNumber);
  d.texAdrs = e->baseobj + be32(bmp);
  if (e->chgBmpp && e->chgBmpp[d.texNumber]) d.texAdrs = e->chgBmpp[d.texNumber];
  d.texType = bes32(bmp + 4);
  const s32 pixel = bes32(bmp + 8);
  d.texWidth = static_cast<s16>(bes32(bmp + 12));
  d.texHeight = static_cast<s16>(bes32(bmp + 16));
  d.texFmt = texFormatOf(d.texType, pixel);
  d.texPixelsize = d.texType == GIM_BMP_CI ? (pixel <= 16 ? 16 : 256) : 0;
  d.pltAdrs = nullptr;
  if (d.pltNumber != GIM_NONE16 && d.pltNumber >= 0 && d.pltNumber < e->paletteNum) {
    d.pltAdrs = e->baseobj + be32(e->palettep + GIM_PALETTE_SIZE * static_cast<u32>(d.pltNumber));
    if (e->chgPltp && e->chgPltp[d.pltNumber]) d.pltAdrs = e->chgPltp[d.pltNumber];
  }
  d.texWrapS = wrapOf(d.wrapS, static_cast<GXTexWrapMode>(d.texWrapS));
  d.texWrapT = wrapOf(d.wrapT, static_cast<GXTexWrapMode>(d.texWrapT));
}

void gimDispCallGfxPrmSet_Light(s32 mode) {
  const GimDispCallInfo& d = gimDispCallInfo;
  auto light0 = [](s32 status) {
    gpLightBuf[0].status = status;
    gpLightDispSet(0);
  };
  const GXColor mCol = rgba(d.mColR, d.mColG, d.mColB, d.mColA);
  const GXColor aCol = rgba(d.aColR, d.aColG, d.aColB, d.aColA);
  switch (mode) {
    case 1:
      light0(1);
      GXSetNumChans(1);
      GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_VTX, GX_SRC_VTX, static_cast<u32>(gpLightEnableIDGet()), GX_DF_CLAMP,
                    GX_AF_NONE);
      break;
    case 2:
      light0(1);
      GXSetNumChans(1);
      GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_REG, GX_SRC_REG, static_cast<u32>(gpLightEnableIDGet()), GX_DF_CLAMP,
                    GX_AF_NONE);
      GXSetChanAmbColor(GX_COLOR0A0, aCol);
      GXSetChanMatColor(GX_COLOR0A0, mCol);
      break;
    case 3: {
      light0(1);
      const u32 lit = static_cast<u32>(gpLightEnableIDGet());
      GXSetNumChans(1);
      GXSetChanCtrl(GX_COLOR0, 1, GX_SRC_REG, GX_SRC_VTX, lit, GX_DF_CLAMP, GX_AF_NONE);
      GXSetChanCtrl(GX_ALPHA0, 1, GX_SRC_VTX, GX_SRC_VTX, lit, GX_DF_CLAMP, GX_AF_NONE);
      GXSetChanAmbColor(GX_COLOR0A0, aCol);
      break;
    }
    case 4: {
      // A specular light along (0, 0, -5000) in the world, not weakened by distance.
      const GpLight& l = gpLightBuf[0];
      GXLightObj obj{};
      GXInitLightColor(&obj, GXColor{l.r, l.g, l.b, l.a});
      Vec dir{0.0f, 0.0f, -5000.0f};
      PSMTXMultVecSR(gpInfop->view, &dir, &dir);
      GXInitSpecularDir(&obj, dir.x, dir.y, dir.z);
      GXInitLightAttn(&obj, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f);
      GXLoadLightObjImm(&obj, GX_LIGHT0);
      GXSetNumChans(1);
      GXSetChanCtrl(GX_COLOR0, 1, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_NONE, GX_AF_SPEC);
      GXSetChanCtrl(GX_ALPHA0, 0, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
      GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 255});
      break;
    }
    case 5: {
      light0(3);
      const u32 lit = static_cast<u32>(gpLightEnableIDGet());
      GXSetNumChans(2);
      GXSetChanCtrl(GX_COLOR0, 1, GX_SRC_REG, GX_SRC_VTX, lit, GX_DF_CLAMP, GX_AF_NONE);
      GXSetChanCtrl(GX_ALPHA0, 1, GX_SRC_VTX, GX_SRC_VTX, lit, GX_DF_CLAMP, GX_AF_NONE);
      GXSetChanAmbColor(GX_COLOR0A0, GXColor{64, 64, 64, 255});
      GXSetChanCtrl(GX_COLOR1, 1, GX_SRC_REG, GX_SRC_REG, lit, GX_DF_NONE, GX_AF_SPEC);
      GXSetChanCtrl(GX_ALPHA1, 0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
      GXSetChanAmbColor(GX_COLOR1A1, GXColor{0, 0, 0, 255});
      GXSetChanMatColor(GX_COLOR1A1, GXColor{255, 255, 255, 255});
      break;
    }
    default:
      // Mode 0, and modes this program does not know, draw unlit from the vertex colours,
      // so that no model is lit by the channels the one before it set.
      GXSetNumChans(1);
      GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
      break;
  }
}
