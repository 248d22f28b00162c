// quizmain's host options, parsed before the game starts.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "platform/include/host.h"
#include "platform/host/internal.h"

namespace {
HostOptions current;
constexpr const char* kPadsRunEnv = "QUIZ_HOST_PADS_RUN";

constexpr const char* kUsage =
    "usage: quizmain [options]\n"
    "Runs the game on a folder that stands for its disc, headless.\n"
    "\n"
    "  --disc DIR          disc root (default: the demo disc the build made)\n"
    "  --frames N          run N frames, then print a summary line and stop (0: stop\n"
    "                      before the first frame); Ctrl-C, SIGTERM or SIGHUP end any run\n"
    "                      at a frame's end, with the line (a second one at once; one\n"
    "                      ignored when quizmain started stays ignored)\n"
    "  --card DIR          memory-card folder holding slot0/ and slot1/ (default, shared by\n"
    "                      every run of the same user: $XDG_DATA_HOME/quizmain/card, else\n"
    "                      $HOME/.local/share/quizmain/card; with neither set, --card is\n"
    "                      needed)\n"
    "  --pads FILE         scripted pad input\n"
    "  --mic FILE.wav      microphone input in slot 1: a WAV (any sample format), FLAC, Ogg\n"
    "                      or other sound file libsndfile reads, 4000 to 768000 Hz, any\n"
    "                      channels, at most 10 minutes; it plays on only while the game\n"
    "                      listens (with the push button held, in the demo), from where it\n"
    "                      stopped, and silence follows its end\n"
    "  --settings FILE     console settings: lines 'sound N' and 'progressive N' (at most\n"
    "                      64 KB, a line at most 1024 bytes)\n"
    "  --audio-out FILE.wav  write the sound as WAV: 16-bit stereo, 32000 Hz, from the\n"
    "                      start of frame 1 on; it mixes the stream voices, effects and\n"
    "                      song notes at their volume and pan, times the master volume\n"
    "  --frames-out DIR    write each frame shown as DIR/frameNNNNNN.png\n"
    "  --frames-every N    with --frames-out (needs it): only every N-th frame\n"
    "  --help              this text\n"
    "Every option but --help takes a value; one that starts with -- is taken for the next\n"
    "option (the value is missing).\n"
    "\n"
    "Pad script: one change per line, held until that port's next change:\n"
    "  FRAME PORT BUTTONS [STICKX STICKY [SUBSTICKX SUBSTICKY [TRIGGERL TRIGGERR]]]\n"
    "  BUTTONS: names joined with + (LEFT RIGHT DOWN UP Z R L A B X Y START), a number,\n"
    "  or - for none; 'FRAME PORT plug' or 'unplug'; 'FRAME mic' or '-mic' (the\n"
    "  microphone's button); 'FRAME mic unplug' or 'FRAME mic plug' (the microphone in\n"
    "  slot 1 is pulled out, plugged back in); 'FRAME cover' or '-cover' (the disc cover\n"
    "  opens, closes); 'restart' starts the part played after the program restarts\n"
    "  itself; '#' starts a comment. A script holds at most 8 MB, a line at most 1024\n"
    "  bytes; a UTF-8 byte-order mark at its start is skipped.\n"
    "\n"
    "Exit status: 0 done; 2 bad option, unreadable or too large file or bad line in one;\n"
    "3 the console stopped (its message on stderr); 4 --frames ran out before the boot\n"
    "sequence ended; 5 --frames ran out after it while the game waited on a disc file or\n"
    "item it was refused (one refused in the last frame its tasks ran);\n"
    "129 stopped by SIGHUP, 130 by SIGINT, 143 by SIGTERM (after the summary line).\n";
}  // namespace

const char* hostUsage() { return kUsage; }

const HostOptions& hostOptions() { return current; }

