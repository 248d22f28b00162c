// Glyph lookup, the built-in font, the direct text renderer and text slots.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/byteorder.h"
#include "platform/include/host.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/objcb.h"
#include "tests/support/sys_fixture.h"

namespace {

// The header and width table fill 0xF00 bytes. Nine sheets follow, each 512 x 512 texels at 4
// bits, which is 0x20000 bytes.
constexpr u32 kFullFont = 0xF00 + 9 * 0x20000;

// A font in memory with every sheet, cell 24, widths 24 but ASCII 12.
std::vector<u8> fullFont() {
  std::vector<u8> f(kFullFont, 0);
  putBe16(&f[8], 24);
  putBe16(&f[14], 28);
  putBe16(&f[16], 24);
  putBe16(&f[18], 24);
  putBe16(&f[30], 512);
  putBe16(&f[32], 512);
  // Widths are one byte per glyph from offset 48. Glyphs 524 to 618 are the 95 printable ASCII
  // characters; 48 + 3761 = 3809 bytes still fit below the first sheet at 0xF00 = 3840.
  for (u32 g = 0; g < 3761; ++g) f[48 + g] = g >= 524 && g <= 618 ? 12 : 24;
  return f;
}

struct Glyph {
  const u8* sheet;
  s32 x, y, w;
  const char* next;
};
Glyph lookup(const char* s) {
  Glyph g;
  const void* image;
  g.next = OSGetFontTexture_(s, &image, &g.x, &g.y, &g.w);
  g.sheet = static_cast<const u8*>(image);
  return g;
}

// Installs the font built in memory as the debug font. Tests then look glyphs up, or print text
// and read the quads from the host's pending list; some of them replace this font with the
// built-in one or with an archive.
class FontTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    font = fullFont();
    dbgFontInit(1, 0, 0);
    // The font code is handed a raw address inside the vector, so font must not be resized while
    // it is in use. The call follows dbgFontInit because that call sets the font address too.
    dbgFontDataAdrsSet(reinterpret_cast<const OSFontHeader*>(font.data()));
  }
  const u8* sheet(int s) const { return font.data() + 0xF00 + s * 0x20000; }
  std::vector<u8> font;
};

TEST_F(FontTest, CharactersMapToTheirGlyphs) {
  struct Case {
    const char* text;
    int glyph;
    size_t bytes;
  };
  // Glyph 96 is what a character with no glyph of its own gets, such as a newline or the pair 0x81
  // 0xAD. The lookup still moves past that character's one or two bytes, so text always advances.
  const Case cases[] = {
      {"A", 557, 1},      {"\x88\x9F", 796, 2}, {"\x89\x40", 890, 2}, {"\x98\x72", 3760, 2}, {"\xE0", 96, 1},
      {"\x81\x40", 0, 2}, {"\x81\xFC", 146, 2}, {"\xDF", 681, 1},     {"\x87\x7E", 766, 2},  {"\x81\xAD", 96, 2},
      {"\n", 96, 1},      {"\x88", 96, 1},  // a lead byte at the end of the text stands alone
  };
  for (const Case& c : cases) {
    const Glyph g = lookup(c.text);
    // A sheet holds 21 x 21 = 441 cells. "A" is glyph 557: sheet 1, cell 116, which is row 5 and
    // column 11, at x 264 and y 120.
    const int cell = c.glyph % 441;
    EXPECT_EQ(g.sheet, sheet(c.glyph / 441)) << c.glyph;
    EXPECT_EQ(g.x, cell % 21 * 24) << c.glyph;
    EXPECT_EQ(g.y, cell / 21 * 24) << c.glyph;
    EXPECT_EQ(g.next, c.text + c.bytes) << c.glyph;
  }
  const Glyph a = lookup("A");
  EXPECT_EQ(a.x, 264);
  EXPECT_EQ(a.y, 120);
  EXPECT_EQ(a.w, 12);
}

