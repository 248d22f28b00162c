// quizmain's host options, parsed before the game starts.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/include/host.h"
#include "platform/host/internal.h"
#include "platform/host/restart.h"
#include "platform/live/live.h"
#include "platform/snd/wavout.h"

namespace {
HostOptions current;

constexpr const char* kUsage =
    "usage: quizmain [options]\n"
    "Runs the game on a folder that stands for its disc, headless (live: see Playing live).\n"
    "\n"
    "  --disc DIR          disc root (default: the demo disc the build made)\n"
    "  --frames N          run N frames, then print a summary line and stop (0: stop\n"
    "                      before the first frame; frames before a restart count);\n"
    "                      Ctrl-C, SIGTERM or SIGHUP end any run at a frame's end, with\n"
    "                      the line (a second one at once; one ignored when quizmain\n"
    "                      started stays ignored)\n"
    "  --card DIR          memory-card folder holding slot0/ and slot1/ (default, shared by\n"
    "                      every run of the same user: $XDG_DATA_HOME/quizmain/card, else\n"
    "                      $HOME/.local/share/quizmain/card; with neither set, --card is\n"
    "                      needed; a slot that another run is using stays empty)\n"
    "  --pads FILE         scripted pad input\n"
    "  --mic FILE.wav      microphone input in slot 1: a WAV (any sample format), FLAC, Ogg\n"
    "                      or other sound file libsndfile reads, 4000 to 768000 Hz, any\n"
    "                      channels, at most 10 minutes; it plays on only while the game\n"
    "                      listens (with the push button held, in the demo), from where it\n"
    "                      stopped, and silence follows its end\n"
    "  --settings FILE     console settings: lines 'sound N' and 'progressive N' (at most\n"
    "                      64 KB, a line at most 1024 bytes)\n"
    "  --audio-out FILE.wav  write the sound as WAV: 16-bit stereo, 32000 Hz, from the\n"
    "                      start of frame 1 on, across a restart too; it mixes the stream\n"
    "                      voices, effects and song notes at their volume and pan, times\n"
    "                      the master volume; written as FILE.wav.XXXXXX.part beside it,\n"
    "                      it takes FILE.wav's place when the run ends; never a file the\n"
    "                      run reads or writes otherwise (--mic, --pads or --settings, the\n"
    "                      disc's, the cards', a frame, stdout's or stderr's); it ends at\n"
    "                      4 GB (9 h 19 min)\n"
    "  --frames-out DIR    write each frame shown as DIR/frameNNNNNN.png, numbered on\n"
    "                      across a restart (DIR is made, with every level above it)\n"
    "  --frames-every N    with --frames-out (needs it): only every N-th frame\n"
    "  --help              this text\n"
    "Every option but --help and --window takes a value; one that starts with -- is taken\n"
    "for the next option (the value is missing).\n"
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
    "Exit status: 0 done; 2 bad option, unreadable, unwritable (a failed write stops the\n"
    "run after the summary line) or too large file or bad line in one, an output file\n"
    "that cannot be put in place at the end, a file found swapped under its name or put in\n"
    "a folder that cannot be flushed to the disk (named; the run goes on), or a summary\n"
    "line that cannot be written;\n"
    "3 the console stopped (its message on stderr); 4 --frames ran out before the boot\n"
    "sequence ended; 5 --frames ran out after it while the game waited on a disc file or\n"
    "item it was refused (one refused in the last frame its tasks ran);\n"
    "129 stopped by SIGHUP, 130 by SIGINT, 143 by SIGTERM (after the summary line);\n"
    "141 (SIGPIPE) the summary line's reader had gone (the output files are in place);\n"
    "134 (SIGABRT) the host layer aborted on a fault of its own ('host: reason' on stderr);\n"
    "131 stopped outright by SIGQUIT (Ctrl-\\), 137 by SIGKILL, 138 by SIGUSR1, 142 by\n"
    "SIGALRM (or 128 + any other signal that ends a program): no summary line (an audio\n"
    "file is left as its FILE.wav.XXXXXX.part).\n";
}  // namespace

const char* hostUsage() {
  static const std::string text = std::string(kUsage) + hostLiveUsage();
  return text.c_str();
}

const HostOptions& hostOptions() { return current; }

