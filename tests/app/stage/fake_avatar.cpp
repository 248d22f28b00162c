// The recording avatar layer of the stage tests.
#include "tests/app/stage/fake_avatar.h"

#include "tests/app/mic/fake_cell.h"
#include "tests/app/screen/fake_gim.h"

// Stands in for the avatar functions the stage code calls and keeps what each call asked for in
// one record per avatar. Nothing advances by itself: loads finish and motions end only when a test
// sets the matching flag, and the busy checks return values from the same global object. Motion
// calls all go through one helper that logs them under different words, so a test can tell which
// variant was used.
FakeStage fakeStage;

// Assigning a fresh object also empties the logs and returns every answer to its default.
void FakeStage::reset() { *this = FakeStage{}; }

namespace {
// Checked access: a number outside the five avatars throws, and a negative one becomes a huge
// index and throws too.
FakeAvatar& A(s32 no) { return fakeStage.av.at(static_cast<size_t>(no)); }
void motion(s32 no, const char* what, s32 mot) {
  A(no).log.push_back(std::string(what) + " " + std::to_string(mot));
  A(no).mot = mot;
  // A new motion cancels the ended mark, so a test has to set it after the motion starts, not
  // before.
  A(no).ended = false;
}
}  // namespace

extern "C" {
void __wrap__Z10uMyInfoSetiiiiiiii(s32 no, s32 kind, s32 head, s32 body, s32 legs, s32 foot, s32 aitm, s32 fitm) {
  A(no).parts = PlayerParts{static_cast<u8>(kind), static_cast<u8>(head), static_cast<u8>(body), static_cast<u8>(legs),
                            static_cast<u8>(foot), static_cast<u8>(aitm), static_cast<u8>(fitm), 0};
}
void __wrap__Z17uMyInfoPbPartsSeti(s32 no) { A(no).parts = playerBuf[no].partsBuf; }
s32 __wrap__Z14uMyInfoKindGeti(s32 no) { return A(no).parts.kind; }
void __wrap__Z12uMyModelLoadi(s32 no) {
  // Queuing does not finish a load. The end check wants both this flag and the test's loadDone, so
  // it answers 0 for an avatar that was never queued.
  A(no).loadQueued = true;
  A(no).loads++;
}
s32 __wrap__Z17uMyModelLoadEndCki(s32 no) { return A(no).loadQueued && A(no).loadDone ? 1 : 0; }
void __wrap__Z13uMyModelEntryiitiih(s32 no, s32 taskno, u16 prio, s32 grpno, s32 scrno, u8 mot) {
  FakeAvatar& a = A(no);
  a.entered = true;
  a.shown = true;
  a.task = taskno;
  a.prio = prio;
  a.grp = grpno;
  a.scr = scrno;
  // Entering counts as a motion start too, logged as "entry" with its number and clearing the
  // ended mark.
  motion(no, "entry", mot);
}
void __wrap__Z12uMyModelExiti(s32 no) {
  // The shown flag is left as it was, so a test must look at entered to see that the model is
  // gone.
  A(no).entered = false;
  A(no).exits++;
}
void __wrap__Z13uMyModelCleari(s32 no) {
  // loadDone survives the clear, so a load queued afterwards counts as finished at once unless the
  // test resets it.
  A(no).loadQueued = false;
  A(no).clears++;
}
void __wrap__Z13uMyInfoMotSetii(s32 no, s32 mot) { motion(no, "set", mot); }
void __wrap__Z14uMyInfoMotSet2ii(s32 no, s32 mot) { motion(no, "rep", mot); }
void __wrap__Z14uMyInfoMotSet4ii(s32 no, s32 mot) { motion(no, "now", mot); }
void __wrap__Z16uMyInfoMotEndSetii(s32 no, s32 mot) { motion(no, "once", mot); }
// A request only goes into the log; the motion goes on until the test ends it.
void __wrap__Z16uMyInfoMotEndReqi(s32 no) { A(no).log.push_back("req"); }
u32 __wrap__Z15uMyInfoMotEndCki(s32 no) { return A(no).ended ? 0x20000000u : 0u; }
s32 __wrap__Z13uMyInfoMotGeti(s32 no) { return A(no).mot; }
void __wrap__Z14uMyInfoNoSeSeti(s32 no) { A(no).log.push_back("nose"); }
void __wrap__Z14uMyInfoDispSeti(s32 no) { A(no).shown = true; }
void __wrap__Z16uMyInfoNoDispSeti(s32 no) { A(no).shown = false; }
void __wrap__Z14uMyInfoDrawSetiii(s32 no, s32 grpno, s32 scrno) {
  A(no).grp = grpno;
  A(no).scr = scrno;
}
void __wrap__Z13uMyInfoPosSetifff(s32 no, f32 x, f32 y, f32 z) {
  A(no).px = x;
  A(no).py = y;
  A(no).pz = z;
}
// Only the turn about y is kept, and below only the x scale, so tests cannot see the other axes.
void __wrap__Z13uMyInfoRotSetifff(s32 no, f32, f32 y, f32) { A(no).ry = y; }
void __wrap__Z15uMyInfoScaleSetifff(s32 no, f32 x, f32, f32) { A(no).sx = x; }
s32 __wrap__Z13qsStreamCheckv() { return fakeStage.streamBusy; }
s32 __wrap__Z20quizDvdAccessBusyChkv() { return fakeStage.discBusy; }
s32 __wrap__Z14uWarningDispCkv() { return fakeStage.warning; }
void __wrap__Z21qsChairMouthStateCtrlv() { fakeStage.mouthSteps++; }
// Model slots stop as the recording slot says; a timed cell animation has the fake's keys.
s32 __wrap__Z15gimcgAnimateGetP5ObjCbi(ObjCb* cbp, s32) {
  // An object without a recording slot reports 0, the same as one still moving.
  FakeGimSlot* g = fakeGimSlot(cbp);
  return g && g->stopped ? 1 : 0;
}
s32 __wrap__Z22dtsAnmcgDatacntKosuGetP5ObjCbi(ObjCb* cbp, s32) { return fakeAnm(cbp) ? FAKE_ANM_KEYS : 0; }
}
