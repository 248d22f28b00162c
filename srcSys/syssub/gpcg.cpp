// Draw list: collects display slots with a sort key, orders them by distance and group
// and draws them pass by pass through each kind's draw routine.
#include "srcSys/syssub/gpcg.h"

#include "srcSys/gimsys/gimsys.h"
#include "srcSys/syssub/boxf.h"
#include "srcSys/syssub/cal.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/gimcg.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/spcg.h"

// Gathers the visible slots of display objects into one array, sorts it and draws it in an opaque
// and a translucent pass. gpcgSortInit allocates the array, gpcgSortFirstInit empties it, gpcgSet
// adds slots and gpcgFlush sorts and draws. Entries hold only an object pointer and a slot index,
// so objects must stay alive until the flush, and their state is read again when drawn. The sort
// keys, distance and group, live in the object and are shared by all its slots.
GpcgSortEntry* gpcgSortBufp = nullptr;
u32 gpcgSortBufSize = 0;
u32 gpcgSortBufCnt = 0;

namespace {

constexpr s32 kPassOpa = 0;

// An unchecked cast: the caller must already have matched the slot's type to T.
template <typename T>
T* record(const ObjCb* cbp, s32 index) {
  return reinterpret_cast<T*>(cbp->typeData[index]);
}

bool hidden(const ObjCb* cbp, s32 index) {
  switch (cbp->type[index]) {
    case OBJCB_TYPE_BOXF: return (record<BoxfCb>(cbp, index)->flag & BOXFCB_FLAG_HIDE) != 0;
    case OBJCB_TYPE_SP: return (record<SpCb>(cbp, index)->flag & SPCB_FLAG_HIDE) != 0;
    case OBJCB_TYPE_GIM: return gimDispOnOffGet(record<GimCb>(cbp, index)->ep) != 0;
    case OBJCB_TYPE_DTSSCR: return (record<DtsScrCb>(cbp, index)->flag & DTSSCRCB_FLAG_HIDE) != 0;
    case OBJCB_TYPE_DTSANM: return (record<DtsAnmCb>(cbp, index)->flag & DTSANMCB_FLAG_HIDE) != 0;
    case OBJCB_TYPE_FNT: return (record<FntCb>(cbp, index)->flag & FNTCB_FLAG_HIDE) != 0;
    default: return false;
  }
}

// A 2D drawable belongs to the opaque pass when it is fully opaque.
bool opaque2D(const ObjCb* cbp, s32 index) {
  switch (cbp->type[index]) {
    case OBJCB_TYPE_BOXF: {
      const BoxfCb* b = record<BoxfCb>(cbp, index);
      // One corner below 255 is enough to move the whole box to the translucent pass.
      return b->a0 == 255 && b->a1 == 255 && b->a2 == 255 && b->a3 == 255;
    }
    case OBJCB_TYPE_SP: return record<SpCb>(cbp, index)->alpha == 255;
    case OBJCB_TYPE_DTSSCR: return record<DtsScrCb>(cbp, index)->alpha == 255;
    case OBJCB_TYPE_DTSANM: return record<DtsAnmCb>(cbp, index)->alpha == 255;
    // Only the five 2D kinds reach this function, so what remains here is text.
    default: return record<FntCb>(cbp, index)->alpha == 255;
  }
}

// Squared distance to the camera's eye over 10000, negative for an object in front of
// the camera: an ascending sort gives the objects in front far to near, then those behind.
f32 cameraDistance(const ObjCb* cbp) {
  const GpView* cam = gpInfop->viewp;
  // Without a camera every key is 0, and the stable sort leaves such objects in the order they
  // were added.
  if (!cam) return 0.0f;
  const f32 dx = (cam->eyex - cbp->tx) * 0.01f;
  const f32 dy = (cam->eyey - cbp->ty) * 0.01f;
  const f32 dz = (cam->eyez - cbp->tz) * 0.01f;
  f32 rx, ry;
  calRotxyGet(dx, dy, dz, &rx, &ry);
  // An object 300 units ahead gets -9 and one 100 ahead gets -1, so the far one draws first; one
  // 100 behind gets 1 and comes last.
  const f32 key = dx * dx + dy * dy + dz * dz;
  // Within 45 degrees of level the heading decides front or back; when the camera looks steeply up
  // or down, the pitch does.
  f32 d = (cam->rotx <= 45.0f || cam->rotx >= 315.0f) ? cam->roty - ry : cam->rotx - rx;
  // Brings the difference into one turn: -30 becomes 330, which counts as in front, while 120
  // counts as behind.
  if (d < 0.0f) d += 360.0f;
  return (d <= 90.0f || d >= 270.0f) ? -key : key;
}

template <typename Key>
void bubbleSort(Key key) {
  const u32 n = gpcgSortBufCnt;
  for (u32 pass = 0; pass < n; ++pass) {
    bool swapped = false;
    // Written as i + 1 < n because n - 1 would wrap round for an empty list.
    for (u32 i = 0; i + 1 < n; ++i) {
      GpcgSortEntry& a = gpcgSortBufp[i];
      GpcgSortEntry& b = gpcgSortBufp[i + 1];
      // Strictly greater, so equal keys keep their order; gpcgSort depends on this.
      if (key(a) > key(b)) {
        const GpcgSortEntry t = a;
        a = b;
        b = t;
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}

void draw2D(ObjCb* cbp, s32 index) {
  switch (cbp->type[index]) {
    case OBJCB_TYPE_BOXF: boxfcgSet(cbp, index); break;
    case OBJCB_TYPE_SP: spcgSet(cbp, index); break;
    case OBJCB_TYPE_DTSSCR: dtsScrcgSet(cbp, index); break;
    case OBJCB_TYPE_DTSANM: dtsAnmcgSet(cbp, index); break;
    default: fntcgSet(cbp, index); break;
  }
}

void drawEntry(const GpcgSortEntry& e, s32 opaxlu, s32 viewInit2D) {
  ObjCb* cbp = e.cbp;
  const s32 index = e.index;
  if (index < 0 || index >= OBJCB_SLOT_NUM) return;
  switch (cbp->type[index]) {
    case OBJCB_TYPE_DYN: {
      // Limits the callback to the opaque pass, so a flush that runs both passes calls it once.
      if (opaxlu != kPassOpa) return;
      if (cbp->status == 1) {
        objcbMatrixSet(cbp);
        objcbMatrixLoad(cbp, 0);
      }
      // The callback takes no arguments and finds its object through this global, so it must be
      // set before the call.
      dyncgCbp = cbp;
      reinterpret_cast<void (*)()>(cbp->typeData[index])();
      return;
    }
    case OBJCB_TYPE_GIM: {
      GimEntryPrm* ep = record<GimCb>(cbp, index)->ep;
      // Matrices and motion are prepared once, in the opaque pass, and the translucent pass reuses
      // them. A translucent-only flush therefore draws with whatever was prepared earlier.
      if (opaxlu == kPassOpa) {
        objcbMatrixSet(cbp);
        objcbMatrixLoad(cbp, 1);
        gimMotionEntry(ep);
        gimTexanmEntry(ep);
        gimMatrixEntry(ep);
      }
      gimDispEntry(ep);
      return;
    }
    case OBJCB_TYPE_BOXF:
    case OBJCB_TYPE_SP:
    case OBJCB_TYPE_DTSSCR:
    case OBJCB_TYPE_DTSANM:
    case OBJCB_TYPE_FNT: {
      // Each 2D slot passes this test in exactly one of the two passes.
      if (opaque2D(cbp, index) != (opaxlu == kPassOpa)) return;
      // Wrapped around each entry, since a model may come next in the list. With viewInit2D 0 the
      // caller must have set up the 2D view.
      if (viewInit2D) gpView2DInit();
      draw2D(cbp, index);
      if (viewInit2D) gpView2DExit();
      return;
    }
    default: return;
  }
}

void pass(s32 opaxlu, s32 viewInit2D, s32 start, s32 end) {
  // Both passes call gimDispEntry on the same models; this global setting is what tells them
  // apart.
  gimGlobalDispOpaXluSet(opaxlu == kPassOpa ? 1 : 2);
  gpcgSortBufAllSet(opaxlu, viewInit2D, start, end);
}

}  // namespace

void gpcgSortInit(u32 num) {
  gpcgSortBufp = static_cast<GpcgSortEntry*>(memMalloc(1, 32, static_cast<u32>(sizeof(GpcgSortEntry) * num)));
  // Without memory there is no list: nothing is added rather than written through NULL.
  gpcgSortBufSize = gpcgSortBufp ? num : 0;
}

void gpcgSortExit() {
  memFree(gpcgSortBufp);
  gpcgSortBufp = nullptr;
  gpcgSortBufSize = 0;
}

void gpcgSortFirstInit() { gpcgSortBufCnt = 0; }

void gpcgSet(ObjCb* cbp, s32 index) {
  // A full list drops further slots silently.
  if (gpcgSortBufCnt >= gpcgSortBufSize || !gpcgSortBufp) return;
  if (index < 0 || index >= OBJCB_SLOT_NUM) return;
  if (hidden(cbp, index)) return;
  gpcgSortBufp[gpcgSortBufCnt++] = {cbp, index};
  switch (cbp->type[index]) {
    case OBJCB_TYPE_DYN:
    // The key is stored in the object, so if it has both 2D and model slots, the one added last
    // decides.
    case OBJCB_TYPE_GIM: cbp->gpcgDist = cameraDistance(cbp); break;
    case OBJCB_TYPE_NONE: break;
    default:
      if (cbp->type[index] <= OBJCB_TYPE_FNT) cbp->gpcgDist = cbp->tz;
      break;
  }
}

void gpcgSort(s32 type) {
  // Any type but 1 keeps the order in which slots were added.
  if (!gpcgSortBufp || type != 1) return;
  // The lesser key is sorted first and the group second; as equal groups keep their order, each
  // group stays sorted by distance. (1,-9), (0,-1), (1,-1) as group and distance become (0,-1),
  // (1,-9), (1,-1).
  bubbleSort([](const GpcgSortEntry& e) { return e.cbp->gpcgDist; });
  bubbleSort([](const GpcgSortEntry& e) { return e.cbp->grp; });
}

void gpcgSortBufAllSet(s32 opaxlu, s32 viewInit2D, s32 start, s32 end) {
  if (!gpcgSortBufp) return;
  if (start < 0) start = 0;
  if (end > static_cast<s32>(gpcgSortBufCnt)) end = static_cast<s32>(gpcgSortBufCnt);
  for (s32 i = start; i < end; ++i) drawEntry(gpcgSortBufp[i], opaxlu, viewInit2D);
}

void gpcgFlush(s32 sortType, s32 dispType, s32 clrFlag, s32 viewInit2D) {
  gpcgSort(sortType);
  const s32 n = static_cast<s32>(gpcgSortBufCnt);
  switch (dispType) {
    case 0:
      pass(0, viewInit2D, 0, n);
      pass(1, viewInit2D, 0, n);
      break;
    case 1: pass(0, viewInit2D, 0, n); break;
    case 2: pass(1, viewInit2D, 0, n); break;
    case 3:
      // Finishes both passes for one group before the next, so a later group's opaque slots can
      // cover an earlier group's translucent ones. Groups are runs of neighbours: 0, 0, 2 gives
      // [0,2) and [2,3), and an unsorted list may split a group into several runs.
      for (s32 start = 0; start < n;) {
        s32 end = start + 1;
        while (end < n && gpcgSortBufp[end].cbp->grp == gpcgSortBufp[start].cbp->grp) ++end;
        pass(0, viewInit2D, start, end);
        pass(1, viewInit2D, start, end);
        start = end;
      }
      break;
    default: break;
  }
  // With clrFlag 0 the list stays and can be flushed again.
  if (clrFlag) gpcgSortBufCnt = 0;
}
