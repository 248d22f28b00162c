// Drawing of model instances: bone walk, per-bone draw state, face groups sent vertex by
// vertex with skinning, morphs, mirroring and forced colour, and the graphics state of each
// face group. Vertex indices of a face group come from the file and are checked against
// the arrays before a group is sent; a group that names a missing entry is not drawn.
#include "srcSys/gimsys/gimdisp.h"

#include "gx.h"
#include "mtx.h"
#include "srcSys/gimsys/gimfile.h"
#include "srcSys/syssub/gpview.h"

GimDispCallInfo gimDispCallInfo;

namespace {

constexpr f32 kMorphEnd = 999999.0f;

// 16 x 4 texels of 4+4-bit intensity-alpha in two 8 x 4 tiles; every row alike.
constexpr u8 placeholderRow(int col) {
  const u8 a = col <= 4 ? 0 : col == 5 ? 8 : col <= 13 ? 15 : 0;
  return static_cast<u8>(a << 4);
}
struct DefaultTex {
  alignas(32) u8 texels[64];
  constexpr DefaultTex() : texels{} {
    for (int tile = 0; tile < 2; ++tile)
      for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 8; ++c) texels[tile * 32 + row * 8 + c] = placeholderRow(tile * 8 + c);
  }
};
constexpr DefaultTex gimDispCallGfxPrmSet_DefaultTex;

const u8* modelRecord(const GimEntryPrm* e, s32 model) {
  return e->modelp + GIM_MODEL_SIZE * static_cast<u32>(model);
}

bool isSkinnedMesh(const GimEntryPrm* e, const GimBoneTag* bp) {
  if (!e->skinweightp || bp->skelton < 0 || bp->skelton >= e->skeltonNum) return false;
  return bes32(e->skeltonp + GIM_SKELTON_SIZE * static_cast<u32>(bp->skelton) + GIM_SK_SKINTYPE) ==
         GIM_SKINTYPE_MESH;
}

Vec filePos(const GimEntryPrm* e, u32 i) { return gimReadVec(e->vertexPosp + GIM_VTXPOS_SIZE * i); }
Vec fileNml(const GimEntryPrm* e, u32 i) {
  return static_cast<s32>(i) < e->vertexNmlNum ? gimReadVec(e->vertexNmlp + GIM_VTXNML_SIZE * i) : Vec{0, 0, 0};
}

// Weighted sum of m(bone k) * v over the weights of position i; false when they sum to 0.
bool skinSum(const GimEntryPrm* e, u32 i, const Vec& v, bool rotation, Vec* out) {
  const u8* w = e->skinweightp + GIM_SKINWEIGHT_SIZE * i;
  Vec acc{0, 0, 0};
  f32 total = 0.0f;
  for (u32 k = 0; k < 4; ++k) {
    const f32 wk = bef32(w + 16 + 4 * k);
    if (wk == 0.0f) break;
    const GimBoneTag* b = e->bpIndexp[bes32(w + 4 * k)];
    Vec r;
    PSMTXMultVec(rotation ? b->mtxSkinR : b->mtxSkinTSR, &v, &r);
    acc.x += wk * r.x;
    acc.y += wk * r.y;
    acc.z += wk * r.z;
    total += wk;
  }
  if (total == 0.0f) return false;
  *out = Vec{acc.x / total, acc.y / total, acc.z / total};
  return true;
}

void skinPosition(GimEntryPrm* e, u32 i) {
  const Vec p = filePos(e, i);
  if (!skinSum(e, i, p, false, &e->modPosp[i].t)) e->modPosp[i].t = p;
  e->modPosp[i].calcFlag = 1;
}

void skinNormal(GimEntryPrm* e, u32 weightsOf, u32 i) {
  const Vec n = fileNml(e, i);
  if (!skinSum(e, weightsOf, n, true, &e->modNmlp[i].n)) e->modNmlp[i].n = n;
  e->modNmlp[i].calcFlag = 1;
}

