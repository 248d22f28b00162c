// Audio front end: sound system start-up, music, effects and streams.
#pragma once

#include "common/types.h"

void apAudSysInit();
void apAudSysCont();
void apAudMusicStop(s32 fadeFrames);
void apAudSeAllStop();
void apAudStreamStop();
