// Interrupt nesting, pump points, virtual time, settings and host options.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/internal.h"
#include "platform/include/host.h"
#include "platform/include/os.h"
#include "platform/include/vi.h"

namespace {

class OsSystem : public ::testing::Test {
 protected:
  void SetUp() override { hostReset(); }
  void TearDown() override { hostReset(); }
};

TEST_F(OsSystem, InterruptLevelsNest) {
  const BOOL outer = OSDisableInterrupts();
  EXPECT_TRUE(outer);
  const BOOL inner = OSDisableInterrupts();
  EXPECT_FALSE(inner);
  OSRestoreInterrupts(inner);
  EXPECT_NE(hostOsInterruptLevel(), 0);  // still inside the outer section
  OSRestoreInterrupts(outer);
  EXPECT_EQ(hostOsInterruptLevel(), 0);
}

TEST_F(OsSystem, PumpWhileDisabledIsAHostError) {
  EXPECT_DEATH(
      {
        OSDisableInterrupts();
        hostPump();
      },
      "interrupts disabled");
}

std::vector<int> ran;
void record(void* arg) { ran.push_back(static_cast<int>(reinterpret_cast<intptr_t>(arg))); }
void* tag(int n) { return reinterpret_cast<void*>(static_cast<intptr_t>(n)); }

TEST_F(OsSystem, CallbacksRunAtPumpPointsWhenDueInQueueOrder) {
  ran.clear();
  hostSchedule(2, record, tag(1));
  hostSchedule(0, record, tag(2));
  hostSchedule(2, record, tag(3));
  hostSchedule(1, record, tag(4));
  hostCancel(record, tag(4));
  EXPECT_TRUE(ran.empty());  // nothing runs outside a pump point
  VIWaitForRetrace();
  EXPECT_EQ(ran, (std::vector<int>{2}));
  VIWaitForRetrace();
  EXPECT_EQ(ran, (std::vector<int>{2, 1, 3}));
}

TEST_F(OsSystem, RetracesAdvanceVirtualTime) {
  EXPECT_EQ(OSGetTime(), 0);
  for (int i = 0; i < 60; ++i) VIWaitForRetrace();
  EXPECT_EQ(VIGetRetraceCount(), 60u);
  EXPECT_EQ(OSTicksToMilliseconds(OSGetTime()), 1000);
  hostOsAdvanceTime(OSMillisecondsToTicks(5));
  EXPECT_EQ(OSTicksToMilliseconds(OSGetTime()), 1005);
}

TEST_F(OsSystem, SettingsFileKeepsSoundAndProgressiveMode) {
  const std::string path = ::testing::TempDir() + "settings_test.txt";
  std::remove(path.c_str());
  char err[128];
  ASSERT_TRUE(hostSettingsOpen(path.c_str(), err, sizeof err));
  EXPECT_EQ(OSGetSoundMode(), OS_SOUND_MODE_STEREO);
  OSSetSoundMode(OS_SOUND_MODE_MONO);
  OSSetProgressiveMode(1);
  hostReset();
  ASSERT_TRUE(hostSettingsOpen(path.c_str(), err, sizeof err));
  EXPECT_EQ(OSGetSoundMode(), OS_SOUND_MODE_MONO);
  EXPECT_EQ(OSGetProgressiveMode(), 1u);

  FILE* f = std::fopen(path.c_str(), "w");
  std::fputs("sound 1\nvolume 3\n", f);
  std::fclose(f);
  EXPECT_FALSE(hostSettingsOpen(path.c_str(), err, sizeof err));
  EXPECT_NE(std::string(err).find(":2:"), std::string::npos) << err;
  std::remove(path.c_str());
}

// A settings path that is not a regular file is read but never replaced (as root, renaming
// over /dev/null would replace the device); a change that cannot be written is named once.
TEST_F(OsSystem, SettingsThatCannotBeWrittenAreNamedOnceAndReplaceNoDevice) {
  char err[128];
  ASSERT_TRUE(hostSettingsOpen("/dev/null", err, sizeof err)) << err;
  testing::internal::CaptureStderr();
  OSSetSoundMode(OS_SOUND_MODE_MONO);
  OSSetProgressiveMode(1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "host: settings: /dev/null: not a regular file, so it is not replaced; changed settings are kept for "
            "this run only\n");
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(OSGetSoundMode(), OS_SOUND_MODE_MONO);
  EXPECT_NE(access("/dev/null.tmp", F_OK), 0);

  hostReset();
  const std::string missing = ::testing::TempDir() + "no-such-folder/settings.txt";
  ASSERT_TRUE(hostSettingsOpen(missing.c_str(), err, sizeof err)) << err;
  testing::internal::CaptureStderr();
  OSSetSoundMode(OS_SOUND_MODE_MONO);
  OSSetSoundMode(OS_SOUND_MODE_STEREO);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "host: settings: " + missing +
                                                        ": cannot make a temporary file beside it: No such file or "
                                                        "directory; changed settings are kept for this run only\n");
}