// Morph target record of slot k at position i, NULL when the file does not hold it.
const u8* morphTarget(const GimEntryPrm* e, s32 weightNum, u32 i) {
  if (!e->morphweightp || weightNum < 0) return nullptr;
  const u64 entry = static_cast<u64>(e->morphweightp - e->baseobj) + GIM_MORPH_SIZE * static_cast<u64>(weightNum);
  if (entry + GIM_MORPH_SIZE > e->objSize) return nullptr;
  const u64 rec = static_cast<u64>(be32(e->baseobj + entry)) + GIM_MORPHVTX_SIZE * static_cast<u64>(i);
  if (rec + GIM_MORPHVTX_SIZE > e->objSize) return nullptr;
  return e->baseobj + rec;
}

bool indexOk(u16 i, s32 count) { return static_cast<s32>(i) < count; }

// Every vertex entry of the group names entries that exist.
bool groupFits(const GimEntryPrm* e, const GimFaceGroup& g, u32 n, bool texOut) {
  for (u32 v = 0; v < n; ++v) {
    const u8* ve = g.vertices + 8 * v;
    if (!indexOk(be16(ve), e->vertexPosNum) || !indexOk(be16(ve + 2), e->vertexNmlNum) ||
        !indexOk(be16(ve + 4), e->vertexColNum) || (texOut && !indexOk(be16(ve + 6), e->vertexTexNum)))
      return false;
  }
  return true;
}

void sendVertex(GimEntryPrm* e, const GimBoneTag* bp, const u8* ve, bool skinned, bool morphed) {
  GimDispCallInfo& d = gimDispCallInfo;
  const u16 pi = be16(ve), ni = be16(ve + 2), ci = be16(ve + 4), ti = be16(ve + 6);
  if (d.vtxModPos == 0) {
    GXPosition1x16(pi);
    GXNormal1x16(ni);
  } else {
    Vec p, n;
    if (skinned) {
      if (!e->modPosp[pi].calcFlag) skinPosition(e, pi);
      if (!e->modNmlp[ni].calcFlag) skinNormal(e, pi, ni);
      p = e->modPosp[pi].t;
      n = e->modNmlp[ni].n;
    } else {
      p = filePos(e, pi);
      n = fileNml(e, ni);
      for (int k = 0; morphed && k < 4 && bp->morphValue[k] != kMorphEnd; ++k) {
        const u8* t = morphTarget(e, bp->morphWeight[k], pi);
        if (!t) continue;
        const f32 w = bp->morphValue[k];
        p = Vec{p.x + w * bef32(t), p.y + w * bef32(t + 4), p.z + w * bef32(t + 8)};
        n = Vec{n.x + w * bef32(t + 12), n.y + w * bef32(t + 16), n.z + w * bef32(t + 20)};
      }
      e->modPosp[pi].t = p;
      e->modNmlp[ni].n = n;
    }
    // The cached values stay unmirrored so that a shared vertex is not flipped twice.
    if (bp->mirrorX) {
      p.x = -p.x;
      n.x = -n.x;
    }
    GXPosition3f32(p.x, p.y, p.z);
    GXNormal3f32(n.x, n.y, n.z);
  }
  if (d.vtxModCol == 0) {
    GXColor1x16(ci);
  } else {
    const u8* c = e->vertexColp + GIM_VTXCOL_SIZE * ci;
    u8 r = c[0], g = c[1], b = c[2], a = c[3];
    if (d.frcColorRun) {
      r = d.frcColorR;
      g = d.frcColorG;
      b = d.frcColorB;
    }
    if (d.frcAlphaRun) a = static_cast<u8>(static_cast<f32>(a) * d.frcAlpha / 255.0f);
    GXColor4u8(r, g, b, a);
  }
  if (d.cTexOut) GXTexCoord1x16(ti);
}

