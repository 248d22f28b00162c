// The rasterizer's pixels against values worked out by hand from the formulas: coverage,
// texture formats and palettes, blending, depth, alpha compare, lighting, the combiner,
// fog and culling; and drawing on workers against drawing on one thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/gx/gx_internal.h"
#include "platform/include/gx.h"
#include "platform/include/host.h"
#include "platform/include/mtx.h"
#include "platform/include/os.h"

namespace {

// Screen-space drawing: x right, y down, one pixel per unit, depth -z in 0..100.
class GxRaster : public ::testing::Test {
 protected:
  void SetUp() override {
    hostReset();
    hostGxSetDrawing(TRUE);
    GXInit(nullptr, 0);
    Mtx44 p;
    C_MTXOrtho(p, 0, 480, 0, 640, 0, 100);
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    Mtx id;
    PSMTXIdentity(id);
    GXLoadPosMtxImm(id, GX_PNMTX0);
    GXLoadNrmMtxImm(id, GX_PNMTX0);
    GXSetCullMode(GX_CULL_NONE);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetZMode(0, GX_ALWAYS, 0);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  }
  void TearDown() override {
    hostGxSetDrawing(FALSE);
    hostReset();
  }

  // A rectangle drawn clockwise on the screen (or anticlockwise when ccw is set).
  static void rect(f32 x0, f32 y0, f32 x1, f32 y1, GXColor c, f32 z = -1, bool ccw = false, bool tex = false) {
    const f32 xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1}, ss[4] = {0, 1, 1, 0}, ts[4] = {0, 0, 1, 1};
    GXBegin(GX_QUADS, 0, 4);
    for (int k = 0; k < 4; ++k) {
      const int i = ccw ? 3 - k : k;
      GXPosition3f32(xs[i], ys[i], z);
      GXColor4u8(c.r, c.g, c.b, c.a);
      if (tex) GXTexCoord2f32(ss[i], ts[i]);
    }
    GXEnd();
  }
  // Stage 0 takes texture slot 0 through coordinate 0 (the rectangle's texture coordinates).
  static void textureStage() {
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  }
  // The same background of one-pixel stripes in many colours, `width` wide and `height`
  // high, at x0 and at x1, drawn untextured and replacing what was there.
  static void stripes(u32 width, f32 height, f32 x0, f32 x1) {
    GXSetNumTexGens(0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    for (u32 x = 0; x < width; ++x) {
      const u8 v = static_cast<u8>(x * 37 + 101);
      for (const f32 at : {x0, x1}) {
        rect(at + static_cast<f32>(x), 0, at + static_cast<f32>(x + 1), height,
             {v, static_cast<u8>(255 - v), static_cast<u8>(v * 3), 255});
      }
    }
  }
  static void expectPixel(u32 x, u32 y, GXColor want, int tol = 0) {
    const GXColor got = hostGxEfbColor(x, y);
    EXPECT_NEAR(got.r, want.r, tol) << x << "," << y;
    EXPECT_NEAR(got.g, want.g, tol) << x << "," << y;
    EXPECT_NEAR(got.b, want.b, tol) << x << "," << y;
  }
};

int lerp255(int a, int b, int c) { return static_cast<int>(std::lround(a * (255 - c) / 255.0 + b * c / 255.0)); }

}  // namespace

TEST_F(GxRaster, FlatQuadCoversItsPixelsInItsColour) {
  rect(10, 20, 30, 25, {200, 100, 50, 255});
  int covered = 0;
  for (u32 y = 0; y < 40; ++y) {
    for (u32 x = 0; x < 40; ++x) covered += hostGxEfbColor(x, y).r == 200;
  }
  EXPECT_EQ(covered, 20 * 5);
  expectPixel(10, 20, {200, 100, 50, 255});
  expectPixel(29, 24, {200, 100, 50, 255});
  expectPixel(30, 24, {0, 0, 0, 0});
  expectPixel(29, 25, {0, 0, 0, 0});
}

TEST_F(GxRaster, TexturedQuadPerFormat) {
  struct Case {
    GXTexFmt fmt;
    u32 bytes;     // one tile
    u8 fill[2];    // repeated over the tile
    GXColor want;  // decoded by hand
  };
  const Case cases[] = {
      {GX_TF_I4, 32, {0xAA, 0xAA}, {0xAA, 0xAA, 0xAA, 0xAA}},
      {GX_TF_I8, 32, {0x40, 0x40}, {0x40, 0x40, 0x40, 0x40}},
      {GX_TF_IA4, 32, {0x3C, 0x3C}, {0xCC, 0xCC, 0xCC, 0x33}},
      {GX_TF_IA8, 32, {0x80, 0x20}, {0x20, 0x20, 0x20, 0x80}},
      {GX_TF_RGB565, 32, {0xF8, 0x1F}, {255, 0, 255, 255}},
      {GX_TF_RGB5A3, 32, {0x80, 0x1F}, {0, 0, 255, 255}},     // opaque 5-bit blue
      {GX_TF_RGB5A3, 32, {0x4F, 0x0F}, {255, 0, 255, 0x92}},  // 3-bit alpha 4, 4-bit colours
      {GX_TF_C8, 32, {0x01, 0x01}, {0, 255, 0, 255}},         // palette entry 1
      {GX_TF_C4, 32, {0x11, 0x11}, {0, 255, 0, 255}},
  };
  const u8 palette[4] = {0x00, 0x00, 0x07, 0xE0};  // RGB565 black, green
  GXTlutObj tlut;
  GXInitTlutObj(&tlut, palette, GX_TL_RGB565, 2);
  GXLoadTlut(&tlut, GX_TLUT0);
  textureStage();
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
  GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
  int row = 0;
  for (const Case& c : cases) {
    alignas(32) u8 tile[64];
    for (u32 i = 0; i < c.bytes; ++i) tile[i] = c.fill[i & 1];
    const bool four = c.fmt == GX_TF_I4 || c.fmt == GX_TF_C4;
    const u16 h = four || c.fmt == GX_TF_I8 || c.fmt == GX_TF_IA4 || c.fmt == GX_TF_C8 ? (four ? 8 : 4) : 4;
    const u16 w = c.fmt == GX_TF_IA8 || c.fmt == GX_TF_RGB565 || c.fmt == GX_TF_RGB5A3 ? 4 : 8;
    GXTexObj t;
    if (c.fmt == GX_TF_C4 || c.fmt == GX_TF_C8)
      GXInitTexObjCI(&t, tile, w, h, c.fmt, GX_CLAMP, GX_CLAMP, 0, GX_TLUT0);
    else
      GXInitTexObj(&t, tile, w, h, c.fmt, GX_CLAMP, GX_CLAMP, 0);
    GXInitTexObjLOD(&t, GX_NEAR, GX_NEAR, 0, 0, 0, 0, 0, GX_ANISO_1);
    GXLoadTexObj(&t, GX_TEXMAP0);
    const f32 y = static_cast<f32>(10 * row);
    rect(0, y, 8, y + 8, {1, 2, 3, 4}, -1, false, true);
    // Alpha shows through an alpha-update-free read: draw the alpha into red instead.
    expectPixel(3, static_cast<u32>(y) + 3, c.want);
    ++row;
  }
}

