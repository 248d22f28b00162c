// Bone matrices: local transform order, the ten-walk blend, mirroring, hooks, skin stacks
// and a tree deeper than the matrix stack.
#include <gtest/gtest.h>

#include <vector>

#include "srcSys/gimsys/gimsys.h"
#include "tests/support/sys_fixture.h"
#include "tools/gimfix/gimwriter.h"

namespace {
using namespace gimfix;

constexpr f32 kDeg = 0.017453292f;

void expectMtxNear(CMtxPtr a, CMtxPtr b) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a[r][c], b[r][c], 1e-4f) << r << "," << c;
}

// acc = acc * m
void mul(MtxPtr acc, CMtxPtr m) {
  Mtx r;
  PSMTXConcat(acc, m, r);
  PSMTXCopy(r, acc);
}

class GimMatrixTest : public SysTest {
 protected:
  void TearDown() override {
    for (GimEntryPrm* e : entries) gimInitObjectClear(e);
    SysTest::TearDown();
  }
  GimEntryPrm* load(std::vector<Bone> bones, bool skinned = false) {
    Object o;
    o.bones = std::move(bones);
    o.orderTsr = std::array<u8, 3>{0, 1, 2};
    o.orderXyz = std::array<u8, 3>{5, 3, 4};
    if (skinned) {
      o.pos = {{0, 0, 0}};
      o.skin = {SkinWeight{}};
    }
    files.push_back(writeObject(o));
    GimEntryPrm* e = gimInitObjectEntry(files.back().data(), static_cast<u32>(files.back().size()));
    entries.push_back(e);
    return e;
  }
  void walk(GimEntryPrm* e, CMtxPtr obj, f32 sc = 1.0f) {
    PSMTXCopy(obj, gimGlobalModelMtx);
    PSMTXIdentity(gimGlobalModelMtxTR);
    ScX = ScY = ScZ = sc;
    gimMatrixEntry(e);
  }
  std::vector<std::vector<u8>> files;
  std::vector<GimEntryPrm*> entries;
};

TEST_F(GimMatrixTest, LocalTransformFollowsTheFileOrderAndIdentityBonesShareTheLevel) {
  GimEntryPrm* e = load(
      {Bone{.t = {1, 2, 3}, .r = {10, 20, 30}, .s = {2, 3, 4}}, Bone{.parent = 0}, Bone{.parent = 1, .t = {0, 5, 0}}});
  ASSERT_NE(e, nullptr);
  Mtx obj, want, m;
  PSMTXTrans(obj, 100, 0, 0);
  walk(e, obj);
  PSMTXCopy(obj, want);
  PSMTXTrans(m, 1, 2, 3), mul(want, m);
  PSMTXRotRad(m, 'z', 30 * kDeg), mul(want, m);
  PSMTXRotRad(m, 'x', 10 * kDeg), mul(want, m);
  PSMTXRotRad(m, 'y', 20 * kDeg), mul(want, m);
  PSMTXScale(m, 2, 3, 4), mul(want, m);
  expectMtxNear(e->bpIndexp[0]->mtx, want);
  expectMtxNear(e->bpIndexp[1]->mtx, want);  // identity bone: its parent's matrix
  PSMTXTrans(m, 0, 5, 0), mul(want, m);
  expectMtxNear(e->bpIndexp[2]->mtx, want);
  EXPECT_EQ(gimMtxCnt, 0);  // every pushed level popped again
  EXPECT_FLOAT_EQ(e->scx, 1.0f);
}

TEST_F(GimMatrixTest, BlendTurnsTheShortWayRoundInTenWalks) {
  GimEntryPrm* e = load({Bone{.r = {0, 0, 350}}});
  ASSERT_NE(e, nullptr);
  GimBoneTag* b = e->bp;
  b->nextr = Vec{0, 0, 10};
  b->t = Vec{0, 0, 0};
  b->nextt = Vec{10, 0, 0};
  b->shift[5] = b->shift[0] = 1;
  b->shift[4] = 1;  // target equals current: ends at once
  Mtx id;
  PSMTXIdentity(id);
  const f32 want[] = {352.0f, 355.6f, 359.92f, 3.952f};
  for (f32 w : want) {
    walk(e, id);
    EXPECT_NEAR(b->r.z, w, 1e-3f);
    EXPECT_EQ(b->shift[4], 0);
  }
  for (int i = 4; i < 10; ++i) {
    walk(e, id);
    EXPECT_TRUE(b->r.z >= 0.0f && b->r.z < 360.0f);
  }
  EXPECT_FLOAT_EQ(b->r.z, 10.0f);
  EXPECT_FLOAT_EQ(b->t.x, 10.0f);
  EXPECT_EQ(b->shift[5], 0);
  EXPECT_EQ(b->shift[0], 0);
}

// A blend towards a huge or infinite angle (a damaged motion) ends instead of looping.
TEST_F(GimMatrixTest, BlendTowardsAHugeAngleEnds) {
  GimEntryPrm* e = load({Bone{}});
  ASSERT_NE(e, nullptr);
  Mtx id;
  PSMTXIdentity(id);
  for (f32 target : {3.0e38f, -1.0e30f, __builtin_inff()}) {
    GimBoneTag* b = e->bp;
    b->r = Vec{0, 0, 0};
    b->nextr = Vec{0, 0, target};
    b->shift[5] = 1;
    for (int i = 0; i < 10; ++i) walk(e, id);
    EXPECT_EQ(b->shift[5], 0) << target;
  }
}

