// Shared steps of the gim targets: an instance walked, drawn in both passes and both
// draw modes, and the frames it drew dropped; a second instance hooked onto its bones.
#pragma once

#include "srcSys/gimsys/gimsys.h"

namespace fuzz {
void gimWalkAndDraw(GimEntryPrm* e);
// A fixed one-bone instance hooked onto every skeleton record of e (and one past each end),
// walked after e as the draw list walks a hooked model, then released.
void gimHookOntoEveryBone(GimEntryPrm* e);
}  // namespace fuzz
