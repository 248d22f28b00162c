// The debug displays of the audio front end and the voice system glue, read back from the
// glyphs the direct text renderer lays out: each line's text, in Shift-JIS, at its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/include/host.h"
#include "srcSys/audsys/audsys.h"
#include "srcSys/syssub/font.h"
#include "srcSys/vrssys/vrssys.h"
#include "tests/support/sjis.h"
#include "tests/support/sys_fixture.h"

namespace {

// Checks debug text without reading pixels: each expected line is converted to Shift-JIS and
// looked up in the built-in font, and the resulting sheets and cells are compared in order with
// the primitives drawn. The lines must therefore be listed in drawing order. Position is checked
// at the first glyph of each line, width at every glyph.
struct Line {
  s32 x, y;
  std::string utf8;
};

// A glyph as drawn: its sheet and the texel corner of its cell.
struct Glyph {
  const void* sheet;
  s32 u, v;
  bool operator==(const Glyph&) const = default;
};

class DebugDispTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    dbgFontInit(1, 0, 0);  // the built-in font
  }
  // The glyphs and first-glyph places the lines should give, against what was drawn.
  static void expectLines(const std::vector<Line>& lines, f32 fontSize) {
    std::vector<Glyph> want;
    std::vector<std::pair<f32, f32>> starts;
    std::vector<size_t> firsts;
    for (const Line& l : lines) {
      const std::string s = shiftJis(l.utf8);
      // An empty string has no first glyph, so its entry in firsts would point at the next line or
      // past the end.
      ASSERT_FALSE(s.empty()) << l.utf8;
      firsts.push_back(want.size());
      // Height is cut to whole sixteenths before the division: y 40 gives 3200 * 0.93333334, cut
      // to 2986, then 186.625. Without the cut the comparison would miss by a fraction.
      const f32 top = static_cast<f32>(static_cast<s32>(0.93333334f * static_cast<f32>(3840 - l.y * 16))) / 16;
      starts.emplace_back(static_cast<f32>(l.x) - 320.0f, top);
      for (const char* p = s.c_str(); *p;) {
        Glyph g{};
        s32 w = 0;
        // Returns the position after the character it read, which steps over one-byte and two-byte
        // codes alike.
        p = OSGetFontTexture_(const_cast<char*>(p), const_cast<const void**>(&g.sheet), &g.u, &g.v, &w);
        want.push_back(g);
      }
    }
    const auto& drawn = hostGxPending();
    // Stops here on a mismatch, since the loops below index drawn by the expected counts.
    ASSERT_EQ(drawn.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      const HostGxPrimitive& q = drawn[i];
      const Glyph got{q.state.texMap[0].image, static_cast<s32>(q.vertices[0].tex[0]),
                      static_cast<s32>(q.vertices[0].tex[1])};
      EXPECT_TRUE(got == want[i]) << "glyph " << i;
      EXPECT_FLOAT_EQ(q.vertices[1].pos[0] - q.vertices[0].pos[0], fontSize) << "glyph " << i;
    }
    for (size_t k = 0; k < lines.size(); ++k) {
      const HostGxPrimitive& q = drawn[firsts[k]];
      EXPECT_FLOAT_EQ(q.vertices[0].pos[0], starts[k].first) << lines[k].utf8;
      EXPECT_FLOAT_EQ(q.vertices[0].pos[1], starts[k].second) << lines[k].utf8;
    }
  }
};

TEST_F(DebugDispTest, AudioDisplayShowsItsTitleAndTheVoiceIds) {
  for (s32 i = 0; i < AP_AUD_SE_NUM; ++i) apAudSeBuf[i].voiceId = i == 9 ? 1234 : -1;
  dbgFontViewInit();
  apAudSysDisp(30, 40);
  dbgFontViewExit();
  std::vector<Line> lines{{30, 40, "SE制御バッファ内容"}};
  for (s32 i = 0; i < AP_AUD_SE_NUM; ++i) {
    // Eight ids to a row, each padded to four characters. Entry 9 falls in column 1 of row 1, at x
    // 30 + 16 + 56 = 102 and y 40 + 20 + 20 = 80.
    lines.push_back({30 + 16 + 56 * (i % 8), 40 + 20 + 20 * (i / 8), i == 9 ? "1234" : "  -1"});
  }
  expectLines(lines, 24.0f);
}

TEST_F(DebugDispTest, VoiceDisplayShowsItsTestPage) {
  // Starts from a fresh buffer, so fields not set below, such as the word text shown as empty
  // brackets, hold no leftovers.
  vrsBuf = VrsBuf{};
  vrsSysDisp();
  EXPECT_TRUE(hostGxPending().empty()) << "drawn only while the glue runs";
  vrsBuf.sysExec = 1;
  vrsBuf.notifyListing = 1;
  // State 2 selects the word OverLoad, and the parameter 7 is printed after it.
  vrsBuf.notifyAbnormalState = 2;
  vrsBuf.notifyAbnormalParam = 7;
  vrsBuf.notifyEnergyLevel = 55;
  vrsBuf.notifySnrLevel = 12;
  VrsResult& r = vrsBuf.result[0];
  // Two words, matching the two ids listed between the brackets.
  r.resultNbrWords = 2;
  r.resultWordID[0] = 4;
  r.resultWordID[1] = 17;
  r.resultConf = 6100;
  r.resultType = GSAPI_RESULTTYPE_FINAL;
  r.resultAction = 3;
  dbgFontViewInit();
  vrsSysDisp();
  dbgFontViewExit();
  expectLines({{20, 20, "【マイク入力での音声認識テスト】"},
               {40, 60, "LISTING = NOW"},
               {40, 80, "DETECTED = SILENCE"},
               {40, 100, "ABNORMAL CONDITION = OverLoad 7"},
               {40, 120, "ENERGY LEVEL = 55"},
               {40, 140, "SNR LEVEL = 12"},
               {80, 180, "ワードＩＤの個数＝2"},
               {80, 200, "ワードＩＤ＝（4 17）"},
               {80, 220, "ワード文字＝（）"},
               {80, 240, "自信度＝6100"},
               {80, 260, "タイプ＝0"},
               {80, 280, "アクション＝3"}},
              20.0f);
}

}  // namespace
