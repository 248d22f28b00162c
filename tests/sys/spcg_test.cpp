// Sprite slots from memory and from texture items, and the G2D sprite they draw with.
#include <gtest/gtest.h>

#include "common/byteorder.h"
#include "platform/include/host.h"
#include "srcSys/g2d/g2d.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/spcg.h"
#include "tests/support/item_archive.h"
#include "tests/support/sys_fixture.h"

namespace {

// Checks how sprites come out as drawn quads by reading back what the host graphics layer has
// collected in hostGxPending. The fixture brings up the object pool and the sprite system; a test
// then makes a sprite in slot 0 from raw texels or from archive items, changes it through the
// setters, draws it and inspects the newest quad. Expected positions are relative to the screen
// centre: x minus 320, y minus 240 and then scaled by kK. The last test leaves the slots out and
// drives G2DDrawSprite directly, after the viewport, camera and world have been set.
constexpr f32 kK = 0.93333334f;

class SpriteTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    objPoolUp(4);
    spcgSysInit(3);
    gpView2DInit();
  }
  // Objects are cleared while the sprite system and the pool they sit in still exist; the pool
  // goes only after both.
  void TearDown() override {
    objcbAllClear();
    spcgSysExit();
    objcbFree();
    SysTest::TearDown();
  }
  SpCb* rec(ObjCb* o) { return static_cast<SpCb*>(objcbSlotRecord(o, 0, OBJCB_TYPE_SP)); }
  // Returns a reference to the newest pending quad, so read it before drawing again. A sprite that
  // draws nothing would leave an earlier quad at the back.
  const HostGxPrimitive& drawn(ObjCb* o) {
    spcgSet(o, 0);
    return hostGxPending().back();
  }
  // GX wants texture data on 32-byte boundaries. The size fits the largest sprite here, 64 x 32
  // texels of two bytes.
  alignas(32) u8 texels[64 * 32 * 2] = {};
};

// Vertices 0 and 2 are opposite corners, so their mean is the centre even when the quad is turned.
f32 centreX(const HostGxPrimitive& q) { return (q.vertices[0].pos[0] + q.vertices[2].pos[0]) / 2; }
f32 centreY(const HostGxPrimitive& q) { return (q.vertices[0].pos[1] + q.vertices[2].pos[1]) / 2; }

TEST_F(SpriteTest, PlacedByTopLeftOrCentre) {
  ObjCb* o = spcgInit(nullptr, 0, reinterpret_cast<s8*>(texels), nullptr, 3, 16, 64, 32);
  ASSERT_NE(o, nullptr);
  o->tx = o->ty = 100;
  const HostGxPrimitive& q = drawn(o);
  // The left edge at 100 plus half of the width 64 gives 132; the next line does the same for y
  // with 100 + 32 / 2 = 116.
  EXPECT_FLOAT_EQ(centreX(q), 132 - 320.0f);
  EXPECT_NEAR(centreY(q), (116 - 240.0f) * kK, 1e-4);
  EXPECT_EQ(q.state.texMap[0].format, GX_TF_RGB565);
  EXPECT_EQ(q.state.texMap[0].image, texels);
  EXPECT_EQ(q.state.texMap[0].wrapS, GX_CLAMP);
  EXPECT_EQ(q.state.texGen[0].mtx, GX_IDENTITY);
  o->sx = 2;
  const HostGxPrimitive& wide = drawn(o);
  EXPECT_FLOAT_EQ(wide.vertices[1].pos[0], 100 - 320.0f);  // top left stays
  EXPECT_NEAR(wide.vertices[1].pos[1], (100 - 240.0f) * kK, 1e-4);
  // Scaling by 2 about the top left corner puts the right edge at 100 + 64 * 2 = 228.
  EXPECT_FLOAT_EQ(wide.vertices[2].pos[0], 228 - 320.0f);
  // From here tx and ty name the centre, so the doubled width no longer shifts it: 100 - 320 =
  // -220.
  spcgBasePosSet(o, 0, 0);
  const HostGxPrimitive& c = drawn(o);
  EXPECT_FLOAT_EQ(centreX(c), 100 - 320.0f);
}

