// Shared steps of the gim targets.
#include "fuzz/gim.h"

#include <initializer_list>

#include "platform/include/gx.h"
#include "platform/include/mtx.h"
#include "srcSys/syssub/gpview.h"

namespace fuzz {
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
}  // namespace fuzz
