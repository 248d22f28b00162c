// Model display slots: filling and refilling slots, motions by item, texture replacement and
// the switches forwarded to the model.
#include <gtest/gtest.h>

#include "srcSys/gimsys/gimfile.h"
#include "srcSys/gimsys/gimsys.h"
#include "srcSys/syssub/gimcg.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/spcg.h"
#include "srcSys/works0/works0.h"
#include "tests/support/item_archive.h"
#include "tests/support/sys_fixture.h"
#include "tools/gimfix/gimwriter.h"

namespace {
using namespace gimfix;

Bytes model() {
  Object o;
  o.bones = {Bone{}, Bone{.parent = 0, .r = {0, 0, 40}}, Bone{.parent = 1}};
  o.orderTsr = std::array<u8, 3>{0, 1, 2};
  o.orderXyz = std::array<u8, 3>{3, 4, 5};
  o.bitmaps = {Bitmap{}};
  o.palettes = 1;
  return writeObject(o);
}

Bytes motion() {
  Motion m;
  m.channels = {Channel{.type = 6, .axis = 2, .bone = 1, .total = 30, .keys = {Key{0, 90}, Key{30, 90}}}};
  return writeMotion(m);
}

class GimcgTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    objPoolUp(3);
    gimcgSysInit(2);
    spcgSysInit(1);
  }
  void TearDown() override {
    objcbAllClear();
    spcgSysExit();
    gimcgSysExit();
    objcbFree();
    SysTest::TearDown();
  }
  ObjCb* fill(ObjCb* cbp, const Bytes& f) { return gimcgInit(cbp, 0, f.data(), static_cast<u32>(f.size())); }
  GimEntryPrm* ep(ObjCb* o, s32 index = 0) {
    auto* rec = static_cast<GimCb*>(objcbSlotRecord(o, index, OBJCB_TYPE_GIM));
    return rec ? rec->ep : nullptr;
  }
  Bytes obj = model();
  alignas(32) u8 texels[64] = {};
};

TEST_F(GimcgTest, FillingRefillingAndRefusals) {
  ObjCb* o = fill(nullptr, obj);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->type[0], OBJCB_TYPE_GIM);
  EXPECT_EQ(o->status, 1);
  EXPECT_EQ(gimcbBufCnt, 1);
  GimEntryPrm* first = ep(o);
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(static_cast<GimCb*>(objcbSlotRecord(o, 0, OBJCB_TYPE_GIM))->incFrame, 1.0f);
  EXPECT_EQ(fill(o, obj), o);  // the old instance is freed first
  EXPECT_EQ(gimcbBufCnt, 1);
  EXPECT_EQ(gimcbBufp[0].status, 1);
  EXPECT_EQ(gimcbBufp[1].status, 0);

  // A slot showing a sprite is left alone.
  ObjCb* s = spcgInit(nullptr, 0, reinterpret_cast<s8*>(texels), nullptr, 3, 16, 4, 4);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(fill(s, obj), s);
  EXPECT_EQ(s->type[0], OBJCB_TYPE_SP);
  EXPECT_EQ(gimcbBufCnt, 1);

  // A damaged file: the slot is given back, and an object taken for it too.
  const u32 before = objcbCnt;
  EXPECT_EQ(gimcgInit(nullptr, 0, obj.data(), 40), nullptr);
  EXPECT_EQ(objcbCnt, before);
  EXPECT_EQ(gimcgInit(o, 0, obj.data(), 40), o);
  EXPECT_EQ(o->type[0], OBJCB_TYPE_NONE);
  EXPECT_EQ(gimcbBufCnt, 0);
  EXPECT_EQ(gimcgDispGet(o, 0), 0);  // operations on an empty slot do nothing

  // Both records in use: nothing changes.
  ASSERT_EQ(gimcgInit(o, 0, obj.data(), static_cast<u32>(obj.size())), o);
  ASSERT_EQ(gimcgInit(o, 1, obj.data(), static_cast<u32>(obj.size())), o);
  EXPECT_EQ(gimcgInit(o, 2, obj.data(), static_cast<u32>(obj.size())), o);
  EXPECT_EQ(o->type[2], OBJCB_TYPE_NONE);
  EXPECT_EQ(gimcgInit(nullptr, 0, obj.data(), static_cast<u32>(obj.size())), nullptr);
  EXPECT_EQ(gimcbBufCnt, 2);
}

