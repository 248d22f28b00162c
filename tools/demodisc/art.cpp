// Picture making for the demo disc: canvas strokes, tiled layouts and item writers.
#include "tools/demodisc/art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "common/byteorder.h"

namespace art {

namespace {

// The address is taken after the resize, since growing the vector may move its bytes.
void put32(Bytes& b, u32 v) {
  b.resize(b.size() + 4);
  putBe32(&b[b.size() - 4], v);
}
void putF32(Bytes& b, f32 v) {
  b.resize(b.size() + 4);
  putBef32(&b[b.size() - 4], v);
}
// Adds zeros up to the next multiple of 32; a size that is already one, or an empty buffer, stays
// as it is.
void pad32(Bytes& b) {
  while (b.size() % 32) b.push_back(0);
}

// Ends the whole tool with status 1, so callers need no error path of their own.
[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "mkdemodisc: %s\n", what);
  std::exit(1);
}

// RGBA of an RGB5A3 entry.
void decode(u16 v, u8 out[4]) {
  // The top bit chooses the layout: set, it is an opaque colour with 5 bits a channel; clear, it
  // is 3 bits of alpha and 4 bits a channel. Both are stretched so that the largest value gives
  // 255.
  if (v & 0x8000) {
    out[0] = static_cast<u8>(((v >> 10) & 31) * 255 / 31);
    out[1] = static_cast<u8>(((v >> 5) & 31) * 255 / 31);
    out[2] = static_cast<u8>((v & 31) * 255 / 31);
    out[3] = 255;
  } else {
    // 17 is 255 / 15, so 15 becomes 255 and 8 becomes 136.
    out[0] = static_cast<u8>(((v >> 8) & 15) * 17);
    out[1] = static_cast<u8>(((v >> 4) & 15) * 17);
    out[2] = static_cast<u8>((v & 15) * 17);
    out[3] = static_cast<u8>(((v >> 12) & 7) * 255 / 7);
  }
}

// Walks the canvas tile by tile (tw x th texels, row-major tiles), texel by texel.
template <typename F>
void tiles(const Canvas& c, int tw, int th, F texel) {
  // Without this check the loops below would step past the right or bottom edge in the last tile.
  if (c.w % tw || c.h % th) fail("a picture whose size is not a whole number of tiles");
  for (int ty = 0; ty < c.h; ty += th)
    for (int tx = 0; tx < c.w; tx += tw)
      for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) texel(c.at(tx + x, ty + y), x + y * tw);
}

// Built on the first call and kept. Character k of a glyph is column k % 5 of row k / 5, so a new
// glyph needs exactly 35 characters. There are no lower-case letters.
const std::map<char, const char*>& font() {
  // 5 x 7 glyphs, rows top to bottom, '#' set.
  static const std::map<char, const char*> f = {
      {'0', ".###.#...##..###.#.###..##...#.###."}, {'1', "..#...##....#....#....#....#...###."},
      {'2', ".###.#...#....#...#...#...#...#####"}, {'3', "#####...#...#.....#.....##...#.###."},
      {'4', "...#...##..#.#.#..#.#####...#....#."}, {'5', "######....####.....#....##...#.###."},
      {'6', "..##..#...#....####.#...##...#.###."}, {'7', "#####....#...#...#...#....#....#..."},
      {'8', ".###.#...##...#.###.#...##...#.###."}, {'9', ".###.#...##...#.####....#...#..##.."},
      {'A', ".###.#...##...#######...##...##...#"}, {'B', "####.#...##...#####.#...##...#####."},
      {'C', ".###.#...##....#....#....#...#.###."}, {'D', "###..#..#.#...##...##...##..#.###.."},
      {'E', "######....#....####.#....#....#####"}, {'F', "######....#....####.#....#....#...."},
      {'G', ".###.#...##....#.####...##...#.####"}, {'H', "#...##...##...#######...##...##...#"},
      {'I', ".###...#....#....#....#....#...###."}, {'J', "..###...#....#....#....#.#..#..##.."},
      {'K', "#...##..#.#.#..##...#.#..#..#.#...#"}, {'L', "#....#....#....#....#....#....#####"},
      {'M', "#...###.###.#.##.#.##...##...##...#"}, {'N', "#...##...###..##.#.##..###...##...#"},
      {'O', ".###.#...##...##...##...##...#.###."}, {'P', "####.#...##...#####.#....#....#...."},
      {'Q', ".###.#...##...##...##.#.##..#..##.#"}, {'R', "####.#...##...#####.#.#..#..#.#...#"},
      {'S', ".#####....#.....###.....#....#####."}, {'T', "#####..#....#....#....#....#....#.."},
      {'U', "#...##...##...##...##...##...#.###."}, {'V', "#...##...##...##...##...#.#.#...#.."},
      {'W', "#...##...##...##.#.##.#.##.#.#.#.#."}, {'X', "#...##...#.#.#...#...#.#.#...##...#"},
      {'Y', "#...##...#.#.#...#....#....#....#.."}, {'Z', "#####....#...#...#...#...#....#####"},
      {' ', "..................................."}, {'!', "..#....#....#....#....#.........#.."},
      {'?', ".###.#...#....#...#...#.........#.."}, {'-', "................###................"},
      {':', ".......#...................#......."},
  };
  return f;
}

}  // namespace

