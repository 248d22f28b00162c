// Live play's controllers and capture device on SDL, without a display or sound card: SDL's
// virtual game controllers plugged and pulled, held and rumbled as a player's would be, and
// the disk driver's capture device pulled out and plugged back.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/include/host.h"
#include "platform/include/m2s.h"
#include "platform/include/mic.h"
#include "platform/include/pad.h"
#include "platform/include/vi.h"
#include "platform/live/devices.h"
#include "platform/live/live.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/pad.h"
#include "srcSys/works0/works0.h"
#include "tests/support/sys_fixture.h"

namespace {

// A virtual controller of SDL's, as the test holds it.
struct Pad {
  SDL_Joystick* joystick = nullptr;
  std::vector<Uint16> rumbles;  // the strengths its rumble was given (low frequency motor)
};

int SDLCALL padRumble(void* userdata, Uint16 low, Uint16) {
  static_cast<Pad*>(userdata)->rumbles.push_back(low);
  return 0;
}

class LiveTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    const std::string dir = TEST_BINARY_DIR "/test-live/unit";
    std::filesystem::create_directories(dir);
    // A second of quiet for the capture device to hear.
    std::ofstream(dir + "/in.raw", std::ios::binary) << std::string(48000 * 2, '\0');
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", (dir + "/in.raw").c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", (dir + "/out.raw").c_str(), 1);
    unsetenv("QUIZ_HOST_LIVE_KEYS");
    liveCaptureAsk = 48000;
    hostLiveOptionsReset();
    char err[256] = "";
    ASSERT_EQ(hostLiveOption("--mic-device", "default", err, sizeof err), 2);
    ASSERT_TRUE(hostLiveStart(HostOptions{}, err, sizeof err)) << err;
    mainCpuFrameRate = 1.0f;
    mainPadInit(0);
    vibrateInit();
  }
  void TearDown() override {
    for (size_t i = 0; i < pads.size(); ++i) pull(i);
    hostLiveStop();
    SysTest::TearDown();
  }

  // Plugs a new controller in: its number among those the test made.
  size_t plug() {
    auto pad = std::make_unique<Pad>();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    desc.userdata = pad.get();
    desc.Rumble = padRumble;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(device, 0) << SDL_GetError();
    pad->joystick = SDL_JoystickOpen(device);
    EXPECT_NE(pad->joystick, nullptr) << SDL_GetError();
    pads.push_back(std::move(pad));
    return pads.size() - 1;
  }
  void pull(size_t k) {
    Pad& pad = *pads[k];
    if (!pad.joystick) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad.joystick);
    SDL_JoystickClose(pad.joystick);
    pad.joystick = nullptr;
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
      if (SDL_JoystickGetDeviceInstanceID(device) == id) SDL_JoystickDetachVirtual(device);
    }
  }
  void button(size_t k, SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(pads[k]->joystick, b, down ? 1 : 0);
  }
  void axis(size_t k, SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(pads[k]->joystick, a, v); }
  void key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
  }
  // A frame: the devices' events taken and the pads read as the game reads them.
  void frame() {
    hostLiveFrameEnd();
    mainPadRead();
  }
  // The ports the game saw a controller on in its last read.
  std::string ports() {
    std::string s;
    for (int p = 0; p < PAD_MAX_CONTROLLERS; ++p) s += mainPadControllerChk(p) ? '1' : '-';
    return s;
  }

  std::vector<std::unique_ptr<Pad>> pads;
};

