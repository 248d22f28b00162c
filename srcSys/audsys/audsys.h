// Audio front end: sound system start-up, music, effects and streams.
#pragma once

#include "common/types.h"

void apAudSysInit();
void apAudSysCont();
void apAudMusicStop(s32 fadeFrames);
void apAudSeAllStop();
void apAudStreamStop();
s32 apAudStreamCheck();  // -1 when no stream plays or is requested
void apAudMusicPauseSet(s32 slot, s32 pause);
void apAudSeVolumeSet(s32 id, s32 volume);  // id -1: every sound effect
