// Cell-image banks, the cell draw, tile screens and cell animations.
#include <gtest/gtest.h>

#include <memory>

#include "platform/include/host.h"
#include "srcSys/g2d/g2d.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"
#include "tests/support/item_archive.h"
#include "tests/support/sys_fixture.h"

namespace {

// Equal to 14/15, or 448/480. Expected vertical offsets are multiplied by it, while horizontal
// ones stay unscaled.
constexpr f32 kK = 0.93333334f;

using namespace cellitems;

// Vertices 0 and 2 are opposite corners, so their mean is the quad's centre even when the quad is
// flipped or turned.
f32 centreX(const HostGxPrimitive& q) { return (q.vertices[0].pos[0] + q.vertices[2].pos[0]) / 2; }
f32 centreY(const HostGxPrimitive& q) { return (q.vertices[0].pos[1] + q.vertices[2].pos[1]) / 2; }

// Brings up the heaps, the object pool, the cell system and the 2D view in that order, then fills
// bank 0 from an archive. Tests set an object up, call its draw or step routine directly and read
// the quads that were added to the host's pending list.
class CellTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    objPoolUp(4);
    dtscgSysInit(2, 2);
    gpView2DInit();
    // Bank 0: a 64 x 16 4-bit image (8 cells a row, 2 rows) with two palettes.
    banksArc = std::make_unique<Archive>(std::vector<Bytes>{texItem(7, 4, 64, 16, 512), texItem(0, 32, 0, 0, 64)});
    // Item 0 is the image: 64 x 16 texels at half a byte make 512 bytes. Item 1 is the palettes:
    // 32 colours in 64 bytes, two bytes each, which is two sets of 16.
    dtscgImgBankSetAdd(0, banks().grp(), 0);
    dtscgColBankSetAdd(0, banks().grp(), 1);
  }
  // Undone from the users down: objects first, then the cell system and the pool. The archive goes
  // after them because the banks point straight into its bytes, but before the base class takes
  // the heaps down.
  void TearDown() override {
    objcbAllClear();
    dtscgSysExit();
    objcbFree();
    banksArc.reset();
    // The frame rate is a global that the step test changes, so it is put back for the tests that
    // follow.
    mainCpuFrameRate = 1.0f;
    SysTest::TearDown();
  }
  size_t drawnCount(void (*set)(ObjCb*, s32), ObjCb* o) {
    // The pending list keeps growing during a test, so a draw is measured by how much it adds.
    const size_t n = hostGxPending().size();
    set(o, 0);
    return hostGxPending().size() - n;
  }
  // The first primitive a draw adds.
  const HostGxPrimitive& firstDrawn(void (*set)(ObjCb*, s32), ObjCb* o) {
    // The index is taken before the draw. Use the returned reference before drawing again, since a
    // growing list may move its elements.
    const size_t n = hostGxPending().size();
    set(o, 0);
    EXPECT_GT(hostGxPending().size(), n);
    return hostGxPending()[n];
  }
  DtsAnmCb* anm(ObjCb* o) { return static_cast<DtsAnmCb*>(objcbSlotRecord(o, 0, OBJCB_TYPE_DTSANM)); }
  std::unique_ptr<Archive> banksArc;  // in heap 1, made once the heaps are
  const Archive& banks() const { return *banksArc; }
  // An item's data follows a 32-byte header, hence the offset here and in pal.
  const u8* img() const { return banks().item(0) + 32; }
  const u8* pal() const { return banks().item(1) + 32; }
};