TEST_F(LiveTest, ControllersTakePortsInTheOrderPluggedAndAPulledOneReadsAsNone) {
  frame();
  EXPECT_EQ(ports(), "1---");  // the keyboard's port 1
  const size_t a = plug(), b = plug();
  frame();  // found at the port's reset after the first read
  frame();
  EXPECT_EQ(ports(), "11--");
  button(b, SDL_CONTROLLER_BUTTON_A, true);
  axis(b, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  frame();
  EXPECT_EQ(pad_nml[1], PAD_BUTTON_A);
  EXPECT_EQ(pad_lx[1], 100);
  const size_t c = plug(), d = plug(), e = plug();  // the fifth waits for a free port
  frame();
  frame();
  EXPECT_EQ(ports(), "1111");
  button(e, SDL_CONTROLLER_BUTTON_Y, true);
  pull(b);  // pad 2 pulled while its button and stick are held
  frame();
  EXPECT_EQ(ports(), "1-11");
  const PADStatus& gone = *mainPadBufGet(1);
  EXPECT_EQ(gone.err, PAD_ERR_NO_CONTROLLER);
  EXPECT_EQ(gone.button, 0);
  EXPECT_EQ(gone.stickX, 0);
  EXPECT_EQ(pad_nml[1], 0);
  frame();  // the waiting controller takes port 2, found at the port's reset
  frame();
  EXPECT_EQ(ports(), "1111");
  EXPECT_EQ(pad_nml[1], PAD_BUTTON_Y);
  button(c, SDL_CONTROLLER_BUTTON_X, true);
  button(d, SDL_CONTROLLER_BUTTON_B, true);
  button(a, SDL_CONTROLLER_BUTTON_START, true);
  frame();
  EXPECT_EQ(pad_nml[0], PAD_BUTTON_START);
  EXPECT_EQ(pad_nml[2], PAD_BUTTON_X);
  EXPECT_EQ(pad_nml[3], PAD_BUTTON_B);
  pull(d);
  frame();
  EXPECT_EQ(ports(), "111-");
}

TEST_F(LiveTest, SticksAndTriggersComeInTheConsolesRangesWithoutADeadZone) {
  const size_t a = plug(), b = plug();
  frame();
  frame();
  struct Case {
    SDL_GameControllerAxis axis;
    Sint16 value;
    s8 PADStatus::*stick;
    u8 PADStatus::*trigger;
    int want;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, &PADStatus::stickX, nullptr, 100},
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, &PADStatus::stickX, nullptr, -100},
      {SDL_CONTROLLER_AXIS_LEFTX, 4000, &PADStatus::stickX, nullptr, 12},     // inside the game's dead zone
      {SDL_CONTROLLER_AXIS_LEFTY, -32768, &PADStatus::stickY, nullptr, 100},  // up is +
      {SDL_CONTROLLER_AXIS_LEFTY, 16384, &PADStatus::stickY, nullptr, -50},
      {SDL_CONTROLLER_AXIS_RIGHTX, -16384, &PADStatus::substickX, nullptr, -50},
      {SDL_CONTROLLER_AXIS_RIGHTY, -32768, &PADStatus::substickY, nullptr, 100},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, nullptr, &PADStatus::triggerLeft, 255},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768, nullptr, &PADStatus::triggerLeft, 0},  // at rest
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, nullptr, &PADStatus::triggerRight, 127},   // half way
  };
  for (const Case& c : cases) {
    for (size_t k : {a, b}) axis(k, c.axis, c.value);
    hostLiveFrameEnd();
    PADStatus status[PAD_MAX_CONTROLLERS];
    PADRead(status);
    for (int p : {0, 1}) {
      const int got = c.stick ? status[p].*(c.stick) : status[p].*(c.trigger);
      EXPECT_EQ(got, c.want) << "pad " << p + 1 << ", axis " << c.axis << " at " << c.value;
    }
    for (size_t k : {a, b}) axis(k, c.axis, c.trigger ? -32768 : 0);
  }
  // A trigger's click at the end of its travel.
  axis(b, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  axis(b, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  frame();
  EXPECT_EQ(pad_nml[1], PAD_TRIGGER_L | PAD_TRIGGER_R);
}

TEST_F(LiveTest, TheGamesRumbleRunsTheControllersRumble) {
  plug();
  const size_t b = plug();
  frame();
  frame();
  static u16 pattern[] = {3, 2, 1, 0};  // rumble, rumble, rest, then the end
  vibrateSet(1, pattern);
  std::vector<bool> on;
  for (int i = 0; i < 5; ++i) {
    vibrateCont();
    on.push_back(!pads[b]->rumbles.empty() && pads[b]->rumbles.back() != 0);
  }
  EXPECT_EQ(on, (std::vector<bool>{true, true, false, false, false}));
  EXPECT_EQ(pads[b]->rumbles.size(), 2u);  // one start, one stop: held between commands
  EXPECT_TRUE(pads[0]->rumbles.empty());
}

// B+X+START held resets the game, from a controller as from the keyboard's Z, C and Enter.
TEST_F(LiveTest, TheResetCombinationWorksFromAControllerAndTheKeyboard) {
  const size_t a = plug();
  for (bool keyboard : {false, true}) {
    SCOPED_TRACE(keyboard ? "keyboard" : "controller");
    auto hold = [&](bool down) {
      if (keyboard) {
        for (SDL_Scancode k : {SDL_SCANCODE_Z, SDL_SCANCODE_C, SDL_SCANCODE_RETURN}) key(k, down);
      } else {
        for (auto bt : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_START})
          button(a, bt, down);
      }
    };
    mainResetFlag = 0;
    softResetEntry();
    for (int i = 0; i < 61; ++i) {
      frame();
      softResetCont();
    }
    EXPECT_EQ(mainResetFlag, 0);
    hold(true);
    for (int i = 0; i < 70 && mainResetFlag == 0; ++i) {
      frame();
      softResetCont();
    }
    EXPECT_EQ(mainResetFlag, 2);
    hold(false);
    frame();
    EXPECT_EQ(pad_nml[0], 0);
  }
}

