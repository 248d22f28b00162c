// Model drawing: pass filter, forced alpha, mirrored faces and skinning fallbacks.
#include <gtest/gtest.h>

#include <vector>

#include "host.h"
#include "srcSys/gimsys/gimdisp.h"
#include "srcSys/syssub/gpview.h"
#include "tests/support/sys_fixture.h"
#include "tools/gimfix/gimwriter.h"

namespace {
using namespace gimfix;

class GimDispTest : public SysTest {
 protected:
  void TearDown() override {
    for (GimEntryPrm* e : entries) gimInitObjectClear(e);
    SysTest::TearDown();
  }
  Object triangle(s32 opaXlu = 13) {
    Object o;
    o.bones = {Bone{.model = 0}};
    o.pos = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    o.nml = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    o.col = {{10, 20, 30, 255}};
    o.models = {Model{.opaXlu = opaXlu, .groups = {FaceGroup{.verts = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}}}}}};
    return o;
  }
  GimEntryPrm* load(const Object& o) {
    files.push_back(writeObject(o));
    GimEntryPrm* e = gimInitObjectEntry(files.back().data(), static_cast<u32>(files.back().size()));
    EXPECT_NE(e, nullptr);
    entries.push_back(e);
    PSMTXIdentity(gimGlobalModelMtx);
    PSMTXIdentity(gimGlobalModelMtxTR);
    ScX = ScY = ScZ = 1.0f;
    PSMTXIdentity(gpInfop->view);
    gimMatrixEntry(e);
    return e;
  }
  std::vector<HostGxPrimitive> draw(GimEntryPrm* e, s32 pass) {
    const size_t before = hostGxPending().size();
    gimGlobalDispOpaXluSet(pass);
    gimDispEntry(e);
    return {hostGxPending().begin() + static_cast<long>(before), hostGxPending().end()};
  }
  std::vector<std::vector<u8>> files;
  std::vector<GimEntryPrm*> entries;
};

TEST_F(GimDispTest, OpaqueModelDrawsOnlyInTheOpaquePassWithFileData) {
  GimEntryPrm* e = load(triangle());
  auto opa = draw(e, 1);
  ASSERT_EQ(opa.size(), 1u);
  EXPECT_EQ(opa[0].type, GX_TRIANGLES);
  ASSERT_EQ(opa[0].vertices.size(), 3u);
  EXPECT_EQ(opa[0].vertices[1].pos[0], 1.0f);
  EXPECT_EQ(opa[0].vertices[1].nrm[2], 1.0f);
  EXPECT_EQ(opa[0].vertices[2].color[1], 20);
  EXPECT_EQ(opa[0].state.numTevStages, 1);
  EXPECT_EQ(opa[0].state.tev[0].op, GX_PASSCLR);
  EXPECT_TRUE(draw(e, 2).empty());
  gimDispOnOffSet(e, 1);
  EXPECT_TRUE(draw(e, 1).empty());
}

TEST_F(GimDispTest, ForcedAlphaDrawsOnlyTranslucentWithNormalBlending) {
  Object o = triangle();
  o.models[0].alphaMode = 16;
  GimEntryPrm* e = load(o);
  e->bp->forceAlphaRun = 1;
  e->bp->forceAlpha = 255;
  EXPECT_TRUE(draw(e, 1).empty());
  auto xlu = draw(e, 2);
  ASSERT_EQ(xlu.size(), 1u);
  EXPECT_EQ(xlu[0].state.blendDst, GX_BL_INVSRCALPHA);
}

TEST_F(GimDispTest, HalfAlphaValueTruncatesTheVertexAlpha) {
  GimEntryPrm* e = load(triangle(0));
  e->bp->alphaValue = 0.5f;
  auto xlu = draw(e, 2);
  ASSERT_EQ(xlu.size(), 1u);
  EXPECT_EQ(xlu[0].vertices[0].color[3], 127);
  EXPECT_EQ(xlu[0].vertices[0].color[0], 10);
}

TEST_F(GimDispTest, MirroredBoneReversesFacesAndNegatesXOnce) {
  GimEntryPrm* e = load(triangle());
  e->bp->mirrorX = 1;
  for (int round = 0; round < 2; ++round) {
    auto opa = draw(e, 1);
    ASSERT_EQ(opa.size(), 1u);
    EXPECT_EQ(opa[0].vertices[0].pos[1], 1.0f);   // position 2 first
    EXPECT_EQ(opa[0].vertices[1].pos[0], -1.0f);  // position 1, mirrored
  }
}

TEST_F(GimDispTest, SkinnedVertexWithoutWeightKeepsItsFilePosition) {
  Object o = triangle();
  o.bones[0].skintype = 43;
  o.skin = {SkinWeight{.weight = {0, 0, 0, 0}}, SkinWeight{}, SkinWeight{}};
  GimEntryPrm* e = load(o);
  for (s32 mode : {0, 1}) {
    gimDispDrawModeSet(e, mode);
    auto opa = draw(e, 1);
    ASSERT_EQ(opa.size(), 1u);
    EXPECT_EQ(opa[0].vertices[1].pos[0], 1.0f);
    EXPECT_EQ(e->modPosp[0].calcFlag, 1);
  }
}

}  // namespace
