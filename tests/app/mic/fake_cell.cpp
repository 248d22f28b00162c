// Recording stand-ins for the cell animation calls of the microphone services.
#include "tests/app/mic/fake_cell.h"

#include <cmath>
#include <cstdint>

#include "srcApp/apgsub/ufade.h"
#include "srcApp/apgsub/uvrs.h"
#include "srcCom/bootapli/bootapli.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/fade.h"
#include "srcSys/works0/works0.h"

// Gives the microphone services working animation records without drawing anything. The two init
// wrappers fill a record through entry(), dtsAnmcgChg steps it, and the remaining animation
// wrappers read or change its fields; bank bindings and stream stops are only noted in fakeCell.
// The records live in fakeCell.pool, which reset() registers as the animation buffer, so
// MicTest::SetUp has to run before an object is given an animation.
FakeCell fakeCell;

void MicTest::SetUp() {
  SysTest::SetUp();
  objcbSysInit();
  objcbAlloc(1, 16);
  fakeCell.reset();
  fadeScrInit();
  ufadeMake(0);
  mainLoopBreak = 0;
  mainCpuFrameRate = 1.0f;
  gamePrm = GamePrm{};
  uVrsBuf = UVrsBuf{};
  // Comes after uVrsBuf is emptied, because it only sets one bit in the flags.
  micPresent(true);
}

void MicTest::TearDown() {
  objcbFree();
  // The buffer is an array inside fakeCell and not a heap block, so it is let go of rather than
  // freed.
  dtsAnmcbBufp = nullptr;
  dtsAnmcbBufSize = 0;
  SysTest::TearDown();
}

void MicTest::micPresent(bool on) {
  if (on) {
    uVrsBuf.flg |= UVRS_FLG_MIC;
  } else {
    uVrsBuf.flg &= ~UVRS_FLG_MIC;
  }
}

// Assigning a fresh FakeCell also blanks the pool in place: its address stays the same, but a
// record pointer kept from earlier now shows an empty record.
void FakeCell::reset() {
  *this = FakeCell{};
  dtsAnmcbBufp = pool.data();
  dtsAnmcbBufSize = static_cast<s32>(pool.size());
  dtsAnmcbBufCnt = 0;
}

DtsAnmCb* fakeAnm(ObjCb* cbp) {
  return cbp ? static_cast<DtsAnmCb*>(objcbSlotRecord(cbp, 0, OBJCB_TYPE_DTSANM)) : nullptr;
}

s32 fakeAnmTime(ObjCb* cbp) {
  DtsAnmCb* a = fakeAnm(cbp);
  // timp holds an item number dressed as a pointer and must not be followed. An object without a
  // record also answers 0.
  return a ? static_cast<s32>(reinterpret_cast<intptr_t>(a->timp)) : 0;
}

namespace {
// Gives null when the slot has no animation record; the wrappers test for that and then do nothing
// or return zero.
DtsAnmCb* rec(ObjCb* cbp, s32 index) { return static_cast<DtsAnmCb*>(objcbSlotRecord(cbp, index, OBJCB_TYPE_DTSANM)); }
ObjCb* entry(ObjCb* cbp, s32 index, s32 bank, DtsAnmCb** out) {
  void* r = nullptr;
  // The call takes the address of cbp and may change it, so callers must go on with the returned
  // object. On failure out is left untouched, which is why both init wrappers start with a null
  // record pointer.
  if (!objcbSlotEntry(&cbp, index, OBJCB_TYPE_DTSANM, &r)) return nullptr;
  DtsAnmCb* a = static_cast<DtsAnmCb*>(r);
  *a = DtsAnmCb{};
  a->status = 1;
  a->incFrame = 1.0f;
  a->scalex = a->scaley = 1.0f;
  a->bank = static_cast<s8>(bank);
  a->alpha = 255;
  a->frame = 1.0f;
  *out = a;
  return cbp;
}
}  // namespace