TEST_F(CellTest, BanksReadTheirItems) {
  EXPECT_EQ(dtscb.bank[0].imgp, reinterpret_cast<const s8*>(img()));
  EXPECT_EQ(dtscb.bank[0].imgSizeX, 64);
  EXPECT_EQ(dtscb.bank[0].colSize, 32);
  EXPECT_EQ(dtscb.bank[0].colMode, 0);
  // Kind 5 carries a palette of 20 entries (64 bytes) in front of its texels.
  Archive a(
      {texItem(10, 0, 16, 8, 128), texItem(5, 20, 8, 8, 64 + 32), texItem(7, 4, 16, 16, 64), texItem(0, 40, 0, 0, 64)});
  dtscgImgBankSetAdd(1, a.grp(), 0);
  EXPECT_EQ(dtscb.bank[1].colMode, 1);
  dtscgImgBankSetAdd(2, a.grp(), 1);
  // 20 entries of two bytes are 40 bytes, padded to 64, so the texels begin 32 + 64 = 96 bytes
  // into the item.
  EXPECT_EQ(dtscb.bank[2].imgp, reinterpret_cast<const s8*>(a.item(1) + 32 + 64));
  // Short items empty the bank.
  dtscgImgBankSetAdd(2, a.grp(), 2);
  // A 16 x 16 image at 4 bits needs 128 bytes and the item has 64. The bank held a good image
  // until now, and it is emptied rather than left on the old one.
  EXPECT_EQ(dtscb.bank[2].imgp, nullptr);
  dtscgColBankSetAdd(2, a.grp(), 3);
  // 40 colours need 80 bytes, more than the 64 in the item.
  EXPECT_EQ(dtscb.bank[2].colp, nullptr);
  dtscgImgBankSetAdd(64, a.grp(), 0);  // no such bank: nothing happens
}

TEST_F(CellTest, CellDrawAddressesTexelsAndPalettes) {
  Archive a({texItem(10, 0, 16, 16, 256)});
  dtscgImgBankSetAdd(1, a.grp(), 0);
  dtscgColBankSetAdd(1, banks().grp(), 1);
  struct Case {
    s32 bank;
    u32 chr;
    s32 w, h;
    const u8* image;  // NULL: not drawn
    const u8* lut;
  };
  // Cell numbers count 64 to a row whatever the image's width, and the top four bits pick the
  // palette. 65 is thus row 1, column 1; in the 8-cell-wide image of bank 0 that is cell 8 + 1, at
  // 32 bytes a cell.
  const Case cases[] = {
      {0, 65 | 1u << 28, 8, 8, img() + (1 + 8) * 32, pal() + 32},
      {0, 7, 8, 16, img() + 7 * 32, pal()},
      {1, 65, 8, 8, a.item(0) + 32 + 32 + 2 * 64, pal()},  // 8-bit: two tiles per cell
      {0, 7, 16, 8, nullptr, nullptr},                     // runs off the image's right edge
      {0, 64, 8, 16, nullptr, nullptr},                    // runs off its bottom
      {0, 2u << 28, 8, 8, nullptr, nullptr},               // palette 2 of two
  };
  // In the 8-bit case a tile is 8 x 4 texels in 32 bytes, and the 16-wide image has two per tile
  // row. Cell row 1 starts at tile row 2, 2 x 64 = 128 bytes in, and column 1 adds one tile of 32.
  for (const Case& c : cases) {
    const size_t n = hostGxPending().size();
    dtsObjectSet(c.bank, c.chr, 10, 20, 0, 1, 1, c.w, c.h, 200, 2, 1);
    if (!c.image) {
      EXPECT_EQ(hostGxPending().size(), n) << c.chr;
      continue;
    }
    ASSERT_EQ(hostGxPending().size(), n + 1);
    const HostGxPrimitive& q = hostGxPending().back();
    EXPECT_EQ(q.state.texMap[0].image, c.image);
    EXPECT_EQ(q.state.texMap[0].format, c.bank ? GX_TF_C8 : GX_TF_C4);
    EXPECT_EQ(q.state.texMap[0].magFilt, GX_NEAR);
    EXPECT_EQ(q.state.tlut[0].lut, c.lut);
    // The position passed in is the quad's centre, not its corner.
    EXPECT_FLOAT_EQ(centreX(q), 10);
    EXPECT_NEAR(q.vertices[2].pos[0] - q.vertices[0].pos[0], c.w, 1e-4);
    EXPECT_EQ(q.vertices[0].color[3], 200);
    EXPECT_EQ(q.state.blendDst, GX_BL_ONE);  // additive
  }
}

