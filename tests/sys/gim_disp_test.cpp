// Model drawing: pass filter, forced alpha, mirrored faces, skinning fallbacks, display
// lists, light modes, highlights, reflection, toon shading and outlines.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/include/host.h"
#include "srcSys/gimsys/gimdisp.h"
#include "srcSys/gimsys/gimfile.h"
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
    // Identity matrices and unit scales make model, world and view coordinates the same, so the
    // tests can state expected values straight from the file. They are set before gimMatrixEntry
    // so that values left by an earlier test do not get into its matrices.
    PSMTXIdentity(gimGlobalModelMtx);
    PSMTXIdentity(gimGlobalModelMtxTR);
    ScX = ScY = ScZ = 1.0f;
    PSMTXIdentity(gpInfop->view);
    gimMatrixEntry(e);
    return e;
  }
  std::vector<HostGxPrimitive> draw(GimEntryPrm* e, s32 pass) {
    // Drawn primitives pile up in one list, so the size before the call marks where this draw
    // begins. Pass 1 is the opaque one and 2 the translucent one.
    const size_t before = hostGxPending().size();
    gimGlobalDispOpaXluSet(pass);
    gimDispEntry(e);
    return {hostGxPending().begin() + static_cast<long>(before), hostGxPending().end()};
  }
  // The triangle with a 4 x 4 RGB 5:6:5 texture.
  Object texturedTriangle() {
    Object o = triangle();
    o.tex = {{0, 0}, {4096, 0}, {0, 4096}};
    o.bitmaps = {Bitmap{}};
    o.models[0].groups[0].tex = 0;
    return o;
  }
  // Row r of a texture matrix times (v, 1).
  static f32 row(const f32 m[3][4], int r, const Vec& v) {
    return m[r][0] * v.x + m[r][1] * v.y + m[r][2] * v.z + m[r][3];
  }
  // Loaded models keep pointing into the file bytes, so the files must outlive them. Growing the
  // outer vector moves the inner ones, and a moved vector keeps its buffer, so earlier pointers
  // stay valid.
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
  // An alpha of 255 is fully opaque, yet forcing it still takes the model out of the opaque pass
  // and into the translucent one, with normal blending in place of what alphaMode asks for.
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
  // Mirroring x turns the winding round, so the corners are sent as 2, 1, 0 to keep the front face
  // in front. The second round catches a negation applied to its own earlier result, which would
  // give +1.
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
  // Weights adding up to 0 leave nothing to blend, so position 0 falls back on the file. Its
  // calcFlag must still read 1, in both draw modes.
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

TEST_F(GimDispTest, DrawModeOneRunsTheDisplayListOverTheComputedArrays) {
  GimEntryPrm* e = load(triangle());
  e->bp->mirrorX = 1;        // positions and normals from the computed arrays
  e->bp->forceColorRun = 1;  // colours from the computed copy
  // These values are planted after loading and match nothing in the file, so seeing them proves
  // that the list reads the computed arrays and that they are not computed again first. Corner 1
  // is the middle one, which reversing the face leaves in place. modColp[3] is the alpha of colour
  // 0.
  gimModVecSet(&e->modPosp[1].t, Vec{5, 6, 7});
  e->modColp[3] = 99;
  gimDispDrawModeSet(e, 1);
  const u32 lists = hostGxCounters().displayLists;
  auto opa = draw(e, 1);
  EXPECT_EQ(hostGxCounters().displayLists, lists + 1);
  ASSERT_EQ(opa.size(), 1u);
  ASSERT_EQ(opa[0].vertices.size(), 3u);
  EXPECT_EQ(opa[0].vertices[1].pos[0], 5.0f);
  EXPECT_EQ(opa[0].vertices[1].pos[2], 7.0f);
  EXPECT_EQ(opa[0].vertices[0].color[3], 99);
}

TEST_F(GimDispTest, DisplayListNamingAMissingPositionIsRefused) {
  files.push_back(writeObject(triangle()));
  std::vector<u8>& f = files.back();
  GimEntryPrm* e = gimInitObjectEntry(f.data(), static_cast<u32>(f.size()));
  ASSERT_NE(e, nullptr);
  GimFaceGroup g;
  const u8* block = e->baseobj + be32(e->modelp + GIM_MD_SUBP);
  ASSERT_NE(gimReadFaceGroup(e->baseobj, e->objSize, block + 2, &g), nullptr);
  // A draw command starts with one byte of opcode and two of vertex count, so the first index sits
  // at +3. The undamaged file is loaded once just to find that place.
  const size_t at = static_cast<size_t>(g.dl - f.data()) + 3;  // first position index
  // Cleared before the bytes change, because the instance points into them. The refusal must then
  // come at load, before a draw could read past the positions.
  gimInitObjectClear(e);
  f[at] = 0;
  f[at + 1] = 3;  // three positions: index 3 is past them
  EXPECT_EQ(gimInitObjectEntry(f.data(), static_cast<u32>(f.size())), nullptr);
}