// Full alpha alone takes the opaque layout; 254 already falls to 3 bits of alpha and coarser
// colour. Low bits are cut, not rounded. For example (255, 128, 0) gives 0xFE00 with alpha 255 and
// 0x4F80 with alpha 128.
u16 rgb5a3(u8 r, u8 g, u8 b, u8 a) {
  if (a == 255) return static_cast<u16>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
  return static_cast<u16>((a >> 5) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
}

// Fills the entries from..to, both included, with a blend from a to b. The palette grows when it
// is too short, with zeros in new entries outside the range, and is not cut when longer. from must
// not be negative.
void ramp(std::vector<u16>& pal, int from, int to, const u8 a[4], const u8 b[4]) {
  if (static_cast<int>(pal.size()) <= to) pal.resize(static_cast<size_t>(to) + 1, 0);
  for (int i = from; i <= to; ++i) {
    // A ramp of one entry would divide by zero; it takes colour a.
    const f32 t = to == from ? 0.0f : static_cast<f32>(i - from) / static_cast<f32>(to - from);
    u8 c[4];
    for (int k = 0; k < 4; ++k) c[k] = static_cast<u8>(std::lround(a[k] + (b[k] - a[k]) * t));
    pal[static_cast<size_t>(i)] = rgb5a3(c[0], c[1], c[2], c[3]);
  }
}

void Canvas::fill(int x, int y, int fw, int fh, u8 c) {
  for (int j = y; j < y + fh; ++j)
    for (int i = x; i < x + fw; ++i) set(i, j, c);
}

namespace {
// Whether (i, j) lies inside the rectangle with rounded corners.
bool inRound(int i, int j, int x, int y, int w, int h, int r) {
  // Moves the point to the nearest corner centre along each axis, or leaves the coordinate alone
  // between the centres, where its distance is 0. With x = 0, w = 10 and r = 3 the centres are
  // columns 3 and 6, so (0, 3) is inside (9 <= 9) and (0, 0) is outside (18 > 9). The extra -1
  // keeps the right and bottom sides symmetric to the left and top.
  const int cx = i < x + r ? x + r : i >= x + w - r ? x + w - r - 1 : i;
  const int cy = j < y + r ? y + r : j >= y + h - r ? y + h - r - 1 : j;
  const int dx = i - cx, dy = j - cy;
  return dx * dx + dy * dy <= r * r;
}
}  // namespace

void Canvas::round(int x, int y, int rw, int rh, int r, u8 c) {
  for (int j = y; j < y + rh; ++j)
    for (int i = x; i < x + rw; ++i)
      if (inRound(i, j, x, y, rw, rh, r)) set(i, j, c);
}

void Canvas::roundGradient(int x, int y, int rw, int rh, int r, int from, int to) {
  for (int j = y; j < y + rh; ++j) {
    // The top row gets from and the bottom row gets to; the max keeps a one-row shape from
    // dividing by zero. The colours are indices, so the entries between the two should form a
    // ramp. With 16 to 31 over 31 rows, row 15 gets 16 + 225 / 30 = 23.
    const int c = from + (to - from) * (j - y) / std::max(1, rh - 1);
    for (int i = x; i < x + rw; ++i)
      if (inRound(i, j, x, y, rw, rh, r)) set(i, j, static_cast<u8>(c));
  }
}

// The shape is 2r + 1 pixels across, with (cx, cy) as its middle pixel.
void Canvas::disc(int cx, int cy, int r, u8 c) {
  for (int j = -r; j <= r; ++j)
    for (int i = -r; i <= r; ++i)
      if (i * i + j * j <= r * r) set(cx + i, cy + j, c);
}

void Canvas::text(int x, int y, const std::string& s, int scale, u8 c) {
  for (char ch : s) {
    auto it = font().find(ch);
    if (it == font().end()) fail("a letter the picture font does not have");
    const char* g = it->second;
    for (int k = 0; k < 35; ++k)
      if (g[k] == '#') fill(x + k % 5 * scale, y + k / 5 * scale, scale, scale, c);
    // Five columns and one empty column between letters.
    x += 6 * scale;
  }
}

// The gap after the last letter is taken off: two letters at scale 2 are 2 * 12 - 2 = 22 wide.
int Canvas::textWidth(const std::string& s, int scale) { return static_cast<int>(s.size()) * 6 * scale - scale; }

void Canvas::digit(int x, int y, int dw, int dh, int t, int d, u8 c) {
  // Segments a (top) b c (right) d (bottom) e f (left) g (middle).
  static const char* on[10] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};
  // Top edge of the middle bar; the upright strokes are measured from it.
  const int mid = y + (dh - t) / 2;
  // Values above 9 show their last digit; d must not be negative, as the remainder would then
  // index before the table.
  for (const char* s = on[d % 10]; *s; ++s) {
    // Strokes start and end half a thickness inside the bars, so the rounded ends overlap at the
    // joints. With dh = 70 and t = 10 the middle bar covers rows 30 to 39, b runs from 5 to 34 and
    // c from 35 to 64.
    switch (*s) {
      case 'a': round(x + t / 2, y, dw - t, t, t / 3, c); break;
      case 'g': round(x + t / 2, mid, dw - t, t, t / 3, c); break;
      case 'd': round(x + t / 2, y + dh - t, dw - t, t, t / 3, c); break;
      case 'f': round(x, y + t / 2, t, mid - y, t / 3, c); break;
      case 'b': round(x + dw - t, y + t / 2, t, mid - y, t / 3, c); break;
      case 'e': round(x, mid + t / 2, t, y + dh - t / 2 - mid - t / 2, t / 3, c); break;
      case 'c': round(x + dw - t, mid + t / 2, t, y + dh - t / 2 - mid - t / 2, t / 3, c); break;
    }
  }
}

