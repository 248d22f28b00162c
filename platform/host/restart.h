// The one record a reset's restart hands to the program it runs again (restart.cpp): all that
// the run holds and goes on with, in a sealed memory file left open across the exec and
// named by one variable. Only a restart makes one: a run started any other way takes nothing
// from its environment.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/types.h"
#include "platform/include/host.h"
#include "platform/include/os.h"
#include "platform/live/live.h"

// The variable that names the record's file (its descriptor's number).
constexpr const char* kHostRestartEnv = "QUIZ_HOST_RESTART";

struct HostRestartRecord {
  // The process that made it: an exec keeps its id and its start time, and no other process
  // running has both.
  u64 pid = 0, started = 0;
  u32 part = 0;        // the runs before this one: 1 or more
  u32 resetCode = 0;   // the code OSResetSystem was given, the restart bit left out
  s64 frames = 0;      // the frames they showed
  s32 endStatus = -1;  // the status they are to end with (-1: none)
  u32 stopsHeld = 0;   // the stop signals held across the exec (bit 1 << signal)
  HostLiveCounts live;
  HostLiveHeld liveHeld;
  HostSndWavHandOver audio;  // writing empty: no audio file
  // What the run read once, as it holds it: the path it came from (empty: none) and its bytes.
  struct Read {
    std::string path, bytes;
  };
  Read pads;                   // the pad script's text
  Read mic;                    // --mic's sound: 11000 Hz samples, 16-bit little-endian
  Read settings;               // the settings the run holds, as settings file lines
  bool settingsNamed = false;  // a change that could not be saved was said already
  // A slot folder of the card, open and locked across the exec.
  struct Folder {
    u32 slot = 0;
    s32 fd = -1;
    u64 device = 0, inode = 0;
    std::string path;
  };
  std::vector<Folder> folders;
};

// The most bytes a record holds.
constexpr size_t kHostRestartRecordMost = size_t{32} << 20;
// The longest sound time it holds: a day, longer than any audio file (9 h 19 min) runs.
constexpr s64 kHostRestartPlayedMost = 86400LL * OS_TIMER_CLOCK;

// The record's bytes, and back: every field bounded and checked, the whole record read and
// nothing after it (false, with why, for anything else).
std::string hostRestartRecordBytes(const HostRestartRecord& r);
bool hostRestartRecordParse(const void* data, size_t size, HostRestartRecord* out, std::string* why);

// This process, as a record names it.
void hostRestartProcess(u64* pid, u64* started);

// Before the exec: the record written, sealed and named in kHostRestartEnv, its file left
// open for the program run again (a failure is the host's: the run cannot go on).
void hostRestartLeave(const HostRestartRecord& r);
// hostRestartTake (host.h), at the start of a program: the record a restart of this very
// process left, taken out of the environment (the reset code goes to OSGetResetCode).
// The record taken (nullptr for a first run), until hostRestartSettle.
const HostRestartRecord* hostRestarted();
// The bytes of what the run before read once from `path` (pads, mic or settings), if it did.
bool hostRestartRead(HostRestartRecord::Read HostRestartRecord::*which, const char* path, std::string* bytes);
// The descriptor of the slot folder handed over for `dir`, when that is still the folder at
// `dir`: the caller's from here on (locked already). -1 for none.
int hostRestartFolder(const std::string& dir);
// Once the program has started: the folders no one took closed (their locks go), the
// record let go.
void hostRestartSettle();

// What each interface puts in the record before the exec: the pad script, --mic's sound and
// the settings as the run holds them (nothing when it has none), the card's locked slot
// folders.
void hostPadScriptHeld(HostRestartRecord::Read* held);
void hostMicHeld(HostRestartRecord::Read* held);
void hostSettingsHeld(HostRestartRecord::Read* held, bool* named);
void hostCardHeldFolders(std::vector<HostRestartRecord::Folder>* folders);