// Light 0 on the viewer's axis: the half-angle is the view axis, so a normal facing the
// viewer reads the ramp's bright end (s = 1) and one at right angles s = 1 - k.
TEST_F(GimDispTest, RampHighlightOfAnUntexturedGroupIsDrawnAtTheHalfAngle) {
  gpLightBuf[0].x = 0, gpLightBuf[0].y = 0, gpLightBuf[0].z = 100;
  GimEntryPrm* e = load(triangle());
  e->bp->hiliteMode = 1;  // ramp 9, spread 0.5
  for (s32 mode : {0, 1}) {
    gimDispDrawModeSet(e, mode);
    auto opa = draw(e, 1);
    ASSERT_EQ(opa.size(), 1u) << mode;
    ASSERT_EQ(opa[0].vertices.size(), 3u);
    const HostGxState& st = opa[0].state;
    EXPECT_EQ(st.numTexGens, 2);
    EXPECT_EQ(st.texGen[1].src, GX_TG_NRM);
    EXPECT_EQ(st.texGen[1].mtx, GX_TEXMTX0 + 3);
    EXPECT_EQ(st.numTevStages, 2);
    EXPECT_EQ(st.tev[1].op, GX_DECAL);
    // k is 3.58 here: a normal along the axis gives s = 1, and one at right angles 1 - 3.58 =
    // -2.58, beyond the ramp's dark end.
    const f32 k = 0.43f + 6.3f * 0.5f;
    EXPECT_NEAR(row(st.texMtx[1], 0, Vec{0, 0, 1}), 1.0f, 1e-5);
    EXPECT_NEAR(row(st.texMtx[1], 0, Vec{1, 0, 0}), 1.0f - k, 1e-5);
    EXPECT_EQ(hostGxTexel(st.texMap[1], 15, 2).a, 255);  // ramp 9
    EXPECT_EQ(hostGxTexel(st.texMap[1], 0, 0).a, 0);
    EXPECT_EQ(hostGxTexel(st.texMap[1], 7, 3).a, 129);
  }
}

TEST_F(GimDispTest, SpecularHighlightAddsChannelOneInScreenForm) {
  GimEntryPrm* e = load(triangle());
  e->bp->hiliteMode = 2;
  auto opa = draw(e, 1);
  ASSERT_EQ(opa.size(), 1u);
  const HostGxState& st = opa[0].state;
  EXPECT_EQ(st.numChans, 2);
  EXPECT_EQ(st.chanCtrl[GX_COLOR1].attnFn, GX_AF_SPEC);
  EXPECT_EQ(st.numTevStages, 2);
  EXPECT_EQ(st.tev[1].color, GX_COLOR1A1);
  // TEV mixes the first two inputs by the third and adds the fourth, so this is prev * (1 - spec)
  // + spec. Half on half gives 0.75, and the result cannot pass 1.
  const GXTevColorArg screen[4] = {GX_CC_CPREV, GX_CC_ONE, GX_CC_RASC, GX_CC_ZERO};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(st.tev[1].colorIn[i], screen[i]);
  EXPECT_EQ(gpLightBuf[0].status, 3);
}

// A normal along x looks at the right edge of the picture, one along y at its top.
TEST_F(GimDispTest, ReflectionMapsTheViewNormalOntoThePicture) {
  GimEntryPrm* e = load(texturedTriangle());
  e->bp->reflectionMode = 1;
  auto opa = draw(e, 1);
  ASSERT_EQ(opa.size(), 1u);
  const HostGxState& st = opa[0].state;
  EXPECT_EQ(st.texGen[0].src, GX_TG_NRM);
  EXPECT_EQ(st.texGen[0].normalize, 1);
  ASSERT_EQ(st.texGen[0].postMtx, GX_PTTEXMTX0);
  for (const auto& [n, s, t] : {std::tuple{Vec{1, 0, 0}, 1.0f, 0.5f}, std::tuple{Vec{0, 1, 0}, 0.5f, 0.0f}}) {
    // The texture matrix turns the normal, then the post matrix maps -1..1 to 0..1 with t running
    // downwards: (1, 0, 0) gives s = 0.5 + 0.5 = 1, and (0, 1, 0) gives t = 0.5 - 0.5 = 0.
    const Vec v{row(st.texMtx[0], 0, n), row(st.texMtx[0], 1, n), row(st.texMtx[0], 2, n)};
    EXPECT_NEAR(row(st.ptTexMtx[0], 0, v), s, 1e-6);
    EXPECT_NEAR(row(st.ptTexMtx[0], 1, v), t, 1e-6);
  }
}

