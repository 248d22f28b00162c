// Reset button, restart and the battery-backed settings. A restart runs this program
// again with the restart bit set for OSGetResetCode, as a console restart would.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <sstream>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/internal.h"
#include "platform/host/restart.h"
#include "platform/include/host.h"
#include "platform/include/os.h"

namespace {

// The code a restart handed over, -1 for a first run.
s64 restartCode = -1;

BOOL resetButton = FALSE;
void (*restartHandler)(u32) = nullptr;
std::vector<std::string> restartArgs;

struct Settings {
  u32 soundMode = OS_SOUND_MODE_STEREO;
  u32 progressive = 0;
};
Settings settings;
std::string settingsPath;

bool settingsUnsavedNamed = false;

// A change that cannot be written is kept for the run and named once.
void settingsNotSaved(const char* why) {
  if (settingsUnsavedNamed) return;
  settingsUnsavedNamed = true;
  std::fprintf(stderr, "host: settings: %s: %s; changed settings are kept for this run only\n", settingsPath.c_str(),
               why);
}

// The settings as the file holds them.
std::string settingsText() {
  char text[64];
  const int n =
      std::snprintf(text, sizeof text, "sound %u\nprogressive %u\n", settings.soundMode, settings.progressive);
  return std::string(text, static_cast<size_t>(n));
}

// Written whole to a temporary file beside it, then renamed over it. A path that is not a
// regular file (/dev/null, a pipe) is read but never replaced.
void saveSettings() {
  if (settingsPath.empty()) return;
  struct stat st;
  if (stat(settingsPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return settingsNotSaved("not a regular file, so it is not replaced");
  const std::string text = settingsText();
  std::string why;
  if (!hostWriteFileAtomic(settingsPath, text.data(), text.size(), &why)) settingsNotSaved(why.c_str());
}

}  // namespace

void hostOsResetControlsReset() {
  resetButton = FALSE;
  restartHandler = nullptr;
  settings = Settings{};
  settingsPath.clear();
  settingsUnsavedNamed = false;
}

void hostOsSetResetButton(BOOL down) { resetButton = down; }
u32 OSGetResetButtonState() { return resetButton ? 1u : 0u; }

void hostOsSetRestartArgs(int argc, char** argv) { restartArgs.assign(argv, argv + argc); }

void hostOsSetRestartCode(s64 code) { restartCode = code; }

u32 OSGetResetCode() { return restartCode < 0 ? 0 : OS_RESETCODE_RESTART | static_cast<u32>(restartCode); }

void hostOsSetRestartHandler(void (*handler)(u32)) { restartHandler = handler; }

void OSResetSystem(int /*reset*/, u32 resetCode, BOOL /*forceMenu*/) {
  if (restartHandler) {
    restartHandler(resetCode);
    hostFatal("restart handler returned");
  }
  // The stop signals are held from here until the restarted program's handlers take them,
  // so that one sent meanwhile ends the run as at the end of a frame; one received already
  // ends it here, before the restart.
  const u32 held = hostStopSignalsHold();
  if (hostStopSignalReceived()) hostEndRunNow();
  hostRestartHandOver(resetCode & ~OS_RESETCODE_RESTART, held);
  std::fflush(nullptr);
  std::vector<char*> argv;
  if (restartArgs.empty()) {
    static char self[] = "/proc/self/exe";
    argv.push_back(self);
  } else {
    for (std::string& a : restartArgs) argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  // The same program again however it was started (by path, or by name through PATH), with
  // SIGPIPE as it was started with.
  hostPipeSignalAsStarted();
  // A stop signal another thread took since it was held here is raised again on this
  // thread, which holds it: it stays pending across the exec, for the restarted program.
  if (const int signal = hostStopSignalReceived(); signal != 0) std::raise(signal);
  execv("/proc/self/exe", argv.data());
  hostPipeSignalIgnore();
  hostFatal("restart failed: cannot run /proc/self/exe: %s", std::strerror(errno));
}

// One setting a line, "sound N" (0 mono, 1 stereo) or "progressive N" (0 off, 1 on); blank lines and text after '#'
// are ignored. Any other line, or another value, is refused with its line number.
// A restarted program takes the settings the run before held (the file is read once).
BOOL hostSettingsOpen(const char* path, char* err, int errLen) {
  settingsPath = path;
  std::string text;
  if (hostRestartRead(&HostRestartRecord::settings, path, &text)) {
    settingsUnsavedNamed = hostRestarted()->settingsNamed;
  } else {
    struct stat st;
    if (stat(path, &st) != 0 && errno == ENOENT) return TRUE;  // defaults, written on change
    if (!hostReadWholeFile(path, "settings file", kHostSettingsMax, &text, err, errLen)) return FALSE;
  }
  // An editor may begin the file with a UTF-8 byte-order mark; it is not part of line 1.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  std::istringstream in(text);
  int line = 0;
  for (std::string row; std::getline(in, row);) {
    ++line;
    if (row.size() > kHostTextLineMax) {
      hostMessage(err, errLen, "%s:%d: a line may hold at most %zu bytes", path, line, kHostTextLineMax);
      return FALSE;
    }
    std::istringstream words(row.substr(0, row.find('#')));
    std::string key, value, extra;
    if (!(words >> key)) continue;
    const bool known = key == "sound" || key == "progressive";
    const bool number = (words >> value) && value.find_first_not_of("0123456789") == std::string::npos;
    if (!known || !number || (words >> extra)) {
      hostMessage(err, errLen, "%s:%d: expected 'sound N' or 'progressive N'", path, line);
      return FALSE;
    }
    if (value != "0" && value != "1") {
      hostMessage(err, errLen, "%s:%d: %s must be 0 (%s) or 1 (%s), not %s", path, line, key.c_str(),
                  key == "sound" ? "mono" : "off", key == "sound" ? "stereo" : "on", value.c_str());
      return FALSE;
    }
    (key == "sound" ? settings.soundMode : settings.progressive) = value == "1" ? 1u : 0u;
  }
  return TRUE;
}

void hostSettingsHeld(HostRestartRecord::Read* held, bool* named) {
  if (settingsPath.empty()) return;
  held->path = settingsPath;
  held->bytes = settingsText();
  *named = settingsUnsavedNamed;
}

u32 OSGetSoundMode() { return settings.soundMode; }
void OSSetSoundMode(u32 mode) {
  settings.soundMode = mode ? OS_SOUND_MODE_STEREO : OS_SOUND_MODE_MONO;
  saveSettings();
}
u32 OSGetProgressiveMode() { return settings.progressive; }
void OSSetProgressiveMode(u32 on) {
  settings.progressive = on ? 1 : 0;
  saveSettings();
}