TEST_F(CellTest, TileScreenPlacesEveryCell) {
  Bytes map = texItem(0, 2, 2, 0, 8);
  // A map entry is a big-endian 16-bit word: the low bits are the cell (5), 0x0800 flips
  // vertically, and the palette sits from bit 12 up (0x1000 is palette 1).
  putBe16(&map[32], 0x1805);  // cell 5, flipped vertically, palette 1
  Archive a({map, texItem(0, 5, 4, 0, 8)});
  ObjCb* o = dtsScrcgInitAdd(nullptr, 0, 0, a.grp(), 0);
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(drawnCount(dtsScrcgSet, o), 4u);
  const auto& prims = hostGxPending();
  // The first cell's centre is 4 - 320 across and 4 - 224 down. Columns are 8 apart, rows 8 x kK,
  // about 7.47. Cells are drawn row by row, which the index i relies on.
  const f32 want[4][2] = {{-316, -220}, {-308, -220}, {-316, -220 + 8 * kK}, {-308, -220 + 8 * kK}};
  for (int i = 0; i < 4; ++i) {
    const HostGxPrimitive& q = prims[prims.size() - 4 + i];
    EXPECT_NEAR(centreX(q), want[i][0], 1e-3) << i;
    EXPECT_NEAR(centreY(q), want[i][1], 1e-3) << i;
  }
  const HostGxPrimitive& first = prims[prims.size() - 4];
  EXPECT_EQ(first.state.texMap[0].image, img() + 5 * 32);
  EXPECT_EQ(first.state.tlut[0].lut, pal() + 32);
  EXPECT_LT(first.vertices[0].tex[1], first.vertices[1].tex[1]);  // flipped: bottom left shows T0
  dtsScrcgBasePosSet(o, 0, 0);
  EXPECT_EQ(drawnCount(dtsScrcgSet, o), 4u);
  // Base position 0, 0 puts the first cell 8 further left than the position the screen was set up
  // with: -324 against -316.
  EXPECT_NEAR(centreX(hostGxPending()[hostGxPending().size() - 4]), -324, 1e-3);
  // A map larger than its item sets nothing up.
  EXPECT_EQ(dtsScrcgInitAdd(nullptr, 0, 0, a.grp(), 1), nullptr);
  // The 5 x 4 map needs 40 bytes and its item has 8. The refused set-up leaves no record behind,
  // so only the first screen is counted.
  EXPECT_EQ(dtsScrcbBufCnt, 1);
}

TEST_F(CellTest, StepsFollowTheTimeTable) {
  const Bytes pat = patItem({{}});
  // Each key is a pattern number and a length in frames. The second number of a table is the key
  // to loop to: the first table has three one-frame keys and returns to key 1, the second has two
  // five-frame keys and returns to key 0.
  const Bytes tim = timItem({{0, 1, {{0, 1}, {1, 1}, {2, 1}}}, {0, 0, {{0, 5}, {1, 5}}}});
  Archive a({pat, tim});
  struct Case {
    s32 mode;
    f32 speed, rate;
    s32 pause;              // -2: none
    std::vector<int> keys;  // key after each step; negative: end flag set
  };
  // Forward, the first case runs 0, 1, 2 and then loops to 1 with the end flag. Backward, stepping
  // off key 0 lands on the last key, 2, also with the flag. Pause value -1 stops on the last key
  // and keeps the flag set.
  const Case cases[] = {
      {0, 1, 1, -2, {1, 2, -1, 2, -1, 2}},
      {0, -1, 1, -2, {-2, 1, 0, -2}},
      {0, 1, 1, -1, {1, 2, -2, -2}},
      {1, 1, 2, -2, {0, 0, 1, 1}},  // 5 frames at 2 a step: left 3, 1, then the change
  };
  for (const Case& c : cases) {
    ObjCb* o = dtsAnmcgInitTimeAdd(nullptr, 0, 0, a.grp(), 0, c.mode);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(dtsAnmcgDatacntKosuGet(o, 0), c.mode ? 2 : 3);
    mainCpuFrameRate = c.rate;
    dtsAnmcgSpeedSet(o, 0, c.speed);
    if (c.pause != -2) dtsAnmcgPauseSet(o, 0, c.pause);
    for (size_t i = 0; i < c.keys.size(); ++i) {
      dtsAnmcgChg(o, 0);
      // The sign carries the end flag, so "key 0 with the flag set" cannot be written in this
      // list; no case here needs it.
      const int k = c.keys[i] < 0 ? -c.keys[i] : c.keys[i];
      EXPECT_EQ(dtsAnmcgDatacntGet(o, 0), k) << c.mode << " step " << i;
      EXPECT_EQ(dtsAnmcgTimeEndChk(o, 0) != 0, c.keys[i] < 0) << c.mode << " step " << i;
      // In both tables key k names pattern k, so the pattern shown has to equal the key number.
      EXPECT_EQ(anm(o)->pattern, k);
    }
    objcbClear(o);
  }
}

