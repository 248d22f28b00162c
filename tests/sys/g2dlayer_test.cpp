// G2D tile layers: visible tiles, wrap and edge repeat, batches per material.
#include <gtest/gtest.h>

#include <set>

#include "platform/include/host.h"
#include "srcSys/g2d/g2d.h"
#include "tests/support/sys_fixture.h"

namespace {

// A 4 x 4 map of 32 x 32 tiles whose tile number is its column; tile c uses material
// c mod 2: material 0 colours (10 c, 0, 0) directly, material 1 takes clut entry c.
class LayerTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    for (u8 r = 0; r < 4; ++r)
      for (u8 c = 0; c < 4; ++c) map[r * 4 + c] = c;
    for (u8 c = 0; c < 4; ++c) {
      tiles[c] = G2DTileDesc{static_cast<u8>(c % 2), static_cast<u8>(10 * c), 0, c, {}};
      for (int k = 0; k < 4; ++k) clut[4 * c + k] = static_cast<u8>(100 + 4 * c + k);
    }
    mats[0] = G2DMatDesc{0, G2D_CTG_RGB_DIRECT, nullptr, nullptr, nullptr};
    mats[1] = G2DMatDesc{0, G2D_CTG_RGBA_INDEX8, nullptr, nullptr, clut};
    layer = G2DLayer{map, 2, 2, 1, 32, 32, 1, 2, tiles, mats};
    G2DSetViewport(288, 192, 64, 64);
    G2DInitWorld(4096, 4096);
  }
  // Camera centred on world (x, y), screen up = world -y; returns the primitives drawn.
  std::vector<HostGxPrimitive> draw(f32 x, f32 y) {
    G2DPosOri cam{};
    cam.rPosX = x;
    cam.rPosY = y;
    cam.rOriY = -1;
    G2DSetCamera(&cam);
    const size_t n = hostGxPending().size();
    G2DDrawLayer(&layer, sortBuf);
    return {hostGxPending().begin() + static_cast<long>(n), hostGxPending().end()};
  }
  u8 map[16];
  G2DTileDesc tiles[4];
  G2DMatDesc mats[2];
  u8 clut[16];
  G2DLayer layer;
  s8 sortBuf[2 * 2 + 6 * 64];
};

// Top left corners of the quads of a batch, in tile units, with the red of each.
std::set<std::pair<int, int>> cornersOf(const HostGxPrimitive& p, std::set<int>* reds) {
  std::set<std::pair<int, int>> out;
  EXPECT_EQ(p.vertices.size() % 4, 0u);
  for (size_t q = 0; q < p.vertices.size(); q += 4) {
    const HostGxVertex& tr = p.vertices[q];
    const HostGxVertex& tl = p.vertices[q + 3];
    EXPECT_EQ(tr.pos[0] - tl.pos[0], 32.0f);  // top right first, top left last
    EXPECT_EQ(p.vertices[q + 1].pos[1] - tr.pos[1], 32.0f);
    out.insert({static_cast<int>(tl.pos[0]) / 32, static_cast<int>(tl.pos[1]) / 32});
    reds->insert(tr.color[0]);
  }
  return out;
}

TEST_F(LayerTest, ViewportTilesGoToTheirMaterialsBatches) {
  const auto prims = draw(48, 48);
  ASSERT_EQ(prims.size(), 2u);
  std::set<int> reds0, reds1;
  const auto c0 = cornersOf(prims[0], &reds0);
  const auto c1 = cornersOf(prims[1], &reds1);
  // A 64 x 64 viewport centred in tile (1, 1) reaches tiles 0..2 both ways.
  EXPECT_EQ(c0, (std::set<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}, {2, 2}}));
  EXPECT_EQ(c1, (std::set<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 2}}));
  EXPECT_EQ(reds0, (std::set<int>{0, 20}));
  EXPECT_EQ(reds1, (std::set<int>{104}));  // clut entry 1
  EXPECT_EQ(prims[1].vertices[0].color[3], 107);
  EXPECT_EQ(prims[0].state.numTexGens, 0);
  EXPECT_EQ(prims[0].state.blendSrc, GX_BL_SRCALPHA);
}

TEST_F(LayerTest, BeyondTheRightEdgeWrapsOrRepeatsTheLastColumn) {
  layer.bWrap = 0;
  auto prims = draw(144, 48);  // centred in tile (4, 1)
  ASSERT_EQ(prims.size(), 1u);
  std::set<int> reds;
  EXPECT_EQ(cornersOf(prims[0], &reds).size(), 9u);
  EXPECT_EQ(reds, (std::set<int>{112}));  // column 3 everywhere: clut entry 3
  layer.bWrap = 1;
  prims = draw(144, 48);
  ASSERT_EQ(prims.size(), 2u);
  std::set<int> reds0, reds1;
  EXPECT_EQ(cornersOf(prims[0], &reds0), (std::set<std::pair<int, int>>{{4, 0}, {4, 1}, {4, 2}}));
  EXPECT_EQ(reds0, (std::set<int>{0}));  // column 4 wraps to column 0
  EXPECT_EQ(cornersOf(prims[1], &reds1).size(), 6u);
  EXPECT_EQ(reds1, (std::set<int>{104, 112}));
}

TEST_F(LayerTest, TextureTilesTakeTheirRectangleAndColour) {
  alignas(32) static u8 texels[64 * 64 * 2];
  GXTexObj tex;
  GXInitTexObj(&tex, texels, 64, 64, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, 0);
  GXColor tint{10, 20, 30, 40};
  G2DMatDesc tm{0, G2D_CTG_TEXTURE, &tint, &tex, nullptr};
  G2DMatDesc none{0, G2D_CTG_EMPTY, nullptr, nullptr, nullptr};
  G2DTileDesc t[2] = {{0, 1, 0, 0, {}}, {1, 0, 0, 0, {}}};
  u8 one[16] = {};
  G2DMatDesc both[2] = {tm, none};
  layer = G2DLayer{one, 2, 2, 1, 32, 32, 1, 2, t, both};
  const auto prims = draw(48, 48);
  ASSERT_EQ(prims.size(), 1u);
  const HostGxPrimitive& p = prims[0];
  EXPECT_EQ(p.vertices.size(), 36u);
  EXPECT_FLOAT_EQ(p.vertices[0].tex[0], 1.0f);  // top right: (S1, T0)
  EXPECT_FLOAT_EQ(p.vertices[0].tex[1], 0.0f);
  EXPECT_FLOAT_EQ(p.vertices[2].tex[0], 0.5f);  // bottom left: (S0, T1)
  EXPECT_FLOAT_EQ(p.vertices[2].tex[1], 0.5f);
  EXPECT_EQ(p.state.texMap[0].image, texels);
  EXPECT_EQ(p.state.tev[0].op, GX_MODULATE);
  EXPECT_EQ(p.state.chanMatColor[0].b, 30);
  EXPECT_EQ(both[0].nReserved & 0xFFFF, 9);
}

}  // namespace
