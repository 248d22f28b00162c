// Pad script entries as the parser hands them to the pad ports (host internal).
#pragma once

#include <vector>

#include "common/types.h"
#include "platform/include/host.h"

// The microphone whose push button the script presses: the one in memory-card slot 1.
constexpr int kPadScriptMicSlot = 1;

struct PadScriptEntry {
  u32 frame;
  int port;  // the microphone's slot for the button kinds
  enum Kind { kInput, kUnplug, kPlug, kMicPress, kMicRelease, kMicUnplug, kMicPlug, kCoverOpen, kCoverClose } kind;
  HostPadInput input;
};

// Replaces the script that PADRead plays.
void hostPadScriptInstall(std::vector<PadScriptEntry> entries);
