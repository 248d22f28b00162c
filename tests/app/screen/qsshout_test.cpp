// Speech balloons: picture rows by text length, timing, text placement.
#include <gtest/gtest.h>

#include <vector>

#include "srcApp/apgsub2/msgctrl.h"
#include "srcApp/apqsub/qsanime.h"
#include "srcApp/apqsub/qsshout.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"
#include "tests/app/mic/fake_cell.h"

namespace {

// Checks speech balloons from text setup to the closing pop. SetUp rebuilds the object pool with
// 320 entries, then starts the font and message parts before the balloons, whose text is a message
// block; TearDown closes those parts in reverse. A test gives balloon 0 its text, starts it with
// qsShoutSet() and steps qsShoutCtrl() while bit 0 of procShout is set.
class QsShoutTest : public MicTest {
 protected:
  void SetUp() override {
    MicTest::SetUp();
    objcbFree();
    objcbAlloc(1, 320);
    objcbAllInit();
    fntcgSysInit(320);
    msgCtrlEntry();
    qsShoutInit(2);
  }
  void TearDown() override {
    qsShoutExit();
    msgCtrlExit();
    fntcgSysExit();
    MicTest::TearDown();
  }
  static QsShoutRec& r(s32 i) { return qsShoutDef.tbl[i]; }
  static s32 time(s32 i) { return fakeAnmTime(r(i).cbShout); }
  // Runs balloon 0 to its end; the time items of the pictures it shows, in order.
  static std::vector<s32> run() {
    std::vector<s32> seen;
    for (s32 n = 0; n < 200 && (r(0).procShout & 1); ++n) {
      qsShoutCtrl();
      // Records a time item only when it changes, so a picture held for several steps appears
      // once.
      if (seen.empty() || seen.back() != time(0)) seen.push_back(time(0));
    }
    return seen;
  }
};

TEST_F(QsShoutTest, RowsFollowTheTextLength) {
  struct Case {
    std::vector<u8> text;
    std::vector<s32> times;  // rows 9, 7, 11 (short) or 8, 6, 10 (long)
  };
  // Four characters still take the short rows, five the long ones; the closing 0x01 and 0x00 do
  // not count.
  const Case cases[] = {{{'A', 'B', 'C', 'D', 0x01, 0x00}, {1024, 1023, 1025}},
                        {{'A', 'B', 'C', 'D', 'E', 0x01, 0x00}, {1021, 1020, 1022}}};
  for (const Case& c : cases) {
    // The case list is const, so a copy supplies writable bytes.
    std::vector<u8> t = c.text;
    qsShoutMsg(0, t.data());
    qsShoutSet(0, 40);
    EXPECT_EQ(run(), c.times);
    EXPECT_TRUE(fakeAnm(r(0).cbShout)->flag & DTSANMCB_FLAG_HIDE);
    qsShoutReset(0);
  }
}

TEST_F(QsShoutTest, TextIsCentredAndShownOnlyBetweenThePops) {
  ASSERT_EQ(r(0).cbShout->sx, 1.5f);
  qsShoutPos(0, 300.0f, 200.0f);
  qsShoutScreen(0, 6, 2);
  u8 text[] = {'A', 'B', 'C', 'D', 'E', 'F', 0x01, 0x00};
  qsShoutMsg(0, text);
  MsgCb* m = r(0).msg;
  ASSERT_TRUE(msgCtrlIsBlock(m));
  EXPECT_EQ(r(0).length, 6);
  // Six characters move the start left by 6 * 18 = 108, half the width of the line.
  EXPECT_EQ(m->baseX, 300.0f - 108.0f);
  EXPECT_EQ(m->baseY, 188.0f);
  // The text goes one group above the balloon's group 6.
  EXPECT_EQ(m->dispGrp, 7);
  EXPECT_EQ(m->dispScr, 2);
  EXPECT_EQ(m->alpha, 0);
  qsShoutSet(0, 10);
  EXPECT_EQ(r(0).time, 0);
  s32 shownSteps = 0;
  while (r(0).procShout & 1) {
    qsShoutCtrl();
    if (m->alpha == 255) ++shownSteps;
    ASSERT_LT(shownSteps, 100);
  }
  EXPECT_EQ(shownSteps, 2);  // the step that shows it and one display step, then the pop out
  EXPECT_EQ(m->alpha, 0);
}

TEST_F(QsShoutTest, UnknownBalloonsAreIgnored) {
  u8 text[] = {'A', 0x01, 0x00};
  // Two balloons were set up, so 0 and 1 are valid; -1 lies below them and 2 is the first index
  // past them.
  for (s32 i : {-1, 2, 4}) {
    qsShoutPos(i, 1.0f, 1.0f);
    qsShoutMsg(i, text);
    qsShoutSet(i, 10);
    qsShoutReset(i);
  }
  qsShoutCtrl();
  EXPECT_EQ(r(2).cbShout, nullptr);
  EXPECT_EQ(r(2).procShout, 0);
}

}  // namespace
