// Depth-clear objects kept at camera 0 by their own tasks, and the depth-only draw.
#include "srcApp/apgsub/uzclr.h"

#include "platform/include/gx.h"
#include "srcSys/syssub/boxf.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/task.h"

// Keeps depth-only quads turned with camera 0. uZclrcbAlloc must first create the shared record
// pool; uZclrEntry then ties a record to a display object and a task, the task re-aims the object
// whenever it runs, and the object's draw callback writes the depth. uZclrAllExit finds the
// objects and tasks through those records, so it has to run before uZclrcbFree drops the pool.
UZclrCb* uZclrcbp = nullptr;
s32 uZclrcbNum = 0;

namespace {

constexpr s32 kEntryMax = 4;

void clearRecord(UZclrCb& r) {
  r.flg = 0;
  r.cbp = nullptr;
  r.task = -1;
}

// Keeps record no's object at camera 0's target, turned with the camera.
void follow(s32 no) {
  // A task that runs while the pool is gone or its record is cleared does nothing.
  if (!uZclrcbp || no >= uZclrcbNum) return;
  UZclrCb& r = uZclrcbp[no];
  if (!(r.flg & U_ZCLR_USE) || !r.cbp) return;
  uZclrFollowView(r.cbp, 0);
}

}  // namespace

void uZclrFollowView(ObjCb* cbp, s32 view) {
  const GpView& v = gpViewBuf[view];
  objcbMtxSetXYZ(cbp, 2, 0, 1);
  cbp->tx = v.atx;
  cbp->ty = v.aty;
  cbp->tz = v.atz;
  cbp->rx = v.rotx;
  cbp->ry = v.roty;
  cbp->rz = v.rotz;
}

void uZclrCont0() { follow(0); }
void uZclrCont1() { follow(1); }
void uZclrCont2() { follow(2); }
void uZclrCont3() { follow(3); }

// Task functions take no argument, so each record number needs a function of its own.
TaskFunc uZclrFuncTbl[kEntryMax] = {uZclrCont0, uZclrCont1, uZclrCont2, uZclrCont3};

void uZclrcbAlloc(s32 num) {
  if (num < 0) num = 0;
  uZclrcbp = static_cast<UZclrCb*>(memMalloc(1, 32, static_cast<u32>(num) * sizeof(UZclrCb)));
  // A failed allocation leaves a count of 0, which makes uZclrEntry refuse every record.
  uZclrcbNum = uZclrcbp ? num : 0;
  for (s32 i = 0; i < uZclrcbNum; ++i) clearRecord(uZclrcbp[i]);
}

void uZclrcbFree() {
  if (uZclrcbp) memFree(uZclrcbp);
  uZclrcbp = nullptr;
  uZclrcbNum = 0;
}

void uZclrEntry(s32 no, s32 task, s32 pri, s32 scr) {
  // The record must exist in the pool, and an object must be free.
  if (no < 0 || no >= kEntryMax || no >= uZclrcbNum) return;
  // The object is taken before the record is touched, so a failure leaves the record unchanged.
  ObjCb* cbp = dyncgInit(nullptr, 0, reinterpret_cast<void*>(uZclrDynFunc));
  if (!cbp) return;
  UZclrCb& r = uZclrcbp[no];
  r.flg |= U_ZCLR_USE;
  r.task = task;
  r.cbp = cbp;
  cbp->grp = U_ZCLR_GRP;
  cbp->scr = scr;
  cbp->tx = cbp->ty = cbp->tz = 0.0f;
  taskcbExec(task, taskFuncPtr(uZclrFuncTbl[no]), static_cast<u16>(pri));
}

void uZclrAllExit() {
  for (s32 i = 0; i < uZclrcbNum; ++i) {
    UZclrCb& r = uZclrcbp[i];
    if (r.task == -1 || !taskcbCheck(r.task)) continue;
    // Saved first because clearRecord resets the task to -1 before the kill.
    const s32 task = r.task;
    if (r.flg & U_ZCLR_USE) {
      if (r.cbp) objcbClear(r.cbp);
      clearRecord(r);
    }
    taskcbKill(task);
  }
}

void uZclrDynFunc() {
  GXSetColorUpdate(0);
  GXSetAlphaUpdate(0);
  GXSetZMode(1, GX_ALWAYS, 1);
  // Depth is handled after the alpha compare, which the quad's vertex alpha of 255 passes.
  GXSetZCompLoc(0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_GREATER, 0);
  // Corners on the 640 by 480 virtual screen, far beyond its edges, at object z -10000.
  constexpr f32 kCorner[4][3] = {
      {-10000.0f, 10000.0f, -10000.0f},
      {10000.0f, 10000.0f, -10000.0f},
      {10000.0f, -10000.0f, -10000.0f},
      {-10000.0f, -10000.0f, -10000.0f},
  };
  GXBegin(GX_QUADS, 0, 4);
  for (const auto& c : kCorner) {
    // Moves the screen centre (320, 240) to the origin and scales y: corner (10000, 10000) becomes
    // about (9680, 9109.3), with z unchanged.
    GXPosition3f32(c[0] - 320.0f, (c[1] - 240.0f) * 0.93333334f, c[2]);
    GXColor4u8(0, 0, 0, 255);
  }
  GXEnd();
  // Without this, later draws that rely on colour and alpha writes would leave no picture.
  GXSetColorUpdate(1);
  GXSetAlphaUpdate(1);
}
