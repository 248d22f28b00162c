// quizmain's host options, parsed before the game starts.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host.h"

namespace {
HostOptions current;
}

const HostOptions& hostOptions() { return current; }
void hostSetOptions(const HostOptions& opts) { current = opts; }

int hostParseOptions(int argc, char** argv, HostOptions* opts, char* err, int errLen) {
  HostOptions o;
  struct PathOption {
    const char* name;
    const char** field;
  };
  const PathOption paths[] = {
      {"--disc", &o.disc},         {"--card", &o.card}, {"--pads", &o.pads},
      {"--mic", &o.mic},           {"--settings", &o.settings},
      {"--frames-out", &o.framesOut},
  };
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool matched = false;
    for (const PathOption& p : paths) {
      if (std::strcmp(arg, p.name) == 0) {
        if (!value || !*value) {
          std::snprintf(err, errLen, "option %s needs a value", arg);
          return -1;
        }
        *p.field = value;
        matched = true;
      }
    }
    if (!matched && std::strcmp(arg, "--frames") == 0) {
      if (!value) {
        std::snprintf(err, errLen, "option --frames needs a value");
        return -1;
      }
      char* end = nullptr;
      errno = 0;
      long long n = std::strtoll(value, &end, 10);
      if (errno != 0 || end == value || *end != '\0' || n < 0) {
        std::snprintf(err, errLen, "option --frames needs a frame count, not '%s'", value);
        return -1;
      }
      o.frames = n;
      matched = true;
    }
    if (!matched) {
      std::snprintf(err, errLen, "unknown option '%s'", arg);
      return -1;
    }
    ++i;  // every option takes one value
  }
  *opts = o;
  return 0;
}
