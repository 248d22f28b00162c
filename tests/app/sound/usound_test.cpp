// Sound wrappers: music slot 0, silent effect stops, the debug mutes of gamePrm.
#include <gtest/gtest.h>

#include "srcApp/apgsub/usound.h"
#include "srcCom/worku0/worku0.h"
#include "tests/app/sound/fake_audio.h"

TEST_F(SoundTest, MusicStartsOnlyWhenAnotherSongOrNonePlays) {
  uSoundMusicAutoStart(3);
  EXPECT_EQ(fakeAudio.take(), (Calls{"fade 1 127 0", "music 3"}));
  uSoundMusicAutoStart(3);  // already playing: no restart, no volume change
  EXPECT_TRUE(fakeAudio.take().empty());
  fakeAudio.song = 5;
  uSoundMusicAutoStart(3);
  EXPECT_EQ(fakeAudio.take(), (Calls{"fade 1 127 0", "music 3"}));
  EXPECT_EQ(uSoundMusicChk(), 3);
  uSoundMusicStop();
  EXPECT_EQ(fakeAudio.take(), (Calls{"musicStop 0"}));
  EXPECT_EQ(uSoundMusicChk(), -1);
}

TEST_F(SoundTest, DebugMutesTurnStartsIntoNothing) {
  gamePrm.DebugBgmMode = 1;
  gamePrm.DebugSeMode = 1;
  gamePrm.DebugStreamMode = 1;
  uSoundMusicAutoStart(3);
  EXPECT_EQ(uSoundSeStart(9), 0);
  uSoundStreamStart(2, 4, 2, 4);
  EXPECT_TRUE(fakeAudio.take().empty());
  EXPECT_EQ(uSoundSeChk(0), 0);  // no slot was taken
  EXPECT_EQ(uSoundStreamChk(), -1);
  gamePrm.DebugSeMode = 2;  // only 1 mutes
  gamePrm.DebugStreamMode = 0;
  EXPECT_EQ(uSoundSeStart(9), 0);
  uSoundStreamStart(2, 4, 2, 5);
  EXPECT_EQ(fakeAudio.take(), (Calls{"seStart 9", "stream 2 4 2 5"}));
  EXPECT_EQ(uSoundStreamChk(), 0);
}

TEST_F(SoundTest, EffectsAreSilencedBeforeTheyStop) {
  for (s32 i = 0; i < 16; ++i) EXPECT_EQ(uSoundSeStart(i + 100), i);
  EXPECT_EQ(uSoundSeStart(200), -1);  // all 16 busy
  fakeAudio.take();
  uSoundSeStop(4);
  EXPECT_EQ(fakeAudio.take(), (Calls{"seVol 4 0", "seStop 4"}));
  EXPECT_EQ(uSoundSeChk(4), 0);
  EXPECT_EQ(uSoundSeAllChk(), 1);
  // A refused start's -1 is no slot: stopping it must not silence every other effect.
  uSoundSeStop(-1);
  uSoundSeStop(16);
  EXPECT_TRUE(fakeAudio.take().empty());
  uSoundSeAllStop();
  const Calls calls = fakeAudio.take();
  ASSERT_EQ(calls.size(), 32u);
  EXPECT_EQ(calls[30], "seVol 15 0");
  EXPECT_EQ(calls[31], "seStop 15");
  EXPECT_EQ(uSoundSeAllChk(), 0);
}

TEST_F(SoundTest, FadeAndStreamPassThrough) {
  uSoundFadeSet(60, 0, 5);
  uSoundStreamStop();
  EXPECT_EQ(fakeAudio.take(), (Calls{"fade 60 0 5", "streamStop"}));
  EXPECT_EQ(uSoundStreamChk(), -1);
  uSoundStreamStart(2, 7, 2, 7);
  EXPECT_EQ(uSoundStreamChk(), 0);  // busy from the moment it is requested
}