// A character drawn directly with FreeType from the outline font the build uses: 24 pixels
// to the em, the em box filling the 24 x 24 cell, the pen at its left edge.
struct Outline {
  u8 px[24][24] = {};
  int advance = 0;
};
// On a failure the result stays blank with advance 0, so the callers' width or ink checks fail
// instead of comparing nothing with nothing.
Outline outlineGlyph(u32 unicode) {
  Outline o;
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib)) return o;
  if (FT_New_Face(lib, SYSFONT_OUTLINE, 0, &face) == 0) {
    FT_Set_Pixel_Sizes(face, 24, 24);
    // FT_LOAD_NO_BITMAP passes over bitmaps embedded in the font, so the pixels come from the
    // outline.
    if (FT_Load_Char(face, unicode, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) == 0) {
      const FT_GlyphSlot g = face->glyph;
      // The baseline's row in the cell: the ascender's share of the full ascender-to-descender
      // height, times 24.
      const int base = static_cast<int>(std::lround(24.0 * face->ascender / (face->ascender - face->descender)));
      // The advance is in 1/64 pixel; adding 32 before the shift rounds it to the nearest pixel.
      o.advance = static_cast<int>((g->advance.x + 32) >> 6);
      for (unsigned r = 0; r < g->bitmap.rows; ++r) {
        for (unsigned c = 0; c < g->bitmap.width; ++c) {
          // bitmap_top counts upward from the baseline while rows count down, hence the
          // subtraction. Pixels that fall outside the cell are dropped, and rows are stepped by
          // pitch because they may be padded.
          const int x = g->bitmap_left + static_cast<int>(c), y = base - g->bitmap_top + static_cast<int>(r);
          if (x >= 0 && x < 24 && y >= 0 && y < 24) o.px[y][x] = g->bitmap.buffer[r * g->bitmap.pitch + c];
        }
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return o;
}

TEST_F(FontTest, BuiltInFontHoldsTheOutlineFontsGlyphs) {
  fntapFontDataSet(0, 0);
  ASSERT_NE(dbgFontDataAdrsGet(), nullptr);
  // Font sizes and spacing are kept in sixteenths of a pixel, so -16 sets the characters one pixel
  // closer together.
  EXPECT_EQ(dbgFontBuf.fontSize, 24 * 16);
  EXPECT_EQ(dbgFontBuf.fontSpace, -16);
  const u8* f = reinterpret_cast<const u8*>(dbgFontDataAdrsGet());
  EXPECT_EQ(be16(f), 2);
  EXPECT_EQ(be16(f + 2), 0x8140);
  EXPECT_EQ(be32(f + 36), 0xF00u);
  EXPECT_EQ(be32(f + 40), 9u * 0x20000);
  EXPECT_EQ(dbgFontBuf.glyphNum, 3761u);
  struct Case {
    const char* text;
    u32 unicode;
    int width;
  };
  const Case cases[] = {
      {"A", 'A', 12},
      {"\x82\xA0", 0x3042, 24},  // hiragana a
      {"\x8A\xBF", 0x6F22, 24},  // the kanji kan, level 1
      {"\x98\x72", 0x8155, 24},  // the last level-1 kanji, on sheet 8
  };
  for (const Case& c : cases) {
    const Glyph g = lookup(c.text);
    EXPECT_EQ(g.w, c.width) << c.unicode;
    const Outline o = outlineGlyph(c.unicode);
    EXPECT_EQ(o.advance, c.width) << c.unicode;
    GXTexObj t;
    GXInitTexObj(&t, g.sheet, 512, 512, GX_TF_I4, GX_CLAMP, GX_CLAMP, 0);
    int ink = 0, off = 0;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        const int texel = hostGxTexel(t, static_cast<u32>(g.x + x), static_cast<u32>(g.y + y)).r;
        // A 4-bit texel widens to a multiple of 17, so rounding alone puts it up to 8 away from
        // the outline's 8-bit value.
        off += std::abs(texel - o.px[y][x]) > 9;  // one 4-bit step
        // Counting the bright pixels keeps two blank glyphs from passing as a match.
        ink += o.px[y][x] > 128;
      }
    }
    EXPECT_EQ(off, 0) << c.unicode;
    EXPECT_GT(ink, 20) << c.unicode;
  }
}