// A texture large enough to be decoded on the workers (its last band of rows short) drawn
// texel for pixel shows every texel as hostGxTexel decodes it, on one thread and on three.
TEST_F(GxRaster, LargeTextureDecodedOnTheWorkersShowsEveryTexel) {
  alignas(32) static u8 large[256 * 204 * 2];
  std::mt19937 fill(9);
  for (u8& b : large) b = static_cast<u8>(fill() | 0x80);  // opaque RGB5A3 texels
  GXTexObj t;
  GXInitTexObj(&t, large, 256, 204, GX_TF_RGB5A3, GX_CLAMP, GX_CLAMP, 0);
  GXInitTexObjLOD(&t, GX_NEAR, GX_NEAR, 0, 0, 0, 0, 0, GX_ANISO_1);
  for (const u32 workers : {1u, 3u}) {
    hostGxSetDrawWorkers(workers);
    GXInvalidateTexAll();
    GXLoadTexObj(&t, GX_TEXMAP0);
    textureStage();
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    rect(0, 0, 256, 204, {0, 0, 0, 255}, -1, false, true);
    u32 wrong = 0;
    for (u32 y = 0; y < 204; ++y) {
      for (u32 x = 0; x < 256; ++x) {
        const GXColor want = hostGxTexel(t, x, y), got = hostGxEfbColor(x, y);
        wrong += want.r != got.r || want.g != got.g || want.b != got.b;
      }
    }
    EXPECT_EQ(wrong, 0u) << workers << " workers";
    for (u8& b : large) b ^= 0x15;  // the next round's texels differ
    GXInvalidateTexAll();
  }
  hostGxSetDrawWorkers(0);
}

TEST_F(GxRaster, AlphaOfTexelsReachesTheCombiner) {
  // RGB5A3 with 3-bit alpha 4 (0x92): blended over white with the source alpha.
  alignas(32) u8 tile[32];
  for (int i = 0; i < 32; i += 2) tile[i] = 0x40, tile[i + 1] = 0x00;  // alpha 4, black
  rect(0, 0, 8, 8, {255, 255, 255, 255});
  GXTexObj t;
  GXInitTexObj(&t, tile, 4, 4, GX_TF_RGB5A3, GX_CLAMP, GX_CLAMP, 0);
  GXInitTexObjLOD(&t, GX_NEAR, GX_NEAR, 0, 0, 0, 0, 0, GX_ANISO_1);
  GXLoadTexObj(&t, GX_TEXMAP0);
  textureStage();
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
  rect(0, 0, 8, 8, {0, 0, 0, 0}, -1, false, true);
  const int a = 0x92;
  expectPixel(2, 2,
              {static_cast<u8>(lerp255(255, 0, a)), static_cast<u8>(lerp255(255, 0, a)),
               static_cast<u8>(lerp255(255, 0, a)), 255},
              1);
}

TEST_F(GxRaster, BlendModes) {
  struct Case {
    GXBlendMode mode;
    GXBlendFactor src, dst;
    GXLogicOp op;
    GXColor want;
  };
  const GXColor d{200, 100, 50, 255}, s{100, 200, 0, 128};
  const Case cases[] = {
      {GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY, s},
      {GX_BM_BLEND,
       GX_BL_SRCALPHA,
       GX_BL_INVSRCALPHA,
       GX_LO_COPY,
       {static_cast<u8>(lerp255(200, 100, 128)), static_cast<u8>(lerp255(100, 200, 128)),
        static_cast<u8>(lerp255(50, 0, 128)), 0}},
      {GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY, {255, 255, 50, 0}},
      {GX_BM_BLEND,
       GX_BL_ZERO,
       GX_BL_SRCCLR,
       GX_LO_COPY,
       {static_cast<u8>(std::lround(200 * 100 / 255.0)), static_cast<u8>(std::lround(100 * 200 / 255.0)), 0, 0}},
      {GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY, {100, 0, 50, 0}},
      {GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_XOR, {200 ^ 100, 100 ^ 200, 50, 0}},
      {GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_INVCOPY, {155, 55, 255, 0}},
  };
  int row = 0;
  for (const Case& c : cases) {
    const f32 y = static_cast<f32>(4 * row);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    rect(0, y, 4, y + 4, d);
    GXSetBlendMode(c.mode, c.src, c.dst, c.op);
    rect(0, y, 4, y + 4, s);
    expectPixel(1, static_cast<u32>(y) + 1, c.want, 1);
    ++row;
  }
}

TEST_F(GxRaster, DepthKeepsTheNearerTriangleInEitherOrder) {
  GXSetZMode(1, GX_LEQUAL, 1);
  for (int order = 0; order < 2; ++order) {
    const f32 x = static_cast<f32>(20 * order);
    if (order == 0) rect(x, 0, x + 10, 10, {255, 0, 0, 255}, -60);
    rect(x, 0, x + 10, 10, {0, 255, 0, 255}, -30);
    if (order == 1) rect(x, 0, x + 10, 10, {255, 0, 0, 255}, -60);
    expectPixel(static_cast<u32>(x) + 5, 5, {0, 255, 0, 255});
  }
  // Depth 0.3 of the 24-bit range.
  EXPECT_NEAR(static_cast<double>(hostGxEfbDepth(5, 5)), 0.3 * 16777215, 2.0);
  // Without updates the far one is drawn over and leaves depth alone.
  GXSetZMode(1, GX_ALWAYS, 0);
  rect(0, 0, 10, 10, {0, 0, 255, 255}, -90);
  expectPixel(5, 5, {0, 0, 255, 255});
  EXPECT_NEAR(static_cast<double>(hostGxEfbDepth(5, 5)), 0.3 * 16777215, 2.0);
}