// Two texels share a byte, the first in the high half: colours 3 and 10 give 0x3A. An 8 x 8 tile
// thus takes 32 bytes.
Bytes tileC4(const Canvas& c) {
  Bytes b(static_cast<size_t>(c.w) * c.h / 2, 0);
  size_t n = 0;
  tiles(c, 8, 8, [&](u8 v, int) {
    b[n / 2] |= static_cast<u8>(n % 2 ? (v & 15) : (v & 15) << 4);
    ++n;
  });
  return b;
}

Bytes tileC8(const Canvas& c) {
  Bytes b;
  tiles(c, 8, 4, [&](u8 v, int) { b.push_back(v); });
  return b;
}

// The canvas value is used as brightness, not as a palette index. The high four bits are full
// alpha, and values above 15 lose their upper bits.
Bytes tileIa4(const Canvas& c) {
  Bytes b;
  tiles(c, 8, 4, [&](u8 v, int) { b.push_back(static_cast<u8>(0xF0 | (v & 15))); });
  return b;
}

// Alpha comes first, fully opaque, then the canvas value as an 8-bit brightness.
Bytes tileIa8(const Canvas& c) {
  Bytes b;
  tiles(c, 4, 4, [&](u8 v, int) { b.push_back(255), b.push_back(v); });
  return b;
}