TEST_F(SpriteTest, BlendingFollowsAlphaAndMode) {
  ObjCb* o = spcgInit(nullptr, 0, reinterpret_cast<s8*>(texels), nullptr, 1, 8, 16, 16);
  spcgXluModeSet(o, 0, 1);
  EXPECT_EQ(drawn(o).state.blendDst, GX_BL_INVSRCALPHA);  // alpha 255: normal
  spcgXluSet(o, 0, 128);
  const HostGxPrimitive& add = drawn(o);
  EXPECT_EQ(add.state.blendType, GX_BM_BLEND);
  EXPECT_EQ(add.state.blendDst, GX_BL_ONE);
  EXPECT_EQ(add.vertices[0].color[3], 128);
  spcgXluModeSet(o, 0, 2);
  EXPECT_EQ(drawn(o).state.blendType, GX_BM_SUBTRACT);
  // The value 1 hides the sprite. The number of pending quads is compared because the last quad
  // would still be the subtractive one.
  spcgDispSet(o, 0, 1);
  const size_t n = hostGxPending().size();
  spcgSet(o, 0);
  EXPECT_EQ(hostGxPending().size(), n);
}

TEST_F(SpriteTest, FilterSwitchTogglesBackToBilinear) {
  ObjCb* o = spcgInit(nullptr, 0, reinterpret_cast<s8*>(texels), nullptr, 1, 8, 16, 16);
  spcgFilterModeSet(o, 0, 2);
  EXPECT_EQ(rec(o)->texObj.magFilt, GX_NEAR);
  spcgFilterModeSet(o, 0, 2);
  EXPECT_EQ(rec(o)->texObj.minFilt, GX_LINEAR);
  EXPECT_EQ(rec(o)->filter, 0);
}

TEST_F(SpriteTest, ItemsPlaceTexelsBehindTheirPalette) {
  // The 16 palette entries take 32 bytes and the 8 x 8 texels of four bits another 32.
  Bytes pal16 = texItem(5, 16, 8, 8, 32 + 32);
  // Here 20 entries take 40 bytes, padded to 64 so that the texels start on a 32-byte boundary.
  Bytes pal20 = texItem(5, 20, 8, 8, 64 + 32);
  putBe16(&pal20[32], 0x8000 | 31 << 10);  // entry 0: pure red
  pal20[96] = 0x01;                        // texel (0, 0) index 0, texel (1, 0) index 1
  Bytes own = texItem(6, 16, 8, 8, 32);
  Bytes palette = texItem(0, 16, 0, 0, 32);
  Archive a({pal16, pal20, own, palette});
  ObjCb* o = spcgInitAdd(nullptr, 0, a.grp(), 0, 0, 0);
  ASSERT_NE(o, nullptr);
  // The archive's first 32 bytes, then the item's 32-byte header and its 32-byte palette, lie
  // before the texels.
  EXPECT_EQ(rec(o)->imgp, reinterpret_cast<s8*>(a.bytes + 32 + 64));
  EXPECT_EQ(rec(o)->type, 5);
  // Passing the existing object fills its slot 0 again from item 1 instead of making a new object.
  spcgInitAdd(o, 0, a.grp(), 1, 0, 0);
  EXPECT_EQ(rec(o)->imgp - rec(o)->pltp, 64);
  EXPECT_EQ(rec(o)->pixel, 20);
  const HostGxPrimitive& q = drawn(o);
  EXPECT_EQ(q.state.texMap[0].format, GX_TF_C4);
  EXPECT_EQ(q.state.tlut[0].entries, 20);
  const GXColor red = hostGxTexel(q.state.texMap[0], 0, 0);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.g, 0);
  EXPECT_EQ(hostGxTexel(q.state.texMap[0], 1, 0).r, 0);
  ObjCb* p = spcgInitAdd(nullptr, 0, a.grp(), 2, a.grp(), 3);
  ASSERT_NE(p, nullptr);
  // Skips the archive header (32), the three items before (96, 128 and 64 bytes) and the palette
  // item's own header (32).
  EXPECT_EQ(rec(p)->pltp, reinterpret_cast<s8*>(a.bytes + 32 + 96 + 128 + 64 + 32));
}