TEST_F(GimMatrixTest, MirrorFlipsTranslationXAndRotationsYAndZ) {
  const Bone pose{.t = {1, 2, 3}, .r = {10, 20, 30}};
  GimEntryPrm* a = load({pose});
  GimEntryPrm* b = load({Bone{.t = {-1, 2, 3}, .r = {10, -20, -30}}});
  ASSERT_TRUE(a && b);
  a->bp->mirrorX = 1;
  Mtx id;
  PSMTXIdentity(id);
  walk(a, id);
  walk(b, id);
  expectMtxNear(a->bp->mtx, b->bp->mtx);
}

TEST_F(GimMatrixTest, HookedModelFollowsTheTargetBone) {
  GimEntryPrm* body = load({Bone{.t = {0, 1, 0}}, Bone{.parent = 0, .r = {0, 90, 0}}});
  GimEntryPrm* item = load({Bone{.t = {0, 0, 2}}});
  ASSERT_TRUE(body && item);
  Mtx obj, other, want, m;
  PSMTXScale(obj, 2, 2, 2);
  PSMTXTrans(m, 5, 0, 0);
  mul(m, obj);
  PSMTXCopy(m, obj);
  walk(item, obj, 2.0f);             // records the item's own scale
  gimSkeltonHookSet(item, body, 7);  // the body has no bone 7
  EXPECT_EQ(item->hookEpp, nullptr);
  gimSkeltonHookSet(item, body, 1);
  walk(body, obj, 2.0f);
  PSMTXTrans(other, -50, 0, 0);  // the item's own object matrix is ignored while hooked
  walk(item, other, 9.0f);
  PSMTXCopy(body->bpIndexp[1]->mtx, want);
  PSMTXTrans(m, 0, 0, 2), mul(want, m);
  expectMtxNear(item->bp->mtx, want);
  EXPECT_FLOAT_EQ(ScX, 2.0f);
  gimSkeltonHookSet(item, nullptr, 0);
  walk(item, other);
  EXPECT_NEAR(item->bp->mtx[0][3], -50.0f, 1e-4f);
}

// A hook onto a bone the target does not have is refused and leaves the hook as it was;
// the walk then never looks for the missing bone.
TEST_F(GimMatrixTest, HookOntoABoneTheTreeDoesNotHoldIsRefused) {
  // Record 2 is in the file, but no bone names it as a child: the tree does not link it.
  GimEntryPrm* body = load({Bone{.t = {0, 1, 0}}, Bone{.parent = 0, .t = {3, 0, 0}}, Bone{.t = {9, 9, 9}}});
  GimEntryPrm* item = load({Bone{}});
  ASSERT_TRUE(body && item);
  ASSERT_EQ(body->skeltonNum, 3);
  ASSERT_EQ(body->bpIndexp[2], nullptr);
  for (s32 bone : {2, 3, -1}) {
    SCOPED_TRACE(bone);
    gimSkeltonHookSet(item, nullptr, 0);
    gimSkeltonHookSet(item, body, bone);
    EXPECT_EQ(item->hookEpp, nullptr);
    gimSkeltonHookSet(item, body, 1);
    gimSkeltonHookSet(item, body, bone);  // the earlier hook stays
    EXPECT_EQ(item->hookEpp, body);
    EXPECT_EQ(item->hookSkelton, 1);
  }
  Mtx id;
  PSMTXIdentity(id);
  walk(body, id);
  walk(item, id);
  EXPECT_NEAR(item->bp->mtx[0][3], 3.0f, 1e-4f);
}

TEST_F(GimMatrixTest, SkinStacksRunThroughJointsOnly) {
  GimEntryPrm* e = load({Bone{.t = {1, 0, 0}, .skintype = 44}, Bone{.parent = 0, .t = {0, 1, 0}, .skintype = 44},
                         Bone{.parent = 1, .t = {0, 0, 1}}},
                        true);
  ASSERT_NE(e, nullptr);
  Mtx obj, want, m;
  PSMTXTrans(obj, 100, 0, 0);
  walk(e, obj);
  // Joints: relative to the model root, not the object matrix.
  PSMTXTrans(want, 1, 1, 0);
  PSMTXConcat(want, e->bpIndexp[1]->mtxSkinRestTR, m);
  expectMtxNear(e->bpIndexp[1]->mtxSkinTSR, m);
  // Any other bone: identity times its rest matrix.
  expectMtxNear(e->bpIndexp[2]->mtxSkinTSR, e->bpIndexp[2]->mtxSkinRestTR);
  EXPECT_NEAR(e->bpIndexp[2]->mtx[0][3], 101.0f, 1e-4f);
}

TEST_F(GimMatrixTest, TreeDeeperThanTheStackStaysInside) {
  std::vector<Bone> chain;
  for (s32 i = 0; i < 25; ++i) chain.push_back(Bone{.parent = i - 1, .t = {1, 0, 0}});
  GimEntryPrm* e = load(chain);
  ASSERT_NE(e, nullptr);
  Mtx id;
  PSMTXIdentity(id);
  walk(e, id);
  for (s32 i = 0; i < GIM_MTX_STACK - 1; ++i)
    EXPECT_FLOAT_EQ(e->bpIndexp[i]->mtx[0][3], static_cast<f32>(i) + 1.0f) << i;
  // Past the stack each bone still moves by its own step from the last level.
  EXPECT_FLOAT_EQ(e->bpIndexp[24]->mtx[0][3], GIM_MTX_STACK * 1.0f);
  EXPECT_EQ(gimMtxCnt, 0);
}
}  // namespace