// The direct renderer draws a kana and a kanji through the rasterizer: on the 640 x 448
// screen one font pixel is one screen pixel, so each glyph's pixels are the outline font's.
TEST_F(FontTest, DirectTextDrawsTheOutlineFontsGlyphs) {
  // Drawing is switched on so that the quads are rasterized and pixels can be read back. It is a
  // global host setting, so it is switched off again at the end.
  hostGxSetDrawing(TRUE);
  fntapFontDataSet(0, 0);
  GXSetViewport(0, 0, 640, 448, 0, 1);
  struct Case {
    const char* text;
    u32 unicode;
    s32 py;  // a multiple of 15: the glyph's top lands on a whole row, 14 x py / 15
  };
  const Case cases[] = {{"\x82\xA0", 0x3042, 15}, {"\x8A\xBF", 0x6F22, 60}};  // hiragana a, the kanji kan
  dbgFontViewInit();
  for (const Case& c : cases) dbgFontMojiSet(100, c.py, 0, c.text);
  dbgFontViewExit();
  for (const Case& c : cases) {
    const Outline o = outlineGlyph(c.unicode);
    // The 15 and 60 passed as y become rows 14 and 56.
    const u32 top = static_cast<u32>(c.py * 14 / 15);
    int off = 0, ink = 0;
    for (u32 y = 0; y < 24; ++y) {
      for (u32 x = 0; x < 24; ++x) {
        off += std::abs(hostGxEfbColor(100 + x, top + y).r - o.px[y][x]) > 9;
        ink += hostGxEfbColor(100 + x, top + y).r > 128;
      }
    }
    EXPECT_EQ(off, 0) << c.unicode;
    EXPECT_GT(ink, 20) << c.unicode;
  }
  hostGxSetDrawing(FALSE);
}

TEST_F(FontTest, ShortFontItemGivesNoFont) {
  u8* archive = static_cast<u8*>(memMalloc(1, 32, 128));
  std::memset(archive, 0, 128);
  putBe32(archive, 32);
  // The first word is where the item starts and the second where it ends, so it has 64 bytes, far
  // fewer than the 0xF00 that come before the first sheet.
  putBe32(archive + 4, 96);  // a 64-byte item
  putBe16(archive + 32 + 16, 24);
  dbgFontInit(1, reinterpret_cast<intptr_t>(archive), 0);
  memFree(archive);
  EXPECT_EQ(dbgFontDataAdrsGet(), nullptr);
  // With no font, printing and measuring both return 0 and no quad is queued.
  EXPECT_EQ(dbgFontPrintf(0, 0, 0, "A"), 0);
  EXPECT_EQ(dbgFontStrSizeGet("A"), 0);
  EXPECT_TRUE(hostGxPending().empty());
}

