// Sound wrappers: the quiz services' only road to the audio front end. Music always plays
// in music slot 0, effects are silenced before they stop, and the debug mutes of gamePrm
// (DebugBgmMode, DebugSeMode, DebugStreamMode: 1 mutes) turn the matching start into nothing.
#pragma once

#include "common/types.h"

constexpr s32 U_SOUND_SE_NUM = 16;  // sound-effect slots of the audio front end

void uSoundMusicAutoStart(s32 entNum);  // starts entNum at full volume unless it already plays
void uSoundMusicStop();
s32 uSoundMusicChk();  // song playing in music slot 0, -1 none

s32 uSoundSeStart(s32 number);  // effect slot 0..15, -1 all busy; 0 when muted
void uSoundSeStop(s32 bufID);
void uSoundSeAllStop();
s32 uSoundSeChk(s32 bufID);  // 1 while the slot is in use
s32 uSoundSeAllChk();        // 1 while any slot is in use

// Music fade to volume over frame frames; stopFlag bit 1 stops the music at the end, bit 2
// stops every effect at once, bit 4 asks the stream to stop.
void uSoundFadeSet(s32 frame, u8 volume, s32 stopFlag);

void uSoundStreamStart(s32 grpL, s32 datL, s32 grpR, s32 datR);
void uSoundStreamStop();  // asks the playing stream to stop
s32 uSoundStreamChk();    // 0 while a stream plays or is requested, -1 when none
