// Movie picture colour: the combiner state the movie draw sets, run by hand on the texels
// of known Y, U and V planes and drawn by the rasterizer, gives the BT.601 colours; the
// restore puts the swaps back.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/include/host.h"
#include "srcSys/VEKDraw/VEKDraw.h"
#include "tests/support/sys_fixture.h"

namespace {

// An 8-bit intensity plane in the console's 8 x 4 tiles.
std::vector<u8> i8Plane(u32 w, u32 h, u8 (*f)(u32, u32)) {
  // Both tile counts round up, so a plane smaller than a tile still gets a whole one of 32 bytes.
  // A 4 x 4 plane gives tw = 11 / 8 = 1 and th = 7 / 4 = 1; the right half of each tile row stays
  // 0.
  const u32 tw = (w + 7) / 8, th = (h + 3) / 4;
  std::vector<u8> p(tw * th * 32, 0);
  // The first term picks the tile, the rest the byte inside it. In an 8 x 8 plane, texel (3, 5)
  // lies in tile 1, row 1, column 3: 32 + 8 + 3 = 43.
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) p[((y / 4) * tw + x / 8) * 32 + (y % 4) * 8 + x % 8] = f(x, y);
  return p;
}

// Components are ints because registers can be negative and unclamped stage results reach from
// -1024 to 1023.
struct Rgba {
  int c[4];
};

// One pass through the combiner stages as the graphics library describes them:
// out = clamp((d +- ((256 - c) a + c b) / 256 + bias) * scale), a, b, c 8-bit, c 255 as 256.
Rgba combine(const HostGxState& s, const Rgba tex[3]) {
  // Register 0 is the one CPREV and APREV read and the one whose final value is returned; 1 to 3
  // serve C0 to C2. They start from the values in the recorded state.
  Rgba reg[4] = {};
  for (int r = 0; r < 4; ++r) reg[r] = {{s.tevReg[r].r, s.tevReg[r].g, s.tevReg[r].b, s.tevReg[r].a}};
  for (int st = 0; st < s.numTevStages; ++st) {
    const GXTevStage& t = s.tev[st];
    const Rgba tx = t.map < 3 ? tex[t.map] : Rgba{};
    // Selectors outside K0 to K3 fall back to colour 0 only to keep the index valid; colourArg
    // does not use k for them.
    const GXColor k =
        s.kcolor[t.kcsel >= GX_TEV_KCSEL_K0 && t.kcsel <= GX_TEV_KCSEL_K3 ? t.kcsel - GX_TEV_KCSEL_K0 : 0];
    // Single-component selectors start at 0x10 and run through the four colours for each component
    // in turn: 0x16 has offset 6, so component 6 / 4 = 1 (green) of colour 6 % 4 = 2.
    auto kcomp = [&](u32 sel) {  // one component of a konst colour
      const GXColor kk = s.kcolor[(sel - 0x10) % 4];
      const u8 v[4] = {kk.r, kk.g, kk.b, kk.a};
      return static_cast<int>(v[(sel - 0x10) / 4]);
    };
    auto colourArg = [&](GXTevColorArg a, int ch) -> int {
      switch (a) {
        case GX_CC_CPREV: return reg[0].c[ch];
        case GX_CC_APREV: return reg[0].c[3];
        // Colour and alpha arguments alternate in this enum, hence the halved difference; the
        // alpha enum in alphaArg is consecutive and needs no halving.
        case GX_CC_C0:
        case GX_CC_C1:
        case GX_CC_C2: return reg[1 + (a - GX_CC_C0) / 2].c[ch];
        case GX_CC_A0:
        case GX_CC_A1:
        case GX_CC_A2: return reg[1 + (a - GX_CC_A0) / 2].c[3];
        case GX_CC_TEXC: return tx.c[ch];
        case GX_CC_TEXA: return tx.c[3];
        case GX_CC_ONE: return 255;
        case GX_CC_HALF: return 128;
        case GX_CC_KONST: {
          const u8 v[3] = {k.r, k.g, k.b};
          // The order of the tests matters: whole colours first, then single components, and what
          // is left are fractions in eighths, so selector 4 gives 255 * 4 / 8 = 127.
          return t.kcsel >= GX_TEV_KCSEL_K0 && t.kcsel <= GX_TEV_KCSEL_K3 ? v[ch]
                 : t.kcsel >= GX_TEV_KCSEL_K0_R                           ? kcomp(t.kcsel)
                                                                          : 255 * (8 - t.kcsel) / 8;
        }
        default: return 0;
      }
    };
    auto alphaArg = [&](GXTevAlphaArg a) -> int {
      switch (a) {
        case GX_CA_APREV: return reg[0].c[3];
        case GX_CA_A0:
        case GX_CA_A1:
        case GX_CA_A2: return reg[1 + (a - GX_CA_A0)].c[3];
        case GX_CA_TEXA: return tx.c[3];
        case GX_CA_KONST: return t.kasel >= GX_TEV_KASEL_K0_R ? kcomp(t.kasel) : 255 * (8 - t.kasel) / 8;
        default: return 0;
      }
    };
    auto run = [](const GXTevStageOp& op, int a, int b, int c, int d) {
      // Only a, b and c are cut to 8 bits; d keeps its sign. A register holding -90 therefore
      // works as an offset in d but would read as 166 in the other three.
      a &= 255, b &= 255, c &= 255;
      // Adding the top bit turns 255 into 256, so a full c yields exactly b with nothing left of
      // a.
      const int cc = c + (c >> 7);
      const int lerp = (a * (256 - cc) + b * cc) / 256;
      int v = op.op == GX_TEV_SUB ? d - lerp : d + lerp;
      v *= op.scale == GX_CS_SCALE_2 ? 2 : op.scale == GX_CS_SCALE_4 ? 4 : 1;
      // Without the clamp flag a result keeps its sign and extra range, so a later stage can still
      // bring it back into 0 to 255.
      return op.clamp ? std::clamp(v, 0, 255) : std::clamp(v, -1024, 1023);
    };
    // Colour and alpha are both worked out before either register is written, so a stage that
    // reads its own destination sees the old value.
    Rgba out;
    for (int ch = 0; ch < 3; ++ch) {
      int in[4];
      for (int i = 0; i < 4; ++i) in[i] = colourArg(t.colorIn[i], ch);
      out.c[ch] = run(t.colorOp, in[0], in[1], in[2], in[3]);
    }
    out.c[3] =
        run(t.alphaOp, alphaArg(t.alphaIn[0]), alphaArg(t.alphaIn[1]), alphaArg(t.alphaIn[2]), alphaArg(t.alphaIn[3]));
    Rgba& dst = reg[t.colorOp.out];
    for (int ch = 0; ch < 3; ++ch) dst.c[ch] = out.c[ch];
    reg[t.alphaOp.out].c[3] = out.c[3];
  }
  return reg[0];
}

