// Up effect and answer cursors: the flashing column, cursor moves on the grid and the list,
// the glide, decisions and the voice-mode refusal.
#include <gtest/gtest.h>

#include <vector>

#include "srcApp/apgsub/padrep.h"
#include "srcApp/apqsub/qsanime.h"
#include "srcApp/apqsub/qscommand.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcApp/apqsub/qsse.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/pad.h"
#include "tests/app/mic/fake_cell.h"

namespace {

// Drives the up effect and the answer cursors step by step with simulated pad input, then checks
// their state, sprites and sound effects. SetUp clears the shared globals and picks quiz mode 1,
// because mode 0 creates no cursors. ready() brings cursors up in the order init, position, reset,
// start; step() then feeds one pad and runs a single qsCommandCtrl(). TearDown releases cursors
// and effect before the base fixture is torn down.
bool hidden(ObjCb* o) { return fakeAnm(o)->flag & DTSANMCB_FLAG_HIDE; }

// Scans the effect table and keeps the entries in the play state, so the order is that of the
// slots, not of the requests.
std::vector<s32> effects() {
  std::vector<s32> out;
  for (const QsSeWork& w : qsSeDef.tbl)
    if (w.procFg == QS_SE_PLAY) out.push_back(w.seNum);
  return out;
}

class QsCommandTest : public MicTest {
 protected:
  void SetUp() override {
    MicTest::SetUp();
    qsGameDef.gameNum = 0;
    gamePrm.xQuizMode = 1;
    qsSeInit();
    qsUpEffectDef = QsUpEffectDef{};
    qsCommandDef = QsCommandDef{};
    clearKeys();
  }
  void TearDown() override {
    qsCommandExit();
    qsUpEffectExit();
    MicTest::TearDown();
  }
  static void clearKeys() {
    for (s32 p = 0; p < MAIN_PAD_MAX; ++p) pad_pls[p] = pad_rep[p] = pad_lsrep[p] = pad_rsrep[p] = 0;
  }
  // One step with the given keys on pad p (A as a press, directions as repeats).
  static void step(s32 p, u16 keys) {
    // Clearing every pad before and after the call keeps a key from leaking into another cursor or
    // a later step.
    clearKeys();
    pad_pls[p] = keys & 0x0100;
    pad_rep[p] = keys & 0x000F;
    qsCommandCtrl();
    clearKeys();
  }
  static void ready(s32 count, s32 type) {
    qsCommandInit(count);
    for (s32 i = 0; i < count; ++i) {
      qsCommandPos(i, type);
      qsCommandReset(i);
      qsCommandStart(i);
    }
  }
  static QsCommandWork& c(s32 i) { return qsCommandDef.tbl[i]; }
};

TEST_F(QsCommandTest, UpEffectFlashesEachSpriteInTurnEveryFourSteps) {
  qsUpEffectInit(3, 2);
  QsUpEffectDef& u = qsUpEffectDef;
  EXPECT_EQ(fakeAnm(u.cbUpEf[1])->pattern, qsAnimeBase2dDat[5].patNum);
  EXPECT_EQ(u.cbUpEf[2]->ty, 144.0f);
  qsUpEffectSize(0.5f);
  EXPECT_EQ(u.cbUpEf[3]->ty, 72.0f);
  qsUpEffectStart();
  std::vector<s32> shown;
  // Thirteen steps are three sprites of four steps each plus one more, which shows the wrap from
  // sprite 3 back to sprite 0.
  for (s32 n = 0; n < 13; ++n) {
    EXPECT_EQ(qsUpEffectCtrl(), 1);
    s32 vis = -1, count = 0;
    for (s32 i = 0; i < 4; ++i)
      if (!hidden(u.cbUpEf[i])) vis = i, ++count;
    ASSERT_EQ(count, 1);
    shown.push_back(vis);
  }
  EXPECT_EQ(shown, (std::vector<s32>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0}));
  qsUpEffectStop();
  for (ObjCb* o : u.cbUpEf) EXPECT_TRUE(hidden(o));
  EXPECT_EQ(qsUpEffectCtrl(), 0);
}

