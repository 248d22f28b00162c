// quizmain's host options, parsed before the game starts.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host.h"
#include "internal.h"

namespace {
HostOptions current;
constexpr const char* kPadsRunEnv = "QUIZ_HOST_PADS_RUN";
}

const HostOptions& hostOptions() { return current; }
void hostSetOptions(const HostOptions& opts) {
  current = opts;
  if (opts.mic) {
    // The runner's microphone: plugged into slot 1, hearing the file and then a quiet room.
    char err[256];
    if (!hostMicLoadWav(opts.mic, FALSE, err, sizeof err)) hostFatal("%s", err);
    hostMicSetDevice(1, HOST_MIC_PRESENT);
    hostMicSetSilenceWhenDry(TRUE);
  }
  if (!opts.pads) return;
  // Restarts run this program again: the count of runs travels in the environment.
  const char* run = std::getenv(kPadsRunEnv);
  const int part = run ? std::atoi(run) : 0;
  char next[16];
  std::snprintf(next, sizeof next, "%d", part + 1);
  setenv(kPadsRunEnv, next, 1);
  char err[256];
  if (!hostPadScriptLoad(opts.pads, part, err, sizeof err)) hostFatal("%s", err);
  if (part > 0) std::fprintf(stderr, "host: restart %d, pad script part %d\n", part, part);
}

int hostParseOptions(int argc, char** argv, HostOptions* opts, char* err, int errLen) {
  HostOptions o;
  struct PathOption {
    const char* name;
    const char** field;
  };
  const PathOption paths[] = {
      {"--disc", &o.disc},         {"--card", &o.card}, {"--pads", &o.pads},
      {"--mic", &o.mic},           {"--settings", &o.settings},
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
  if (o.pads && !hostPadScriptLoad(o.pads, -1, err, errLen)) return -1;
  if (o.mic && !hostMicLoadWav(o.mic, TRUE, err, errLen)) return -1;
  *opts = o;
  return 0;
}
