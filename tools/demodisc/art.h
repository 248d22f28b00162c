// Picture making for the demo disc: a canvas of colour indices with a few drawing strokes,
// the console's tiled texel layouts, and the texture, palette, cell pattern and cell time
// items the game reads (big-endian, 32-byte header).
#pragma once

#include <string>
#include <vector>

#include "common/types.h"

namespace art {

using Bytes = std::vector<u8>;

// 16-bit RGB5A3 colour: opaque RGB 5:5:5 when alpha is 255, else 3-bit alpha and RGB 4:4:4.
u16 rgb5a3(u8 r, u8 g, u8 b, u8 a = 255);
// Palette entries from `from` to `to` inclusive, blended evenly (a gradient of indices).
void ramp(std::vector<u16>& pal, int from, int to, const u8 a[4], const u8 b[4]);

// Colour indices, row by row; index 0 is clear in every palette the disc uses.
struct Canvas {
  int w, h;
  std::vector<u8> px;
  Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0) {}
  u8 at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  void set(int x, int y, u8 c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
  }
  void fill(int x, int y, int fw, int fh, u8 c);
  // A rectangle with corners rounded by radius r.
  void round(int x, int y, int rw, int rh, int r, u8 c);
  // Rows of the rectangle take the indices from..to from top to bottom (a vertical gradient),
  // within the rounded outline of radius r.
  void roundGradient(int x, int y, int rw, int rh, int r, int from, int to);
  void disc(int cx, int cy, int r, u8 c);
  // Text in a 5 x 7 pixel font (digits, capitals, space and a few signs), each pixel `scale`
  // square, one pixel of space between letters.
  void text(int x, int y, const std::string& s, int scale, u8 c);
  static int textWidth(const std::string& s, int scale);
  // A seven-segment digit d in a w x h box, strokes `t` thick.
  void digit(int x, int y, int dw, int dh, int t, int d, u8 c);
};

// Tiled texel layouts.
Bytes tileC4(const Canvas& c);
Bytes tileC8(const Canvas& c);
// Intensity with opaque alpha: 4+4 bits (index as intensity 0..15) or 8+8 bits.
Bytes tileIa4(const Canvas& c);
Bytes tileIa8(const Canvas& c);
// Direct colour from indices through a palette of RGB5A3 entries.
Bytes tileRgb5a3(const Canvas& c, const std::vector<u16>& pal);
Bytes tileRgb565(const Canvas& c, const std::vector<u16>& pal);
Bytes tileRgba8(const Canvas& c, const std::vector<u16>& pal);

// Items with the 32-byte header (kind, count, width, height).
Bytes item(int kind, u32 count, int width, int height, const Bytes& data);
// A cell-image bank: kind 7 (4-bit) or 10 (8-bit) indices.
Bytes cellImageItem(const Canvas& c, bool eightBit);
// A palette item: `count` entries, the palettes one after another (a part's palette number
// n starts at entry 16 n; the count bounds every palette).
Bytes paletteItem(const std::vector<u16>& entries, u32 count);
// A texture item of kind 5: 16 palette entries, then the 4-bit texels.
Bytes c4TextureItem(const Canvas& c, const std::vector<u16>& pal);

// Cell patterns: each part a w x h texel rectangle of the bank image with its top left
// corner at (cellX, cellY) texels (multiples of 8), drawn at (ox, oy) from the origin.
struct Part {
  int cellX, cellY, w, h;
  f32 ox, oy;
  int palette = 0, blend = 0;
};
using Pattern = std::vector<Part>;
// The parts showing the region (x, y, w, h) of the image at (ox, oy), cut into pieces of at
// most 248 texels a side.
Pattern region(int x, int y, int w, int h, f32 ox, f32 oy, int palette = 0);
Bytes patternItem(const std::vector<Pattern>& patterns);

// Cell time data: modes of keys {pattern, frames} with an optional offset and scale.
struct Key {
  int pattern, frames;
  f32 ox = 0, oy = 0, sx = 1, sy = 1;
};
struct Mode {
  std::vector<Key> keys;
  int loop = 0;
  bool offset = false, scale = false;
};
Bytes timeItem(const std::vector<Mode>& modes);

}  // namespace art
