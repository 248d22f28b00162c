// Pad script entries as the parser hands them to the pad ports (host internal).
#pragma once

#include <vector>

#include "common/types.h"
#include "host.h"

struct PadScriptEntry {
  u32 frame;
  int port;
  enum Kind { kInput, kUnplug, kPlug } kind;
  HostPadInput input;
};

// Replaces the script that PADRead plays.
void hostPadScriptInstall(std::vector<PadScriptEntry> entries);
