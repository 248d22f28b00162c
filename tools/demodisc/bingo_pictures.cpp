// The bingo game's cell pictures: the question window (a frame, its back plate and, in pad
// mode, the answer plate and cursor), the timer digits, the four players' quadrant frames,
// number badges and their glows, the dividing lines, the expanded player's answer panel with
// its highlights, and the reach marks with their sparkles. Pictures that belong to a player
// take the player's colour through a palette of its own (4-bit banks, palette n at 16 n).
#include <cstdlib>
#include <string>

#include "tools/demodisc/picture_bank.h"
#include "tools/demodisc/pictures.h"

namespace demodisc {

namespace {

using namespace bank;

constexpr int kSeats = 4, kGold = 4;  // palettes 0..3 the players', 4 the gold one
constexpr u8 kSeatColour[kSeats][3] = {{230, 60, 60}, {40, 130, 230}, {90, 190, 60}, {240, 180, 30}};

// Per player the plate colours of its colour and 11 a translucent glow. The gold palette:
// 1 border, 2 gold, 3 white, 4 pale gold.
std::vector<u16> seatPalettes() {
  std::vector<u16> p(16 * 5, 0);
  for (int s = 0; s < kSeats; ++s) {
    const int b = 16 * s;
    plateColours(p, b, kSeatColour[s]);
    entry(p, b + 11, {{255, 255, 255, 96}});
  }
  entry(p, 16 * kGold + 1, {{60, 30, 0, 255}});
  entry(p, 16 * kGold + 2, {{255, 210, 50, 255}});
  entry(p, 16 * kGold + 3, {{255, 255, 255, 255}});
  entry(p, 16 * kGold + 4, {{255, 240, 160, 255}});
  return p;
}

// The parts of p moved by (dx, dy).
Pattern moved(Pattern p, f32 dx, f32 dy) {
  for (art::Part& part : p) part.ox += dx, part.oy += dy;
  return p;
}
void append(Pattern& to, const Pattern& p) { to.insert(to.end(), p.begin(), p.end()); }

// The window's frame: a gold rim around a clear inside, under a tab saying "QUESTION".
// The canvas is 608 x 144; the frame proper starts 16 rows down.
void windowFrame(Canvas& c) {
  c.round(0, 16, c.w, c.h - 16, 16, 1);
  c.round(3, 19, c.w - 6, c.h - 22, 13, 3);
  c.round(7, 23, c.w - 14, c.h - 30, 9, 0);
  c.round(24, 0, 160, 30, 8, 1);
  c.round(27, 3, 154, 24, 6, 3);
  c.text(36, 6, "QUESTION", 2, 1);
}

// Set 6: the voice-mode window frame.
void voiceWindowSet(Items& out) {
  Pictures pics;
  Bank bank(false);
  Canvas& frame = pics.make(608, 144);
  windowFrame(frame);
  out[1403] = art::patternItem({bank.place(frame, 16, 124)});
  out[1401] = bank.image();
  out[1402] = art::paletteItem(windowPalettes(), 64);
}

// Set 7: the pad-mode frame (pattern 0), the answer cursor's two looks (1, 2) and the answer
// plate (11) with a box at each answer text.
void padWindowSet(Items& out) {
  Pictures pics;
  Bank bank(false);
  Canvas& frame = pics.make(608, 144);
  windowFrame(frame);
  std::vector<Pattern> patterns = {bank.place(frame, 16, 108)};
  for (const u8 look : {u8{3}, u8{2}}) {
    Canvas& ring = pics.make(280, 40);
    ring.round(0, 0, 280, 40, 12, 1);
    ring.round(3, 3, 274, 34, 9, look);
    ring.round(6, 6, 268, 28, 7, 0);
    patterns.push_back(bank.place(ring, -14, -4));  // the cursor stands at its box's top left
  }
  while (patterns.size() < 11) patterns.push_back(patterns[1]);
  Canvas& plate = pics.make(608, 96);
  plate.round(0, 0, 608, 96, 12, 14);
  constexpr int kAnswerX[2] = {66, 361}, kAnswerY[2] = {274, 311};
  for (int y : kAnswerY)
    for (int x : kAnswerX) {
      const int bx = x - 16 - 14, by = y - 262 - 4;
      plate.round(bx, by, 272, 34, 8, 2);
      plate.round(bx + 2, by + 2, 268, 30, 6, 11);
      plate.fill(bx + 8, by + 4, 252, 10, 10);
    }
  patterns.push_back(bank.place(plate, 16, 262));
  out[1408] = art::patternItem(patterns);
  out[1411] = art::timeItem({art::Mode{{{1, 12}, {2, 12}}}});
  out[1406] = bank.image();
  out[1407] = art::paletteItem(windowPalettes(), 64);
}

// Set 8: the timer's digits (pattern k shows k + 1, pattern 9 shows 0), the large digits of
// the last five seconds (pattern 10 + d, each pulsing once a second through its time item)
// and the window's back plate (16).
void timerSet(Items& out) {
  Pictures pics;
  Bank bank(false);
  std::vector<Pattern> patterns;
  for (int k = 0; k < 10; ++k) {
    Canvas& c = pics.make(30, 40);
    c.digit(1, 1, 28, 38, 9, (k + 1) % 10, 1);
    c.digit(3, 3, 24, 34, 5, (k + 1) % 10, 2);
    patterns.push_back(bank.place(c, -15, -20));
  }
  for (int d = 0; d < 6; ++d) {
    Canvas& c = pics.make(48, 64);
    c.digit(1, 1, 46, 62, 13, d, 1);
    c.digit(4, 4, 40, 56, 7, d, 3);
    patterns.push_back(bank.place(c, -24, -32));
  }
  Canvas& back = pics.make(592, 112);
  back.roundGradient(0, 0, 592, 112, 10, 4, 9);
  patterns.push_back(bank.place(back, 24, 132));
  out[1414] = art::patternItem(patterns);
  // Time items 1415 to 1419 show 1 to 5, item 1420 shows 0.
  for (int d = 0; d < 6; ++d) {
    const int pat = 10 + d;
    art::Mode pulse{{{pat, 8, 0, 0, 1.3f, 1.3f}, {pat, 52}}};
    pulse.scale = true;
    out[d ? 1414 + d : 1420] = art::timeItem({pulse});
  }
  out[1412] = bank.image();
  out[1413] = art::paletteItem(windowPalettes(), 64);
}

// A star of the gold palette, r texels across each arm.
void star(Canvas& c, int r, u8 core, u8 rim) {
  const int m = c.w / 2;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const int dx = std::abs(2 * (x - m) + 1), dy = std::abs(2 * (y - m) + 1);
      if (dx + dy < r)
        c.set(x, y, core);
      else if ((dx < 3 && dy < 2 * r) || (dy < 3 && dx < 2 * r))
        c.set(x, y, rim);
    }
}

// Set 10: the quadrant frames (patterns 0..3), the answer panel of each player (4..7, shown
// by time items 1436..1439 and taken away by 1443..1446), the panel's highlights (8..11, played
// by 1440..1442) and the dividing lines (12 across, 13 down, 16 texels thick from their
// origin; each strip shown twice end to end).
void splitSet(Items& out) {
  Pictures pics;
  Bank bank(false);
  Canvas& lineDown = pics.make(16, 240);
  lineDown.fill(0, 0, 16, 240, 1);
  lineDown.fill(3, 0, 10, 240, 2);
  lineDown.fill(6, 0, 4, 240, 4);
  const Pattern dividerDown = bank.place(lineDown, 0, 0, kGold);
  // A quadrant's frame: a bracket in its outer corner, around the player's number badge, that
  // the slide of 100 units takes off the screen.
  std::vector<Pattern> patterns;
  for (int s = 0; s < kSeats; ++s) {
    Canvas& c = pics.make(96, 96);
    const bool right = s % 2 != 0, bottom = s / 2 != 0;
    const int ay = bottom ? 84 : 0, dx = right ? 84 : 0;
    c.fill(0, ay, 96, 12, 1);
    c.fill(0, ay + 3, 96, 6, 5);
    c.fill(dx, 0, 12, 96, 1);
    c.fill(dx + 3, 0, 6, 96, 5);
    patterns.push_back(bank.place(c, right ? 544 : 0, bottom ? 384 : 0, s));
  }
  for (int s = 0; s < kSeats; ++s) {
    Canvas& c = pics.make(240, 72);
    framed(c, 14, 2, 3, 8);
    c.round(14, 12, 84, 48, 10, 1);  // the well the answer number pops into
    c.text(108 + 2, 26 + 2, "ANSWER", 3, 10);
    c.text(108, 26, "ANSWER", 3, 9);
    patterns.push_back(bank.place(c, 0, 10, s));
  }
  for (int r : {22, 14, 8, 4}) {
    Canvas& c = pics.make(24, 24);
    star(c, r, 3, 2);
    patterns.push_back(bank.place(c, -12, -12, kGold));
  }
  Canvas& lineAcross = pics.make(320, 16);
  lineAcross.fill(0, 0, 320, 16, 1);
  lineAcross.fill(0, 3, 320, 10, 2);
  lineAcross.fill(0, 6, 320, 4, 4);
  const Pattern dividerAcross = bank.place(lineAcross, 0, 0, kGold);
  Pattern across2 = dividerAcross;
  append(across2, moved(dividerAcross, 320, 0));
  patterns.push_back(across2);
  Pattern down2 = dividerDown;
  append(down2, moved(dividerDown, 0, 240));
  patterns.push_back(down2);
  out[1435] = art::patternItem(patterns);
  // The split screen sets the panel up with its animation standing at key 0: the expand's
  // item shows it in place, the shrink's takes it off the screen.
  for (int s = 0; s < kSeats; ++s) {
    art::Mode in{{{4 + s, 8, 0, 0}}}, back{{{4 + s, 8, -240, 0}}};
    in.offset = back.offset = true;
    out[1436 + s] = art::timeItem({in});
    out[1443 + s] = art::timeItem({back});
  }
  for (int j = 0; j < 3; ++j)
    out[1440 + j] = art::timeItem({art::Mode{{{11, 3}, {10, 3}, {9, 3}, {8, 4}, {9, 3}, {11, 3}}}});
  out[1433] = bank.image();
  out[1434] = art::paletteItem(seatPalettes(), 16 * 5);
}

// Set 9: the players' number badges. Badge k (k 0..3 a human in seat k, 4..6 a computer in
// seat k - 3) is pattern k, its glow pattern 7 + k and its lit look pattern 14 + k; time item
// 1426 + k blinks the badge. The answer number is the badge itself.
void numberSet(Items& out) {
  Pictures pics;
  Bank bank(false);
  std::vector<Pattern> badges, glows, lit;
  for (int k = 0; k < 7; ++k) {
    const int seat = k < kSeats ? k : k - 3;
    const std::string label = k < kSeats ? std::to_string(k + 1) + "P" : "COM";
    for (bool bright : {false, true}) {
      Canvas& c = pics.make(80, 40);
      framed(c, 12, 2, bright ? 8 : 3, bright ? 3 : 8);
      const int x = (80 - Canvas::textWidth(label, 3)) / 2;
      c.text(x + 2, 11, label, 3, 10);
      c.text(x, 9, label, 3, 9);
      (bright ? lit : badges).push_back(bank.place(c, -40, -20, seat));
    }
    Canvas& g = pics.make(96, 56);
    g.round(0, 0, 96, 56, 24, 11);
    glows.push_back(bank.place(g, -48, -28, seat));
  }
  std::vector<Pattern> patterns = badges;
  patterns.insert(patterns.end(), glows.begin(), glows.end());
  patterns.insert(patterns.end(), lit.begin(), lit.end());
  out[1425] = art::patternItem(patterns);
  for (int k = 0; k < 7; ++k) out[1426 + k] = art::timeItem({art::Mode{{{k, 40}, {14 + k, 8}}}});
  out[1423] = bank.image();
  out[1424] = art::paletteItem(seatPalettes(), 16 * 5);
}

// Set 11: the reach marks (patterns 0..3, one per player, their alpha rising and falling over
// the sixteen keys of items 1450..1453) and the sparkle (4, 5; item 1454).
void reachSet(Items& out) {
  Pictures pics;
  Bank bank(false);
  std::vector<Pattern> patterns;
  for (int s = 0; s < kSeats; ++s) {
    Canvas& c = pics.make(128, 40);
    framed(c, 14, 2, 3, 8);
    const int x = (128 - Canvas::textWidth("REACH", 3)) / 2;
    c.text(x + 2, 11, "REACH", 3, 10);
    c.text(x, 9, "REACH", 3, 9);
    patterns.push_back(bank.place(c, -64, -20, s));
  }
  for (int r : {20, 10}) {
    Canvas& c = pics.make(24, 24);
    star(c, r, 3, 2);
    patterns.push_back(bank.place(c, -12, -12, kGold));
  }
  out[1449] = art::patternItem(patterns);
  for (int s = 0; s < kSeats; ++s)
    out[1450 + s] = art::timeItem({art::Mode{std::vector<art::Key>(16, art::Key{s, 4})}});
  out[1454] = art::timeItem({art::Mode{{{5, 3}, {4, 3}, {4, 3}, {4, 3}, {5, 3}, {5, 3}, {4, 3}, {5, 3}, {5, 3}}}});
  out[1447] = bank.image();
  out[1448] = art::paletteItem(seatPalettes(), 16 * 5);
}

}  // namespace

Items bingoPictures() {
  Items out;
  voiceWindowSet(out);
  padWindowSet(out);
  timerSet(out);
  splitSet(out);
  numberSet(out);
  reachSet(out);
  return out;
}

}  // namespace demodisc
