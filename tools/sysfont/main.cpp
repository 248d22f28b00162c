// sysfont: writes the built-in system font item of data group 0, every glyph rendered from
// a Japanese outline font through FreeType.
//
// Layout (big-endian): a 48-byte header, a one-byte advance width per glyph from offset 48,
// and nine 512 x 512 sheets of 4-bit intensity texels (8 x 8 tiles) from offset 0xF00, each
// holding 21 x 21 cells of 24 x 24 texels, glyph g in cell g mod 441 of sheet g / 441.
// Each character the code table maps is drawn at 24 pixels to the em, its em box filling
// the cell (baseline at the font's ascent share of 24), the pen at the cell's left edge.
// One-byte codes are ASCII and half-width katakana; two-byte codes are read as Shift-JIS
// with the usual vendor extensions (CP932). Codes the outline font lacks stay blank.
//
//   sysfont OUTLINE_FONT OUT
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "common/byteorder.h"
#include "srcSys/syssub/font.h"

namespace {

constexpr int kCell = 24;
constexpr int kSheetSide = 512;
constexpr int kCellsPerRow = 21;
constexpr int kCellsPerSheet = kCellsPerRow * kCellsPerRow;
constexpr int kSheets = 9;
constexpr u32 kSheetBytes = kSheetSide * kSheetSide / 2;
constexpr u32 kWidthTable = 48;
constexpr u32 kSheetImage = 0xF00;

struct Font {
  std::vector<u8> bytes = std::vector<u8>(kSheetImage + kSheets * kSheetBytes, 0);

  void texel(int glyph, int x, int y, u8 v) {
    const int cell = glyph % kCellsPerSheet;
    const int s = (cell % kCellsPerRow) * kCell + x;
    const int t = (cell / kCellsPerRow) * kCell + y;
    u8* sheet = &bytes[kSheetImage + static_cast<u32>(glyph / kCellsPerSheet) * kSheetBytes];
    const int tile = (t / 8) * (kSheetSide / 8) + s / 8;  // 8 x 8 texels, 32 bytes a tile
    const int i = (t % 8) * 8 + s % 8;
    u8& b = sheet[tile * 32 + i / 2];
    b = (i & 1) ? static_cast<u8>((b & 0xF0) | v) : static_cast<u8>((b & 0x0F) | v << 4);
  }
};

// Unicode of a character code, 0 when it has none.
u32 unicodeOf(iconv_t cd, u32 code) {
  if (code >= 0x20 && code <= 0x7E) return code;
  if (code >= 0xA1 && code <= 0xDF) return 0xFF61 + (code - 0xA1);
  char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  u32 out = 0;
  char* ip = in;
  char* op = reinterpret_cast<char*>(&out);
  size_t il = 2, ol = 4;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || ol != 0) return 0;
  return out;
}

// Character code of every glyph the code table maps (0: none).
std::vector<u32> codeOfGlyph() {
  std::vector<u32> codes(kFontGlyphNum, 0);
  auto add = [&](u32 code) {
    const s32 g = fontGlyphOfCode(code);
    if (g >= 0 && g < kFontGlyphNum && codes[g] == 0) codes[g] = code;
  };
  for (u32 c = 0x20; c <= 0xDF; ++c) add(c);
  for (u32 lead = 0x81; lead <= 0x9F; ++lead) {
    for (u32 trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail != 0x7F) add(lead << 8 | trail);
    }
  }
  return codes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sysfont OUTLINE_FONT OUT\n");
    return 2;
  }
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, argv[1], 0, &face) || FT_Set_Pixel_Sizes(face, kCell, kCell)) {
    std::fprintf(stderr, "sysfont: cannot load the outline font '%s'\n", argv[1]);
    return 1;
  }
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "sysfont: no Shift-JIS converter\n");
    return 1;
  }
  const int baseline =
      static_cast<int>(std::lround(static_cast<double>(kCell) * face->ascender / (face->ascender - face->descender)));
  Font f;
  u8* h = f.bytes.data();
  const u16 words[] = {2, 0x8140, 0x9872, 0x0020, 24, 0, 24, 28, 24, 24};
  for (int i = 0; i < 10; ++i) putBe16(h + 2 * i, words[i]);
  putBe32(h + 20, kSheetBytes);
  const u16 sheet[] = {0, kCellsPerRow, kCellsPerRow, kSheetSide, kSheetSide, kWidthTable};
  for (int i = 0; i < 6; ++i) putBe16(h + 24 + 2 * i, sheet[i]);
  putBe32(h + 36, kSheetImage);
  putBe32(h + 40, kSheets * kSheetBytes);
  h[44] = 0;
  h[45] = h[46] = h[47] = 255;
  const std::vector<u32> codes = codeOfGlyph();
  std::vector<u32> missing;
  for (int g = 0; g < kSheets * kCellsPerSheet && kWidthTable + g < kSheetImage; ++g) h[kWidthTable + g] = kCell;
  for (int g = 0; g < kFontGlyphNum; ++g) {
    const u32 code = codes[g];
    if (code < 0x100) h[kWidthTable + g] = kCell / 2;
    const u32 uc = code ? unicodeOf(cd, code) : 0;
    const FT_UInt index = uc ? FT_Get_Char_Index(face, uc) : 0;
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP)) {
      if (code != 0 && uc != 0x20 && uc != 0x3000) missing.push_back(code);
      continue;
    }
    const FT_GlyphSlot slot = face->glyph;
    const long advance = (slot->advance.x + 32) >> 6;
    h[kWidthTable + g] = static_cast<u8>(advance < 0 ? 0 : advance > kCell ? kCell : advance);
    const FT_Bitmap& bm = slot->bitmap;
    for (unsigned r = 0; r < bm.rows; ++r) {
      for (unsigned c = 0; c < bm.width; ++c) {
        const int x = slot->bitmap_left + static_cast<int>(c);
        const int y = baseline - slot->bitmap_top + static_cast<int>(r);
        if (x < 0 || x >= kCell || y < 0 || y >= kCell) continue;
        const u8 v = bm.buffer[static_cast<long>(r) * bm.pitch + c];
        f.texel(g, x, y, static_cast<u8>((v * 15 + 127) / 255));
      }
    }
  }
  iconv_close(cd);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  if (!missing.empty()) {
    std::fprintf(stderr, "sysfont: %zu mapped codes have no character or outline, left blank:", missing.size());
    for (u32 c : missing) std::fprintf(stderr, " %X", c);
    std::fprintf(stderr, "\n");
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
  if (!out) {
    std::fprintf(stderr, "sysfont: cannot write '%s'\n", argv[2]);
    return 1;
  }
  return 0;
}