TEST_F(SpriteTest, ItemsThatDoNotHoldWhatTheySayAreRefused) {
  const Bytes items[] = {
      texItem(1, 8, 16, 16, 224),        // I8 16 x 16 needs 256 bytes
      texItem(5, 16, 8, 8, 32),          // C4 8 x 8 needs 32 behind the palette
      texItem(5, 4000, 8, 8, 64),        // palette longer than the item
      texItem(7, 16, 8, 8, 64),          // a cell-bank kind, no sprite format
      texItem(3, 16, 0, 16, 64),         // no width
      texItem(6, 16, 8, 8, 32),          // palette item missing
      texItem(4, 32, 2000, 1, 1 << 10),  // wider than a texture can be
  };
  for (const Bytes& item : items) {
    Archive a({item});
    EXPECT_EQ(spcgInitAdd(nullptr, 0, a.grp(), 0, a.grp(), 7), nullptr) << int(item[3]);
    // A refusal must give back both the sprite slot and the object made for it, or repeated
    // failures would use up the pools.
    EXPECT_EQ(spcbBufCnt, 0);
    EXPECT_EQ(objcbCnt, 0u);
  }
}

TEST(G2DSprite, TexelCentresWrapAndTurn) {
  GXTexObj t;
  GXInitTexObj(&t, nullptr, 64, 64, GX_TF_I8, GX_CLAMP, GX_CLAMP, 0);
  G2DSprite sp{32, 0, 32, 32, &t, 0, 0, 0, 0};
  G2DInitSprite(&sp);
  // Coordinates point at texel centres: (32 + 0.5) / 64 on the left and (64 - 0.5) / 64 on the
  // right, which keeps filtering off the neighbouring texels.
  EXPECT_FLOAT_EQ(sp.rS0, 0.5078125f);
  EXPECT_FLOAT_EQ(sp.rS1, 0.9921875f);
  G2DSetViewport(0, 0, 640, 448);
  G2DPosOri cam{};
  cam.rOriY = -1;
  G2DSetCamera(&cam);
  G2DInitWorld(4096, 2048);
  G2DPosOri po{};
  po.scalex = po.scaley = 1;
  sp.nWidth = sp.nHeight = 16;
  // The world is 4096 wide and wraps, so 4090 is drawn at 4090 - 4096 = -6, just left of the
  // origin.
  for (f32 x : {10.0f, 4090.0f}) {
    po.rPosX = x;
    G2DDrawSprite(&sp, &po);
    const HostGxPrimitive& q = hostGxPending().back();
    EXPECT_FLOAT_EQ(centreX(q), x == 10 ? 10.0f : -6.0f);
  }
  po.rPosX = 0;
  po.angle = 90;
  G2DDrawSprite(&sp, &po);
  const HostGxPrimitive& q = hostGxPending().back();
  // The vertex carrying the top left texel (S0, T0) lies at the bottom left corner.
  EXPECT_FLOAT_EQ(q.vertices[1].tex[0], sp.rS0);
  EXPECT_FLOAT_EQ(q.vertices[1].tex[1], sp.rT0);
  EXPECT_NEAR(q.vertices[1].pos[0], -8.0f, 1e-4);
  EXPECT_NEAR(q.vertices[1].pos[1], 8.0f * kK, 1e-4);
}

}  // namespace
