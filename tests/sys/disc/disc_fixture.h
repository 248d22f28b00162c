// Disc tests: a host at power-on on the fixture disc, with the audio, rumble and drawing
// calls of the disc reader recorded instead of performed.
#pragma once

#include <string>
#include <vector>

#include "common/types.h"
#include "tests/support/sys_fixture.h"

struct DiscCalls {
  s32 streamCheck = -1;            // what apAudStreamCheck answers (-1: no stream)
  std::vector<std::string> log;    // "vibrateStop -1", "musicPause 0 1", ...
  std::vector<std::string> text;   // "x y line" of every debug-font line drawn
  s32 textWidth = 100;             // what dbgFontStrSizeGet answers
  bool progCable = false;          // progressive-capable cable attached
  bool progSaved = false;          // progressive mode saved in the console settings
  std::vector<std::string> scene;  // marks left by the test scene modules
};
extern DiscCalls discCalls;
extern "C" unsigned testSceneNextMode;  // the mode the test menu scene asks for (0: stays)

class DiscTest : public SysTest {
 protected:
  void SetUp() override;
  // One retrace: queued disc completions that are due run.
  static void retrace(int n = 1);
  static std::string fixture(const char* name);
};