class MovieColourTest : public SysTest {
 protected:
  // One test turns real drawing on; switching it off here keeps that from reaching the tests that
  // only inspect recorded primitives.
  void TearDown() override {
    hostGxSetDrawing(FALSE);
    SysTest::TearDown();
  }
};

TEST_F(MovieColourTest, KnownPlanesComeOutAsBt601Colours) {
  // Y rises along x and y; U and V sweep their range, so some pixels saturate.
  std::vector<u8> yp = i8Plane(8, 8, [](u32 x, u32 y) { return static_cast<u8>(16 + 28 * x + 2 * y); });
  // U climbs from 0 at (0, 0) to 255 at (3, 3) while V falls from 255 to 18, so neither cast
  // wraps.
  std::vector<u8> up = i8Plane(4, 4, [](u32 x, u32 y) { return static_cast<u8>(x * 80 + y * 5); });
  std::vector<u8> vp = i8Plane(4, 4, [](u32 x, u32 y) { return static_cast<u8>(255 - x * 70 - y * 9); });
  GXRenderModeObj mode = GXNtsc480IntDf;
  VEKGXYuv2RgbSetup(&mode);
  VEKGXYuv2RgbDraw(yp.data(), up.data(), vp.data(), 100, 50, 8, 8, 8, 8);
  ASSERT_FALSE(hostGxPending().empty());
  const HostGxPrimitive& q = hostGxPending().back();
  EXPECT_EQ(q.type, GX_QUADS);
  EXPECT_EQ(q.state.numTevStages, 4);
  EXPECT_EQ(q.state.numChans, 0);
  for (u32 px = 0; px < 8; ++px) {
    // Rows 0, 3 and 6 touch both tile rows of the Y plane.
    for (u32 py = 0; py < 8; py += 3) {
      Rgba tex[3];
      for (u32 m = 0; m < 3; ++m) {
        // The chroma planes have half the size in both directions: pixel (5, 3) takes Y at (5, 3)
        // but U and V at (2, 1).
        const u32 s = m == 0 ? px : px / 2, t = m == 0 ? py : py / 2;
        const GXColor c = hostGxTexel(q.state.texMap[m], s, t);
        tex[m] = {{c.r, c.g, c.b, c.a}};
      }
      // At pixel (0, 0) Y is 16, U is -128 and V is 127: red becomes 194, while green and blue
      // fall below zero and are clamped to 0.
      const double Y = tex[0].c[0], U = tex[1].c[0] - 128.0, V = tex[2].c[0] - 128.0;
      const int want[3] = {std::clamp(static_cast<int>(Y + 1.402 * V + 0.5), 0, 255),
                           std::clamp(static_cast<int>(Y - 0.344 * U - 0.714 * V + 0.5), 0, 255),
                           std::clamp(static_cast<int>(Y + 1.772 * U + 0.5), 0, 255)};
      const Rgba got = combine(q.state, tex);
      for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(got.c[ch], want[ch], 4) << px << "," << py << " ch " << ch;
    }
  }
  EXPECT_EQ(q.state.kcolor[0].b, 226);
  EXPECT_EQ(q.state.tevReg[GX_TEVREG1].r, -90);
}

