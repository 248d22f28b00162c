// Model drawing seen in the rasterizer's pixels: the reflection lookup and the ramp highlight
// under turned models and cameras, toon bands, the outline's width and screen fog, each
// against values worked out from the effect's own formula.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/include/host.h"
#include "srcSys/gimsys/gimdisp.h"
#include "srcSys/gimsys/gimfile.h"
#include "srcSys/syssub/gpview.h"
#include "tests/support/sys_fixture.h"
#include "tools/gimfix/gimwriter.h"

namespace {
using namespace gimfix;

constexpr f32 kPi = 3.14159265f;

// Model space p turned back by the 3 x 3 part of m: the point that m takes to p.
V3 undo(const Mtx m, const V3& p) {
  V3 r{};
  for (int c = 0; c < 3; ++c) r[c] = m[0][c] * p[0] + m[1][c] * p[1] + m[2][c] * p[2];
  return r;
}

// A camera 100 units back from the world origin, looking down -z, one unit a pixel:
// view point (x, y) is pixel (320 + x, 240 - y).
class GimPictureTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    hostGxSetDrawing(TRUE);
    GXInit(nullptr, 0);
    gpViewProjectionMtxOrthoSet(0, 240, -240, -320, 320, 1, 1000);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    gpInfop->scissorWidth = 640;
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetCullMode(GX_CULL_NONE);
    clear({0, 0, 255, 255});
    view(nullptr);
  }
  void TearDown() override {
    for (GimEntryPrm* e : entries) gimInitObjectClear(e);
    hostGxSetDrawing(FALSE);
    SysTest::TearDown();
  }
  static void clear(GXColor c) {
    GXSetCopyClear(c, 0xFFFFFF);
    GXSetDispCopySrc(0, 0, 640, 480);
    GXCopyDisp(nullptr, 1);
  }
  // The viewing matrix: turn (or none), then 100 units back.
  static void view(const Mtx turn) {
    Mtx back;
    PSMTXTrans(back, 0, 0, -100);
    if (turn)
      PSMTXConcat(back, turn, gpInfop->view);
    else
      PSMTXCopy(back, gpInfop->view);
  }
  GimEntryPrm* load(const Object& o, const Mtx model = nullptr) {
    files.push_back(writeObject(o));
    GimEntryPrm* e = gimInitObjectEntry(files.back().data(), static_cast<u32>(files.back().size()));
    EXPECT_NE(e, nullptr);
    entries.push_back(e);
    if (model)
      PSMTXCopy(model, gimGlobalModelMtx), PSMTXCopy(model, gimGlobalModelMtxTR);
    else
      PSMTXIdentity(gimGlobalModelMtx), PSMTXIdentity(gimGlobalModelMtxTR);
    ScX = ScY = ScZ = 1.0f;
    if (!e) return nullptr;
    e->bp->lightMode = 0;  // unlit: the faces show their vertex colours
    gimMatrixEntry(e);
    return e;
  }
  void draw(GimEntryPrm* e) {
    gimGlobalDispOpaXluSet(1);
    gimDispEntry(e);
  }
  // Texel i of bitmap 0 (a 4 x 4 RGB 5:6:5 tile) set to the 16-bit colour c(i).
  static void paint(GimEntryPrm* e, u16 (*c)(int)) {
    u8* texels = const_cast<u8*>(e->baseobj) + be32(e->bitmapp);
    for (int i = 0; i < 16; ++i) putBe16(texels + 2 * i, c(i));
  }
  static void expectPixel(u32 x, u32 y, const int want[3], int tol, const char* what) {
    const GXColor got = hostGxEfbColor(x, y);
    EXPECT_NEAR(got.r, want[0], tol) << what << " at " << x << "," << y;
    EXPECT_NEAR(got.g, want[1], tol) << what << " at " << x << "," << y;
    EXPECT_NEAR(got.b, want[2], tol) << what << " at " << x << "," << y;
  }
  std::vector<std::vector<u8>> files;
  std::vector<GimEntryPrm*> entries;
};

