// Recording stand-ins for the cell animations, cell banks, stream stop and pause-menu end
// state that the microphone services call. Cell animations use a real record pool; a timed
// mode is three keys of one frame each.
#pragma once

#include <array>
#include <vector>

#include "common/types.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/objcb.h"
#include "tests/support/sys_fixture.h"

constexpr s32 FAKE_ANM_KEYS = 3;

struct FakeCell {
  std::array<DtsAnmCb, 64> pool{};
  std::vector<s32> imgBanks, colBanks;  // item numbers bound
  s32 streamStops = 0;
  s32 pauseEnd = 0;  // what uPauseEndStateGet answers
  void reset();
};
extern FakeCell fakeCell;

// The record of slot 0 of an object, or NULL.
DtsAnmCb* fakeAnm(ObjCb* cbp);
// The time item a timed record was made from (0 for a fixed pattern).
s32 fakeAnmTime(ObjCb* cbp);

// Host and heaps at power-on, a display-object pool of 16, the fake cell layer, the screen
// faded in, voice answers and a microphone present.
class MicTest : public SysTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  static void micPresent(bool on);
};
