// Shared steps of the gim targets.
#include "fuzz/gim.h"

#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "platform/include/gx.h"
#include "platform/include/mtx.h"
#include "srcSys/syssub/gpview.h"
#include "tools/gimfix/gimwriter.h"

namespace fuzz {
// The model matrices, scale and view are shared globals, so they are reset first and an earlier
// run cannot affect this one. After one matrix walk, e is entered four times: passes 1 and 2 in
// each of modes 0 and 1.
void gimWalkAndDraw(GimEntryPrm* e) {
  PSMTXIdentity(gimGlobalModelMtx);
  PSMTXIdentity(gimGlobalModelMtxTR);
  ScX = ScY = ScZ = 1.0f;
  if (gpInfop) PSMTXIdentity(gpInfop->view);
  gimMatrixEntry(e);
  for (s32 mode : {0, 1}) {
    gimDispDrawModeSet(e, mode);
    for (s32 pass : {1, 2}) {
      gimGlobalDispOpaXluSet(pass);
      gimDispEntry(e);
    }
  }
  static u8 frame[32];
  GXCopyDisp(frame, FALSE);
}

void gimHookOntoEveryBone(GimEntryPrm* e) {
  static const std::vector<u8> file = [] {
    gimfix::Object o;
    o.bones = {gimfix::Bone{.t = {0, 0, 1}}};
    return gimfix::writeObject(o);
  }();
  GimEntryPrm* item = gimInitObjectEntry(file.data(), static_cast<u32>(file.size()));
  if (!item) std::abort();
  // With skeltonNum 3 this tries -1, 0, 1, 2 and 3.
  for (s32 bone = -1; bone <= e->skeltonNum; ++bone) {
    gimSkeltonHookSet(item, e, bone);
    gimMatrixEntry(item);
  }
  // Unhooked before its release, so item no longer refers to e.
  gimSkeltonHookSet(item, nullptr, 0);
  gimInitObjectClear(item);
}
}  // namespace fuzz