// A triangle round the view axis whose three vertices share one normal; positions and
// normal are given in view space and turned back into model space through view . model.
Object flatTriangle(const Mtx viewModel, const V3& viewNormal, bool textured) {
  Object o;
  o.bones = {Bone{.model = 0}};
  for (const V3& p : {V3{-60, -40, 0}, V3{60, -40, 0}, V3{0, 60, 0}}) o.pos.push_back(undo(viewModel, p));
  o.nml = {undo(viewModel, viewNormal)};
  o.col = {{60, 90, 120, 255}};
  FaceGroup g{.verts = {{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 0, 2}}};
  if (textured) {
    o.tex = {{0, 0}, {4096, 0}, {0, 4096}};
    o.bitmaps = {Bitmap{}};
    g.tex = 0;
    o.col = {{255, 255, 255, 255}};
  }
  o.models = {Model{.groups = {g}}};
  return o;
}

struct Turn {
  const char* name;
  char modelAxis;
  f32 modelDeg;
  char viewAxis;
  f32 viewDeg;
};
constexpr Turn kTurns[] = {
    {"none", 'y', 0, 'x', 0},
    {"model", 'y', 90, 'x', 0},
    {"model and camera", 'y', 90, 'x', 30},
    {"model about z, camera about y", 'z', 45, 'y', -40},
};

// The view . model of a turn, the model's and the camera's turns loaded.
void turnUp(const Turn& t, Mtx model, Mtx viewTurn, Mtx viewModel) {
  PSMTXRotRad(model, t.modelAxis, t.modelDeg * kPi / 180);
  PSMTXRotRad(viewTurn, t.viewAxis, t.viewDeg * kPi / 180);
  PSMTXConcat(viewTurn, model, viewModel);
}

// The reflection looks the picture up by the normal as the camera sees it: a normal
// (0.75, 0.25, z) in view space reads texel (3, 1) of the 4 x 4 picture, whatever turns the
// model and the camera made to get it there (the normal is turned once, not twice).
TEST_F(GimPictureTest, ReflectionLooksUpTheViewNormalOnce) {
  const V3 n{0.75f, 0.25f, std::sqrt(1 - 0.75f * 0.75f - 0.25f * 0.25f)};
  auto colour = [](int i) { return static_cast<u16>((i % 4 * 8 + 4) << 11 | (i / 4 * 16 + 8) << 5); };
  for (const Turn& t : kTurns) {
    clear({0, 0, 0, 255});
    Mtx model, viewTurn, vm;
    turnUp(t, model, viewTurn, vm);
    view(viewTurn);
    GimEntryPrm* e = load(flatTriangle(vm, n, true), model);
    ASSERT_NE(e, nullptr);
    paint(e, colour);
    e->bp->reflectionMode = 1;
    draw(e);
    const u16 c = colour(1 * 4 + 3);
    const int r5 = c >> 11, g6 = c >> 5 & 63;
    const int want[3] = {r5 << 3 | r5 >> 2, g6 << 2 | g6 >> 4, 0};
    for (const auto& [x, y] : {std::pair{320u, 240u}, std::pair{300u, 260u}, std::pair{330u, 210u}})
      expectPixel(x, y, want, 2, t.name);
  }
}

