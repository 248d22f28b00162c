// Shared steps of the gim targets: an instance walked, drawn in both passes and both
// draw modes, and the frames it drew dropped.
#pragma once

#include "srcSys/gimsys/gimsys.h"

namespace fuzz {
void gimWalkAndDraw(GimEntryPrm* e);
}