// The same planes drawn by the rasterizer: each pixel of the quad is its Y texel and the
// U and V texels of its 2 x 2 block, converted by the real combiner.
TEST_F(MovieColourTest, KnownPlanesDrawAsBt601Pixels) {
  hostGxSetDrawing(TRUE);
  auto yOf = [](u32 x, u32 y) { return static_cast<u8>(16 + 28 * x + 2 * y); };
  auto uOf = [](u32 x, u32 y) { return static_cast<u8>(x * 80 + y * 5); };
  auto vOf = [](u32 x, u32 y) { return static_cast<u8>(255 - x * 70 - y * 9); };
  std::vector<u8> yp = i8Plane(8, 8, yOf), up = i8Plane(4, 4, uOf), vp = i8Plane(4, 4, vOf);
  GXRenderModeObj mode = GXNtsc480IntDf;
  VEKGXYuv2RgbSetup(&mode);
  VEKGXYuv2RgbDraw(yp.data(), up.data(), vp.data(), 100, 50, 8, 8, 8, 8);
  for (u32 py = 0; py < 8; ++py) {
    for (u32 px = 0; px < 8; ++px) {
      // The expected colour comes from the formulas rather than from fetched texels, so a mistake
      // in tiling or sampling shows up here as well.
      const double Y = yOf(px, py), U = uOf(px / 2, py / 2) - 128.0, V = vOf(px / 2, py / 2) - 128.0;
      const int want[3] = {std::clamp(static_cast<int>(Y + 1.402 * V + 0.5), 0, 255),
                           std::clamp(static_cast<int>(Y - 0.344 * U - 0.714 * V + 0.5), 0, 255),
                           std::clamp(static_cast<int>(Y + 1.772 * U + 0.5), 0, 255)};
      // The quad was placed at (100, 50), which is where plane pixel (0, 0) lands.
      const GXColor got = hostGxEfbColor(100 + px, 50 + py);
      const int rgb[3] = {got.r, got.g, got.b};
      for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(rgb[ch], want[ch], 4) << px << "," << py << " ch " << ch;
    }
  }
}

TEST_F(MovieColourTest, RestorePutsBackTheSwapsAndOneReplaceStage) {
  // Stage 2 and table 1 are disturbed first, so the checks below cannot pass merely because the
  // defaults were never touched.
  GXSetTevSwapMode(GX_TEVSTAGE0 + 2, GX_TEV_SWAP3, GX_TEV_SWAP1);
  GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA);
  VEKGXRestore();
  const HostGxState& s = hostGxState();
  EXPECT_EQ(s.numTevStages, 1);
  EXPECT_EQ(s.tev[0].op, GX_REPLACE);
  EXPECT_EQ(s.tev[2].rasSwap, GX_TEV_SWAP0);
  EXPECT_EQ(s.tev[2].texSwap, GX_TEV_SWAP0);
  // Table 0 is the identity; tables 1 to 3 spread red, green or blue over all three colour
  // channels and keep alpha.
  const u8 tables[4][4] = {{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}};
  for (int t = 0; t < 4; ++t)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(s.swapTable[t][c], tables[t][c]) << t << "," << c;
}

}  // namespace