void drawGroup(GimEntryPrm* e, const GimBoneTag* bp, const GimFaceGroup& g) {
  const u32 perFace = g.faceSize == 3 ? 3 : 4;
  const u32 n = perFace * g.faceCount;
  if (n == 0 || n > g.vtxCount || n > 0xFFFF) return;
  if (!groupFits(e, g, n, gimDispCallInfo.cTexOut != 0)) return;
  const bool skinned = isSkinnedMesh(e, bp);
  const bool morphed = bp->morphValue[0] != kMorphEnd;
  GXBegin(perFace == 3 ? GX_TRIANGLES : GX_QUADS, 0, static_cast<u16>(n));
  for (u32 f = 0; f < g.faceCount; ++f) {
    for (u32 k = 0; k < perFace; ++k) {
      const u32 v = f * perFace + (bp->mirrorX ? perFace - 1 - k : k);
      sendVertex(e, bp, g.vertices + 8 * v, skinned, morphed);
    }
  }
  GXEnd();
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

void setAttr(GXAttr attr, s32 source, const void* array, u8 stride) {
  GXSetVtxDesc(attr, source == 0 ? GX_INDEX16 : GX_DIRECT);
  if (source == 0) GXSetArray(attr, array, stride);
}

}  // namespace

void gimDispEntry(GimEntryPrm* epp) {
  gimEntryPrmp = epp;
  if (!epp || (epp->cgflag & GIM_CG_HIDDEN)) return;
  GimVertexCalcType = epp->drawMode;
  if (gimDispOpaXlu == 1) gimDispEntry_sub();
  if (epp->boneOrder == -1 && epp->bp) gimDispBone(epp->bp);
}

void gimDispBone(GimBoneTag* bp) {
  if (!bp->dispOff) gimDispModel(gimEntryPrmp, bp);
  for (s32 i = 0; i < bp->childcnt; ++i) gimDispBone(bp->children[i]);
}

void gimDispEntry_sub() {
  GimEntryPrm* e = gimEntryPrmp;
  if (!e->skinweightp) return;
  if (GimVertexCalcType == 0) {
    for (s32 i = 0; i < e->modPosNum; ++i) e->modPosp[i].calcFlag = 0;
    for (s32 i = 0; i < e->modNmlNum; ++i) e->modNmlp[i].calcFlag = 0;
    return;
  }
  for (s32 i = 0; i < e->modPosNum; ++i) {
    skinPosition(e, static_cast<u32>(i));
    if (i < e->modNmlNum) skinNormal(e, static_cast<u32>(i), static_cast<u32>(i));
  }
}

