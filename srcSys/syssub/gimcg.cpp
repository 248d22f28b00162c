// Model display slots: the pool of 3D-model slot records and the operations with which the
// game puts models on display objects and drives their motions, textures and display modes.
#include "srcSys/syssub/gimcg.h"

#include <algorithm>

#include "platform/include/os.h"
#include "srcSys/gimsys/gimfile.h"
#include "srcSys/gimsys/gimsys.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"

// Connects display slots to the model library: an operation finds the slot's GimCb, takes the
// model instance in its ep and hands it to the matching gim function, or does nothing when there
// is none. Models, motions and textures come from data items named by group and number, passed on
// with their sizes. The pool must exist before gimcgInit fills a slot. After that gimcgChg moves
// the animation times on, gimcgMatrixSet applies them to the model, and gimcgSet draws it.
GimCb* gimcbBufp = nullptr;
s32 gimcbBufSize = 0;
s32 gimcbBufCnt = 0;

namespace {
GimCb* slotRecord(ObjCb* cbp, s32 index) { return static_cast<GimCb*>(objcbSlotRecord(cbp, index, OBJCB_TYPE_GIM)); }

// Null both for a slot without a model record and for a record whose ep is null, so callers need a
// single test.
GimEntryPrm* slotModel(ObjCb* cbp, s32 index) {
  GimCb* rec = slotRecord(cbp, index);
  return rec ? rec->ep : nullptr;
}

bool validIndex(s32 i, s32 count) { return i >= 0 && i < count; }

// Whether [p, p + bytes) lies inside the item at item of itemSize bytes.
bool insideItem(const s8* p, u64 bytes, const u8* item, s32 itemSize) {
  const u8* q = reinterpret_cast<const u8*>(p);
  if (!q || !item || itemSize <= 0 || q < item) return false;
  const u64 ofs = static_cast<u64>(q - item);
  // Compares against the space left instead of adding offset and length, which could overflow: in
  // a 100-byte item at offset 90, 10 bytes fit and 11 do not.
  return ofs <= static_cast<u64>(itemSize) && bytes <= static_cast<u64>(itemSize) - ofs;
}

void motionSet(ObjCb* cbp, s32 index, intptr_t grpNum, s32 datNum, bool blend) {
  GimEntryPrm* ep = slotModel(cbp, index);
  if (!ep) return;
  // Has to be asked before the clear below, which removes the motion a blend would start from.
  // Without a running motion, a blend request becomes a direct change.
  const s32 shift = blend && gimInitMotionCheck(ep) ? 1 : 0;
  gimInitMotionClear(ep);
  // A negative size becomes 0; cast directly to unsigned it would pass for a huge item.
  const u32 size = static_cast<u32>(std::max(ecdDataSizeGet(grpNum, datNum), 0));
  gimInitMotionEntry(ep, ecdDataOfsPointGet(grpNum, datNum), size, shift);
}
}  // namespace

void gimcgSysInit(s32 num) { objcbKindPoolInit(&gimcbBufp, &gimcbBufSize, &gimcbBufCnt, num); }

void gimcgSysExit() { objcbKindPoolExit(&gimcbBufp, &gimcbBufSize, &gimcbBufCnt); }

ObjCb* gimcgInit(ObjCb* cbp, s32 index, const void* datp, u32 size) {
  // Noted before objcbSlotEntry can fill in cbp, as the failure paths must know whether the object
  // was taken here.
  const bool fresh = cbp == nullptr;
  void* recp = nullptr;
  if (!objcbSlotEntry(&cbp, index, OBJCB_TYPE_GIM, &recp)) {
    // A slot still empty after a failed entry means the pool is full; a slot of another kind is
    // refused without a message.
    if (cbp && validIndex(index, OBJCB_SLOT_NUM) && cbp->type[index] == OBJCB_TYPE_NONE)
      OSReport("gim: no free model slot record\n");
    return fresh ? nullptr : cbp;
  }
  GimCb* rec = static_cast<GimCb*>(recp);
  rec->incFrame = 1.0f;
  rec->texAnmNum = 0;
  // Records are reused, and this pointer is freed with the slot when present, so an old value must
  // not remain.
  rec->texAnmp = nullptr;
  rec->ep = gimInitObjectEntry(datp, size);
  if (!rec->ep) {
    // Nothing to show: the slot (and an object taken for it) goes back.
    if (fresh) {
      objcbClear(cbp);
      return nullptr;
    }
    // The caller's own object survives with this slot emptied, and is still returned.
    objcbClearCmd(cbp, index);
  }
  return cbp;
}