TEST_F(CellTest, StoppedAndFixedPatternsDoNotStep) {
  Archive a({patItem({{}, {}}), timItem({{0, 0, {{1, 1}, {0, 1}}}})});
  ObjCb* f = dtsAnmcgInitPatAdd(nullptr, 0, 0, a.grp(), 0, 1);
  EXPECT_EQ(dtsAnmcgModeChk(f, 0), 1);
  EXPECT_EQ(anm(f)->pattern, 1);
  ObjCb* o = dtsAnmcgInitPatTimeAdd(nullptr, 0, 0, a.grp(), 0, 1, 0);
  // The keys are in reverse pattern order: key 0 shows pattern 1, key 1 shows pattern 0. A mix-up
  // of key and pattern would show.
  EXPECT_EQ(anm(o)->pattern, 1);
  // Value 1 stops the stepping: the key stays at 0 although it lasts only one frame.
  dtsAnmcgAnimateSet(o, 0, 1);
  dtsAnmcgChg(o, 0);
  EXPECT_EQ(dtsAnmcgDatacntGet(o, 0), 0);
  dtsAnmcgDatacntSet(o, 0, 1);
  // Setting the key by hand still updates the pattern while stepping is stopped.
  EXPECT_EQ(anm(o)->pattern, 0);
}

TEST_F(CellTest, TimeDataOutsideItsItemIsRefused) {
  Bytes noKeys = timItem({{0, 0, {}}});
  // The leading 1 selects the long key form of four values. The count at byte 12 is raised after
  // the item is built, so the item claims more keys than it holds.
  Bytes shortKeys = timItem({{1, 0, {{0, 1, 1, 1}}}});
  putBe32(&shortKeys[12], 4);  // four keys of 16 bytes claimed, one there
  Bytes badLoop = timItem({{0, 9, {{0, 1}, {0, 1}}}});
  Archive a({patItem({{}}), noKeys, shortKeys, badLoop});
  EXPECT_EQ(dtsAnmcgInitPatTimeAdd(nullptr, 0, 0, a.grp(), 0, 1, 0), nullptr);
  EXPECT_EQ(dtsAnmcgInitPatTimeAdd(nullptr, 0, 0, a.grp(), 0, 2, 0), nullptr);
  EXPECT_EQ(dtsAnmcgInitPatTimeAdd(nullptr, 0, 0, a.grp(), 0, 1, 5), nullptr);  // no mode 5
  // The three refused set-ups must not leave animation records in use.
  EXPECT_EQ(dtsAnmcbBufCnt, 0);
  // A bad loop key does not refuse the table, unlike missing or cut-off keys. It is only dealt
  // with when the animation wraps: the first step reaches key 1, the second wraps to key 0 and
  // sets the end flag.
  ObjCb* o = dtsAnmcgInitPatTimeAdd(nullptr, 0, 0, a.grp(), 0, 3, 0);
  ASSERT_NE(o, nullptr);
  dtsAnmcgChg(o, 0);
  dtsAnmcgChg(o, 0);
  EXPECT_EQ(dtsAnmcgDatacntGet(o, 0), 0);  // a loop key past the last key loops to key 0
  EXPECT_NE(dtsAnmcgTimeEndChk(o, 0), 0);
}

