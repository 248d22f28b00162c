// Drawing of model instances: bone walk, per-bone draw state, face groups sent vertex by
// vertex with skinning, morphs, mirroring and forced colour (draw mode 0) or through their
// display lists (draw mode 1), and the toon outline. Vertex indices of a face group come
// from the file and are checked against the arrays before a group is sent; a group that
// names a missing entry is not drawn.
#include "srcSys/gimsys/gimdisp.h"

#include "platform/include/gx.h"
#include "platform/include/mtx.h"
#include "platform/include/os.h"
#include "srcSys/gimsys/gimfile.h"
#include "srcSys/syssub/gpview.h"

// Draws an instance by walking its bones and sending each bone's model in the pass it belongs to.
// gimDispEntry publishes the instance and its draw mode in globals, prepares the skinning cache
// and starts the walk. For each model gimDispModel fills this shared record, which the state
// setup, the vertex sender and the outline then read, so it has to be complete before a group is
// sent. Computed positions and normals live in the entry's modPosp and modNmlp arrays, shared by
// the faces, the display lists and the outline. The opaque pass must come before the translucent
// one, because only it refreshes the skinning cache.
GimDispCallInfo gimDispCallInfo;

namespace {

// Ends a bone's list of morph values; in the first slot it means no morph. The number is exact in
// an f32, so comparing with != is reliable.
constexpr f32 kMorphEnd = 999999.0f;

// The number is not checked here; gimDispModel tests it against modelNum first.
const u8* modelRecord(const GimEntryPrm* e, s32 model) { return e->modelp + GIM_MODEL_SIZE * static_cast<u32>(model); }

bool isSkinnedMesh(const GimEntryPrm* e, const GimBoneTag* bp) {
  if (!e->skinweightp || bp->skelton < 0 || bp->skelton >= e->skeltonNum) return false;
  return bes32(e->skeltonp + GIM_SKELTON_SIZE * static_cast<u32>(bp->skelton) + GIM_SK_SKINTYPE) == GIM_SKINTYPE_MESH;
}

Vec filePos(const GimEntryPrm* e, u32 i) { return gimReadVec(e->vertexPosp + GIM_VTXPOS_SIZE * i); }
Vec fileNml(const GimEntryPrm* e, u32 i) {
  // Past the file's normals this gives a zero vector, so filling a computed array longer than the
  // file's stays within the file's array.
  return static_cast<s32>(i) < e->vertexNmlNum ? gimReadVec(e->vertexNmlp + GIM_VTXNML_SIZE * i) : Vec{0, 0, 0};
}

// Weighted sum of m(bone k) * v over the weights of position i; false when they sum to 0.
bool skinSum(const GimEntryPrm* e, u32 i, const Vec& v, bool rotation, Vec* out) {
  // A weight record holds four bone numbers and then four f32 weights, packed from the front: the
  // first zero ends the list. The sum is divided by the total, so the weights need not add up to
  // 1. Weights 0.6 and 0.2 on transformed x values 10 and 20 give (6 + 4) / 0.8 = 12.5.
  const u8* w = e->skinweightp + GIM_SKINWEIGHT_SIZE * i;
  Vec acc{0, 0, 0};
  f32 total = 0.0f;
  for (u32 k = 0; k < 4; ++k) {
    const f32 wk = bef32(w + 16 + 4 * k);
    if (wk == 0.0f) break;
    const GimBoneTag* b = e->bpIndexp[bes32(w + 4 * k)];
    Vec r;
    // Normals use the rotation matrix, since translation or scale would spoil their direction or
    // length.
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
  Vec t;
  // A position without usable weights stays where the file puts it, and is marked as computed all
  // the same so that it is not tried again.
  gimModVecSet(&e->modPosp[i].t, skinSum(e, i, p, false, &t) ? t : p);
  e->modPosp[i].calcFlag = 1;
}

void skinNormal(GimEntryPrm* e, u32 weightsOf, u32 i) {
  const Vec n = fileNml(e, i);
  Vec t;
  gimModVecSet(&e->modNmlp[i].n, skinSum(e, weightsOf, n, true, &t) ? t : n);
  e->modNmlp[i].calcFlag = 1;
}

// Morph target record of slot k at position i, NULL when the file does not hold it.
const u8* morphTarget(const GimEntryPrm* e, s32 weightNum, u32 i) {
  // Both steps, from the slot to its offset and from the offset to the record, are bounds-checked
  // in 64 bits, so a large offset from the file cannot wrap back into range.
  if (!e->morphweightp || weightNum < 0) return nullptr;
  const u64 entry = static_cast<u64>(e->morphweightp - e->baseobj) + GIM_MORPH_SIZE * static_cast<u64>(weightNum);
  if (entry + GIM_MORPH_SIZE > e->objSize) return nullptr;
  const u64 rec = static_cast<u64>(be32(e->baseobj + entry)) + GIM_MORPHVTX_SIZE * static_cast<u64>(i);
  if (rec + GIM_MORPHVTX_SIZE > e->objSize) return nullptr;
  return e->baseobj + rec;
}

bool indexOk(u16 i, s32 count) { return static_cast<s32>(i) < count; }

// Every vertex entry of the group names entries that exist.
bool groupFits(const GimEntryPrm* e, const GimFaceGroup& g, u32 n) {
  // The texture index of an untextured group is not checked because sendVertex does not send it.
  const bool textured = g.texNumber != GIM_NONE16;
  for (u32 v = 0; v < n; ++v) {
    const u8* ve = g.vertices + 8 * v;
    if (!indexOk(be16(ve), e->vertexPosNum) || !indexOk(be16(ve + 2), e->vertexNmlNum) ||
        !indexOk(be16(ve + 4), e->vertexColNum) || (textured && !indexOk(be16(ve + 6), e->vertexTexNum)))
      return false;
  }
  return true;
}

// One vertex in the group's format: computed sources (1) and the file's (0) as indices,
// direct ones (2) as values.
void sendVertex(GimEntryPrm* e, const GimBoneTag* bp, const u8* ve, bool skinned, bool morphed, bool textured) {
  GimDispCallInfo& d = gimDispCallInfo;
  const u16 pi = be16(ve), ni = be16(ve + 2), ci = be16(ve + 4), ti = be16(ve + 6);
  // The normal follows vtxModPos as well, because gimDispModel gives both fields the same mode.
  if (d.vtxModPos != 2) {
    GXPosition1x16(pi);
    GXNormal1x16(ni);
  } else {
    Vec p, n;
    if (skinned) {
      // Each shared entry is skinned on first use and reused until gimDispEntry_sub clears its
      // flag. A normal takes the weights of the position it is first drawn with.
      if (!e->modPosp[pi].calcFlag) skinPosition(e, pi);
      if (!e->modNmlp[ni].calcFlag) skinNormal(e, pi, ni);
      p = gimModVecGet(e->modPosp[pi].t);
      n = gimModVecGet(e->modNmlp[ni].n);
    } else {
      p = filePos(e, pi);
      n = fileNml(e, ni);
      // A target record holds a position offset followed by a normal offset, both looked up by the
      // position index. A weight of 0.5 on a y offset of 4 raises the vertex by 2. A slot without
      // a record is skipped, and the remaining slots still apply.
      for (int k = 0; morphed && k < 4 && bp->morphValue[k] != kMorphEnd; ++k) {
        const u8* t = morphTarget(e, bp->morphWeight[k], pi);
        if (!t) continue;
        const f32 w = bp->morphValue[k];
        p = Vec{p.x + w * bef32(t), p.y + w * bef32(t + 4), p.z + w * bef32(t + 8)};
        n = Vec{n.x + w * bef32(t + 12), n.y + w * bef32(t + 16), n.z + w * bef32(t + 20)};
      }
      // Stored even though this path does not read them back: the outline takes its vertices from
      // these arrays.
      gimModVecSet(&e->modPosp[pi].t, p);
      gimModVecSet(&e->modNmlp[ni].n, n);
    }
    // The cached values stay unmirrored so that a shared vertex is not flipped twice.
    if (bp->mirrorX) {
      p.x = -p.x;
      n.x = -n.x;
    }
    GXPosition3f32(p.x, p.y, p.z);
    GXNormal3f32(n.x, n.y, n.z);
  }
  if (d.vtxModCol != 2) {
    GXColor1x16(ci);
  } else {
    const u8* c = e->vertexColp + GIM_VTXCOL_SIZE * ci;
    u8 r = c[0], g = c[1], b = c[2], a = c[3];
    if (d.frcColorRun) {
      r = d.frcColorR;
      g = d.frcColorG;
      b = d.frcColorB;
    }
    // frcAlpha scales the file's alpha on a 0 to 255 range: alpha 200 with 127.5 becomes 100.
    if (d.frcAlphaRun) a = static_cast<u8>(static_cast<f32>(a) * d.frcAlpha / 255.0f);
    GXColor4u8(r, g, b, a);
  }
  if (textured) GXTexCoord1x16(ti);
}

void drawGroup(GimEntryPrm* e, const GimBoneTag* bp, const GimFaceGroup& g) {
  // Any face size other than 3 is treated as a quad.
  const u32 perFace = g.faceSize == 3 ? 3 : 4;
  const u32 n = perFace * g.faceCount;
  // GXBegin takes a 16-bit count: 20000 quads need 80000 vertices, which would be cut to 14464.
  if (n == 0 || n > g.vtxCount || n > 0xFFFF) return;
  // This has to come before GXBegin, which commits the code to sending exactly n vertices.
  if (!groupFits(e, g, n)) return;
  const bool textured = g.texNumber != GIM_NONE16;
  const bool skinned = isSkinnedMesh(e, bp);
  const bool morphed = bp->morphValue[0] != kMorphEnd;
  GXBegin(perFace == 3 ? GX_TRIANGLES : GX_QUADS, 0, static_cast<u16>(n));
  for (u32 f = 0; f < g.faceCount; ++f) {
    for (u32 k = 0; k < perFace; ++k) {
      // Negating x reverses the winding, so a mirrored face is sent backwards to keep its front
      // side. Face 2 of a quad group then goes out as 11, 10, 9, 8.
      const u32 v = f * perFace + (bp->mirrorX ? perFace - 1 - k : k);
      sendVertex(e, bp, g.vertices + 8 * v, skinned, morphed, textured);
    }
  }
  GXEnd();
}

// A group from its display list, which reads the arrays the group's state names; the
// computed arrays are flushed for the graphics processor first.
void callGroup(GimEntryPrm* e, const GimFaceGroup& g) {
  if (gimDispCallInfo.vtxDirect != 0) {
    if (e->modPosp) DCFlushRange(e->modPosp, sizeof(GimModPos) * static_cast<u32>(e->modPosNum));
    if (e->modNmlp) DCFlushRange(e->modNmlp, sizeof(GimModNml) * static_cast<u32>(e->modNmlNum));
    if (e->modColp) DCFlushRange(e->modColp, 4 * static_cast<u32>(e->modColNum));
  }
  if (g.dlSize) GXCallDisplayList(g.dl, g.dlSize);
}

// The toon outline: the faces again, pushed out along their normals, black, with the front
// faces culled so that only the rim around the model shows.
void drawOutline(GimEntryPrm* e, const u8* block) {
  // A size of 0.2 moves a vertex 2 units along a normal of length 1.
  const f32 push = 10.0f * gimDispCallInfo.cartoonOutlineSize;
  GXSetCullMode(GX_CULL_FRONT);
  GXSetZMode(1, GX_LESS, 1);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  gimDispCallGfxPrmSet_Light(0);  // unlit, from the vertex colour
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_GREATER, 0);
  const u16 groups = be16(block);
  const u8* p = block + 2;
  for (u16 gi = 0; gi < groups && p; ++gi) {
    GimFaceGroup g;
    p = gimReadFaceGroup(e->baseobj, e->objSize, p, &g);
    if (!p) break;
    const u32 perFace = g.faceSize == 3 ? 3 : 4;
    const u32 n = perFace * g.faceCount;
    if (n == 0 || n > g.vtxCount || n > 0xFFFF || !groupFits(e, g, n)) continue;
    GXBegin(perFace == 3 ? GX_TRIANGLES : GX_QUADS, 0, static_cast<u16>(n));
    for (u32 v = 0; v < n; ++v) {
      const u8* ve = g.vertices + 8 * v;
      // Reads the cached values, so they must have been computed before the outline is drawn.
      const Vec pos = gimModVecGet(e->modPosp[be16(ve)].t);
      const Vec nml = gimModVecGet(e->modNmlp[be16(ve + 2)].n);
      GXPosition3f32(pos.x + push * nml.x, pos.y + push * nml.y, pos.z + push * nml.z);
      GXNormal3f32(nml.x, nml.y, nml.z);
      GXColor4u8(0, 0, 0, 255);
    }
    GXEnd();
  }
  GXSetCullMode(GX_CULL_BACK);
}

}  // namespace