void gimDispModel(GimEntryPrm* epp, GimBoneTag* bp) {
  GimEntryPrm* src = epp;
  s32 model = bp->model;
  if (bp->ChgModelEpp) {
    src = bp->ChgModelEpp;
    model = bp->ChgModelNum;
  }
  if (model < 0 || model >= src->modelNum) return;
  const u8* rec = modelRecord(src, model);
  const s32 opaXlu = bes32(rec + GIM_MD_OPAXLU);
  if (gimDispOpaXlu == 1 && (opaXlu == GIM_OPAXLU_XLU || bp->forceAlphaRun)) return;
  if (gimDispOpaXlu == 2 && opaXlu == GIM_OPAXLU_OPA && !bp->forceAlphaRun) return;

  // Position and normal matrices.
  Mtx m;
  PSMTXConcat(gpInfop->view, bp->mtx, m);
  if (bes32(rec + GIM_MD_BILLBOARD) != GIM_BILLBOARD_OFF) {
    Mtx r, inv, s;
    PSMTXCopy(m, r);
    r[0][3] = r[1][3] = r[2][3] = 0.0f;
    if (!PSMTXInverse(r, inv)) PSMTXIdentity(inv);
    PSMTXScale(s, bp->s.x * epp->scx, bp->s.y * epp->scy, bp->s.z * epp->scz);
    PSMTXConcat(m, inv, m);
    PSMTXConcat(m, s, m);
  }
  GXLoadPosMtxImm(m, GX_PNMTX0);
  Mtx nrm;
  if (!PSMTXInvXpose(m, nrm)) PSMTXIdentity(nrm);
  GXLoadNrmMtxImm(nrm, GX_PNMTX0);

  GimDispCallInfo& d = gimDispCallInfo;
  const s32 mode = GimVertexCalcType == 0 ? 2 : 1;
  PSMTXCopy(bp->mtx, d.modelMtx);
  PSMTXCopy(bp->mtxTR, d.modelMtxTR);
  d.epp = src;
  d.vtxModPos = d.vtxModNml = d.vtxModTex = d.vtxModCol = 0;
  if (isSkinnedMesh(src, bp) || bp->morphValue[0] != kMorphEnd || bp->mirrorX || bp->cartoonOutlineMode)
    d.vtxModPos = d.vtxModNml = mode;
  d.cartoonShade = bp->cartoonShade;
  d.cartoonOutlineMode = bp->cartoonOutlineMode;
  d.cartoonOutlineSize = bp->cartoonOutlineMode ? bp->cartoonOutlineSize : 0.0f;
  if (bp->forceAlphaRun) {
    d.frcAlphaRun = 1;
    d.frcAlpha = bp->forceAlpha;
  } else if (bp->alphaValue != 1.0f) {
    d.frcAlphaRun = 1;
    d.frcAlpha = 255.0f * bp->alphaValue;
  } else {
    d.frcAlphaRun = 0;
    d.frcAlpha = 255.0f;
  }
  d.frcColorRun = bp->forceColorRun;
  d.frcColorR = bp->forceColorRun ? bp->forceColorR : 0;
  d.frcColorG = bp->forceColorRun ? bp->forceColorG : 0;
  d.frcColorB = bp->forceColorRun ? bp->forceColorB : 0;
  if (d.frcAlphaRun || d.frcColorRun) d.vtxModCol = mode;
  d.light = (bp->lightMode == GIM_LIGHT_OFF || bes32(rec + GIM_MD_LIGHT) == GIM_LIGHT_OFF) ? 0 : bp->lightMode;
  d.hilite = 0;
  if (bes32(rec + GIM_MD_BILLBOARD) != GIM_BILLBOARD_NOHILITE) {
    if (bp->hiliteMode) {
      d.hilite = bp->hiliteMode;
      d.hilitePrm2 = 9;
      d.hilitePrm1 = 0.5f;
    } else if (bes32(rec + GIM_MD_HILITE) == GIM_HILITE_ON) {
      d.hilite = 1;
      d.hilitePrm1 = bef32(rec + GIM_MD_HILITEPRM1);
      d.hilitePrm2 = bes32(rec + GIM_MD_HILITEPRM2);
    }
  }
  d.reflection = (bp->reflectionMode || bes32(rec + GIM_MD_REFLECTION) == GIM_REFLECTION_ON) ? 1 : 0;
  d.zbufupdate = bes32(rec + GIM_MD_ZBUFUPDATE) == GIM_ZBUFUPDATE_ON ? 1 : 0;
  d.backfacecull = bes32(rec + GIM_MD_BACKFACECULL) == GIM_BACKFACECULL_ON ? 1 : 0;
  d.opaxlu = (opaXlu == GIM_OPAXLU_OPA && !d.frcAlphaRun) ? 0 : 1;
  switch (bes32(rec + GIM_MD_ALPHAMODE)) {
    case GIM_ALPHAMODE_BLEND: d.alphaMode = 0; break;
    case GIM_ALPHAMODE_ADD: d.alphaMode = 1; break;
    case GIM_ALPHAMODE_SUB: d.alphaMode = 2; break;
    default: break;
  }
  if (bp->forceAlphaRun) d.alphaMode = bp->forceAlphaRun - 1;
  d.filterMode = bp->filterMode;
  d.zMode = bp->zMode;
  d.vtxDirect = d.vtxModPos + d.vtxModNml + d.vtxModTex + d.vtxModCol;

  // Face groups; the loader has checked that the block fits the file.
  const u8* block = src->baseobj + be32(rec + GIM_MD_SUBP);
  const u16 groups = be16(block);
  const u8* p = block + 2;
  bool first = true;
  for (u16 gi = 0; gi < groups && p; ++gi) {
    GimFaceGroup g;
    p = gimReadFaceGroup(src->baseobj, src->objSize, p, &g);
    if (!p) break;
    const s32 tex = g.texNumber == GIM_NONE16 ? -1 : g.texNumber;
    if (first || tex != d.texNumber || g.pltNumber != d.pltNumber || g.wrapS != d.wrapS || g.wrapT != d.wrapT) {
      first = false;
      d.texNumber = tex;
      d.pltNumber = g.pltNumber;
      d.wrapS = g.wrapS;
      d.wrapT = g.wrapT;
      d.mColR = g.mCol[0], d.mColG = g.mCol[1], d.mColB = g.mCol[2], d.mColA = g.mCol[3];
      d.aColR = g.aCol[0], d.aColG = g.aCol[1], d.aColB = g.aCol[2], d.aColA = g.aCol[3];
      gimDispCallGfxPrmSet();
    }
    drawGroup(src, bp, g);
  }
}