TEST_F(OsSystem, SettingsErrorsNameTheirLine) {
  const std::string path = testing::TempDir() + "/settings_lines.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  std::fputs("# console settings\n\nsound 0   # mono\nprogressive 1 2\n", f);
  std::fclose(f);
  char err[256] = "";
  EXPECT_FALSE(hostSettingsOpen(path.c_str(), err, sizeof err));
  EXPECT_NE(std::string(err).find("settings_lines.txt:4:"), std::string::npos) << err;
  EXPECT_FALSE(hostSettingsOpen("/", err, sizeof err));
  EXPECT_NE(std::string(err).find("it is a folder"), std::string::npos) << err;
  // A file without an end is read no further than a settings file may reach.
  EXPECT_FALSE(hostSettingsOpen("/dev/zero", err, sizeof err));
  EXPECT_STREQ(err, "/dev/zero: cannot read the settings file: it holds more than 64 KB");
  // A setting holds 0 or 1 only; a line at most 1024 bytes.
  const struct {
    std::string text;
    const char* error;
  } values[] = {
      {"sound 7\n", "settings_lines.txt:1: sound must be 0 (mono) or 1 (stereo), not 7"},
      {"progressive 1\nprogressive 00\n", "settings_lines.txt:2: progressive must be 0 (off) or 1 (on), not 00"},
      {"sound 1\nsound 0" + std::string(1018, ' ') + "\n", "settings_lines.txt:2: a line may hold at most 1024 bytes"},
  };
  for (const auto& v : values) {
    f = std::fopen(path.c_str(), "w");
    std::fputs(v.text.c_str(), f);
    std::fclose(f);
    EXPECT_FALSE(hostSettingsOpen(path.c_str(), err, sizeof err)) << v.text;
    EXPECT_NE(std::string(err).find(v.error), std::string::npos) << err;
  }
  std::remove(path.c_str());
}

TEST_F(OsSystem, HelpNamesEveryOption) {
  std::vector<char*> argv{const_cast<char*>("quizmain"), const_cast<char*>("--help")};
  HostOptions o;
  char err[64] = "";
  ASSERT_EQ(hostParseOptions(2, argv.data(), &o, err, sizeof err), 0);
  EXPECT_TRUE(o.help);
  for (const char* word :
       {"--disc", "--frames", "--card", "--pads", "--mic", "--settings", "--audio-out", "restart", "plug", "mic unplug",
        "Exit status", "quizmain/card", "--frames-every", "129 stopped by SIGHUP", "143 by SIGTERM"}) {
    EXPECT_NE(std::string(hostUsage()).find(word), std::string::npos) << word;
  }
}

// A message with a path of any length is one line that ends with its reason: the path is
// cut in its middle, never the reason at the end.
std::string reported;
void keepReport(const char* text) { reported += text; }

