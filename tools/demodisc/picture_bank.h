// The demo disc's picture sets: pictures drawn on canvases of their own, packed into their
// set's bank image with clear gaps (so that filtering at a part's edge only meets clear
// texels) and shown by patterns whose parts put the pieces back together.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "tools/demodisc/art.h"

namespace demodisc::bank {

using art::Canvas;
using art::Pattern;

// Pictures packed shelf by shelf into a bank image 512 texels wide.
class Bank {
 public:
  explicit Bank(bool eightBit) : eightBit_(eightBit) {}
  // Places the picture (cut into pieces 496 texels wide at most) and returns the parts that
  // draw it with its top left corner at (ox, oy) from the origin, through palette `palette`.
  Pattern place(const Canvas& pic, f32 ox, f32 oy, int palette = 0) {
    Pattern p;
    for (int x0 = 0; x0 < pic.w; x0 += 496) {
      const int w = std::min(496, pic.w - x0);
      if (shelfX_ + w > 512) shelfY_ += shelfH_ + 8, shelfX_ = 0, shelfH_ = 0;
      pieces_.push_back({&pic, x0, w, shelfX_, shelfY_});
      const Pattern r = art::region(shelfX_, shelfY_, w, pic.h, ox + static_cast<f32>(x0), oy, palette);
      p.insert(p.end(), r.begin(), r.end());
      shelfX_ += w + 8;
      shelfH_ = std::max(shelfH_, pic.h);
    }
    return p;
  }
  art::Bytes image() const {
    Canvas img(512, (shelfY_ + shelfH_ + 7) / 8 * 8);
    for (const Piece& c : pieces_)
      for (int y = 0; y < c.pic->h; ++y)
        for (int x = 0; x < c.w; ++x) img.set(c.x + x, c.y + y, c.pic->at(c.x0 + x, y));
    return art::cellImageItem(img, eightBit_);
  }

 private:
  struct Piece {
    const Canvas* pic;
    int x0, w, x, y;
  };
  bool eightBit_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  std::vector<Piece> pieces_;
};

// Canvases outlive the bank that points at them.
struct Pictures {
  std::vector<std::unique_ptr<Canvas>> all;
  Canvas& make(int w, int h) {
    all.push_back(std::make_unique<Canvas>((w + 7) / 8 * 8, (h + 7) / 8 * 8));
    return *all.back();
  }
};

struct Rgba {
  u8 c[4];
};
inline void ramp(std::vector<u16>& pal, int from, int to, Rgba a, Rgba b) { art::ramp(pal, from, to, a.c, b.c); }
inline void entry(std::vector<u16>& pal, int i, Rgba c) { ramp(pal, i, i, c, c); }

// The question windows' palettes: 0 the window (1 border, 2 white, 3 gold, 4..9 the
// plate's translucent blue, 10 and 11 the answer boxes, 14 a shade), 1 the timer digits, 2
// and 3 the cursor's two looks.
inline std::vector<u16> windowPalettes() {
  std::vector<u16> p(64, 0);
  entry(p, 1, {{8, 16, 48, 255}});
  entry(p, 2, {{200, 230, 255, 255}});
  entry(p, 3, {{250, 200, 60, 255}});
  ramp(p, 4, 9, {{40, 100, 210, 224}}, {{12, 28, 96, 224}});
  entry(p, 10, {{70, 120, 220, 224}});
  entry(p, 11, {{24, 56, 150, 224}});
  entry(p, 12, {{130, 24, 36, 255}});
  entry(p, 13, {{255, 130, 80, 255}});
  entry(p, 14, {{0, 0, 16, 128}});
  entry(p, 15, {{255, 255, 255, 255}});
  entry(p, 16 + 1, {{40, 16, 0, 255}});
  entry(p, 16 + 2, {{255, 226, 70, 255}});
  entry(p, 16 + 3, {{255, 255, 210, 255}});
  entry(p, 32 + 1, {{240, 50, 50, 255}});
  entry(p, 32 + 2, {{255, 255, 255, 255}});
  entry(p, 48 + 1, {{255, 210, 60, 255}});
  entry(p, 48 + 2, {{255, 255, 255, 255}});
  return p;
}

// The colour set of a plate at palette entries b + 1 ..: 1 border, 2 white rim, 3..8 a
// gradient of colour k from light to dark, 9 white letters, 10 their shadow.
inline void plateColours(std::vector<u16>& pal, int b, const u8 k[3]) {
  auto lighter = [&](int i) { return static_cast<u8>(std::min(255, k[i] + 50)); };
  entry(pal, b + 1, {{20, 20, 30, 255}});
  entry(pal, b + 2, {{255, 255, 255, 255}});
  ramp(pal, b + 3, b + 8, {{lighter(0), lighter(1), lighter(2), 255}},
       {{static_cast<u8>(k[0] / 2), static_cast<u8>(k[1] / 2), static_cast<u8>(k[2] / 2), 255}});
  entry(pal, b + 9, {{255, 255, 255, 255}});
  entry(pal, b + 10, {{0, 0, 0, 160}});
}

// A framed plate filling the canvas: a border of index 1, a rim of index 2 (each `edge`
// texels wide) and inside the gradient of indices from..to.
inline void framed(Canvas& c, int radius, int edge, int from, int to) {
  c.round(0, 0, c.w, c.h, radius, 1);
  c.round(edge, edge, c.w - 2 * edge, c.h - 2 * edge, radius - edge, 2);
  c.roundGradient(2 * edge, 2 * edge, c.w - 4 * edge, c.h - 4 * edge, radius - 2 * edge, from, to);
}

}  // namespace demodisc::bank
