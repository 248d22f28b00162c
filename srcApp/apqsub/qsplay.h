// When the quiz services may start sound: no fade runs, the last fade was a fade-in, no
// scene is being left and the pause menu is not quitting or retrying.
#pragma once

#include "srcApp/apgsub/ufade.h"
#include "srcApp/apgsub4/pause.h"
#include "srcCom/worku0/worku0.h"

inline bool qsPlayFadedInChk() {
  return ufadeChk() == 0 && ufadeBuf.type == 0 && mainLoopBreak == 0 && uPauseEndStateGet() == 0;
}