// The globals are set here for the functions below, so gimDispBone and gimDispEntry_sub depend on
// this call. A hidden instance still becomes the current one but draws nothing, and the bone walk
// starts only when boneOrder is -1.
void gimDispEntry(GimEntryPrm* epp) {
  gimEntryPrmp = epp;
  if (!epp || (epp->cgflag & GIM_CG_HIDDEN)) return;
  GimVertexCalcType = epp->drawMode;
  if (gimDispOpaXlu == 1) gimDispEntry_sub();
  if (epp->boneOrder == -1 && epp->bp) gimDispBone(epp->bp);
}

void gimDispBone(GimBoneTag* bp) {
  // dispOff hides only this bone's own model; its children are still visited.
  if (!bp->dispOff) gimDispModel(gimEntryPrmp, bp);
  for (s32 i = 0; i < bp->childcnt; ++i) gimDispBone(bp->children[i]);
}

void gimDispEntry_sub() {
  GimEntryPrm* e = gimEntryPrmp;
  if (!e->skinweightp) return;
  if (GimVertexCalcType == 0) {
    // Vertex-by-vertex drawing skins on demand, so clearing the flags is enough.
    for (s32 i = 0; i < e->modPosNum; ++i) e->modPosp[i].calcFlag = 0;
    for (s32 i = 0; i < e->modNmlNum; ++i) e->modNmlp[i].calcFlag = 0;
    return;
  }
  // Display lists read the arrays directly, so everything is computed up front. With no face at
  // hand to pair them, normal i takes the weights of position i.
  for (s32 i = 0; i < e->modPosNum; ++i) {
    skinPosition(e, static_cast<u32>(i));
    if (i < e->modNmlNum) skinNormal(e, static_cast<u32>(i), static_cast<u32>(i));
  }
}