ObjCb* gimcgInitAdd(ObjCb* cbp, s32 index, intptr_t grpNum, s32 datNum) {
  const u32 size = static_cast<u32>(std::max(ecdDataSizeGet(grpNum, datNum), 0));
  return gimcgInit(cbp, index, ecdDataOfsPointGet(grpNum, datNum), size);
}

void gimcgSet(ObjCb* cbp, s32 index) {
  if (GimEntryPrm* ep = slotModel(cbp, index)) gimDispEntry(ep);
}

// The same three steps in the same order as the opaque pass in gpcg.cpp; the matrices come last so
// they follow the motion just applied.
void gimcgMatrixSet(ObjCb* cbp, s32 index) {
  GimEntryPrm* ep = slotModel(cbp, index);
  if (!ep) return;
  gimMotionEntry(ep);
  gimTexanmEntry(ep);
  gimMatrixEntry(ep);
}

void gimcgMotDirectSetAdd(ObjCb* cbp, s32 index, intptr_t grpNum, s32 datNum) {
  motionSet(cbp, index, grpNum, datNum, false);
}

void gimcgMotShiftSetAdd(ObjCb* cbp, s32 index, intptr_t grpNum, s32 datNum) {
  motionSet(cbp, index, grpNum, datNum, true);
}

void gimcgTexanmSetAdd(ObjCb* cbp, s32 index, intptr_t grpNum, s32 datNum) {
  GimEntryPrm* ep = slotModel(cbp, index);
  if (!ep) return;
  // The old texture animation goes before the new item is looked at, so a bad item leaves the
  // model with none.
  gimInitTexanmClear(ep);
  const u32 size = static_cast<u32>(std::max(ecdDataSizeGet(grpNum, datNum), 0));
  gimInitTexanmEntry(ep, ecdDataOfsPointGet(grpNum, datNum), size);
}

void gimcgChg(ObjCb* cbp, s32 index) {
  GimCb* rec = slotRecord(cbp, index);
  if (!rec || !rec->ep) return;
  // Motion and texture animation get the same step and so stay together: incFrame 0.5 at a rate of
  // 2 advances both by 1.
  const f32 step = rec->incFrame * mainCpuFrameRate;
  gimMotionTimeAdd(rec->ep, step);
  gimTexanmTimeAdd(rec->ep, step);
}

f32 gimcgMotMaxTimeGet(ObjCb* cbp, s32 index) {
  GimEntryPrm* ep = slotModel(cbp, index);
  return ep ? gimMotionMaxTimeGet(ep) : 0.0f;
}

// An empty slot answers 0.0, as a motion at its start does, so the result cannot tell whether a
// model is present.
f32 gimcgMotTimeGet(ObjCb* cbp, s32 index) {
  GimEntryPrm* ep = slotModel(cbp, index);
  return ep ? gimMotionTimeGet(ep) : 0.0f;
}

void gimcgMotTimeSet(ObjCb* cbp, s32 index, f32 time) {
  if (GimEntryPrm* ep = slotModel(cbp, index)) gimMotionTimeSet(ep, time);
}

void gimcgAnimateSet(ObjCb* cbp, s32 index, s32 mode) {
  if (GimEntryPrm* ep = slotModel(cbp, index)) gimMotionOnOffSet(ep, mode);
}

// The 0 of an empty slot also reads as running.
s32 gimcgAnimateGet(ObjCb* cbp, s32 index) {
  GimEntryPrm* ep = slotModel(cbp, index);
  return ep ? gimMotionOnOffChk(ep) : 0;
}

void gimcgDispDrawModeSet(ObjCb* cbp, s32 index, s32 mode) {
  if (GimEntryPrm* ep = slotModel(cbp, index)) gimDispDrawModeSet(ep, mode);
}

void gimcgDispSet(ObjCb* cbp, s32 index, s32 mode) {
  if (GimEntryPrm* ep = slotModel(cbp, index)) gimDispOnOffSet(ep, mode);
}

// An empty slot answers 0, which also reads as shown.
s32 gimcgDispGet(ObjCb* cbp, s32 index) {
  GimEntryPrm* ep = slotModel(cbp, index);
  return ep ? gimDispOnOffGet(ep) : 0;
}

