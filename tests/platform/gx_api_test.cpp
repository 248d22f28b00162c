// GX calls beyond drawing: display lists, matrices from arrays, combiner presets, the
// primitive helpers, and the OS/SI/MTX/TEX extras the scene modules use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/byteorder.h"
#include "platform/include/gx.h"
#include "platform/include/host.h"
#include "platform/include/mtx.h"
#include "platform/include/os.h"
#include "platform/include/si.h"
#include "platform/include/tex.h"

namespace {

// Checks the platform's GX layer by setting descriptors, formats and arrays, drawing through
// immediate calls or hand-built command bytes, and reading back what the host recorded. Drawn
// primitives come from hostGxPending until a display copy moves them to hostGxFrame, settings come
// from hostGxState, and rejected list data shows in hostGxCounters. All these calls share one
// global state, so the fixture resets the host before and after each test, and a test must set its
// descriptor and formats before it draws. The plain TEST cases near the end check calendar, serial
// and light-matrix functions and need no reset.
class GxApi : public ::testing::Test {
 protected:
  void SetUp() override { hostReset(); }
  void TearDown() override { hostReset(); }
};

// Copies the float's bit pattern and stores the high byte first, whatever the host's own byte
// order. For example 10.0f is 0x41200000 and becomes 41 20 00 00.
void putF32(u8* p, f32 v) {
  u32 u;
  std::memcpy(&u, &v, 4);
  p[0] = static_cast<u8>(u >> 24), p[1] = static_cast<u8>(u >> 16), p[2] = static_cast<u8>(u >> 8),
  p[3] = static_cast<u8>(u);
}

}  // namespace

TEST_F(GxApi, DisplayListWrittenAndCalledDrawsTheSamePrimitive) {
  // Positions indexed (16-bit) from a big-endian array, colours direct.
  u8 pos[3 * 12];
  // Vertex 1 is (10, 0, 0) and vertex 2 is (0, 10, 0), so a wrong index or stride would show in
  // the coordinates checked below.
  const f32 xyz[9] = {0, 0, 0, 10, 0, 0, 0, 10, 0};
  for (int i = 0; i < 9; ++i) putF32(pos + 4 * i, xyz[i]);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  // The stride is 12 bytes, three f32, so index 2 reads bytes 24 to 35 of the array.
  GXSetArray(GX_VA_POS, pos, 12);
  alignas(32) u8 list[64];
  GXBeginDisplayList(list, sizeof list);
  GXBegin(GX_TRIANGLES, 0, 3);
  for (u16 i = 0; i < 3; ++i) {
    // Each vertex must send its attributes in descriptor order: two bytes of index, then four of
    // colour.
    GXPosition1x16(i);
    GXColor4u8(static_cast<u8>(10 * i), 1, 2, 3);
  }
  GXEnd();
  const u32 size = GXEndDisplayList();
  ASSERT_EQ(size, 32u);  // 3 + 3 * (2 + 4) bytes, padded
  EXPECT_EQ(list[0], GX_TRIANGLES);
  EXPECT_EQ(be16(list + 1), 3);
  // While a list is open the primitive goes into the buffer and is not drawn, so the single
  // primitive found after the call can only come from the list.
  EXPECT_TRUE(hostGxPending().empty());
  GXCallDisplayList(list, size);
  ASSERT_EQ(hostGxPending().size(), 1u);
  const HostGxPrimitive& p = hostGxPending()[0];
  EXPECT_EQ(p.type, GX_TRIANGLES);
  ASSERT_EQ(p.vertices.size(), 3u);
  EXPECT_FLOAT_EQ(p.vertices[1].pos[0], 10.0f);
  EXPECT_FLOAT_EQ(p.vertices[2].pos[1], 10.0f);
  EXPECT_EQ(p.vertices[2].color[0], 20);
  // Too small a buffer: the list reports 0.
  u8 tiny[8];
  // The same triangle needs 21 bytes before padding, and 8 cannot hold them.
  GXBeginDisplayList(tiny, sizeof tiny);
  GXBegin(GX_TRIANGLES, 0, 3);
  for (u16 i = 0; i < 3; ++i) GXPosition1x16(i), GXColor4u8(0, 0, 0, 0);
  GXEnd();
  EXPECT_EQ(GXEndDisplayList(), 0u);
}