TEST_F(GxRaster, AlphaCompareDropsPixels) {
  GXSetAlphaCompare(GX_GREATER, 128, GX_AOP_AND, GX_ALWAYS, 0);
  rect(0, 0, 4, 4, {255, 255, 255, 100});
  rect(10, 0, 14, 4, {255, 255, 255, 200});
  expectPixel(1, 1, {0, 0, 0, 0});
  expectPixel(11, 1, {255, 255, 255, 255});
  GXSetAlphaCompare(GX_LESS, 50, GX_AOP_OR, GX_GREATER, 150);
  rect(20, 0, 24, 4, {9, 9, 9, 100});  // neither
  rect(30, 0, 34, 4, {9, 9, 9, 20});   // first
  expectPixel(21, 1, {0, 0, 0, 0});
  expectPixel(31, 1, {9, 9, 9, 255});
}

TEST_F(GxRaster, LitTriangleFollowsTheLightingFormula) {
  // Material 200, ambient 20, light (255, 128, 0); normal (0, 0, 1).
  struct Case {
    f32 angleDeg;  // of the light from the normal
  };
  GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
  GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
  GXSetChanMatColor(GX_COLOR0A0, {200, 200, 200, 255});
  GXSetChanAmbColor(GX_COLOR0A0, {20, 20, 20, 255});
  int row = 0;
  for (const Case c : {Case{0}, Case{60}, Case{120}}) {
    GXLightObj l;
    const f32 a = c.angleDeg * 3.14159265f / 180.0f;
    GXInitLightPos(&l, 0, std::sin(a) * 1e6f, std::cos(a) * 1e6f);
    GXInitLightColor(&l, {255, 128, 0, 255});
    GXLoadLightObjImm(&l, GX_LIGHT0);
    const f32 y = static_cast<f32>(10 * row);
    GXBegin(GX_TRIANGLES, 0, 3);
    const f32 corners[3][2] = {{0, y}, {8, y}, {0, y + 8}};
    for (const auto& p : corners) {
      GXPosition3f32(p[0], p[1], -1);
      GXNormal3f32(0, 0, 1);
    }
    GXEnd();
    const double nl = std::max(0.0, std::cos(static_cast<double>(a)));
    auto lit = [&](double light) {
      return static_cast<u8>(std::lround(200.0 * std::min(255.0, 20.0 + light * nl) / 255.0));
    };
    expectPixel(2, static_cast<u32>(y) + 2, {lit(255), lit(128), lit(0), 255}, 1);
    ++row;
  }
}