// The draw reads a whole sheet of the named format and size: sheets larger than the
// stride between them, or needing a palette, give no font.
TEST_F(FontTest, SheetsMustFitTheirStride) {
  struct Case {
    u16 format, width, height;
    // The stride is 0x20000 = 131072 bytes. I8 at 512 x 256 fills it exactly, I4 at 1024 x 512
    // needs twice as much and RGBA8 at 512 x 512 eight times. C8 would need a palette, 77 is no
    // texture format, and a zero width leaves no sheet.
    bool usable;
  } cases[] = {{GX_TF_I4, 512, 512, true}, {GX_TF_I4, 1024, 512, false}, {GX_TF_RGBA8, 512, 512, false},
               {GX_TF_I8, 512, 256, true}, {GX_TF_C8, 256, 256, false},  {77, 16, 16, false},
               {GX_TF_I4, 0, 512, false}};
  // The font archive in a heap-1 block, as a scene module would hold it.
  const u32 size = 32 + static_cast<u32>(font.size());
  u8* archive = static_cast<u8*>(memMalloc(1, 32, size));
  ASSERT_NE(archive, nullptr);
  std::memset(archive, 0, 32);
  std::memcpy(archive + 32, font.data(), font.size());
  putBe32(&archive[0], 32);
  putBe32(&archive[4], size);
  for (const Case& c : cases) {
    // The format, width and height are patched in the header at 24, 30 and 32 bytes into the item,
    // which itself starts 32 bytes into the archive.
    putBe16(&archive[32 + 24], c.format);
    putBe16(&archive[32 + 30], c.width);
    putBe16(&archive[32 + 32], c.height);
    dbgFontInit(1, reinterpret_cast<intptr_t>(archive), 0);
    EXPECT_EQ(dbgFontDataAdrsGet() != nullptr, c.usable) << c.format << " " << c.width << "x" << c.height;
    if (c.usable) {
      EXPECT_EQ(reinterpret_cast<const u8*>(dbgFontDataAdrsGet()), archive + 32);
    }
  }
  // The font is used in place inside the archive, so its address is dropped before the block is
  // freed.
  dbgFontDataAdrsSet(nullptr);
  memFree(archive);
}

TEST_F(FontTest, DirectTextPlacesQuadsAndReturnsTheLastLineWidth) {
  dbgFontViewInit();
  // In sixteenths, a 12-wide character is 384 x 12 / 24 = 192, less 16 of spacing, 176. Rounded up
  // to whole pixels that is 11, the width of "C" alone.
  EXPECT_EQ(dbgFontPrintf(100, 50, 0, "AB\nC"), (384 * 12 / 24 - 16 + 15) / 16);
  dbgFontViewExit();
  ASSERT_EQ(hostGxPending().size(), 3u);
  const HostGxPrimitive& first = hostGxPending()[0];
  // The height is worked out in sixteenths and cut to a whole one: 14/15 of 3840 - 800 = 3040 is
  // 2837, or 177.3125 pixels above the middle.
  const f32 top = static_cast<f32>(static_cast<s32>(0.93333334f * (3840 - 800))) / 16;
  EXPECT_FLOAT_EQ(first.vertices[0].pos[0], 100 - 320.0f);
  EXPECT_FLOAT_EQ(first.vertices[0].pos[1], top);
  EXPECT_FLOAT_EQ(first.vertices[2].pos[0], 124 - 320.0f);
  EXPECT_FLOAT_EQ(first.vertices[2].pos[1], top - 24);
  // The quad shows the full 24-texel cell even for a 12-wide character; only the pen's advance is
  // narrower, as the next quad's start at +11 shows.
  EXPECT_FLOAT_EQ(first.vertices[2].tex[0], 264 + 24.0f);
  EXPECT_FLOAT_EQ(first.state.texMtx[0][0][0], 1.0f / 512);
  EXPECT_EQ(first.state.texMap[0].format, GX_TF_I4);
  EXPECT_EQ(first.state.blendDst, GX_BL_ONE);
  EXPECT_EQ(first.state.tev[0].op, GX_REPLACE);
  EXPECT_FLOAT_EQ(hostGxPending()[1].vertices[0].pos[0], 100 - 320.0f + 11);
  const HostGxPrimitive& third = hostGxPending()[2];
  EXPECT_FLOAT_EQ(third.vertices[0].pos[0], 100 - 320.0f);  // a new line starts at px
  EXPECT_LT(third.vertices[0].pos[1], top - 24);
  // Display type 1 changes the additive blend to a logic operation that writes the inverted
  // source.
  dbgFontDispTypeSet(1);
  dbgFontMojiSet(0, 0, 0, "A");
  EXPECT_EQ(hostGxPending().back().state.blendType, GX_BM_LOGIC);
  EXPECT_EQ(hostGxPending().back().state.blendOp, GX_LO_INVCOPY);
}

