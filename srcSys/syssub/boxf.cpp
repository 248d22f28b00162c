// Screen boxes (flat quads with a colour per corner), box display slots that borrow a
// screen box while they are drawn, single coloured lines and user draw callback slots.
#include "srcSys/syssub/boxf.h"

#include "platform/include/gx.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/objcb.h"

GpBoxf* gpBoxfBufp = nullptr;
u32 gpBoxfBufSize = 0;
u32 gpBoxfBufCnt = 0;
BoxfCb* boxfcbBufp = nullptr;
s32 boxfcbBufSize = 0;
s32 boxfcbBufCnt = 0;
ObjCb* dyncgCbp = nullptr;

namespace {

BoxfCb* boxSlot(ObjCb* cbp, s32 index) { return static_cast<BoxfCb*>(objcbSlotRecord(cbp, index, OBJCB_TYPE_BOXF)); }

// Position XY or XYZ as f32 and colour RGBA8, both direct; one channel straight from the
// vertex colour, lighting off; one stage passing the rasterised colour.
void flatColourSetup(GXCompCnt posCnt) {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_POS, posCnt, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetNumTexGens(0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTevStages(1);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
}

// The virtual rectangle (x0, y0)-(x1, y1) on the 2D world.
void placeBox(GpBoxf* bp, f32 x0, f32 y0, f32 x1, f32 y1) {
  const f32 left = x0 - 320.0f, right = x1 - 320.0f;
  const f32 top = (y0 - 240.0f) * GP_2D_Y_SCALE, bottom = (y1 - 240.0f) * GP_2D_Y_SCALE;
  bp->x0 = left;
  bp->y0 = top;
  bp->x1 = right;
  bp->y1 = top;
  bp->x2 = right;
  bp->y2 = bottom;
  bp->x3 = left;
  bp->y3 = bottom;
}

GpBoxf* takeBox() {
  for (u32 i = 0; gpBoxfBufp && i < gpBoxfBufSize; ++i) {
    if (gpBoxfBufp[i].status == 0) {
      gpBoxfBufp[i].status = 1;
      ++gpBoxfBufCnt;
      return &gpBoxfBufp[i];
    }
  }
  return nullptr;
}

}  // namespace

// ---- Screen boxes ---------------------------------------------------------------------

void gpBoxfSysInit(u32 num) { objcbKindPoolInit(&gpBoxfBufp, &gpBoxfBufSize, &gpBoxfBufCnt, static_cast<s32>(num)); }

void gpBoxfSysExit() { objcbKindPoolExit(&gpBoxfBufp, &gpBoxfBufSize, &gpBoxfBufCnt); }

GpBoxf* gpBoxfInitBoxFill(f32 x0, f32 y0, f32 x1, f32 y1, u8 r, u8 g, u8 b, u8 a) {
  GpBoxf* bp = takeBox();
  if (!bp) return nullptr;
  placeBox(bp, x0, y0, x1, y1);
  bp->r0 = bp->r1 = bp->r2 = bp->r3 = r;
  bp->g0 = bp->g1 = bp->g2 = bp->g3 = g;
  bp->b0 = bp->b1 = bp->b2 = bp->b3 = b;
  bp->a0 = bp->a1 = bp->a2 = bp->a3 = a;
  return bp;
}

// Blended by source alpha, alpha test passing alpha above 0; the depth mode is the 2D
// view's.
void gpBoxfSet(GpBoxf* bp) {
  flatColourSetup(GX_POS_XY);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  GXSetZCompLoc(0);
  GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_GREATER, 0);
  GXBegin(GX_QUADS, 0, 4);
  GXPosition2f32(bp->x0, bp->y0);
  GXColor4u8(bp->r0, bp->g0, bp->b0, bp->a0);
  GXPosition2f32(bp->x1, bp->y1);
  GXColor4u8(bp->r1, bp->g1, bp->b1, bp->a1);
  GXPosition2f32(bp->x2, bp->y2);
  GXColor4u8(bp->r2, bp->g2, bp->b2, bp->a2);
  GXPosition2f32(bp->x3, bp->y3);
  GXColor4u8(bp->r3, bp->g3, bp->b3, bp->a3);
  GXEnd();
}

void gpBoxfClear(GpBoxf* bp) {
  if (!bp || bp->status == 0) return;  // a box given back twice is counted once
  bp->status = 0;
  --gpBoxfBufCnt;
}

// ---- Box slots ------------------------------------------------------------------------

void boxfcgSysInit(s32 num) { objcbKindPoolInit(&boxfcbBufp, &boxfcbBufSize, &boxfcbBufCnt, num); }

void boxfcgSysExit() { objcbKindPoolExit(&boxfcbBufp, &boxfcbBufSize, &boxfcbBufCnt); }

