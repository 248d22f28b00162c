// A recording model of the avatar layer under the stage figures: loads finish when the
// test says so, motions are logged per avatar and end when the test ends them; the disc,
// stream and microphone-warning checks answer what the test sets.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/types.h"
#include "srcCom/worku0/worku0.h"

struct FakeAvatar {
  PlayerParts parts{};
  bool loadQueued = false, loadDone = false, entered = false, shown = false;
  s32 loads = 0, exits = 0, clears = 0;
  s32 grp = 0, scr = 0, task = 0;
  u16 prio = 0;
  s32 mot = -1;
  bool ended = false;
  f32 px = 0, py = 0, pz = 0, ry = 0, sx = 0;
  std::vector<std::string> log;  // motion calls: "end 3", "rep 4", "set 0", "req", "nose", ...
};

struct FakeStage {
  std::array<FakeAvatar, 5> av;
  s32 streamBusy = 0, discBusy = 0, warning = 0;
  s32 mouthSteps = 0;
  void reset();
};
extern FakeStage fakeStage;