BOOL hostSetOptions(const HostOptions& opts, char* err, int errLen) {
  current = opts;
  if (opts.mic) {
    // The runner's microphone: plugged into slot 1, hearing the file and then a quiet room.
    if (!hostMicLoadWav(opts.mic, FALSE, err, errLen)) return FALSE;
    hostMicSetDevice(1, HOST_MIC_PRESENT);
    hostMicSetSilenceWhenDry(TRUE);
  }
  // Restarts run this program again: the count of runs travels in the environment.
  const char* run = std::getenv(kPadsRunEnv);
  const int part = run ? std::atoi(run) : 0;
  if (opts.framesOut) {
    struct stat st;
    if (mkdir(opts.framesOut, 0777) != 0 &&
        (errno != EEXIST || stat(opts.framesOut, &st) != 0 || !S_ISDIR(st.st_mode))) {
      if (errno == EEXIST) errno = ENOTDIR;
      std::snprintf(err, errLen, "%s: cannot make the frames folder: %s", opts.framesOut, std::strerror(errno));
      return FALSE;
    }
    hostFramesOutSet(opts.framesOut, static_cast<u32>(opts.framesEvery));
    hostGxSetDrawing(TRUE);
  }
  // The file starts with frame 1 (hostSndWavStart before the frame loop).
  if (opts.audioOut && !hostSndWavOpen(opts.audioOut, part > 0, FALSE)) {
    std::snprintf(err, errLen, "%s: cannot write the audio file: %s", opts.audioOut, std::strerror(errno));
    return FALSE;
  }
  if (!opts.pads && !opts.audioOut) return TRUE;
  char next[16];
  std::snprintf(next, sizeof next, "%d", part + 1);
  setenv(kPadsRunEnv, next, 1);
  if (!opts.pads) return TRUE;
  if (!hostPadScriptLoad(opts.pads, part, err, errLen)) return FALSE;
  if (part > 0) std::fprintf(stderr, "host: restart %d, pad script part %d\n", part, part);
  return TRUE;
}

int hostParseOptions(int argc, char** argv, HostOptions* opts, char* err, int errLen) {
  HostOptions o;
  struct PathOption {
    const char* name;
    const char** field;
  };
  const PathOption paths[] = {
      {"--disc", &o.disc},
      {"--card", &o.card},
      {"--pads", &o.pads},
      {"--mic", &o.mic},
      {"--settings", &o.settings},
      {"--audio-out", &o.audioOut},
      {"--frames-out", &o.framesOut},
  };
  bool everyGiven = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Every option takes a value; an option name in its place means the value was left out.
    const char* value = i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0 ? argv[i + 1] : nullptr;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      o.help = true;
      *opts = o;
      return 0;
    }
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
    const bool every = std::strcmp(arg, "--frames-every") == 0;
    if (!matched && (every || std::strcmp(arg, "--frames") == 0)) {
      if (!value) {
        std::snprintf(err, errLen, "option %s needs a value", arg);
        return -1;
      }
      char* end = nullptr;
      errno = 0;
      long long n = std::strtoll(value, &end, 10);
      if (errno != 0 || end == value || *end != '\0' || n < (every ? 1 : 0) || (every && n > 0x7FFFFFFF)) {
        std::snprintf(err, errLen, "option %s needs a frame count, not '%s'", arg, value);
        return -1;
      }
      if (every) {
        o.framesEvery = n;
        everyGiven = true;
      } else {
        o.frames = n;
      }
      matched = true;
    }
    if (!matched) {
      std::snprintf(err, errLen, "unknown option '%s' (see --help)", arg);
      return -1;
    }
    ++i;  // every option takes one value
  }
  if (everyGiven && !o.framesOut) {
    std::snprintf(err, errLen, "option --frames-every needs --frames-out");
    return -1;
  }
  if (!o.card && !hostCardDefaultRoot()) {
    std::snprintf(err, errLen,
                  "no folder for the memory cards: neither XDG_DATA_HOME nor HOME is set (use --card DIR)");
    return -1;
  }
  if (o.pads && !hostPadScriptLoad(o.pads, -1, err, errLen)) return -1;
  if (o.mic && !hostMicLoadWav(o.mic, TRUE, err, errLen)) return -1;
  *opts = o;
  return 0;
}