TEST_F(GimcgTest, MotionsByItemJumpFirstThenBlend) {
  const Archive a({obj, motion()});
  ObjCb* o = gimcgInitAdd(nullptr, 0, a.grp(), 0);
  ASSERT_NE(o, nullptr);
  GimBoneTag* b = ep(o)->bpIndexp[1];
  gimcgMotShiftSetAdd(o, 0, a.grp(), 1);  // no motion before: jumps to the bind pose
  EXPECT_EQ(b->shift[5], 0);
  EXPECT_FLOAT_EQ(gimcgMotMaxTimeGet(o, 0), 30.0f);
  b->r.z = 0;
  gimcgMotShiftSetAdd(o, 0, a.grp(), 1);  // with one: the next ten walks blend
  EXPECT_EQ(b->shift[5], 1);
  for (int i = 0; i < 10; ++i) gimcgMatrixSet(o, 0);
  EXPECT_FLOAT_EQ(b->r.z, 90.0f);
  EXPECT_EQ(b->shift[5], 0);
  gimcgMotDirectSetAdd(o, 0, a.grp(), 1);
  EXPECT_EQ(b->shift[5], 0);
  EXPECT_FLOAT_EQ(b->r.z, 40.0f);

  const f32 rate = mainCpuFrameRate;
  mainCpuFrameRate = 2.0f;
  gimcgChg(o, 0);
  EXPECT_FLOAT_EQ(gimcgMotTimeGet(o, 0), 2.0f);
  gimcgAnimateSet(o, 0, 2);
  EXPECT_NE(gimcgAnimateGet(o, 0), 0);
  gimcgChg(o, 0);
  EXPECT_FLOAT_EQ(gimcgMotTimeGet(o, 0), 2.0f);
  gimcgAnimateSet(o, 0, 2);
  EXPECT_EQ(gimcgAnimateGet(o, 0), 0);
  mainCpuFrameRate = rate;
}

TEST_F(GimcgTest, TextureItemsReplaceAndRestoreTheFilesOwn) {
  ObjCb* o = fill(nullptr, obj);
  ASSERT_NE(o, nullptr);
  GimEntryPrm* e = ep(o);
  const u32 need = gimBitmapBytes(e->bitmapp);
  ASSERT_GT(need, 0u);
  const Archive a({texItem(3, 16, 4, 4, need), texItem(3, 16, 4, 4, 0)});
  gimcgTexTexSetAdd(o, 0, 0, 0, a.grp(), 1);  // too small for the bitmap
  EXPECT_EQ(e->chgBmpp[0], nullptr);
  gimcgTexTexSetAdd(o, 0, 0, 0, a.grp(), 0);
  EXPECT_EQ(e->chgBmpp[0], a.item(0) + 32);
  EXPECT_EQ(e->chgPltp[0], a.item(0) + 32);
  gimcgTexTexSetAdd(o, 0, 0, 0, -1, 0);
  EXPECT_EQ(e->chgBmpp[0], nullptr);
  EXPECT_EQ(e->chgPltp[0], nullptr);
}

TEST_F(GimcgTest, SwitchesReachTheModelAndItsBones) {
  ObjCb* o = fill(nullptr, obj);
  ASSERT_NE(o, nullptr);
  GimEntryPrm* e = ep(o);
  gimcgDispSet(o, 0, 1);
  EXPECT_EQ(gimcgDispGet(o, 0), 1);
  gimcgDispSet(o, 0, 2);
  EXPECT_EQ(gimcgDispGet(o, 0), 0);
  gimcgDispDrawModeSet(o, 0, 2);
  EXPECT_EQ(e->drawMode, 1);

  e->bpIndexp[1]->zMode = 0;
  gimcgZModeSet(o, 0, -1, 2);  // each bone toggles on its own
  EXPECT_EQ(e->bpIndexp[0]->zMode, 0);
  EXPECT_EQ(e->bpIndexp[1]->zMode, 1);
  EXPECT_EQ(e->bpIndexp[2]->zMode, 0);
  gimcgLightModeSet(o, 0, 1, 256);  // one bone, its child unchanged
  EXPECT_EQ(e->bpIndexp[1]->lightMode, 0);
  EXPECT_EQ(e->bpIndexp[2]->lightMode, 3);
  gimcgLightModeSet(o, 0, 9, 1);  // a bone the model lacks
  gimcgCartoonOutlineSizeSet(o, 0, -1, 0.5f);
  EXPECT_FLOAT_EQ(e->bpIndexp[2]->cartoonOutlineSize, 0.5f);

  ObjCb* t = fill(nullptr, obj);
  ASSERT_NE(t, nullptr);
  gimcgSkeltonHookSet(o, 0, t, 0, 2);
  EXPECT_EQ(e->hookEpp, ep(t));
  EXPECT_EQ(e->hookSkelton, 2);
  gimcgSkeltonHookSet(o, 0, t, 3, 0);  // no model there: the hook is released
  EXPECT_EQ(e->hookEpp, nullptr);

  // Clearing the followed model's slot releases the hook instead of leaving it dangling.
  gimcgSkeltonHookSet(o, 0, t, 0, 2);
  objcbClearCmd(t, 0);
  EXPECT_EQ(e->hookEpp, nullptr);
  gimMatrixEntry(e);  // walks without the freed instance
}
}  // namespace
