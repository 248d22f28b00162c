// Sound wrappers over the audio front end.
#include "srcApp/apgsub/usound.h"

#include "srcCom/worku0/worku0.h"
#include "srcSys/audsys/audsys.h"

namespace {
constexpr s32 MUTED = 1;
constexpr s32 MUSIC_SLOT = 0;
}  // namespace

void uSoundMusicAutoStart(s32 entNum) {
  if (gamePrm.DebugBgmMode == MUTED) return;
  if (apAudMusicCheck(MUSIC_SLOT) == entNum) return;
  apAudFadeSet(1, 127, 0);
  apAudMusicStart(entNum);
}

void uSoundMusicStop() { apAudMusicStop(MUSIC_SLOT); }

s32 uSoundMusicChk() { return apAudMusicCheck(MUSIC_SLOT); }

s32 uSoundSeStart(s32 number) {
  if (gamePrm.DebugSeMode == MUTED) return 0;
  return apAudSeStart(number);
}

// Only a real slot is silenced: the front end reads -1 as "every slot", and a caller that
// got -1 from a refused start must not mute every other effect.
void uSoundSeStop(s32 bufID) {
  if (bufID < 0 || bufID >= U_SOUND_SE_NUM) return;
  apAudSeVolumeSet(bufID, 0);
  apAudSeStop(bufID);
}

void uSoundSeAllStop() {
  for (s32 i = 0; i < U_SOUND_SE_NUM; ++i) uSoundSeStop(i);
}

s32 uSoundSeChk(s32 bufID) { return apAudSeCheck(bufID); }

s32 uSoundSeAllChk() {
  for (s32 i = 0; i < U_SOUND_SE_NUM; ++i) {
    if (uSoundSeChk(i) != 0) return 1;
  }
  return 0;
}

void uSoundFadeSet(s32 frame, u8 volume, s32 stopFlag) { apAudFadeSet(frame, volume, stopFlag); }

void uSoundStreamStart(s32 grpL, s32 datL, s32 grpR, s32 datR) {
  if (gamePrm.DebugStreamMode == MUTED) return;
  apAudStreamStart(grpL, datL, grpR, datR);
}

void uSoundStreamStop() { apAudStreamStop(); }

s32 uSoundStreamChk() { return apAudStreamCheck(); }
