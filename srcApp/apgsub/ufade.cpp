// Black fades through the screen fade and the frame loop's fade hook.
#include "srcApp/apgsub/ufade.h"

#include "srcSys/syssub/fade.h"

// Starting a fade records its direction in ufadeBuf, and ufadeChk later uses that direction to
// choose which screen-fade state counts as arrived.
UFadeBuf ufadeBuf;

namespace {
void start(s32 type, void (*out)(), void (*in)()) {
  ufadeBuf.type = type;
  // Other types stay recorded, so ufadeChk returns 0 for them, but no fade starts.
  if (type != 0 && type != 1) return;
  fadeScrColSet(0, 0, 0);
  (type == 1 ? out : in)();
  fadeUsrFuncSet(reinterpret_cast<void*>(fadeScrCont));
}
}  // namespace

void ufadeInit() { fadeUsrFuncSet(nullptr); }

void ufadeSet(s32 type) { start(type, fadeScrOutSet, fadeScrInSet); }

void ufadeMake(s32 type) { start(type, fadeScrOutMake, fadeScrInMake); }

s32 ufadeChk() {
  if (ufadeBuf.type == 1) return fadeScrChk() != 2 ? 1 : 0;
  if (ufadeBuf.type == 0) return fadeScrChk() != -2 ? 1 : 0;
  return 0;
}