TEST_F(GimDispTest, ToonShadingBandsByTheLitRedAndLeavesLightZerosColour) {
  gimInitSystem();
  gpLightBuf[0].r = 200, gpLightBuf[0].g = 100, gpLightBuf[0].b = 50;
  GimEntryPrm* e = load(texturedTriangle());
  e->bp->cartoonShade = 1;
  auto opa = draw(e, 1);
  ASSERT_EQ(opa.size(), 1u);
  const HostGxState& st = opa[0].state;
  EXPECT_EQ(st.chanCtrl[GX_COLOR0].diffFn, GX_DF_SIGN);
  // The lit colour serves as the texture coordinate: SRTG takes s from red and t from green. The
  // light sent to the hardware has no green, so green stays at the ambient 16 and t picks one
  // fixed row, while red chooses the band.
  EXPECT_EQ(st.chanAmbColor[0].r, 200);
  EXPECT_EQ(st.chanAmbColor[0].g, 16);
  EXPECT_EQ(st.chanMatColor[0].g, 255);
  EXPECT_EQ(st.lights[0].color.g, 0);
  EXPECT_EQ(st.texGen[1].func, GX_TG_SRTG);
  EXPECT_EQ(st.texGen[1].src, GX_TG_COLOR0);
  // The ramp: dark grey below 3/4 of the width, white above.
  EXPECT_EQ(hostGxTexel(st.texMap[1], 95, 2).r, 66);
  EXPECT_EQ(hostGxTexel(st.texMap[1], 96, 2).r, 255);
  EXPECT_EQ(gpLightBuf[0].g, 100);
}

TEST_F(GimDispTest, OutlinePushesTheHullOutWithFrontFacesCulled) {
  GimEntryPrm* e = load(triangle());
  e->bp->cartoonOutlineMode = 1;  // width 0.1: one unit along the normal
  // The model is drawn first, then the hull, whose corners move from z 0 to z 1 along their
  // normals. With front faces culled only the far side of the hull remains, which shows as a rim
  // around the model.
  auto opa = draw(e, 1);
  ASSERT_EQ(opa.size(), 2u);
  EXPECT_EQ(opa[0].vertices[1].pos[2], 0.0f);
  const HostGxPrimitive& hull = opa[1];
  EXPECT_EQ(hull.state.cullMode, GX_CULL_FRONT);
  ASSERT_EQ(hull.vertices.size(), 3u);
  EXPECT_EQ(hull.vertices[1].pos[0], 1.0f);
  EXPECT_EQ(hull.vertices[1].pos[2], 1.0f);
  EXPECT_EQ(hull.vertices[1].color[0], 0);
  EXPECT_EQ(hull.vertices[1].color[3], 255);
  // The cull mode has to be put back, or what is drawn next would lose its front faces.
  EXPECT_EQ(hostGxState().cullMode, GX_CULL_BACK);
}

TEST_F(GimDispTest, EveryLightModeSetsItsChannelsInFull) {
  Object o = triangle();
  o.models[0].groups[0].acol = {1, 2, 3, 4};
  GimEntryPrm* e = load(o);
  struct Case {
    u8 mode;
    u8 chans, lit;
    GXAttnFn attn;
    GXColor amb;
  };
  // One instance runs through the cases in order, so state left by one mode meets the next. Mode 7
  // has to stay after 5: it must end with 1 channel although 5 has just set 2.
  const Case cases[] = {
      {2, 1, 1, GX_AF_NONE, {1, 2, 3, 4}},      {3, 1, 1, GX_AF_NONE, {1, 2, 3, 4}},
      {4, 1, 1, GX_AF_SPEC, {0, 0, 0, 255}},    {5, 2, 1, GX_AF_NONE, {64, 64, 64, 255}},
      {7, 1, 0, GX_AF_NONE, {64, 64, 64, 255}},  // unknown: unlit, not the channels of mode 5
  };
  for (const Case& c : cases) {
    e->bp->lightMode = c.mode;
    auto opa = draw(e, 1);
    ASSERT_EQ(opa.size(), 1u);
    const HostGxState& st = opa[0].state;
    EXPECT_EQ(st.numChans, c.chans) << int(c.mode);
    EXPECT_EQ(st.chanCtrl[GX_COLOR0].enable, c.lit) << int(c.mode);
    EXPECT_EQ(st.chanCtrl[GX_COLOR0].attnFn, c.attn) << int(c.mode);
    EXPECT_EQ(st.chanAmbColor[0].r, c.amb.r) << int(c.mode);
    EXPECT_EQ(st.chanAmbColor[0].a, c.amb.a) << int(c.mode);
  }
}

}  // namespace
