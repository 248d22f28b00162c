// Model instances: loading object files, bone trees, refusal of damaged files, start-up.
#include <gtest/gtest.h>

#include <functional>

#include "common/byteorder.h"
#include "platform/include/gx.h"
#include "platform/include/host.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/gimsys/gimfile.h"
#include "srcSys/gimsys/gimsys.h"
#include "tests/support/sys_fixture.h"
#include "tools/gimfix/gimwriter.h"

namespace {
using namespace gimfix;

// Root with two children; the first child has a triangle model.
Object twoArms() {
  Object o;
  // Bones are named by index: both arms give bone 0 as parent, and the first arm also shows model
  // 0. The tests count on this order, with index 1 as the translated arm and index 2 as the one
  // turned 90 degrees about y.
  o.bones = {Bone{}, Bone{.parent = 0, .model = 0, .t = {1, 2, 3}}, Bone{.parent = 0, .r = {0, 90, 0}}};
  o.pos = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  o.nml = {{0, 0, 1}};
  o.col = {{255, 0, 0, 255}};
  // The first number of each vertex picks a position, here 0, 1 and 2 of the three above, so an
  // index such as 7 is out of range. The group names no texture or palette.
  o.models = {Model{.groups = {FaceGroup{.verts = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}}}}}};
  return o;
}

class GimTest : public SysTest {
 protected:
  // Many callers pass a temporary vector that is gone by the time they read the entry, so these
  // tests rely on the entry not pointing into the caller's bytes.
  GimEntryPrm* load(const std::vector<u8>& f) { return gimInitObjectEntry(f.data(), static_cast<u32>(f.size())); }
};

TEST_F(GimTest, BuildsTheBoneTreeWithDefaults) {
  Object o = twoArms();
  o.scale = -2;
  o.orderTsr = {{1, 0, 2}};
  o.orderXyz = {{5, 3, 4}};
  const std::vector<u8> f = writeObject(o);
  GimEntryPrm* e = load(f);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->skeltonNum, 3);
  EXPECT_EQ(e->scale, -2.0f);
  EXPECT_EQ(e->orderTsr[0], 1);
  EXPECT_EQ(e->orderTsr[1], 0);
  EXPECT_EQ(e->orderTsr[2], 2);
  EXPECT_EQ(e->orderXyz[0], 5);
  EXPECT_EQ(e->boneOrder, -1);
  ASSERT_EQ(e->bp->childcnt, 2);
  // The child list and the index table must lead to the same bone object, not to two copies, or a
  // change made through one would not be seen through the other.
  GimBoneTag* arm = e->bp->children[0];
  EXPECT_EQ(arm, e->bpIndexp[1]);
  EXPECT_EQ(arm->parent, e->bp);
  EXPECT_EQ(arm->model, 0);
  // The file's translation {1, 2, 3} fills both t and nextt, so y is 2 in the one and z is 3 in
  // the other.
  EXPECT_EQ(arm->t.y, 2.0f);
  EXPECT_EQ(arm->nextt.z, 3.0f);
  EXPECT_EQ(e->bp->children[1]->r.y, 90.0f);
  // The fixture sets none of the values from here to the outline size, so they are defaults that
  // do not depend on what twoArms() chooses.
  EXPECT_EQ(arm->morphValue[3], 999999.0f);
  EXPECT_EQ(arm->morphWeight[0], -1);
  EXPECT_EQ(arm->alphaValue, 1.0f);
  EXPECT_EQ(arm->zMode, 1);
  EXPECT_EQ(arm->lightMode, 3);
  EXPECT_EQ(arm->cartoonOutlineSize, 0.1f);
  EXPECT_EQ(e->modPosNum, 3);
  EXPECT_EQ(gimModVecGet(e->modPosp[1].t).x, 1.0f);
  EXPECT_EQ(e->modColp[0], 255);
  // Without skin weights or bitmaps in the file these tables stay null, so code that uses them has
  // to test the pointer first.
  EXPECT_EQ(e->skinweightp, nullptr);
  EXPECT_EQ(e->chgBmpp, nullptr);
  gimInitObjectClear(e);
}