TEST_F(CellTest, PartsArePlacedFlippedAndCulled) {
  constexpr u32 kOfs = 1u << 29;
  // A part is an attribute word, a cell word and an x, y offset. The attribute holds the width in
  // its low byte, the height in the next and the horizontal flip in bit 16; the cell word has its
  // palette in the top bits, as in the direct cell draw.
  const Bytes pat = patItem({{
      {kOfs | 16 << 8 | 8 | 1u << 16, 3 | 1u << 28, 10, 20},  // 8 x 16, flipped, palette 1
      {kOfs | 1 << 20 | 8 << 8 | 8, 0, -500, 0},              // 500 left: culled
      {kOfs | 8 << 8 | 8, 0, -204, 0},                        // centre 100 left of the screen
  }});
  Archive a({pat});
  ObjCb* o = dtsAnmcgInitPatAdd(nullptr, 0, 0, a.grp(), 0, 0);
  ASSERT_NE(o, nullptr);
  o->tx = 100;
  o->ty = 200;
  // Added to each part's cell number: the first part asks for cell 3 and is drawn from cell 4.
  anm(o)->charOffset = 1;
  // With the object at 100, the second part's centre is 100 - 500 + 4 = -396, which is culled. The
  // third's is 100 - 204 + 4 = -100, off the screen as well but near enough to be drawn.
  ASSERT_EQ(drawnCount(dtsAnmcgSet, o), 2u);
  const auto& prims = hostGxPending();
  const HostGxPrimitive& q = prims[prims.size() - 2];
  // Object position plus part offset plus half the part's size, relative to the middle at 320,
  // 240; only the vertical result is scaled by kK.
  EXPECT_FLOAT_EQ(centreX(q), 100 + 10 + 4 - 320.0f);
  EXPECT_NEAR(centreY(q), kK * (200 + 20 + 8 - 240.0f), 1e-4);
  EXPECT_EQ(q.state.texMap[0].image, img() + 4 * 32);
  EXPECT_EQ(q.state.tlut[0].lut, pal() + 32);
  EXPECT_GT(q.vertices[0].tex[0], q.vertices[2].tex[0]);  // flipped horizontally
  EXPECT_NEAR(centreX(prims.back()), -100 - 320.0f, 1e-4);
  // Flipping the animation mirrors the part about the origin and undoes its own flip.
  dtsAnmcgFlipXSet(o, 0, 1);
  const HostGxPrimitive& m = firstDrawn(dtsAnmcgSet, o);
  EXPECT_FLOAT_EQ(centreX(m), 100 - 10 - 4 - 320.0f);
  EXPECT_LT(m.vertices[0].tex[0], m.vertices[2].tex[0]);
  // Turning by 90 degrees carries a part right of the origin above it.
  dtsAnmcgFlipXSet(o, 0, 0);
  o->rz = 90;
  // Unturned, the centre is 14 right of and 28 below the object's origin. A quarter turn takes (x,
  // y) to (y, -x), so it ends 28 right and 14 above. The vertical scale is applied after the turn.
  const HostGxPrimitive& t = firstDrawn(dtsAnmcgSet, o);
  EXPECT_NEAR(centreX(t), 100 + 28 - 320.0f, 1e-3);
  EXPECT_NEAR(centreY(t), kK * (200 - 14 - 240.0f), 1e-3);
  // Display value 2 hides the animation, and the getter reports it as 1.
  dtsAnmcgDispSet(o, 0, 2);
  EXPECT_EQ(dtsAnmcgDispGet(o, 0), 1);
  EXPECT_EQ(drawnCount(dtsAnmcgSet, o), 0u);
}

TEST_F(CellTest, HalfAlphaBlendHalvesTheAlpha) {
  // Bit 20 of the attribute marks the half-alpha part.
  const Bytes pat = patItem({{{1 << 20 | 8 << 8 | 8, 0}}});
  Archive a({pat});
  ObjCb* o = dtsAnmcgInitPatAdd(nullptr, 0, 0, a.grp(), 0, 0);
  dtsAnmcgXluSet(o, 0, 200);
  ASSERT_EQ(drawnCount(dtsAnmcgSet, o), 1u);
  // The part's 128 is scaled by the animation's 200 out of 255 in integers, 25600 / 255 = 100.
  // This happens in the draw, so the stored value still reads back as 200.
  EXPECT_EQ(hostGxPending().back().vertices[0].color[3], 128 * 200 / 255);
  EXPECT_EQ(dtsAnmcgXluGet(o, 0), 200);
}

}  // namespace
