// Serial interface: what device sits on a controller port.
#pragma once

#include "common/types.h"

// SIProbe results: a device type, or one of the error bits.
constexpr u32 SI_ERROR_NO_RESPONSE = 0x08;  // nothing answers on the port
constexpr u32 SI_ERROR_UNKNOWN = 0x40;      // a device that does not identify itself
constexpr u32 SI_ERROR_BUSY = 0x80;         // still identifying: ask again
constexpr u32 SI_TYPE_HANDHELD = 0x00040000;
constexpr u32 SI_TYPE_PAD = 0x09000000;  // a standard controller
constexpr s32 SI_MAX_CHAN = 4;

u32 SIProbe(s32 chan);

// A name for a SIProbe result: "No response", "Busy", "GameBoy Advance", "Standard
// controller" or "Unknown".
const char* SIGetTypeString(u32 type);