TEST_F(OsSystem, ALongPathNeverCostsAMessageItsReason) {
  auto endsWith = [](const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
  };
  const std::string path = "/start/" + std::string(5000, 'c') + "/slot0";
  hostOsSetReportSink(keepReport);
  reported.clear();
  OSReport("card: slot %d left empty, %s cannot be made: %s\n", 0, path.c_str(), "File name too long");
  OSReport("card: slot %d left empty\n", 1);
  hostOsSetReportSink(nullptr);
  const size_t first = reported.find('\n');
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(first, 1024u);
  EXPECT_EQ(reported.rfind("card: slot 0 left empty, /start/ccc", 0), 0u) << reported;
  EXPECT_NE(reported.find("c...c"), std::string::npos);
  EXPECT_TRUE(endsWith(reported.substr(0, first), "ccc/slot0 cannot be made: File name too long")) << reported;
  EXPECT_EQ(reported.substr(first + 1), "card: slot 1 left empty\n");

  // An option's message in a small buffer: the same.
  const std::string pads = "/no-such-folder/" + std::string(600, 'p') + "/pads.txt";
  std::vector<char*> argv{const_cast<char*>("quizmain"), const_cast<char*>("--card"), const_cast<char*>("c"),
                          const_cast<char*>("--pads"), const_cast<char*>(pads.c_str())};
  HostOptions o;
  char err[256] = "";
  ASSERT_EQ(hostParseOptions(static_cast<int>(argv.size()), argv.data(), &o, err, sizeof err), -1);
  EXPECT_EQ(std::string(err).rfind("/no-such-folder/ppp", 0), 0u) << err;
  EXPECT_TRUE(endsWith(err, "ppp/pads.txt: cannot read the pad script: No such file or directory")) << err;
}

TEST_F(OsSystem, PanicPrintsFileLineAndMessage) {
  EXPECT_EXIT(OSPanic("main.c", 12, "bad %d", 7), ::testing::ExitedWithCode(3), "main.c:12 bad 7");
}

// SIGINT, SIGTERM and SIGHUP end the run where the frame ends, with the summary and status
// 128 + the signal; without --frames too.
int stopSummary(s64 frames) {
  std::fprintf(stderr, "summary after %lld frames\n", static_cast<long long>(frames));
  return 0;
}

// The stop signals as a program started from a terminal's foreground has them, whatever
// the test program was started with.
void defaultStopSignals() {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
}

TEST_F(OsSystem, AStopSignalEndsTheRunAtTheFrameEnd) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          defaultStopSignals();
          hostSetFrameLimit(-1, stopSummary);
          hostStopOnSignals();
          hostFrameEnd();
          std::raise(sig);
          std::fprintf(stderr, "the frame goes on\n");
          hostFrameEnd();
          std::fprintf(stderr, "past the frame end\n");
          std::exit(0);
        },
        ::testing::ExitedWithCode(128 + sig), "the frame goes on\nsummary after 2 frames\n$")
        << sig;
  }
}

// A second stop signal, of the same kind or another, stops the program at once.
TEST_F(OsSystem, ASecondStopSignalStopsAtOnce) {
  const int pairs[][2] = {{SIGINT, SIGINT}, {SIGINT, SIGTERM}, {SIGTERM, SIGHUP}, {SIGHUP, SIGINT}};
  for (const auto& p : pairs) {
    EXPECT_EXIT(
        {
          defaultStopSignals();
          hostSetFrameLimit(-1, stopSummary);
          hostStopOnSignals();
          std::raise(p[0]);
          std::raise(p[1]);
          std::fprintf(stderr, "the frame goes on\n");
          hostFrameEnd();
          std::exit(0);
        },
        ::testing::KilledBySignal(p[1]), "^$")
        << p[0] << " then " << p[1];
  }
}