Bytes tileRgb5a3(const Canvas& c, const std::vector<u16>& pal) {
  Bytes b;
  tiles(c, 4, 4, [&](u8 v, int) {
    // A colour past the end of the palette becomes 0, which is transparent black in this format.
    const u16 e = v < pal.size() ? pal[v] : 0;
    b.push_back(static_cast<u8>(e >> 8)), b.push_back(static_cast<u8>(e));
  });
  return b;
}

Bytes tileRgb565(const Canvas& c, const std::vector<u16>& pal) {
  Bytes b;
  tiles(c, 4, 4, [&](u8 v, int) {
    u8 k[4];
    // Widened to 8 bits a channel first, since an entry may be in either layout. Alpha is dropped,
    // so a transparent entry shows its plain colour and a missing one is black.
    decode(v < pal.size() ? pal[v] : 0, k);
    const u16 e = static_cast<u16>((k[0] >> 3) << 11 | (k[1] >> 2) << 5 | (k[2] >> 3));
    b.push_back(static_cast<u8>(e >> 8)), b.push_back(static_cast<u8>(e));
  });
  return b;
}

Bytes tileRgba8(const Canvas& c, const std::vector<u16>& pal) {
  // Each 4 x 4 tile: 16 alpha-red pairs, then 16 green-blue pairs.
  Bytes b(static_cast<size_t>(c.w) * c.h * 4, 0);
  size_t tile = 0;
  tiles(c, 4, 4, [&](u8 v, int i) {
    u8 k[4];
    decode(v < pal.size() ? pal[v] : 0, k);
    u8* t = &b[tile * 64];
    // Texel 1 puts alpha and red at bytes 2 and 3, green and blue at 34 and 35.
    t[2 * i] = k[3], t[2 * i + 1] = k[0], t[32 + 2 * i] = k[1], t[32 + 2 * i + 1] = k[2];
    // Moves on after the sixteenth texel, which relies on tiles() finishing one tile before it
    // starts the next.
    if (i == 15) ++tile;
  });
  return b;
}

// A 32-byte header, then the data, with the total padded to 32. The kind is stored in one byte,
// the last of the first word, so it must stay below 256; header bytes from 16 on stay zero.
Bytes item(int kind, u32 count, int width, int height, const Bytes& data) {
  Bytes b(32, 0);
  b[3] = static_cast<u8>(kind);
  putBe32(&b[4], count);
  putBe32(&b[8], static_cast<u32>(width));
  putBe32(&b[12], static_cast<u32>(height));
  b.insert(b.end(), data.begin(), data.end());
  pad32(b);
  return b;
}

// The 4-bit form keeps the low four bits of a colour, so a canvas using colours above 15 needs
// eightBit.
Bytes cellImageItem(const Canvas& c, bool eightBit) {
  return eightBit ? item(10, 8, c.w, c.h, tileC8(c)) : item(7, 4, c.w, c.h, tileC4(c));
}

// count goes into the header as given and is not checked against the number of entries.
Bytes paletteItem(const std::vector<u16>& entries, u32 count) {
  Bytes data;
  for (u16 e : entries) data.push_back(static_cast<u8>(e >> 8)), data.push_back(static_cast<u8>(e));
  return item(0, count, 0, 0, data);
}