TEST_F(GxRaster, CombinerPresetsAndSettings) {
  // Texel T = (200, 100, 50, 128) from an RGBA8 texture, rasterised R = (100, 150, 250, 200).
  alignas(32) u8 tile[64];
  for (int i = 0; i < 16; ++i) {
    tile[2 * i] = 128, tile[2 * i + 1] = 200;           // A R
    tile[32 + 2 * i] = 100, tile[32 + 2 * i + 1] = 50;  // G B
  }
  GXTexObj t;
  GXInitTexObj(&t, tile, 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, 0);
  GXInitTexObjLOD(&t, GX_NEAR, GX_NEAR, 0, 0, 0, 0, 0, GX_ANISO_1);
  GXLoadTexObj(&t, GX_TEXMAP0);
  textureStage();
  const int T[4] = {200, 100, 50, 128}, R[4] = {100, 150, 250, 200};
  struct Case {
    const char* what;
    void (*set)();
    int want[3];
  };
  const Case cases[] = {
      {"modulate",
       [] { GXSetTevOp(0, GX_MODULATE); },
       {lerp255(0, T[0], R[0]), lerp255(0, T[1], R[1]), lerp255(0, T[2], R[2])}},
      {"decal",
       [] { GXSetTevOp(0, GX_DECAL); },
       {lerp255(R[0], T[0], T[3]), lerp255(R[1], T[1], T[3]), lerp255(R[2], T[2], T[3])}},
      {"blend",
       [] { GXSetTevOp(0, GX_BLEND); },
       {lerp255(R[0], 255, T[0]), lerp255(R[1], 255, T[1]), lerp255(R[2], 255, T[2])}},
      {"replace", [] { GXSetTevOp(0, GX_REPLACE); }, {T[0], T[1], T[2]}},
      {"passclr", [] { GXSetTevOp(0, GX_PASSCLR); }, {R[0], R[1], R[2]}},
      {"register plus half, doubled",
       [] {
         GXSetTevOp(0, GX_REPLACE);
         GXSetTevColor(GX_TEVREG0, {10, 60, 200, 0});
         GXSetTevColorIn(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
         GXSetTevColorOp(0, GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_2, 1, GX_TEVPREV);
       },
       {(10 + 128) * 2, 255, 255}},
      {"texture minus rasterised",
       [] {
         GXSetTevOp(0, GX_REPLACE);
         GXSetTevColorIn(0, GX_CC_RASC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
         GXSetTevColorOp(0, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
       },
       {100, 0, 0}},
      {"konst green component",
       [] {
         GXSetTevOp(0, GX_REPLACE);
         GXSetTevKColor(GX_KCOLOR1, {1, 77, 3, 4});
         GXSetTevKColorSel(0, GX_TEV_KCSEL_K1_G);
         GXSetTevColorIn(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST);
       },
       {77, 77, 77}},
      {"red compare",
       [] {
         GXSetTevOp(0, GX_REPLACE);
         GXSetTevColorIn(0, GX_CC_TEXC, GX_CC_RASC, GX_CC_ONE, GX_CC_ZERO);  // 200 > 100: c
         GXSetTevColorOp(0, GX_TEV_COMP_R8_GT, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
       },
       {255, 255, 255}},
      {"two stages: texture halved then plus rasterised",
       [] {
         GXSetNumTevStages(2);
         GXSetTevOp(0, GX_REPLACE);
         GXSetTevColorOp(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_DIVIDE_2, 1, GX_TEVPREV);
         GXSetTevOrder(1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
         GXSetTevColorOp(1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
         GXSetTevColorIn(1, GX_CC_ZERO, GX_CC_RASC, GX_CC_ONE, GX_CC_CPREV);
       },
       {T[0] / 2 + R[0], T[1] / 2 + R[1], T[2] / 2 + R[2]}},
  };
  int row = 0;
  for (const Case& c : cases) {
    GXSetNumTevStages(1);
    c.set();
    const f32 y = static_cast<f32>(6 * row);
    rect(0, y, 4, y + 4, {100, 150, 250, 200}, -1, false, true);
    const GXColor got = hostGxEfbColor(1, static_cast<u32>(y) + 1);
    EXPECT_NEAR(got.r, std::min(255, c.want[0]), 1) << c.what;
    EXPECT_NEAR(got.g, std::min(255, c.want[1]), 1) << c.what;
    EXPECT_NEAR(got.b, std::min(255, c.want[2]), 1) << c.what;
    ++row;
  }
}

TEST_F(GxRaster, FogAtNearMiddleAndFar) {
  GXSetFog(GX_FOG_ORTHO_LIN, 10, 50, 0, 100, {0, 0, 255, 255});
  const struct {
    f32 z;
    double f;
  } cases[] = {{-5, 0.0}, {-30, 0.5}, {-50, 1.0}, {-80, 1.0}};
  int row = 0;
  for (const auto& c : cases) {
    const f32 y = static_cast<f32>(4 * row);
    rect(0, y, 4, y + 4, {255, 0, 0, 255}, c.z);
    expectPixel(1, static_cast<u32>(y) + 1,
                {static_cast<u8>(std::lround(255 * (1 - c.f))), 0, static_cast<u8>(std::lround(255 * c.f)), 255}, 1);
    ++row;
  }
}

TEST_F(GxRaster, CullingByWinding) {
  const struct {
    GXCullMode mode;
    bool cwDrawn, ccwDrawn;
  } cases[] = {{GX_CULL_NONE, true, true},
               {GX_CULL_BACK, true, false},
               {GX_CULL_FRONT, false, true},
               {GX_CULL_ALL, false, false}};
  int row = 0;
  for (const auto& c : cases) {
    GXSetCullMode(c.mode);
    const f32 y = static_cast<f32>(4 * row);
    rect(0, y, 4, y + 4, {255, 255, 255, 255}, -1, false);
    rect(10, y, 14, y + 4, {255, 255, 255, 255}, -1, true);
    EXPECT_EQ(hostGxEfbColor(1, static_cast<u32>(y) + 1).r == 255, c.cwDrawn) << c.mode;
    EXPECT_EQ(hostGxEfbColor(11, static_cast<u32>(y) + 1).r == 255, c.ccwDrawn) << c.mode;
    ++row;
  }
}

// The window's 32-bit pixels hold the same colours as the RGB bytes, on any number of
// workers, over widths with a pair or a group of four left over and padded lines.
TEST_F(GxRaster, XfbToRgbIn32BitPixelsHasTheSameColours) {
  std::mt19937 rng(7);
  for (const u32 width : {2u, 6u, 10u, 640u}) {
    for (const u32 workers : {1u, 3u}) {
      hostGxSetDrawWorkers(workers);
      const u32 height = 37;
      std::vector<u8> xfb(static_cast<size_t>(width) * height * 2);
      for (u8& b : xfb) b = static_cast<u8>(rng());
      std::vector<u8> rgb(static_cast<size_t>(width) * height * 3);
      hostGxXfbToRgb(xfb.data(), width, height, rgb.data());
      const size_t pitch = width * 4 + 12;
      std::vector<u8> xrgb(pitch * height, 0xAB);
      hostGxXfbToRgb(xfb.data(), width, height, xrgb.data(), pitch, 4);
      for (u32 y = 0; y < height; ++y) {
        for (u32 x = 0; x < width; ++x) {
          u32 px;
          std::memcpy(&px, &xrgb[y * pitch + x * 4], 4);
          const u8* want = &rgb[(static_cast<size_t>(y) * width + x) * 3];
          ASSERT_EQ(px, 0xFF000000u | u32{want[0]} << 16 | u32{want[1]} << 8 | want[2])
              << "width " << width << " workers " << workers << " at " << x << "," << y;
        }
        EXPECT_EQ(xrgb[y * pitch + width * 4], 0xAB);  // the padding is left alone
      }
    }
  }
  hostGxSetDrawWorkers(0);
}

// A picture stretched from 448 to 480 lines keeps its first and last lines, runs as the
// source does between them (a rising ramp stays rising, from one source line to the next
// by at most a source step) and is the same on any number of workers.
TEST_F(GxRaster, XfbStretchedToMoreLinesBlendsNeighbouringLines) {
  const u32 width = 6, height = 448, lines = 480;
  std::vector<u8> xfb(width * height * 2);
  for (u32 y = 0; y < height; ++y) {
    for (u32 x = 0; x < width; x += 2) {
      u8* g = &xfb[(y * width + x) * 2];
      g[0] = g[2] = static_cast<u8>(16 + y / 2), g[1] = g[3] = 128;  // grey rising by half a step a line
    }
  }
  std::vector<u8> source(width * height * 3), one, three;
  hostGxXfbToRgb(xfb.data(), width, height, source.data());
  for (const u32 workers : {1u, 3u}) {
    hostGxSetDrawWorkers(workers);
    std::vector<u8>& out = workers == 1 ? one : three;
    out.assign(width * lines * 3, 0);
    hostGxXfbToRgb(xfb.data(), width, height, out.data(), 0, 3, lines);
  }
  hostGxSetDrawWorkers(0);
  EXPECT_EQ(one, three);
  const size_t row = width * 3;
  EXPECT_TRUE(std::equal(one.begin(), one.begin() + row, source.begin()));
  EXPECT_TRUE(std::equal(one.end() - row, one.end(), source.end() - row));
  for (u32 y = 1; y < lines; ++y) {
    EXPECT_GE(one[y * row], one[(y - 1) * row]) << y;
    EXPECT_LE(one[y * row] - one[(y - 1) * row], 2) << y;
  }
}

TEST_F(GxRaster, DisplayAndTextureCopies) {
  rect(0, 0, 640, 480, {255, 0, 0, 255});
  GXSetDispCopySrc(0, 0, 640, 480);
  GXSetDispCopyDst(640, 480);
  GXSetCopyClear({0, 0, 255, 255}, 0xFFFFFF);
  std::vector<u8> xfb(640 * 480 * 2);
  GXCopyDisp(xfb.data(), 1);
  std::vector<u8> rgb(640 * 480 * 3);
  hostGxXfbToRgb(xfb.data(), 640, 480, rgb.data());
  EXPECT_NEAR(rgb[0], 255, 3);
  EXPECT_NEAR(rgb[1], 0, 3);
  EXPECT_NEAR(rgb[2], 0, 3);
  expectPixel(5, 5, {0, 0, 255, 255});  // cleared to the clear colour
  // A 4x4 corner copied at half size into an RGB565 texture.
  rect(0, 0, 2, 2, {255, 255, 255, 255});
  GXSetTexCopySrc(0, 0, 4, 4);
  GXSetTexCopyDst(2, 2, GX_TF_RGB565, 1);
  alignas(32) u8 tex[32] = {};
  GXCopyTex(tex, 0);
  GXTexObj t;
  GXInitTexObj(&t, tex, 2, 2, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, 0);
  const GXColor white = hostGxTexel(t, 0, 0), blue = hostGxTexel(t, 1, 1);
  EXPECT_EQ(white.r, 255);
  EXPECT_EQ(white.b, 255);
  EXPECT_EQ(blue.r, 0);
  EXPECT_EQ(blue.b, 255);
}

// A filtered texture drawn texel for pixel shows each texel exactly; drawn twice its size,
// pixels between texel centres mix their neighbours (a quarter of the way: 0.75 a + 0.25 b).
TEST_F(GxRaster, FilteredTextureTexelForPixelAndMagnified) {
  alignas(32) u8 tile[32] = {};
  for (int t = 0; t < 4; ++t) {
    for (int s = 0; s < 4; ++s) tile[t * 8 + s] = static_cast<u8>(16 * (t * 4 + s) + 8);  // I8 rows of 8
  }
  GXTexObj tex;
  GXInitTexObj(&tex, tile, 4, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, 0);  // bilinear by default
  GXLoadTexObj(&tex, GX_TEXMAP0);
  textureStage();
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  rect(20, 10, 24, 14, {0, 0, 0, 255}, -1, false, true);
  for (u32 t = 0; t < 4; ++t) {
    for (u32 s = 0; s < 4; ++s) {
      const u8 v = tile[t * 8 + s];
      expectPixel(20 + s, 10 + t, {v, v, v, 255});
    }
  }
  rect(40, 10, 48, 18, {0, 0, 0, 255}, -1, false, true);
  // Pixel 41 of row 10: texel x 0.25 past texel 0's centre; row 10 clamps onto texel row 0.
  const u8 mixed = static_cast<u8>(std::lround(0.75 * tile[0] + 0.25 * tile[1]));
  expectPixel(41, 10, {mixed, mixed, mixed, 255});
}

// Mipmaps: an 8x8 texture whose levels are flat 200, 100, 50 and 20, drawn at sizes that
// step 1, 2, 4 or 8 texels a pixel, picks the level of that step, or mixes the two around it.
TEST_F(GxRaster, MipmapLevelFollowsTheTexelStep) {
  alignas(32) u8 levels[160];
  std::memset(levels, 200, 64);
  std::memset(levels + 64, 100, 32);
  std::memset(levels + 96, 50, 32);
  std::memset(levels + 128, 20, 32);
  ASSERT_EQ(GXGetTexBufferSize(8, 8, GX_TF_I8, 1, 4), sizeof levels);
  struct Case {
    GXTexFilter min;
    f32 maxLod, size;
    int want;
  };
  const Case cases[] = {
      {GX_NEAR_MIP_NEAR, 3, 8, 200},  // a texel a pixel: level 0 (magnification filter)
      {GX_NEAR_MIP_NEAR, 3, 4, 100}, {GX_NEAR_MIP_NEAR, 3, 2, 50},
      {GX_LIN_MIP_NEAR, 3, 1, 20},   {GX_NEAR_MIP_NEAR, 1, 2, 100},  // the maximum level holds
      {GX_LINEAR, 3, 2, 200},                                        // not a mipmap filter: level 0
      {GX_LIN_MIP_LIN, 3, 3, 79},  // 8/3 texels a pixel: level 1.415, 100 + (50 - 100) * 0.415
  };
  textureStage();
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  f32 x = 0;
  for (const Case& c : cases) {
    GXTexObj t;
    GXInitTexObj(&t, levels, 8, 8, GX_TF_I8, GX_CLAMP, GX_CLAMP, 1);
    GXInitTexObjLOD(&t, c.min, GX_LINEAR, 0, c.maxLod, 0, 0, 0, GX_ANISO_1);
    GXLoadTexObj(&t, GX_TEXMAP0);
    rect(x, 0, x + c.size, c.size, {0, 0, 0, 255}, -1, false, true);
    const u8 v = static_cast<u8>(c.want);
    expectPixel(static_cast<u32>(x), 0, {v, v, v, 255}, 1);
    x += 10;
  }
}

// Texels are those in memory when a primitive is drawn: texture bytes or a palette entry
// changed between two quads show in the second quad only (decoded textures are not reused
// from before the change).
TEST_F(GxRaster, TexelsAreThoseInMemoryWhenDrawn) {
  alignas(32) u8 tile[32];
  std::memset(tile, 40, sizeof tile);
  alignas(32) u8 indices[32] = {};           // C8: every texel entry 0
  alignas(32) u8 palette[2] = {0x00, 0x00};  // IA8 entry 0: alpha 0, intensity 0
  GXTlutObj tlut;
  GXInitTlutObj(&tlut, palette, GX_TL_IA8, 1);
  GXLoadTlut(&tlut, GX_TLUT0);
  textureStage();
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  GXTexObj gray, indexed;
  GXInitTexObj(&gray, tile, 4, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, 0);
  GXInitTexObjCI(&indexed, indices, 4, 4, GX_TF_C8, GX_CLAMP, GX_CLAMP, 0, GX_TLUT0);
  GXLoadTexObj(&gray, GX_TEXMAP0);
  rect(0, 0, 4, 4, {0, 0, 0, 255}, -1, false, true);
  std::memset(tile, 90, sizeof tile);
  rect(10, 0, 14, 4, {0, 0, 0, 255}, -1, false, true);
  GXLoadTexObj(&indexed, GX_TEXMAP0);
  palette[1] = 120;
  rect(20, 0, 24, 4, {0, 0, 0, 255}, -1, false, true);
  palette[1] = 170;
  rect(30, 0, 34, 4, {0, 0, 0, 255}, -1, false, true);
  expectPixel(1, 1, {40, 40, 40, 255});
  expectPixel(11, 1, {90, 90, 90, 255});
  expectPixel(21, 1, {120, 120, 120, 255});
  expectPixel(31, 1, {170, 170, 170, 255});
}

// A texture object may run past the heap block that holds its texels, as a cell of a bank
// image starts a texture the size of the whole image: the texels the block holds are drawn,
// and the bytes past the block (another block's header, free space) are never read.
TEST_F(GxRaster, TextureRunningPastItsHeapBlockDrawsTheTexelsTheBlockHolds) {
  OSInit();
  u8* lo = static_cast<u8*>(OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 1));
  const OSHeapHandle heap = OSCreateHeap(lo, lo + 4096);
  u8* tile = static_cast<u8*>(OSAllocFromHeap(heap, 32));  // the first tile row of an 8 x 16 C4 image
  ASSERT_NE(tile, nullptr);
  std::memset(tile, 0x11, 32);
  alignas(32) static u8 palette[4] = {0x00, 0x00, 0xFC, 0x00};  // RGB5A3: 0 clear, 1 opaque red
  GXTlutObj tlut;
  GXInitTlutObj(&tlut, palette, GX_TL_RGB5A3, 2);
  GXLoadTlut(&tlut, GX_TLUT0);
  textureStage();
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  GXTexObj t;
  GXInitTexObjCI(&t, tile, 8, 16, GX_TF_C4, GX_CLAMP, GX_CLAMP, 0, GX_TLUT0);
  GXInitTexObjLOD(&t, GX_NEAR, GX_NEAR, 0, 0, 0, 0, 0, GX_ANISO_1);
  GXLoadTexObj(&t, GX_TEXMAP0);
  const f32 xs[4] = {0, 8, 8, 0}, ys[4] = {0, 0, 8, 8}, ts[4] = {0, 0, 0.5f, 0.5f};
  GXBegin(GX_QUADS, 0, 4);
  for (int i = 0; i < 4; ++i) {
    GXPosition3f32(xs[i], ys[i], -1);
    GXColor4u8(0, 0, 0, 255);
    GXTexCoord2f32(xs[i] / 8, ts[i]);
  }
  GXEnd();
  expectPixel(1, 1, {255, 0, 0, 255});
  expectPixel(6, 6, {255, 0, 0, 255});
}

// A texture drawn texel for pixel in one flat colour gives the same bytes whether its rows
// run whole (several pixels at a time) or a pixel a quad (one at a time): per combiner
// shortcut, blended or not, alpha written or kept, over a background of varied columns.
TEST_F(GxRaster, TexelForPixelRowsMatchPixelByPixel) {
  alignas(32) u8 tile[128];
  for (u32 i = 0; i < sizeof tile; ++i) tile[i] = static_cast<u8>(i * 89 + 17);  // RGB5A3, 16x4
  GXTexObj t;
  GXInitTexObj(&t, tile, 16, 4, GX_TF_RGB5A3, GX_CLAMP, GX_CLAMP, 0);
  struct Case {
    GXTevMode op;
    bool blend, alphaUpdate;
  };
  const Case cases[] = {
      {GX_MODULATE, true, false}, {GX_MODULATE, false, true}, {GX_REPLACE, true, true}, {GX_PASSCLR, true, false}};
  // Columns x0 .. x0+15 of rows y0 .. y0+3 with texture columns c0 .. c1 (whole: 0 .. 16).
  auto quad = [](f32 x0, f32 y0, f32 c0, f32 c1) {
    const f32 xs[4] = {x0, x0 + c1 - c0, x0 + c1 - c0, x0}, ys[4] = {y0, y0, y0 + 4, y0 + 4};
    const f32 ss[4] = {c0 / 16, c1 / 16, c1 / 16, c0 / 16}, ts[4] = {0, 0, 1, 1};
    GXBegin(GX_QUADS, 0, 4);
    for (int i = 0; i < 4; ++i) {
      GXPosition3f32(xs[i], ys[i], -1);
      GXColor4u8(200, 150, 255, 170);
      GXTexCoord2f32(ss[i], ts[i]);
    }
    GXEnd();
  };
  for (const Case& c : cases) {
    // The same background under both drawings.
    GXSetAlphaUpdate(FALSE);
    stripes(16, 4, 3.0f, 33.0f);
    GXLoadTexObj(&t, GX_TEXMAP0);
    textureStage();
    GXSetTevOp(GX_TEVSTAGE0, c.op);
    GXSetBlendMode(c.blend ? GX_BM_BLEND : GX_BM_NONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    GXSetAlphaUpdate(c.alphaUpdate ? TRUE : FALSE);
    quad(3, 0, 0, 16);
    for (int col = 0; col < 16; ++col)
      quad(33.0f + static_cast<f32>(col), 0, static_cast<f32>(col), static_cast<f32>(col + 1));
    for (u32 y = 0; y < 4; ++y) {
      for (u32 x = 0; x < 16; ++x) {
        const GXColor whole = hostGxEfbColor(3 + x, y), single = hostGxEfbColor(33 + x, y);
        EXPECT_EQ(std::memcmp(&whole, &single, sizeof whole), 0) << "mode " << c.op << " at " << x << "," << y;
      }
    }
  }
}

// Quads that tile an area, drawn adding their colour: the pixel centres on each quad's
// diagonal (and on the edges between quads) belong to exactly one triangle, so every pixel
// is drawn once.
TEST_F(GxRaster, TilingQuadsDrawEveryPixelOnce) {
  GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
  for (const f32 size : {1.0f, 3.0f}) {
    const f32 top = size == 1.0f ? 0.0f : 12.0f;
    for (f32 y = top; y < top + 12.0f; y += size) {
      for (f32 x = 0; x < 96.0f; x += size) rect(x, y, x + size, y + size, {40, 0, 0, 255});
    }
  }
  int wrong = 0;
  for (u32 y = 0; y < 24; ++y) {
    for (u32 x = 0; x < 96; ++x) wrong += hostGxEfbColor(x, y).r != 40;
  }
  EXPECT_EQ(wrong, 0);
}

// Scaled sprites in one colour, filtered or not, over a background: drawn with an alpha
// compare that always passes (the four-pixel runs) and with one that passes everywhere but
// only when tested pixel by pixel (GEQUAL 0), they give the same pixels.
TEST_F(GxRaster, ScaledRunsMatchPixelByPixel) {
  alignas(32) u8 tile[128];
  for (u32 i = 0; i < sizeof tile; ++i) tile[i] = static_cast<u8>(i * 73 + 29);  // RGB5A3, 16x4
  struct Case {
    GXTevMode op;
    GXTexFilter filter;
    GXTexWrapMode wrap;
    bool blend, textured;
  };
  const Case cases[] = {{GX_MODULATE, GX_LINEAR, GX_CLAMP, true, true},
                        {GX_MODULATE, GX_LINEAR, GX_REPEAT, false, true},
                        {GX_REPLACE, GX_LINEAR, GX_MIRROR, true, true},
                        {GX_MODULATE, GX_NEAR, GX_REPEAT, true, true},
                        {GX_MODULATE, GX_NEAR, GX_CLAMP, true, false}};
  // 16x4 texels (and a little past them) over 37x9 pixels from (x0, 0).
  auto sprite = [](f32 x0, bool textured) {
    const f32 xs[4] = {x0, x0 + 37, x0 + 37, x0}, ys[4] = {0.3f, 0.3f, 9.3f, 9.3f};
    const f32 ss[4] = {-0.1f, 1.2f, 1.2f, -0.1f}, ts[4] = {0, 0, 1.1f, 1.1f};
    GXBegin(GX_QUADS, 0, 4);
    for (int i = 0; i < 4; ++i) {
      GXPosition3f32(xs[i], ys[i], -1);
      GXColor4u8(200, 150, 255, 170);
      if (textured) GXTexCoord2f32(ss[i], ts[i]);
    }
    GXEnd();
  };
  for (const Case& c : cases) {
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    stripes(40, 10, 0.0f, 50.0f);
    GXTexObj t;
    GXInitTexObj(&t, tile, 16, 4, GX_TF_RGB5A3, c.wrap, c.wrap, 0);
    GXInitTexObjLOD(&t, c.filter, c.filter, 0, 0, 0, 0, 0, GX_ANISO_1);
    GXLoadTexObj(&t, GX_TEXMAP0);
    const bool textured = c.textured;
    if (textured) textureStage();
    GXSetTevOp(GX_TEVSTAGE0, c.op);
    GXSetBlendMode(c.blend ? GX_BM_BLEND : GX_BM_NONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    sprite(1.4f, textured);
    GXSetAlphaCompare(GX_GEQUAL, 0, GX_AOP_AND, GX_ALWAYS, 0);
    sprite(51.4f, textured);
    int differ = 0;
    for (u32 y = 0; y < 10; ++y) {
      for (u32 x = 0; x < 40; ++x) {
        const GXColor runs = hostGxEfbColor(x, y), single = hostGxEfbColor(50 + x, y);
        differ += std::memcmp(&runs, &single, sizeof runs) != 0;
      }
    }
    EXPECT_EQ(differ, 0) << "mode " << c.op << " filter " << c.filter << " wrap " << c.wrap;
  }
}

// Colour-index textures decoded whole (as the rasterizer decodes them) give each texel
// hostGxTexel gives: partial blocks at the edges, indices past the palette's entries.
TEST_F(GxRaster, IndexedTexturesDecodeAsEachTexelReads) {
  alignas(32) u8 image[512];
  for (u32 i = 0; i < sizeof image; ++i) image[i] = static_cast<u8>(i * 151 + 7);
  alignas(32) u8 palette[512];
  for (u32 i = 0; i < sizeof palette; ++i) palette[i] = static_cast<u8>(i * 97 + 3);
  for (const GXTexFmt fmt : {GX_TF_C4, GX_TF_C8}) {
    for (const u16 entries : {u16{11}, u16{256}}) {
      GXTlutObj tlut;
      GXInitTlutObj(&tlut, palette, GX_TL_RGB5A3, entries);
      GXLoadTlut(&tlut, GX_TLUT0);
      GXTexObj t;
      GXInitTexObjCI(&t, image, 13, 7, fmt, GX_CLAMP, GX_CLAMP, 0, GX_TLUT0);
      std::vector<u8> rgba(13 * 7 * 4);
      gxDecodeTexels(t, rgba.data());
      int differ = 0;
      for (u32 y = 0; y < 7; ++y) {
        for (u32 x = 0; x < 13; ++x) {
          const GXColor c = hostGxTexel(t, x, y);
          differ += std::memcmp(&c, &rgba[(y * 13 + x) * 4], 4) != 0;
        }
      }
      EXPECT_EQ(differ, 0) << "format " << fmt << ", " << entries << " entries";
    }
  }
}

namespace {

// Random triangles (each vertex its own colour, depth and texture coordinate), some
// blended, some behind a depth test, textured from slot 0 when `textured`.
void randomTriangles(std::mt19937& rng, int n, bool textured) {
  std::uniform_real_distribution<f32> x(-40, 680), y(-40, 520), z(-90, -10), st(-0.5f, 1.5f);
  std::uniform_int_distribution<int> byte(0, 255), pick(0, 3);
  auto u8of = [&] { return static_cast<u8>(byte(rng)); };
  GXSetTevOrder(GX_TEVSTAGE0, textured ? GX_TEXCOORD0 : GX_TEXCOORD_NULL, textured ? GX_TEXMAP0 : GX_TEXMAP_NULL,
                GX_COLOR0A0);
  for (int i = 0; i < n; ++i) {
    const int how = pick(rng);
    GXSetTevOp(GX_TEVSTAGE0, !textured ? GX_PASSCLR : how == 0 ? GX_REPLACE : GX_MODULATE);
    GXSetBlendMode(how & 1 ? GX_BM_BLEND : GX_BM_NONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    GXSetZMode(how >= 2, GX_LEQUAL, how != 3);
    GXBegin(GX_TRIANGLES, 0, 3);
    for (int k = 0; k < 3; ++k) {
      GXPosition3f32(x(rng), y(rng), z(rng));
      GXColor4u8(u8of(), u8of(), u8of(), u8of());
      GXTexCoord2f32(st(rng), st(rng));
    }
    GXEnd();
  }
}

// Fogged triangles of two stages: the first samples the texture by the second coordinate
// (the first one generated but not read) modulated by the second channel, the second adds
// the first channel.
void twoChannelTriangles(std::mt19937& rng, int n) {
  GXSetNumChans(2);
  GXSetChanCtrl(GX_COLOR1A1, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetVtxDesc(GX_VA_CLR1, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX1, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(0, GX_VA_TEX1, GX_TEX_ST, GX_F32, 0);
  GXSetNumTexGens(2);
  GXSetTexCoordGen(GX_TEXCOORD0 + 1, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY);
  GXSetNumTevStages(2);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0 + 1, GX_TEXMAP0, GX_COLOR1A1);
  GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
  GXSetTevOrder(GX_TEVSTAGE0 + 1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevColorIn(GX_TEVSTAGE0 + 1, GX_CC_ZERO, GX_CC_RASC, GX_CC_ONE, GX_CC_CPREV);
  GXSetTevColorOp(GX_TEVSTAGE0 + 1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  GXSetFog(GX_FOG_ORTHO_LIN, 10, 50, 0, 100, {0, 0, 255, 255});
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
  GXSetZMode(1, GX_LEQUAL, 1);
  std::uniform_real_distribution<f32> x(-40, 680), y(-40, 520), z(-90, -10), st(-0.5f, 1.5f);
  std::uniform_int_distribution<int> byte(0, 255);
  auto u8of = [&] { return static_cast<u8>(byte(rng)); };
  for (int i = 0; i < n; ++i) {
    GXBegin(GX_TRIANGLES, 0, 3);
    for (int k = 0; k < 3; ++k) {
      GXPosition3f32(x(rng), y(rng), z(rng));
      GXColor4u8(u8of(), u8of(), u8of(), u8of());
      GXColor4u8(u8of(), u8of(), u8of(), u8of());
      GXTexCoord2f32(st(rng), st(rng));
      GXTexCoord2f32(st(rng), st(rng));
    }
    GXEnd();
  }
}

struct Picture {
  std::vector<u8> efb, readBack, texture, xfb, rgb;  // colours as r, g, b, a
  std::vector<u32> depth;
};

void put(std::vector<u8>& v, GXColor c) { v.insert(v.end(), {c.r, c.g, c.b, c.a}); }

}  // namespace

// Drawing on workers, each on its own bands of rows, gives the pixels of drawing on one
// thread: a seeded scene of overlapping, blended, depth-tested and textured triangles, with
// texture copies drawn from again, pixels read back and a display copy between them, a
// large texture, and fogged ones of two channels and two stages last.
TEST_F(GxRaster, WorkersDrawTheSerialPixels) {
  auto draw = [&](u32 workers, u32 seed) {
    TearDown();
    SetUp();
    hostGxSetDrawWorkers(workers);
    textureStage();
    std::mt19937 rng(seed);
    Picture p;
    randomTriangles(rng, 60, false);
    // A region copied into a texture (cleared every other time), then drawn from, filtered
    // and scaled: each copy must see every triangle sent before it.
    alignas(32) static u8 copy[64 * 64 * 4];
    GXTexObj tex;
    GXInitTexObj(&tex, copy, 64, 64, GX_TF_RGBA8, GX_REPEAT, GX_MIRROR, 0);
    GXSetCopyClear({10, 20, 30, 255}, 0x800000);
    for (int round = 0; round < 4; ++round) {
      GXSetTexCopySrc(static_cast<u16>(100 * round), static_cast<u16>(60 * round), 64, 64);
      GXSetTexCopyDst(64, 64, GX_TF_RGBA8, 0);
      GXCopyTex(copy, round & 1);
      GXInvalidateTexAll();
      GXLoadTexObj(&tex, GX_TEXMAP0);
      randomTriangles(rng, 30, true);
      put(p.readBack, hostGxEfbColor(static_cast<u32>(37 * round + 5), static_cast<u32>(101 * round + 3)));
    }
    p.texture.assign(copy, copy + sizeof copy);
    GXSetDispCopySrc(0, 0, 640, 480);
    GXSetDispCopyDst(640, 480);
    p.xfb.resize(640 * 480 * 2);
    GXCopyDisp(p.xfb.data(), 0);
    p.rgb.resize(640 * 480 * 3);
    hostGxXfbToRgb(p.xfb.data(), 640, 480, p.rgb.data());
    randomTriangles(rng, 20, true);
    // A texture large enough to be decoded on the workers, its last band of rows short.
    alignas(32) static u8 large[256 * 204 * 2];
    std::mt19937 fill(9);
    for (u8& b : large) b = static_cast<u8>(fill());
    GXTexObj big;
    GXInitTexObj(&big, large, 256, 204, GX_TF_RGB5A3, GX_CLAMP, GX_REPEAT, 0);
    GXLoadTexObj(&big, GX_TEXMAP0);
    randomTriangles(rng, 20, true);
    twoChannelTriangles(rng, 20);
    for (u32 y = 0; y < 528; ++y) {
      for (u32 x = 0; x < 640; ++x) put(p.efb, hostGxEfbColor(x, y)), p.depth.push_back(hostGxEfbDepth(x, y));
    }
    hostGxSetDrawWorkers(0);
    return p;
  };
  struct Case {
    u32 workers, seed;
  };
  for (const Case c : {Case{2, 1}, Case{3, 2}, Case{8, 3}, Case{13, 4}}) {
    const Picture serial = draw(1, c.seed), banded = draw(c.workers, c.seed);
    EXPECT_TRUE(serial.efb == banded.efb) << c.workers << " workers, seed " << c.seed;
    EXPECT_TRUE(serial.depth == banded.depth) << c.workers;
    EXPECT_TRUE(serial.texture == banded.texture) << c.workers;
    EXPECT_TRUE(serial.xfb == banded.xfb && serial.rgb == banded.rgb) << c.workers;
    EXPECT_TRUE(serial.readBack == banded.readBack) << c.workers;
  }
}