// The capture device pulled out reads as no microphone in slot 1 (the game's warning then
// shows); one plugged back in, at the rate it had or at another, is the microphone again and
// is heard.
TEST_F(LiveTest, TheCaptureDeviceComesAndGoesAsTheMicrophone) {
  std::vector<s16> ring(6144);
  ASSERT_EQ(MICMount(1, ring.data(), static_cast<s32>(ring.size() * 2), nullptr), MIC_RESULT_READY);
  M2SSetActiveChannel(1);
  ASSERT_EQ(M2SOpen(), 0);
  ASSERT_EQ(M2SStart(), 0);
  for (const u32 rate : {48000u, 16000u}) {
    SCOPED_TRACE(rate);
    frame();
    EXPECT_EQ(MICProbeEx(1), MIC_RESULT_READY);
    for (Uint32 id = 1; id < 16; ++id) {  // whichever the device's id is
      SDL_Event e{};
      e.type = SDL_AUDIODEVICEREMOVED;
      e.adevice.which = id;
      e.adevice.iscapture = 1;
      SDL_PushEvent(&e);
    }
    frame();
    EXPECT_EQ(MICProbeEx(1), MIC_RESULT_NOCARD);
    frame();
    EXPECT_EQ(MICProbeEx(1), MIC_RESULT_NOCARD);
    liveCaptureAsk = rate;  // the device comes back at this rate
    SDL_Event e{};
    e.type = SDL_AUDIODEVICEADDED;
    e.adevice.which = 0;
    e.adevice.iscapture = 1;
    SDL_PushEvent(&e);
    frame();
    EXPECT_EQ(MICProbeEx(1), MIC_RESULT_READY);
    // What it captures reaches the microphone (the disk driver reads its file in real time).
    const u32 before = hostMicPendingSamples();
    for (int i = 0; i < 500 && hostMicPendingSamples() == before; ++i) {
      SDL_Delay(10);
      hostPump();
    }
    EXPECT_GT(hostMicPendingSamples(), before);
  }
}