Bytes c4TextureItem(const Canvas& c, const std::vector<u16>& pal) {
  Bytes data;
  // Exactly 16 entries are written, zeros for missing ones and nothing past the sixteenth. They
  // take 32 bytes, so the texels start at a fixed place on a 32-byte boundary.
  for (int i = 0; i < 16; ++i) {
    const u16 e = static_cast<size_t>(i) < pal.size() ? pal[static_cast<size_t>(i)] : 0;
    data.push_back(static_cast<u8>(e >> 8)), data.push_back(static_cast<u8>(e));
  }
  const Bytes texels = tileC4(c);
  data.insert(data.end(), texels.begin(), texels.end());
  return item(5, 16, c.w, c.h, data);
}

// Cuts an area into parts of at most 248 pixels a side, because patternItem gives width and height
// 8 bits each; 248 is the largest multiple of 8 that fits, so the pieces stay on the cell grid. A
// width of 600 becomes 248, 248 and 104, each drawn at its own shift from ox.
Pattern region(int x, int y, int w, int h, f32 ox, f32 oy, int palette) {
  if (x % 8 || y % 8 || w % 8 || h % 8) fail("a picture region off the cell grid");
  Pattern p;
  for (int j = 0; j < h; j += 248)
    for (int i = 0; i < w; i += 248)
      p.push_back(Part{x + i, y + j, std::min(248, w - i), std::min(248, h - j), ox + static_cast<f32>(i),
                       oy + static_cast<f32>(j), palette});
  return p;
}

Bytes patternItem(const std::vector<Pattern>& patterns) {
  // Eight bytes left zero, then a table with one offset per pattern, filled in as the patterns are
  // appended.
  Bytes b(8 + 4 * patterns.size(), 0);
  for (size_t p = 0; p < patterns.size(); ++p) {
    // The current size is where this pattern will start, counted from the start of the item. It
    // must be noted before the pattern is written. With two patterns the first starts at 16; if
    // that has one part (4 + 16 bytes), the second starts at 36.
    putBe32(&b[8 + 4 * p], static_cast<u32>(b.size()));
    put32(b, static_cast<u32>(patterns[p].size()));
    for (const Part& part : patterns[p]) {
      // Width in bits 0 to 7, height in 8 to 15, blend from bit 20. A side above 255 would spill
      // into the neighbouring field.
      put32(b,
            static_cast<u32>(part.w) | static_cast<u32>(part.h) << 8 | static_cast<u32>(part.blend) << 20 | 1u << 29);
      putF32(b, part.ox);
      putF32(b, part.oy);
      // Cells are 8 x 8 pixels, numbered 64 to a row: pixel (16, 8) is cell 2 + 64 = 66. An x of
      // 512 would already name the first cell of the next row.
      const u32 cell = static_cast<u32>(part.cellX / 8 + 64 * (part.cellY / 8));
      // The palette has the top four bits, so it must be 0 to 15.
      put32(b, cell | static_cast<u32>(part.palette) << 28);
    }
  }
  pad32(b);
  return b;
}

// Uses the same offset table as patternItem, with one entry per mode.
Bytes timeItem(const std::vector<Mode>& modes) {
  Bytes b(8 + 4 * modes.size(), 0);
  for (size_t m = 0; m < modes.size(); ++m) {
    const Mode& mode = modes[m];
    putBe32(&b[8 + 4 * m], static_cast<u32>(b.size()));
    put32(b, static_cast<u32>(mode.keys.size()));
    // The flags tell how long a key is: 8 bytes, plus 8 with offsets and 8 more with scales. They
    // must agree with the two conditions in the key loop, or a reader would lose its step.
    put32(b, (mode.offset ? 1u : 0u) | (mode.scale ? 2u : 0u));
    put32(b, static_cast<u32>(mode.loop));
    for (const Key& k : mode.keys) {
      put32(b, static_cast<u32>(k.pattern));
      put32(b, static_cast<u32>(k.frames));
      if (mode.offset) putF32(b, k.ox), putF32(b, k.oy);
      if (mode.scale) putF32(b, k.sx), putF32(b, k.sy);
    }
  }
  pad32(b);
  return b;
}

}  // namespace art