// The ramp highlight: light 0 on the world's z axis and the viewer on the view axis give the
// half-angle H; a view normal n reads the ramp at s = k (H . n) + 1 - k with k = 0.43 + 6.3 x
// spread (spread 0.5, ramp 9). H . n is picked so that s lands on texel 7 (alpha 129) and
// the decal lays white over the vertex colour by that alpha.
TEST_F(GimPictureTest, RampHighlightLiesWhereTheViewNormalMeetsTheHalfAngle) {
  const f32 k = 0.43f + 6.3f * 0.5f;
  const f32 s = 7.5f / 16;
  const f32 cosH = (s - 1 + k) / k;
  gpLightBuf[0].x = 0, gpLightBuf[0].y = 0, gpLightBuf[0].z = 1000;
  for (const Turn& t : kTurns) {
    clear({0, 0, 0, 255});
    Mtx model, viewTurn, vm;
    turnUp(t, model, viewTurn, vm);
    view(viewTurn);
    // H in view space: halfway between the camera's view of the light's direction and +z.
    Vec l{0, 0, 1};
    PSMTXMultVecSR(viewTurn, &l, &l);
    Vec h{l.x, l.y, l.z + 1};
    PSVECNormalize(&h, &h);
    // A unit normal at angle acos(cosH) from H, turned about an axis across H.
    Vec across{-h.y, h.x, 0};
    if (PSVECMag(&across) < 1e-3f) across = Vec{1, 0, 0};
    PSVECNormalize(&across, &across);
    const f32 sinH = std::sqrt(1 - cosH * cosH);
    const V3 n{cosH * h.x + sinH * across.x, cosH * h.y + sinH * across.y, cosH * h.z + sinH * across.z};
    GimEntryPrm* e = load(flatTriangle(vm, n, false), model);
    ASSERT_NE(e, nullptr);
    e->bp->hiliteMode = 1;
    draw(e);
    const int a = 129;
    const int base[3] = {60, 90, 120};
    int want[3];
    for (int i = 0; i < 3; ++i) want[i] = static_cast<int>(std::lround(base[i] + (255 - base[i]) * a / 255.0));
    expectPixel(320, 240, want, 3, t.name);
    expectPixel(300, 220, want, 3, t.name);
  }
}

// Toon shading: the lit red of light 0 (its red 255, far along +z) picks the ramp's column:
// red 255 (1 + n . l), clamped, over 255 across 128 columns; columns 96 and up are white
// (level 31), those below dark grey (level 8), each level L as 5:6:5 (L, 2 L, L). The band
// edge lies at n . l = -0.25.
TEST_F(GimPictureTest, ToonShadingDrawsTheRampBandOfTheLitRed) {
  gimInitSystem();
  gpLightBuf[0].x = 0, gpLightBuf[0].y = 0, gpLightBuf[0].z = 100000;
  gpLightBuf[0].r = 255, gpLightBuf[0].g = 200, gpLightBuf[0].b = 100;
  struct Case {
    V3 normal;
    int level;  // 5-bit
  };
  const Case cases[] = {{{0, 0, 1}, 31},
                        {{0, std::sqrt(1 - 0.2f * 0.2f), -0.2f}, 31},
                        {{0, std::sqrt(1 - 0.3f * 0.3f), -0.3f}, 8},
                        {{0.8f, 0, -0.6f}, 8}};
  Mtx id;
  PSMTXIdentity(id);
  for (const Case& c : cases) {
    clear({0, 0, 0, 255});
    GimEntryPrm* e = load(flatTriangle(id, c.normal, true));
    ASSERT_NE(e, nullptr);
    paint(e, [](int) { return u16{0xFFFF}; });
    e->bp->cartoonShade = 1;
    draw(e);
    const int l = c.level, g = 2 * c.level;
    const int want[3] = {l << 3 | l >> 2, g << 2 | g >> 4, l << 3 | l >> 2};
    expectPixel(320, 240, want, 1, "toon");
  }
}

