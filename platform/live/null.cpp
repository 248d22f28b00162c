// The null devices (a headless run's: nothing shown, played, pressed or heard) and the
// recording window.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/internal.h"
#include "platform/include/host.h"
#include "platform/live/devices.h"

namespace {

// The null window opens without error but hands out an empty picture, so a caller that checks
// pixels, as recordedShow does, draws and shows nothing.
bool windowOpen(const char*, char*, int) { return true; }
LivePicture windowPicture(u32, u32) { return {}; }
void windowShow(s64) {}
bool windowToggleFullscreen() { return false; }
bool windowGone() { return false; }
const char* windowRefused() { return nullptr; }
void nothing() {}
bool soundOpen(u32, u32, char*, int) { return true; }
bool soundPlayOut() { return true; }
void soundPlay(const s16*, u64) {}
u64 soundQueued() { return 0; }
u32 soundGaps() { return 0; }
u32 soundCuts() { return 0; }
bool controllersOpen(char*, int) { return true; }
void controllersPoll(LiveInput*) {}
void controllersRumble(int, bool) {}
bool captureOpen(const char*, u32* rate, char*, int) {
  *rate = 11000;
  return true;
}
void captureListen(bool) {}
size_t captureTake(float*, size_t) { return 0; }
// Zero is also what the SDL table answers while no capture device is plugged in.
u32 captureRate() { return 0; }

LiveWindow recordedInner = kLiveWindowNull;
std::string recordedDir;
// One flag serves both the frames and the full-screen log: the first write that fails is said once
// on stderr and ends both, while the inner window goes on showing.
bool recordedFailed = false;

std::vector<u8> recorded;
u32 recordedWidth = 0, recordedHeight = 0;

// Rows are packed RGB with no padding: 640 by 480 gives a pitch of 1920 and 921600 bytes. The next
// call may move the buffer, so the pointer holds only until then.
LivePicture recordedPicture(u32 width, u32 height) {
  recorded.resize(static_cast<size_t>(width) * height * 3);
  recordedWidth = width, recordedHeight = height;
  return {recorded.data(), static_cast<size_t>(width) * 3, 3, height};
}
// Needs recordedPicture called first, since the size and pixels come from there. The PNG takes its
// name from the frame count, 42 giving frame000042.png.
void recordedShow(s64 due) {
  const u32 width = recordedWidth, height = recordedHeight;
  const u8* rgb = recorded.data();
  char name[32];
  std::snprintf(name, sizeof name, "/frame%06lld.png", static_cast<long long>(hostFramesRun()));
  const std::string path = recordedDir + name;
  if (!recordedFailed && !hostWritePng(path.c_str(), rgb, width, height)) {
    std::fprintf(stderr, "host: %s: cannot write the window's frame: %s\n", path.c_str(), std::strerror(errno));
    recordedFailed = true;
  }
  // The window behind it takes the same picture (VI's frame has not changed since) in its
  // own format.
  const LivePicture to = recordedInner.picture(width, height);
  // The inner picture may have other lines than height, as SDL's software renderer stretches to
  // 480, so its own layout is passed on.
  if (to.pixels) {
    hostShownFrameInto(to.pixels, to.pitch, to.pixelBytes, to.lines);
    recordedInner.show(due);
  }
}
// Kept whole because each toggle writes the complete file again, with lines such as "915 on".
std::string fullscreenLog;
bool recordedToggleFullscreen() {
  const bool full = recordedInner.toggleFullscreen();
  fullscreenLog += std::to_string(hostFramesRun()) + (full ? " on\n" : " off\n");
  const std::string path = recordedDir + "/fullscreen.txt";
  std::string why;
  if (!recordedFailed && !hostWriteFileAtomic(path, fullscreenLog.data(), fullscreenLog.size(), &why)) {
    std::fprintf(stderr, "host: %s: cannot write the window's full-screen toggles: %s\n", path.c_str(), why.c_str());
    recordedFailed = true;
  }
  return full;
}
bool recordedGone() { return recordedInner.gone(); }
const char* recordedRefused() { return recordedInner.refused(); }
bool recordedOpen(const char* title, char* err, int errLen) { return recordedInner.open(title, err, errLen); }
void recordedClose() { recordedInner.close(); }

}  // namespace

// Entries go by position, and soundGaps and soundCuts share a signature, so swapping them would
// still compile.
const LiveWindow kLiveWindowNull = {windowOpen, windowPicture, windowShow, windowToggleFullscreen,
                                    windowGone, windowRefused, nothing};
const LiveSound kLiveSoundNull = {soundOpen, soundPlay, soundQueued, soundGaps, soundCuts, soundPlayOut, nothing};
const LiveControllers kLiveControllersNull = {controllersOpen, controllersPoll, controllersRumble, nothing};
const LiveCapture kLiveCaptureNull = {captureOpen, captureListen, captureTake, captureRate, nothing};

// The tables are plain function pointers, so the state is the file's own: one recording window at
// a time. Passing a recorded window as inner would make it call itself endlessly.
LiveWindow liveWindowRecorded(const LiveWindow& inner, const char* dir) {
  recordedInner = inner;
  recordedDir = dir;
  recordedFailed = false;
  fullscreenLog.clear();
  return {recordedOpen, recordedPicture, recordedShow, recordedToggleFullscreen,
          recordedGone, recordedRefused, recordedClose};
}