ObjCb* boxfcgInit(ObjCb* cbp, s32 index, s32 width, s32 height, u8 r0, u8 g0, u8 b0, u8 a0, u8 r1, u8 g1, u8 b1, u8 a1,
                  u8 r2, u8 g2, u8 b2, u8 a2, u8 r3, u8 g3, u8 b3, u8 a3) {
  void* rec = nullptr;
  if (!objcbSlotEntry(&cbp, index, OBJCB_TYPE_BOXF, &rec)) return cbp;
  BoxfCb* b = static_cast<BoxfCb*>(rec);
  b->boxfp = nullptr;
  b->width = width;
  b->height = height;
  b->r0 = r0, b->g0 = g0, b->b0 = b0, b->a0 = a0;
  b->r1 = r1, b->g1 = g1, b->b1 = b1, b->a1 = a1;
  b->r2 = r2, b->g2 = g2, b->b2 = b2, b->a2 = a2;
  b->r3 = r3, b->g3 = g3, b->b3 = b3, b->a3 = a3;
  b->flag = 0;
  return cbp;
}

ObjCb* boxfcgInitBoxFill(ObjCb* cbp, s32 index, s32 width, s32 height, u8 r, u8 g, u8 b, u8 a) {
  return boxfcgInit(cbp, index, width, height, r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a);
}

// Drawn through a screen box borrowed for the moment; with none free the box is not drawn.
void boxfcgSet(ObjCb* cbp, s32 index) {
  BoxfCb* b = boxSlot(cbp, index);
  if (!b || (b->flag & BOXFCB_FLAG_HIDE)) return;
  GpBoxf* bp = takeBox();
  if (!bp) return;
  placeBox(bp, cbp->tx, cbp->ty, cbp->tx + static_cast<f32>(b->width), cbp->ty + static_cast<f32>(b->height));
  bp->r0 = b->r0, bp->g0 = b->g0, bp->b0 = b->b0, bp->a0 = b->a0;
  bp->r1 = b->r1, bp->g1 = b->g1, bp->b1 = b->b1, bp->a1 = b->a1;
  bp->r2 = b->r2, bp->g2 = b->g2, bp->b2 = b->b2, bp->a2 = b->a2;
  bp->r3 = b->r3, bp->g3 = b->g3, bp->b3 = b->b3, bp->a3 = b->a3;
  b->boxfp = bp;
  gpBoxfSet(bp);
  gpBoxfClear(bp);
  b->boxfp = nullptr;
}

void boxfcgXluSet(ObjCb* cbp, s32 index, u8 a0, u8 a1, u8 a2, u8 a3) {
  BoxfCb* b = boxSlot(cbp, index);
  if (!b) return;
  b->a0 = a0;
  b->a1 = a1;
  b->a2 = a2;
  b->a3 = a3;
}

u8 boxfcgXluGet(ObjCb* cbp, s32 index, u8* a0, u8* a1, u8* a2, u8* a3) {
  const BoxfCb* b = boxSlot(cbp, index);
  if (!b) return 0;
  *a0 = b->a0;
  *a1 = b->a1;
  *a2 = b->a2;
  *a3 = b->a3;
  return b->a0;
}

void boxfcgDispSet(ObjCb* cbp, s32 index, s32 mode) {
  if (BoxfCb* b = boxSlot(cbp, index)) b->flag = objcbFlagMode(b->flag, BOXFCB_FLAG_HIDE, mode);
}

// ---- Lines and callbacks --------------------------------------------------------------

// Through the position matrix in force, depth-tested, replacing the frame colour.
void gpPolyLine(GpPolyVtx* vtxp) {
  GXSetZMode(1, GX_LESS, 1);
  flatColourSetup(GX_POS_XYZ);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXBegin(GX_LINES, 0, 2);
  for (int i = 0; i < 2; ++i) {
    const GpPolyVtx& v = vtxp[i];
    GXPosition3f32(v.x, v.y * GP_2D_Y_SCALE, v.z);
    GXColor4u8(v.r, v.g, v.b, v.a);
  }
  GXEnd();
}

ObjCb* dyncgInit(ObjCb* cbp, s32 index, void* pnt) {
  if (objcbSlotEntry(&cbp, index, OBJCB_TYPE_DYN, nullptr)) cbp->typeData[index] = reinterpret_cast<uintptr_t>(pnt);
  return cbp;
}

void dyncgSet(ObjCb* cbp, s32 index) {
  void* fn = objcbSlotRecord(cbp, index, OBJCB_TYPE_DYN);
  if (!fn) return;
  dyncgCbp = cbp;
  reinterpret_cast<void (*)()>(fn)();
}

void dyncgDimensionSet(ObjCb* cbp, s32 /*index*/, s32 mode) {
  if (cbp->status != 0) cbp->status = mode ? 2 : 1;
}