// The outline: a square facing the camera and its back face, vertex normals (+-0.6, +-0.8, 0)
// pointing out from the corners. With size 1 the hull is pushed out 10 units along them, so
// a black rim 6 pixels wide shows left and right of the white square and 8 above and below.
TEST_F(GimPictureTest, OutlineRimIsAsWideAsTheHullIsPushedOut) {
  Object o;
  o.bones = {Bone{.model = 0}};
  o.pos = {{-50, 50, 0}, {50, 50, 0}, {50, -50, 0}, {-50, -50, 0}};
  o.nml = {{-0.6f, 0.8f, 0}, {0.6f, 0.8f, 0}, {0.6f, -0.8f, 0}, {-0.6f, -0.8f, 0}};
  o.col = {{255, 255, 255, 255}};
  FaceGroup front{.faceSize = 4, .verts = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 0}}};
  FaceGroup back{.faceSize = 4, .verts = {{3, 3, 0, 0}, {2, 2, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}}};
  o.models = {Model{.groups = {front, back}}};
  GimEntryPrm* e = load(o);
  ASSERT_NE(e, nullptr);
  e->bp->cartoonOutlineMode = 1;
  e->bp->cartoonOutlineSize = 1.0f;
  draw(e);
  // The square covers columns 270..369 and rows 190..289.
  const int white[3] = {255, 255, 255}, black[3] = {0, 0, 0}, blue[3] = {0, 0, 255};
  struct Probe {
    u32 x, y;
    const int* want;
    const char* what;
  };
  const Probe probes[] = {
      {369, 240, white, "square right"},   {370, 240, black, "rim right"},
      {375, 240, black, "rim right end"},  {376, 240, blue, "past the right rim"},
      {270, 240, white, "square left"},    {269, 240, black, "rim left"},
      {264, 240, black, "rim left end"},   {263, 240, blue, "past the left rim"},
      {320, 190, white, "square top"},     {320, 189, black, "rim top"},
      {320, 182, black, "rim top end"},    {320, 181, blue, "past the top rim"},
      {320, 297, black, "rim bottom end"}, {320, 298, blue, "past the bottom rim"},
  };
  for (const Probe& p : probes) expectPixel(p.x, p.y, p.want, 0, p.what);
}

// Screen fog through the rasterizer: perspective linear between 100 and 300 with the
// screen's planes; the range adjustment is centred on column 240, where it stays within
// a fraction of a percent. Nearer than the fog's start a face keeps its colour, beyond
// its end it takes the fog's, and halfway it is half each.
TEST_F(GimPictureTest, FogBlendsTowardItsColourFromNearToFar) {
  gpViewProjectionMtxSet(0, 60, 640.0f / 480, 1, 1000);
  const f32 m00 = gpInfop->projection[0][0][0], m11 = gpInfop->projection[0][1][1];
  gimGlobalDispFogSet(1, 100, 300, 0, 0, 255, 255);
  struct Case {
    f32 depth;
    u32 row;
    f32 fog;
  };
  const Case cases[] = {{95, 120, 0}, {200, 240, 0.5f}, {320, 360, 1}};
  Object o;
  o.bones = {Bone{.model = 0}};
  o.nml = {{0, 0, 1}};
  o.col = {{200, 100, 40, 255}};
  FaceGroup g;
  u16 at = 0;
  for (const Case& c : cases) {
    // Centred on pixel (240, row) at its depth, 0.1 x depth across.
    const f32 cx = -0.25f * c.depth / m00, cy = (240.0f - static_cast<f32>(c.row)) / 240 * c.depth / m11;
    const f32 d = 0.1f * c.depth, z = 100 - c.depth;  // the camera is 100 units back
    for (const V3& p : {V3{cx - d, cy - d, z}, V3{cx + d, cy - d, z}, V3{cx, cy + d, z}}) o.pos.push_back(p);
    for (int v = 0; v < 3; ++v, ++at) g.verts.push_back({at, 0, 0, 0});
  }
  o.models = {Model{.groups = {g}}};
  GimEntryPrm* e = load(o);
  ASSERT_NE(e, nullptr);
  draw(e);
  for (const Case& c : cases) {
    const int want[3] = {static_cast<int>(std::lround(200 * (1 - c.fog))),
                         static_cast<int>(std::lround(100 * (1 - c.fog))),
                         static_cast<int>(std::lround(40 + 215 * c.fog))};
    expectPixel(240, c.row, want, 3, "fog");
  }
  gimGlobalDispFogSet(0, 100, 300, 0, 0, 255, 255);
  clear({0, 0, 0, 255});
  draw(e);
  const int clean[3] = {200, 100, 40};
  expectPixel(240, 360, clean, 0, "fog off");
}

}  // namespace
