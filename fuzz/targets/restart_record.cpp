// The restart's record (platform/host/restart.cpp): any bytes parsed or refused, and a record
// taken written again as the same bytes.
#include <csignal>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz.h"
#include "platform/host/restart.h"

namespace {
void run(const u8* data, size_t size) {
  const fuzz::Exact in(data, size);
  HostRestartRecord r;
  std::string why;
  // A refusal is a pass whatever the bytes. An accepted input must serialise back to exactly
  // itself, so a parser that took a second spelling of the same record would end in this abort.
  if (hostRestartRecordParse(in.data(), in.size(), &r, &why) &&
      hostRestartRecordBytes(r) != std::string(reinterpret_cast<const char*>(data), size))
    std::abort();
}

std::vector<fuzz::Bytes> seeds() {
  HostRestartRecord r;
  r.pid = 4242;
  r.started = 77;
  r.part = 2;
  r.resetCode = 3;
  r.frames = 362;
  r.endStatus = 2;
  // A mask with one bit per signal number: SIGTERM is 15 on Linux, so this is 0x8000.
  r.stopsHeld = 1u << SIGTERM;
  r.live = {1, 2, 3, true};
  r.liveHeld = {true, false};
  r.audio = {"out.wav.Abc123.part", 2049, 99, 1000};
  r.pads = {"round.pads", "100 0 B+X+START\n180 0 -\nrestart\n"};
  // The length is given because the second byte is zero and would end a plain C string.
  r.mic = {"/dev/stdin", std::string("\x01\x00\xff\x7f", 4)};
  r.settings = {"settings.txt", "sound 0\nprogressive 0\n"};
  r.settingsNamed = true;
  r.folders = {{0, 5, 2049, 12, "card/slot0"}, {1, 6, 2049, 13, "card/slot1"}};
  const std::string bytes = hostRestartRecordBytes(r);
  return {fuzz::Bytes(bytes.begin(), bytes.end())};
}
}  // namespace

FUZZ_TARGET(restart_record, run, seeds);