extern "C" {
ObjCb* __wrap__Z18dtsAnmcgInitPatAddP5ObjCbiilii(ObjCb* cbp, s32 index, s32 bank, intptr_t, s32, s32 patNum) {
  DtsAnmCb* a = nullptr;
  cbp = entry(cbp, index, bank, &a);
  if (a) {
    // 0x100 marks a fixed pattern: stepping skips it and the mode check answers 1.
    a->flag = 0x100;
    a->pattern = static_cast<s16>(patNum);
  }
  return cbp;
}
ObjCb* __wrap__Z22dtsAnmcgInitPatTimeAddP5ObjCbiiliii(ObjCb* cbp, s32 index, s32 bank, intptr_t, s32, s32 timNum,
                                                      s32 timeNum) {
  DtsAnmCb* a = nullptr;
  cbp = entry(cbp, index, bank, &a);
  if (a) {
    a->timp = reinterpret_cast<s8*>(static_cast<intptr_t>(timNum));  // never read
    a->modeNum = static_cast<s16>(timeNum);
  }
  return cbp;
}
void __wrap__Z11dtsAnmcgChgP5ObjCbi(ObjCb* cbp, s32 index) {
  DtsAnmCb* a = rec(cbp, index);
  if (!a || (a->flag & 0x100)) return;
  // The key-change and end marks last for one step. They are cleared before the stop test, so a
  // stopped animation loses them too.
  a->flag &= static_cast<u16>(~0x6);
  if (a->flag & 0x20) return;
  // The size of the speed drives the countdown; its sign only picks the direction below.
  a->frame -= std::fabs(a->incFrame) * mainCpuFrameRate;
  if (a->frame > 0.0f) return;
  a->flag |= 0x2;
  // Starting again at 1 drops any overshoot, so one call moves at most one key, even at speed 3.
  // At speed 1 and rate 1 the keys run 0, 1, 2, and the third call wraps to 0 with the end mark
  // set.
  a->frame = 1.0f;
  if (a->incFrame >= 0.0f) {
    if (++a->datacnt >= FAKE_ANM_KEYS) {
      a->flag |= 0x4;
      a->datacnt = 0;
    }
  } else if (--a->datacnt < 0) {
    // Backwards the end mark comes on leaving key 0, and play goes on from key 2.
    a->flag |= 0x4;
    a->datacnt = FAKE_ANM_KEYS - 1;
  }
}
s32 __wrap__Z15dtsAnmcgModeChkP5ObjCbi(ObjCb* cbp, s32 index) {
  DtsAnmCb* a = rec(cbp, index);
  return a && (a->flag & 0x100) ? 1 : 0;
}
void __wrap__Z18dtsAnmcgAnimateSetP5ObjCbii(ObjCb* cbp, s32 index, s32 mode) {
  if (DtsAnmCb* a = rec(cbp, index)) a->flag = objcbFlagMode(a->flag, 0x20, mode);
}
void __wrap__Z15dtsAnmcgDispSetP5ObjCbii(ObjCb* cbp, s32 index, s32 mode) {
  if (DtsAnmCb* a = rec(cbp, index)) a->flag = objcbFlagMode(a->flag, 0x40, mode);
}
s32 __wrap__Z15dtsAnmcgDispGetP5ObjCbi(ObjCb* cbp, s32 index) {
  DtsAnmCb* a = rec(cbp, index);
  return a && (a->flag & 0x40) ? 1 : 0;
}
void __wrap__Z14dtsAnmcgXluSetP5ObjCbih(ObjCb* cbp, s32 index, u8 alpha) {
  if (DtsAnmCb* a = rec(cbp, index)) a->alpha = alpha;
}
u8 __wrap__Z14dtsAnmcgXluGetP5ObjCbi(ObjCb* cbp, s32 index) {
  DtsAnmCb* a = rec(cbp, index);
  return a ? a->alpha : 0;
}
s32 __wrap__Z18dtsAnmcgTimeEndChkP5ObjCbi(ObjCb* cbp, s32 index) {
  DtsAnmCb* a = rec(cbp, index);
  // The end answer is 4 and not 1, so compare it with zero only.
  return a ? a->flag & 0x4 : 0;
}
void __wrap__Z18dtsAnmcgPatternSetP5ObjCbii(ObjCb* cbp, s32 index, s32 pat) {
  if (DtsAnmCb* a = rec(cbp, index)) a->pattern = static_cast<s16>(pat);
}
void __wrap__Z18dtsAnmcgDatacntSetP5ObjCbis(ObjCb* cbp, s32 index, s16 datacnt) {
  if (DtsAnmCb* a = rec(cbp, index)) {
    // Jumping to a key drops old end marks, so a restarted animation does not look finished.
    a->flag &= static_cast<u16>(~0x6);
    a->datacnt = datacnt;
    a->frame = 1.0f;
  }
}
void __wrap__Z16dtsAnmcgSpeedSetP5ObjCbif(ObjCb* cbp, s32 index, f32 incFrame) {
  if (DtsAnmCb* a = rec(cbp, index)) a->incFrame = incFrame;
}
f32 __wrap__Z16dtsAnmcgSpeedGetP5ObjCbi(ObjCb* cbp, s32 index) {
  DtsAnmCb* a = rec(cbp, index);
  return a ? a->incFrame : 0.0f;
}
void __wrap__Z18dtscgImgBankSetAddili(s32, intptr_t, s32 datNum) { fakeCell.imgBanks.push_back(datNum); }
void __wrap__Z18dtscgColBankSetAddili(s32, intptr_t, s32 datNum) { fakeCell.colBanks.push_back(datNum); }
void __wrap__Z15apAudStreamStopv() { ++fakeCell.streamStops; }
s32 __wrap__Z17uPauseEndStateGetv() { return fakeCell.pauseEnd; }
}
