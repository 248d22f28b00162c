// Recording stand-ins for the model display slot calls of the quiz picture helpers.
#include "tests/app/screen/fake_gim.h"

#include "srcSys/works0/works0.h"

// Stands in for the model display calls: the __wrap__ functions, named for the linker's wrap
// option, record what was asked in a FakeGimSlot. Slot records come from the pool held here and
// the map is keyed by their addresses, so reset() has to run before an object takes a slot, and
// release() detaches the pool afterwards.
FakeGim fakeGim;

void FakeGim::reset() {
  *this = FakeGim{};
  gimcbBufp = pool.data();
  gimcbBufSize = static_cast<s32>(pool.size());
  gimcbBufCnt = 0;
}

void FakeGim::release() {
  gimcbBufp = nullptr;
  gimcbBufSize = 0;
  gimcbBufCnt = 0;
}

// Looks at slot 0 whatever index a caller was given. Null means no model slot or no recorded one,
// and the setters then do nothing.
FakeGimSlot* fakeGimSlot(ObjCb* cbp) {
  const auto* g = static_cast<const GimCb*>(objcbSlotRecord(cbp, 0, OBJCB_TYPE_GIM));
  auto it = fakeGim.slots.find(g);
  return g && it != fakeGim.slots.end() ? &it->second : nullptr;
}

extern "C" {
ObjCb* __wrap__Z12gimcgInitAddP5ObjCbili(ObjCb* cbp, s32 index, intptr_t, s32 datNum) {
  void* r = nullptr;
  // The object pointer goes in by address, so a null cbp can come back as a newly made object.
  if (!objcbSlotEntry(&cbp, index, OBJCB_TYPE_GIM, &r)) return nullptr;
  fakeGim.slots[static_cast<GimCb*>(r)] = FakeGimSlot{datNum};
  return cbp;
}
void __wrap__Z20gimcgMotDirectSetAddP5ObjCbili(ObjCb* cbp, s32, intptr_t, s32 datNum) {
  if (FakeGimSlot* s = fakeGimSlot(cbp)) {
    s->motion = datNum;
    s->time = 0.0f;
  }
}
void __wrap__Z17gimcgTexanmSetAddP5ObjCbili(ObjCb* cbp, s32, intptr_t, s32 datNum) {
  if (FakeGimSlot* s = fakeGimSlot(cbp)) s->texanm = datNum;
}
void __wrap__Z8gimcgChgP5ObjCbi(ObjCb* cbp, s32) {
  if (FakeGimSlot* s = fakeGimSlot(cbp); s && !s->stopped) s->time += mainCpuFrameRate;
}
f32 __wrap__Z15gimcgMotTimeGetP5ObjCbi(ObjCb* cbp, s32) {
  FakeGimSlot* s = fakeGimSlot(cbp);
  return s ? s->time : 0.0f;
}
f32 __wrap__Z18gimcgMotMaxTimeGetP5ObjCbi(ObjCb* cbp, s32) {
  FakeGimSlot* s = fakeGimSlot(cbp);
  return s ? s->maxTime : 0.0f;
}
void __wrap__Z15gimcgAnimateSetP5ObjCbii(ObjCb* cbp, s32, s32 mode) {
  // Mode 0 runs, 1 stops and any other value flips the current state; gimcgDispSet treats hiding
  // the same way.
  if (FakeGimSlot* s = fakeGimSlot(cbp)) s->stopped = mode == 0 ? false : mode == 1 ? true : !s->stopped;
}
void __wrap__Z12gimcgDispSetP5ObjCbii(ObjCb* cbp, s32, s32 mode) {
  if (FakeGimSlot* s = fakeGimSlot(cbp)) s->hidden = mode == 0 ? false : mode == 1 ? true : !s->hidden;
}
s32 __wrap__Z12gimcgDispGetP5ObjCbi(ObjCb* cbp, s32) {
  FakeGimSlot* s = fakeGimSlot(cbp);
  return s && s->hidden ? 1 : 0;
}
void __wrap__Z13gimcgZModeSetP5ObjCbiii(ObjCb* cbp, s32, s32 skelton, s32 mode) {
  if (FakeGimSlot* s = fakeGimSlot(cbp)) s->zmode = skelton == -1 && mode == 1;
}
}