void gimDispCallGfxPrmSet() {
  GimDispCallInfo& d = gimDispCallInfo;
  const GimEntryPrm* e = d.epp;
  d.cTexOut = (d.hilite == 1 || d.texNumber >= 0) ? 1 : 0;
  if (d.zMode) {
    GXSetZMode(1, GX_LESS, (d.zbufupdate == 1 || d.opaxlu == 0) ? 1 : 0);
  } else {
    GXSetZMode(0, GX_LESS, 0);
  }
  GXClearVtxDesc();
  setAttr(GX_VA_POS, d.vtxModPos, e->vertexPosp, GIM_VTXPOS_SIZE);
  setAttr(GX_VA_NRM, d.vtxModNml, e->vertexNmlp, GIM_VTXNML_SIZE);
  setAttr(GX_VA_CLR0, d.vtxModCol, e->vertexColp, GIM_VTXCOL_SIZE);
  if (d.cTexOut) {
    GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
    GXSetArray(GX_VA_TEX0, e->vertexTexp, GIM_VTXTEX_SIZE);
  }
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_S16, 12);

  gimDispCallGfxPrmSet_Light(d.hilite == 2 ? 5 : d.light);
  if (d.cTexOut) {
    gimDispCallGfxPrmSet_TexPrmGet();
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
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
  } else {
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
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
  auto light0On = [] {
    gpLightBuf[0].status = 1;
    gpLightDispSet(0);
  };
  switch (mode) {
    case 0:
      GXSetNumChans(1);
      GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
      break;
    case 1:
      light0On();
      GXSetNumChans(1);
      GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_VTX, GX_SRC_VTX, static_cast<u32>(gpLightEnableIDGet()), GX_DF_CLAMP,
                    GX_AF_NONE);
      break;
    case 2:
    case 3: {
      light0On();
      const u32 lit = static_cast<u32>(gpLightEnableIDGet());
      GXSetNumChans(1);
      if (mode == 2) {
        GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_REG, GX_SRC_REG, lit, GX_DF_CLAMP, GX_AF_NONE);
        GXSetChanMatColor(GX_COLOR0A0, GXColor{static_cast<u8>(d.mColR), static_cast<u8>(d.mColG),
                                               static_cast<u8>(d.mColB), static_cast<u8>(d.mColA)});
      } else {
        GXSetChanCtrl(GX_COLOR0, 1, GX_SRC_REG, GX_SRC_VTX, lit, GX_DF_CLAMP, GX_AF_NONE);
        GXSetChanCtrl(GX_ALPHA0, 1, GX_SRC_VTX, GX_SRC_VTX, lit, GX_DF_CLAMP, GX_AF_NONE);
      }
      break;
    }
    default:
      break;  // other modes leave the channels of the group before
  }
}
