// A recording stand-in for the audio front end, the pause menu's end state, the
// microphone warning and the busy checks of the other quiz loads, put in place by the linker for the quiz sound tests.
#pragma once

#include <string>
#include <vector>

#include "common/types.h"
#include "tests/support/sys_fixture.h"

struct FakeAudio {
  s32 song = -1;                 // song in music slot 0
  s32 se[16];                    // effect in each slot, -1 free
  s32 stream = -1;               // what apAudStreamCheck answers
  s32 pauseEnd = 0;              // what uPauseEndStateGet answers
  s32 warning = 0;               // what uWarningDispCk answers
  s32 readQueue = 0;             // what quizDvdAccessBusyChk answers
  s32 modelRead = 0;             // what qsModelReadCheck answers
  s32 genrePull = 0;             // what qsContextGenrePullCheck answers
  s32 poolFull = 1;              // what questReadPoolChk answers
  std::vector<std::string> log;  // "music 3", "fade 1 127 0", "seStart 5", "seVol 2 0", ...
  FakeAudio() {
    for (s32& s : se) s = -1;
  }
  // The calls logged since the last take, which are then forgotten.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
};
extern FakeAudio fakeAudio;

// Host at power-on, screen faded in, no scene being left, a fresh stand-in.
class SoundTest : public SysTest {
 protected:
  void SetUp() override;
};

using Calls = std::vector<std::string>;
