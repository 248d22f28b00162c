// Depth-clear objects per render screen: screen i's object follows camera i.
#include "srcApp/apqsub/qszclear.h"

#include "srcApp/apgsub/uzclr.h"
#include "srcSys/syssub/boxf.h"
#include "srcSys/syssub/objcb.h"

QsZClearDef qsZClearDef;

void qsZClearDynFunc() { uZclrDynFunc(); }

void qsZClearInit() {
  for (s32 i = 0; i < 8; ++i) {
    ObjCb* cbp = dyncgInit(nullptr, 0, reinterpret_cast<void*>(qsZClearDynFunc));
    qsZClearDef.cbBuf[i] = cbp;
    if (!cbp) continue;  // no object free: that screen goes without
    cbp->scr = 1 << i;
    cbp->grp = U_ZCLR_GRP;
    cbp->tx = cbp->ty = cbp->tz = 0.0f;
  }
}

void qsZClearExit() {
  for (ObjCb*& cbp : qsZClearDef.cbBuf) {
    if (cbp) objcbClear(cbp);
    cbp = nullptr;
  }
}

void qsZClearCtrl() {
  for (s32 i = 0; i < 8; ++i) {
    ObjCb* cbp = qsZClearDef.cbBuf[i];
    if (cbp) uZclrFollowView(cbp, i);
  }
}