TEST_F(FontTest, LongTextIsCutToTheBuffer) {
  const std::string text(300, 'A');
  // 255 of the 300 characters are kept, at 11 pixels each: 2805.
  EXPECT_EQ(dbgFontStrSizeGet("%s", text.c_str()), (255 * (384 * 12 / 24 - 16) + 15) / 16);
  dbgFontSizeSet(22);
  EXPECT_EQ(dbgFontBuf.fontSize, 22 * 16);
  // Size 0 goes back to the font's own cell size of 24.
  dbgFontSizeSet(0);
  EXPECT_EQ(dbgFontBuf.fontSize, 24 * 16);
}

class TextSlotTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    objPoolUp(2);
    fntcgSysInit(2);
    gpView2DInit();
  }
  // Objects are cleared while the text system and the pool still exist; the shutdown then runs in
  // the reverse order of the set-up.
  void TearDown() override {
    objcbAllClear();
    fntcgSysExit();
    objcbFree();
    FontTest::TearDown();
  }
  static f32 centreX(const HostGxPrimitive& q) { return (q.vertices[0].pos[0] + q.vertices[2].pos[0]) / 2; }
};

TEST_F(TextSlotTest, CentredTextAndSizeLock) {
  char text[] = "\x82\x60\x82\x61";  // two full-width letters
  ObjCb* o = fntcgInit(nullptr, 0, reinterpret_cast<s8*>(text));
  ASSERT_NE(o, nullptr);
  o->tx = 300;
  EXPECT_FLOAT_EQ(fntcgStringWidthGet(o, 0), 48.0f);
  FntCb* f = static_cast<FntCb*>(objcbSlotRecord(o, 0, OBJCB_TYPE_FNT));
  // Base position 0 centres the text: it is 48 wide, so the first glyph is centred 24 left of 300
  // and the second one cell further, at 300.
  f->basePos = 0;
  fntcgSet(o, 0);
  ASSERT_EQ(hostGxPending().size(), 2u);
  EXPECT_FLOAT_EQ(centreX(hostGxPending()[0]), 300 - 24 - 320.0f);
  EXPECT_FLOAT_EQ(centreX(hostGxPending()[1]), 300 - 320.0f);
  char ascii[] = "AB";
  // Setting the slot up again on the same object also drops the centring: the expected positions
  // below run rightward from 300.
  o = fntcgInit(o, 0, reinterpret_cast<s8*>(ascii));
  o->sx = 2;
  fntcgSizeLockSet(o, 0, 1);
  // The size lock gives each character the full cell, so two ASCII letters measure 2 x 24 x 2 = 96
  // although they are 12 wide.
  EXPECT_FLOAT_EQ(fntcgStringWidthGet(o, 0), 96.0f);
  fntcgSet(o, 0);
  const f32 sx = 2;  // fontSizex 24 x object scale 2
  // 6 x 2 moves the 12-wide letter to the middle of its 24-wide cell: the centres are 300 + 24 +
  // 12 = 336 and, one cell of 48 on, 384.
  EXPECT_FLOAT_EQ(centreX(hostGxPending()[2]), 300 + 12 * sx + 6 * sx - 320.0f);
  EXPECT_FLOAT_EQ(centreX(hostGxPending()[3]), 300 + 12 * sx + 6 * sx + 24 * sx - 320.0f);
  fntcgColorSet(o, 0, 10, 20, 30);
  fntcgXluSet(o, 0, 99);
  // Display value 2 hides the slot. The colour and alpha set just before are kept and show up once
  // it is displayed again.
  fntcgDispSet(o, 0, 2);
  const size_t n = hostGxPending().size();
  fntcgSet(o, 0);
  EXPECT_EQ(hostGxPending().size(), n);
  fntcgDispSet(o, 0, 0);
  fntcgSet(o, 0);
  EXPECT_EQ(hostGxPending().back().vertices[0].color[2], 30);
  EXPECT_EQ(hostGxPending().back().vertices[0].color[3], 99);
}

}  // namespace
