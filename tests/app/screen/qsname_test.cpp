// Name plates and skip indicator: the name's layout and record bounds, the plate's fade,
// the number plate row, the skip base pulse and fade-out.
#include <gtest/gtest.h>

#include <cstring>

#include "srcApp/apgsub/playerbuf.h"
#include "srcApp/apgsub2/msgctrl.h"
#include "srcApp/apqsub/qsanime.h"
#include "srcApp/apqsub/qsname.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcCom/worku0/worku0.h"
#include "tests/app/mic/fake_cell.h"

namespace {

class QsNameTest : public MicTest {
 protected:
  static QsNameDef& n() { return qsNameDef; }
  static QsSkipDef& k() { return qsSkipDef; }
  static bool hidden(ObjCb* o) { return fakeAnm(o)->flag & DTSANMCB_FLAG_HIDE; }
  static s32 alpha(ObjCb* o) { return fakeAnm(o)->alpha; }
  void SetUp() override {
    MicTest::SetUp();
    msgCtrlEntry();
  }
  void TearDown() override {
    qsNameExit();
    qsSkipExit();
    msgCtrlExit();
    qsGameDef.gameNum = 0;
    gamePrm.xQuizNo = 0;
    MicTest::TearDown();
  }
  void nameInit(s32 game, s32 prog) {
    qsGameDef.gameNum = game;
    gamePrm.xQuizNo = prog;
    qsNameDef = QsNameDef{};
    qsNameInit();
    ASSERT_NE(n().cbFrame, nullptr);
    ASSERT_NE(n().cbNum, nullptr);
  }
};

TEST_F(QsNameTest, NameIsCentredOnTheFrameAndFadesInIn22Steps) {
  nameInit(0, 1);
  std::memcpy(playerBuf[0].name, "ABCD", 5);
  n().cbFrame->tx = 100.0f;
  n().cbFrame->ty = 10.0f;
  qsNameSet(0, 0, 0, 10);
  EXPECT_EQ(std::memcmp(n().name, "ABCD\x01", 6), 0);
  EXPECT_EQ(n().length, 4.0f);
  ASSERT_TRUE(msgCtrlIsBlock(n().cbName));
  EXPECT_EQ(n().cbName->baseX, 100.0f + 320.0f - 52.0f);
  EXPECT_EQ(n().cbName->baseY, 410.0f);
  EXPECT_EQ(n().cbName->sizeX1, 26);
  EXPECT_FALSE(hidden(n().cbFrame));
  EXPECT_EQ(alpha(n().cbFrame), 0);
  for (s32 i = 0; i < 21; ++i) qsNameCtrl();
  EXPECT_EQ(alpha(n().cbFrame), 252);
  EXPECT_EQ(qsNameCheck(), 1);
  n().cbFrame->tx = 200.0f;  // the text follows the frame
  qsNameCtrl();
  EXPECT_EQ(alpha(n().cbNum), 255);
  EXPECT_EQ(n().cbName->alpha, 255);
  EXPECT_EQ(n().cbName->baseX, 200.0f + 320.0f - 52.0f);
  EXPECT_EQ(qsNameCheck(), 0);

  qsNameSet(0, 0, 0, 20);
  for (s32 i = 0; i < 30 && qsNameCheck(); ++i) qsNameCtrl();
  EXPECT_EQ(qsNameCheck(), 0);
  EXPECT_TRUE(hidden(n().cbFrame));
  EXPECT_TRUE(hidden(n().cbNum));
  EXPECT_EQ(n().cbName, nullptr);
}

TEST_F(QsNameTest, UnterminatedRecordNameIsCutAtItsField) {
  nameInit(0, 0);
  std::memset(playerBuf[1].name, 'A', sizeof playerBuf[1].name);
  qsNameSet(1, 0, 0, 10);
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(n().name)), sizeof playerBuf[1].name + 1);
  qsNameSet(9, 0, 0, 10);  // no such record: an empty name
  EXPECT_EQ(n().name[0], 0x01);
}

// The plate's row is the game type's first row plus rank + 1, or player number + 5 for a
// human and + 9 for a computer; the pattern is that row's in the name plate table (rows 0-3
// pattern 0; 4-8 patterns 0-4; 9 pattern 0; 10-12 patterns 5-7; 13-25 patterns 0-12).
TEST_F(QsNameTest, NumberPlateRowByRankHumanOrComputer) {
  struct Case {
    s32 game, dispType, rank, type, pattern;
  };
  const Case cases[] = {
      {0, 1, 0, 0, 0},                     // top show, rank plates: rows 1 to 3
      {0, 1, 2, 0, 0},                     //
      {1, 1, 1, 0, 0},                     // bingo: the same rows
      {0, 0, 0, QS_PLAYER_TYPE_HUMAN, 3},  // row 7
      {0, 0, 0, QS_PLAYER_TYPE_COM, 6},    // row 11
      {2, 1, 2, 0, 3},                     // roulette from row 13: row 16
      {2, 0, 0, QS_PLAYER_TYPE_HUMAN, 7},  // row 20
      {2, 0, 0, QS_PLAYER_TYPE_COM, 11},   // row 24
  };
  qsPlayerRunIndex[2] = 3;
  for (const Case& c : cases) {
    qsNameExit();
    nameInit(c.game, 0);
    qsPlayerData[3].type = c.type;
    qsNameSet(2, c.dispType, c.rank, 10);
    EXPECT_EQ(fakeAnm(n().cbNum)->pattern, c.pattern) << c.game << " " << c.dispType << " " << c.rank << " " << c.type;
  }
  qsPlayerData[3] = QsPlayerData{};
  qsPlayerRunIndex[2] = -1;
  qsNameSet(2, 1, 40, 10);  // a rank past the table leaves the plate alone
  EXPECT_EQ(qsNameCheck(), 1);
}

TEST_F(QsNameTest, SkipBasePulsesUnderTheTextAndFadesOut) {
  qsSkipDef = QsSkipDef{};
  qsSkipInit();
  qsSkipReset();
  ASSERT_NE(k().cbBase, nullptr);
  qsSkipScreen(4, 2);
  EXPECT_EQ(k().cbStr->grp, 5);
  EXPECT_EQ(k().cbBase->grp, 4);
  qsSkipSet(10);
  s32 lo = 255, hi = 0;
  for (s32 i = 0; i < 400; ++i) {
    qsSkipCtrl();
    const s32 t = alpha(k().cbStr), b = alpha(k().cbBase);
    ASSERT_LE(b, static_cast<s32>(0.85f * static_cast<f32>(t))) << i;
    if (i > 200) {
      lo = std::min(lo, b);
      hi = std::max(hi, b);
    }
  }
  EXPECT_EQ(lo, 63);
  EXPECT_EQ(hi, 216);
  qsSkipSet(20);
  for (s32 i = 0; i < 30 && qsSkipCheck(); ++i) qsSkipCtrl();
  EXPECT_EQ(qsSkipCheck(), 0);
  EXPECT_TRUE(hidden(k().cbStr));
  EXPECT_TRUE(hidden(k().cbBase));
}

}  // namespace
