// The demo disc's cell pictures of the top show, the genre plates, the microphone indicator
// and the message window (the bingo game's in bingo_pictures.cpp).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "tools/demodisc/pictures.h"
#include "tools/demodisc/picture_bank.h"

namespace demodisc {

namespace {

using art::Canvas;
using art::Pattern;
using namespace bank;

// ---- Top show: question window, answer plate, cursor, timer --------------------------------
// The question panel: the blue gradient inside and a gold line on top.
void panel(Canvas& c) {
  framed(c, 14, 3, 4, 9);
  c.fill(20, 9, c.w - 40, 2, 3);
}

// The timer's badge behind the two digits.
void badge(Canvas& c) {
  c.round(0, 0, c.w, c.h, 18, 1);
  c.round(3, 3, c.w - 6, c.h - 6, 15, 13);
  c.round(6, 6, c.w - 12, c.h - 12, 12, 12);
}

// A digit 30 x 40: outlined seven segments.
void timerDigit(Canvas& c, int d) {
  c.digit(1, 1, 28, 38, 9, d, 1);
  c.digit(3, 3, 24, 34, 5, d, 2);
}

struct TopShow {
  s32 window, digits, cursor = 0, cursorTime = 0;  // items
  f32 panelY, badgeY;
  bool pad;
};

// Answer boxes: centred across on the cursor positions of the top show; each box starts 4
// above its answer text (the game lays the texts out 17 above the cursor's y, 30 tall) and
// is 36 tall, so that the letters stand inside its rim.
constexpr f32 kCursor[4][2] = {{194, 389}, {474, 389}, {194, 429}, {474, 429}};
constexpr int kBoxAbove = 21, kBoxH = 36;

void topShowSet(Items& out, s32 image, s32 palette, const TopShow& t) {
  Pictures pics;
  Bank bank(false);
  Canvas& question = pics.make(608, 112);
  panel(question);
  Canvas& timer = pics.make(96, 56);
  badge(timer);
  Pattern window = bank.place(question, 16, t.panelY);
  const Pattern b = bank.place(timer, 494, t.badgeY);
  window.insert(window.end(), b.begin(), b.end());
  std::vector<Pattern> windowPatterns = {window};
  if (t.pad) {
    Canvas& plate = pics.make(608, 104);
    plate.round(0, 0, 608, 104, 12, 14);
    for (const auto& c : kCursor) {
      const int x = static_cast<int>(c[0]) - 138 - 16, y = static_cast<int>(c[1]) - kBoxAbove - 352;
      plate.round(x, y, 264, kBoxH, 10, 2);
      plate.round(x + 2, y + 2, 260, kBoxH - 4, 8, 11);
      plate.fill(x + 10, y + 4, 244, 12, 10);
    }
    windowPatterns.push_back(bank.place(plate, 16, 352));
  }
  std::vector<Pattern> digits;
  for (int d = 0; d < 10; ++d) {
    Canvas& c = pics.make(30, 40);
    timerDigit(c, d);
    digits.push_back(bank.place(c, -15, -20, 1));
  }
  if (t.cursor) {
    Canvas& ring = pics.make(272, 44);
    ring.round(0, 0, 272, 44, 12, 1);
    ring.round(3, 3, 266, 38, 9, 2);
    ring.round(6, 6, 260, 32, 8, 0);
    // The ring stands 4 around its box.
    const f32 ringY = static_cast<f32>(-kBoxAbove - 4);
    out[t.cursor] = art::patternItem({bank.place(ring, -144, ringY, 2), bank.place(ring, -144, ringY, 3)});
    out[t.cursorTime] = art::timeItem({art::Mode{{{0, 12}, {1, 12}}}});
  }
  out[t.window] = art::patternItem(windowPatterns);
  out[t.digits] = art::patternItem(digits);
  out[image] = bank.image();
  out[palette] = art::paletteItem(windowPalettes(), 64);
}

// ---- Genre plates: an 8-bit bank, one 16-entry colour set per genre ------------------------
constexpr u8 kGenreColour[12][3] = {{120, 120, 130}, {230, 60, 60},  {240, 140, 30}, {220, 200, 30},
                                    {90, 190, 60},   {30, 170, 150}, {40, 130, 230}, {110, 80, 220},
                                    {200, 70, 200},  {230, 90, 140}, {150, 110, 70}, {90, 150, 190}};

void genreSet(Items& out) {
  // Entries 16g .. 16g + 15 are genre g's: 1 border, 2 rim, 3..8 its colour's gradient, 9
  // the letters, 10 their shadow. The item's count covers every set; a part hands the
  // hardware the entries from its set on.
  std::vector<u16> pal(16 * 12 + 256, 0);
  for (int g = 0; g < 12; ++g) plateColours(pal, 16 * g, kGenreColour[g]);
  Pictures pics;
  Bank bank(true);
  std::vector<Pattern> plates;
  for (int g = 0; g < 12; ++g) {
    Canvas& c = pics.make(208, 40);
    framed(c, 12, 2, 3, 8);
    c.disc(24, 20, 9, 2);
    c.disc(24, 20, 6, 3);
    const std::string label = g ? "GENRE " + std::to_string(g) : "QUIZ";
    const int x = 44 + (152 - Canvas::textWidth(label, 3)) / 2;
    c.text(x + 2, 11 + 2, label, 3, 10);
    c.text(x, 10, label, 3, 9);
    plates.push_back(bank.place(c, -104, -100, g));
  }
  out[1068] = art::patternItem(plates);
  out[1066] = bank.image();
  out[1067] = art::paletteItem(pal, static_cast<u32>(pal.size()));
}

// ---- Microphone indicator: a microphone with a level meter ----------------------------------
void micSet(Items& out) {
  std::vector<u16> pal(16, 0);
  entry(pal, 1, {{20, 20, 30, 255}});
  entry(pal, 2, {{200, 200, 210, 255}});
  entry(pal, 3, {{90, 220, 90, 255}});
  entry(pal, 4, {{250, 210, 60, 255}});
  entry(pal, 5, {{240, 60, 50, 255}});
  entry(pal, 6, {{60, 60, 70, 192}});
  Pictures pics;
  Bank bank(false);
  std::vector<Pattern> looks;
  for (int level = 0; level < 7; ++level) {
    Canvas& c = pics.make(48, 64);
    c.round(0, 0, 48, 64, 10, 6);
    c.round(14, 6, 20, 30, 10, 1);
    c.round(16, 8, 16, 26, 8, level ? 3 : 2);
    c.fill(22, 36, 4, 10, 1);
    c.fill(14, 46, 20, 3, 1);
    for (int bar = 0; bar < 5; ++bar) c.fill(6 + 8 * bar, 54, 6, 6, bar < level ? (bar < 3 ? 3 : bar < 4 ? 4 : 5) : 1);
    looks.push_back(bank.place(c, -24, -32));
  }
  out[1031] = art::patternItem(looks);
  for (int t = 0; t < 6; ++t) out[1032 + t] = art::timeItem({art::Mode{{{t, 8}, {t + 1, 8}}}});
  out[1029] = bank.image();
  out[1030] = art::paletteItem(pal, 16);
}

// ---- Pause menu: frames of two and three items, the cursor, its highlight, the flash ------
// Patterns of the system bank that the pause menu shows, and its decision flash's pattern.
constexpr size_t kPauseFrame = 7, kPauseCursor = 9, kPauseFlash = 10, kPauseHighlight = 11;
// The menu's colours, palette 1 of the system bank: 1 border, 2 rim, 3..8 the plate's
// translucent navy, 9 letters, 10 their shadow, 11 gold, 12 the highlight, 13 the flash.
void pausePalette(std::vector<u16>& pal) {
  entry(pal, 16 + 1, {{8, 12, 40, 255}});
  entry(pal, 16 + 2, {{210, 225, 255, 255}});
  ramp(pal, 16 + 3, 16 + 8, {{40, 70, 170, 232}}, {{10, 20, 70, 232}});
  entry(pal, 16 + 9, {{255, 255, 255, 255}});
  entry(pal, 16 + 10, {{0, 0, 0, 160}});
  entry(pal, 16 + 11, {{255, 210, 60, 255}});
  entry(pal, 16 + 12, {{255, 230, 120, 96}});
  entry(pal, 16 + 13, {{255, 255, 255, 192}});
}

// A menu row's letters centred on the cursor's column (4 left of the frame's centre), their
// shadow under them.
void menuLine(Canvas& c, const std::string& s, int centreY, u8 colour) {
  const int x = (c.w - 8) / 2 - Canvas::textWidth(s, 3) / 2, y = c.h / 2 + centreY - 10;
  c.text(x + 2, y + 2, s, 3, 10);
  c.text(x, y, s, 3, colour);
}

// The menu's pictures centred on their objects (the frame unfolds from its centre): the frame
// lists the items at the cursor's rows (two items at -15 and 40, three at -23, 21 and 64
// below the frame's centre) under the title.
void pauseSet(Bank& bank, Pictures& pics, std::vector<Pattern>& patterns) {
  struct Menu {
    int height, titleY;
    std::vector<std::pair<std::string, int>> items;
  };
  const Menu menus[2] = {{176, -58, {{"CONTINUE", -15}, {"QUIT", 40}}},
                         {200, -66, {{"CONTINUE", -23}, {"RETRY", 21}, {"QUIT", 64}}}};
  constexpr int kW = 296, kRowW = 232, kRowH = 36;
  for (int m = 0; m < 2; ++m) {
    Canvas& c = pics.make(kW, menus[m].height);
    framed(c, 16, 3, 3, 8);
    menuLine(c, "PAUSE", menus[m].titleY, 11);
    c.fill(40, c.h / 2 + menus[m].titleY + 16, c.w - 80, 2, 11);
    for (const auto& [label, y] : menus[m].items) menuLine(c, label, y, 9);
    patterns[kPauseFrame + m] = bank.place(c, static_cast<f32>(-c.w / 2), static_cast<f32>(-c.h / 2), 1);
  }
  const f32 rowX = -kRowW / 2, rowY = -kRowH / 2;
  Canvas& ring = pics.make(kRowW, kRowH);
  ring.round(0, 0, kRowW, kRowH, 10, 1);
  ring.round(1, 1, kRowW - 2, kRowH - 2, 9, 11);
  ring.round(4, 4, kRowW - 8, kRowH - 8, 6, 1);
  ring.round(5, 5, kRowW - 10, kRowH - 10, 5, 0);
  patterns[kPauseCursor] = bank.place(ring, rowX, rowY, 1);
  Canvas& glow = pics.make(kRowW, kRowH);
  glow.round(4, 4, kRowW - 8, kRowH - 8, 6, 12);
  patterns[kPauseHighlight] = bank.place(glow, rowX, rowY, 1);
  Canvas& flash = pics.make(kRowW, kRowH);
  flash.round(0, 0, kRowW, kRowH, 10, 13);
  patterns[kPauseFlash] = bank.place(flash, rowX, rowY, 1);
}

// The decision flash: the bar swells a little over its keys while the menu fades it out.
art::Mode pauseFlash() {
  art::Mode m;
  m.scale = true;
  for (int k = 0; k < 8; ++k) {
    const f32 s = 1.0f + 0.03f * static_cast<f32>(k);
    m.keys.push_back({static_cast<int>(kPauseFlash), 2, 0, 0, s, s});
  }
  return m;
}

}  // namespace

Items quizPictures() {
  Items out;
  topShowSet(out, 1379, 1380, TopShow{.window = 1383, .digits = 1382, .panelY = 286, .badgeY = 212, .pad = false});
  topShowSet(out, 1385, 1386,
             TopShow{.window = 1389,
                     .digits = 1388,
                     .cursor = 1387,
                     .cursorTime = 1390,
                     .panelY = 232,
                     .badgeY = 172,
                     .pad = true});
  genreSet(out);
  micSet(out);
  for (auto& [item, bytes] : bingoPictures()) out[item] = std::move(bytes);
  return out;
}

Items systemPictures() {
  std::vector<u16> pal(32, 0);
  entry(pal, 1, {{20, 10, 10, 255}});
  entry(pal, 2, {{255, 255, 255, 255}});
  ramp(pal, 3, 8, {{220, 50, 40, 232}}, {{110, 10, 20, 232}});
  entry(pal, 9, {{255, 220, 60, 255}});
  entry(pal, 10, {{0, 0, 0, 128}});
  Pictures pics;
  Bank bank(false);
  std::vector<Pattern> patterns;
  // 0: the microphone warning, a plate across the middle of the screen.
  Canvas& warn = pics.make(480, 144);
  framed(warn, 18, 4, 3, 8);
  warn.round(28, 36, 28, 44, 14, 2);
  warn.fill(40, 80, 4, 14, 2);
  warn.fill(30, 94, 24, 4, 2);
  for (const auto& [line, y] : {std::pair<std::string, int>{"NO MICROPHONE", 34}, {"PLEASE CONNECT IT", 82}}) {
    const int x = 80 + (380 - Canvas::textWidth(line, 3)) / 2;
    warn.text(x + 2, y + 2, line, 3, 10);
    warn.text(x, y, line, 3, 2);
  }
  patterns.push_back(bank.place(warn, 80, 168));
  // 1, 2: the key-wait cursor, a triangle pointing down, bobbing.
  Canvas& down = pics.make(16, 16);
  for (int y = 0; y < 10; ++y) down.fill(y, 2 + y, 16 - 2 * y, 1, y == 0 || y == 9 ? 1 : 9);
  patterns.push_back(bank.place(down, 0, 0));
  patterns.push_back(bank.place(down, 0, 3));
  // 3, 4: the choice cursor, a triangle pointing right, before the chosen word.
  Canvas& right = pics.make(16, 16);
  for (int x = 0; x < 10; ++x) right.fill(2 + x, x, 1, 16 - 2 * x, x == 9 ? 1 : 9);
  patterns.push_back(bank.place(right, -22, 4));
  patterns.push_back(bank.place(right, -19, 4));
  // 5 to 25: the picture glyph, a star.
  Canvas& star = pics.make(24, 24);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const int dx = std::abs(2 * x - 19), dy = std::abs(2 * y - 19);
      if (dx + dy < 12 || (dx < 4 && dy < 20) || (dy < 4 && dx < 20)) star.set(x + 2, y + 2, 9);
    }
  const Pattern glyph = bank.place(star, 0, 0);
  while (patterns.size() < 26) patterns.push_back(glyph);
  // 7 to 11: the pause menu's (the picture glyph keeps 25).
  pausePalette(pal);
  pauseSet(bank, pics, patterns);
  Items out;
  out[57] = bank.image();
  out[58] = art::paletteItem(pal, static_cast<u32>(pal.size()));
  out[59] = art::patternItem(patterns);
  out[60] = art::timeItem({art::Mode{{{3, 10}, {4, 10}}}});
  for (int i = 61; i <= 63; ++i)
    out[i] = art::timeItem({art::Mode{{{1, 10}, {2, 10}}}, art::Mode{{{1, 10}, {2, 10}}}, art::Mode{{{1, 10}, {2, 10}}},
                            art::Mode{{{1, 10}, {2, 10}}}});
  out[64] = art::timeItem({pauseFlash()});
  return out;
}

}  // namespace demodisc