TEST_F(QsCommandTest, GridAndListMovesWrapAsTheLayoutSays) {
  struct Case {
    s32 type, from;
    u16 keys;
    s32 to;
  };
  // Positions are numbered row by row, two to a row: from 0, 0x1 flips the column (1), 0x8 wraps
  // to the other row (2), and 0x9 does both (3). The list wraps between 0 and 3 and ignores
  // sideways keys.
  const Case cases[] = {
      {QS_COMMAND_GRID, 0, 0x1, 1}, {QS_COMMAND_GRID, 0, 0x8, 2}, {QS_COMMAND_GRID, 3, 0x2, 2},
      {QS_COMMAND_GRID, 3, 0x4, 1}, {QS_COMMAND_GRID, 0, 0x9, 3}, {QS_COMMAND_LIST, 0, 0x8, 3},
      {QS_COMMAND_LIST, 3, 0x4, 0}, {QS_COMMAND_LIST, 1, 0x1, 1},
  };
  ready(1, QS_COMMAND_GRID);
  for (const Case& k : cases) {
    c(0).typeSel = k.type;
    c(0).nowSel = c(0).oldSel = k.from;
    // Drops the effect of the previous case; otherwise the case without a move would still find
    // effect 3.
    qsSeInit();
    step(0, k.keys);
    EXPECT_EQ(c(0).nowSel, k.to) << k.type << " " << k.from << " " << k.keys;
    EXPECT_EQ(effects(), k.to != k.from ? std::vector<s32>{3} : std::vector<s32>{});
  }
}

TEST_F(QsCommandTest, CursorGlidesAtFullSpeedThenSlowsOverTheLastStretch) {
  ready(1, QS_COMMAND_GRID);
  ObjCb* o = c(0).cbCommand;
  EXPECT_EQ(o->tx, 194.0f);
  EXPECT_EQ(o->ty, 389.0f);
  EXPECT_FALSE(hidden(o));
  step(0, 0x2);  // to position 1; the glide starts on the next step
  f32 last = o->tx;
  // The glide covers 280 pixels. Eight steps of 25 take it from 194 to 394; from there fewer than
  // 84 remain, so each later step must be shorter.
  for (s32 n = 0; n < 40 && o->tx < 474.0f; ++n) {
    step(0, 0);
    const f32 d = o->tx - last;
    if (last + 84.0f <= 474.0f) {
      EXPECT_FLOAT_EQ(d, 25.0f) << last;
    } else {
      EXPECT_LT(d, 25.0f) << last;
    }
    last = o->tx;
  }
  EXPECT_EQ(o->tx, 474.0f);
  EXPECT_EQ(o->ty, 389.0f);
}

TEST_F(QsCommandTest, ADecidesAndStopsLaterCursorsForThatStep) {
  ready(2, QS_COMMAND_LIST);
  EXPECT_EQ(qsCommandResultGet(0), -1);
  clearKeys();
  // Both pads are set by hand because step() serves just one, and the two keys must arrive in the
  // same qsCommandCtrl() call.
  pad_pls[0] = 0x0100;
  pad_rep[1] = 0x0004;
  qsCommandCtrl();
  EXPECT_EQ(qsCommandResultGet(0), 0);
  EXPECT_EQ(c(1).nowSel, 0);  // cursor 1 was not stepped
  EXPECT_EQ(effects(), std::vector<s32>{1});
  step(1, 0x4);
  EXPECT_EQ(c(1).nowSel, 1);
  // Wait stops the input; the cursor still glides.
  qsCommandWait(1);
  step(1, 0x4);
  EXPECT_EQ(c(1).nowSel, 1);
  EXPECT_GT(c(1).cbCommand->tx, 194.0f);
}

TEST_F(QsCommandTest, VoiceModeHasNoCursorsAndBingoCursorsAreTranslucent) {
  gamePrm.xQuizMode = 0;
  qsCommandInit(2);
  EXPECT_EQ(qsCommandDef.count, 0);
  qsCommandStart(0);
  EXPECT_EQ(c(0).runFg, 0);
  // Written directly, since no cursor runs here that could decide.
  c(0).decide = 2;
  EXPECT_EQ(qsCommandResultGet(0), 2);  // valid indexes answer in any mode
  EXPECT_EQ(qsCommandResultGet(7), -1);

  gamePrm.xQuizMode = 1;
  qsGameDef.gameNum = 1;
  ready(1, QS_COMMAND_GRID);
  EXPECT_EQ(fakeAnm(c(0).cbCommand)->alpha, 204);
  EXPECT_EQ(c(0).cbCommand->tx, 62.0f);
  qsCommandExit();
  EXPECT_EQ(c(0).cbCommand, nullptr);
}

}  // namespace