// A stop signal the program was started ignoring (a shell's background job ignores SIGINT)
// stays ignored; the others still stop the run.
TEST_F(OsSystem, AnInheritedIgnoreIsKept) {
  EXPECT_EXIT(
      {
        defaultStopSignals();
        std::signal(SIGINT, SIG_IGN);
        hostSetFrameLimit(-1, stopSummary);
        hostStopOnSignals();
        std::raise(SIGINT);
        hostFrameEnd();
        std::fprintf(stderr, "SIGINT ignored\n");
        std::raise(SIGTERM);
        hostFrameEnd();
        std::exit(0);
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "^SIGINT ignored\nsummary after 2 frames\n$");
}

struct OptionCase {
  std::vector<const char*> args;
  bool ok;
  const char* errPart;
};

TEST_F(OsSystem, OptionsParseOrGiveOneLineErrors) {
  const OptionCase cases[] = {
      {{"--frames", "300", "--disc", "d", "--settings", "s"}, true, ""},
      {{"--frames"}, false, "--frames needs a value"},
      {{"--frames", "-1"}, false, "frame count"},
      {{"--frames", "12x"}, false, "frame count"},
      {{"--disc"}, false, "--disc needs a value"},
      {{"--disc", "--card", "c"}, false, "--disc needs a value"},
      {{"--frames", "--card", "c"}, false, "--frames needs a value"},
      {{"--what"}, false, "unknown option '--what'"},
      {{"--mic", "/"}, false, "/: cannot read the sound file: it is a folder"},
      {{"--pads", "/"}, false, "/: cannot read the pad script: it is a folder"},
      {{"--audio-out"}, false, "--audio-out needs a value"},
      {{"--frames-every", "4"}, false, "option --frames-every needs --frames-out"},
      // Space on either side is alike refused, and the message gives the range.
      {{"--frames", " 5"}, false, "option --frames needs a frame count from 0 to 9223372036854775807, not ' 5'"},
      {{"--frames", "5 "}, false, "option --frames needs a frame count from 0 to 9223372036854775807, not '5 '"},
      {{"--frames", "+5"}, false, "from 0 to 9223372036854775807"},
      {{"--frames", "9223372036854775808"}, false, "from 0 to 9223372036854775807"},
      {{"--frames-out", "f", "--frames-every", "0"}, false, "--frames-every needs a frame count from 1 to 2147483647"},
      {{"--frames-out", "f", "--frames-every", "2147483648"}, false, "from 1 to 2147483647"},
  };
  for (const OptionCase& c : cases) {
    std::vector<char*> argv{const_cast<char*>("quizmain")};
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    HostOptions o;
    char err[128] = "";
    const int rc = hostParseOptions(static_cast<int>(argv.size()), argv.data(), &o, err, sizeof err);
    EXPECT_EQ(rc == 0, c.ok) << c.args[0];
    EXPECT_NE(std::string(err).find(c.errPart), std::string::npos) << err;
    if (c.ok) {
      EXPECT_EQ(o.frames, 300);
      EXPECT_STREQ(o.disc, "d");
    }
  }
}

// With neither XDG_DATA_HOME nor HOME there is no default card folder: --card is needed.
TEST_F(OsSystem, NoHomeNeedsACardFolder) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "", 1);
  char argv0[] = "quizmain", frames[] = "--frames", one[] = "1", card[] = "--card", dir[] = "cards";
  char* bare[] = {argv0, frames, one};
  char* withCard[] = {argv0, frames, one, card, dir};
  HostOptions o;
  char err[160] = "";
  EXPECT_EQ(hostParseOptions(3, bare, &o, err, sizeof err), -1);
  EXPECT_STREQ(
      err,
      "no folder for the memory cards: neither XDG_DATA_HOME nor HOME is set to an absolute path (use --card DIR)");
  EXPECT_EQ(hostParseOptions(5, withCard, &o, err, sizeof err), 0) << err;
  if (xdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (home)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

// A status the run is to end with (a file found swapped, a folder that cannot be flushed)
// goes on across a restart to the end of the restarted run.
TEST_F(OsSystem, ARestartCarriesTheStatusTheRunIsToEndWith) {
  for (const int status : {-1, HOST_EXIT_BAD_OPTION}) {
    if (status >= 0) hostEndWithStatus(status);
    hostRestartHandOver(0, 0);
    hostReset();  // the program run again
    ASSERT_EQ(hostEndStatus(), -1);
    char err[256] = "";
    ASSERT_TRUE(hostRestartTake(err, sizeof err)) << err;
    ASSERT_TRUE(hostSetOptions(HostOptions{}, err, sizeof err)) << err;
    EXPECT_EQ(hostEndStatus(), status);
  }
}

// --audio-out takes the place of the file it names: never a file another option reads,
// however it is spelled (a link to it, another hard link, the path with a detour).
TEST_F(OsSystem, AudioOutOverAFileAnOptionReadsIsRefused) {
  const std::string dir = testing::TempDir() + "/audio_out_identity_" + std::to_string(getpid());
  ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
  const std::string mic = dir + "/mic.wav", pads = dir + "/pads.txt";
  // A WAV of 16-bit mono at 8000 Hz holding four samples.
  const u8 wav[52] = {'R', 'I', 'F', 'F', 44, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                      ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0x40, 0x1F, 0,   0,   0x80, 0x3E,
                      0,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a',  8,    0,   0,   0};
  std::FILE* f = std::fopen(mic.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(wav, 1, sizeof wav, f);
  std::fclose(f);
  f = std::fopen(pads.c_str(), "w");
  std::fputs("10 0 A\n", f);
  std::fclose(f);
  ASSERT_EQ(link(mic.c_str(), (dir + "/hard.wav").c_str()), 0);
  ASSERT_EQ(symlink(mic.c_str(), (dir + "/soft.wav").c_str()), 0);
  const struct {
    std::string out;
    const char* refused;  // the option whose file it is, nullptr: accepted
  } cases[] = {
      {mic, "--mic"},
      {dir + "/hard.wav", "--mic"},
      {dir + "/soft.wav", "--mic"},
      {dir + "/../" + dir.substr(dir.rfind('/') + 1) + "/./mic.wav", "--mic"},
      {pads, "--pads"},
      {dir + "/new.wav", nullptr},  // not there yet
  };
  for (const auto& c : cases) {
    std::vector<char*> argv{const_cast<char*>("quizmain"),   const_cast<char*>("--mic"),
                            const_cast<char*>(mic.c_str()),  const_cast<char*>("--pads"),
                            const_cast<char*>(pads.c_str()), const_cast<char*>("--audio-out"),
                            const_cast<char*>(c.out.c_str())};
    HostOptions o;
    char err[512] = "";
    const int rc = hostParseOptions(static_cast<int>(argv.size()), argv.data(), &o, err, sizeof err);
    if (c.refused) {
      EXPECT_EQ(rc, -1) << c.out;
      EXPECT_EQ(std::string(err), c.out + ": --audio-out would overwrite the file " + c.refused + " names") << err;
    } else {
      EXPECT_EQ(rc, 0) << c.out << ": " << err;
    }
  }
  std::filesystem::remove_all(dir);
}

// Nor a file the run reads or writes without an option naming it: a file of the disc or
// of the memory cards (by any path or link to it), a frame's name in the frames folder,
// refused as main takes the options (a card's file before the card is touched).
TEST_F(OsSystem, AudioOutOverAFileTheRunUsesIsRefused) {
  namespace fs = std::filesystem;
  const std::string dir = testing::TempDir() + "/audio_out_run_files_" + std::to_string(getpid());
  fs::remove_all(dir);
  fs::create_directories(dir + "/disc/sub");
  fs::create_directories(dir + "/card/slot0");
  fs::create_directories(dir + "/frames");
  for (const char* file : {"/disc/sub/add04dat.bin", "/card/slot0/card.txt"})
    std::fclose(std::fopen((dir + file).c_str(), "w"));
  fs::create_symlink(dir + "/disc/sub/add04dat.bin", dir + "/link.wav");
  ASSERT_TRUE(hostDiscSetRoot((dir + "/disc").c_str()));
  const struct {
    std::string out;
    std::string refusal;  // "" accepted
  } cases[] = {
      {dir + "/disc/sub/add04dat.bin", "would overwrite the disc's file sub/add04dat.bin"},
      {dir + "/link.wav", "would overwrite the disc's file sub/add04dat.bin"},
      {dir + "/card/slot0/card.txt", "would overwrite the memory cards' file slot0/card.txt"},
      {dir + "/frames/frame000012.png", "would overwrite a frame --frames-out writes"},
      {dir + "/frames/out.wav", ""},
  };
  const std::string card = dir + "/card", frames = dir + "/frames";
  for (const auto& c : cases) {
    std::vector<char*> argv{const_cast<char*>("quizmain"),     const_cast<char*>("--card"),
                            const_cast<char*>(card.c_str()),   const_cast<char*>("--frames-out"),
                            const_cast<char*>(frames.c_str()), const_cast<char*>("--audio-out"),
                            const_cast<char*>(c.out.c_str())};
    HostOptions o;
    char err[512] = "";
    const bool ok = hostParseOptions(static_cast<int>(argv.size()), argv.data(), &o, err, sizeof err) == 0 &&
                    hostSetOptions(o, err, sizeof err);
    EXPECT_EQ(ok, c.refusal.empty()) << c.out << ": " << err;
    if (!c.refusal.empty()) {
      EXPECT_EQ(std::string(err), c.out + ": --audio-out " + c.refusal);
    }
    hostSndWavClose();
  }
  fs::remove_all(dir);
}

}  // namespace