void gimDispModel(GimEntryPrm* epp, GimBoneTag* bp) {
  GimEntryPrm* src = epp;
  s32 model = bp->model;
  // A swapped-in model brings its own file data and arrays, while placement, morph values and
  // overrides still come from this bone.
  if (bp->ChgModelEpp) {
    src = bp->ChgModelEpp;
    model = bp->ChgModelNum;
  }
  if (model < 0 || model >= src->modelNum) return;
  const u8* rec = modelRecord(src, model);
  const s32 opaXlu = bes32(rec + GIM_MD_OPAXLU);
  // Pass 1 draws opaque models and pass 2 translucent ones. Forced alpha moves an opaque model to
  // pass 2, so it is blended over what pass 1 drew.
  if (gimDispOpaXlu == 1 && (opaXlu == GIM_OPAXLU_XLU || bp->forceAlphaRun)) return;
  if (gimDispOpaXlu == 2 && opaXlu == GIM_OPAXLU_OPA && !bp->forceAlphaRun) return;

  // Position and normal matrices.
  Mtx m;
  PSMTXConcat(gpInfop->view, bp->mtx, m);
  if (bes32(rec + GIM_MD_BILLBOARD) != GIM_BILLBOARD_OFF) {
    Mtx r, inv, s;
    PSMTXCopy(m, r);
    // Without its translation, m is just rotation and scale. Multiplying by the inverse cancels
    // both and leaves the bone's position with screen-aligned axes, after which the bone's and
    // instance's scale is put back. If a zero scale makes the inverse fail, the identity leaves m
    // unturned.
    r[0][3] = r[1][3] = r[2][3] = 0.0f;
    if (!PSMTXInverse(r, inv)) PSMTXIdentity(inv);
    PSMTXScale(s, bp->s.x * epp->scx, bp->s.y * epp->scy, bp->s.z * epp->scz);
    PSMTXConcat(m, inv, m);
    PSMTXConcat(m, s, m);
  }
  GXLoadPosMtxImm(m, GX_PNMTX0);
  Mtx nrm;
  // The inverse transpose keeps normals perpendicular to their surface under uneven scaling, where
  // the position matrix would tilt them.
  if (!PSMTXInvXpose(m, nrm)) PSMTXIdentity(nrm);
  GXLoadNrmMtxImm(nrm, GX_PNMTX0);

  GimDispCallInfo& d = gimDispCallInfo;
  const s32 mode = GimVertexCalcType == 0 ? 2 : 1;
  PSMTXCopy(bp->mtx, d.modelMtx);
  PSMTXCopy(bp->mtxTR, d.modelMtxTR);
  d.epp = src;
  // For each attribute 0 means the file's array, 1 a computed array read by index and 2 values
  // sent directly. The outline asks for computed positions too, since it needs the cached ones.
  d.vtxModPos = d.vtxModNml = d.vtxModTex = d.vtxModCol = 0;
  if (isSkinnedMesh(src, bp) || bp->morphValue[0] != kMorphEnd || bp->mirrorX || bp->cartoonOutlineMode)
    d.vtxModPos = d.vtxModNml = mode;
  d.cartoonShade = bp->cartoonShade;
  d.cartoonOutlineMode = bp->cartoonOutlineMode;
  d.cartoonOutlineSize = bp->cartoonOutlineMode ? bp->cartoonOutlineSize : 0.0f;
  // A forced alpha takes the place of the bone's alphaValue; the two are not multiplied.
  // alphaValue 0.5 gives 127.5.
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
    // The bone's highlight mode wins over the file's setting, and the no-highlight billboard type
    // rules out both.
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
  // Forced alpha also picks the blend: 1 gives blend, 2 add and 3 subtract, whatever the file
  // says.
  if (bp->forceAlphaRun) d.alphaMode = bp->forceAlphaRun - 1;
  d.filterMode = bp->filterMode;
  d.zMode = bp->zMode;
  // Zero means that every attribute comes from the file, and callGroup then skips its flush. A
  // skinned model with forced alpha gives 2 + 2 + 0 + 2 = 6 in draw mode 0.
  d.vtxDirect = d.vtxModPos + d.vtxModNml + d.vtxModTex + d.vtxModCol;

  // Face groups; the loader has checked that the block fits the file and that every
  // display list names only entries that exist.
  const u8* block = src->baseobj + be32(rec + GIM_MD_SUBP);
  const u16 groups = be16(block);
  const u8* p = block + 2;
  bool first = true;
  bool immediate = GimVertexCalcType == 0;
  for (u16 gi = 0; gi < groups && p; ++gi) {
    GimFaceGroup g;
    p = gimReadFaceGroup(src->baseobj, src->objSize, p, &g);
    if (!p) break;
    const s32 tex = g.texNumber == GIM_NONE16 ? -1 : g.texNumber;
    // The record still holds the previous model's values, so the first group must set the state
    // even when they happen to match. Later groups reload it only on a change.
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
    // The ramp highlight of an untextured group has no texture coordinates in the group's
    // display list: from here on the model is sent vertex by vertex.
    if (d.hilite == 1 && tex < 0) immediate = true;
    if (immediate) {
      drawGroup(src, bp, g);
    } else {
      callGroup(src, g);
    }
  }
  // Comes last because it replaces the vertex format and texture stage, and because in draw mode 0
  // sending the faces is what fills the cached vertices.
  if (d.cartoonOutlineMode && src->modPosp && src->modNmlp) drawOutline(src, block);
}