// A pad script plays as an attract mode until the player touches a key, a controller's
// button or its stick: from that frame on the pads are the player's alone.
TEST_F(LiveTest, ATouchEndsThePadScriptFromThatFrameOn) {
  size_t a = 0;
  struct Case {
    const char* touch;
    std::function<void(bool)> press;
    u16 held;  // what pad 1 holds while touched (the controller is on port 1 with the keyboard)
  };
  const Case cases[] = {
      {"key", [&](bool down) { key(SDL_SCANCODE_S, down); }, PAD_BUTTON_Y},
      {"button", [&](bool down) { button(a, SDL_CONTROLLER_BUTTON_B, down); }, PAD_BUTTON_B},
      {"stick", [&](bool down) { axis(a, SDL_CONTROLLER_AXIS_LEFTX, down ? 32767 : 0); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.touch);
    // Live play afresh (the script untouched), a controller plugged in.
    if (!pads.empty()) pull(a);
    hostLiveStop();
    char err[256] = "";
    ASSERT_TRUE(hostLiveStart(HostOptions{}, err, sizeof err)) << err;
    a = plug();
    frame();
    // Pad 1 holds A from the next retrace on, then Down five retraces later.
    const u32 at = VIGetRetraceCount();
    const std::string script = std::to_string(at + 1) + " 0 A\n" + std::to_string(at + 6) + " 0 DOWN\n";
    ASSERT_TRUE(hostPadScriptParse(script.c_str(), "attract", 0, err, sizeof err)) << err;
    std::vector<u16> held;
    for (int i = 1; i <= 8; ++i) {
      VIWaitForRetrace();
      if (i == 3 || i == 4) c.press(i == 3);
      hostLiveFrameEnd();
      PADStatus status[PAD_MAX_CONTROLLERS];
      PADRead(status);
      held.push_back(status[0].button);
    }
    EXPECT_EQ(held, (std::vector<u16>{PAD_BUTTON_A, PAD_BUTTON_A, c.held, 0, 0, 0, 0, 0}));
  }
}

// The close plays out what is queued, the last part of a device buffer filled with quiet
// so that the device takes it whole. SDL's disk driver writes quiet of its own: while the
// device opens paused, and from the sound's end until the device is closed (the game's
// thread held up before the close). The file holds whole buffers: quiet, the sound once
// and whole, quiet.
TEST(LiveSound, TheClosePlaysOutTheQueue) {
  const std::string dir = TEST_BINARY_DIR "/test-live/sound";
  std::filesystem::create_directories(dir);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (dir + "/played.raw").c_str(), 1);
  for (const u32 heldMs : {0u, 50u}) {
    char err[256] = "";
    ASSERT_TRUE(liveSdlStart(false, true, nullptr, err, sizeof err)) << err;
    ASSERT_TRUE(kLiveSoundSdl.open(32000, 533, err, sizeof err)) << err;
    const std::vector<s16> sound(2 * 1000, 7);  // not a whole number of device buffers
    kLiveSoundSdl.play(sound.data(), 1000);
    EXPECT_TRUE(kLiveSoundSdl.playOut());
    SDL_Delay(heldMs);
    kLiveSoundSdl.close();
    liveSdlStop();
    std::ifstream in(dir + "/played.raw", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr size_t kBufferBytes = 256 * 4;  // a device buffer of 256 frames
    const size_t start = bytes.find_first_not_of('\0');
    ASSERT_NE(start, std::string::npos) << "held " << heldMs << " ms";
    EXPECT_EQ(start % kBufferBytes, 0u) << "held " << heldMs << " ms";
    EXPECT_EQ(bytes.size() % kBufferBytes, 0u) << "held " << heldMs << " ms";
    ASSERT_GE(bytes.size() - start, 4 * kBufferBytes) << "held " << heldMs << " ms";
    std::vector<s16> want((bytes.size() - start) / sizeof(s16), 0);
    std::fill_n(want.begin(), 2 * 1000, 7);
    EXPECT_EQ(std::memcmp(bytes.data() + start, want.data(), want.size() * sizeof(s16)), 0)
        << "held " << heldMs << " ms";
  }
}

// A real-time device (SDL's dummy driver pulls as a sound card does): it starts on the
// newest of what comes before it, once its lead is queued; fed ahead, it never runs dry
// (fed far ahead, the oldest is cut); starved, it does, once, and plays again only when the
// lead is queued anew. The device is held (it pulls nothing) while the queue is fed and
// looked at, so that each look sees the queue at the event it waits for.
TEST(LiveSound, ARealTimeDeviceRunsDryOnlyWhenStarved) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  char err[256] = "";
  ASSERT_TRUE(liveSdlStart(false, true, nullptr, err, sizeof err)) << err;
  ASSERT_TRUE(kLiveSoundSdl.open(32000, 533, err, sizeof err)) << err;
  const std::vector<s16> sound(2 * 6000, 100);
  // Until `done` holds: true, the device held on return (five seconds at most).
  auto heldWhen = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
      liveSoundHold(true);
      if (done()) return true;
      liveSoundHold(false);
      SDL_Delay(1);
    }
    liveSoundHold(true);
    return false;
  };
  for (u32 round = 0; round < 2; ++round) {
    liveSoundHold(true);
    kLiveSoundSdl.play(sound.data(), 6000);
    const u64 lead = kLiveSoundSdl.queued();
    EXPECT_LE(lead, 533u + 256u);  // the newest lead beyond the device's buffer
    liveSoundHold(false);
    // The device has taken its first buffer: it plays.
    EXPECT_TRUE(heldWhen([&] { return kLiveSoundSdl.queued() < lead; }));
    EXPECT_EQ(kLiveSoundSdl.gaps(), round);
    // More than three leads: the oldest is cut down to two.
    kLiveSoundSdl.play(sound.data(), 6000);
    EXPECT_LE(kLiveSoundSdl.queued(), 2u * (533u + 256u));
    EXPECT_EQ(kLiveSoundSdl.cuts(), round + 1);
    const u64 fed = kLiveSoundSdl.queued();
    liveSoundHold(false);
    // Fed: it has taken more and not run dry.
    EXPECT_TRUE(heldWhen([&] { return kLiveSoundSdl.queued() < fed; }));
    EXPECT_EQ(kLiveSoundSdl.gaps(), round);
    liveSoundHold(false);
    // Starved: it runs dry, once.
    EXPECT_TRUE(heldWhen([&] { return kLiveSoundSdl.gaps() > round; }));
    EXPECT_EQ(kLiveSoundSdl.gaps(), round + 1);
    // Less than the lead: the device waits for it, no gap more.
    kLiveSoundSdl.play(sound.data(), 500);
    liveSoundHold(false);
    SDL_Delay(100);
    EXPECT_EQ(kLiveSoundSdl.queued(), 500u);
    EXPECT_EQ(kLiveSoundSdl.gaps(), round + 1);
  }
  kLiveSoundSdl.close();
  liveSdlStop();
}