// An empty target slot passes null, the same argument gimcgHookRelease uses to undo a hook.
void gimcgSkeltonHookSet(ObjCb* cbp, s32 index, ObjCb* tgtCbp, s32 tgtIndex, s32 skelton) {
  if (GimEntryPrm* ep = slotModel(cbp, index)) gimSkeltonHookSet(ep, slotModel(tgtCbp, tgtIndex), skelton);
}

// Compares addresses only and does not read target. The scan goes by ep and not by status, so it
// relies on a freed record having a null ep.
void gimcgHookRelease(const GimEntryPrm* target) {
  if (!target || !gimcbBufp) return;
  for (s32 i = 0; i < gimcbBufSize; ++i) {
    GimEntryPrm* ep = gimcbBufp[i].ep;
    if (ep && ep->hookEpp == target) gimSkeltonHookSet(ep, nullptr, 0);
  }
}

// Generates one setter per display mode, all with the same empty-slot test; T is there because the
// outline size is a float while the modes are integers.
#define GIMCG_MODE_SETTER(NAME, TARGET, T)                                  \
  void NAME(ObjCb* cbp, s32 index, s32 skelton, T mode) {                   \
    if (GimEntryPrm* ep = slotModel(cbp, index)) TARGET(ep, skelton, mode); \
  }
GIMCG_MODE_SETTER(gimcgZModeSet, gimSkeltonDispZModeSet, s32)
GIMCG_MODE_SETTER(gimcgLightModeSet, gimSkeltonDispLightModeSet, s32)
GIMCG_MODE_SETTER(gimcgHiliteModeSet, gimSkeltonDispHiliteModeSet, s32)
GIMCG_MODE_SETTER(gimcgReflectionModeSet, gimSkeltonDispReflectionModeSet, s32)
GIMCG_MODE_SETTER(gimcgFilterModeSet, gimSkeltonDispFilterModeSet, s32)
GIMCG_MODE_SETTER(gimcgCartoonShadeModeSet, gimSkeltonDispCartoonShadeModeSet, s32)
GIMCG_MODE_SETTER(gimcgCartoonOutlineModeSet, gimSkeltonDispCartoonOutlineModeSet, s32)
GIMCG_MODE_SETTER(gimcgCartoonOutlineSizeSet, gimSkeltonDispCartoonOutlineSizeSet, f32)
#undef GIMCG_MODE_SETTER

void gimcgTexTexSetAdd(ObjCb* cbp, s32 index, s32 texNum, s32 pltNum, intptr_t grpNum, s32 datNum) {
  GimEntryPrm* ep = slotModel(cbp, index);
  if (!ep) return;
  if (grpNum == -1) {
    gimObjectTexImgSet(ep, texNum, nullptr);
    gimObjectTexPltSet(ep, pltNum, nullptr);
    return;
  }
  const u8* item = ecdDataOfsPointGet(grpNum, datNum);
  const s32 itemSize = ecdDataSizeGet(grpNum, datNum);
  s8* img = ecdDataTexPrmImgpGet(grpNum, datNum);
  s8* plt = ecdDataTexPrmPltpGet(grpNum, datNum);
  // The drawing reads the replacement with the bitmap's own size and format.
  const u8* bmp =
      validIndex(texNum, ep->bitmapNum) ? ep->bitmapp + GIM_BITMAP_SIZE * static_cast<u32>(texNum) : nullptr;
  // The size test applies only when texNum names one of the model's bitmaps; the palette test
  // treats pltNum likewise.
  const bool imgOk = !bmp || insideItem(img, gimBitmapBytes(bmp), item, itemSize);
  const u32 entries = bmp ? gimBitmapPaletteEntries(bmp) : 0;
  // Entries take 2 bytes each and the minimum is 32 bytes: 16 entries need 32, 256 need 512, and a
  // bitmap with no palette entries still asks for 32.
  const bool pltOk = !validIndex(pltNum, ep->paletteNum) || insideItem(plt, std::max(32u, 2 * entries), item, itemSize);
  // Both tests come before either pointer is set, so a failure cannot leave a new image with the
  // old palette.
  if (!imgOk || !pltOk) {
    OSReport("gim: texture item too small for bitmap %d / palette %d\n", texNum, pltNum);
    return;
  }
  gimObjectTexImgSet(ep, texNum, img);
  gimObjectTexPltSet(ep, pltNum, plt);
}