TEST_F(GxApi, ListsRunningPastTheirSizeOrWithUnknownCommandsDrawNothingOfThatPrimitive) {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XY, GX_S16, 0);
  // A point of one vertex (4 bytes), then a triangle cut short.
  const u8 list[] = {GX_POINTS, 0, 1, 0, 5, 0, 6, GX_TRIANGLES, 0, 3, 0, 1, 0, 2};
  // The counter is compared with its value at the start, so the checks hold whatever it was
  // before.
  const u32 before = hostGxCounters().badData;
  // The point takes the first 7 bytes. The triangle promises 3 vertices, 12 bytes, but only 4
  // follow its header, so it is counted as bad data while the point before it stays.
  GXCallDisplayList(list, sizeof list);
  ASSERT_EQ(hostGxPending().size(), 1u);
  EXPECT_FLOAT_EQ(hostGxPending()[0].vertices[0].pos[1], 6.0f);
  EXPECT_EQ(hostGxCounters().badData, before + 1);
  const u8 unknown[] = {0x61, 0, 0, 0, 0};
  GXCallDisplayList(unknown, sizeof unknown);
  EXPECT_EQ(hostGxPending().size(), 1u);
  EXPECT_EQ(hostGxCounters().badData, before + 2);
}

TEST_F(GxApi, ListAttributesAreReadInEachComponentFormat) {
  // One point a case: the position (f32 zeros unless it is the attribute read), then the attribute.
  struct Case {
    GXAttr attr;
    GXCompCnt cnt;
    GXCompType type;
    // Number of fraction bits: the raw integer is divided by 2 to this power. With 4 bits, 0x0010
    // gives 1 and 0xFFE0, which is -32, gives -2.
    u8 frac;
    // The attribute as it lies in the list, high byte first.
    std::vector<u8> bytes;
    f32 want[3];  // position, normal or texture coordinate
    u8 color[4];  // colours
  };
  // Normals have a fixed scale, 64 for s8 and 16384 for s16, so 0xC0 gives -1 and 0xE000 gives
  // -0.5. Colour fields widen to 8 bits: a 4-bit 1 becomes 17, and a 6-bit 32 becomes 32 * 255 /
  // 63, rounded down to 129. Formats without alpha read as 255, and the fourth byte of RGBX8 is
  // skipped.
  const Case cases[] = {
      {GX_VA_POS, GX_POS_XYZ, GX_S16, 4, {0x00, 0x10, 0xFF, 0xE0, 0x01, 0x00}, {1, -2, 16}, {}},
      {GX_VA_POS, GX_POS_XY, GX_U8, 1, {3, 5}, {1.5f, 2.5f, 0}, {}},
      {GX_VA_POS, GX_POS_XYZ, GX_S8, 0, {0xFF, 2, 0x80}, {-1, 2, -128}, {}},
      {GX_VA_POS, GX_POS_XY, GX_U16, 8, {0x01, 0x80, 0x00, 0x40}, {1.5f, 0.25f, 0}, {}},
      {GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0, {64, 0xC0, 32}, {1, -1, 0.5f}, {}},
      {GX_VA_NRM, GX_NRM_XYZ, GX_S16, 0, {0x40, 0x00, 0xE0, 0x00, 0, 0}, {1, -0.5f, 0}, {}},
      {GX_VA_TEX0, GX_TEX_ST, GX_S16, 8, {0x01, 0x00, 0xFF, 0x80}, {1, -0.5f, 0}, {}},
      {GX_VA_TEX1, GX_TEX_S, GX_U8, 2, {6}, {1.5f, 0, 0}, {}},
      {GX_VA_CLR0, GX_CLR_RGB, GX_RGB565, 0, {0xF8, 0x1F}, {}, {255, 0, 255, 255}},
      {GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA4, 0, {0x12, 0x3F}, {}, {17, 34, 51, 255}},
      {GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA6, 0, {0xFC, 0x08, 0x01}, {}, {255, 0, 129, 4}},
      {GX_VA_CLR0, GX_CLR_RGB, GX_RGB8, 0, {1, 2, 3}, {}, {1, 2, 3, 255}},
      {GX_VA_CLR0, GX_CLR_RGB, GX_RGBX8, 0, {1, 2, 3, 9}, {}, {1, 2, 3, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attribute " << c.attr << " type " << c.type);
    // Clears the previous case's primitive and formats. The size check below expects exactly one
    // primitive, and cases that read another attribute rely on the reset format for their
    // position.
    hostReset();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(c.attr, GX_DIRECT);
    std::vector<u8> list = {GX_POINTS, 0, 1};
    // Twelve zero bytes are a position of three f32, the format a reset leaves, since these cases
    // never set one for it.
    if (c.attr != GX_VA_POS) list.insert(list.end(), 12, 0);
    list.insert(list.end(), c.bytes.begin(), c.bytes.end());
    GXSetVtxAttrFmt(0, c.attr, c.cnt, c.type, c.frac);
    GXCallDisplayList(list.data(), static_cast<u32>(list.size()));
    ASSERT_EQ(hostGxPending().size(), 1u);
    const HostGxVertex& v = hostGxPending()[0].vertices.at(0);
    const f32* got = c.attr == GX_VA_POS    ? v.pos
                     : c.attr == GX_VA_NRM  ? v.nrm
                     : c.attr == GX_VA_TEX0 ? v.tex
                                            : v.texN[0];
    const u8* color = c.attr == GX_VA_CLR1 ? v.color1 : v.color;
    if (c.attr == GX_VA_CLR0 || c.attr == GX_VA_CLR1) {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(color[i], c.color[i]) << i;
    } else {
      // Texture coordinates have two components; a format with only s must leave t at 0.
      for (int i = 0; i < (c.attr == GX_VA_TEX0 || c.attr == GX_VA_TEX1 ? 2 : 3); ++i)
        EXPECT_EQ(got[i], c.want[i]) << i;
    }
  }
}

TEST_F(GxApi, AttributesAreReadInTheFormatAndDescriptorOfTheirPrimitive) {
  // A point of the same bytes (a position of two s16, then a colour of `colorBytes`) read
  // in the format and descriptor its primitive has: changed between primitives, by the
  // primitive helpers (their own format 3, put back) and by a reset.
  const auto drawn = [](u32 fmt, u32 colorBytes) {
    // The low bits of the command byte carry the vertex format number. The position bytes are the
    // s16 pair 16 and -32.
    std::vector<u8> l = {static_cast<u8>(GX_POINTS | fmt), 0, 1, 0x00, 0x10, 0xFF, 0xE0, 0x80, 0x40, 0x20, 0x10};
    // Cuts the list to the colour size in use: 11 bytes for RGBA8, 9 for RGB565 (leaving 0x8040),
    // 7 for no colour.
    l.resize(7 + colorBytes);
    GXCallDisplayList(l.data(), static_cast<u32>(l.size()));
    // The vertex is returned by value, so later draws that grow the pending list cannot disturb
    // it.
    return hostGxPending().back().vertices.at(0);
  };
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  for (u32 fmt : {0u, 3u}) {
    GXSetVtxAttrFmt(fmt, GX_VA_POS, GX_POS_XY, GX_S16, 0);
    GXSetVtxAttrFmt(fmt, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  }
  EXPECT_EQ(drawn(0, 4).pos[1], -32.0f);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XY, GX_S16, 4);
  // The same bytes now have 4 fraction bits, so -32 / 16 is -2, while format 3 below still gives
  // -32.
  EXPECT_EQ(drawn(0, 4).pos[1], -2.0f);
  EXPECT_EQ(drawn(3, 4).pos[1], -32.0f);
  GXSetVtxAttrFmt(3, GX_VA_CLR0, GX_CLR_RGB, GX_RGB565, 0);
  EXPECT_EQ(drawn(3, 2).color[1], 8);  // 0x8040: green 2 of 63
  GXDrawCube();
  EXPECT_EQ(drawn(3, 2).pos[1], -32.0f);
  EXPECT_EQ(drawn(3, 2).color[1], 8);
  // Immediate drawing must follow the current format 0 as lists do: 16 with 4 fraction bits is 1.
  GXBegin(GX_POINTS, 0, 1);
  GXPosition2s16(16, -32);
  GXColor4u8(1, 2, 3, 4);
  GXEnd();
  EXPECT_EQ(hostGxPending().back().vertices[0].pos[0], 1.0f);
  // Without the colour in the descriptor the vertex is its position alone.
  GXSetVtxDesc(GX_VA_CLR0, GX_NONE);
  // A vertex that carries no colour is recorded as white.
  EXPECT_EQ(drawn(0, 0).color[1], 255);
  // A reset gives every format its power-on f32 position again.
  hostReset();
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  u8 f32s[3 + 12] = {GX_POINTS, 0, 1};
  // The position starts at byte 3, so y is at byte 7; x and z stay zero.
  putF32(f32s + 7, 2.5f);
  GXCallDisplayList(f32s, sizeof f32s);
  EXPECT_EQ(hostGxPending().back().vertices.at(0).pos[1], 2.5f);
}

TEST_F(GxApi, IndexPastMainMemoryDropsThePrimitive) {
  u8* memory = static_cast<u8*>(OSConsoleAddrToPtr(OS_CONSOLE_BASE));
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  // The array starts 24 bytes before the end of memory, so indices 0 and 1 fit and index 2 begins
  // exactly at the end.
  GXSetArray(GX_VA_POS, memory + OS_MEMORY_SIZE - 24, 12);
  GXBegin(GX_POINTS, 0, 2);
  GXPosition1x16(0);
  GXPosition1x16(2);  // would read past the end of main memory
  GXEnd();
  // One bad index drops the whole primitive, including the vertex that was valid.
  EXPECT_TRUE(hostGxPending().empty());
}

TEST_F(GxApi, PositionMatrixLoadedByIndex) {
  u8 mtx[2 * 48] = {};
  // Only the second matrix is filled, with 1 to 12. The first stays zero, so loading the wrong
  // index would fail the checks.
  for (int i = 0; i < 12; ++i) putF32(mtx + 48 + 4 * i, static_cast<f32>(i + 1));
  GXSetArray(GX_POS_MTX_ARRAY, mtx, 48);
  // Matrix names count rows, three to a position matrix, so GX_PNMTX0 + 6 is slot 2.
  GXLoadPosMtxIndx(1, GX_PNMTX0 + 6);
  EXPECT_FLOAT_EQ(hostGxState().posMtx[2][0][0], 1.0f);
  EXPECT_FLOAT_EQ(hostGxState().posMtx[2][2][3], 12.0f);
}

TEST_F(GxApi, TevPresetsChooseInputs) {
  struct Case {
    u32 stage;
    GXTevMode mode;
    // Inputs in the order a, b, c, d of the combiner, which for GX_TEV_ADD computes d + (1 - c) *
    // a + c * b.
    GXTevColorArg color[4];
    GXTevAlphaArg alpha[4];
  };
  // With a and d zero, modulate leaves b * c, texture times colour. Stage 0 takes the rasterised
  // colour there, while later stages take the previous stage's result, as the stage 1 and stage 3
  // cases show.
  const Case cases[] = {
      {0,
       GX_MODULATE,
       {GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO},
       {GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO}},
      {1,
       GX_MODULATE,
       {GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO},
       {GX_CA_ZERO, GX_CA_TEXA, GX_CA_APREV, GX_CA_ZERO}},
      {0, GX_DECAL, {GX_CC_RASC, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO}, {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA}},
      {0, GX_BLEND, {GX_CC_RASC, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO}, {GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO}},
      {2,
       GX_REPLACE,
       {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC},
       {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA}},
      {3,
       GX_PASSCLR,
       {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV},
       {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV}},
  };
  for (const Case& c : cases) {
    // Sets an operation, output register and clamp that differ from the preset's, so the checks
    // below prove that GXSetTevOp puts them back.
    GXSetTevColorOp(c.stage, GX_TEV_SUB, GX_TB_ADDHALF, GX_CS_SCALE_2, 0, GX_TEVREG1);
    GXSetTevOp(c.stage, c.mode);
    const GXTevStage& t = hostGxState().tev[c.stage];
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(t.colorIn[i], c.color[i]) << c.mode << " " << i;
      EXPECT_EQ(t.alphaIn[i], c.alpha[i]) << c.mode << " " << i;
    }
    EXPECT_EQ(t.colorOp.op, GX_TEV_ADD);
    EXPECT_EQ(t.colorOp.out, GX_TEVPREV);
    EXPECT_EQ(t.colorOp.clamp, 1);
  }
  // Register components are held to the signed 10-bit range, -1024 to 1023.
  GXSetTevColorS10(GX_TEVREG0, {-2000, 1023, 5, 2000});
  EXPECT_EQ(hostGxState().tevReg[GX_TEVREG0].r, -1024);
  EXPECT_EQ(hostGxState().tevReg[GX_TEVREG0].a, 1023);
}

TEST_F(GxApi, ShapesKeepTheDescriptorAndSendUnitNormals) {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXDrawCube();
  GXDrawCylinder(8);
  GXDrawSphere(4, 6);
  GXDrawTorus(0.25f, 6, 8);
  // The terms follow the calls: one primitive for the cube, three for the cylinder, four for the
  // sphere of 4 and six for the torus of 6.
  ASSERT_EQ(hostGxPending().size(), 1u + 3u + 4u + 6u);
  EXPECT_EQ(hostGxPending()[0].vertices.size(), 24u);
  // The caller's descriptor has no normal, yet each shape must send one of unit length.
  for (const HostGxPrimitive& p : hostGxPending()) {
    for (const HostGxVertex& v : p.vertices) {
      EXPECT_NEAR(std::sqrt(v.nrm[0] * v.nrm[0] + v.nrm[1] * v.nrm[1] + v.nrm[2] * v.nrm[2]), 1.0f, 1e-4f);
    }
  }
  // The caller's descriptor still expects a colour after each position.
  GXBegin(GX_POINTS, 0, 1);
  GXPosition3f32(1, 2, 3);
  GXColor4u8(9, 9, 9, 9);
  GXEnd();
  EXPECT_EQ(hostGxPending().back().vertices[0].color[0], 9);
}

TEST_F(GxApi, TexBufferSizesRoundToTiles) {
  EXPECT_EQ(GXGetTexBufferSize(8, 8, GX_TF_I4, 0, 0), 32u);
  // An I4 tile is 8x8 texels in 32 bytes, so a ninth column needs a second tile.
  EXPECT_EQ(GXGetTexBufferSize(9, 8, GX_TF_I4, 0, 0), 64u);
  EXPECT_EQ(GXGetTexBufferSize(4, 4, GX_TF_RGBA8, 0, 0), 64u);
  // Three mipmap levels are added up: 16x16, 8x8 and 4x4 at two bytes a texel.
  EXPECT_EQ(GXGetTexBufferSize(16, 16, GX_TF_RGB565, 1, 3), 512u + 128u + 32u);
}

TEST(OsCalendar, TicksToDates) {
  struct Case {
    // Seconds count from the start of 2000. Months and days of the year count from 0, and weekdays
    // from Sunday as 0.
    s64 seconds;
    s32 year, mon, mday, hour, min, sec, wday, yday;
  };
  // Day 59 is 31 days of January and 28 of February, so 29 February. Day 9132 is 25 * 365 plus 7
  // leap days, 1 January 2025.
  const Case cases[] = {
      {0, 2000, 0, 1, 0, 0, 0, 6, 0},                    // the epoch, a Saturday
      {59 * 86400 + 3661, 2000, 1, 29, 1, 1, 1, 2, 59},  // leap day 2000
      {366 * 86400, 2001, 0, 1, 0, 0, 0, 1, 0},
      {-1, 1999, 11, 31, 23, 59, 59, 5, 364},
      {9132 * 86400, 2025, 0, 1, 0, 0, 0, 3, 0},
  };
  for (const Case& c : cases) {
    OSCalendarTime t;
    // Seven milliseconds are added to every case. For -1 that is 0.993 s before the epoch, which
    // must still read as 59 seconds and 7 ms, so the conversion has to round down and not towards
    // zero.
    OSTicksToCalendarTime(c.seconds * OS_TIMER_CLOCK + OS_TIMER_CLOCK / 1000 * 7, &t);
    EXPECT_EQ(t.year, c.year) << c.seconds;
    EXPECT_EQ(t.mon, c.mon) << c.seconds;
    EXPECT_EQ(t.mday, c.mday) << c.seconds;
    EXPECT_EQ(t.hour, c.hour) << c.seconds;
    EXPECT_EQ(t.min, c.min) << c.seconds;
    EXPECT_EQ(t.sec, c.sec) << c.seconds;
    EXPECT_EQ(t.wday, c.wday) << c.seconds;
    EXPECT_EQ(t.yday, c.yday) << c.seconds;
    EXPECT_EQ(t.msec, 7) << c.seconds;
  }
}

TEST(SiTypeString, NamesProbeResults) {
  EXPECT_STREQ(SIGetTypeString(SI_TYPE_PAD), "Standard controller");
  EXPECT_STREQ(SIGetTypeString(SI_TYPE_HANDHELD), "GameBoy Advance");
  EXPECT_STREQ(SIGetTypeString(SI_ERROR_NO_RESPONSE), "No response");
  EXPECT_STREQ(SIGetTypeString(SI_ERROR_BUSY), "Busy");
}

TEST(MtxLight, ProjectionsMapTheNearPlaneToTextureSpace) {
  Mtx m;
  // The scales and offsets of 0.5 turn -1..1 into 0..1, and the negative t scale puts t = 0 at the
  // top.
  C_MTXLightFrustum(m, 1, -1, -2, 2, 1, 0.5f, -0.5f, 0.5f, 0.5f);
  // The point (2, 1, -1) lies on the top-right corner of the near plane: s = 1, t = 0.
  const f32 p[3] = {4, 2, -2};
  // The point used is (2, 1, -1) doubled. It lies on the same ray from the eye, so it gives the
  // same s and t once divided by q.
  const f32 s = m[0][0] * p[0] + m[0][1] * p[1] + m[0][2] * p[2] + m[0][3];
  const f32 t = m[1][0] * p[0] + m[1][1] * p[1] + m[1][2] * p[2] + m[1][3];
  const f32 q = m[2][0] * p[0] + m[2][1] * p[1] + m[2][2] * p[2] + m[2][3];
  EXPECT_FLOAT_EQ(s / q, 1.0f);
  EXPECT_FLOAT_EQ(t / q, 0.0f);
  C_MTXLightOrtho(m, 1, -1, -2, 2, 0.5f, -0.5f, 0.5f, 0.5f);
  EXPECT_FLOAT_EQ(m[0][0] * -2 + m[0][3], 0.0f);  // left edge: s = 0
  EXPECT_FLOAT_EQ(m[1][1] * -1 + m[1][3], 1.0f);  // bottom edge: t = 1
  const Vec a{0, 0, -1}, b{-1, 0, 0};
  Vec h;
  // Both inputs point towards the surface, so they are negated before they are added: (0, 0, 1)
  // and (1, 0, 0) give a unit vector with x and z of 0.707.
  C_VECHalfAngle(&a, &b, &h);
  EXPECT_NEAR(h.x, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(h.z, std::sqrt(0.5f), 1e-6f);
}

TEST_F(GxApi, PaletteFileGivesTextureAndPaletteObjectsAndBadFilesAreRefused) {
  // One 8x4 C8 texture (32 bytes) with a 2-entry RGB565 palette.
  std::vector<u8> f(12 + 8 + 36 + 12 + 32 + 4, 0);
  auto w32 = [&](size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) f[at + static_cast<size_t>(i)] = static_cast<u8>(v >> (24 - 8 * i));
  };
  auto w16 = [&](size_t at, u16 v) { f[at] = static_cast<u8>(v >> 8), f[at + 1] = static_cast<u8>(v); };
  // The file opens with the version, the descriptor count and the offset of the descriptors, which
  // here follow directly at 12.
  w32(0, TEX_PALETTE_VERSION), w32(4, 1), w32(8, 12);
  // The descriptor holds the offsets of the texture header, 20, and of the palette header, 56.
  w32(12, 20), w32(16, 56);
  // Height comes before width. The texels start at offset 68.
  w16(20, 4), w16(22, 8), w32(24, GX_TF_C8), w32(28, 68), w32(32, GX_REPEAT), w32(36, GX_CLAMP), w32(40, GX_NEAR);
  w32(44, GX_LINEAR);
  // Two entries whose data starts at offset 100, so entry 1 lies at 102.
  w16(56, 2), w32(60, GX_TL_RGB565), w32(64, 100);
  f[68 + 1] = 1;  // texel (1, 0) uses entry 1
  w16(102, 0xF800);
  // The process id keeps test processes running at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("gx_tex_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, const std::vector<u8>& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is read.
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  write("good.tpl", f);
  // The texels fill bytes 68 to 99. Cutting at 90 leaves the headers whole, so only a check of the
  // data range can refuse the file.
  std::vector<u8> cut(f.begin(), f.begin() + 90);  // texels past the end
  write("cut.tpl", cut);
  ASSERT_TRUE(hostDiscSetRoot(dir.c_str()));
  TEXPalettePtr pal = nullptr;
  TEXGetPalette(&pal, "good.tpl");
  ASSERT_NE(pal, nullptr);
  EXPECT_EQ(pal->numDescriptors, 1u);
  EXPECT_EQ(TEXGet(pal, 1), nullptr);
  GXTexObj tex;
  GXTlutObj tlut;
  TEXGetGXTexObjFromPaletteCI(pal, &tex, &tlut, 3, 0);
  EXPECT_EQ(tex.width, 8);
  EXPECT_EQ(tex.height, 4);
  EXPECT_EQ(tex.wrapS, GX_REPEAT);
  EXPECT_EQ(tex.magFilt, GX_LINEAR);
  EXPECT_EQ(tex.tlut, 3u);
  EXPECT_EQ(tlut.entries, 2);
  // The texture refers to its palette by slot 3, so the palette must be loaded there before texels
  // are read.
  GXLoadTlut(&tlut, 3);
  EXPECT_EQ(hostGxTexel(tex, 1, 0).r, 255);
  EXPECT_EQ(hostGxTexel(tex, 0, 0).r, 0);
  TEXReleasePalette(&pal);
  EXPECT_EQ(pal, nullptr);
  TEXGetPalette(&pal, "cut.tpl");
  EXPECT_EQ(pal, nullptr);
  std::filesystem::remove_all(dir);
}

// The record keeps each primitive's own state, whether the change came through a call that
// marks one field (texture, depth mode) or one that may change anything (cull mode), and
// whether the primitives were asked for before they were drawn or only after the copy.
TEST_F(GxApi, RecordKeepsEachPrimitivesStateAcrossChangesAndTheFrameCopy) {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
  // The x coordinate tells the points apart in the record.
  auto point = [](f32 x) {
    GXBegin(GX_POINTS, 0, 1);
    GXPosition2f32(x, 0.0f);
    GXEnd();
  };
  alignas(32) static u8 texels[32];
  GXTexObj tex;
  GXInitTexObj(&tex, texels, 8, 8, GX_TF_I4, GX_CLAMP, GX_CLAMP, 0);
  point(1);
  GXLoadTexObj(&tex, 3);
  point(2);
  GXSetZMode(0, GX_GREATER, 0);
  GXSetCullMode(GX_CULL_FRONT);
  point(3);
  point(4);
  // Ends the frame: the four points leave the pending list and become the finished frame. Nothing
  // has asked for the primitives until then.
  GXCopyDisp(nullptr, 0);
  const std::vector<HostGxPrimitive>& f = hostGxFrame();
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0].state.texMap[3].image, nullptr);
  EXPECT_EQ(f[1].state.texMap[3].image, texels);
  EXPECT_EQ(f[1].state.zFunc, GX_LEQUAL);
  EXPECT_EQ(f[2].state.zFunc, GX_GREATER);
  EXPECT_EQ(f[2].state.cullMode, GX_CULL_FRONT);
  EXPECT_EQ(f[1].state.cullMode, GX_CULL_NONE);
  EXPECT_EQ(f[2].snapshot, f[3].snapshot);  // no change between them: one shared state
  EXPECT_FLOAT_EQ(f[3].vertices[0].pos[0], 4.0f);
  EXPECT_TRUE(hostGxPending().empty());
  GXSetZMode(1, GX_ALWAYS, 1);
  point(5);  // the primitives were asked for: they are built as they come
  ASSERT_EQ(hostGxPending().size(), 1u);
  EXPECT_EQ(hostGxPending()[0].state.zFunc, GX_ALWAYS);
  // The copy does not reset state, so the texture loaded in the previous frame still applies.
  EXPECT_EQ(hostGxPending()[0].state.texMap[3].image, texels);
}
