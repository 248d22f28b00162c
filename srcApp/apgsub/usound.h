// Sound wrappers: the quiz services' road to the audio front end.
#pragma once

#include "common/types.h"

void uSoundStreamStop();  // asks the playing stream to stop
s32 uSoundStreamChk();    // 0 while a stream plays or is requested, -1 when none
