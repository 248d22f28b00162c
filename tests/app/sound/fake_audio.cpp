// Recording stand-in for the audio front end.
#include "tests/app/sound/fake_audio.h"

#include "srcApp/apgsub/ufade.h"
#include "srcApp/apqsub/qsdvd.h"
#include "srcCom/bootapli/bootapli.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/fade.h"
#include "srcSys/works0/works0.h"

// Replaces the audio front end and several busy checks with functions that log their calls as text
// and answer from one global object. Tests set the answers in fakeAudio, run the quiz sound code,
// then compare the log. Music, effect slots and the stream keep just enough state for later checks
// to agree with earlier starts.
FakeAudio fakeAudio;

void SoundTest::SetUp() {
  SysTest::SetUp();
  fakeAudio = FakeAudio{};
  fadeScrInit();
  ufadeMake(0);
  mainLoopBreak = 0;
  mainCpuFrameRate = 1.0f;
  gamePrm = GamePrm{};
  // Stream tests leave these flags set, and a leftover would hold back or release the next test's
  // stream.
  qsDvdDef.procFg = 0;
  qsDvdDef.waitFg = 0;
}

namespace {
void note(const std::string& s) { fakeAudio.log.push_back(s); }
std::string n(s64 v) { return std::to_string(v); }
bool slotOk(s32 b) { return b >= 0 && b < 16; }
}  // namespace

extern "C" {
// The linker's wrap option sends calls for the mangled name here, and C linkage keeps this name
// from being mangled a second time. A changed signature of the real function changes the name
// needed.
s32 __wrap__Z15apAudMusicStarti(s32 number) {
  note("music " + n(number));
  fakeAudio.song = number;
  return 0;
}
void __wrap__Z14apAudMusicStopi(s32 bufID) {
  note("musicStop " + n(bufID));
  fakeAudio.song = -1;
}
s32 __wrap__Z15apAudMusicChecki(s32) { return fakeAudio.song; }
void __wrap__Z12apAudFadeSetihi(s32 frame, u8 volume, s32 stopFlag) {
  note("fade " + n(frame) + " " + n(volume) + " " + n(stopFlag));
}
s32 __wrap__Z12apAudSeStarti(s32 number) {
  note("seStart " + n(number));
  // The lowest free slot wins and stays taken until it is stopped or a test writes -1 into it. A
  // refused start is logged as well.
  for (s32 i = 0; i < 16; ++i) {
    if (fakeAudio.se[i] == -1) {
      fakeAudio.se[i] = number;
      return i;
    }
  }
  return -1;
}
void __wrap__Z11apAudSeStopi(s32 bufID) {
  note("seStop " + n(bufID));
  // A bad slot number still reaches the log, but must not index the array.
  if (slotOk(bufID)) fakeAudio.se[bufID] = -1;
}
s32 __wrap__Z12apAudSeChecki(s32 bufID) { return slotOk(bufID) && fakeAudio.se[bufID] != -1 ? 1 : 0; }
void __wrap__Z16apAudSeVolumeSetii(s32 bufID, s32 volume) { note("seVol " + n(bufID) + " " + n(volume)); }
void __wrap__Z16apAudStreamStartiiii(s32 grpL, s32 datL, s32 grpR, s32 datR) {
  note("stream " + n(grpL) + " " + n(datL) + " " + n(grpR) + " " + n(datR));
  fakeAudio.stream = 0;
}
// Only logs: the stream counts as playing until the test sets it to -1.
void __wrap__Z15apAudStreamStopv() { note("streamStop"); }
s32 __wrap__Z16apAudStreamCheckv() { return fakeAudio.stream; }
s32 __wrap__Z17uPauseEndStateGetv() { return fakeAudio.pauseEnd; }
s32 __wrap__Z14uWarningDispCkv() { return fakeAudio.warning; }
s32 __wrap__Z20quizDvdAccessBusyChkv() { return fakeAudio.readQueue; }
s32 __wrap__Z16qsModelReadCheckv() { return fakeAudio.modelRead; }
s32 __wrap__Z23qsContextGenrePullCheckv() { return fakeAudio.genrePull; }
s32 __wrap__Z16questReadPoolChkv() { return fakeAudio.poolFull; }
}