namespace {

// A whole decimal number, all of the text: false for junk, an overflow or no digits.
bool wholeNumber(const char* text, s64* out) {
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return false;
  *out = v;
  return true;
}

int runPart = 0;

namespace fs = std::filesystem;

// Where the audio file, or another file the run writes, is put in place: its folder (links
// in it followed, a part of it not made yet as written) and its name in that folder.
struct Place {
  fs::path folder;
  std::string name;
};

// The absolute path `p`, its links followed as the kernel will follow them once the run has
// made what they lead to: a link to nothing yet too, to what it names (relative to its own
// folder); a part not made yet as written ("a/.." too). Past 40 links, where the kernel gives
// ELOOP (and the writer is refused), the rest is taken as written.
fs::path followed(const fs::path& p) {
  std::vector<fs::path> rest(p.begin(), p.end());
  std::reverse(rest.begin(), rest.end());
  fs::path at = "/";
  for (int links = 0; !rest.empty();) {
    const fs::path part = rest.back();
    rest.pop_back();
    if (part.empty() || part == "/" || part == ".") continue;
    if (part == "..") {
      at = at.parent_path();
      continue;
    }
    struct stat st;
    char to[PATH_MAX];
    const fs::path next = at / part;
    const ssize_t n =
        links < 40 && lstat(next.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? readlink(next.c_str(), to, sizeof to) : -1;
    if (n <= 0 || n == static_cast<ssize_t>(sizeof to)) {
      at = next;
      continue;
    }
    ++links;
    const fs::path target(std::string(to, static_cast<size_t>(n)));
    if (target.is_absolute()) at = "/";
    for (auto it = target.end(); it != target.begin();) rest.push_back(*--it);
  }
  return at;
}

Place placeOf(const std::string& path) {
  const fs::path p(path);
  std::error_code ec;
  return {followed(fs::absolute(p.has_parent_path() ? p.parent_path() : fs::path("."), ec)), p.filename().string()};
}

// Whether `place` is in the folder `dir`: the same folder (device and inode) where both are
// made, the same path (links resolved) where one is not made yet.
bool inFolder(const Place& place, const std::string& dir) {
  struct stat a, b;
  if (stat(place.folder.c_str(), &a) == 0 && stat(dir.c_str(), &b) == 0) return hostSameFile(a, b);
  return place.folder == placeOf(dir + "/.").folder;
}

// The audio file's place: that of the file its path names, as the writer follows links.
// FALSE for a path whose links cannot be followed, which the writer refuses as it opens.
bool audioPlace(const char* path, Place* out) {
  std::string target;
  if (!WavOut::targetOf(path, &target)) return false;
  *out = placeOf(target);
  return true;
}

// Whether `name` is one a frame of --frames-out takes: frame, six digits or more, .png.
bool frameName(const std::string& name) {
  const size_t digits = name.size() > 9 ? std::strspn(name.c_str() + 5, "0123456789") : 0;
  return name.starts_with("frame") && digits >= 6 && name.substr(5 + digits) == ".png";
}

// What the audio file may not take the place of, told by its name before anything is
// touched, made or not: a name longer than its folder's names may be (it could never be put
// in place), the settings file, or a file of a memory card (a fresh card's too, which the
// run would format).
bool audioOutNamed(const HostOptions& o, char* err, int errLen) {
  Place audio;
  if (!audioPlace(o.audioOut, &audio)) return true;
  long most = pathconf(audio.folder.c_str(), _PC_NAME_MAX);
  if (most <= 0) most = NAME_MAX;
  if (audio.name.size() > static_cast<size_t>(most)) {
    hostMessage(err, errLen, "%s: --audio-out names a file of %zu bytes, more than a name in its folder may hold (%ld)",
                o.audioOut, audio.name.size(), most);
    return false;
  }
  if (o.settings) {
    const Place settings = placeOf(o.settings);  // the settings' writer replaces a link there
    if (settings.name == audio.name && inFolder(audio, settings.folder.string())) {
      hostMessage(err, errLen, "%s: --audio-out would overwrite the file --settings names", o.audioOut);
      return false;
    }
  }
  // A card folder there is: a run without one is refused before this.
  const char* card = o.card ? o.card : hostCardDefaultRoot();
  for (int chan = 0; hostCardWritesName(audio.name) && chan < 2; ++chan) {
    if (inFolder(audio, hostCardSlotFolder(card, chan))) {
      hostMessage(err, errLen, "%s: --audio-out would overwrite the memory cards' file slot%d/%s", o.audioOut, chan,
                  audio.name.c_str());
      return false;
    }
  }
  return true;
}

// The disc's file at `place`, as a path from the disc's folder: "" for a place outside it.
std::string discFileAt(const Place& place) {
  if (!*hostDiscRoot()) return "";  // no disc
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(fs::absolute(hostDiscRoot(), ec), ec);
  const fs::path rel = (place.folder / place.name).lexically_relative(root);
  return ec || rel.empty() || *rel.begin() == ".." ? "" : rel.string();
}

// The audio file takes the place of the file it names: never one the run reads or writes
// otherwise: a file of the disc (by its name in the disc's folder, whatever else the folder
// holds), the file stdout or stderr goes to (by device and inode), or a frame's name in the
// frames folder, made or not.
bool audioOutElsewhere(const HostOptions& o, char* err, int errLen) {
  Place audio;
  if (!audioPlace(o.audioOut, &audio)) return true;
  struct stat out, st;
  if (stat(o.audioOut, &out) == 0 && S_ISREG(out.st_mode)) {
    if (const std::string found = discFileAt(audio); !found.empty()) {
      hostMessage(err, errLen, "%s: --audio-out would overwrite the disc's file %s", o.audioOut, found.c_str());
      return false;
    }
    const struct {
      int fd;
      const char* name;
    } streams[] = {{STDOUT_FILENO, "stdout"}, {STDERR_FILENO, "stderr"}};
    for (const auto& s : streams) {
      if (fstat(s.fd, &st) == 0 && S_ISREG(st.st_mode) && hostSameFile(st, out)) {
        hostMessage(err, errLen, "%s: --audio-out would overwrite the file %s goes to", o.audioOut, s.name);
        return false;
      }
    }
  }
  if (o.framesOut && frameName(audio.name) && inFolder(audio, o.framesOut)) {
    hostMessage(err, errLen, "%s: --audio-out would overwrite a frame --frames-out writes", o.audioOut);
    return false;
  }
  return true;
}

}  // namespace

void hostRestartHandOver(u32 resetCode, u32 stopsHeld) {
  HostRestartRecord r;
  hostRestartProcess(&r.pid, &r.started);
  r.part = static_cast<u32>(runPart) + 1;
  r.resetCode = resetCode;
  r.frames = hostFramesRun();
  // A status the run was to end with goes on to the end of the last run.
  r.endStatus = hostEndStatus();
  r.stopsHeld = stopsHeld;
  // The summary's late frames and sound gaps and cuts count the whole run.
  r.live = hostLiveCounts();
  r.liveHeld = hostLiveHeld();
  // The sound up to the end of the last whole frame: the next run's frame 1 follows it.
  // (A sound time past what any audio file holds is one it has stopped at.)
  if (HostSndWavHandOver audio = hostSndWavHandOver(hostFrameEndTime()); !audio.writing.empty()) {
    r.audio = audio;
    r.audio.played = std::min(audio.played, kHostRestartPlayedMost);
  }
  hostPadScriptHeld(&r.pads);
  hostMicHeld(&r.mic);
  hostSettingsHeld(&r.settings, &r.settingsNamed);
  hostCardHeldFolders(&r.folders);
  hostRestartLeave(r);
}

namespace {

// A restarted program goes on from the runs before it (a first run: `r` nullptr).
void continueRun(const HostRestartRecord* r) {
  runPart = r ? static_cast<int>(r->part) : 0;
  hostFramesRunContinue(r ? r->frames : 0);
  if (r && r->endStatus >= 0) hostEndWithStatus(r->endStatus);
  hostLiveCountsContinue(r ? r->live : HostLiveCounts{});
  hostLiveHeldContinue(r ? r->liveHeld : HostLiveHeld{});
}

}  // namespace

BOOL hostSetOptions(const HostOptions& opts, char* err, int errLen) {
  current = opts;
  // The record a restart handed over, let go once the options have started from it (what no
  // one took of it, a card folder, goes).
  const HostRestartRecord* r = hostRestarted();
  const struct Settle {
    ~Settle() { hostRestartSettle(); }
  } settle;
  continueRun(r);
  // The drawing workers' count decided now, so that a QUIZ_DRAW_WORKERS that is not one is
  // said in every run, not only in one that draws (the workers start at the first primitive).
  hostGxDrawWorkers();
  if (opts.mic) {
    // The runner's microphone: plugged into slot 1, hearing the file and then a quiet room.
    if (!hostMicLoadWav(opts.mic, FALSE, err, errLen)) return FALSE;
    hostMicSetDevice(1, HOST_MIC_PRESENT);
    hostMicSetSilenceWhenDry(TRUE);
  }
  if (opts.pads) {
    if (!hostPadScriptLoad(opts.pads, runPart, err, errLen)) return FALSE;
    if (runPart > 0) std::fprintf(stderr, "host: restart %d, pad script part %d\n", runPart, runPart);
  }
  if (opts.audioOut && !audioOutElsewhere(opts, err, errLen)) return FALSE;
  // The live devices, when asked for: a refusal (no display) leaves no file behind, nor
  // the frames folder, made after them.
  if (!hostLiveStart(opts, err, errLen)) return FALSE;
  if (opts.framesOut) {
    std::error_code ec;
    std::filesystem::create_directories(opts.framesOut, ec);
    if (ec) {
      hostMessage(err, errLen, "%s: cannot make the frames folder: %s", opts.framesOut,
                  hostWhyNotMade(opts.framesOut, ec).c_str());
      return FALSE;
    }
    hostFramesOutSet(opts.framesOut, static_cast<u32>(opts.framesEvery));
    hostGxSetDrawing(TRUE);
  }
  // Last, so that no other refusal leaves a file behind. The file starts with frame 1
  // (hostSndWavStart before the frame loop), or goes on with the one the run before wrote.
  if (opts.audioOut && !(r && !r->audio.writing.empty() ? hostSndWavResume(opts.audioOut, r->audio)
                                                        : hostSndWavOpen(opts.audioOut, FALSE))) {
    hostMessage(err, errLen, "%s: cannot write the audio file: %s", opts.audioOut, std::strerror(errno));
    return FALSE;
  }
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
  hostLiveOptionsReset();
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
          hostMessage(err, errLen, "option %s needs a value", arg);
          return -1;
        }
        *p.field = value;
        matched = true;
      }
    }
    const bool every = std::strcmp(arg, "--frames-every") == 0;
    if (!matched && (every || std::strcmp(arg, "--frames") == 0)) {
      if (!value) {
        hostMessage(err, errLen, "option %s needs a value", arg);
        return -1;
      }
      // Digits only, so that " 5" and "5 " are alike refused.
      const s64 least = every ? 1 : 0, most = every ? INT32_MAX : INT64_MAX;
      s64 n = 0;
      if (value[std::strspn(value, "0123456789")] != '\0' || !wholeNumber(value, &n) || n < least || n > most) {
        hostMessage(err, errLen, "option %s needs a frame count from %lld to %lld, not '%s'", arg,
                    static_cast<long long>(least), static_cast<long long>(most), value);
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
      // The live devices' options (--window takes no value).
      const int live = hostLiveOption(arg, value, err, errLen);
      if (live < 0) return -1;
      if (live > 0) {
        i += live - 1;
        continue;
      }
      hostMessage(err, errLen, "unknown option '%s' (see --help)", arg);
      return -1;
    }
    ++i;  // every option takes one value
  }
  if (everyGiven && !o.framesOut) {
    hostMessage(err, errLen, "option --frames-every needs --frames-out");
    return -1;
  }
  if (!o.card && !hostCardDefaultRoot()) {
    hostMessage(
        err, errLen,
        "no folder for the memory cards: neither XDG_DATA_HOME nor HOME is set to an absolute path (use --card DIR)");
    return -1;
  }
  if (o.audioOut && !audioOutNamed(o, err, errLen)) return -1;
  // The audio file takes the place of the file it names: never one that an option reads.
  struct stat out, in;
  if (o.audioOut && stat(o.audioOut, &out) == 0) {
    for (const PathOption& p : paths) {
      const bool read = p.field == &o.mic || p.field == &o.pads || p.field == &o.settings;
      if (read && *p.field && stat(*p.field, &in) == 0 && hostSameFile(in, out)) {
        hostMessage(err, errLen, "%s: --audio-out would overwrite the file %s names", o.audioOut, p.name);
        return -1;
      }
    }
    // A WAV file's header is written last, over its start: what cannot go back to its start
    // (a pipe, a terminal) cannot hold one.
    if (const char* kind = WavOut::cannotSeek(o.audioOut, out, -1)) {
      hostMessage(err, errLen,
                  "%s: --audio-out cannot be %s: a WAV file's header is written last, over its start (name a "
                  "file, or a device such as /dev/null)",
                  o.audioOut, kind);
      return -1;
    }
  }
  if (o.pads && !hostPadScriptLoad(o.pads, -1, err, errLen)) return -1;
  if (o.mic && !hostMicLoadWav(o.mic, TRUE, err, errLen)) return -1;
  *opts = o;
  return 0;
}