// The test rig's key presses: what a line holds, and the lines refused.
TEST(LiveKeys, ParseAndRefuse) {
  std::vector<LiveKeyPush> keys;
  char err[256] = "";
  ASSERT_TRUE(liveKeysParse("600 Return,602 -Return, 7 Left Shift ,", &keys, err, sizeof err)) << err;
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].retrace, 600u);
  EXPECT_EQ(keys[0].key, SDLK_RETURN);
  EXPECT_TRUE(keys[0].down);
  EXPECT_FALSE(keys[1].down);
  EXPECT_EQ(keys[2].key, SDLK_LSHIFT);
  struct Case {
    const char* text;
    const char* err;
  };
  const Case refused[] = {
      {"Return", "QUIZ_HOST_LIVE_KEYS: 'Return' is not 'RETRACE KEY'"},
      {"12", "QUIZ_HOST_LIVE_KEYS: '12' is not 'RETRACE KEY'"},
      {"12Return", "QUIZ_HOST_LIVE_KEYS: '12Return' is not 'RETRACE KEY'"},
      {"4294967296 Return", "QUIZ_HOST_LIVE_KEYS: '4294967296 Return' is not 'RETRACE KEY'"},
      {"1 -", "QUIZ_HOST_LIVE_KEYS: '1 -' is not 'RETRACE KEY'"},
      {"1 Nokey", "QUIZ_HOST_LIVE_KEYS: no key 'Nokey'"},
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(liveKeysParse(c.text, &keys, err, sizeof err)) << c.text;
    EXPECT_STREQ(err, c.err);
  }
  const std::string endless(kLiveKeysMax + 1, '1');
  EXPECT_FALSE(liveKeysParse(endless.c_str(), &keys, err, sizeof err));
  EXPECT_STREQ(err, "QUIZ_HOST_LIVE_KEYS: longer than 65536 bytes");
}

// The test rig's hold on each frame: a number of ms from 1 to 1000, and the texts refused.
TEST(LiveHold, ParseAndRefuse) {
  struct Case {
    const char* text;
    u32 ms;  // 0: refused
  };
  const Case cases[] = {{"40", 40}, {"1", 1},  {"1000", 1000}, {"0", 0},     {"1001", 0},
                        {"", 0},    {"4x", 0}, {"-5", 0},      {"00040", 0}, {"123456789", 0}};
  for (const Case& c : cases) {
    u32 ms = 7;
    char err[256] = "";
    EXPECT_EQ(liveHoldParse("QUIZ_HOST_LIVE_FRAME_HOLD", c.text, kLiveHoldMostMs, &ms, err, sizeof err), c.ms != 0)
        << c.text;
    EXPECT_EQ(ms, c.ms ? c.ms : 7u) << c.text;
    if (!c.ms) {
      EXPECT_NE(std::strstr(err, "QUIZ_HOST_LIVE_FRAME_HOLD: '"), nullptr) << err;
    }
  }
  // A long text is cut to its first 8 bytes, the cut shown.
  char err[256] = "";
  u32 ms = 0;
  EXPECT_FALSE(liveHoldParse("QUIZ_HOST_LIVE_FRAME_HOLD", "123456789", kLiveHoldMostMs, &ms, err, sizeof err));
  EXPECT_STREQ(err, "QUIZ_HOST_LIVE_FRAME_HOLD: '12345678...' is not a number of ms from 1 to 1000");
  // The play-out's hold takes five digits.
  EXPECT_TRUE(liveHoldParse("QUIZ_HOST_LIVE_PLAYOUT_HOLD", "10000", kLivePlayOutHoldMostMs, &ms, err, sizeof err));
  EXPECT_EQ(ms, 10000u);
}

}  // namespace