TEST_F(GimTest, WithoutScaleChunkScaleIsZeroAndOrdersAreZero) {
  // The fixture sets neither a scale nor the orders. The entry then reports 0 for the scale, not
  // 1.
  GimEntryPrm* e = load(writeObject(twoArms()));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->scale, 0.0f);
  EXPECT_EQ(e->orderTsr[2], 0);
  gimInitObjectClear(e);
}

// Byte positions inside the file of twoArms(): found from the directory.
u32 chunkOfs(const std::vector<u8>& f, s16 type) {
  // The directory starts at byte 8 with entries of 8 bytes: a 16-bit type, a 16-bit field and a
  // 32-bit offset from the start of the file. The second entry therefore has its type at byte 16
  // and its offset at byte 20. The loop has no bound of its own and needs a directory that ends
  // with type 0.
  for (u32 at = 8;; at += 8) {
    if (bes16(&f[at]) == type) return be32(&f[at + 4]);
    if (bes16(&f[at]) == 0) return 0;
  }
}

TEST_F(GimTest, RefusesDamagedObjectFiles) {
  const std::vector<u8> good = writeObject(twoArms());
  // Bone records are 80 bytes apart, with the model index at byte 0, the sibling link at 72 and
  // the child link at 76. The links are relative to the bone that holds them: -1 as sibling of
  // bone 2 leads back to bone 1, and 1 as child of bone 1 leads to bone 2, which the root already
  // owns.
  const u32 sk = chunkOfs(good, 2), model = chunkOfs(good, 1);
  // The first word of the model chunk is the file offset of a face block, which opens with its
  // 16-bit group count. The first vertex lies 2 + 26 bytes in and each vertex takes 8, so 2 + 26 +
  // 8 is the position index of the second vertex.
  const u32 subp = be32(&good[model]);
  // A case may change the bytes or just the size passed on. A size of 24 covers the 8 bytes before
  // the directory and two entries, so the end mark falls outside it.
  struct Case {
    const char* what;
    std::function<void(std::vector<u8>&, u32&)> damage;
  } cases[] = {
      {"truncated", [](std::vector<u8>&, u32& size) { size -= 40; }},
      {"directory without end", [](std::vector<u8>&, u32& size) { size = 24; }},
      {"skeleton past the end", [&](std::vector<u8>& f, u32&) { putBe16(&f[8 + 8 * 1 + 2], 30000); }},
      {"child out of range", [&](std::vector<u8>& f, u32&) { putBe32(&f[sk + 76], 9); }},
      {"sibling loops back", [&](std::vector<u8>& f, u32&) { putBe32(&f[sk + 2 * 80 + 72], static_cast<u32>(-1)); }},
      {"bone shared twice", [&](std::vector<u8>& f, u32&) { putBe32(&f[sk + 80 + 76], 1); }},
      {"missing model", [&](std::vector<u8>& f, u32&) { putBe32(&f[sk + 80], 5); }},
      {"face block outside", [&](std::vector<u8>& f, u32&) { putBe32(&f[model], 0x7FFFFFF0); }},
      {"vertex index out of range", [&](std::vector<u8>& f, u32&) { putBe16(&f[subp + 2 + 26 + 8], 7); }},
      {"group count too big", [&](std::vector<u8>& f, u32&) { putBe16(&f[subp], 40); }},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so a refusal can come from its own damage alone.
    std::vector<u8> f = good;
    u32 size = static_cast<u32>(f.size());
    c.damage(f, size);
    EXPECT_EQ(gimInitObjectEntry(f.data(), size), nullptr) << c.what;
  }
  // The good file still loads after all the refusals (nothing leaked into the heap's way).
  GimEntryPrm* e = load(good);
  EXPECT_NE(e, nullptr);
  gimInitObjectClear(e);
}

