// Game disc-error screen: a black full-screen quad, then the error's lines centred in the
// debug font, one 22 pixels below the other.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "platform/include/host.h"
#include "srcApp/apgsub/dvderr.h"
#include "srcSys/syssub/dvdrom.h"
#include "tests/support/sys_fixture.h"

namespace {

// Draws the disc-error screen for a chosen dvdromLoadErrorStatus and checks both halves of the
// result: the quad among the host's pending GX primitives and the text through fontLog. The
// debug-font calls land in the __wrap_ functions, which append one string per call, so a test can
// compare order as well as position. The log, the forced width and the status are globals, so the
// fixture clears the first two before a test and puts the status back to 0 after it.
std::vector<std::string> fontLog;  // "size 22", "view", "text x y", "exit", ...
s32 wideWidth = 0;                 // width answered for every line when nonzero

}  // namespace

extern "C" {
s32 __wrap__Z13dbgFontPrintfiiiPKcz(s32 x, s32 y, s32, const char*, ...) {
  fontLog.push_back("text " + std::to_string(x) + " " + std::to_string(y));
  return 0;
}
s32 __wrap__Z17dbgFontStrSizeGetPKcz(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  // Reads the text as the first variadic argument, so the measuring call must pass a format plus
  // one string; fmt itself is not measured.
  const char* line = va_arg(ap, const char*);
  va_end(ap);
  return wideWidth ? wideWidth : static_cast<s32>(std::strlen(line)) * 11;
}
void __wrap__Z14dbgFontSizeSeti(s32 size) { fontLog.push_back("size " + std::to_string(size)); }
void __wrap__Z15dbgFontViewInitv() { fontLog.push_back("view"); }
void __wrap__Z15dbgFontViewExitv() { fontLog.push_back("exit"); }
void __wrap__Z18dbgFontDispTypeSeti(s32 type) { fontLog.push_back("type " + std::to_string(type)); }
}

namespace {

class DvdErrTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    fontLog.clear();
    wideWidth = 0;
  }
  void TearDown() override {
    dvdromLoadErrorStatus = 0;
    SysTest::TearDown();
  }
  static std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto& s : fontLog) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      if (s.rfind("text", 0) == 0) out.push_back(s);
    }
    return out;
  }
};

TEST_F(DvdErrTest, BlacksOutWholeScreen) {
  dvdromLoadErrorStatus = 5;
  const size_t before = hostGxPending().size();
  uDvdromLoadErrorDisp();
  ASSERT_EQ(hostGxPending().size(), before + 1);
  const HostGxPrimitive& q = hostGxPending().back();
  EXPECT_EQ(q.type, GX_QUADS);
  ASSERT_EQ(q.vertices.size(), 4u);
  const f32 corners[4][2] = {{-320, -240}, {320, -240}, {320, 240}, {-320, 240}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(q.vertices[i].pos[0], corners[i][0]);
    EXPECT_EQ(q.vertices[i].pos[1], corners[i][1]);
    // memcmp with a fixed length is needed because the colour starts with zero bytes, which would
    // end a string comparison.
    EXPECT_EQ(std::memcmp(q.vertices[i].color, "\0\0\0\xff", 4), 0);
  }
  EXPECT_EQ(fontLog.front(), "view");
  EXPECT_EQ(fontLog[1], "type 0");
  EXPECT_EQ(fontLog[2], "size 22");
  EXPECT_EQ(fontLog.back(), "exit");
}

TEST_F(DvdErrTest, LineCountsPerStatus) {
  const struct {
    s32 status;
    size_t lines;
  } cases[] = {{5, 3}, {4, 2}, {6, 5}, {11, 3}, {-1, 4}, {100, 0}, {0, 0}, {1, 0}, {7, 0}, {200, 0}};
  for (const auto& c : cases) {
    fontLog.clear();
    dvdromLoadErrorStatus = c.status;
    uDvdromLoadErrorDisp();
    EXPECT_EQ(texts().size(), c.lines) << c.status;
    // A status without a message must still close the font view.
    EXPECT_EQ(fontLog.back(), "exit") << c.status;
  }
}

TEST_F(DvdErrTest, WrongDiscLinesAreCentredDownToLastRow) {
  dvdromLoadErrorStatus = 6;
  uDvdromLoadErrorDisp();
  // Widths are 11 pixels per byte: "このディスクは" is 14 bytes, the name line 12 bytes.
  const std::vector<std::string> want = {"text 243 198", "text 254 220", "text 199 242", "text 254 264",
                                         "text 166 286"};
  // On a 640-pixel screen 14 bytes are 154 wide, so x is (640 - 154) / 2 = 243; 12 bytes give 254.
  EXPECT_EQ(texts(), want);
}

TEST_F(DvdErrTest, LineWiderThanScreenStartsLeftOfIt) {
  dvdromLoadErrorStatus = 4;
  wideWidth = 701;
  uDvdromLoadErrorDisp();
  // (640 - 701) / 2 is -30.5, cut towards zero to -30.
  const std::vector<std::string> want = {"text -30 198", "text -30 220"};
  EXPECT_EQ(texts(), want);
}

}  // namespace