// A damaged file is named once, however many instances are made of it, each from its own
// copy; another damaged file is named too.
TEST_F(GimTest, ADamagedFileIsNamedOnce) {
  Object o = twoArms();
  o.scale = 77;  // bytes of its own: no other test has named this file
  std::vector<u8> f = writeObject(o);
  putBe32(&f[chunkOfs(f, 2) + 80], 5);  // a bone names a missing model
  // The copy has the same bytes at another address, so a file already named has to be recognised
  // by its content and not by its pointer.
  const std::vector<u8> copy = f;
  // This file inherits the bad model index and gets a bad directory as well. The message expected
  // for it is the directory's, so that check has to come before the one on the bones.
  std::vector<u8> other = f;
  putBe16(&other[8 + 8 * 1 + 2], 30000);  // the skeleton runs past the end
  testing::internal::CaptureStderr();
  EXPECT_EQ(load(f), nullptr);
  EXPECT_EQ(load(copy), nullptr);
  EXPECT_EQ(load(other), nullptr);
  // The first file returns after a different one was named, so remembering just the latest file
  // would not be enough.
  EXPECT_EQ(load(f), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "gim: damaged object file: bone names a missing model\n"
            "gim: damaged object file: chunk directory or array outside the file\n");
}

TEST_F(GimTest, RefusesUntexturedObjectWithoutSkeleton) {
  Object o = twoArms();
  // Positions, normals and colours stay in the file, so geometry without bones and without bitmaps
  // is what gets refused.
  o.bones.clear();
  o.models.clear();
  EXPECT_EQ(load(writeObject(o)), nullptr);
}

TEST_F(GimTest, TexturedGroupsNeedValidBitmapAndPalette) {
  Object o = twoArms();
  o.tex = {{0, 0}};
  o.bitmaps = {Bitmap{.type = 41, .pixelsize = 8, .width = 8, .height = 8}};
  o.palettes = 1;
  o.models[0].groups[0].tex = 0;
  o.models[0].groups[0].plt = 0;
  GimEntryPrm* e = load(writeObject(o));
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->chgBmpp, nullptr);
  // The table exists once the file has a bitmap, but its entry is null until a replacement is set.
  EXPECT_EQ(e->chgBmpp[0], nullptr);
  // The address merely has to be recognisable, as the test compares the pointer and never reads a
  // picture through it.
  gimObjectTexImgSet(e, 0, e->baseobj + 64);
  EXPECT_EQ(e->chgBmpp[0], e->baseobj + 64);
  gimObjectTexImgSet(e, 5, e->baseobj);  // past the table: ignored
  gimObjectTexImgSet(e, 0, nullptr);
  EXPECT_EQ(e->chgBmpp[0], nullptr);
  gimInitObjectClear(e);
  o.models[0].groups[0].plt = 0xFFFF;  // colour-indexed texture without a palette
  EXPECT_EQ(load(writeObject(o)), nullptr);
  // The palette is made valid again so that texture 3, with a single bitmap in the file, is the
  // one thing wrong.
  o.models[0].groups[0].plt = 0;
  o.models[0].groups[0].tex = 3;
  EXPECT_EQ(load(writeObject(o)), nullptr);
}

TEST_F(GimTest, TexImgSetWithoutBitmapsDoesNothing) {
  GimEntryPrm* e = load(writeObject(twoArms()));
  ASSERT_NE(e, nullptr);
  // There is no replacement table here, so both setters must notice that before they use the
  // index.
  gimObjectTexImgSet(e, 0, e->baseobj);
  gimObjectTexPltSet(e, 0, e->baseobj);
  EXPECT_EQ(e->chgBmpp, nullptr);
  gimInitObjectClear(e);
}

TEST_F(GimTest, SkinWeightsBuildInverseBindMatricesAndAreChecked) {
  Object o = twoArms();
  o.bones[1].restPos = {0, 5, 0};
  o.bones[1].skintype = 44;
  o.skin = {SkinWeight{}, SkinWeight{.bone = {1, 0, 0, 0}}, SkinWeight{}};
  o.nml = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  GimEntryPrm* e = load(writeObject(o));
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->skinweightp, nullptr);
  // The rest position {0, 5, 0} is undone by a translation of -5 in y. The second matrix leaves
  // the translation out and has 0 in the same place.
  EXPECT_FLOAT_EQ(e->bpIndexp[1]->mtxSkinRestTR[1][3], -5.0f);
  EXPECT_FLOAT_EQ(e->bpIndexp[1]->mtxSkinRestR[1][3], 0.0f);
  gimInitObjectClear(e);
  // The three bones have indices 0 to 2, so 3 is the first one that must be refused.
  o.skin[2].bone[0] = 3;  // no such bone
  EXPECT_EQ(load(writeObject(o)), nullptr);
}

TEST_F(GimTest, ToonRampAndDisplayDefaults) {
  gimInitSystem();
  // The checks sit at the ends of the ramp's runs: 0 to 383, 384 to 507 and 508 to 511. The
  // entries are read through be16 because they are kept in big-endian order.
  EXPECT_EQ(be16(&gimCartoonData[0]), 0x4208);
  EXPECT_EQ(be16(&gimCartoonData[383]), 0x4208);
  EXPECT_EQ(be16(&gimCartoonData[384]), 0xFFDF);
  EXPECT_EQ(be16(&gimCartoonData[507]), 0xFFDF);
  EXPECT_EQ(be16(&gimCartoonData[508]), 0);
  EXPECT_EQ(be16(&gimCartoonData[511]), 0);
  EXPECT_EQ(gimDispFogNear, 1024.0f);
  EXPECT_EQ(gimDispFogColorA, 255);
  gimGlobalDispOpaXluSet(2);
  EXPECT_EQ(gimDispOpaXlu, 2);
  // The order is switch, near, far, then red, green, blue and alpha, so far is 20 and blue is 3.
  gimGlobalDispFogSet(1, 10, 20, 1, 2, 3, 4);
  EXPECT_EQ(gimDispFog, 1);
  EXPECT_EQ(gimDispFogFar, 20.0f);
  EXPECT_EQ(gimDispFogColorB, 3);
}

TEST_F(GimTest, FogRunsBetweenTheScreensPlanesWithItsRangeAdjustment) {
  // The fog takes its near and far planes, 20 and 40000, from the current projection, and its
  // range table from that projection and the scissor width. Both have to be set before the fog is.
  gpViewProjectionMtxSet(2, 45.0f, 1.3333334f, 20.0f, 40000.0f);
  gpInfop->scissorWidth = 320;
  gimGlobalDispFogSet(1, 100.0f, 900.0f, 10, 20, 30, 40);
  const HostGxState& s = hostGxState();
  EXPECT_EQ(s.fogType, GX_FOG_PERSP_LIN);
  EXPECT_EQ(s.fogStart, 100.0f);
  EXPECT_EQ(s.fogEnd, 900.0f);
  EXPECT_EQ(s.fogNear, 20.0f);
  EXPECT_EQ(s.fogFar, 40000.0f);
  EXPECT_EQ(s.fogColor.g, 20);
  EXPECT_EQ(s.fogRangeAdj, 1);
  EXPECT_EQ(s.fogRangeCenter, 240);
  GXFogAdjTable want;
  // The expected table is built by the library from the same width and the projection of screen 2,
  // so the comparison can be exact.
  GXInitFogAdjTable(&want, 320, gpInfop->projection[2]);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s.fogAdjTable.r[i], want.r[i]) << i;
  gimGlobalDispFogSet(0, 100.0f, 900.0f, 10, 20, 30, 40);
  EXPECT_EQ(hostGxState().fogType, GX_FOG_NONE);
}
}  // namespace
